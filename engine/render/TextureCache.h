#pragma once
// Textures loaded once per path; a missing file is logged once and stays missing (null) until Clear.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace eng {

class TextureCache {
public:
    std::shared_ptr<Texture> Get(const std::string& path);
    bool Contains(const std::string& path) const { return textures_.count(path) != 0; }
    size_t Size() const { return textures_.size(); }
    void Clear() { textures_.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace eng
