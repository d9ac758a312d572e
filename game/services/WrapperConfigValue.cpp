/*
 * Reads one configuration value as a boolean, a double, a whole number or a text. A value made
 * from a remote handle passes each read on to that handle, while one made from a default converts
 * the stored variant itself. A default with nothing in it reads as false, zero or empty text
 * without a log line. A default that cannot be converted logs an error with its key and reads as
 * false or zero, so callers get a usable value either way.
 */
#include "game/services/WrapperConfigValue.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace {
// Joins the lambdas into one callable, so std::visit picks the branch by the stored type. Keep a
// bool branch in each visit: without it a bool would promote to int32_t and silently land in the
// integer branch.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

void BadConversion(const std::string& key, const char* wanted) {
    eng::Log::Error("remote config: the default of \"" + key + "\" is not " + wanted);
}
}  // namespace

WrapperConfigValue WrapperConfigValue::FromDefault(std::string key, BoxedValue value) {
    WrapperConfigValue v;
    v.typeSourse = TypeSource::OBJECT;
    v.sourse_object = std::move(value);
    // Kept only to name the entry in conversion errors; a remote value leaves it empty, since its
    // reads return before those branches.
    v.key_ = std::move(key);
    return v;
}

WrapperConfigValue WrapperConfigValue::FromRemote(eng::ConfigValue value) {
    WrapperConfigValue v;
    v.typeSourse = TypeSource::REMOTE_CONFIG_VALUE;
    v.sourse_conf_value = std::move(value);
    return v;
}

bool WrapperConfigValue::BooleanValue() const {
    if (typeSourse == TypeSource::REMOTE_CONFIG_VALUE) return sourse_conf_value.BooleanValue();
    return std::visit(Overload{[](std::monostate) { return false; }, [](int32_t i) { return i != 0; },
                               [](bool b) { return b; }, [](float f) { return f != 0.0f; },
                               [this](const std::string& s) {
                                   // Just four spellings are understood: "1" or "TRUE" logs an
                                   // error and reads as false.
                                   if (s == "true" || s == "True") return true;
                                   if (s != "false" && s != "False") BadConversion(key_, "a boolean");
                                   return false;
                               }},
                      sourse_object);
}

double WrapperConfigValue::DoubleValue() const {
    if (typeSourse == TypeSource::REMOTE_CONFIG_VALUE) return sourse_conf_value.DoubleValue();
    return std::visit(Overload{[](std::monostate) { return 0.0; }, [](int32_t i) { return double(i); },
                               [](bool b) { return b ? 1.0 : 0.0; }, [](float f) { return double(f); },
                               [this](const std::string& s) {
                                   std::istringstream in(s);
                                   in.imbue(std::locale::classic());
                                   double d = 0;
                                   // The number must run to the very end of the text: "2.5" gives
                                   // 2.5, but "5 s" stops at the space and reads as 0. The classic
                                   // locale keeps the point as decimal sign whatever the device's
                                   // language.
                                   if (!(in >> d) || !in.eof()) {
                                       BadConversion(key_, "a number");
                                       return 0.0;
                                   }
                                   return d;
                               }},
                      sourse_object);
}

int64_t WrapperConfigValue::LongValue() const {
    if (typeSourse == TypeSource::REMOTE_CONFIG_VALUE) return sourse_conf_value.LongValue();
    return std::visit(
        Overload{[](std::monostate) { return int64_t{0}; }, [](int32_t i) { return int64_t{i}; },
                 [](bool b) { return int64_t{b ? 1 : 0}; },
                 [this](float f) {
                     // A float beyond 64 bits (or NaN) has no whole value; casting it would be undefined.
                     if (!std::isfinite(f) || f < -9.2233720e18f || f > 9.2233720e18f) {
                         BadConversion(key_, "a whole number");
                         return int64_t{0};
                     }
                     // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
                     return static_cast<int64_t>(f);
                 },
                 [this](const std::string& s) {
                     int64_t out = 0;
                     auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
                     // Stricter than DoubleValue: from_chars takes no leading space or plus sign,
                     // and "12.5" stops at the point, so each of these reads as 0. A number too
                     // large for 64 bits sets the error code and ends here too.
                     if (ec != std::errc() || end != s.data() + s.size()) {
                         BadConversion(key_, "a whole number");
                         return int64_t{0};
                     }
                     return out;
                 }},
        sourse_object);
}

std::string WrapperConfigValue::StringValue() const {
    if (typeSourse == TypeSource::REMOTE_CONFIG_VALUE) return sourse_conf_value.StringValue();
    return std::visit(
        Overload{[](std::monostate) { return std::string(); }, [](int32_t i) { return std::to_string(i); },
                 [](bool b) { return std::string(b ? "True" : "False"); },
                 [](float f) {
                     std::ostringstream o;
                     o.imbue(std::locale::classic());
                     // The stream's default precision is six significant digits, so 1234567.0f
                     // comes out as "1.23457e+06".
                     o << f;
                     return o.str();
                 },
                 [](const std::string& s) { return s; }},
        sourse_object);
}
