#include "engine/render/SpriteLibrary.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/core/JsonReader.h"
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
    auto pair = [](const JsonReader& p) {
        if (!p.json().is_array() || p.size() != 2) p.Fail("expected [x, y], " + JsonFound(p.json()));
        return Vec2{p[0].AsFloat(), p[1].AsFloat()};
    };
    const JsonReader all(doc["sprites"], file, "sprites");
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
        float ppu = 0;
        // A bad entry is skipped (drawn as nothing) and the rest of the manifest still loads.
        try {
            const JsonReader r = all[name];
            r.RequireObject();
            size = pair(r["size"]);
            if (!(size.x > 0 && size.y > 0)) r.FailMember("size", "expected a width and height above 0");
            ppu = r.Float("pixelsPerUnit");
            if (!(ppu > 0)) r.FailMember("pixelsPerUnit", "expected a number above 0");
            if (r.Has("pivot")) pivot = pair(r["pivot"]);
        } catch (const JsonLoadError& ex) {
            Log::Error(std::string("sprites: ") + ex.what() + "; the sprite is left out");
            continue;
        }
        if (sprites_.count(name)) continue;  // added in code: keep it
        std::string group =
            e.contains("atlas") && e["atlas"].is_string() ? e["atlas"].get<std::string>() : "game";
        Group& g = groups[group];
        g.entries.push_back({name, ppu, pivot});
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
