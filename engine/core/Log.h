#pragma once
// The engine log: one line per message, with a severity, fanned out to listeners (stderr, trace, debug
// console).
//
// Severities, one rule for every subsystem:
//   Error   - data or a service failed and a fallback is used, or the player loses something: a file or
//             remote value that does not load (and the default that replaces it), a fetch that failed, a
//             save that could not be written, a callback that threw.
//   Warning - suspicious but harmless: the result is what was meant or as good (a duplicate that is
//             skipped, an optional extra that is missing, a shape that is approximated).
//   Info    - normal events (scene loaded, signed in, a fetch applied).
// Every bad-data line says where (file and JSON path, or key) and what, on one line.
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
