#pragma once
// Sprites by name. The art manifest (assets/art/sprites.json) lists them:
//   {"version": 1, "sprites": {"<name>": {"svg": "...", "size": [w, h], "pixelsPerUnit": p, "pivot": [x,
//   y]}}}
// and the build renders each to sprites/<name>.png under the generated assets. A manifest's sprites share
// atlas pages (SpriteAtlas), one atlas per "atlas" group, so sprites of different images batch together; the
// pages are uploaded when first drawn. The build packs each group into atlas/<group>.json and its page
// images; a group without a built table that holds all its sprites (test fixtures, a stale build) is packed
// when read. Sprites made in code (tests, generated art) are added by name, keep
// their own textures and win over the manifest.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {

class SpriteLibrary {
public:
    static SpriteLibrary& Get();

    struct ManifestSprite {
        std::string name;
        float pixelsPerUnit = 0;
        Vec2 pivot;
        SpriteAtlas::Image image;
    };
    // A manifest's well-formed sprites by atlas group (default "game"), in name order; malformed entries
    // are skipped with one log line each. The asset build packs the same groups.
    static std::map<std::string, std::vector<ManifestSprite>> ReadGroups(const nlohmann::json& doc,
                                                                         const std::string& file);
    // Where the build puts a group's table; empty for a group name that cannot be a file name.
    static std::string TablePath(const std::string& group);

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
    // Uploads one more atlas page of the manifests (SpriteAtlas::BuildNextPage); false when all are.
    bool BuildNextPage();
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
