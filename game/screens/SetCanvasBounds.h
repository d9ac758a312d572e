#pragma once
// Keeps a UI panel out of the banner strip: the panel's anchors are set to the free area of the screen (the
// whole screen minus the banner at the bottom), so everything laid out inside it moves up while a banner
// shows and back down when it goes. Checks the banner once a second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

class SetCanvasBounds : public eng::Component {
public:
    enum class BannerAreaPosition { TOP = 0, BOTTON = 1, NONE = 2 };

    eng::Ref<eng::RectTransform> panel;  // empty: the RectTransform on this object
    eng::Rect lastSafeArea{0, 0, 0, 0};
    float heightBannerArea = 0;
    BannerAreaPosition posBannerArea = BannerAreaPosition::NONE;
    float dtUpdateBannerArea = 0;
    float timeUpdateBannerArea = 1;

    // The free area in screen pixels, y up.
    eng::Rect GetSafeArea() const;
    void ApplySafeArea(eng::Rect area);
    void UpdateSafeArea();
    void checkBanner();
    void SetBannerArea(float h, BannerAreaPosition pos);

    void Start() override;
    void Update() override;
};

template <>
struct eng::EnumNames<SetCanvasBounds::BannerAreaPosition> {
    static constexpr const char* names[] = {"TOP", "BOTTON", "NONE"};
};
