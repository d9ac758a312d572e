#include "game/paint/ColorGameItems.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/Tint.h"

void ColorGameItems::Start() {
    ColorThemesManager* themes = ColorThemesManager::Instance();
    if (!themes) {
        eng::Log::Warning("ColorGameItems: no colour themes on " + gameObject().name());
        return;
    }
    const ColorTheme& theme = themes->Current();
    fillColor_ = theme.gameItems;
    if (gameItem != ColorItem::PORTAL) {
        RecursiveTint(gameObject());
        return;
    }
    auto set = [this](const char* child, const eng::Color& c) {
        if (eng::Transform* t = transform().Find(child)) Tint::Set(t->gameObject(), c);
    };
    set("circle_front_anim", theme.portal_front);
    set("circle_front", theme.portal_front);
    set("blur_64", theme.portal_front);
    set("ps", theme.portal_front);
    set("circle_back", theme.portal_back);
}

void ColorGameItems::RecursiveTint(eng::Object& go) {
    // Every coloured part of the object (particles' start colour, sprite, image) keeps its own alpha.
    for (eng::Tintable* t : go.GetComponents<eng::Tintable>()) t->SetTint(fillColor_.WithAlpha(t->tint().a));
    if (auto* s = go.GetComponent<eng::SpriteRenderer>(); s && !dynamic_cast<eng::Tintable*>(s))
        s->color = fillColor_.WithAlpha(s->color.a);
    std::vector<eng::Transform*> children = go.transform().children();
    for (eng::Transform* c : children) RecursiveTint(c->gameObject());
}

REGISTER_COMPONENT(ColorGameItems, FIELD(gameItem))

eng::Color ColorGameItems::FillOf(const eng::Object& o) {
    if (auto* item = o.GetComponent<ColorGameItems>()) return item->fillColor();
    return eng::Color::White();
}
