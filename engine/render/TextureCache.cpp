/*
 * Get loads a path on its first request and answers later ones from the map.
 */
#include "engine/render/TextureCache.h"

namespace eng {

std::shared_ptr<Texture> TextureCache::Get(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    auto t = Texture::FromFile(path);
    textures_.emplace(path, t);
    return t;
}

}  // namespace eng
