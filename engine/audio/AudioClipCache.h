#pragma once
// Clips loaded once and shared: looked up by their file path (relative to the cache's folder) or by name.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioClipCache {
public:
    explicit AudioClipCache(std::filesystem::path folder = {});

    // Loads "sounds/splash.wav" from the folder on first use, then answers from memory. The clip is also
    // known by its name (the file's stem) afterwards. Absolute paths and paths that climb out of the folder
    // are refused. A file that fails to load is logged once and stays nullptr until Clear().
    std::shared_ptr<const AudioClip> Load(std::string_view relativePath);
    // A clip already loaded or added, by name or by the path it was loaded from; nullptr if none.
    std::shared_ptr<const AudioClip> Find(std::string_view nameOrPath) const;
    // Registers a clip made in code under its name (replacing one of the same name).
    void Add(std::shared_ptr<const AudioClip> clip);

    size_t Size() const { return byName_.size(); }
    void Clear();

private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> byPath_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> byName_;
};

}  // namespace eng
