#pragma once
// Sprites by name. The art manifest (assets/art/sprites.json) lists them:
//   {"version": 1, "sprites": {"<name>": {"svg": "...", "size": [w, h], "pixelsPerUnit": p, "pivot": [x,
//   y]}}}
// and the build renders each to sprites/<name>.png under the generated assets. A manifest's sprites are
// packed into atlas pages (SpriteAtlas) when it is read, so sprites of different images batch together; the
// pages are uploaded when first drawn. Sprites made in code (tests, generated art) are added by name, keep
// their own textures and win over the manifest.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"

namespace eng {

class SpriteAtlas;

class SpriteLibrary {
public:
    static SpriteLibrary& Get();

    // Null, with one log line per name, when there is no such sprite.
    std::shared_ptr<const Sprite> Find(std::string_view name);
    std::vector<std::string> Names();
    void Add(std::shared_ptr<const Sprite> sprite);
    // Reads a manifest document; entries that are malformed are skipped with one log line each. Returns how
    // many were read.
    int LoadManifest(const nlohmann::json& doc, const std::string& file);
    // Forgets everything; the manifest is read again on next use.
    void Clear();
    // The atlases of the manifests read so far (one per manifest).
    const std::vector<std::shared_ptr<SpriteAtlas>>& Atlases() {
        EnsureLoaded();
        return atlases_;
    }
    // Drops every loaded texture (before the graphics context goes away); they reload when next drawn.
    void ReleaseTextures();

private:
    void EnsureLoaded();
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::set<std::string, std::less<>> warned_;
    std::vector<std::shared_ptr<SpriteAtlas>> atlases_;
    bool loaded_ = false;
};

}  // namespace eng
