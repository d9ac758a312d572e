#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// A finite number of seconds, 0 or more: "1e400" reads as infinity and "nan" as no number at all.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The end pointer must reach the terminator, so "5s" fails while "1e3" passes. An empty string
    // would meet that test too, hence its own check.
    return !s.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0;
}
template <class T>
bool ToInt(const std::string& s, T& out) {
    // from_chars takes no leading space or plus, reports a value too large for T as an error, and
    // refuses a minus when T is unsigned, so "--seed -1" fails. It stops quietly at "12abc", which
    // the pointer check below catches.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}
std::string FormatSeconds(double d) {
    char buf[64];
    // Without a precision this writes the shortest text that reads back as the same double, such
    // as 2.5 rather than 2.500000. No terminator is written, so r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}
}  // namespace

const char* UsageText() {
    return "usage: glorbit [--headless] [--data-dir DIR] [--scene NAME] [--seconds S | --frames N]\n"
           "               [--input FILE] [--record FILE] [--platform android|ios|desktop]\n"
           "               [--settings FILE] [--remote-config URL] [--seed N]\n"
           "               [--screenshot FILE [--screenshot-at S]] [--trace FILE] [--window WxH]\n"
           "               [--assets DIR] [--console]\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves `i` onto the value, so the loop's own increment passes it. The value is taken
            // as it stands, even when it starts with dashes.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--console") {
            o.console = true;
        } else if (a == "--help" || a == "-h") {
            // Only noted here: parsing goes on, so a bad argument after it still ends in an error.
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--seconds") {
            double d;
            if (!value(v)) return std::nullopt;
            // The comma operator in the return below sets `error` first and then yields nullopt as
            // the result.
            if (!ToDouble(v, d))
                return error = "--seconds needs a number of seconds, not \"" + v + "\"", std::nullopt;
            o.seconds = d;
        } else if (a == "--frames") {
            long n;
            if (!value(v)) return std::nullopt;
            // 0 passes; only negative counts are refused.
            if (!ToInt(v, n) || n < 0)
                return error = "--frames needs a whole number, not \"" + v + "\"", std::nullopt;
            o.frames = n;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--platform") {
            if (!value(o.platform)) return std::nullopt;
            if (o.platform != "android" && o.platform != "ios" && o.platform != "desktop")
                return error = "--platform is android, ios or desktop, not \"" + o.platform + "\"",
                       std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.settings)) return std::nullopt;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) return std::nullopt;
        } else if (a == "--seed") {
            unsigned long long s;
            if (!value(v)) return std::nullopt;
            if (!ToInt(v, s)) return error = "--seed needs a whole number, not \"" + v + "\"", std::nullopt;
            o.seed = s;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--screenshot-at") {
            double d;
            if (!value(v)) return std::nullopt;
            if (!ToDouble(v, d))
                return error = "--screenshot-at needs a number of seconds, not \"" + v + "\"", std::nullopt;
            o.screenshotAt = d;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at index 3; in "1x2x3" the second part is "2x3", which ToInt
            // refuses. The missing "x" must be tested first, because npos + 1 wraps round to 0.
            // Both sides may be 16 to 16384, ends included.
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 16384 || h > 16384)
                return error = "--window needs WIDTHxHEIGHT, not \"" + v + "\"", std::nullopt;
            o.windowW = w;
            o.windowH = h;
        } else if (a == "--assets") {
            if (!value(o.assets)) return std::nullopt;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Each sets the run's length, so the check below can rely on at most one of them.
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot both be given";
        return std::nullopt;
    }
    if (o.screenshotAt && o.screenshot.empty()) {
        error = "--screenshot-at needs --screenshot";
        return std::nullopt;
    }
    // A run of a known length ends before a later screenshot could be taken.
    const std::optional<double> length = o.seconds  ? o.seconds
                                         : o.frames ? std::optional<double>(*o.frames / 60.0)
                                                    : std::nullopt;
    // --frames 90 makes a run of 1.5 s, so a screenshot at 1.5 passes and one at 1.6 is refused.
    // The small margin keeps rounding in the division from refusing an equal time. A run with no
    // set length takes any time.
    if (o.screenshotAt && length && *o.screenshotAt > *length + 1e-9) {
        error = "--screenshot-at " + FormatSeconds(*o.screenshotAt) + " is past the end of the run (" +
                FormatSeconds(*length) + " s)";
        return std::nullopt;
    }
    return o;
}
