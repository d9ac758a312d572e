/*
 * Mirrors the ad network's state in UI objects. Sync asks the network what is open or showing,
 * builds the card or the banner when it is first needed, and after that switches them on and off
 * and refreshes the countdown and the strip's size. The close button changes only the network; the
 * card disappears at the next Sync that finds no full-screen ad open.
 */
#include "engine/ui/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// Above every canvas of the game; the card above the banner.
constexpr int kBannerOrder = 30000;
constexpr int kCardOrder = 30001;
// A phone is this many density-independent pixels across.
constexpr float kScreenWidthDp = 360.0f;

// The canvas works in constant pixels, so callers turn density-independent sizes into pixels
// themselves.
Object* RootCanvas(World& w, const char* name, int order) {
    Object* o = w.CreateObject(name);
    w.DontDestroyOnLoad(o);
    auto* c = o->AddComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->sortingOrder = order;
    return o;
}

// The one anchor serves as both minimum and maximum, so the label keeps the size of box instead of
// stretching with its parent.
Text* Label(World& w, Object* parent, const char* name, const std::string& text, int size, Vec2 anchor,
            Vec2 pos, Vec2 box) {
    Object* o = w.CreateObject(name, parent);
    RectTransform::AddTo(*o, anchor, anchor, pos, box);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color(1, 1, 1, 1);
    return t;
}

}  // namespace

float AdOverlay::BannerHeightPixels() {
    return BannerHeightPixels(AdNetwork::Instance());
}

float AdOverlay::BannerHeightPixels(const AdNetwork& network) {
    const float dp = static_cast<float>(network.knobs().bannerHeightDp);
    // Density from the short side: a phone turned sideways keeps its banner height.
    const float shortSide = static_cast<float>(std::min(Screen::width(), Screen::height()));
    // With a bannerHeightDp of 50 on a 1080 by 1920 screen this is 50 * 1080 / 360 = 150 pixels,
    // in either orientation.
    return std::round(dp * shortSide / kScreenWidthDp);
}

AdOverlay::AdOverlay(World& world, AdNetwork& network) : world_(world), network_(network) {}

bool AdOverlay::CardShown() const {
    Object* c = card_.get();
    return c && c->activeSelf();
}

bool AdOverlay::BannerShown() const {
    Object* b = banner_.get();
    return b && b->activeSelf();
}

void AdOverlay::BuildCard() {
    World& w = world_;
    Object* root = RootCanvas(w, "ad_overlay", kCardOrder);
    // The ref holds the canvas root, so Sync switches the whole card through one object.
    card_ = root->ref();
    // The dark card covers the whole screen and takes every pointer.
    Object* back = w.CreateObject("ad_card", root);
    // Anchors in opposite corners with a zero size delta make the image follow the canvas size.
    RectTransform::AddTo(*back, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* img = back->AddComponent<Image>();
    img->color = Color(0.08f, 0.08f, 0.1f, 1);
    // Pixels per dp, from the screen's width: 1080 gives 3, so the 36 dp title is 108 pixels. It
    // is worked out when the card is built, while the banner strip is sized in each Sync that
    // shows it.
    const float s = static_cast<float>(Screen::width()) / kScreenWidthDp;
    title_ = Label(w, back, "ad_title", "Test ad", static_cast<int>(36 * s), {0.5f, 0.6f}, {0, 0},
                   {300 * s, 60 * s})
                 ->ref<Text>();
    countdown_ =
        Label(w, back, "ad_countdown", "", static_cast<int>(22 * s), {0.5f, 0.5f}, {0, 0}, {320 * s, 40 * s})
            ->ref<Text>();
    // The close button: top right, as ad networks place it.
    Object* close = w.CreateObject(kCloseButtonName, back);
    RectTransform::AddTo(*close, {1, 1}, {1, 1}, {-40 * s, -40 * s}, {56 * s, 56 * s});
    auto* closeImg = close->AddComponent<Image>();
    closeImg->color = Color(0.85f, 0.85f, 0.88f, 1);
    auto* button = close->AddComponent<Button>();
    // The listener captures the network rather than this overlay, so the network must outlive the
    // button.
    AdNetwork* network = &network_;
    button->AddListener([network] { network->Close(); });
    Text* x = Label(w, close, "ad_close_label", "X", static_cast<int>(28 * s), {0.5f, 0.5f}, {0, 0},
                    {56 * s, 56 * s});
    x->color = Color(0.1f, 0.1f, 0.12f, 1);
    closeLabel_ = x->ref<Text>();
}

void AdOverlay::BuildBanner() {
    World& w = world_;
    Object* root = RootCanvas(w, "ad_banner", kBannerOrder);
    banner_ = root->ref();
    Object* strip = w.CreateObject("ad_banner_strip", root);
    // Sized in Sync: the screen may change.
    strip_ = RectTransform::AddTo(*strip, {0, 0}, {1, 0}, {0, 0}, {0, 0})->ref<RectTransform>();
    auto* img = strip->AddComponent<Image>();
    img->color = Color(0.93f, 0.93f, 0.9f, 1);
    Label(w, strip, "ad_banner_label", "Test banner", 24, {0.5f, 0.5f}, {0, 0}, {400, 40})->color =
        Color(0.2f, 0.2f, 0.2f, 1);
}

void AdOverlay::Sync() {
    const bool open = network_.IsFullScreenOpen();
    if (open && !card_) BuildCard();
    if (Object* c = card_.get()) {
        if (c->activeSelf() != open) c->SetActive(open);
        if (open) {
            // Stays empty for any format but the rewarded one, which clears the text an earlier
            // rewarded video left.
            std::string line;
            if (network_.OpenFormat() == AdFormat::Rewarded) {
                // Rounded up for display: 4.2 seconds left reads 5, and the last fraction of a
                // second still reads 1 rather than 0.
                const double left = network_.RewardSecondsLeft();
                line = left > 0
                           ? "Rewarded video " + std::to_string(static_cast<int>(std::ceil(left))) + "..."
                           : "Reward earned";
            }
            if (Text* t = countdown_.get()) t->text = line;
        }
    }
    const bool banner = network_.IsShowing(AdFormat::Banner);
    if (banner && !banner_) BuildBanner();
    if (Object* b = banner_.get()) {
        if (b->activeSelf() != banner) b->SetActive(banner);
        if (banner) {
            if (auto* rt = strip_.get()) {
                const float h = BannerHeightPixels(network_);
                // Raised by half its height, a strip placed by its centre rests on the bottom
                // edge: a height of 150 gives y 75. The width delta of 0 keeps it as wide as the
                // canvas.
                rt->anchoredPosition = {0, h / 2};
                rt->sizeDelta = {0, h};
            }
        }
    }
}

}  // namespace eng
