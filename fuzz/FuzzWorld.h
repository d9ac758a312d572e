#pragma once
// Shared by the scene, template and Tiled targets: builds a scene document into a scratch world without a
// window, as the level checker does, over a scene already there, and runs a few frames of it.
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline void BuildAndRun(const eng::Json& doc, const std::string& file) {
    eng::World* previous = eng::World::current();
    {
        eng::World w;
        eng::World::SetCurrent(&w);
        // A scene that is already there: a refused document must leave it as it was.
        static const eng::Json base = eng::Json::parse(R"({"objects": [{"name": "fuzz-base"}]})");
        std::string error;
        if (!eng::SceneLoader::LoadDocument(w, base, "scenes/fuzz-base.json", &error)) std::abort();
        if (eng::SceneLoader::LoadDocument(w, doc, file, &error)) {
            for (int i = 0; i < 3; ++i) w.Frame(0.02f);
        } else {
            if (error.empty()) std::abort();  // a refusal always says why
            auto roots = w.RootObjects();
            if (roots.size() != 1 || roots[0]->name() != "fuzz-base") std::abort();
        }
        eng::World::SetCurrent(nullptr);
    }
    eng::World::SetCurrent(previous);
}

}  // namespace fuzz
