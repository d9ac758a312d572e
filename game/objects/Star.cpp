#include "game/objects/Star.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "game/session/GameDirector.h"
#include "game/session/SessionLinks.h"

REGISTER_COMPONENT(Star, FIELD(prefab_pc))

void Star::OnTriggerEnter2D(eng::Collider2D& other) {
    if (finish || !other.gameObject().CompareTag("Bubl")) return;
    End();
}

void Star::End() {
    finish = true;
    if (auto* a = gameObject().GetComponent<eng::Animator>()) a->Play("star_end");
    auto& links = SessionLinks::Get();
    const eng::Color c = links.ItemColor(gameObject());
    if (prefab_pc.valid()) {
        if (eng::Object* splat = eng::Instantiate(prefab_pc)) {
            if (links.runSplat)
                links.runSplat(*splat, 0.7f, 0.1f, 1.3f, c, transform().position().xy(), true, true);
            else
                world().Destroy(splat);  // nothing would ever run or remove it
        }
    }
    GameDirector::PlaySound("check_point");
    if (GameDirector* gd = GameDirector::instance.get())
        gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_SIMPLE_POINT);
}
