#include "engine/render/Texture.h"

#include <stb_image.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GL.h"

namespace eng {

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("texture: cannot load " + path + ": " +
                   (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return nullptr;
    }
    auto t = FromPixels(w, h, data);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba) {
    std::shared_ptr<Texture> t(new Texture());
    glGenTextures(1, &t->handle_);
    glBindTexture(GL_TEXTURE_2D, t->handle_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t->Update(width, height, rgba);
    return t;
}

void Texture::Update(int width, int height, const uint8_t* rgba) {
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, handle_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Uploaded as given: texture row 0 (v = 0) is the image's top; the batch's UVs follow that convention.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

std::shared_ptr<Texture> Texture::White() {
    // One per context would be more exact, but the engine has one context for its whole life.
    static std::weak_ptr<Texture> cached;
    if (auto t = cached.lock()) return t;
    const uint8_t px[4] = {255, 255, 255, 255};
    auto t = FromPixels(1, 1, px);
    cached = t;
    return t;
}

Texture::~Texture() {
    if (handle_) glDeleteTextures(1, &handle_);
}

}  // namespace eng
