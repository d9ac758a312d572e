/*
 * Vets an address by scheme and characters, records the accepted ones, and passes them to SDL when
 * a display exists. Open runs IsAllowed first, then updates a history shared by the whole process,
 * then launches; the query methods read that history under the same mutex. Without a display the
 * record is the only effect besides the log line.
 */
#include "engine/platform/Url.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

namespace {
struct UrlHistory {
    std::mutex mutex;
    std::string last;
    int count = 0;
};
// Built on the first call, which C++ makes thread-safe for a local static, so no start-up order
// matters.
UrlHistory& History() {
    static UrlHistory h;
    return h;
}

// A display a person could look at: video initialised with a driver other than the headless ones.
bool HasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

bool Url::IsAllowed(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : url.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "market") return false;
    // A bare scheme has nothing to open: "http:" has size 5 and its colon at 4, so 4 + 1 matches
    // and it is refused.
    if (url.size() == colon + 1) return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and wrongly fail
    // the <= 0x20 test.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Url::Open(std::string_view url) {
    std::string text(url);
    if (!IsAllowed(url)) {
        Log::Warning("url: refused to open \"" + text + "\" (only http, https, mailto and market open)");
        return false;
    }
    {
        // The inner scope releases the lock before SDL and the log are called, so a slow handler
        // doesn't block the query methods.
        auto& h = History();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.last = text;
        ++h.count;
    }
    if (HasDisplay()) {
        if (SDL_OpenURL(text.c_str()) == 0) {
            Log::Info("url: opened " + text);
        } else {
            Log::Warning("url: could not open " + text + ": " + SDL_GetError());
        }
    } else {
        Log::Info("url: open " + text + " (no display, recorded only)");
    }
    // True means accepted, not launched: a failure in SDL_OpenURL is only logged and still counts
    // in the history.
    return true;
}

std::string Url::LastOpened() {
    auto& h = History();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.last;
}

int Url::OpenedCount() {
    auto& h = History();
    std::lock_guard<std::mutex> lock(h.mutex);
    return h.count;
}

void Url::ClearHistory() {
    auto& h = History();
    std::lock_guard<std::mutex> lock(h.mutex);
    h.last.clear();
    h.count = 0;
}

}  // namespace eng
