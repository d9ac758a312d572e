/*
 * Looks clips up by name in one process-wide map and goes to the asset roots only on a miss. The
 * result of a load is stored even when it is null, so a failed name stays failed until ClearCache
 * empties the map or Register puts a clip under it. Clips are handed out as shared pointers to
 * const, so an animator keeps its clip alive after the map has dropped it.
 */
#include "engine/anim/AnimationClipLibrary.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace eng {

namespace {

// A null entry marks a name already reported as absent.
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
    return cache;
}

std::shared_ptr<const AnimationClip> LoadClip(std::string_view name) {
    std::string rel = "anim/" + std::string(name) + ".json";
    std::string error;
    auto found = Assets::Find(rel);
    if (found) {
        // Load from the root that holds the file, so the name checks of the clip loader apply.
        for (const auto& root : Assets::Roots()) {
            // Find gives only the full path, so the root is recovered by rebuilding that path from
            // each one.
            if (root / rel != *found) continue;
            if (auto clip = AnimationClip::Load(root, name, &error))
                return std::make_shared<const AnimationClip>(std::move(*clip));
            break;
        }
        if (error.empty()) error = rel + ": cannot be read";
    } else {
        error = rel + ": not found";
    }
    Log::Error("animation clip \"" + std::string(name) + "\": " + error);
    return nullptr;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClipLibrary::Get(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto clip = LoadClip(name);
    cache.emplace(std::string(name), clip);
    return clip;
}

void AnimationClipLibrary::Register(AnimationClip clip) {
    // Copied before the next statement moves the clip, name included.
    std::string name = clip.name;
    Cache()[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

void AnimationClipLibrary::ClearCache() {
    Cache().clear();
}

}  // namespace eng
