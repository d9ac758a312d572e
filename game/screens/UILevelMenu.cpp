#include "game/screens/UILevelMenu.h"

#include "engine/data/SceneLoader.h"
#include "game/core/KivButton.h"
#include "game/core/MainDirector.h"
#include "game/levels/LevelContainer.h"

REGISTER_COMPONENT(UILevelMenu, FIELD(prefab_btn_level), FIELD(root_buttons))

void UILevelMenu::Start() {
    MainDirector* md = MainDirector::Instance();
    LevelContainer* lc = md ? md->LevelCont() : nullptr;
    if (!lc) return;
    eng::Object* parent = root_buttons ? root_buttons.get() : &gameObject();
    for (int32_t c = 0; c < lc->numChapters(); ++c)
        for (int32_t i = 0; i < lc->NumLevels(c); ++i) {
            std::string id = lc->GetLevelID(c, i);
            if (!lc->IsLevelOpened(id)) continue;
            eng::Object* o = eng::Instantiate(prefab_btn_level, parent);
            if (!o) return;
            o->SetName("btn_" + id);
            o->transform().SetLocalPosition(
                eng::Vec3(static_cast<float>(shown_.size() % 4), -static_cast<float>(shown_.size() / 4), 0));
            shown_.push_back(id);
            if (auto* kiv = o->GetComponent<KivButton>()) {
                kiv->delaytime = 0.3f;
                kiv->callback_second = [id] {
                    MainDirector* d = MainDirector::Instance();
                    if (!d || !d->LevelCont()) return;
                    d->LevelCont()->id_currentLevel(id);
                    d->AddGameEvent(GameEvent::REQ_START_GAME);
                };
            }
        }
}
