/*
 * Plays the Java side of a phone for the game: calls are logged in order, and the few that need an
 * answer get one locally. The named calls and the setters of an intent pass through Record, so one
 * list shows them in the order made. An intent starts at NewIntent, is filled by chained setters
 * and goes to StartActivity, which keeps a copy and may put its text on the clipboard.
 */
#include "engine/platform/AndroidBridge.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"

namespace eng {

AndroidBridge& AndroidBridge::Instance() {
    // Allocated once and never deleted, so the pointer its intents hold stays valid even while
    // static objects are destroyed at exit.
    static AndroidBridge* bridge = new AndroidBridge();
    return *bridge;
}

void AndroidBridge::Record(std::string cls, std::string method, std::vector<std::string> args) {
    // The trace line comes first because the next line moves the strings out.
    Trace::Write("android_call", {{"class", cls}, {"method", method}, {"args", args}});
    calls_.push_back({std::move(cls), std::move(method), std::move(args)});
}

int AndroidBridge::IsGooglePlayServicesAvailable() {
    Record(kAvailabilityClass, "getInstance");
    Record(kAvailabilityClass, "isGooglePlayServicesAvailable", {kActivity});
    return Settings::Instance().GetBool("play_services_available", true) ? kSuccess : kServiceMissing;
}

AndroidBridge::Intent AndroidBridge::NewIntent() {
    Record(kIntentClass, "<init>");
    return Intent(this);
}

AndroidBridge::Intent& AndroidBridge::Intent::SetAction(const std::string& action) {
    bridge_->Record(kIntentClass, "setAction", {action});
    action_ = action;
    return *this;
}

AndroidBridge::Intent& AndroidBridge::Intent::SetType(const std::string& type) {
    bridge_->Record(kIntentClass, "setType", {type});
    type_ = type;
    return *this;
}

AndroidBridge::Intent& AndroidBridge::Intent::PutExtra(const std::string& name, const std::string& value) {
    bridge_->Record(kIntentClass, "putExtra", {name, value});
    extras_.emplace_back(name, value);
    return *this;
}

std::optional<std::string> AndroidBridge::Intent::Extra(const std::string& name) const {
    std::optional<std::string> found;
    for (auto& [k, v] : extras_)
        if (k == name) found = v;  // a later putExtra replaces an earlier one
    return found;
}

std::string AndroidBridge::ParseUri(const std::string& text) {
    Record("android.net.Uri", "parse", {text});
    return text;
}

void AndroidBridge::StartActivity(const Intent& intent) {
    Record("android.app.Activity", "startActivity", {"intent:" + intent.Action()});
    // Stored before the checks below, so intents that copy nothing are listed too.
    started_.push_back(intent);
    auto text = intent.Extra(kExtraText);
    if (intent.Action() != kActionSend || intent.Type() != "text/plain" || !text) return;
    if (Platform::Real() != PlatformKind::Desktop || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // clipboard_ changes only on success; a failed copy leaves the previous text there.
    if (SDL_SetClipboardText(text->c_str()) == 0) {
        clipboard_ = *text;
        Log::Info("share: text copied to the clipboard");
    } else {
        Log::Warning(std::string("share: cannot copy to the clipboard: ") + SDL_GetError());
    }
}

void AndroidBridge::Clear() {
    calls_.clear();
    started_.clear();
    clipboard_.clear();
}

}  // namespace eng
