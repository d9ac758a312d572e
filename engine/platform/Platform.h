#pragma once
// Platform identity: the real one by default (a desktop build is neither Android nor iOS); --platform sets it
// so the mobile paths run against the stand-in services.
#include <optional>
#include <string_view>

namespace eng {

enum class PlatformKind { Desktop, Android, IOS };

class Platform {
public:
    static PlatformKind Current();
    static PlatformKind Real();
    static void Set(PlatformKind kind);
    // Sets the platform from "desktop", "android" or "ios"; false (with a log line) for anything else.
    static bool SetFromName(std::string_view name);
    static std::optional<PlatformKind> FromName(std::string_view name);
    static const char* Name(PlatformKind kind);
    static const char* Name() { return Name(Current()); }

    static bool IsAndroid() { return Current() == PlatformKind::Android; }
    static bool IsIOS() { return Current() == PlatformKind::IOS; }
    static bool IsMobile() { return IsAndroid() || IsIOS(); }
};

}  // namespace eng
