// Packs the built sprite images into atlas pages ahead of the game, so start-up reads one page image per
// group instead of decoding and packing every sprite.
// Usage: glorbit_atlaspack MANIFEST BUILD_ASSETS
// Reads BUILD_ASSETS/sprites/<name>.png for every sprite of MANIFEST and writes, per atlas group,
// BUILD_ASSETS/atlas/<group>.json (the table) and atlas/<group>_<i>.tga (the pages). Pages are uncompressed
// TGA: they live in the build folder only, and reading one is a copy rather than an inflate.
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteLibrary.h"

namespace fs = std::filesystem;

namespace {

bool WriteText(const fs::path& path, const std::string& text) {
    // Written aside and renamed, so a game started meanwhile never reads half a table.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

bool WritePage(const fs::path& path, eng::PixelSize size, const std::vector<uint8_t>& px) {
    fs::path tmp = path;
    tmp += ".tmp";
    if (!eng::SpriteAtlas::WritePageImage(tmp.string(), size, px)) return false;
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// Packs one group; false (with a message) when an image is missing or not the size the manifest says.
bool PackGroup(const std::string& group, const std::vector<eng::SpriteLibrary::ManifestSprite>& sprites,
               const fs::path& assets, std::set<fs::path>& written) {
    std::string tableRel = eng::SpriteLibrary::TablePath(group);
    if (tableRel.empty()) {
        std::cerr << "atlas: group \"" << group << "\" is not a plain name ([a-z0-9_]); left to run time\n";
        return true;
    }
    std::vector<eng::SpriteAtlas::Image> images;
    std::vector<eng::PixelSize> sizes;
    for (const auto& s : sprites) {
        images.push_back(s.image);
        sizes.push_back(s.image.size);
    }
    eng::SpriteAtlas::Packing packing = eng::SpriteAtlas::Pack(sizes);
    std::vector<std::vector<uint8_t>> pages;
    for (eng::PixelSize ps : packing.pages)
        pages.emplace_back(static_cast<size_t>(ps.width) * ps.height * 4, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        const eng::SpriteAtlas::Slot& slot = packing.slots[i];
        if (slot.page < 0) continue;  // too large for a page: loaded on its own
        fs::path file = assets / images[i].path;
        int w = 0, h = 0, n = 0;
        stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (!data) {
            std::cerr << "atlas: cannot read " << file.string() << "\n";
            return false;
        }
        bool fits = w == images[i].size.width && h == images[i].size.height;
        if (fits) {
            auto p = static_cast<size_t>(slot.page);
            eng::SpriteAtlas::Blit(pages[p], packing.pages[p], data, images[i].size, slot.x, slot.y,
                                   eng::SpriteAtlas::kPadding);
        }
        stbi_image_free(data);
        if (!fits) {
            std::cerr << "atlas: " << file.string() << " is " << w << "x" << h << ", the manifest says "
                      << images[i].size.width << "x" << images[i].size.height << "\n";
            return false;
        }
    }
    std::vector<std::string> pageImages;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::string rel = "atlas/" + group + "_" + std::to_string(p) + ".tga";
        if (!WritePage(assets / rel, packing.pages[p], pages[p])) {
            std::cerr << "atlas: cannot write " << (assets / rel).string() << "\n";
            return false;
        }
        written.insert(assets / rel);
        pageImages.push_back(rel);
    }
    nlohmann::json table = eng::SpriteAtlas::Table(images, packing, pageImages);
    if (!WriteText(assets / tableRel, table.dump(1) + "\n")) {
        std::cerr << "atlas: cannot write " << (assets / tableRel).string() << "\n";
        return false;
    }
    written.insert(assets / tableRel);
    std::cout << "atlas: " << group << ": " << images.size() << " sprites on " << pages.size() << " page"
              << (pages.size() == 1 ? "" : "s") << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: glorbit_atlaspack MANIFEST BUILD_ASSETS\n";
        return 2;
    }
    fs::path manifest = argv[1], assets = argv[2];
    std::ifstream in(manifest, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto doc = in ? eng::ParseJson(text.str(), manifest.string(), &error) : std::nullopt;
    if (!doc) {
        std::cerr << "atlas: " << (error.empty() ? "cannot read " + manifest.string() : error) << "\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(assets / "atlas", ec);
    std::set<fs::path> written;
    bool ok = true;
    for (const auto& [group, sprites] : eng::SpriteLibrary::ReadGroups(*doc, manifest.string()))
        ok = PackGroup(group, sprites, assets, written) && ok;
    // Groups and pages no longer made should not linger: the game would read a stale table.
    for (const auto& e : fs::directory_iterator(assets / "atlas", ec))
        if (!written.count(e.path())) fs::remove(e.path(), ec);
    return ok ? 0 : 1;
}
