// Tiled maps (assets/levels/*.tmj): parse any text, convert a map that parses into a scene document and
// build that into a world, as loading a level does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/data/TiledMap.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto map = eng::TiledMap::Parse(text, "levels/fuzz.tmj", error);
    if (!map) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::vector<std::string> errors;
    auto doc = eng::TiledLevelSource::Convert(*map, "levels/fuzz.tmj", errors);
    if (!doc) {
        if (errors.empty()) std::abort();
        return 0;
    }
    fuzz::BuildAndRun(*doc, "levels/fuzz.tmj");
    return 0;
}
