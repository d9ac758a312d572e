#include "engine/render/SpriteLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonReader.h"
#include "engine/render/SpriteAtlas.h"

#include <map>

namespace eng {

SpriteLibrary& SpriteLibrary::Get() {
    static SpriteLibrary lib;
    return lib;
}

void SpriteLibrary::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    const char* file = "art/sprites.json";
    auto text = Assets::ReadText(file);
    if (!text) {
        Log::Error(std::string("sprites: no manifest ") + file);
        return;
    }
    std::string error;
    auto doc = ParseJson(*text, file, &error);
    if (!doc) {
        Log::Error("sprites: " + error);
        return;
    }
    LoadManifest(*doc, file);
}

int SpriteLibrary::LoadManifest(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("sprites: " + file + ": expected {\"sprites\": {name: entry}}");
        return 0;
    }
    auto pair = [](const nlohmann::json& j, Vec2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    };
    struct Entry {
        std::string name;
        float ppu;
        Vec2 pivot;
    };
    // Sprites pack by their "atlas" group (default "game"), so the sprites drawn together share a page: the
    // level's paint never waits on a page full of menu icons.
    struct Group {
        std::vector<Entry> entries;
        std::vector<SpriteAtlas::Image> images;
    };
    std::map<std::string, Group> groups;
    for (const auto& [name, e] : doc["sprites"].items()) {
        Vec2 size, pivot{0.5f, 0.5f};
        bool ok = e.is_object() && e.contains("size") && pair(e["size"], size) && size.x > 0 && size.y > 0 &&
                  e.contains("pixelsPerUnit") && e["pixelsPerUnit"].is_number() &&
                  e["pixelsPerUnit"].get<float>() > 0 && (!e.contains("pivot") || pair(e["pivot"], pivot));
        if (!ok) {
            Log::Error("sprites: " + file + ": entry \"" + name +
                       "\" needs size [w, h] and pixelsPerUnit > 0");
            continue;
        }
        if (sprites_.count(name)) continue;  // added in code: keep it
        std::string group =
            e.contains("atlas") && e["atlas"].is_string() ? e["atlas"].get<std::string>() : "game";
        Group& g = groups[group];
        g.entries.push_back({name, e["pixelsPerUnit"].get<float>(), pivot});
        // Whole pixels: the build renders the image at this size.
        auto px = [](float v) { return std::max(1, static_cast<int>(std::min(v, 1e6f) + 0.5f)); };
        g.images.push_back({"sprites/" + name + ".png", {px(size.x), px(size.y)}});
    }
    int count = 0;
    for (auto& [groupName, g] : groups) {
        if (g.entries.empty()) continue;
        auto atlas = std::make_shared<SpriteAtlas>(std::move(g.images));
        for (size_t i = 0; i < g.entries.size(); ++i)
            sprites_[g.entries[i].name] =
                std::make_shared<Sprite>(g.entries[i].name, atlas, i, g.entries[i].ppu, g.entries[i].pivot);
        atlases_.push_back(std::move(atlas));
        count += static_cast<int>(g.entries.size());
    }
    return count;
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(std::string_view name) {
    EnsureLoaded();
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    if (warned_.insert(std::string(name)).second)
        Log::Error("sprites: no sprite \"" + std::string(name) + "\"; drawn as nothing");
    return nullptr;
}

bool SpriteLibrary::Contains(std::string_view name) {
    EnsureLoaded();
    return sprites_.find(name) != sprites_.end();
}

std::vector<std::string> SpriteLibrary::Names() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [name, s] : sprites_) out.push_back(name);
    return out;
}

void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    warned_.erase(sprite->name());
    sprites_[sprite->name()] = std::move(sprite);
}

void SpriteLibrary::Clear() {
    sprites_.clear();
    atlases_.clear();
    warned_.clear();
    loaded_ = false;
}

void SpriteLibrary::ReleaseTextures() {
    for (auto& a : atlases_) a->ReleaseTextures();
    for (auto& [name, s] : sprites_)
        if (s->atlasPage() < 0) s->ReleaseTexture();
}

}  // namespace eng
