#pragma once
// Animation clips by name, read once from assets/anim/<name>.json through the asset roots and shared by every
// animator that plays them. A clip that is missing or bad gets one log line and is remembered as absent, so a
// scene that asks for it again and again does not flood the log.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace eng {

class AnimationClipLibrary {
public:
    // The clip, or nullptr when it is missing or bad.
    static std::shared_ptr<const AnimationClip> Get(std::string_view name);
    // Puts a clip made in code under its name (tests, tools); replaces a cached one.
    static void Register(AnimationClip clip);
    // Forgets every cached and registered clip (after the asset roots change).
    static void ClearCache();
};

}  // namespace eng
