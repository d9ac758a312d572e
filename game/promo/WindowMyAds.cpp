/*
 * Looks for a house ad every half second until one with a picture is ready, then keeps it until it
 * is pressed. TryShow and Press switch shown_, the content and the button together, so a press
 * acts only on the ad on screen.
 */
#include "game/promo/WindowMyAds.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Url.h"
#include "game/promo/MyAds.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(WindowMyAds, FIELD(img_ads), FIELD(button), FIELD(txt_caption), FIELD(content))

void WindowMyAds::Start() {
    SDKs::Create();
    if (!SDKs::Instance()->remoteConfig().GetValue("myads_enabled").BooleanValue()) {
        world().Destroy(&gameObject());
        return;
    }
    if (button) button->AddListener([this] { Press(); });
    TryShow();
}

void WindowMyAds::Update() {
    // Pictures arrive while the screen is up: look again now and then until one can be shown.
    if (shown_ || world().time().unscaledTime < nextTry_) return;
    TryShow();
}

void WindowMyAds::TryShow() {
    // Set before the lookup, so a failed try also waits. Unscaled time keeps the tries going while
    // game time is stopped.
    nextTry_ = world().time().unscaledTime + 0.5f;
    MyAds* ads = MyAds::Instance();
    auto unit = ads ? ads->GetAdData() : std::nullopt;
    auto sprite = unit ? unit->Img() : nullptr;
    shown_ = sprite != nullptr;
    if (shown_) {
        ad_ = unit->data;
        if (img_ads) img_ads->sprite = sprite->name();
        if (txt_caption) txt_caption->text = ad_.text;
    }
    if (content) content->SetActive(shown_);
    if (button) button->interactable = shown_;
}

void WindowMyAds::Press() {
    if (!shown_) return;
    // The link is outside data: only web and store addresses open.
    eng::Url::Open(ad_.link);
    if (MyAds* ads = MyAds::Instance()) ads->SetClicked(ad_.id);
    // Clearing shown_ makes Update search again, so another ad can take this one's place.
    shown_ = false;
    if (content) content->SetActive(false);
    if (button) button->interactable = false;
}
