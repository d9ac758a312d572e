/*
 * Loads the art manifest on first use, places its sprites in atlases and hands them out by name.
 * The manifest is split into groups, and each group gets one atlas, from its built table if that
 * fits and otherwise packed on the spot. Sprites and the atlas list share ownership of the
 * atlases. Lookups, the name list and page building trigger the load, while adding a sprite and
 * releasing textures do not.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {

SpriteLibrary& SpriteLibrary::Get() {
    static SpriteLibrary lib;
    return lib;
}

void SpriteLibrary::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing or broken manifest is logged once and not read again until
    // Clear.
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

std::map<std::string, std::vector<SpriteLibrary::ManifestSprite>> SpriteLibrary::ReadGroups(
    const nlohmann::json& doc, const std::string& file) {
    std::map<std::string, std::vector<ManifestSprite>> groups;
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("sprites: " + file + ": expected {\"sprites\": {name: entry}}");
        return groups;
    }
    // Throws JsonLoadError on anything but a two-element array, which the catch below turns into a
    // skipped sprite.
    auto pair = [](const JsonReader& p) {
        if (!p.json().is_array() || p.size() != 2) p.Fail("expected [x, y], " + JsonFound(p.json()));
        return Vec2{p[0].AsFloat(), p[1].AsFloat()};
    };
    const JsonReader all(doc["sprites"], file, "sprites");
    for (const auto& [name, e] : doc["sprites"].items()) {
        Vec2 size, pivot{0.5f, 0.5f};
        float ppu = 0;
        // A bad entry is skipped (drawn as nothing) and the rest of the manifest still loads.
        try {
            const JsonReader r = all[name];
            r.RequireObject();
            size = pair(r["size"]);
            // Written as a negated comparison so that NaN is refused as well as zero and
            // negatives.
            if (!(size.x > 0 && size.y > 0)) r.FailMember("size", "expected a width and height above 0");
            ppu = r.Float("pixelsPerUnit");
            if (!(ppu > 0)) r.FailMember("pixelsPerUnit", "expected a number above 0");
            if (r.Has("pivot")) pivot = pair(r["pivot"]);
        } catch (const JsonLoadError& ex) {
            Log::Error(std::string("sprites: ") + ex.what() + "; the sprite is left out");
            continue;
        }
        // Sprites pack by their "atlas" group, so the sprites drawn together share a page: the level's paint
        // never waits on a page full of menu icons.
        std::string group =
            e.contains("atlas") && e["atlas"].is_string() ? e["atlas"].get<std::string>() : "game";
        // Whole pixels: the build renders the image at this size.
        auto px = [](float v) { return std::max(1, static_cast<int>(std::min(v, 1e6f) + 0.5f)); };
        groups[group].push_back({name, ppu, pivot, {"sprites/" + name + ".png", {px(size.x), px(size.y)}}});
    }
    return groups;
}

// Only lower-case letters, digits and underscores pass, which keeps path separators and dots out
// of the file name: "ui_2" gives "atlas/ui_2.json", while "UI" and "a/b" give an empty string.
std::string SpriteLibrary::TablePath(const std::string& group) {
    bool plain = !group.empty() && std::all_of(group.begin(), group.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    return plain ? "atlas/" + group + ".json" : std::string();
}

namespace {

// The group's atlas from its built table, or null when there is none that fits. The table counts only if it
// sits in the asset root the sprite images come from: a test's own images must not be shown from the
// project's pages.
std::shared_ptr<SpriteAtlas> BuiltAtlas(const std::string& group, std::vector<SpriteAtlas::Image>& images) {
    std::string rel = SpriteLibrary::TablePath(group);
    auto table = rel.empty() ? std::nullopt : Assets::Find(rel);
    if (!table) return nullptr;
    // Two steps up from <root>/atlas/<group>.json is the root; the same two steps from
    // <root>/sprites/<name>.png must land there too. One image that is missing or comes from
    // another root rejects the whole table.
    auto root = table->parent_path().parent_path();
    for (const SpriteAtlas::Image& im : images) {
        auto p = Assets::Find(im.path);
        if (!p || p->parent_path().parent_path() != root) return nullptr;
    }
    std::string error, why;
    auto text = Assets::ReadText(rel);
    auto doc = text ? ParseJson(*text, rel, &error) : std::nullopt;
    auto built = doc ? SpriteAtlas::ReadTable(*doc, images, &why) : std::nullopt;
    if (!built) {
        // ReadTable fills `why` and the parser fills `error`, so an empty `why` means the failure
        // came before the table was checked.
        Log::Warning("sprites: " + rel + ": " + (why.empty() ? error : why) + "; packing the \"" + group +
                     "\" sprites now");
        return nullptr;
    }
    return std::make_shared<SpriteAtlas>(std::move(images), std::move(*built));
}

}  // namespace

int SpriteLibrary::LoadManifest(const nlohmann::json& doc, const std::string& file) {
    int count = 0;
    for (auto& [groupName, all] : ReadGroups(doc, file)) {
        std::vector<ManifestSprite> entries;
        // Filtered before packing, so a sprite that is already known takes no room in the new
        // atlas. This also keeps sprites from a manifest read earlier.
        for (ManifestSprite& m : all)
            if (!sprites_.count(m.name)) entries.push_back(std::move(m));  // added in code: keep it
        if (entries.empty()) continue;
        std::vector<SpriteAtlas::Image> images;
        for (const ManifestSprite& m : entries) images.push_back(m.image);
        auto atlas = BuiltAtlas(groupName, images);
        if (!atlas) atlas = std::make_shared<SpriteAtlas>(std::move(images));
        // The index i serves as both entry and atlas image number. The two match because the
        // images were copied from the entries in order, so neither list may be reordered or
        // filtered in between.
        for (size_t i = 0; i < entries.size(); ++i)
            sprites_[entries[i].name] = std::make_shared<Sprite>(entries[i].name, atlas, i,
                                                                 entries[i].pixelsPerUnit, entries[i].pivot);
        atlases_.push_back(std::move(atlas));
        count += static_cast<int>(entries.size());
    }
    return count;
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(std::string_view name) {
    EnsureLoaded();
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    // The insert succeeds only the first time a name is missing, which limits the log to one line
    // per name.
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

// Works before or after the manifest is read: an earlier addition makes LoadManifest skip that
// name, and a later one replaces the manifest's sprite. Null is ignored.
void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    warned_.erase(sprite->name());
    sprites_[sprite->name()] = std::move(sprite);
}

// Sprites added in code are dropped too and don't come back with the manifest. Sprites still held
// elsewhere stay alive through their shared pointers.
void SpriteLibrary::Clear() {
    sprites_.clear();
    atlases_.clear();
    warned_.clear();
    loaded_ = false;
}

// Stops at the first atlas that had a page left to build, so one call does at most one page and
// the work can be spread over many calls.
bool SpriteLibrary::BuildNextPage() {
    for (auto& a : Atlases())
        if (a->BuildNextPage()) return true;
    return false;
}

void SpriteLibrary::ReleaseTextures() {
    for (auto& a : atlases_) a->ReleaseTextures();
    // Sprites on an atlas page lose their texture with the atlas above; only those without a page
    // have one of their own to drop.
    for (auto& [name, s] : sprites_)
        if (s->atlasPage() < 0) s->ReleaseTexture();
}

}  // namespace eng
