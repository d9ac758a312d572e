/*
 * Draws a string as one textured quad per line. Draw turns the font size, outline and wrap width
 * into whole pixels at the canvas scale, and has Relayout break and measure the lines again only
 * when the string, the pixel size or the wrap width has changed. The cached layout is in pixels
 * while placement is in canvas units, so `ps` converts between the two throughout.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextRenderer.h"

namespace eng {

REGISTER_COMPONENT(Text, ::eng::MakeField<Self, Color>("color", &Self::color),
                   ::eng::MakeField<Self, bool>("raycastTarget", &Self::raycastTarget), FIELD(text),
                   FIELD(fontSize), FIELD(alignment), FIELD(outlineColor), FIELD(outlineWidth), FIELD(wrap),
                   FIELD(lineSpacing))

void Text::Relayout(TextRenderer& tr, int px, int wrapPx) {
    // Starting from an empty Layout also drops the old lines and widths. The three values stored
    // next are the key Draw compares to decide whether this layout still holds.
    layout_ = {};
    layout_.text = text;
    layout_.pixelSize = px;
    layout_.wrapPixels = wrapPx;
    size_t start = 0;
    // `<=` lets a trailing newline add one empty line: for "a\n" the second pass starts at 2, the
    // text's size, and yields "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrapPx <= 0) {
            layout_.lines.push_back(para);
        } else {
            // Greedy: add words while the line fits; a word wider than the line stands alone.
            std::string line;
            size_t i = 0;
            // Tells "no word yet" from "the first word was empty", so leading and doubled spaces
            // survive the joining.
            bool any = false;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = any ? line + " " + word : word;
                // The first word is taken unmeasured, so an over-wide one never pushes an empty
                // line before it. With wrapPx 100, if "aa bb" measures 90 and "aa bb cc" 130, "aa
                // bb" is pushed and "cc" starts the next line.
                if (any && tr.MeasureWidth(candidate, px) > wrapPx) {
                    layout_.lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                any = true;
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            layout_.lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (const auto& l : layout_.lines) layout_.widths.push_back(tr.MeasureWidth(l, px));
}

void Text::Draw(UiDrawContext& ctx, const UiPlacement& at) {
    if (text.empty() || !ctx.text || fontSize <= 0) return;
    Color fill = DrawColor(at.alpha);
    Color ring = outlineColor * stateTint();
    ring.a *= at.alpha;
    // Stops only when fill and ring are both invisible; quad() skips either one alone.
    if (fill.a <= 0 && ring.a <= 0) return;

    TextRenderer& tr = *ctx.text;
    const float ps = ctx.canvasScale > 0 ? ctx.canvasScale : 1.0f;  // pixels per canvas unit
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * ps)));
    const int outlinePx =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * ps))) : 0;
    // Rounded down so lines stay inside the rectangle, and at least 1 because Relayout takes 0 as
    // "do not wrap".
    const int wrapPx = wrap ? std::max(1, static_cast<int>(std::floor(at.local.width * ps))) : 0;
    // Colours, outline and alignment are not in the key, as they move no line break. A fresh
    // layout has wrapPixels -1, which no computed value equals, so the first draw lays out.
    if (layout_.text != text || layout_.pixelSize != px || layout_.wrapPixels != wrapPx)
        Relayout(tr, px, wrapPx);

    const float lineH = tr.LineHeight(px) * lineSpacing / ps;
    const float fontH = tr.FontHeight(px) / ps;
    const int n = static_cast<int>(layout_.lines.size());
    // Line spacing counts only between lines: three lines with lineH 50 and fontH 40 make 2 * 50 +
    // 40 = 140.
    const float blockH = n > 0 ? lineH * (n - 1) + fontH : 0;
    const int a = static_cast<int>(alignment);
    // Relies on TextAnchor's numbering, three columns to a row: LowerCenter is 7, so col 1 and row
    // 2.
    const int col = a % 3, row = a / 3;
    const Rect& r = at.local;
    // y grows upwards and `top` is the block's upper edge. For r.y -50, height 100 and blockH 40
    // it is 50, 20 or -10.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;

    // Whole-pixel placement keeps glyphs crisp when nothing rotates or scales the text.
    const Affine2& m = at.toScreen;
    const bool axisAligned = std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
    DrawState st;
    for (int i = 0; i < n; ++i) {
        const std::string& line = layout_.lines[i];
        // An empty line draws nothing but keeps its height, since lineTop comes from the index.
        if (line.empty()) continue;
        float w = layout_.widths[i] / ps;
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        float lineTop = top - i * lineH;
        Vec2 snap{0, 0};
        if (axisAligned) {
            Vec2 p = m.Apply({x, lineTop});
            // One shift for the whole line, such as -0.4 for 12.4, added to every corner so that
            // the quad keeps its size.
            snap = Vec2{std::round(p.x) - p.x, std::round(p.y) - p.y};
        }
        // `grow` is in pixels: it moves the image left and up by the outline's width, so that ring
        // and fill line up on the same letters.
        auto quad = [&](const std::shared_ptr<Texture>& tex, int grow, Color tint) {
            if (!tex || tint.a <= 0) return;
            float g = grow / ps;
            float tw = tex->Width() / ps, th = tex->Height() / ps;
            Rect q{x - g, lineTop + g - th, tw, th};
            Vec2 c[4] = {m.Apply(q.min()) + snap, m.Apply({q.x + q.width, q.y}) + snap,
                         m.Apply(q.max()) + snap, m.Apply({q.x, q.y + q.height}) + snap};
            // The batch gets a bare pointer, so the image has to live until the batch ends;
            // UiSystem::Draw trims the text cache only after that.
            st.texture = tex.get();
            ctx.batch.DrawQuad(st, c, Rect{0, 0, 1, 1}, tint);
        };
        // Both images are white so a colour change never renders new textures; the fill goes over the ring.
        if (outlinePx > 0)
            quad(tr.Render(line, {px, Color::White(), outlinePx, Color::White()}), outlinePx, ring);
        quad(tr.Render(line, {px, Color::White(), 0, Color::White()}), 0, fill);
    }
}

}  // namespace eng
