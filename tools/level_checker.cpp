// Checks the game's level maps without a window: glorbit_levelcheck [--assets DIR] [map.tmj ...]
// With no maps given it checks every map in the assets' levels folder. Prints one line per problem and a
// summary; exit status 1 when anything is wrong.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/LevelChecker.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/platform/DataFolder.h"

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            eng::Assets::SetRoot(argv[++i]);
        } else if (a == "--help" || a == "-h") {
            std::puts("usage: glorbit_levelcheck [--assets DIR] [map.tmj ...]");
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "glorbit_levelcheck: unknown option %s\n", a.c_str());
            return 2;
        } else {
            files.emplace_back(a);
        }
    }
    // Problems are printed once, below, not echoed by the log as well.
    eng::Log::SetEcho(false);
    // Building a level runs the game's start-up, which saves: never into the player's own data folder, and
    // never into one that another checker run is writing at the same time.
    std::string scratch = (std::filesystem::temp_directory_path() / "glorbit-levelcheck-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("glorbit_levelcheck: cannot make a scratch data folder");
        return 2;
    }
    eng::DataFolder::SetRoot(scratch);
    if (files.empty())
        for (const auto& id : eng::TiledLevelSource::List())
            if (auto p = eng::Assets::Find(eng::TiledLevelSource::FileOf(id))) files.push_back(*p);

    // Every level needs a place for the blob to start, a goal, and "Beyond" zones under all of it that take a
    // blob leaving the level (off an edge, over a wall) out of play; the level content makes these templates.
    eng::LevelChecker checker({{"start position", {"StartPosition", "start_position"}},
                               {"end point", {"EndPoint", "end_point"}},
                               {"Beyond zone", {"beyond"}}},
                              eng::LevelCatchZones{"Beyond zones", {"beyond"}, 2});
    for (const auto& f : files) checker.CheckFile(f);
    for (const auto& p : checker.problems()) std::printf("%s\n", p.c_str());
    std::printf("%s\n", checker.Summary().c_str());
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return checker.ok() ? 0 : 1;
}
