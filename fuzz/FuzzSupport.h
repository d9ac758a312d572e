#pragma once
// Set-up every target shares: a quiet log and a data folder of its own (in memory where /dev/shm exists),
// so that nothing a target saves (the progress record, analytics lines) lands in the player's folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace fuzz {

inline const std::filesystem::path& DataRoot() {
    static const std::filesystem::path root = [] {
        std::error_code ec;
        const char* given = std::getenv("GLORBIT_FUZZ_DATA");  // tools/fuzz.sh: a folder it removes
        auto base = given && *given                                 ? std::filesystem::path(given)
                    : std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
        auto r = base / ("glorbit-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(r, ec);
        eng::DataFolder::SetRoot(r);
        eng::Log::SetEcho(false);
        // libFuzzer often ends with _Exit, so this is only a courtesy for runs that end normally.
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(DataRoot(), e);
        });
        return r;
    }();
    return root;
}

// Once per process, before the first input.
inline void Setup() {
    (void)DataRoot();
}

}  // namespace fuzz
