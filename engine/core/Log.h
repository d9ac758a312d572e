#pragma once
// The engine log: one line per message, with a severity, fanned out to listeners (stderr, trace, debug
// console).
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class Severity { Info, Warning, Error };
const char* SeverityName(Severity s);

class Log {
public:
    using Listener = std::function<void(Severity, const std::string&)>;
    static void Write(Severity s, std::string_view message);
    static void Info(std::string_view m) { Write(Severity::Info, m); }
    static void Warning(std::string_view m) { Write(Severity::Warning, m); }
    static void Error(std::string_view m) { Write(Severity::Error, m); }
    // Returns an id for RemoveListener.
    static int AddListener(Listener l);
    static void RemoveListener(int id);
    // Whether messages also go to stderr (on by default; quiet in tests).
    static void SetEcho(bool echo);
};

}  // namespace eng
