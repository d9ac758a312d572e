#include "game/screens/UIMenuStart.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/MainDirector.h"

REGISTER_COMPONENT(UIMenuStart, FIELD(btn_play), FIELD(btn_share), FIELD(btn_shop))

namespace {
void Bind(const eng::Ref<eng::Button>& b, GameEvent e) {
    if (b)
        b->AddListener([e] {
            if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(e);
        });
}
}  // namespace

void UIMenuStart::Start() {
    Bind(btn_play, GameEvent::REQ_OPEN_MENU_LEVEL);
    Bind(btn_share, GameEvent::REQ_SHARING_LEVEL);
    Bind(btn_shop, GameEvent::REQ_OPEN_SHOP);
}
