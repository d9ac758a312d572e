#pragma once
// A GPU texture (RGBA8, straight alpha, linear filtering, clamped edges).
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Texture {
public:
    // Null (with one log line) when the file is missing or not an image.
    static std::shared_ptr<Texture> FromFile(const std::string& path);
    // rgba: width*height*4 bytes, rows top-down (the first row is the image's top).
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba);
    // A 1x1 opaque white texture: untextured quads and meshes use it, so they batch with each other.
    static std::shared_ptr<Texture> White();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Handle() const { return handle_; }
    // Replaces the pixels (same layout as FromPixels); the size may change.
    void Update(int width, int height, const uint8_t* rgba);

private:
    Texture() = default;
    unsigned handle_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
