/*
 * Binds the shop's buttons to themes and skins by name and handles buying and choosing. InitShop
 * walks the active objects, turns each valid button into an Item and gives it a listener that
 * leads to Click. Click goes straight to Select for an opened item; for a closed one it takes the
 * stars, opens the item, redraws it and then selects it. The balance lives in GD and the opened
 * and chosen items in the two managers, so this class keeps only the views: the item list, the
 * marker targets and the bar's animation.
 */
#include "game/screens/Shop.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "engine/anim/AnimFields.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundsDirector.h"
#include "game/director/MainDirector.h"
#include "game/director/Skins.h"
#include "game/paint/ColorThemesManager.h"
#include "game/persistence/GD.h"

REGISTER_COMPONENT(Shop, FIELD(prougress_bar_front), FIELD(prougress_bar_back), FIELD(txt_stars),
                   FIELD(curve_speed_anim_pb), FIELD(sp_lock), FIELD(sp_gift))

namespace {
// Goes depth first and skips an inactive child with everything below it. The starting transform
// itself is not passed to f.
void ForEachActive(eng::Transform& t, const std::function<void(eng::Object&)>& f) {
    for (eng::Transform* c : t.children()) {
        if (!c->gameObject().activeSelf()) continue;
        f(c->gameObject());
        ForEachActive(*c, f);
    }
}

eng::Image* LockOf(eng::Object& button) {
    eng::Transform* t = button.transform().Find("lock");
    return t ? t->gameObject().GetComponent<eng::Image>() : nullptr;
}

void SetAlpha(eng::Image* img, float a) {
    if (img) img->color.a = a;
}
}  // namespace

int64_t Shop::Price(int64_t remote) {
    if (remote >= 1) return remote;
    eng::Log::Warning("shop: remote amt_stars_to_open_item " + std::to_string(remote) +
                      " is below 1; using 1");
    return 1;
}

int64_t Shop::price() const {
    MainDirector* md = MainDirector::Instance();
    // Without a director the price is 25.
    return Price(md ? md->starsForNextItem() : 25);
}

int Shop::ParseIndex(const std::string& name, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the name. A name that is
    // just the prefix has no number.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
    int v = -1;
    const char* b = name.data() + prefix.size();
    const char* e = name.data() + name.size();
    auto r = std::from_chars(b, e, v);
    // The whole rest must be a number: "btn_skin_12" gives 12, while "btn_skin_12a" stops early,
    // "btn_skin_-1" is negative and a value too large for int sets an error, so these give -1.
    if (r.ec != std::errc() || r.ptr != e || v < 0) return -1;
    return v;
}

bool Shop::IsOpened(Kind kind, int index) const {
    if (kind == Kind::Theme) {
        ColorThemesManager* tm = ColorThemesManager::Instance();
        return tm && tm->IsOpened(index);
    }
    Skins* sk = Skins::Instance();
    return sk && sk->IsOpened(index);
}

void Shop::Start() {
    InitShop();
}

void Shop::InitShop() {
    items_.clear();
    ColorThemesManager* tm = ColorThemesManager::Instance();
    Skins* sk = Skins::Instance();
    // A missing manager counts as zero items, so the range check below disables its buttons.
    int numThemes = tm ? tm->numberThemes() : 0, numSkins = sk ? sk->num_skins() : 0;
    int currentTheme = tm ? tm->indexCurrentTheme() : 0, currentSkin = sk ? sk->index_current_skin() : 0;
    ForEachActive(transform(), [&](eng::Object& o) {
        if (o.GetComponent<eng::Image>()) {
            if (o.name() == "icon_selected_themes") icon_selected_themes = o.ref();
            if (o.name() == "icon_selected_skins") icon_selected_skins = o.ref();
        }
        auto* button = o.GetComponent<eng::Button>();
        if (!button) return;
        for (Kind kind : {Kind::Theme, Kind::Skin}) {
            const char* prefix =
                kind == Kind::Theme ? template_name_btn_color_theme : template_name_btn_color_skins;
            if (o.name().rfind(prefix, 0) != 0) continue;
            int index = ParseIndex(o.name(), prefix);
            int count = kind == Kind::Theme ? numThemes : numSkins;
            if (index < 0 || index >= count) {
                // A button for an item the catalogue does not have can neither be bought nor chosen.
                eng::Log::Error("shop: button \"" + o.name() + "\" names no item (" + std::to_string(count) +
                                (kind == Kind::Theme ? " themes)" : " skins)"));
                button->interactable = false;
                continue;
            }
            // The marker for this kind will move to the button noted here.
            if (index == (kind == Kind::Theme ? currentTheme : currentSkin))
                (kind == Kind::Theme ? targetBtnCurrentColorThemes : targetBtnCurrentSkins) = o.ref();
            Item item{kind, index, o.ref()};
            items_.push_back(item);
            Refresh(item);
            eng::Ref<eng::Object> ref = o.ref();
            // The listener runs long after this walk, so it keeps a Ref and checks it instead of
            // holding on to the object directly.
            button->AddListener([this, kind, index, ref] {
                if (ref) Click(kind, index, *ref.get());
            });
        }
    });
    UpdateStarsValue();
}

void Shop::Refresh(const Item& item) {
    if (!item.button) return;
    bool open = IsOpened(item.kind, item.index);
    // An opened item shows its own image and hides the lock, and a closed one does the reverse.
    // Alpha is changed rather than the active flag, so the walk in UpdateIconOfButtons still
    // reaches a hidden lock.
    SetAlpha(item.button->GetComponent<eng::Image>(), open ? 1.0f : 0.0f);
    SetAlpha(LockOf(*item.button), open ? 0.0f : 1.0f);
    // A picture made of several images (a theme's paint blots) hides and shows with the button's own.
    if (eng::Transform* picture = item.button->transform().Find("picture"))
        ForEachActive(*picture,
                      [&](eng::Object& o) { SetAlpha(o.GetComponent<eng::Image>(), open ? 1.0f : 0.0f); });
}

void Shop::Select(Kind kind, int index, eng::Object& button) {
    if (kind == Kind::Theme) {
        if (ColorThemesManager* tm = ColorThemesManager::Instance()) tm->indexCurrentTheme(index);
        targetBtnCurrentColorThemes = button.ref();
    } else {
        if (Skins* sk = Skins::Instance()) sk->index_current_skin(index);
        targetBtnCurrentSkins = button.ref();
    }
    // Moves the marker at once instead of at the next Update.
    UpdateSelectedIconsPosition();
}

void Shop::Click(Kind kind, int index, eng::Object& button) {
    if (IsOpened(kind, index)) {
        Select(kind, index, button);
        return;
    }
    GD& gd = GD::Instance();
    // Read once, so the check and the payment use the same amount.
    int64_t cost = price();
    // Compared in 64 bits because a remote price can exceed the 32-bit range. Past this check the
    // cost lies between 1 and the balance, so the narrowed difference below fits and is not
    // negative.
    if (static_cast<int64_t>(gd.num_stars) < cost) {
        SoundsDirector::PlayIfAny("lock");
        return;
    }
    // The stars, the opened item and the choice reach the file in the one save the choice makes, so stars
    // are never taken without the item.
    gd.num_stars = static_cast<int32_t>(gd.num_stars - cost);
    UpdateStarsValue();
    if (kind == Kind::Theme) {
        if (ColorThemesManager* tm = ColorThemesManager::Instance()) tm->Open(index);
    } else if (Skins* sk = Skins::Instance()) {
        sk->Open(index);
    }
    // Must come after Open, because Refresh asks IsOpened again for the new look.
    for (const Item& item : items_)
        if (item.kind == kind && item.index == index) Refresh(item);
    Select(kind, index, button);
    SoundsDirector::PlayIfAny("open_item");
}

void Shop::UpdateStarsValue() {
    int64_t stars = GD::Instance().num_stars, cost = price();
    auto* front = prougress_bar_front ? prougress_bar_front->GetComponent<eng::RectTransform>() : nullptr;
    auto* back = prougress_bar_back ? prougress_bar_back->GetComponent<eng::RectTransform>() : nullptr;
    float h = front ? front->size().y : 0, w = back ? back->size().x : 0;
    float f =
        std::clamp(static_cast<float>(static_cast<double>(stars) / static_cast<double>(cost)), 0.0f, 1.0f);
    // An empty bar is as wide as it is high. With 10 stars, a price of 25, a height of 20 and a
    // back 300 wide, f is 0.4 and max_w is 20 + 280 * 0.4 = 132.
    min_w = h;
    max_w = h + (w - h) * f;
    // Two animations at once would both write the bar's width and the shared timer, so the running
    // one is stopped first.
    if (bar_) StopRoutine(bar_);
    bar_ = StartRoutine(UpdateAnimPB());
    if (txt_stars) txt_stars->text = std::to_string(stars) + "/" + std::to_string(cost);
    UpdateIconOfButtons();
}

eng::Routine Shop::UpdateAnimPB() {
    dt_anim_updating_pb_current = 0;
    while (dt_anim_updating_pb_current < dt_anim_updating_pb) {
        float k = curve_speed_anim_pb.Evaluate(
            std::clamp(dt_anim_updating_pb_current / dt_anim_updating_pb, 0.0f, 1.0f));
        // The difference between size and sizeDelta is the part of the width that the anchors
        // give. Taking it off makes the resulting width equal the target. The bar is looked up
        // anew each frame, since it may go away between frames.
        if (auto* front =
                prougress_bar_front ? prougress_bar_front->GetComponent<eng::RectTransform>() : nullptr)
            front->sizeDelta.x = min_w + k * (max_w - min_w) - (front->size().x - front->sizeDelta.x);
        co_await eng::next_frame();
        dt_anim_updating_pb_current += world().time().deltaTime;
    }
    // The loop ends once the time is up, usually without a step at exactly 1, so the final width
    // is set here.
    if (auto* front = prougress_bar_front ? prougress_bar_front->GetComponent<eng::RectTransform>() : nullptr)
        front->sizeDelta.x = max_w - (front->size().x - front->sizeDelta.x);
}

void Shop::UpdateIconOfButtons() {
    // Closed items share one price, so a single test decides the icon for every lock.
    bool affordable = static_cast<int64_t>(GD::Instance().num_stars) >= price();
    ForEachActive(transform(), [&](eng::Object& o) {
        if (o.name() != "lock") return;
        if (auto* img = o.GetComponent<eng::Image>()) img->sprite = affordable ? sp_gift : sp_lock;
    });
}

void Shop::UpdateSelectedIconsPosition() {
    auto follow = [](eng::Ref<eng::Object>& marker, const eng::Ref<eng::Object>& target) {
        if (!marker || !target) return;
        eng::Vec3 at = target->transform().position(), now = marker->transform().position();
        // A marker within 0.2 units counts as in place. Without this, the call from Update would
        // restart its animation every frame.
        if (eng::Vec2(at.x - now.x, at.y - now.y).Length() <= 0.2f) return;
        marker->transform().SetPosition(eng::Vec2(at.x, at.y));
        if (auto* a = marker->GetComponent<eng::Animator>(); a && a->HasClip("show_icon_selected"))
            a->Play("show_icon_selected");
    };
    follow(icon_selected_themes, targetBtnCurrentColorThemes);
    follow(icon_selected_skins, targetBtnCurrentSkins);
}

void Shop::Update() {
    // Repeated each frame so that a marker follows a button that moves.
    UpdateSelectedIconsPosition();
}
