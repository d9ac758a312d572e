/*
 * Rasterises a string on the CPU and draws it as one textured quad. UpdateBounds compares the
 * fields with those of the last build, calls Rebuild when they differ and refreshes the world
 * bounds; Submit later uploads the waiting pixels and draws them. The image is rendered white and
 * tinted at draw time, so a colour change needs no rebuild.
 */
#include "engine/render/TextMesh.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Assets.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteBatch.h"

namespace eng {
namespace {

std::shared_ptr<Font> FontAt(int size) {
    static std::map<int, std::shared_ptr<Font>> fonts;
    static std::string path;
    static bool searched = false;
    if (!searched) {
        searched = true;
        auto dir = Assets::Find("fonts");
        path = Font::FindDefault(dir ? dir->parent_path().string() : "");
        if (path.empty()) Log::Warning("text: no font found; world texts draw nothing");
    }
    if (path.empty()) return nullptr;
    // A null entry counts as not loaded, so the next request for that size tries again.
    auto& f = fonts[size];
    if (!f) f = Font::Load(path, size);
    return f;
}

}  // namespace

TextMesh::~TextMesh() = default;

void TextMesh::Rebuild() {
    // Recorded before the early returns, so empty text or a missing font does not cause a rebuild
    // every frame.
    builtText_ = text;
    builtSize_ = fontSize;
    builtCharSize_ = characterSize;
    builtAnchor_ = anchor;
    imageWidth_ = imageHeight_ = 0;
    pixels_.clear();
    uploadPending_ = false;
    if (text.empty()) return;
    auto font = FontAt(fontSize > 0 ? fontSize : 32);
    if (!font) return;
    TextImage img = font->Render(text, Color::White());
    if (img.width <= 0 || img.height <= 0) return;
    imageWidth_ = img.width;
    imageHeight_ = img.height;
    pixels_ = std::move(img.rgba);
    uploadPending_ = true;
    float unit = characterSize / 10.0f;
    float w = imageWidth_ * unit, h = imageHeight_ * unit;
    // The anchors run row by row, three to a row: MiddleCenter is 4, so col 1 and row 1. With
    // characterSize 0.1, a 200 by 40 image is 2 by 0.4 units and its rectangle starts at (-1,
    // -0.2).
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float x = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
    float y = row == 0 ? -h : row == 1 ? -h / 2 : 0;
    local_ = {x, y, w, h};
}

void TextMesh::UpdateBounds() {
    bool changed = text != builtText_ || fontSize != builtSize_ || characterSize != builtCharSize_ ||
                   anchor != builtAnchor_;
    if (changed) Rebuild();
    if (!changed && version_ == transform().version()) return;
    version_ = transform().version();
    // Rebuild leaves the width at 0 when there is nothing to draw.
    hasBounds_ = imageWidth_ > 0;
    if (hasBounds_) bounds_ = BoundsOf(transform().localToWorld(), local_);
}

void TextMesh::Submit(SpriteBatch& batch, SortKey key) {
    if (imageWidth_ <= 0) return;
    if (uploadPending_) {
        if (texture_)
            texture_->Update(imageWidth_, imageHeight_, pixels_.data());
        else
            texture_ = Texture::FromPixels(imageWidth_, imageHeight_, pixels_.data());
        uploadPending_ = false;
    }
    if (!texture_) return;
    DrawState st;
    st.texture = texture_.get();
    st.sort = key;
    batch.DrawSprite(st, transform().localToWorld(), local_, {0, 0, 1, 1}, color);
}

}  // namespace eng

REGISTER_COMPONENT(eng::TextMesh, FIELD(text), FIELD(fontSize), FIELD(characterSize), FIELD(color),
                   FIELD(anchor), PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
