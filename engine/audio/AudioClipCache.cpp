/*
 * Turns relative paths into shared clips and remembers each outcome in two maps, one keyed by the
 * path as written and one by the clip's name. Load fills both, Add only the name map, and Find
 * answers from them without touching the disk.
 */
#include "engine/audio/AudioClipCache.h"

#include "engine/core/Log.h"

namespace eng {

namespace {

// Clip paths come from data files: keep them inside the asset folder.
bool StaysInside(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Normalising first lets "a/../b.wav" through as "b.wav", while "a/../../b.wav" becomes
    // "../b.wav" and is refused.
    for (const auto& part : p.lexically_normal()) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

AudioClipCache::AudioClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<const AudioClip> AudioClipCache::Load(std::string_view relativePath) {
    std::string key(relativePath);
    // A hit may be a remembered null, which is returned without another try.
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;

    std::filesystem::path rel(key);
    std::shared_ptr<const AudioClip> clip;
    if (!StaysInside(rel)) {
        Log::Error("audio: refusing clip path '" + key + "' outside the sound folder");
    } else {
        clip = AudioClip::Load(folder_ / rel);
    }
    byPath_[key] = clip;  // failures are remembered too, so a bad file is reported once
    // Files with the same stem share one name: after "a/hit.wav" and "b/hit.wav", "hit" gives the
    // second, while each path still gives its own clip.
    if (clip) byName_[clip->Name()] = clip;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClipCache::Find(std::string_view nameOrPath) const {
    std::string key(nameOrPath);
    if (auto it = byName_.find(key); it != byName_.end()) return it->second;
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
    return nullptr;
}

void AudioClipCache::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    byName_[clip->Name()] = std::move(clip);
}

void AudioClipCache::Clear() {
    byPath_.clear();
    byName_.clear();
}

}  // namespace eng
