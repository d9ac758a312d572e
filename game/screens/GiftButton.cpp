/*
 * Runs a two-state timer over a saved timestamp. Start puts the timestamp in order and launches a
 * routine that calls Tick about five times a second. Tick turns WAITING into GETTING once the wait
 * is over, and Click turns it back while paying out. The elapsed time is worked out anew from GD
 * on each waiting tick, so no running count can drift or be lost.
 */
#include "game/screens/GiftButton.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/TimeUtils.h"
#include "game/director/MainDirector.h"
#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(GiftButton, FIELD(cont_getting), FIELD(cont_waiting), FIELD(txt_time_waiting),
                   FIELD(txt_gift), FIELD(ps_star))

int32_t GiftButton::ClampGift(int64_t remote) {
    // The clamp works in 64 bits, before the narrowing cast, so a huge remote value cannot wrap: 0
    // gives 1, 250 stays 250 and 5000000000 gives 10000.
    int64_t clamped = std::clamp<int64_t>(remote, kMinGift, kMaxGift);
    if (clamped != remote)
        eng::Log::Warning("gift: remote amt_stars_for_time_gift " + std::to_string(remote) + " is outside " +
                          std::to_string(kMinGift) + ".." + std::to_string(kMaxGift) + "; using " +
                          std::to_string(clamped));
    return static_cast<int32_t>(clamped);
}

int32_t GiftButton::AddStars(int32_t balance, int32_t gift) {
    // Widened first because the sum can pass the 32-bit limit: 2147483640 + 10 is 2147483650,
    // which is returned as 2147483647.
    int64_t sum = static_cast<int64_t>(balance) + gift;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

int32_t GiftButton::gift() const {
    if (!MainDirector::Instance() || !SDKs::Instance()) return kDefaultGift;
    return ClampGift(SDKs::Instance()->remoteConfig().GetValue("amt_stars_for_time_gift").LongValue());
}

void GiftButton::Start() {
    SetState(current_state);
    if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener([this] { Click(); });
    if (txt_gift) txt_gift->text = std::string("+") + std::to_string(gift());
    GD& gd = GD::Instance();
    int64_t now = Dob::TimeUtils::GetCurrentTimeInSeconds();
    // A negative time means that no wait has begun. The first one starts now and is saved at once,
    // so a restart continues it.
    if (gd.last_time_for_gift < 0) {
        gd.last_time_for_gift = now;
        gd.Save();
    } else if (gd.last_time_for_gift > now) {
        // The clock was set back: wait from now instead of for days.
        gd.last_time_for_gift = now;
        gd.Save();
    }
    StartRoutine(UpdateGiftButton());
}

void GiftButton::Tick() {
    if (current_state != StateGift::WAITING) return;
    double elapsed =
        Dob::TimeUtils::GetDeltaTimeBetweenCurrentAndTotalSeconds(GD::Instance().last_time_for_gift);
    // The comparison is strict: at exactly 21600 s the text still shows zero left, and the next
    // tick past it unlocks the gift.
    if (elapsed > seconds_wainting)
        SetState(StateGift::GETTING);
    else if (txt_time_waiting)
        txt_time_waiting->text = Dob::TimeUtils::TimeSpanToString(seconds_wainting - elapsed);
}

eng::Routine GiftButton::UpdateGiftButton() {
    for (;;) {
        Tick();
        co_await eng::wait(0.2f);
    }
}

void GiftButton::SetState(StateGift state) {
    bool getting = state == StateGift::GETTING;
    if (cont_getting) cont_getting->SetActive(getting);
    if (cont_waiting) cont_waiting->SetActive(!getting);
    if (auto* a = gameObject().GetComponent<eng::Animator>()) {
        const char* clip = getting ? "gift_unlock_loop" : "gift_norm_loop";
        if (a->HasClip(clip)) a->Play(clip);
    }
    current_state = state;
}

void GiftButton::Click() {
    if (current_state != StateGift::GETTING) return;
    // Leaving GETTING first makes a repeated press stop at the check above, so one wait pays one
    // gift.
    SetState(StateGift::WAITING);
    if (ps_star) {
        // The effect is placed in world space, so the button's centre is converted from screen
        // pixels.
        if (eng::Camera* cam = eng::Camera::main()) {
            auto* rt = gameObject().GetComponent<eng::RectTransform>();
            eng::Vec3 at = gameObject().transform().position();
            eng::Vec2 screen = rt ? rt->screenRect().center() : eng::Vec2(at.x, at.y);
            ps_star->gameObject().transform().SetPosition(cam->ScreenToWorldPoint(screen));
        }
    }
    GD& gd = GD::Instance();
    // Set before the balance changes, so the save made there already holds the start of the next
    // wait.
    gd.last_time_for_gift = Dob::TimeUtils::GetCurrentTimeInSeconds();
    SoundsDirector::PlayIfAny("star");
    if (ps_star) ps_star->Play();
    gameObject().transform().SetLocalEulerAngles({0, 0, 0});
    int32_t g = gift();
    // The count stays at the 32-bit maximum, where adding one would overflow.
    gd.cnt_click_get_gift = gd.cnt_click_get_gift < std::numeric_limits<int32_t>::max()
                                ? gd.cnt_click_get_gift + 1
                                : gd.cnt_click_get_gift;
    // One save for the whole gift: the time, the count and the stars land together or not at all.
    if (MainDirector* md = MainDirector::Instance())
        md->stars(AddStars(md->stars(), g));
    else {
        gd.num_stars = AddStars(gd.num_stars, g);
        gd.Save();
    }
    if (SDKs* sdk = SDKs::Instance())
        sdk->remoteConfig().LogEvent("cnt_clicks_get_gift_" + std::to_string(gd.cnt_click_get_gift));
}
