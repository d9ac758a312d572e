#pragma once
// Manifest sprites from PNGs written to a temporary asset folder searched before the project's, read into
// the sprite library as one manifest (so they share an atlas).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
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

class TempSprites {
public:
    explicit TempSprites(const std::vector<TestImage>& images) {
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
    std::filesystem::path dir_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace rtest
