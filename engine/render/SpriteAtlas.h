#pragma once
// Sprite images packed into shared pages, so that sprites cut from different images still draw in one
// batch. Each image sits in a cell with `padding` pixels round it filled by repeating its edge pixels: linear
// filtering at a sprite's edge then reads what clamping at the edge of its own texture would.
//
// Placement is decided from the image sizes alone, so geometry and texture coordinates are known without a
// graphics device; a page's pixels are read and uploaded once, the first time one of its sprites is drawn.
// The asset build packs the pages ahead (glorbit_atlaspack): an atlas made from its table reads one page
// image instead of every sprite image, and only packs at run time what the build did not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
        std::vector<PixelSize> pages;  // each page's size (at most maxPage a side)
    };
    // Shelf packing, tallest first, each image going to the first shelf with room. When everything fits in
    // one page, that page is the width (a multiple of four) and used height with the least area; otherwise
    // full pages are filled and the last is cut down to the height it uses (rounded up to four rows).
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

    // Pages packed when the assets were built. The table:
    //   {"version": 1, "padding": p, "pages": [{"image": "atlas/<group>_<i>.tga", "size": [w, h]}],
    //    "images": {"<image path>": {"page": i, "x": x, "y": y, "size": [w, h]}}}
    struct BuiltPage {
        std::string image;  // relative to the asset roots
        PixelSize size;
    };
    struct Built {
        std::vector<Slot> slots;  // one per image
        std::vector<BuiltPage> pages;
    };
    static nlohmann::json Table(std::span<const Image> images, const Packing& packing,
                                const std::vector<std::string>& pageImages, int padding = kPadding);
    // The placement of `images` from a table; nullopt (with the reason in `why`) when the table is malformed
    // or does not hold every image at its size and `padding`, so that the caller packs at run time instead.
    static std::optional<Built> ReadTable(const nlohmann::json& table, std::span<const Image> images,
                                          std::string* why, int padding = kPadding);
    SpriteAtlas(std::vector<Image> images, Built built, int padding = kPadding);
    // A page image as the packer writes it: uncompressed 32-bit TGA, rows top-down, so reading one is a copy
    // and a byte swap. The RGBA pixels, or empty when the file is not of that form or size (any other image
    // is read the slow way).
    static std::vector<uint8_t> ReadPageImage(const std::string& path, PixelSize size);
    // Reads every built page image of the asset roots (atlas/*.tga, the first root's where names repeat)
    // into memory on the calling thread: a worker, while the main thread starts the graphics driver. A page's
    // first ReadPageImage then takes its pixels from there, once. Logs nothing. DropPrefetched forgets the
    // ones not taken (after the first frame: a page that was not needed yet may never be).
    static void PrefetchBuiltPages();
    static void DropPrefetched();
    static bool WritePageImage(const std::string& path, PixelSize size, const std::vector<uint8_t>& rgba);
    // True when the pages come from the asset build.
    bool prebuilt() const { return prebuilt_; }
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    const Image& ImageAt(size_t i) const { return images_[i]; }
    const Slot& SlotOf(size_t image) const { return slots_[image]; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PixelSize PageSize(int page) const { return pages_[static_cast<size_t>(page)].size; }

    // The texture of the image's page, built on first use. Null when the image's file is missing or
    // unreadable (logged once), or the image has no page.
    const Texture* TextureFor(size_t image);
    // Builds the first page not built yet (what TextureFor would on its first use), so that a frame never
    // has to; false when every page is built.
    bool BuildNextPage();
    // Drops the page textures (before the graphics context goes away); they are rebuilt when next asked for.
    void ReleaseTextures();

private:
    struct Page {
        PixelSize size;
        std::string image;  // the built page image, if any
        std::shared_ptr<Texture> texture;
        bool built = false;
    };
    void Build(int page);
    bool LoadBuilt(Page& page);

    std::vector<Image> images_;
    std::vector<Slot> slots_;
    std::vector<Page> pages_;
    std::vector<uint8_t> missing_;  // per image, from the last build
    int padding_;
    bool prebuilt_ = false;
};

}  // namespace eng
