#pragma once
// A button on the front-end screens that gives stars once every six hours. While the player waits it shows
// the time left; when the time is up it switches to its ready look, and a press adds the stars, plays an
// effect and starts the next wait. The moment of the last gift is saved, so the wait runs across restarts.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Text.h"

class GiftButton : public eng::Component {
public:
    enum class StateGift { WAITING = 0, GETTING = 1 };

    int32_t seconds_wainting = 21600;
    eng::Ref<eng::Object> cont_getting;
    eng::Ref<eng::Object> cont_waiting;
    eng::Ref<eng::Text> txt_time_waiting;
    eng::Ref<eng::Text> txt_gift;
    eng::Ref<eng::ParticleSystem> ps_star;
    StateGift current_state = StateGift::WAITING;

    static constexpr int32_t kDefaultGift = 10;
    // A remote gift size is kept within these, so a bad value can neither take stars nor flood the balance.
    static constexpr int32_t kMinGift = 1;
    static constexpr int32_t kMaxGift = 10000;
    // The number of stars a gift gives.
    int32_t gift() const;
    static int32_t ClampGift(int64_t remote);
    // The balance after a gift, saturating instead of overflowing.
    static int32_t AddStars(int32_t balance, int32_t gift);

    void Click();
    void SetState(StateGift state);

    void Start() override;

private:
    eng::Routine UpdateGiftButton();
    // One check of the countdown (the routine's body).
    void Tick();
};
