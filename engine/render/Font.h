#pragma once
// A TrueType font at one pixel size (SDL2_ttf), rendering UTF-8 text to RGBA pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct TextImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top-down, straight alpha
};

class Font {
public:
    // Null (with one log line) when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::string& path, int pixelSize);
    // The bundled font if assets/fonts has one, else Debian's DejaVu Sans; empty if neither exists.
    static std::string FindDefault(const std::string& assetsDir = "");
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int PixelSize() const { return size_; }
    int LineHeight() const;
    // Height of one rendered line image (without outline).
    int Height() const;
    // Width in pixels of one line of text as Render would draw it (without outline).
    int MeasureWidth(const std::string& text) const;
    // Text ('\n' breaks lines) in `color`; with outline > 0, ringed by `outlineColor` that many pixels wide
    // (the image grows by 2 * outline each way).
    TextImage Render(const std::string& text, Color color, int outline = 0,
                     Color outlineColor = Color::Black());

private:
    Font() = default;
    void* font_ = nullptr;  // TTF_Font*
    int size_ = 0;
};

}  // namespace eng
