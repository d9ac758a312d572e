/*
 * Writes one JSON object per line to a trace file, optionally including log messages. One mutex
 * guards the file, clock and listener id, and Write holds it while calling the clock, so a clock
 * must not call Trace. Log calls are made outside the lock, because a captured message comes back
 * through Write.
 */
#include "engine/platform/Trace.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

namespace {
struct TraceState {
    std::mutex mutex;
    FILE* file = nullptr;
    Trace::Clock clock;
    int logListener = 0;
};
TraceState& State() {
    static TraceState* s = new TraceState();  // never destroyed: late writers at exit stay safe
    return *s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    auto& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.file) std::fclose(s.file);
        // Truncates an existing file. On failure the old trace is already closed and Write does
        // nothing.
        s.file = std::fopen(path.c_str(), "wb");
        if (s.file) return true;
    }
    Log::Error("trace: cannot write " + path);
    return false;
}

void Trace::Close() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

bool Trace::IsOpen() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file != nullptr;
}

void Trace::SetClock(Clock clock) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.clock = std::move(clock);
}

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.file) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Without a clock the time is 0.
    line["t"] = s.clock ? s.clock() : 0.0;
    line["kind"] = std::string(kind);
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "t" && it.key() != "kind") line[it.key()] = it.value();
    // Bad UTF-8 in a message must not throw out of the frame loop: replace it.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), s.file);
    // Flushed per line, so a crash loses little of the trace.
    std::fflush(s.file);
}

void Trace::CaptureLog(bool on) {
    auto& s = State();
    int old = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The old listener is taken out first, so turning capture on twice does not write messages
        // twice. Zero means none.
        old = s.logListener;
        s.logListener = 0;
    }
    if (old) Log::RemoveListener(old);
    if (!on) return;
    int id = Log::AddListener([](Severity sev, const std::string& message) {
        Write("log", {{"severity", SeverityName(sev)}, {"message", message}});
    });
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logListener = id;
}

}  // namespace eng
