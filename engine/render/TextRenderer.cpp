/*
 * Rasterises styled strings into textures and keeps them in a map keyed by everything that shapes
 * the image. A hit in Render stamps the entry with the current trim count; Trim compares those
 * stamps with the count and then advances it, which starts a new period of use.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/Log.h"

namespace eng {

TextRenderer::TextRenderer(std::string fontPath, const std::string& assetsDir)
    : fontPath_(fontPath.empty() ? Font::FindDefault(assetsDir) : std::move(fontPath)) {
    if (fontPath_.empty()) Log::Error("text: no font found (assets/fonts or DejaVu Sans)");
}

std::shared_ptr<Font> TextRenderer::FontAt(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    auto f = fontPath_.empty() ? nullptr : Font::Load(fontPath_, size);
    // A null font is stored too, so a size that failed to load is not tried again.
    fonts_.emplace(size, f);
    return f;
}

int TextRenderer::MeasureWidth(const std::string& text, int size) {
    auto f = FontAt(size);
    return f ? f->MeasureWidth(text) : 0;
}

int TextRenderer::LineHeight(int size) {
    auto f = FontAt(size);
    return f ? f->LineHeight() : 0;
}

int TextRenderer::FontHeight(int size) {
    auto f = FontAt(size);
    return f ? f->Height() : 0;
}

std::shared_ptr<Texture> TextRenderer::Render(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    int outline = std::max(style.outline, 0);
    // Without an outline its colour enters the key as 0, so styles that differ only in that unused
    // colour share one texture.
    Key key{text, style.size, style.color.ToRGBA8(), outline,
            outline > 0 ? style.outlineColor.ToRGBA8() : 0u};
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUse = trims_;
        return it->second.texture;
    }
    auto font = FontAt(style.size);
    if (!font) return nullptr;
    TextImage img = font->Render(text, style.color, outline, style.outlineColor);
    if (img.width == 0) return nullptr;
    auto tex = Texture::FromPixels(img.width, img.height, img.rgba.data());
    textures_.emplace(std::move(key), Entry{tex, trims_});
    return tex;
}

void TextRenderer::Trim(size_t max) {
    // With trims_ at 7, an image last used at 6 goes and one used at 7 stays, even if more than
    // max remain.
    if (textures_.size() > max)
        std::erase_if(textures_, [this](const auto& kv) { return kv.second.lastUse != trims_; });
    ++trims_;
}

}  // namespace eng
