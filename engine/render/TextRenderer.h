#pragma once
// Text as textures: one texture per (font, text, size, colour, outline), kept until trimmed away or cleared.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace eng {

struct TextStyle {
    int size = 32;  // pixels
    Color color = Color::White();
    int outline = 0;  // pixels, 0 = none
    Color outlineColor = Color::Black();
};

class TextRenderer {
public:
    // fontPath empty: Font::FindDefault(assetsDir).
    explicit TextRenderer(std::string fontPath = "", const std::string& assetsDir = "");
    const std::string& FontPath() const { return fontPath_; }
    // Null for empty text or when no font can be loaded.
    std::shared_ptr<Texture> Render(const std::string& text, const TextStyle& style);
    // Metrics at a pixel size (0 when no font can be loaded): one line's width, the line advance, and the
    // height of a rendered line image.
    int MeasureWidth(const std::string& text, int size);
    int LineHeight(int size);
    int FontHeight(int size);
    size_t CachedCount() const { return textures_.size(); }
    void Clear() { textures_.clear(); }
    // Call once a frame, after drawing: past `max` images, those the frame did not ask for go. What is on
    // screen stays, so a full cache never makes a frame rasterise every visible text again.
    void Trim(size_t max);

private:
    std::shared_ptr<Font> FontAt(int size);
    using Key = std::tuple<std::string, int, uint32_t, int, uint32_t>;
    std::string fontPath_;
    std::map<int, std::shared_ptr<Font>> fonts_;
    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUse = 0;  // the trim count when last rendered
    };
    std::map<Key, Entry> textures_;
    uint64_t trims_ = 0;
};

}  // namespace eng
