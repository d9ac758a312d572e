/*
 * Looks up typed values in two maps, fetched ones before defaults, and refreshes the fetched map
 * on worker threads. A worker runs FetchBody, then Activate, then posts the callback, which waits
 * for a dispatcher Pump. mutex_ guards both maps, the HTTP options and the worker list, while
 * stopping_ and status_ are atomics used without it. GetValue copies what it finds into a
 * ConfigValue, so conversion happens later and without the lock. Fetches may overlap, and the last
 * to activate decides the active values.
 */
#include "engine/platform/RemoteConfigStore.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/JsonReader.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {
using json = nlohmann::json;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative char values, hence the cast to unsigned char first.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<int64_t> ToLong(const json& v) {
    if (v.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in int64_t, so it counts as
        // unreadable.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            return std::nullopt;
        return v.get<int64_t>();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 42.0 reads as 42 and 42.5 is refused. The upper bound is exclusive because 2^63 does not
        // fit, and casting an out-of-range double is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (v.is_string()) {  // remote services carry every value as text: "42" reads as 42
        const auto& s = v.get_ref<const std::string&>();
        int64_t out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text must be consumed: "42" passes, while "42 ", "42.0" and "4x" do not.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
    }
    return std::nullopt;
}

std::optional<double> ToDouble(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // The stream would skip leading blanks, so " 1.5" has to be refused here.
        if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
        std::istringstream in(s);
        // The classic locale keeps '.' as the decimal point whatever the global locale is.
        in.imbue(std::locale::classic());
        double d = 0;
        in >> d;
        // fail() must be tested before peek(): after "1.5" the stream is already at its end, and
        // peeking there sets the fail bit. Trailing text such as "1.5x" leaves a character behind
        // and is refused.
        if (!in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

std::optional<bool> ToBool(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) {
        // Text matches in any letter case, so "TRUE" is true; "1" and the number 1 are not
        // booleans.
        std::string s = Lower(v.get<std::string>());
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return std::nullopt;
}

std::string ToText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    // Other types become their JSON text: 5 gives "5", true gives "true".
    return v.dump();
}

// Shared path of the numeric and boolean readers: convert the value, else log and try the default,
// else answer T{}.
template <typename T, typename F>
T Read(const std::string& key, ConfigSource source, const json& value, const json& fallback, F convert,
       const char* wanted) {
    if (source == ConfigSource::StaticNone) return T{};
    if (auto r = convert(value)) return *r;
    Log::Error("remote config: \"" + key + "\" is not " + wanted + ", using the default");
    // Only a remote value has a separate default. With source Default the value that just failed
    // was the default itself.
    if (source == ConfigSource::Remote)
        if (auto r = convert(fallback)) return *r;
    return T{};
}

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Decodes only a '%' with two hex digits after it, so "a%20b" gives "a b" while "50%" and
        // "%zz" stay as they are.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

ConfigValue::ConfigValue(std::string key, ConfigSource source, json value, json fallback)
    : key_(std::move(key)), source_(source), value_(std::move(value)), fallback_(std::move(fallback)) {}

int64_t ConfigValue::LongValue() const {
    return Read<int64_t>(key_, source_, value_, fallback_, ToLong, "a whole number");
}
double ConfigValue::DoubleValue() const {
    return Read<double>(key_, source_, value_, fallback_, ToDouble, "a number");
}
bool ConfigValue::BooleanValue() const {
    return Read<bool>(key_, source_, value_, fallback_, ToBool, "a boolean");
}
std::string ConfigValue::StringValue() const {
    // No type check or fallback here: any JSON value has a text form.
    if (source_ == ConfigSource::StaticNone) return {};
    return ToText(value_);
}

RemoteConfigStore::RemoteConfigStore(Defaults defaults, MainThreadDispatcher& dispatcher)
    : dispatcher_(dispatcher), defaults_(std::move(defaults)), active_(std::make_shared<const Defaults>()) {}

RemoteConfigStore::~RemoteConfigStore() {
    // Set before joining, since each running fetch holds a pointer to this flag as its cancel
    // signal.
    stopping_ = true;
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is moved out so the joins run unlocked; a worker may still need mutex_ in
        // Activate to finish.
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void RemoteConfigStore::SetDefaults(Defaults defaults) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfigStore::SetHttpOptions(const HttpOptions& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = options;
    // The caller's cancel pointer is not kept; each fetch gets &stopping_ in its own copy of the
    // options.
    options_.cancel = nullptr;
}

ConfigValue RemoteConfigStore::GetValue(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto def = defaults_.find(key);
    json fallback = def != defaults_.end() ? def->second : json();
    auto remote = active_->find(key);
    if (remote != active_->end()) return ConfigValue(key, ConfigSource::Remote, remote->second, fallback);
    if (def != defaults_.end()) return ConfigValue(key, ConfigSource::Default, fallback, json());
    return ConfigValue(key, ConfigSource::StaticNone, json(), json());
}

bool RemoteConfigStore::Activate(const std::string& body, const std::string& where) {
    std::string error;
    auto parsed = ParseJson(body, where, &error);
    if (!parsed) {
        Log::Error("remote config: " + error + "; keeping the current values");
        return false;
    }
    const json& j = *parsed;
    if (!j.is_object()) {
        Log::Error("remote config: " + where + " is not a JSON object; keeping the current values");
        return false;
    }
    auto fetched = std::make_shared<Defaults>();
    // Null members are dropped, so GetValue answers the default for them as if the key were
    // absent.
    for (auto& [k, v] : j.items())
        if (!v.is_null()) (*fetched)[k] = v;
    std::lock_guard<std::mutex> lock(mutex_);
    // The map is replaced whole, not merged: a key missing from this body falls back to its
    // default.
    active_ = std::move(fetched);
    return true;
}

RemoteConfigStore::Fetched RemoteConfigStore::FetchBody(const std::string& address,
                                                        const HttpOptions& options) const {
    Fetched f;
    std::string lower = Lower(address.substr(0, 8));
    if (StartsWith(lower, "http://") || StartsWith(lower, "https://")) {
        HttpResult r = Http::Get(address, options);
        f.ok = r.Ok();
        f.body = std::move(r.body);
        f.error = std::move(r.error);
        return f;
    }
    std::string path = address;
    if (StartsWith(lower, "file://")) {
        path = address.substr(7);
        // Dropping nine characters keeps the slash: "localhost/etc/a" becomes "/etc/a". Any other
        // host leaves no leading slash and is refused below.
        if (StartsWith(Lower(path.substr(0, 10)), "localhost/")) path = path.substr(9);
        if (path.empty() || path[0] != '/') {
            f.error = "only local file addresses are read";
            return f;
        }
        // Only file addresses are percent-encoded; a plain path keeps its '%' characters.
        path = PercentDecode(path);
    } else if (address.find("://") != std::string::npos) {
        f.error = "unsupported address scheme";
        return f;
    }
    std::string why;
    auto text = ReadFileText(path, &why);
    if (!text) {
        f.error = "cannot read the file: it " + why;
        return f;
    }
    f.ok = true;
    f.body = std::move(*text);
    return f;
}

void RemoteConfigStore::ReapFinished() {
    // Caller holds mutex_. Finished threads are joined here so the list stays short.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            // Joining under mutex_ cannot deadlock, because a worker sets done as its last step
            // and needs no lock afterwards.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void RemoteConfigStore::FetchAndActivateAsync(const std::string& address, Callback callback) {
    auto deliver = [this, callback](bool ok) {
        if (callback) dispatcher_.Post([callback, ok] { callback(ok); });
    };
    if (address.empty()) {
        Log::Warning("remote config: no address to fetch from; keeping the current values");
        status_ = FetchStatus::Failure;
        // Posted like any other result, so the callback does not run inside this call.
        deliver(false);
        return;
    }
    status_ = FetchStatus::Pending;
    // Held until the new thread is in workers_. A quick worker simply waits in Activate until
    // then.
    std::lock_guard<std::mutex> lock(mutex_);
    ReapFinished();
    HttpOptions options = options_;
    options.cancel = &stopping_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([this, address, options, deliver, done] {
        Fetched f = FetchBody(address, options);
        bool ok = false;
        // Tested after the fetch, which may have ended because of the cancel flag. Nothing is
        // activated or posted, and status_ stays as it was.
        if (stopping_) {
            done->store(true);
            return;  // shutting down: nobody is left to answer
        }
        if (!f.ok) {
            Log::Error("remote config: fetch from " + address + " failed (" + f.error +
                       "); keeping the current values");
        } else {
            ok = Activate(f.body, address);
        }
        status_ = ok ? FetchStatus::Success : FetchStatus::Failure;
        deliver(ok);
        done->store(true);
    });
    workers_.push_back({std::move(t), std::move(done)});
}

}  // namespace eng
