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
    // Game time from the world's clock, from the frame the offer opened in: a routine started inside a
    // frame may first resume in that same frame, which must not count as a frame gone.
    double last = world().time().time, elapsed = 0;
    bool wasAdOpen = false;
    for (;;) {
        progress_ = v;
        if (eng::Object* bar = img_prougress.get())
            if (auto* image = bar->GetComponent<eng::Image>()) image->fillAmount = v;
        co_await eng::next_frame();
        const double now = world().time().time;
        const double step = now - last;
        last = now;
        // The video the player watches for the continue does not eat the time left to decide (the frame it
        // opened in still counts: that time had passed).
        const bool adOpen = ContinueAds::FullScreenAdOpen();
        const bool underAd = adOpen && wasAdOpen;
        wasAdOpen = adOpen;
        if (underAd || step <= 0) continue;
        elapsed += step;
        // Full after dt seconds to the frame (summed frame times fall a hair short or over).
        if (broken || elapsed + 1e-6 >= dt) {
            v = 1;
            break;
        }
        v = static_cast<float>(elapsed / dt);
    }
    progress_ = v;
    if (eng::Object* bar = img_prougress.get())
        if (auto* image = bar->GetComponent<eng::Image>()) image->fillAmount = v;
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::GAME_END);
}
