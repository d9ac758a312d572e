/*
 * Checks level files first by rules over the parsed map, then by building the level in a scratch
 * world. Findings from each stage gather in one problem list, and a file that can't be read,
 * parsed or converted ends its check early because the later stages need that result. The counters
 * and the list carry over from file to file, and the summary is made from them.
 */
#include "engine/data/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/data/TiledMap.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

// The object's extent in map pixels (y down), rotation included; false for objects without one (text).
bool ExtentOf(const TiledObject& o, Rect& out) {
    // Corners are relative to the object's own position, so the rotation below turns about that
    // point and not about the centre.
    std::vector<Vec2> pts;
    switch (o.shape) {
        case TiledObject::Shape::Text:
            return false;
        case TiledObject::Shape::Point:
            pts = {{0, 0}};
            break;
        case TiledObject::Shape::Polygon:
        case TiledObject::Shape::Polyline:
            pts = o.points;
            break;
        case TiledObject::Shape::Tile:  // anchored at its bottom-left corner
            pts = {{0, 0}, {o.width, 0}, {0, -o.height}, {o.width, -o.height}};
            break;
        default:
            pts = {{0, 0}, {o.width, 0}, {0, o.height}, {o.width, o.height}};
    }
    if (pts.empty()) return false;
    // Tiled turns clockwise about (x, y) with y down, which is the usual rotation in these axes.
    const float a = o.rotation * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    // Starts inverted so that the first point sets all four bounds.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& p : pts) {
        // A 32x16 box at (100, 100) turned by 90 degrees sends corner (32, 0) to (100, 132) and
        // (0, 16) to (84, 100), so its extent is x 84..100, y 100..132.
        const float x = o.x + p.x * c - p.y * s, y = o.y + p.x * s + p.y * c;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Rounds to a tenth, and %g drops trailing zeros: 12.34 becomes "12.3" and 64 stays "64".
std::string Pixels(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
    return buf;
}

}  // namespace

// Needs below_ to be set; CheckFile tests that before calling.
void LevelChecker::CheckCatchZones(const TiledMap& map, const std::string& file) {
    const auto isZone = [&](const TiledObject& o) {
        return std::find(below_->types.begin(), below_->types.end(), o.type) != below_->types.end();
    };
    float left = 1e30f, right = -1e30f, bottom = -1e30f;
    std::vector<Rect> zones;
    for (const auto& o : map.objects) {
        Rect r;
        if (!ExtentOf(o, r)) continue;
        // Zones stay out of the level's own bounds; otherwise they would lower bottom past their
        // own top edges and none would count as under the level.
        if (isZone(o)) {
            zones.push_back(r);
            continue;
        }
        left = std::min(left, r.x), right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    if (zones.empty() || left > right) return;  // no zone at all is the marker's message; nothing to close

    // With 16-pixel tiles and a margin of 2, a level spanning 0..320 must be covered from -32 to
    // 352.
    const float margin = below_->marginTiles * static_cast<float>(map.tileWidth);
    const float from = left - margin, to = right + margin;
    // The parts of [from, to] that no zone wholly under the level covers.
    std::vector<std::pair<float, float>> spans;
    // With y down, z.y is the zone's top edge, so a zone reaching up into the level is left out.
    for (const Rect& z : zones)
        if (z.y >= bottom) spans.emplace_back(z.x, z.x + z.width);
    std::sort(spans.begin(), spans.end());
    std::string gaps;
    // Everything from the left end up to reached is either covered or already reported. For 0..100
    // with spans 10..40, 30..60 and 80..120, the gaps are 0..10 and 60..80. This relies on the
    // spans being sorted by left edge.
    float reached = from;
    const auto gap = [&](float a, float b) {
        gaps += (gaps.empty() ? "" : ", ") + Pixels(a) + ".." + Pixels(b);
    };
    for (const auto& [a, b] : spans) {
        // A span may start beyond the right end, so the gap is cut off at to.
        if (a > reached) gap(reached, std::min(a, to));
        reached = std::max(reached, b);
        if (reached >= to) break;
    }
    // Reports the uncovered tail, or the whole range when no zone qualified.
    if (reached < to) gap(reached, to);
    if (!gaps.empty())
        problems_.push_back(file + ": the " + below_->what + " leave x " + gaps +
                            " open under the level (below y " + Pixels(bottom) + ", " +
                            Pixels(below_->marginTiles) + " tiles past both ends; map pixels)");
}

bool LevelChecker::CheckFile(const std::filesystem::path& path) {
    ++checked_;
    // The list spans several files, so this file passes only if its size has not grown by the end.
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

    // One object of any listed type satisfies a requirement, and a missing one doesn't stop the
    // remaining checks.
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

    if (below_) CheckCatchZones(*map, file);

    std::vector<std::string> errors;
    auto doc = TiledLevelSource::Convert(*map, file, errors);
    // Conversion errors are kept even when a document comes back, and the trial build still runs
    // then.
    problems_.insert(problems_.end(), errors.begin(), errors.end());
    if (!doc) return done();

    // Build it for real; errors components log while waking up are problems of the level too.
    std::vector<std::string> logged;
    // The listener captures a local by reference, so it must be removed before this function
    // returns.
    int listener = Log::AddListener([&](Severity s, const std::string& line) {
        if (s == Severity::Error) logged.push_back(line);
    });
    // Read before the scratch world is made, because making a World changes the current one.
    World* previous = World::current();
    {
        World scratch;
        World::SetCurrent(&scratch);
        if (!SceneLoader::LoadDocument(scratch, *doc, file, &err)) problems_.push_back(err);
        World::SetCurrent(nullptr);
    }
    World::SetCurrent(previous);
    Log::RemoveListener(listener);
    // A logged line equal to err is skipped so that a load failure isn't listed twice.
    for (const auto& l : logged)
        if (l != err) problems_.push_back(file + ": " + l);
    return done();
}

// Three files with two problems in one of them give "3 levels checked, 2 problems in 1 level".
std::string LevelChecker::Summary() const {
    std::string s = std::to_string(checked_) + (checked_ == 1 ? " level" : " levels") + " checked, ";
    if (problems_.empty()) return s + "all good";
    return s + std::to_string(problems_.size()) + (problems_.size() == 1 ? " problem" : " problems") +
           " in " + std::to_string(failed_) + (failed_ == 1 ? " level" : " levels");
}

}  // namespace eng
