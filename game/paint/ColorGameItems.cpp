/*
 * Start copies the item and background particle colours out of the theme in force, and both the
 * tinting walk and FillOf work from that copy, so a theme chosen later does not reach an item that
 * has already started. Ordinary items are coloured by a recursive walk; a portal colours named
 * children instead and skips the walk.
 */
#include "game/paint/ColorGameItems.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/Tint.h"

void ColorGameItems::Start() {
    ColorThemesManager* themes = ColorThemesManager::Instance();
    // Without a manager nothing is tinted: the item keeps its designed colours and fillColor_ its
    // default.
    if (!themes) {
        eng::Log::Warning("ColorGameItems: no colour themes on " + gameObject().name());
        return;
    }
    const ColorTheme& theme = themes->Current();
    // Copied ahead of the portal branch, so FillOf reports the theme's gameItems colour for a
    // portal too.
    fillColor_ = theme.gameItems;
    psBg_ = theme.ps_bg;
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
    set("circle_back", theme.portal_back);
    // The portal's particles, however its effect is built under "ps".
    if (eng::Transform* t = transform().Find("ps"))
        for (eng::ParticleSystem* ps : t->gameObject().GetComponentsInChildren<eng::ParticleSystem>(true))
            ps->SetStartColor(theme.portal_front);
}

void ColorGameItems::RecursiveTint(eng::Object& go) {
    // Every coloured part of the object (particles' start colour, sprite, image) keeps its own alpha.
    for (eng::ParticleSystem* ps : go.GetComponents<eng::ParticleSystem>()) {
        if (gameItem == ColorItem::PS_BG) {
            ps->colorOverLifetime = psBg_;
            ps->colorOverLifetimeEnabled = true;
        } else {
            // Both ends of the start colour range get the same fill but keep their own alpha, so a
            // range designed from 0.2 to 0.8 stays a range.
            ps->startColor = eng::MinMaxColor(fillColor_.WithAlpha(ps->startColor.min.a),
                                              fillColor_.WithAlpha(ps->startColor.max.a));
        }
    }
    for (eng::Tintable* t : go.GetComponents<eng::Tintable>()) t->SetTint(fillColor_.WithAlpha(t->tint().a));
    // The loop above has already handled a sprite renderer that is also Tintable; the cast leaves
    // this line the others.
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
