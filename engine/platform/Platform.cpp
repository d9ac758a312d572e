/*
 * Keeps one process-wide platform value in an atomic, seeded from the build target on first use
 * and replaced through Set, with SetFromName leaving it unchanged when the name is unknown.
 */
#include "engine/platform/Platform.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {

namespace {
std::atomic<PlatformKind>& CurrentRef() {
    // Built on first use, so a call from another static initialiser finds it ready.
    static std::atomic<PlatformKind> current{Platform::Real()};
    return current;
}
}  // namespace

PlatformKind Platform::Real() {
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return PlatformKind::IOS;
#else
    return PlatformKind::Desktop;
#endif
}

PlatformKind Platform::Current() {
    // Relaxed order is enough: the value stands alone and publishes no other data.
    return CurrentRef().load(std::memory_order_relaxed);
}
void Platform::Set(PlatformKind kind) {
    CurrentRef().store(kind, std::memory_order_relaxed);
}

std::optional<PlatformKind> Platform::FromName(std::string_view name) {
    // The match is exact and lower-case: "ios" is accepted, "iOS" is not.
    if (name == "desktop") return PlatformKind::Desktop;
    if (name == "android") return PlatformKind::Android;
    if (name == "ios") return PlatformKind::IOS;
    return std::nullopt;
}

bool Platform::SetFromName(std::string_view name) {
    auto kind = FromName(name);
    if (!kind) {
        Log::Error("unknown platform \"" + std::string(name) + "\" (expected android, ios or desktop)");
        return false;
    }
    Set(*kind);
    return true;
}

const char* Platform::Name(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop:
            return "desktop";
        case PlatformKind::Android:
            return "android";
        case PlatformKind::IOS:
            return "ios";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "desktop";
}

}  // namespace eng
