/*
 * Checks the way of a sprite image onto a shared page and from there to the screen. The first
 * tests need no device: they call SpriteAtlas directly to pack cells, copy pixels, and write and
 * read back the table and the page files. The draw tests put images into the sprite library
 * through TempSprites, render a world and look at single pixels and at the number of draw calls.
 * The library and the asset roots are shared by the whole process, so a test that changes them has
 * to leave them usable for the next one.
 */
#include "engine/render/SpriteAtlas.h"
#include "tests/engine/LogCapture.h"

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "AtlasTestSupport.h"
#include "RenderWorldSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;
using rtest::Near;
using rtest::Rgba;

namespace {

// The exact layout is left to the packer. What is checked is what drawing relies on: each placed
// cell lies on its page with its padding, no two cells on a page overlap, and an image that cannot
// fit is reported instead of placed.
TEST(SpriteAtlasPack, CellsStayInsideTheirPagesApartAndPagesAreNoLargerThanNeeded) {
    struct Case {
        const char* name;
        std::vector<PixelSize> sizes;
        int maxPage;
        std::vector<PixelSize> pages;  // {0, 0}: any size, as long as it is filled to minFill
        int unplaced;
        double minFill = 0;  // of a single page, by the cells with their padding
    };
    // With padding these cells take 70 * 132 * 132 + 516 * 100 + 24 * 304 = 1,278,576 pixels. A
    // 2048 x 1024 page would be only about 61% full, so the 0.85 asked for below rules out
    // rounding up to powers of two.
    std::vector<PixelSize> seventy(70, PixelSize{128, 128});
    seventy.push_back({512, 96});
    seventy.push_back({20, 300});
    // With 2 pixels of padding on each side, 100 x 50 becomes 104 x 54, and the height rounds up
    // to 56, a multiple of four. A 60 pixel image takes a 64 pixel cell, so four fill a 128 page
    // and the fifth opens a second one, 64 high. 70 + 4 is more than 64, so that image has no
    // place, while the 10 pixel one still gets its page.
    const Case cases[] = {
        {"nothing", {}, 2048, {}, 0},
        {"one image: a page just round it, in fours", {{100, 50}}, 2048, {{104, 56}}, 0},
        {"a project's worth: one page, not a power of two full of padding", seventy, 2048, {{0, 0}}, 0, 0.85},
        {"more than a page: full pages, the last cut to what it uses",
         {{60, 60}, {60, 60}, {60, 60}, {60, 60}, {60, 60}},
         128,
         {{128, 128}, {128, 64}},
         0},
        {"too large for a page: left out", {{70, 10}, {10, 10}}, 64, {{16, 16}}, 1},
    };
    for (const Case& c : cases) {
        auto p = SpriteAtlas::Pack(c.sizes, c.maxPage, 2);
        ASSERT_EQ(p.slots.size(), c.sizes.size()) << c.name;
        EXPECT_EQ(p.pages.size(), c.pages.size()) << c.name;
        // A wrong page count above does not end the test, so the loop stops at the shorter of the
        // two lists.
        for (size_t i = 0; i < std::min(p.pages.size(), c.pages.size()); ++i) {
            EXPECT_LE(p.pages[i].width, c.maxPage) << c.name;
            EXPECT_LE(p.pages[i].height, c.maxPage) << c.name;
            if (c.pages[i].width == 0) continue;
            EXPECT_EQ(p.pages[i].width, c.pages[i].width) << c.name << " page " << i;
            EXPECT_EQ(p.pages[i].height, c.pages[i].height) << c.name << " page " << i;
        }
        if (c.minFill > 0 && p.pages.size() == 1) {
            double cells = 0;
            // The 4 is the padding of 2 on both sides.
            for (PixelSize z : c.sizes) cells += double(z.width + 4) * (z.height + 4);
            EXPECT_GE(cells / (double(p.pages[0].width) * p.pages[0].height), c.minFill) << c.name;
        }
        int unplaced = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const auto& s = p.slots[i];
            // A negative page marks an image that was left out. It has no place to check and is
            // only counted.
            if (s.page < 0) {
                ++unplaced;
                continue;
            }
            ASSERT_LT(s.page, static_cast<int>(p.pages.size())) << c.name;
            PixelSize pg = p.pages[static_cast<size_t>(s.page)];
            // The padding is part of the cell: it must be on the page too.
            EXPECT_GE(s.x - 2, 0) << c.name;
            EXPECT_GE(s.y - 2, 0) << c.name;
            EXPECT_LE(s.x + c.sizes[i].width + 2, pg.width) << c.name;
            EXPECT_LE(s.y + c.sizes[i].height + 2, pg.height) << c.name;
            for (size_t j = 0; j < i; ++j) {
                const auto& o = p.slots[j];
                if (o.page != s.page) continue;
                // A slot's x and y are the corner of the image itself, so its cell runs from x - 2
                // to x + width + 2. Two cells are apart when one ends before the other starts on
                // at least one axis, and touching is allowed: a 60 wide image at x 2 ends its cell
                // at 64, where the cell of an image at x 66 begins.
                bool apart = s.x + c.sizes[i].width + 2 <= o.x - 2 || o.x + c.sizes[j].width + 2 <= s.x - 2 ||
                             s.y + c.sizes[i].height + 2 <= o.y - 2 || o.y + c.sizes[j].height + 2 <= s.y - 2;
                EXPECT_TRUE(apart) << c.name << ": cells " << i << " and " << j << " overlap";
            }
        }
        EXPECT_EQ(unplaced, c.unplaced) << c.name;
    }
}

TEST(SpriteAtlasPack, BlitRepeatsTheEdgePixelsIntoThePadding) {
    // A 2x2 image [A B / C D] at (2, 2) of a 6x6 page with 2 pixels of padding fills the whole page.
    const uint8_t img[16] = {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255};
    // Starts as all zeros, so a pixel that Blit misses shows up with alpha 0.
    std::vector<uint8_t> page(6 * 6 * 4, 0);
    SpriteAtlas::Blit(page, {6, 6}, img, {2, 2}, 2, 2, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Maps each page pixel to the nearest image pixel. Columns 0 to 5 become -2 to 3 and
            // clamp to 0, 0, 0, 1, 1, 1, so the top row has to read A A A B B B.
            int sx = std::clamp(x - 2, 0, 1), sy = std::clamp(y - 2, 0, 1);
            EXPECT_EQ(int(page[(y * 6 + x) * 4]), int(img[(sy * 2 + sx) * 4])) << x << "," << y;
            EXPECT_EQ(int(page[(y * 6 + x) * 4 + 3]), 255) << x << "," << y;
        }
}

// First a good table is read back, for all its images and for some of them. Then each case spoils
// one thing, and the read has to fail with a reason that names it.
TEST(SpriteAtlasTable, ReadsBackWhatThePackerWroteAndRefusesTablesThatDoNotFit) {
    const std::vector<SpriteAtlas::Image> images = {{"sprites/a.png", {10, 10}}, {"sprites/b.png", {20, 5}}};
    const std::vector<PixelSize> sizes = {{10, 10}, {20, 5}};
    const auto packing = SpriteAtlas::Pack(sizes);
    const auto table = SpriteAtlas::Table(images, packing, {"atlas/g_0.tga"});
    std::string why;
    auto all = SpriteAtlas::ReadTable(table, images, &why);
    ASSERT_TRUE(all) << why;
    ASSERT_EQ(all->pages.size(), 1u);
    EXPECT_EQ(all->pages[0].image, "atlas/g_0.tga");
    EXPECT_EQ(all->pages[0].size.width, packing.pages[0].width);
    EXPECT_EQ(all->pages[0].size.height, packing.pages[0].height);
    ASSERT_EQ(all->slots.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(all->slots[i].page, packing.slots[i].page) << i;
        EXPECT_EQ(all->slots[i].x, packing.slots[i].x) << i;
        EXPECT_EQ(all->slots[i].y, packing.slots[i].y) << i;
    }
    // Fewer images than the table holds (some were made in code): each keeps its own place.
    auto one = SpriteAtlas::ReadTable(table, std::span(images).subspan(1), &why);
    ASSERT_TRUE(one) << why;
    // Slots follow the order of the images passed in, not the order of the table: slot 0 here is
    // sprites/b.png, which was packed as number 1.
    EXPECT_EQ(one->slots.at(0).x, packing.slots[1].x);
    EXPECT_EQ(one->slots.at(0).y, packing.slots[1].y);

    using J = nlohmann::json;
    using Ims = std::vector<SpriteAtlas::Image>;
    struct Case {
        const char* name;
        // Changes the table, the list of images asked for, or both. The two have to agree for the
        // read to succeed.
        std::function<void(J&, Ims&)> spoil;
        const char* reason;
    };
    // Two of the numbers are chosen for their edge. 2147483640 is 7 below the largest int, so
    // adding the 20 pixel width to it would overflow; the reason expected is "no place", not
    // "outside". The page's width less 4 is a valid place in itself, but a 20 pixel image there
    // runs 16 pixels off the page.
    const Case cases[] = {
        {"not an object", [](J& t, Ims&) { t = nlohmann::json::array(); }, "version 1"},
        {"another version", [](J& t, Ims&) { t["version"] = 2; }, "version 1"},
        {"another padding", [](J& t, Ims&) { t["padding"] = 3; }, "padding"},
        {"no pages", [](J& t, Ims&) { t.erase("pages"); }, "\"pages\""},
        {"a page without its image", [](J& t, Ims&) { t["pages"][0].erase("image"); }, "page"},
        {"a page too large",
         [](J& t, Ims&) {
             t["pages"][0]["size"] = {4096, 4096};
         },
         "page"},
        {"an image it does not hold",
         [](J&, Ims& ims) {
             ims.push_back({"sprites/c.png", {4, 4}});
         },
         "sprites/c.png is not in it"},
        {"an image of another size",
         [](J&, Ims& ims) {
             ims[0].size = {11, 10};
         },
         "another size"},
        {"a page it does not have", [](J& t, Ims&) { t["images"]["sprites/a.png"]["page"] = 5; }, "no such"},
        {"a place that is not a number", [](J& t, Ims&) { t["images"]["sprites/b.png"]["x"] = "left"; },
         "no place"},
        {"a place past any page", [](J& t, Ims&) { t["images"]["sprites/b.png"]["x"] = 2147483640; },
         "no place"},
        {"a cell off its page",
         [](J& t, Ims&) { t["images"]["sprites/b.png"]["x"] = t["pages"][0]["size"][0].get<int>() - 4; },
         "outside"},
        {"a cell over the top edge", [](J& t, Ims&) { t["images"]["sprites/a.png"]["y"] = 0; }, "outside"},
    };
    for (const Case& c : cases) {
        // Each case works on its own copies, so that one spoiled entry is the only thing wrong.
        nlohmann::json t = table;
        std::vector<SpriteAtlas::Image> ims = images;
        c.spoil(t, ims);
        // Emptied so that the reason from the case before cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(SpriteAtlas::ReadTable(t, ims, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(SpriteAtlasTable, PageImagesAreTgaThatReadBackAsWrittenAndOtherFilesAreRefused) {
    const PixelSize size{3, 2};
    std::vector<uint8_t> px(3 * 2 * 4);
    // The 24 bytes run from 1 to 162 in steps of 7. No two are equal, so swapped channels, columns
    // or rows cannot go unnoticed.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + 1);
    const auto dir = std::filesystem::temp_directory_path() / "glorbit_atlas_page_image";
    std::filesystem::create_directories(dir);
    const std::string page = (dir / "page.tga").string(), other = (dir / "other.tga").string();
    ASSERT_TRUE(SpriteAtlas::WritePageImage(page, size, px));
    EXPECT_EQ(SpriteAtlas::ReadPageImage(page, size), px);
    // Any image reader sees the same picture, top row first.
    int w = 0, h = 0, n = 0;
    stbi_uc* read = stbi_load(page.c_str(), &w, &h, &n, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(read, read + px.size()), px);
    stbi_image_free(read);
    // Another size, a TGA stored bottom-up, a cut file, no file: refused (read the slow way, or packed).
    ASSERT_TRUE(stbi_write_tga(other.c_str(), 3, 2, 4, px.data()));
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(page, {2, 3}).empty());
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(other, size).empty());
    // Keeps the 18 byte TGA header and 10 of the 24 pixel bytes, so the header is whole but the
    // picture is cut short.
    std::filesystem::resize_file(page, 18 + 10);
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(page, size).empty());
    EXPECT_TRUE(SpriteAtlas::ReadPageImage((dir / "none.tga").string(), size).empty());
    // 4 x 4 pixels need 64 bytes and px holds 24, so the write has to be refused.
    EXPECT_FALSE(SpriteAtlas::WritePageImage(page, {4, 4}, px));  // pixels of another size
    std::filesystem::remove_all(dir);
}

// Pages read ahead are taken by their first read, once and only at the size asked for; the first root's
// file wins where two roots hold the same name; what is left is forgotten on DropPrefetched.
TEST(SpriteAtlasTable, PrefetchedPagesAreTakenOnceByTheirFirstRead) {
    // The roots serve the whole process, so they are kept here and put back as soon as the pages
    // have been read ahead.
    const auto saved = Assets::Roots();
    const auto dir = std::filesystem::temp_directory_path() / "glorbit_atlas_prefetch";
    // Clears what a run that was cut short may have left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a" / "atlas");
    std::filesystem::create_directories(dir / "b" / "atlas");
    const PixelSize size{3, 2};
    // The seed shifts every byte, so the pixels tell which of the four files they came from.
    auto pixels = [&](uint8_t seed) {
        std::vector<uint8_t> px(3 * 2 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + seed);
        return px;
    };
    const std::string a0 = (dir / "a" / "atlas" / "g_0.tga").string(),
                      b0 = (dir / "b" / "atlas" / "g_0.tga").string(),
                      b1 = (dir / "b" / "atlas" / "g_1.tga").string(),
                      b2 = (dir / "b" / "atlas" / "g_2.tga").string();
    ASSERT_TRUE(SpriteAtlas::WritePageImage(a0, size, pixels(1)));
    ASSERT_TRUE(SpriteAtlas::WritePageImage(b0, size, pixels(2)));
    ASSERT_TRUE(SpriteAtlas::WritePageImage(b1, size, pixels(3)));
    ASSERT_TRUE(SpriteAtlas::WritePageImage(b2, size, pixels(4)));
    Assets::SetRoots({dir / "a", dir / "b"});
    SpriteAtlas::PrefetchBuiltPages();
    Assets::SetRoots(saved);
    // From memory now: the files are gone.
    for (const auto& f : {a0, b1, b2}) std::filesystem::remove(f);
    // b0 is still on disk, but the others can only come from memory now. An empty result for them
    // therefore means that no copy read ahead was left.
    EXPECT_EQ(SpriteAtlas::ReadPageImage(a0, size), pixels(1));
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(a0, size).empty()) << "taken once";
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(b1, {2, 3}).empty()) << "another size is refused";
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(b1, size).empty()) << "and not kept for later";
    EXPECT_EQ(SpriteAtlas::ReadPageImage(b0, size), pixels(2)) << "the shadowed file is read from disk";
    SpriteAtlas::DropPrefetched();
    // This page was never taken and its file is gone, so only a prefetched copy that outlived the
    // drop could still be returned.
    EXPECT_TRUE(SpriteAtlas::ReadPageImage(b2, size).empty());
    std::filesystem::remove_all(dir);
}

class SpriteAtlasDrawTest : public rtest::RenderWorld {
protected:
    // Start leaves the world null when it skips, so the camera must not be made then.
    void SetUp() override {
        Start();
        if (IsSkipped()) return;
        PixelCamera();
    }
    // Takes the sprite by name through the library, so it is drawn from its atlas page. MakeSprite
    // would give it a texture of its own instead. The name has to be in the library already.
    SpriteRenderer* Place(const std::string& sprite, Vec2 at, Color c, int order = 0) {
        Object* o = world->CreateObject(sprite);
        o->transform().SetPosition(at);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSprite(SpriteRef::Named(sprite));
        sr->color = c;
        sr->SetSortingOrder(order);
        return sr;
    }
};

TEST_F(SpriteAtlasDrawTest, ManifestSpritesShareOnePageAndDrawWithoutBleeding) {
    LogCapture log;
    // 8x8 images drawn 48 pixels wide: a sample near a sprite's edge reaches into its neighbours on the page
    // unless the padding repeats its own edge.
    std::vector<rtest::TestImage> images = {rtest::Solid("t_red", 8, 8, 255, 0, 0),
                                            rtest::Solid("t_green", 8, 8, 0, 255, 0),
                                            rtest::Solid("t_blue", 8, 8, 0, 0, 255),
                                            {"t_missing", 8, 8, {}, 1}};
    // 8 pixels at 8 / 48 pixels per unit are 48 units wide, and the pixel camera shows one unit as
    // one screen pixel.
    for (auto& im : images) im.pixelsPerUnit = 8.0f / 48.0f;
    rtest::TempSprites sprites(images);
    ASSERT_EQ(sprites.count, 4);
    auto& lib = SpriteLibrary::Get();
    auto red = lib.Find("t_red"), green = lib.Find("t_green"), blue = lib.Find("t_blue");
    ASSERT_TRUE(red && green && blue);
    ASSERT_NE(red->texture(), nullptr);
    // The same texture pointer means the same page, and the single draw call expected at the end
    // depends on that.
    EXPECT_EQ(green->texture(), red->texture());
    EXPECT_EQ(blue->texture(), red->texture());
    EXPECT_EQ(red->rect(), (Rect{0, 0, 8, 8}));
    EXPECT_EQ(red->localRect(), (Rect{-24, -24, 48, 48}));
    // The UVs are the sprite's own part of the page (to well within a texel: pages need not be powers of
    // two, so the division is not exact).
    const Texture* page = red->texture();
    for (const auto& s : {red, green, blue}) {
        Rect tr = s->textureRect(), uv = s->uv();
        EXPECT_EQ(tr.width, 8);
        EXPECT_NEAR(uv.x * page->Width(), tr.x, 1e-3) << s->name();
        // textureRect counts y from the top of the page and uv from the bottom, hence the flip. On
        // a page 16 high, an 8 pixel image at y 2 has uv.y 0.375 and uv.height 0.5, and (1 - 0.375
        // - 0.5) * 16 is 2 again.
        EXPECT_NEAR((1 - uv.y - uv.height) * page->Height(), tr.y, 1e-3) << s->name();
        EXPECT_NEAR(uv.width * page->Width(), 8, 1e-3) << s->name();
    }
    // A missing image: its sprite draws nothing, the others are unaffected.
    EXPECT_EQ(lib.Find("t_missing")->texture(), nullptr);
    // Exactly one line for the missing image, however often its sprite has been looked up so far.
    EXPECT_EQ(log.lines.size(), 1u);
    // A sprite made in code keeps its own texture.
    SpriteRef own = MakeSprite(10);
    EXPECT_EQ(own->atlasPage(), -1);
    EXPECT_NE(own->texture(), page);

    Place("t_red", {30, 100}, Color::White());
    Place("t_green", {100, 100}, Color::White());
    Place("t_blue", {170, 100}, Color::White());
    Place("t_missing", {100, 170}, Color(0, 0, 0, 1));
    rtest::Frame f = RenderFrame();
    const Rgba want[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        // The centres are 30, 100 and 170. A square round 30 fills columns 6 to 53, so the probes
        // at 7 and 52 sit one pixel in from its edges, where filtering would first pick up a
        // neighbour on the page.
        int cx = 30 + 70 * i;
        // Just inside each edge and corner of the 48-pixel square centred on (cx, 100).
        const int pts[][2] = {{cx - 23, 100}, {cx + 22, 100}, {cx, 77},       {cx, 122},
                              {cx - 23, 77},  {cx + 22, 122}, {cx - 23, 122}, {cx + 22, 77}};
        for (const auto& p : pts)
            EXPECT_PRED3(Near, f.At(p[0], p[1]), want[i], 3) << i << " at " << p[0] << "," << p[1];
    }
    EXPECT_PRED3(Near, f.At(100, 170), (Rgba{255, 255, 255, 255}), 3);  // the missing one
    EXPECT_LE(rs->lastStats().batchDrawCalls, 1);
}

// The image files are red and green in each case, so the colour on screen tells where the pixels
// came from: blue can only be the page file, while red and green can be the images or a page that
// matches them.
TEST_F(SpriteAtlasDrawTest, BuiltPagesAreDrawnFromThePageAndABadPageFallsBackToTheImages) {
    const uint8_t blue[3] = {0, 0, 255};
    struct Case {
        const char* name;
        rtest::BuiltPage built;
        bool prebuilt;
        Rgba red, green;  // what the two sprites draw as
        size_t logLines;
    };
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blueish{0, 0, 255, 255};
    const Case cases[] = {
        {"no table: packed now", rtest::BuiltPage::None, false, red, green, 0},
        {"a built page", rtest::BuiltPage::Same, true, red, green, 0},
        {"the page is what is read, not the images", rtest::BuiltPage::Recoloured, true, blueish, blueish, 0},
        {"an unreadable page: packed from the images", rtest::BuiltPage::Unreadable, true, red, green, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the count starts at zero.
        LogCapture log;
        std::vector<rtest::TestImage> images = {rtest::Solid("t_red", 8, 8, 255, 0, 0),
                                                rtest::Solid("t_green", 16, 8, 0, 255, 0)};
        for (auto& im : images) im.pixelsPerUnit = 8.0f / 48.0f;
        rtest::TempSprites sprites(images, c.built, blue);
        ASSERT_EQ(sprites.count, 2) << c.name;
        // The fixture's manifest is read first, so its atlas comes first.
        EXPECT_EQ(SpriteLibrary::Get().Atlases().front()->prebuilt(), c.prebuilt) << c.name;
        SpriteRenderer* a = Place("t_red", {40, 100}, Color::White());
        SpriteRenderer* b = Place("t_green", {140, 100}, Color::White());
        rtest::Frame f = RenderFrame();
        EXPECT_PRED3(Near, f.At(40, 100), c.red, 3) << c.name;
        // Close to the corners, to catch a wrong rectangle as well as a wrong page. The 8 x 8
        // image is drawn 48 wide from (16, 76), and the 16 x 8 one 96 x 48 from (92, 76), so (20,
        // 80) and (95, 120) are only 3 or 4 pixels in.
        EXPECT_PRED3(Near, f.At(20, 80), c.red, 3) << c.name;
        EXPECT_PRED3(Near, f.At(140, 100), c.green, 3) << c.name;
        EXPECT_PRED3(Near, f.At(95, 120), c.green, 3) << c.name;
        EXPECT_EQ(log.lines.size(), c.logLines) << c.name << (log.lines.empty() ? "" : ": " + log.lines[0]);
        // The world outlives the loop's body, so without this the two sprites would still be drawn
        // in the next case's frame.
        world->DestroyImmediate(&a->gameObject());
        world->DestroyImmediate(&b->gameObject());
    }
}

TEST_F(SpriteAtlasDrawTest, AProjectTableDoesNotServeATestsOwnImagesOfTheSameName) {
    // The project's "block" is 128x128 in the "game" group, and the build's table holds it; images found in
    // another asset folder are packed from that folder.
    LogCapture log;
    rtest::TempSprites sprites({rtest::Solid("block", 128, 128, 255, 0, 0)});
    ASSERT_EQ(sprites.count, 1);
    EXPECT_FALSE(SpriteLibrary::Get().Atlases().front()->prebuilt());
    Place("block", {100, 100}, Color::White())->gameObject().transform().SetLocalScale(Vec2{0.1f, 0.1f});
    rtest::Frame f = RenderFrame();
    EXPECT_PRED3(Near, f.At(100, 100), (Rgba{255, 0, 0, 255}), 3);
    // Packing from the images because the table does not apply is a normal path and logs nothing,
    // unlike a page that cannot be read.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SpriteAtlasDrawTest, MaskedAtlasSpriteDrawsOnlyInsideItsMask) {
    // The mask's disc and the paint's square are neighbours on one page, the square fully opaque: a mask
    // sampling outside its own rectangle would let paint through at its corners.
    std::vector<rtest::TestImage> images = {rtest::Disc("t_disc", 32, 14),
                                            rtest::Solid("t_square", 32, 32, 255, 255, 255)};
    for (auto& im : images) im.pixelsPerUnit = 32.0f / 80.0f;  // 80 pixels wide: the disc's radius is 35
    rtest::TempSprites sprites(images);
    auto disc = SpriteLibrary::Get().Find("t_disc"), square = SpriteLibrary::Get().Find("t_square");
    ASSERT_TRUE(disc && square);
    ASSERT_NE(disc->texture(), nullptr);
    // If the two were on separate pages, a mask sampling past its own rectangle could not reach
    // the square, and the test would prove nothing.
    ASSERT_EQ(disc->texture(), square->texture());

    Object* mo = world->CreateObject("mask");
    mo->transform().SetPosition(Vec2(100, 100));
    mo->AddComponent<SpriteMask>()->SetSprite(SpriteRef::Named("t_disc"));
    SpriteRenderer* paint = Place("t_square", {100, 100}, Color(1, 0, 0, 1), 1);
    paint->transform().SetLocalScale(Vec2(1.5f, 1.5f));  // 120 wide: past the mask on every side
    paint->maskInteraction = MaskInteraction::VisibleInsideMask;
    // Blue over the whole 200 x 200 screen wherever the mask is not. Each probe has to read either
    // red or blue, so the white background showing would be a failure too.
    Object* under = world->CreateObject("under");
    under->transform().SetPosition(Vec2(100, 100));
    auto* usr = under->AddComponent<SpriteRenderer>();
    usr->SetSprite(MakeSprite(200));
    usr->color = Color(0, 0, 1, 1);
    usr->maskInteraction = MaskInteraction::VisibleOutsideMask;

    rtest::Frame f = RenderFrame();
    const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
    struct Probe {
        int x, y;
        Rgba want;
    };
    // Distances from the centre (100, 100), against a disc radius of 35 and a mask rectangle
    // reaching 40 each way: (76, 124) is 33.9 away and just inside the disc, (136, 136) is 50.9
    // away but still in the rectangle. (150, 100) is past the rectangle yet within the 60 that the
    // paint reaches, so only the mask keeps it from being red.
    const Probe probes[] = {
        {100, 100, kRed},  {130, 100, kRed}, {100, 69, kRed},  {76, 124, kRed},  // inside the disc
        {136, 136, kBlue}, {64, 64, kBlue},  {137, 63, kBlue},                   // its rectangle's corners
        {150, 100, kBlue}, {100, 45, kBlue}, {20, 20, kBlue},                    // past the mask
    };
    for (const Probe& p : probes) EXPECT_PRED3(Near, f.At(p.x, p.y), p.want, 3) << p.x << "," << p.y;
}

// A paint-heavy level: 40 blocks, each a sprite under its own mask, and 3,000 splashes cut by them, drawn
// from 9 splash sprites interleaved in sorting order. 30 blocks are static (their masks take the "splash
// static" range), 10 sit in sorting groups with their splashes as children.
class PaintedLevelTest : public rtest::RenderWorld {
protected:
    // Makes the same level from whichever sprites it is given, so that the two runs of the test
    // differ only in their textures. It needs a world without a camera, since it adds its own.
    void Build(const std::vector<SpriteRef>& splashes, const SpriteRef& block) {
        SortingLayers::LoadFromAssets();
        Object* cam = world->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition(Vec3(0, 0, -10));
        cam->AddComponent<Camera>()->orthographicSize = 9.6f;
        // A fixed seed made anew on each call, so both levels get the same places, angles and
        // colours.
        Random rnd(42);
        for (int i = 0; i < 40; ++i) {
            // Blocks 3, 7, 11 and so on up to 39: 10 of the 40.
            bool dynamic = i % 4 == 3;
            // Five columns from x -4.2 to 4.2 and eight rows from y -8 to 7.4. The camera sees 9.6
            // units each way on the square screen, so no block is centred out of view; the test
            // counts on every sprite being drawn.
            Vec2 c{-4.2f + (i % 5) * 2.1f, -8.0f + (i / 5) * 2.2f};
            Object* b = world->CreateObject("block");
            b->transform().SetPosition(c);
            b->transform().SetRotation(rnd.Range(-20.0f, 20.0f));
            b->transform().SetLocalScale(Vec2(1.6f, 1.0f));
            auto* sr = b->AddComponent<SpriteRenderer>();
            sr->SetSprite(block);
            sr->SetSortingLayerName("Blocks");
            auto* m = b->AddComponent<SpriteMask>();
            m->SetSprite(block);
            if (dynamic) {
                b->AddComponent<SortingGroup>()->SetSortingLayerName("objects dynamic");
            } else {
                m->isCustomRangeActive = true;
                m->backSortingLayerName = m->frontSortingLayerName = "splash static";
                // Takes in the highest order given to the splashes below, 1 + 9 = 10.
                m->frontSortingOrder = 10;
            }
            for (int k = 0; k < 75; ++k) {
                Object* s = world->CreateObject("splash", dynamic ? b : nullptr);
                s->transform().SetPosition(c + Vec2{rnd.Range(-0.9f, 0.9f), rnd.Range(-0.6f, 0.6f)});
                s->transform().SetRotation(rnd.Range(0.0f, 360.0f));
                auto* ss = s->AddComponent<SpriteRenderer>();
                // Nine sprites against ten orders, so that even one order mixes sprites: order 1
                // holds splashes 0, 10, 20 and so on, which for block 0 are sprites 0, 1, 2.
                // Sorting alone therefore cannot bring equal textures together.
                ss->SetSprite(splashes[static_cast<size_t>(k + i) % splashes.size()]);
                ss->color = Color(rnd.Range(0.0f, 1.0f), rnd.Range(0.0f, 1.0f), 1, 1);
                ss->SetSortingLayerName("splash static");
                ss->SetSortingOrder(1 + k % 10);
                ss->maskInteraction = MaskInteraction::VisibleInsideMask;
            }
        }
    }
    // Three sizes with three variants each, from splash_small_1 to splash_big_3.
    static std::vector<std::string> SplashNames() {
        std::vector<std::string> out;
        for (const char* size : {"small", "medium", "big"})
            for (int v = 1; v <= 3; ++v)
                out.push_back(std::string("splash_") + size + "_" + std::to_string(v));
        return out;
    }
};

// Draws the level once with the splashes on one page and once with a texture for each, and holds
// both to the same limit of 12 calls: at most that many with the page, more without it.
TEST_F(PaintedLevelTest, NineSplashSpritesUnderFortyMasksDrawInAHandfulOfCalls) {
    Start();
    if (IsSkipped()) return;
    // Starts from an empty library, so that sprites other tests put there play no part.
    SpriteLibrary::Get().Clear();
    std::vector<SpriteRef> splashes;
    for (const std::string& n : SplashNames()) splashes.push_back(SpriteRef::Named(n));
    SpriteRef block = SpriteRef::Named("block");
    for (const auto& s : splashes) {
        ASSERT_TRUE(s) << "the project's splash sprites";
        ASSERT_NE(s->texture(), nullptr) << s->name();
        EXPECT_EQ(s->texture(), splashes[0]->texture()) << s->name();
    }
    ASSERT_TRUE(block && block->texture());
    Build(splashes, block);
    RenderFrame();
    // Belongs to this world's render system and must not be read after the reset below, which is
    // why the second half asks rs again.
    const RenderStats& st = rs->lastStats();
    // 40 blocks with 75 splashes each make 3,000, and the blocks are drawn as well. Any sprite
    // culled by mistake would lower the count.
    EXPECT_EQ(st.drawn, 3000 + 40);
    EXPECT_EQ(st.masks, 40);
    EXPECT_LE(st.batchDrawCalls, 12);

    // The same level with each sprite on its own texture: the bound above is what the atlas buys.
    world.reset();
    Start();
    std::vector<std::shared_ptr<Texture>> own;
    std::vector<SpriteRef> separate;
    for (const auto& s : splashes) {
        own.push_back(Texture::FromFile(Assets::Find("sprites/" + s->name() + ".png")->string()));
        // Keeps the pixels per unit, so the sprites cover the same area as before and only the
        // texture differs.
        separate.push_back(
            SpriteRef(Sprite::FromTexture(s->name() + "_own", own.back(), s->pixelsPerUnit())));
    }
    Build(separate, block);
    RenderFrame();
    EXPECT_GT(rs->lastStats().batchDrawCalls, 12);
    // Leaves the library empty for the tests that follow.
    SpriteLibrary::Get().Clear();
}

}  // namespace

// Prepares everything before the first frame, then checks that drawing uses the very page that was
// prepared.
TEST_F(SpriteAtlasDrawTest, PagesReadiedAheadAreTheOnesDrawn) {
    rtest::TempSprites sprites({rtest::Solid("t_ahead", 8, 8, 255, 0, 0)});
    ASSERT_EQ(sprites.count, 1);
    // The batch first, then one page per call, until none is left; then nothing more.
    int calls = 0;
    while (rs->PrepareNext()) ASSERT_LT(++calls, 50);
    // At least one call for the batch and one for the page that holds t_ahead.
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(rs->PrepareNext());
    // The library itself agrees that no page is left to build, so PrepareNext did not stop early.
    EXPECT_FALSE(SpriteLibrary::Get().BuildNextPage());
    auto ahead = SpriteLibrary::Get().Find("t_ahead");
    ASSERT_NE(ahead->texture(), nullptr);
    // Remembered before the frame is drawn: a page built a second time would have another address,
    // even if its pixels were the same.
    const Texture* page = ahead->texture();
    Place("t_ahead", {100, 100}, Color::White());
    rtest::Frame f = RenderFrame();
    EXPECT_PRED3(Near, f.At(100, 100), (Rgba{255, 0, 0, 255}), 3);
    EXPECT_EQ(ahead->texture(), page) << "drawn from the page made ahead, not a new one";
}
