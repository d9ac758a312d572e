#pragma once
// The remote-configuration stand-in: defaults, a fetch of a JSON object from an http(s) or file address on a
// worker thread (never cached: every fetch really fetches), and activation of the fetched values inside the
// service. Typed look-ups never fail: a missing or unreadable value answers the default.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Http.h"
#include "engine/platform/MainThreadDispatcher.h"

namespace eng {

enum class ConfigSource { StaticNone, Default, Remote };

// One looked-up value. Reading it with the wrong type (text where a number is read) answers the default's
// reading instead, with one log line; with no usable default the static value (0, false, "") answers.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string key, ConfigSource source, nlohmann::json value, nlohmann::json fallback);

    ConfigSource Source() const { return source_; }
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
    std::string StringValue() const;

private:
    std::string key_;
    ConfigSource source_ = ConfigSource::StaticNone;
    nlohmann::json value_;     // the value answered (remote or default)
    nlohmann::json fallback_;  // the default, when value_ is remote
};

enum class FetchStatus { None, Pending, Success, Failure };

class RemoteConfigStore {
public:
    using Defaults = std::map<std::string, nlohmann::json>;
    using Callback = std::function<void(bool ok)>;

    explicit RemoteConfigStore(Defaults defaults = {},
                               MainThreadDispatcher& dispatcher = MainThreadDispatcher::Instance());
    // Cancels a running fetch and waits for its thread; its callback is then never delivered.
    ~RemoteConfigStore();
    RemoteConfigStore(const RemoteConfigStore&) = delete;
    RemoteConfigStore& operator=(const RemoteConfigStore&) = delete;

    void SetDefaults(Defaults defaults);
    void SetHttpOptions(const HttpOptions& options);

    // Fetches a JSON object from "http://", "https://", "file://" or a plain file path on a worker thread.
    // On success the fetched values replace the active remote values at once. The callback comes through the
    // dispatcher, on the main thread. Any failure keeps the previous values and logs one line.
    void FetchAndActivateAsync(const std::string& address, Callback callback);

    ConfigValue GetValue(const std::string& key) const;
    FetchStatus LastFetchStatus() const { return status_.load(); }
    // Parses and activates a fetched body as a fetch would (the worker uses this). False leaves values as
    // they were; `where` names the source in the log line.
    bool Activate(const std::string& body, const std::string& where);

private:
    struct Fetched {
        bool ok = false;
        std::string body;
        std::string error;
    };
    Fetched FetchBody(const std::string& address, const HttpOptions& options) const;
    void ReapFinished();

    MainThreadDispatcher& dispatcher_;
    mutable std::mutex mutex_;
    Defaults defaults_;
    std::shared_ptr<const Defaults> active_;  // the activated remote values
    HttpOptions options_;
    std::atomic<bool> stopping_{false};
    std::atomic<FetchStatus> status_{FetchStatus::None};
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
};

}  // namespace eng
