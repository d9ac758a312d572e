/*
 * Turns JSON text into values checked for type and range, and reports failures as a JsonLoadError
 * that says where they lie. Parsing comes first, behind a nesting check. A JsonReader then wraps
 * one value with its file and path, and stepping into a member or element gives a new reader with
 * a longer path. Readers point at the value rather than copy it, so the parsed document must
 * outlive them and stay unchanged.
 */
#include "engine/core/JsonReader.h"

#include <charconv>
#include <cmath>

namespace eng {

namespace {

using Json = nlohmann::json;

// An empty side drops the separator too, so a reader with neither file nor path reports the bare
// message.
std::string Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    return std::string(a) + ": " + std::string(b);
}

// The library's what() starts with "[json.exception.parse_error.101] "; the rest says where and why.
// The message quotes the bytes it last read, which may be broken UTF-8: those become '?' so the log line
// stays valid text.
std::string WithoutTag(const std::string& what) {
    size_t cut = what.find("] ");
    std::string s = cut == std::string::npos ? what : what.substr(cut + 2);
    for (char& c : s)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return s;
}

// Path "a" and key "b" give "a.b"; at the root the key stands alone.
std::string ChildPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// The shortest text that reads back to d: 0, 2.5, 3.4028234663852886e+38.
std::string Short(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    // to_chars writes no terminating zero, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

// Nesting is checked on the text before parsing: the library's own depth hook (a parser callback) makes
// parsing a hundred times slower.
static bool NestsDeeperThan(std::string_view text, int limit) {
    // Brackets inside strings are text, and an escaped quote does not end a string. Whether
    // brackets pair up is left to the parser.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[1]]" passes and "[[[1]]]" stops at its third bracket.
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json ParseJsonOrThrow(std::string_view text, std::string_view file) {
    const std::string prefix = Join(file, "not valid JSON: ");
    if (NestsDeeperThan(text, kMaxJsonDepth))
        throw JsonLoadError(prefix + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        // parse_error, out_of_range (a number too large for a double), type_error and anything else.
        throw JsonLoadError(prefix + WithoutTag(e.what()));
    }
}

std::optional<Json> ParseJson(std::string_view text, std::string_view file, std::string* error) {
    try {
        return ParseJsonOrThrow(text, file);
    } catch (const std::exception& e) {
        // Written only on failure; on success the caller's string keeps what it held.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string JsonFound(const Json& j) {
    std::string s = std::string("found ") + j.type_name();
    if (j.is_primitive() && !j.is_null()) {
        // The replace handler keeps dump from throwing on broken UTF-8, which would hide the error
        // being reported.
        std::string v = j.dump(-1, ' ', false, Json::error_handler_t::replace);
        // Longer values are left out whole, so the message then names only the type.
        if (v.size() <= 40) s += " " + v;
    }
    return s;
}

JsonReader::JsonReader(const Json& j, std::string file, std::string path)
    : j_(&j), file_(std::move(file)), path_(std::move(path)) {}

std::string JsonReader::Where() const {
    return Join(file_, path_);
}

std::string JsonReader::WhereMember(std::string_view key) const {
    return Join(file_, ChildPath(path_, key));
}

void JsonReader::Fail(std::string_view message) const {
    throw JsonLoadError(Join(Where(), message));
}

void JsonReader::FailMember(std::string_view key, std::string_view message) const {
    throw JsonLoadError(Join(WhereMember(key), message));
}

const JsonReader& JsonReader::RequireObject(std::string_view what) const {
    if (!j_->is_object()) Fail("expected " + std::string(what) + ", " + JsonFound(*j_));
    return *this;
}

const JsonReader& JsonReader::RequireArray(std::string_view what) const {
    if (!j_->is_array()) Fail("expected " + std::string(what) + ", " + JsonFound(*j_));
    return *this;
}

// The result points at the key inside j, so it is valid only as long as j is. Null means all keys
// are allowed, or that j is no object.
const std::string* FirstUnknownKey(const Json& j, std::span<const std::string_view> allowed) {
    if (!j.is_object()) return nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (std::string_view a : allowed) ok = ok || it.key() == a;
        if (!ok) return &it.key();
    }
    return nullptr;
}

std::string KeyList(std::span<const std::string_view> keys) {
    std::string list;
    for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
    return list;
}

const JsonReader& JsonReader::AllowKeys(std::initializer_list<std::string_view> allowed) const {
    RequireObject();
    const std::span<const std::string_view> keys(allowed.begin(), allowed.size());
    if (const std::string* k = FirstUnknownKey(*j_, keys))
        Fail("unknown field \"" + *k + "\" (allowed: " + KeyList(keys) + ")");
    return *this;
}

bool JsonReader::Has(std::string_view key) const {
    // A member whose value is null still counts as present.
    return j_->is_object() && j_->contains(key);
}

JsonReader JsonReader::Member(std::string_view key) const {
    RequireObject();
    auto it = j_->find(key);
    if (it == j_->end()) FailMember(key, "is missing");
    return JsonReader(*it, file_, ChildPath(path_, key));
}

JsonReader JsonReader::operator[](std::string_view key) const {
    return Member(key);
}

JsonReader JsonReader::operator[](size_t index) const {
    RequireArray();
    // Checked here because the library's const operator[] does no bounds check on arrays.
    if (index >= j_->size()) Fail("has no element " + std::to_string(index));
    return JsonReader((*j_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

bool JsonReader::AsBool() const {
    if (!j_->is_boolean()) Fail("expected a boolean, " + JsonFound(*j_));
    return j_->get<bool>();
}

int64_t JsonReader::AsInt(int64_t lo, int64_t hi) const {
    auto range = [&] {
        return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    };
    // The parser stores non-negative whole numbers as unsigned, and those above the int64_t
    // maximum would turn negative if read as signed, so they are compared unsigned first.
    if (j_->is_number_unsigned()) {
        uint64_t u = j_->get<uint64_t>();
        // The order matters: a negative hi cast to unsigned becomes huge, so hi = -1 would let 5
        // through without the first test. Once u is at most hi it fits int64_t and can be compared
        // with lo.
        if (hi < 0 || u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo)
            Fail(range() + ", " + JsonFound(*j_));
        return static_cast<int64_t>(u);
    }
    // Goes by the stored type, so 3.0 is refused although its value is whole.
    if (!j_->is_number_integer()) Fail("expected a whole number, " + JsonFound(*j_));
    int64_t v = j_->get<int64_t>();
    if (v < lo || v > hi) Fail(range() + ", " + JsonFound(*j_));
    return v;
}

double JsonReader::AsNumber(double lo, double hi) const {
    if (!j_->is_number()) Fail("expected a number, " + JsonFound(*j_));
    double d = j_->get<double>();
    // NaN would slip past the range test below, where both comparisons are false for it.
    if (!std::isfinite(d)) Fail("expected a finite number, " + JsonFound(*j_));
    if (d < lo || d > hi) {
        // An infinite bound means that side is open and is not printed: lo 0 with hi infinite
        // reads "at least 0".
        std::string range = std::isinf(hi)   ? "at least " + Short(lo)
                            : std::isinf(lo) ? "at most " + Short(hi)
                                             : "from " + Short(lo) + " to " + Short(hi);
        Fail("expected a number " + range + ", " + JsonFound(*j_));
    }
    return d;
}

float JsonReader::AsFloat(double lo, double hi) const {
    constexpr double kMax = std::numeric_limits<float>::max();
    double d = AsNumber(lo, hi);
    // Tested before narrowing, since converting a double beyond float's range is undefined: 1e39
    // fails here even when lo and hi admit it.
    if (std::fabs(d) > kMax) Fail("expected a number a float can hold, " + JsonFound(*j_));
    return static_cast<float>(d);
}

std::string JsonReader::AsString() const {
    if (!j_->is_string()) Fail("expected a string, " + JsonFound(*j_));
    return j_->get<std::string>();
}

}  // namespace eng
