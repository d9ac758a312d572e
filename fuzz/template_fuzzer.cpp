// Template documents (assets/templates/*.json): the input is a template named "fuzz", instantiated twice in a
// scene (once plain, once with the instance keys set) and once through Instantiate(), as spawners do.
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
    eng::Templates::Register("fuzz", std::move(doc));
    static const eng::Json scene = eng::Json::parse(R"({"objects": [
        {"template": "fuzz"},
        {"template": "fuzz", "name": "second", "position": [1, 2], "rotation": 30, "scale": 2, "active": true}
    ]})");
    fuzz::BuildAndRun(scene, "scenes/fuzz.json");
    {
        eng::World w;
        eng::World::SetCurrent(&w);
        eng::TemplateRef ref;
        ref.name = "fuzz";
        eng::Instantiate(ref, eng::Vec3(0, 0, 0), 45.0f);
        w.Frame(0.02f);
        eng::World::SetCurrent(nullptr);
    }
    return 0;
}
