/*
 * Draws a sprite or a plain rectangle, whole or partly filled. Draw looks the sprite up through
 * the context, fits the rectangle with DrawnRect, then submits one quad for full, horizontal and
 * vertical fills, or a triangle fan for a partial radial one. Position and uv are cut by the same
 * fractions, so a partial fill crops the picture and does not squeeze it.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// color and raycastTarget are declared in Graphic, so &Self::color has the type Color Graphic::*;
// these two entries therefore name Self and the value type outright.
REGISTER_COMPONENT(Image, ::eng::MakeField<Self, Color>("color", &Self::color),
                   ::eng::MakeField<Self, bool>("raycastTarget", &Self::raycastTarget), FIELD(sprite),
                   FIELD(fillMethod), FIELD(fillOrigin), FIELD(fillClockwise), FIELD(fillAmount),
                   FIELD(preserveAspect))

namespace {

// A point of the unit square [-1, 1]^2 boundary in the direction `deg` (0 = right, counter-clockwise).
Vec2 SquareEdge(float deg) {
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    // Dividing by the larger component pushes the circle's point out to the square: 45 degrees
    // gives (0.707, 0.707) / 0.707 = (1, 1). Sine and cosine are never both zero, so m is
    // positive.
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

Rect Image::DrawnRect(Rect local, Vec2 px, Vec2 pv) const {
    if (!preserveAspect || px.x <= 0 || px.y <= 0 || local.width <= 0 || local.height <= 0) return local;
    float spriteAspect = px.x / px.y, rectAspect = local.width / local.height;
    Rect r = local;
    // A sprite wider in shape than the rectangle keeps the full width and loses height. A 200x100
    // sprite in a 100x100 rectangle becomes 100x50, and a pivot of 0.5 moves it up by 25 to stay
    // centred.
    if (spriteAspect > rectAspect) {
        r.height = local.width / spriteAspect;
        r.y = local.y + (local.height - r.height) * pv.y;
    } else {
        r.width = local.height * spriteAspect;
        r.x = local.x + (local.width - r.width) * pv.x;
    }
    return r;
}

void Image::Draw(UiDrawContext& ctx, const UiPlacement& at) {
    UiSprite sp;
    if (!sprite.empty() && ctx.sprites && *ctx.sprites) sp = (*ctx.sprites)(sprite);
    Color tint = DrawColor(at.alpha);
    if (tint.a <= 0) return;
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return;

    Vec2 pv{0.5f, 0.5f};
    if (auto* rt = gameObject().GetComponent<RectTransform>()) pv = rt->pivot;
    Rect r = DrawnRect(at.local, sp.pixelSize, pv);
    DrawState st;
    st.texture = sp.texture;
    const Rect uv = sp.uv;
    // uv of a point given as fractions of the rectangle, y up from the bottom.
    auto uvAt = [&](float fx, float fy) { return Vec2{uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height}; };

    // A full radial fill is the whole rectangle, so it takes the quad path as well.
    if (amount >= 1 || fillMethod != FillMethod::Radial360) {
        float fx0 = 0, fx1 = 1, fy0 = 0, fy1 = 1;
        if (amount < 1) {
            if (fillMethod == FillMethod::Horizontal) {
                if (fillOrigin == 1)
                    fx0 = 1 - amount;
                else
                    fx1 = amount;
            } else {
                if (fillOrigin == 1)
                    fy0 = 1 - amount;
                else
                    fy1 = amount;
            }
        }
        Rect part{r.x + fx0 * r.width, r.y + fy0 * r.height, (fx1 - fx0) * r.width, (fy1 - fy0) * r.height};
        // uv runs downwards while the fill fractions run upwards, so the part's upper edge gives
        // the uv start. Filled to 0.25 from the bottom, fy1 is 0.25 and the uv begins at 0.75 of
        // the sprite's height, covering its last quarter.
        Vec2 uvTopLeft = uvAt(fx0, fy1);
        Rect partUv{uvTopLeft.x, uvTopLeft.y, (fx1 - fx0) * uv.width, (fy1 - fy0) * uv.height};
        ctx.batch.DrawSprite(st, at.toScreen, part, partUv, tint);
        return;
    }

    // Radial: a fan from the centre over the square's boundary, corners included, from the origin edge.
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float sweep = amount * 360.0f * (fillClockwise ? -1.0f : 1.0f);
    std::vector<Vec2> rim;  // unit-square points
    rim.push_back(SquareEdge(start));
    // Corners sit at 45 + 90k degrees; add those strictly inside the sweep, in sweep order.
    float dir = sweep < 0 ? -1.0f : 1.0f;
    // The nearest corner past the start in the direction of travel. From -90 the floor gives -2,
    // so counter-clockwise starts at -45; the ceil gives -1, so clockwise starts at -135.
    float first =
        dir > 0 ? std::floor((start - 45) / 90) * 90 + 45 + 90 : std::ceil((start - 45) / 90) * 90 + 45 - 90;
    // Half a clockwise turn from -90 ends at -270 and passes the corners -135 and -225. Without
    // them the fan would cut straight across the rectangle's corners.
    for (float a = first; dir * (a - (start + sweep)) < 0; a += dir * 90) rim.push_back(SquareEdge(a));
    rim.push_back(SquareEdge(start + sweep));

    std::vector<Vertex2D> v;
    std::vector<uint32_t> idx;
    auto add = [&](Vec2 unit) {
        float fx = (unit.x + 1) * 0.5f, fy = (unit.y + 1) * 0.5f;
        Vec2 p = at.toScreen.Apply({r.x + fx * r.width, r.y + fy * r.height});
        v.push_back(Vertex2D::Make(p, uvAt(fx, fy), tint));
    };
    add({0, 0});
    for (Vec2 u : rim) add(u);
    // Vertex 0 is the centre, and each pair of neighbouring rim points closes one triangle: four
    // rim points make three.
    for (uint32_t i = 1; i + 1 < v.size(); ++i) idx.insert(idx.end(), {0u, i, i + 1});
    ctx.batch.DrawMesh(st, v, idx);
}

}  // namespace eng
