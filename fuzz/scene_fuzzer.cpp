// Scene documents (assets/scenes/*.json): any text that is JSON is built into a world, which then runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    eng::Json doc = eng::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    fuzz::BuildAndRun(doc, "scenes/fuzz.json");
    return 0;
}
