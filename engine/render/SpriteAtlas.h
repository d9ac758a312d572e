#pragma once
// Sprite images packed into shared pages, so that sprites cut from different images still draw in one
// batch. Each image sits in a cell with `padding` pixels round it filled by repeating its edge pixels: linear
// filtering at a sprite's edge then reads what clamping at the edge of its own texture would.
//
// Placement is decided from the image sizes alone, so geometry and texture coordinates are known without a
// graphics device; a page's pixels are read and uploaded once, the first time one of its sprites is drawn.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteAtlas {
public:
    // OpenGL ES 3.0 guarantees textures at least this large.
    static constexpr int kMaxPageSize = 2048;
    static constexpr int kPadding = 2;

    // Where an image went: its top-left pixel in its page (rows top-down, as uploaded). page -1: too large
    // for a page, the image keeps a texture of its own.
    struct Slot {
        int page = -1;
        int x = 0, y = 0;
    };
    struct Packing {
        std::vector<Slot> slots;       // one per size, in the order given
        std::vector<PixelSize> pages;  // each page's size (powers of two, at most maxPage a side)
    };
    // Shelf packing, tallest first, each image going to the first shelf with room. When everything fits in
    // one page, that page is the smallest square or 2:1 power of two that holds it; otherwise full pages
    // are filled and the last is cut down to the height it uses.
    static Packing Pack(std::span<const PixelSize> sizes, int maxPage = kMaxPageSize, int padding = kPadding);

    // Copies an image (rgba rows top-down) into a page at (x, y) and repeats its edge pixels `padding` pixels
    // outwards (corners take the corner pixel).
    static void Blit(std::vector<uint8_t>& page, PixelSize pageSize, const uint8_t* rgba, PixelSize size,
                     int x, int y, int padding);

    struct Image {
        std::string path;  // relative to the asset roots
        PixelSize size;    // what the sprite expects; a file of another size is scaled to it (logged)
    };
    explicit SpriteAtlas(std::vector<Image> images, int maxPage = kMaxPageSize, int padding = kPadding);
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    const Image& ImageAt(size_t i) const { return images_[i]; }
    const Slot& SlotOf(size_t image) const { return slots_[image]; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PixelSize PageSize(int page) const { return pages_[static_cast<size_t>(page)].size; }

    // The texture of the image's page, built on first use. Null when the image's file is missing or
    // unreadable (logged once), or the image has no page.
    const Texture* TextureFor(size_t image);
    // Drops the page textures (before the graphics context goes away); they are rebuilt when next asked for.
    void ReleaseTextures();

private:
    struct Page {
        PixelSize size;
        std::shared_ptr<Texture> texture;
        bool built = false;
    };
    void Build(int page);

    std::vector<Image> images_;
    std::vector<Slot> slots_;
    std::vector<Page> pages_;
    std::vector<uint8_t> missing_;  // per image, from the last build
    int padding_;
};

}  // namespace eng
