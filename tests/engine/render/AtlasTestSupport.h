#pragma once
// Manifest sprites from PNGs written to a temporary asset folder searched before the project's, read into
// the sprite library as one manifest (so they share an atlas). Optionally with a built atlas table and page
// in the same folder, as the asset build makes them.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteLibrary.h"

namespace rtest {

struct TestImage {
    std::string name;
    int width, height;
    std::vector<uint8_t> rgba;  // rows top-down
    float pixelsPerUnit = 1;
};

// A solid image, or a disc of `color` (opaque inside `radius` pixels of the centre, clear outside).
inline TestImage Solid(std::string name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    TestImage im{std::move(name), w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
    for (int i = 0; i < w * h; ++i) {
        im.rgba[i * 4] = r;
        im.rgba[i * 4 + 1] = g;
        im.rgba[i * 4 + 2] = b;
        im.rgba[i * 4 + 3] = 255;
    }
    return im;
}
inline TestImage Disc(std::string name, int size, float radius) {
    TestImage im = Solid(std::move(name), size, size, 255, 255, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            im.rgba[(y * size + x) * 4 + 3] = dx * dx + dy * dy <= radius * radius ? 255 : 0;
        }
    return im;
}

// What the built page holds: nothing built, each image's own pixels, every image in one colour (so a
// drawing shows whether the page or the images were read), or a page file that is not an image.
enum class BuiltPage { None, Same, Recoloured, Unreadable };

class TempSprites {
public:
    explicit TempSprites(const std::vector<TestImage>& images, BuiltPage built = BuiltPage::None,
                         const uint8_t* recolour = nullptr) {
        saved_ = eng::Assets::Roots();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("glorbit_atlas_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "sprites");
        auto roots = saved_;
        roots.insert(roots.begin(), dir_);
        eng::Assets::SetRoots(roots);
        nlohmann::json doc;
        for (const TestImage& im : images) {
            std::string path = (dir_ / "sprites" / (im.name + ".png")).string();
            if (!im.rgba.empty()) {  // an image without pixels stays missing
                EXPECT_TRUE(
                    stbi_write_png(path.c_str(), im.width, im.height, 4, im.rgba.data(), im.width * 4));
            }
            doc["sprites"][im.name] = {{"size", {im.width, im.height}}, {"pixelsPerUnit", im.pixelsPerUnit}};
        }
        if (built != BuiltPage::None) WriteBuilt(images, built, recolour);
        eng::SpriteLibrary::Get().Clear();
        count = eng::SpriteLibrary::Get().LoadManifest(doc, "test manifest");
    }
    ~TempSprites() {
        eng::SpriteLibrary::Get().Clear();
        eng::Assets::SetRoots(saved_);
        std::filesystem::remove_all(dir_);
    }
    TempSprites(const TempSprites&) = delete;
    TempSprites& operator=(const TempSprites&) = delete;
    int count = 0;

private:
    // One "game" group, packed the way the packer does it.
    void WriteBuilt(const std::vector<TestImage>& images, BuiltPage built, const uint8_t* recolour) {
        std::vector<eng::SpriteAtlas::Image> ims;
        std::vector<eng::PixelSize> sizes;
        for (const TestImage& im : images) {
            ims.push_back({"sprites/" + im.name + ".png", {im.width, im.height}});
            sizes.push_back({im.width, im.height});
        }
        auto packing = eng::SpriteAtlas::Pack(sizes);
        ASSERT_EQ(packing.pages.size(), 1u);
        eng::PixelSize ps = packing.pages[0];
        std::vector<uint8_t> page(static_cast<size_t>(ps.width) * ps.height * 4, 0);
        for (size_t i = 0; i < images.size(); ++i) {
            std::vector<uint8_t> px = images[i].rgba;
            if (px.empty()) continue;
            if (built == BuiltPage::Recoloured)
                for (size_t k = 0; k < px.size(); k += 4) std::copy(recolour, recolour + 3, px.begin() + k);
            eng::SpriteAtlas::Blit(page, ps, px.data(), sizes[i], packing.slots[i].x, packing.slots[i].y,
                                   eng::SpriteAtlas::kPadding);
        }
        std::filesystem::create_directories(dir_ / "atlas");
        std::string pagePath = (dir_ / "atlas" / "game_0.tga").string();
        if (built == BuiltPage::Unreadable) {
            std::ofstream(pagePath) << "not an image";
        } else {
            EXPECT_TRUE(eng::SpriteAtlas::WritePageImage(pagePath, ps, page));
        }
        std::ofstream(dir_ / "atlas" / "game.json")
            << eng::SpriteAtlas::Table(ims, packing, {"atlas/game_0.tga"}).dump();
    }

    std::filesystem::path dir_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace rtest
