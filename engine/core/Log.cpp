/*
 * Keeps one process-wide set of listeners behind a mutex and passes each written line to stderr
 * and to them. Registration and settings are changed under the lock, while delivery happens on the
 * writing thread after the lock is released.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    bool echo = true;
};
// Built at first use, so code running during static initialisation can already log.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

const char* SeverityName(Severity s) {
    switch (s) {
        case Severity::Info:
            return "info";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
    }
    return "info";
}

void Log::Write(Severity s, std::string_view message) {
    std::string line(message);
    // Listeners are called from a copy, outside the lock, because one that logs or removes itself
    // would lock the mutex a second time.
    std::vector<Listener> copy;
    bool echo;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        echo = State().echo;
        for (auto& [id, l] : State().listeners) copy.push_back(l);
    }
    if (echo) std::fprintf(stderr, "[%s] %s\n", SeverityName(s), line.c_str());
    for (auto& l : copy) l(s, line);
}

int Log::AddListener(Listener l) {
    std::lock_guard<std::mutex> lock(State().mutex);
    int id = State().nextId++;
    State().listeners.emplace_back(id, std::move(l));
    return id;
}

void Log::RemoveListener(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& v = State().listeners;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

void Log::SetEcho(bool echo) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().echo = echo;
}

}  // namespace eng
