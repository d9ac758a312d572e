/*
 * Starts one remote fetch at construction and answers reads from the store where Play services are
 * available, or from the default table elsewhere. The store gets the defaults and time limits
 * before the fetch begins. When the fetch ends, its callback looks up the facade and calls
 * FetchComplete, which logs the status and tells the Activated listeners. Standard exceptions
 * during start-up or event logging are caught and logged, so they do not reach the caller.
 */
#include "game/services/WrpRemoteConfig.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/Settings.h"
#include "game/services/SDKs.h"

namespace {
nlohmann::json ToJson(const BoxedValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    // Widening keeps the float's exact value, so 0.1f becomes 0.10000000149011612 in the JSON, not
    // 0.1.
    if (auto* f = std::get_if<float>(&v)) return static_cast<double>(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}
}  // namespace

eng::RemoteConfigStore::Defaults WrpRemoteConfig::StoreDefaults(const DefaultTable& table) {
    eng::RemoteConfigStore::Defaults out;
    // For a key listed twice the last entry wins here, but GetValue's search returns the first;
    // keys must be unique for both to agree.
    for (const auto& [key, value] : table) out[key] = ToJson(value);
    return out;
}

WrpRemoteConfig::WrpRemoteConfig(DefaultTable defaults)
    : default_values(std::move(defaults)), store_(std::make_unique<eng::RemoteConfigStore>()) {
    try {
        if (SDKs::IsPlayServicesAvailable()) {
            // Needed because GetValue asks only the store on this path and does not fall back to
            // default_values.
            store_->SetDefaults(StoreDefaults(default_values));
            auto& s = eng::Settings::Instance();
            eng::HttpOptions http;
            http.connectTimeoutSeconds = s.GetDouble("remote_config.connect_timeout_seconds", 5.0);
            http.totalTimeoutSeconds = s.GetDouble("remote_config.timeout_seconds", 10.0);
            store_->SetHttpOptions(http);
            // The service never reuses a fetch: every fetch asks the server (zero cache expiration).
            store_->FetchAndActivateAsync(s.GetString("remote_config.address"), [](bool ok) {
                // The facade may have gone (tests): ask for it anew.
                if (SDKs* sdk = SDKs::Instance()) sdk->remoteConfig().FetchComplete(ok);
            });
        } else {
            // No fetch starts on this path, so Activated listeners hear nothing from it.
            eng::MainThreadDispatcher::Instance().Post(
                [] { eng::Log::Info("remote config: Play services are not available; using the defaults"); });
        }
    } catch (const std::exception& e) {
        // The object is still built, with its table and store in place, so GetValue can be called
        // afterwards.
        eng::Log::Error(std::string("remote config: start-up failed: ") + e.what());
    }
}

WrapperConfigValue WrpRemoteConfig::GetValue(const std::string& key) const {
    if (SDKs::IsPlayServicesAvailable()) return WrapperConfigValue::FromRemote(store_->GetValue(key));
    for (auto& [k, v] : default_values)
        if (k == key) return WrapperConfigValue::FromDefault(key, v);
    // An unknown key is no error: the result reads as false, 0 or empty text, and nothing is
    // logged.
    return WrapperConfigValue::FromDefault(key, std::monostate{});
}

void WrpRemoteConfig::FetchComplete(bool ok) {
    // The service activates a successful fetch itself; a failure leaves the defaults for this run.
    switch (store_->LastFetchStatus()) {
        case eng::FetchStatus::Success:
            eng::Log::Info("remote config: fetched values are active");
            break;
        case eng::FetchStatus::Failure:
            eng::Log::Info("remote config: fetch failed; the defaults stay in force");
            break;
        default:
            break;
    }
    // Sent after a failure as well, with false, so a listener waiting for the fetch to end is not
    // left hanging.
    activated_.Emit(ok);
}

void WrpRemoteConfig::LogEvent(const std::string& name, const std::string&) {
    try {
        // Only the name is sent; the second argument is ignored.
        if (SDKs::IsPlayServicesAvailable()) eng::AnalyticsLog::Instance().LogEvent(name);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("analytics: ") + e.what());
    }
}

void WrpRemoteConfig::SetUserProperty(const std::string& name, const std::string& property) {
    eng::AnalyticsLog::Instance().SetUserProperty(name, property);
}
