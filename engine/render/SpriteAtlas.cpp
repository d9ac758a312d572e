/*
 * Places many images on shared pages and makes each page's texture when it is first asked for.
 * Pack works from sizes alone, so slots are known before any image is read; a layout can also come
 * from a JSON table, which ReadTable checks against the images. TextureFor finds an image's page
 * and has Build load a ready page file or, failing that, draw the page with Blit. Page files can
 * be read ahead into a store guarded by a mutex. images_, slots_ and missing_ share one index, the
 * image number callers pass.
 */
#include "engine/render/SpriteAtlas.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace eng {
namespace {

// Rounds a non-negative count up to a multiple of four: 5 gives 8, and 8 stays 8.
int RoundUp4(int v) {
    return (v + 3) / 4 * 4;
}

// Packs the cells in `order` into pages of w x h, at most maxPages of them; false when one does not fit.
// Cells larger than maxPage a side are left out (they keep their own textures).
bool Shelves(std::span<const PixelSize> sizes, const std::vector<size_t>& order, int w, int h, int maxPage,
             int padding, size_t maxPages, SpriteAtlas::Packing& out) {
    // A row of cells on one page: y is its top, x the next free column. The first cell fixes the
    // height, so later cells must be no taller.
    struct Shelf {
        int page, y, height, x;
    };
    std::vector<Shelf> shelves;
    std::vector<int> used;  // height used per page
    out.slots.assign(sizes.size(), {});
    out.pages.clear();
    for (size_t i : order) {
        // A cell is the image plus padding on both sides: 30 wide with padding 2 takes 34.
        int cw = sizes[i].width + 2 * padding, ch = sizes[i].height + 2 * padding;
        // Too big for the largest page, so it keeps the default slot and does not fail the
        // packing.
        if (cw > maxPage || ch > maxPage) continue;
        // Too big for this trial's page, though a larger one could hold it, so the whole trial
        // fails.
        if (cw > w || ch > h) return false;
        Shelf* at = nullptr;
        for (Shelf& s : shelves)
            if (s.height >= ch && s.x + cw <= w) {
                at = &s;
                break;
            }
        // No open shelf takes the cell: start one on the first page with enough height left, or on
        // a new page while the limit allows.
        if (!at) {
            int page = -1;
            for (size_t p = 0; p < used.size() && page < 0; ++p)
                if (used[p] + ch <= h) page = static_cast<int>(p);
            if (page < 0) {
                if (used.size() == maxPages) return false;
                page = static_cast<int>(used.size());
                used.push_back(0);
            }
            shelves.push_back({page, used[static_cast<size_t>(page)], ch, 0});
            used[static_cast<size_t>(page)] += ch;
            // Taken after push_back, which may move the shelves and leave earlier pointers
            // dangling.
            at = &shelves.back();
        }
        // The slot points at the image itself, inside its padding.
        out.slots[i] = {at->page, at->x + padding, at->y + padding};
        at->x += cw;
    }
    // Each page is cut down to the height it uses, in whole rows of four.
    for (int u : used) out.pages.push_back({w, std::min(RoundUp4(u), h)});
    return true;
}

}  // namespace

// Returns one slot per size, in the caller's order, although cells are placed in sorted order.
SpriteAtlas::Packing SpriteAtlas::Pack(std::span<const PixelSize> sizes, int maxPage, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, so each shelf's first cell is high enough for those that follow. Ties go to
    // the wider, then to input order, so the same sizes give the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    Packing out;
    if (sizes.empty()) return out;
    // One page if it can be had: of every width (in fours) that the widest cell allows, the one whose page,
    // cut to the height it uses, has the least area (ties: the squarer). Pages need not be powers of two
    // (OpenGL ES 3.0), so no padding is uploaded beyond a few rows.
    int widest = 0;
    for (PixelSize z : sizes)
        if (int cw = z.width + 2 * padding; cw <= maxPage && z.height + 2 * padding <= maxPage)
            widest = std::max(widest, cw);
    // No cell fits even the largest page, so the result has a slot for each size but no pages.
    if (widest == 0) {
        Shelves(sizes, order, maxPage, maxPage, maxPage, padding, 1, out);  // nothing fits: all left out
        out.pages.clear();
        return out;
    }
    Packing best, trial;
    int64_t bestArea = 0;
    // Tries widths in steps of four, ending with maxPage itself: a widest cell of 101 starts at
    // 104, then 108. The min matters when rounding up or a step passes maxPage.
    for (int step = RoundUp4(widest);; step += 4) {
        const int w = std::min(step, maxPage);
        if (!Shelves(sizes, order, w, maxPage, maxPage, padding, 1, trial)) {
            if (w == maxPage) break;
            continue;
        }
        // There is a first page whenever the trial succeeds, since widest > 0 means at least one
        // cell can be placed.
        const PixelSize page = trial.pages.at(0);
        const int64_t area = int64_t(page.width) * page.height;
        if (best.pages.empty() || area < bestArea ||
            (area == bestArea &&
             std::max(page.width, page.height) < std::max(best.pages[0].width, best.pages[0].height))) {
            best = trial;
            bestArea = area;
        }
        if (w == maxPage) break;
    }
    if (!best.pages.empty()) return best;
    // One page cannot hold them all, so full-size pages are filled instead. A new page is opened
    // only for a cell that then lands on it, so one page per image is enough and this call cannot
    // run out.
    Shelves(sizes, order, maxPage, maxPage, maxPage, padding, sizes.size(), out);
    return out;
}

// Copies an image to x, y and repeats its edge pixels out into the padding, so that filtered
// sampling at the border does not pick up a neighbour's colour.
void SpriteAtlas::Blit(std::vector<uint8_t>& page, PixelSize ps, const uint8_t* rgba, PixelSize size, int x,
                       int y, int padding) {
    // An empty image has no edge pixel to repeat, and clamp needs an upper bound that is not below
    // the lower.
    if (size.width <= 0 || size.height <= 0) return;
    for (int r = -padding; r < size.height + padding; ++r) {
        int py = y + r;
        if (py < 0 || py >= ps.height) continue;
        // With padding 2 and height 10, rows -2 and -1 read row 0, and rows 10 and 11 read row 9.
        int sr = std::clamp(r, 0, size.height - 1);
        for (int c = -padding; c < size.width + padding; ++c) {
            int px = x + c;
            if (px < 0 || px >= ps.width) continue;
            int sc = std::clamp(c, 0, size.width - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sr) * size.width + sc) * 4;
            std::copy(s, s + 4,
                      page.begin() + static_cast<ptrdiff_t>((static_cast<size_t>(py) * ps.width + px) * 4));
        }
    }
}

// Writes the layout in the form ReadTable accepts. Images are keyed by path, so a path given twice
// keeps its last slot. A page without a file name gets an empty one, which makes Build draw it
// from its images.
nlohmann::json SpriteAtlas::Table(std::span<const Image> images, const Packing& packing,
                                  const std::vector<std::string>& pageImages, int padding) {
    nlohmann::json pages = nlohmann::json::array();
    for (size_t p = 0; p < packing.pages.size(); ++p)
        pages.push_back({{"image", p < pageImages.size() ? pageImages[p] : std::string()},
                         {"size", {packing.pages[p].width, packing.pages[p].height}}});
    nlohmann::json placed = nlohmann::json::object();
    for (size_t i = 0; i < images.size() && i < packing.slots.size(); ++i) {
        const Slot& s = packing.slots[i];
        placed[images[i].path] = {{"page", s.page},
                                  {"x", s.x},
                                  {"y", s.y},
                                  {"size", {images[i].size.width, images[i].size.height}}};
    }
    return {{"version", 1}, {"padding", padding}, {"pages", std::move(pages)}, {"images", std::move(placed)}};
}

// Accepts a table only as a whole: the first mismatch gives the reason in *why, if given, and no
// result. Slots come back in the order of `images`, not of the table, and table entries for other
// images are ignored.
std::optional<SpriteAtlas::Built> SpriteAtlas::ReadTable(const nlohmann::json& table,
                                                         std::span<const Image> images, std::string* why,
                                                         int padding) {
    auto fail = [why](std::string reason) -> std::optional<Built> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Whole numbers of page size at most, so that no sum below can overflow.
    auto small = [](const nlohmann::json& v) {
        if (!v.is_number_integer()) return false;
        // A huge unsigned number can turn negative here, even into -1, so the unsigned value is
        // checked as well. -1 itself must pass, as it marks an image without a page.
        auto n = v.get<int64_t>();
        return n >= -1 && n <= 4 * kMaxPageSize &&
               (v.is_number_unsigned() ? v.get<uint64_t>() <= 4u * kMaxPageSize : true);
    };
    auto isInt = [&](const nlohmann::json& j, const char* key) {
        return j.is_object() && j.contains(key) && small(j[key]);
    };
    auto size = [&](const nlohmann::json& j) -> std::optional<PixelSize> {
        if (!j.is_object() || !j.contains("size") || !j["size"].is_array() || j["size"].size() != 2 ||
            !small(j["size"][0]) || !small(j["size"][1]))
            return std::nullopt;
        return PixelSize{j["size"][0].get<int>(), j["size"][1].get<int>()};
    };
    if (!table.is_object() || !isInt(table, "version") || table["version"].get<int>() != 1)
        return fail("not a version 1 atlas table");
    // The bounds check below and later blits use this padding, so slots spaced for another one
    // would not match.
    if (!isInt(table, "padding") || table["padding"].get<int>() != padding)
        return fail("packed with another padding");
    if (!table.contains("pages") || !table["pages"].is_array() || !table.contains("images") ||
        !table["images"].is_object())
        return fail("expected \"pages\" and \"images\"");
    Built out;
    for (const auto& p : table["pages"]) {
        auto ps = size(p);
        if (!p.contains("image") || !p["image"].is_string() || !ps || ps->width <= 0 || ps->height <= 0 ||
            ps->width > kMaxPageSize || ps->height > kMaxPageSize)
            return fail("a page without an image or a size");
        out.pages.push_back({p["image"].get<std::string>(), *ps});
    }
    const auto& placed = table["images"];
    for (const Image& im : images) {
        auto it = placed.find(im.path);
        if (it == placed.end()) return fail(im.path + " is not in it");
        auto s = size(*it);
        // The image's size has changed since the table was made, so its cell no longer fits it.
        if (!s || s->width != im.size.width || s->height != im.size.height)
            return fail(im.path + " was packed at another size");
        if (!isInt(*it, "page") || !isInt(*it, "x") || !isInt(*it, "y")) return fail(im.path + ": no place");
        Slot slot{(*it)["page"].get<int>(), (*it)["x"].get<int>(), (*it)["y"].get<int>()};
        if (slot.page >= static_cast<int>(out.pages.size())) return fail(im.path + ": no such page");
        if (slot.page >= 0) {
            // The cell with its padding must lie on its page, or a blit would write past it.
            PixelSize ps = out.pages[static_cast<size_t>(slot.page)].size;
            if (slot.x < padding || slot.y < padding || slot.x + im.size.width + padding > ps.width ||
                slot.y + im.size.height + padding > ps.height)
                return fail(im.path + " lies outside its page");
        } else {
            // No page, so any x and y in the table are dropped.
            slot = {};
        }
        out.slots.push_back(slot);
    }
    return out;
}

// Takes a layout from ReadTable. Only names and sizes are stored here; a page file is opened when
// Build first needs it.
SpriteAtlas::SpriteAtlas(std::vector<Image> images, Built built, int padding)
    : images_(std::move(images)), slots_(std::move(built.slots)), padding_(padding), prebuilt_(true) {
    // Keeps slots_ as long as images_, since both are indexed by image number.
    slots_.resize(images_.size());
    for (BuiltPage& p : built.pages) pages_.push_back({p.size, std::move(p.image), nullptr, false});
    missing_.assign(images_.size(), 0);
}

namespace {

// An 18-byte TGA header: no id, no colour map, type 2 (true colour), 32 bits, 8 of alpha, origin top-left.
std::array<uint8_t, 18> PageHeader(PixelSize size) {
    // Sizes take two bytes, low byte first: 1000 is 0x3E8, stored as 0xE8 then 0x03.
    auto lo = [](int v) { return static_cast<uint8_t>(v & 0xff); };
    auto hi = [](int v) { return static_cast<uint8_t>((v >> 8) & 0xff); };
    return {0,
            0,
            2,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            lo(size.width),
            hi(size.width),
            lo(size.height),
            hi(size.height),
            32,
            0x28};
}

// Swapping twice restores the pixels, so reading and writing share it.
void SwapRedBlue(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) std::swap(px[i], px[i + 2]);
}

}  // namespace

namespace {

struct PrefetchedPage {
    PixelSize size;
    std::vector<uint8_t> pixels;
};

// Page pixels read ahead of use, keyed by full path. Hold the mutex for any access to pages.
struct PrefetchStore {
    std::mutex mutex;
    std::map<std::string, PrefetchedPage> pages;
};

PrefetchStore& Prefetched() {
    static PrefetchStore store;
    return store;
}

// A page image of the size its header gives; nothing for another file.
std::optional<PrefetchedPage> ReadAnyPage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<uint8_t, 18> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    // The size is taken from the header, then the whole header is compared with the one PageHeader
    // makes for it. A compressed or bottom-up TGA therefore fails, even if its size is fine.
    const PixelSize size{head[12] | (head[13] << 8), head[14] | (head[15] << 8)};
    if (size.width <= 0 || size.height <= 0 || size.width > SpriteAtlas::kMaxPageSize ||
        size.height > SpriteAtlas::kMaxPageSize || head != PageHeader(size))
        return std::nullopt;
    std::vector<uint8_t> px(static_cast<size_t>(size.width) * size.height * 4);
    // A file cut short gives nothing rather than a partly filled page.
    if (!in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size())))
        return std::nullopt;
    SwapRedBlue(px);  // TGA keeps blue first
    return PrefetchedPage{size, std::move(px)};
}

}  // namespace

// Gives the page's RGBA pixels, from the store if they were read ahead, otherwise from disk. An
// empty result means the file is unreadable, in another format or of another size.
std::vector<uint8_t> SpriteAtlas::ReadPageImage(const std::string& path, PixelSize size) {
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPageSize || size.height > kMaxPageSize)
        return {};
    {
        // The lock covers the store only; the disk read below runs without it.
        PrefetchStore& store = Prefetched();
        std::lock_guard lock(store.mutex);
        if (auto it = store.pages.find(path); it != store.pages.end()) {
            // Moved out and erased, so the pixels are not held twice. A later read of the same
            // page goes to disk, as does one whose stored size does not match.
            PrefetchedPage page = std::move(it->second);
            store.pages.erase(it);
            if (page.size == size) return std::move(page.pixels);
        }
    }
    auto page = ReadAnyPage(path);
    if (!page || page->size != size) return {};
    return std::move(page->pixels);
}

// Fills the store from the "atlas" folder of each asset root. The keys must equal the path strings
// ReadPageImage is given; a key that differs costs a disk read, not a wrong page.
void SpriteAtlas::PrefetchBuiltPages() {
    std::set<std::string> seen;
    std::error_code ec;
    for (const auto& root : Assets::Roots()) {
        // With the error code, a root that has no such folder yields an empty range instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(root / "atlas", ec)) {
            const auto& p = entry.path();
            // When several roots have a file of the same name, the first root's is taken.
            if (p.extension() != ".tga" || !seen.insert(p.filename().string()).second) continue;
            // Read before taking the lock, so a slow disk does not hold up ReadPageImage.
            auto page = ReadAnyPage(p.string());
            if (!page) continue;
            PrefetchStore& store = Prefetched();
            std::lock_guard lock(store.mutex);
            store.pages[p.string()] = std::move(*page);
        }
    }
}

// Frees the pages that were read ahead but never asked for; ReadPageImage removes only those it is
// asked for.
void SpriteAtlas::DropPrefetched() {
    PrefetchStore& store = Prefetched();
    std::lock_guard lock(store.mutex);
    store.pages.clear();
}

bool SpriteAtlas::WritePageImage(const std::string& path, PixelSize size, const std::vector<uint8_t>& rgba) {
    // The pixels must fill the page exactly, as the reader works out their length from the size in
    // the header.
    if (rgba.size() != static_cast<size_t>(size.width) * size.height * 4) return false;
    std::vector<uint8_t> bgra = rgba;
    SwapRedBlue(bgra);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto head = PageHeader(size);
    out.write(reinterpret_cast<const char*>(head.data()), head.size());
    out.write(reinterpret_cast<const char*>(bgra.data()), static_cast<std::streamsize>(bgra.size()));
    return static_cast<bool>(out);
}

// Tries the page as the TGA that WritePageImage makes, then as any format stb_image reads. Both
// must match the size in the table, because slots and texture coordinates were worked out from it.
bool SpriteAtlas::LoadBuilt(Page& pg) {
    auto path = Assets::Find(pg.image);
    if (path) {
        std::vector<uint8_t> px = ReadPageImage(path->string(), pg.size);
        if (!px.empty()) {
            pg.texture = Texture::FromPixels(pg.size.width, pg.size.height, px.data());
            return true;
        }
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* data = path ? stbi_load(path->string().c_str(), &w, &h, &n, 4) : nullptr;
    if (data && w == pg.size.width && h == pg.size.height)
        pg.texture = Texture::FromPixels(w, h, data);
    else
        Log::Warning("sprites: built atlas page " + pg.image + (data ? " has another size" : " unreadable") +
                     "; packing its sprites now");
    if (data) stbi_image_free(data);
    return pg.texture != nullptr;
}

// Packs from the stated sizes without opening an image, so sprites can work out their geometry
// before any page is built.
SpriteAtlas::SpriteAtlas(std::vector<Image> images, int maxPage, int padding)
    : images_(std::move(images)), padding_(padding) {
    std::vector<PixelSize> sizes;
    sizes.reserve(images_.size());
    for (const Image& im : images_) sizes.push_back(im.size);
    Packing p = Pack(sizes, maxPage, padding);
    slots_ = std::move(p.slots);
    for (PixelSize s : p.pages) pages_.push_back({s, {}, nullptr, false});
    missing_.assign(images_.size(), 0);
}

void SpriteAtlas::Build(int page) {
    Page& pg = pages_[static_cast<size_t>(page)];
    // Set before the work, so a page that fails is not built again on each draw; ReleaseTextures
    // clears it.
    pg.built = true;
    if (!pg.image.empty()) {
        if (LoadBuilt(pg)) return;
        pg.image.clear();  // fall back for good: one warning, not one per rebuild
    }
    // Zeroed, so gaps between cells and the places of missing images stay transparent.
    std::vector<uint8_t> px(static_cast<size_t>(pg.size.width) * pg.size.height * 4, 0);
    for (size_t i = 0; i < images_.size(); ++i) {
        if (slots_[i].page != page) continue;
        const Image& im = images_[i];
        // Counts as missing until the load succeeds. The rest of the page is still drawn, and
        // TextureFor returns null for this image alone.
        missing_[i] = 1;
        auto path = Assets::Find(im.path);
        int w = 0, h = 0, n = 0;
        stbi_uc* data = path ? stbi_load(path->string().c_str(), &w, &h, &n, 4) : nullptr;
        if (!data) {
            Log::Error("sprites: no image " + im.path + "; its sprite is drawn as nothing");
            continue;
        }
        missing_[i] = 0;
        if (w == im.size.width && h == im.size.height) {
            Blit(px, pg.size, data, im.size, slots_[i].x, slots_[i].y, padding_);
        } else {
            // Bad art, not a reason to shift every other sprite: scale it (nearest) into its slot.
            Log::Warning("sprites: " + im.path + " is " + std::to_string(w) + "x" + std::to_string(h) +
                         ", the manifest says " + std::to_string(im.size.width) + "x" +
                         std::to_string(im.size.height) + "; scaled");
            std::vector<uint8_t> scaled(static_cast<size_t>(im.size.width) * im.size.height * 4);
            for (int y = 0; y < im.size.height; ++y)
                for (int x = 0; x < im.size.width; ++x) {
                    // Integer division picks the source pixel and stays below w and h: from 64
                    // wide to 32, column 5 reads column 10 and column 31 reads 62.
                    int sx = x * w / im.size.width, sy = y * h / im.size.height;
                    const uint8_t* s = data + (static_cast<size_t>(sy) * w + sx) * 4;
                    std::copy(s, s + 4,
                              scaled.begin() +
                                  static_cast<ptrdiff_t>((static_cast<size_t>(y) * im.size.width + x) * 4));
                }
            Blit(px, pg.size, scaled.data(), im.size, slots_[i].x, slots_[i].y, padding_);
        }
        stbi_image_free(data);
    }
    pg.texture = Texture::FromPixels(pg.size.width, pg.size.height, px.data());
}

// Builds the image's page on first use. Null for a number out of range, an image without a page or
// one whose file did not load.
const Texture* SpriteAtlas::TextureFor(size_t image) {
    if (image >= slots_.size() || slots_[image].page < 0) return nullptr;
    int page = slots_[image].page;
    if (!pages_[static_cast<size_t>(page)].built) Build(page);
    // Checked after Build, which is what fills missing_.
    if (missing_[image]) return nullptr;
    return pages_[static_cast<size_t>(page)].texture.get();
}

// Builds at most one page per call, so a caller can spread the loading out by calling until it
// returns false. Build marks even a failed page as built, so repeated calls do come to an end.
bool SpriteAtlas::BuildNextPage() {
    for (size_t p = 0; p < pages_.size(); ++p)
        if (!pages_[p].built) {
            Build(static_cast<int>(p));
            return true;
        }
    return false;
}

// Drops the textures but keeps slots and page sizes, so sprite coordinates stay valid and the next
// TextureFor builds the page again. Pointers it returned earlier must not be used after this.
void SpriteAtlas::ReleaseTextures() {
    for (Page& p : pages_) {
        p.texture.reset();
        p.built = false;
    }
}

}  // namespace eng
