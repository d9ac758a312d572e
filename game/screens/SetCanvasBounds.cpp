/*
 * Turns the banner's height and visibility into anchors for a panel. checkBanner reads the banner
 * and hands the result to SetBannerArea, which stores a change and calls UpdateSafeArea. That step
 * applies the free rectangle only when it differs from lastSafeArea. Update repeats it every frame
 * and checks the banner on a timer.
 */
#include "game/screens/SetCanvasBounds.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Screen.h"
#include "game/services/SDKs.h"
#include "game/services/WrpAds.h"
#include "game/services/WrpBanner.h"

REGISTER_COMPONENT(SetCanvasBounds, FIELD(panel), FIELD(timeUpdateBannerArea))

eng::Rect SetCanvasBounds::GetSafeArea() const {
    eng::Rect r{0, 0, static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())};
    // Limited to the screen height, so the free height never goes negative.
    float h = std::fmax(0.0f, std::fmin(heightBannerArea, r.height));
    if (posBannerArea == BannerAreaPosition::BOTTON) {
        // With y up, a bottom strip also lifts the origin: 100 of 2000 pixels leaves y at 100 and
        // a height of 1900.
        r.y += h;
        r.height -= h;
    } else if (posBannerArea == BannerAreaPosition::TOP) {
        r.height -= h;
    }
    return r;
}

void SetCanvasBounds::ApplySafeArea(eng::Rect area) {
    // At least 1, so a screen without a size cannot cause a division by zero.
    float w = static_cast<float>(std::max(eng::Screen::width(), 1)),
          h = static_cast<float>(std::max(eng::Screen::height(), 1));
    eng::RectTransform* rt = panel ? panel.get() : gameObject().GetComponent<eng::RectTransform>();
    if (rt) rt->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
    lastSafeArea = area;
}

void SetCanvasBounds::UpdateSafeArea() {
    eng::Rect area = GetSafeArea();
    if (!(area.x == lastSafeArea.x && area.y == lastSafeArea.y && area.width == lastSafeArea.width &&
          area.height == lastSafeArea.height))
        ApplySafeArea(area);
}

void SetCanvasBounds::SetBannerArea(float h, BannerAreaPosition pos) {
    // A height change below 0.001 pixels on the same side counts as none.
    if (std::fabs(h - heightBannerArea) < 0.001f && pos == posBannerArea) return;
    heightBannerArea = h;
    posBannerArea = pos;
    UpdateSafeArea();
}

void SetCanvasBounds::checkBanner() {
    SDKs* sdk = SDKs::Instance();
    WrpAds* ads = sdk ? &sdk->ads() : nullptr;
    WrpBanner* banner = ads ? ads->Banner() : nullptr;
    if (!banner) return;
    float h = banner->HeightInPixels();
    BannerAreaPosition pos =
        WrpBanner::AdsOn() && banner->IsShowing() ? BannerAreaPosition::BOTTON : BannerAreaPosition::NONE;
    SetBannerArea(h, pos);
}

void SetCanvasBounds::Start() {
    UpdateSafeArea();
    checkBanner();
}

void SetCanvasBounds::Update() {
    // A window resized on the desktop changes the free area too.
    UpdateSafeArea();
    dtUpdateBannerArea += world().time().unscaledDeltaTime;
    if (dtUpdateBannerArea >= timeUpdateBannerArea) {
        dtUpdateBannerArea = 0;
        checkBanner();
    }
}
