#include "engine/data/LevelChecker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/data/TiledMap.h"
#include "engine/platform/FileText.h"

namespace eng {

bool LevelChecker::CheckFile(const std::filesystem::path& path) {
    ++checked_;
    size_t before = problems_.size();
    std::string file = path.string();
    auto done = [&] {
        bool clean = problems_.size() == before;
        if (!clean) ++failed_;
        return clean;
    };

    auto text = ReadFileText(path);
    if (!text) {
        problems_.push_back(file + ": file not found");
        return done();
    }
    std::string err;
    auto map = TiledMap::Parse(*text, file, err);
    if (!map) {
        problems_.push_back(err);
        return done();
    }

    for (const auto& m : required_) {
        bool found = std::any_of(map->objects.begin(), map->objects.end(), [&](const TiledObject& o) {
            return std::find(m.types.begin(), m.types.end(), o.type) != m.types.end();
        });
        if (!found) {
            std::string kinds;
            for (const auto& t : m.types) kinds += (kinds.empty() ? "" : " or ") + t;
            problems_.push_back(file + ": no " + m.what + " (an object of class " + kinds + ")");
        }
    }

    std::vector<std::string> errors;
    auto doc = TiledLevelSource::Convert(*map, file, errors);
    problems_.insert(problems_.end(), errors.begin(), errors.end());
    if (!doc) return done();

    // Build it for real; errors components log while waking up are problems of the level too.
    std::vector<std::string> logged;
    int listener = Log::AddListener([&](Severity s, const std::string& line) {
        if (s == Severity::Error) logged.push_back(line);
    });
    World* previous = World::current();
    {
        World scratch;
        World::SetCurrent(&scratch);
        if (!SceneLoader::LoadDocument(scratch, *doc, file, &err)) problems_.push_back(err);
        World::SetCurrent(nullptr);
    }
    World::SetCurrent(previous);
    Log::RemoveListener(listener);
    for (const auto& l : logged)
        if (l != err) problems_.push_back(file + ": " + l);
    return done();
}

std::string LevelChecker::Summary() const {
    std::string s = std::to_string(checked_) + (checked_ == 1 ? " level" : " levels") + " checked, ";
    if (problems_.empty()) return s + "all good";
    return s + std::to_string(problems_.size()) + (problems_.size() == 1 ? " problem" : " problems") +
           " in " + std::to_string(failed_) + (failed_ == 1 ? " level" : " levels");
}

}  // namespace eng
