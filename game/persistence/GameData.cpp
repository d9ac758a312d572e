/*
 * Reads and writes stored records as text in the data folder, putting the preservation of old data
 * before everything else. A file that does not yield a JSON object is moved aside before defaults
 * take its place; if the move fails, its path goes into a process-wide set that the write function
 * consults first. Reading therefore has to come before saving for a damaged file to be protected.
 * Listeners hear of a write only once it has succeeded.
 */
#include "game/persistence/GameData.h"

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileText.h"

namespace {
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Full paths of stored files that could be neither read nor moved aside: this run never writes over them,
// so whatever progress they hold survives until someone can look at it.
struct Untouchable {
    // `paths` blocks the writes; `told` remembers which of them were already logged, so repeated
    // saves give one line per file.
    std::set<std::string> paths, told;
};
Untouchable& Guarded() {
    static Untouchable u;
    return u;
}

std::string FullPath(std::string_view name) {
    auto p = eng::DataFolder::PathOf(name);
    return p ? p->string() : std::string();
}
}  // namespace

eng::Signal<std::string_view>& GameData::Written() {
    static eng::Signal<std::string_view> signal;
    return signal;
}

bool GameData::_WriteStringToFile(std::string_view nameFileData, std::string_view str) {
    const std::string full = FullPath(nameFileData);
    if (Guarded().paths.count(full)) {
        if (Guarded().told.insert(full).second)
            eng::Log::Error("not saving " + std::string(nameFileData) +
                            ": the stored file could not be read or kept aside and is left as it is");
        return false;
    }
    std::string line(str);
    line += '\n';
    if (!eng::DataFolder::WriteText(nameFileData, line)) {
        eng::Log::Error("could not save " + std::string(nameFileData) + "; the previous file is unchanged");
        return false;
    }
    // Emitted last, so a refused or failed save is never announced.
    Written().Emit(nameFileData);
    return true;
}

std::string GameData::_ReadStringFromFile(std::string_view nameFileData) {
    if (!eng::DataFolder::Exists(nameFileData)) return {};
    return eng::DataFolder::ReadText(nameFileData).value_or(std::string());
}

std::string GameData::_GetFullPath(std::string_view nameFile) {
    auto p = eng::DataFolder::PathOf(nameFile);
    return p ? p->string() : std::string();
}

std::optional<std::string> GameData::KeepAside(std::string_view nameFileData, bool move) {
    const std::string base = std::string(nameFileData) + ".unreadable";
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        auto path = eng::DataFolder::PathOf(name);
        if (!path) return std::nullopt;
        std::error_code ec;
        // A name whose existence cannot be determined counts as taken. With X.unreadable and
        // X.unreadable.1 present, n = 2 gives X.unreadable.2; after n = 999 the search gives up.
        if (std::filesystem::exists(*path, ec) || ec) continue;
        if (move) {
            if (!eng::DataFolder::Rename(nameFileData, name)) return std::nullopt;
        } else {
            auto text = eng::DataFolder::ReadText(nameFileData);
            if (!text || !eng::DataFolder::WriteText(name, *text)) return std::nullopt;
        }
        return name;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> GameData::ReadStoredObject(std::string_view nameFileData) {
    auto path = eng::DataFolder::PathOf(nameFileData);
    if (!path) return std::nullopt;
    std::error_code ec;
    // A fresh install has no file; anything else that is there (a directory, a dangling link, a file we may
    // not read) holds someone's progress and is treated like a damaged file.
    const auto st = std::filesystem::symlink_status(*path, ec);
    // The type is tested before `ec`, because a missing file may set `ec` as well and must not be
    // reported as damage.
    if (st.type() == std::filesystem::file_type::not_found) return std::nullopt;
    std::string why;
    std::optional<std::string> text = ec ? std::nullopt : eng::ReadFileText(*path, &why);
    if (ec) why = ec.message();
    if (text) {
        // A blank file holds nothing to keep, so it counts as missing: no log line and no copy.
        if (IsBlank(*text)) return std::nullopt;
        auto j = JsonHelper::Parse(*text);
        // Valid JSON of another kind falls through too: a file holding [1] parses but is no
        // object, so it is moved aside.
        if (j && j->is_object()) return j;
    }
    const std::string name(nameFileData);
    const std::string problem = name + " cannot be read" + (text ? "" : " (it " + why + ")");
    if (auto kept = KeepAside(nameFileData, true)) {
        eng::Log::Error(problem + "; kept it as " + *kept + " and starting from defaults");
    } else {
        // The same full path that _WriteStringToFile looks up, so later saves to this name are
        // refused.
        Guarded().paths.insert(path->string());
        eng::Log::Error(problem +
                        " and could not be kept aside; starting from defaults and never saving over it");
    }
    return std::nullopt;
}

void GameData::ForgetUntouchableForTests() {
    Guarded() = {};
}

void GameData::ReportRepairs(std::string_view nameFileData, const std::vector<std::string>& problems) {
    const std::string name(nameFileData);
    for (const auto& p : problems) eng::Log::Error(name + ": " + p);
    // Copied, not moved: the record in use came from this file, which stays in place until the
    // next save overwrites it with the repaired form.
    if (auto kept = KeepAside(nameFileData, false))
        eng::Log::Warning(name + " loaded with repairs; kept the original as " + *kept);
}
