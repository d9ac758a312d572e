#pragma once
// The --trace writer: one JSON object a line, {"t": game_time, "kind": ..., ...fields}, flushed per line so a
// crash keeps everything written before it. A no-op until opened. Thread-safe.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

class Trace {
public:
    using Clock = std::function<double()>;

    // Opens (truncates) the trace file; false with a log line when it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    // The time written as "t" (the engine sets it to game time; 0 until set). It is called under the trace's
    // lock, so it must not write to the trace itself.
    static void SetClock(Clock clock);
    // Writes one line; `fields` (an object; anything else is ignored) follows "t" and "kind" in its own
    // order.
    static void Write(std::string_view kind,
                      const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    // Also writes every engine log message as a "log" line (severity, message) while the trace is open.
    static void CaptureLog(bool on);
};

}  // namespace eng
