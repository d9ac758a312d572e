#pragma once
// Text placed in the world. One line is fontSize * characterSize / 10 world units high (the text is drawn at
// fontSize pixels, each pixel characterSize / 10 units), placed by its anchor at the object's origin and
// tinted by `color`. The text image is made again only when the text or the size changes; it belongs to this
// component (typing effects change the text every few frames and must not fill a shared cache).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Tintable.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class TextMesh : public Renderer, public Tintable {
public:
    ~TextMesh() override;

    std::string text;
    int fontSize = 32;  // pixels; 0 means 32
    float characterSize = 0.1f;
    Color color = Color::White();
    Color tint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }
    TextAnchor anchor = TextAnchor::UpperLeft;

    // The text's rectangle in the object's space (world units), as of the last UpdateBounds.
    Rect localRect() const { return local_; }

    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override;

private:
    void Rebuild();
    std::string builtText_;
    int builtSize_ = -1;
    float builtCharSize_ = -1;
    TextAnchor builtAnchor_ = TextAnchor::UpperLeft;
    uint64_t version_ = 0;
    int imageWidth_ = 0, imageHeight_ = 0;
    std::vector<uint8_t> pixels_;  // waiting for upload
    bool uploadPending_ = false;
    std::shared_ptr<Texture> texture_;
    Rect local_{};
};

}  // namespace eng
