/*
 * Start lays the pieces out once, carrying the last centre and half height from piece to piece;
 * FixedUpdate afterwards moves only the box.
 */
#include "game/session/LevelDirector.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(LevelDirector, FIELD(box), FIELD(prefab_levelItems))

void LevelDirector::Start() {
    float y = 0, previousHalf = 0;
    for (int round = 0; round < kRepeats; ++round)
        for (const eng::TemplateRef& t : prefab_levelItems) {
            eng::Object* piece = eng::Instantiate(t);
            // A skipped piece leaves y and previousHalf alone, so the next one closes the gap.
            if (!piece) continue;  // the loader said why
            float half = 0;
            if (auto* rect = piece->GetComponent<eng::RectTransform>())
                half = rect->rect().height * 0.5f;
            else if (round == 0)
                eng::Log::Error(gameObject().name() + ": LevelDirector: piece '" + t.name +
                                "' has no RectTransform to give its height; stacked as 0 high");
            // Positions are centres: heights 10 then 4 give -5, then -5 - (5 + 2) = -12, edges
            // touching at -10.
            y -= previousHalf + half;
            piece->transform().SetPosition(eng::Vec3(0, y, 0));
            levelItems.push_back(piece->ref());
            previousHalf = half;
        }
    char buf[96];
    // From the last centre down to the stack's bottom edge: -12 - 2 = -14 in that example.
    std::snprintf(buf, sizeof buf, "LevelDirector: %zu pieces stacked to y = %.2f", levelItems.size(),
                  y - previousHalf);
    eng::Log::Info(buf);
}

void LevelDirector::FixedUpdate() {
    eng::Object* b = box.get();
    const eng::Camera* cam = eng::Camera::main();
    if (b && cam) b->transform().SetPosition(cam->transform().position());
}
