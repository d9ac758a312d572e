#pragma once
// Textures loaded once per path; a missing file is logged once and stays missing (null) for the cache's life.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace eng {

class TextureCache {
public:
    std::shared_ptr<Texture> Get(const std::string& path);

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace eng
