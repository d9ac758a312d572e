/*
 * Shows the store's open screen as a panel of UI objects above the game. Sync runs at each render:
 * it builds the objects when a screen is open and root_ is empty, switches the root on or off to
 * follow the store, and refills title and list when the screen or board changes. The close button
 * only tells the store to close; the panel itself is hidden by the next Sync.
 */
#include "engine/ui/GameServicesOverlay.h"

#include <algorithm>

#include "engine/platform/GameServicesStore.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// Above the game's canvases, below the ad card (an ad may open over it).
constexpr int kOrder = 29000;
// Build divides the screen width by this to get its scale s: a screen 1080 pixels wide gives s =
// 3, so the title's font size of 26 becomes 78.
constexpr float kScreenWidthDp = 360.0f;

// Turns a settings key into a readable name: "achievement_4_levels_completed" loses its prefix and
// becomes "4 levels completed", and "leaderboard_best_score" becomes "Best score".
std::string Pretty(std::string key) {
    for (const char* prefix : {"achievement_", "leaderboard_"})
        if (key.rfind(prefix, 0) == 0) key = key.substr(std::char_traits<char>::length(prefix));
    std::replace(key.begin(), key.end(), '_', ' ');
    // A key that was nothing but a prefix is empty by now, hence the check. The cast matters
    // because toupper is undefined for negative char values.
    if (!key.empty()) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

}  // namespace

GameServicesOverlay::GameServicesOverlay(World& world, GameServicesStore& store)
    : world_(world), store_(store) {}

bool GameServicesOverlay::Shown() const {
    Object* r = root_.get();
    return r && r->activeSelf();
}

std::string GameServicesOverlay::NameOf(const std::string& id) {
    // The publisher settings map the services' names to their ids, per platform.
    for (const char* platform : {"android", "ios"}) {
        // Kept in a local because items() refers to the json it walks, and a temporary would be
        // gone before the loop body ran. Android is searched first, so its name wins when both
        // platforms hold the id.
        nlohmann::json ids = Settings::Instance().GetJson(std::string("game_services.") + platform);
        if (!ids.is_object()) continue;
        for (const auto& [name, value] : ids.items())
            if (value.is_string() && value.get<std::string>() == id) return Pretty(name);
    }
    return id;
}

std::string GameServicesOverlay::MakeListing() const {
    std::string out;
    if (store_.OpenScreen() == GameServicesStore::Screen::Leaderboard) {
        // An empty board id lists the scores of all boards; otherwise the others are skipped, and
        // "No scores yet" also appears when just the chosen board has none.
        std::string only = store_.OpenBoard();
        for (const auto& [board, score] : store_.Scores())
            if (only.empty() || board == only) out += NameOf(board) + ": " + std::to_string(score) + "\n";
        if (out.empty()) out = "No scores yet\n";
    } else {
        for (const std::string& id : store_.Achievements()) out += NameOf(id) + "\n";
        if (out.empty()) out = "Nothing unlocked yet\n";
    }
    if (!store_.IsSignedIn()) out += "(not signed in)\n";
    return out;
}

void GameServicesOverlay::Build() {
    World& w = world_;
    Object* root = w.CreateObject("services_overlay");
    w.DontDestroyOnLoad(root);
    auto* c = root->AddComponent<Canvas>();
    // With scaleFactor left at 1, a canvas unit is one pixel, so the sizes below are multiplied by
    // s by hand.
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->sortingOrder = kOrder;
    root_ = root->ref();
    const float s = static_cast<float>(std::max(Screen::width(), 1)) / kScreenWidthDp;
    Object* shade = w.CreateObject("services_shade", root);
    // Anchors from 0 to 1 with no extra size stretch the shade over the whole canvas. Its Image
    // keeps raycastTarget at true, so touches beside the panel stop here too.
    RectTransform::AddTo(*shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    Object* panel = w.CreateObject("services_panel", shade);
    RectTransform::AddTo(*panel, {0.08f, 0.15f}, {0.92f, 0.85f}, {0, 0}, {0, 0});
    panel->AddComponent<Image>()->color = Color(0.96f, 0.96f, 0.98f, 1);
    auto label = [&](const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size, int fontSize) {
        Object* o = w.CreateObject(name, panel);
        RectTransform::AddTo(*o, aMin, aMax, pos, size);
        auto* t = o->AddComponent<Text>();
        t->fontSize = fontSize;
        t->color = Color(0.12f, 0.12f, 0.16f, 1);
        return t;
    };
    // Hangs from the panel's top edge: centred 36 * s below it and 50 * s high, it covers the
    // strip from 11 * s to 61 * s.
    title_ =
        label("services_title", {0, 1}, {1, 1}, {0, -36 * s}, {-20 * s, 50 * s}, static_cast<int>(26 * s))
            ->ref<Text>();
    // Stretched with the panel, 120 * s shorter and moved down by 20 * s: that leaves 80 * s free
    // at the top, clear of the title, and 40 * s at the bottom.
    body_ =
        label("services_list", {0, 0}, {1, 1}, {0, -20 * s}, {-40 * s, -120 * s}, static_cast<int>(17 * s))
            ->ref<Text>();
    body_->alignment = TextAnchor::UpperLeft;
    Object* close = w.CreateObject(kCloseButtonName, panel);
    RectTransform::AddTo(*close, {0.5f, 0}, {0.5f, 0}, {0, 36 * s}, {140 * s, 44 * s});
    close->AddComponent<Image>()->color = Color(0.25f, 0.5f, 0.95f, 1);
    // The listener captures the store and not this overlay, so the store has to live as long as
    // the button can be pressed.
    GameServicesStore* store = &store_;
    close->AddComponent<Button>()->AddListener([store] { store->CloseScreen(); });
    Object* closeText = w.CreateObject("services_close_label", close);
    RectTransform::AddTo(*closeText, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = closeText->AddComponent<Text>();
    t->text = "Close";
    t->fontSize = static_cast<int>(20 * s);
    t->color = Color(1, 1, 1, 1);
}

void GameServicesOverlay::Sync() {
    const bool open = store_.OpenScreen() != GameServicesStore::Screen::None;
    if (open && !root_) Build();
    Object* r = root_.get();
    if (!r) return;
    if (r->activeSelf() != open) r->SetActive(open);
    if (!open) {
        // Forgetting the listing makes the next opening read the store again, even for the same
        // screen and board.
        listed_ = false;
        return;
    }
    // Listed once per opening: nothing reports scores while the services' screen is up.
    const auto screen = store_.OpenScreen();
    const std::string board = store_.OpenBoard();
    if (listed_ && static_cast<int>(screen) == listedScreen_ && board == listedBoard_) return;
    listed_ = true;
    listedScreen_ = static_cast<int>(screen);
    listedBoard_ = board;
    listing_ = MakeListing();
    if (Text* t = title_.get())
        t->text =
            store_.OpenScreen() == GameServicesStore::Screen::Leaderboard ? "Leaderboard" : "Achievements";
    if (Text* b = body_.get()) b->text = listing_;
}

}  // namespace eng
