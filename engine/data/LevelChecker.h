#pragma once
// Checks level maps without a window: each map is converted and built into a scratch world through the real
// scene loader (so missing templates, unknown properties and badly typed fields all show), and must hold the
// marker objects a level needs (a start position, an end point...). One line per problem.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A kind of object every level needs: one of `types` (the Tiled class, i.e. the template name).
struct LevelMarker {
    std::string what;  // "start position", used in the message "no start position"
    std::vector<std::string> types;
};

// Zones (objects of one of `types`) that catch whatever leaves a level by falling: together they must lie
// under the whole level, below its lowest object, and reach `marginTiles` tiles past its left and right ends,
// so a blob that rolls off an edge or climbs over an outer wall still lands in one.
struct LevelCatchZones {
    std::string what;  // "Beyond zones", used in the message "the Beyond zones leave ..."
    std::vector<std::string> types;
    float marginTiles = 2;
};

struct TiledMap;

class LevelChecker {
public:
    explicit LevelChecker(std::vector<LevelMarker> required, std::optional<LevelCatchZones> below = {})
        : required_(std::move(required)), below_(std::move(below)) {}

    // Checks one map file; true when it has no problem.
    bool CheckFile(const std::filesystem::path& path);
    // Every problem found so far, one line each, prefixed by the map's path.
    const std::vector<std::string>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }
    int checked() const { return checked_; }
    // "3 levels checked, all good" or "3 levels checked, 2 problems in 1 level".
    std::string Summary() const;

private:
    void CheckCatchZones(const TiledMap& map, const std::string& file);

    std::vector<LevelMarker> required_;
    std::optional<LevelCatchZones> below_;
    std::vector<std::string> problems_;
    int checked_ = 0;
    int failed_ = 0;
};

}  // namespace eng
