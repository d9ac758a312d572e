#include "game/session/BtnContinue.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/ui/Image.h"
#include "game/core/SessionEvents.h"
#include "game/services/SDKs.h"
#include "game/session/ContinueAds.h"

REGISTER_COMPONENT(BtnContinue, FIELD(img_prougress))

void BtnContinue::OnEnable() {
    if (eng::Object* bar = img_prougress.get())
        eng::Require(*this, bar->GetComponent<eng::Image>(), "Image on " + bar->name());
    StartRoutine(Countdown());
}

eng::Routine BtnContinue::Countdown() {
    SDKs::Create();
    const float dt = static_cast<float>(
        SDKs::Instance()->remoteConfig().GetValue("dt_enabling_reward_button").DoubleValue());
    float v = 0;
    // A broken remote time (0, negative) ends the offer in the next frame rather than never.
    const bool broken = !(dt > 0);
    for (;;) {
        progress_ = v;
        if (eng::Object* bar = img_prougress.get())
            if (auto* image = bar->GetComponent<eng::Image>()) image->fillAmount = v;
        co_await eng::next_frame();
        // The video the player watches for the continue does not eat the time left to decide.
        if (ContinueAds::FullScreenAdOpen()) continue;
        v = broken ? 2.0f : v + world().time().deltaTime / dt;
        if (v > 1) break;
    }
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::GAME_END);
}
