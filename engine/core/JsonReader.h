#pragma once
// Reading JSON from outside the program (scenes, maps, clips, scripts, settings, saves, remote values).
// Bad data becomes one line "file: path: message", e.g.
//   "anim/hop.json: tracks[0].keys[1][0]: expected a number, found string \"x\""
// ParseJson turns every exception of the JSON library (syntax, a number too large for a double, nesting
// deeper than kMaxJsonDepth, ...) into that line; JsonReader walks a parsed document and throws
// JsonLoadError with it, to be caught once at the loader's entry point (ReadJson does that).
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

// Arrays and objects nested deeper than this are refused: no format of ours needs a tenth of it, and the
// library's recursive destructor and dump would otherwise run out of stack.
inline constexpr int kMaxJsonDepth = 256;

// Bad data: what() is the whole one-line message.
class JsonLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text as JSON, or nullopt with `error` = "<file>: not valid JSON: <where and why>".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file,
                                        std::string* error = nullptr);
// The same, throwing JsonLoadError.
nlohmann::json ParseJsonOrThrow(std::string_view text, std::string_view file);

// One value of a document and where it is. Reads of members check the type and range and throw
// JsonLoadError naming the member's path.
class JsonReader {
public:
    using Json = nlohmann::json;
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    // `file` prefixes every message ("" for none); `path` is this value's place ("" for the root).
    JsonReader(const Json& j, std::string file, std::string path = "");

    const Json& json() const { return *j_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    // "file: path", "file" or "path", whichever parts there are.
    std::string Where() const;
    std::string WhereMember(std::string_view key) const;
    // Throws JsonLoadError "Where(): message".
    [[noreturn]] void Fail(std::string_view message) const;
    [[noreturn]] void FailMember(std::string_view key, std::string_view message) const;

    // This value must be an object / an array, else Fail("expected <what>, found <type>").
    const JsonReader& RequireObject(std::string_view what = "an object") const;
    const JsonReader& RequireArray(std::string_view what = "a list") const;
    // Every key of this object must be one of `allowed`; else "unknown field \"k\" (allowed: a, b, c)".
    const JsonReader& AllowKeys(std::initializer_list<std::string_view> allowed) const;

    bool Has(std::string_view key) const;
    size_t size() const { return j_->size(); }
    // A member (must exist) or an element.
    JsonReader operator[](std::string_view key) const;
    JsonReader operator[](size_t index) const;

    // This value as a type, else Fail("expected ..., found <type> <value>").
    bool AsBool() const;
    int64_t AsInt(int64_t lo = std::numeric_limits<int64_t>::min(),
                  int64_t hi = std::numeric_limits<int64_t>::max()) const;
    // Finite, within [lo, hi].
    double AsNumber(double lo = -kInf, double hi = kInf) const;
    float AsFloat(double lo = -kInf, double hi = kInf) const;
    std::string AsString() const;

    // Required members: "<key>: is missing" when absent.
    bool Bool(std::string_view key) const { return Member(key).AsBool(); }
    int64_t Int(std::string_view key, int64_t lo, int64_t hi) const { return Member(key).AsInt(lo, hi); }
    double Number(std::string_view key, double lo = -kInf, double hi = kInf) const {
        return Member(key).AsNumber(lo, hi);
    }
    float Float(std::string_view key, double lo = -kInf, double hi = kInf) const {
        return Member(key).AsFloat(lo, hi);
    }
    std::string String(std::string_view key) const { return Member(key).AsString(); }

    // Optional members: the default when absent (null counts as present and is refused).
    bool Bool(std::string_view key, bool def) const { return Has(key) ? Bool(key) : def; }
    int64_t Int(std::string_view key, int64_t lo, int64_t hi, int64_t def) const {
        return Has(key) ? Int(key, lo, hi) : def;
    }
    double Number(std::string_view key, double lo, double hi, double def) const {
        return Has(key) ? Number(key, lo, hi) : def;
    }
    float Float(std::string_view key, double lo, double hi, float def) const {
        return Has(key) ? Float(key, lo, hi) : def;
    }
    std::string String(std::string_view key, std::string def) const { return Has(key) ? String(key) : def; }

    // A member that must exist.
    JsonReader Member(std::string_view key) const;

private:
    const Json* j_;
    std::string file_, path_;
};

// The first key of object `j` not in `allowed` (nullptr when all are), and the allowed keys as "a, b, c":
// for loaders whose messages name places their own way (scenes name objects and components).
const std::string* FirstUnknownKey(const nlohmann::json& j, std::span<const std::string_view> allowed);
std::string KeyList(std::span<const std::string_view> keys);

// "found <type>" for messages, with the value itself when it is short.
std::string JsonFound(const nlohmann::json& j);

// Runs `read` on a reader of `j` (file "" : messages start at the path); a JsonLoadError or any other
// exception becomes `error` and nullopt.
template <class F>
auto ReadJsonValue(const nlohmann::json& j, std::string* error, F&& read)
    -> std::optional<decltype(read(std::declval<JsonReader&>()))> {
    try {
        JsonReader r(j, "");
        return read(r);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

// Runs `read` on the parsed text; any JsonLoadError or other exception becomes `error` (one line) and
// nullopt. `read` takes a JsonReader of the root.
template <class F>
auto ReadJson(std::string_view text, std::string_view file, std::string* error, F&& read)
    -> std::optional<decltype(read(std::declval<JsonReader&>()))> {
    try {
        nlohmann::json j = ParseJsonOrThrow(text, file);
        JsonReader r(j, std::string(file));
        return read(r);
    } catch (const JsonLoadError& e) {
        if (error) *error = e.what();
    } catch (const std::exception& e) {
        if (error) *error = std::string(file) + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace eng
