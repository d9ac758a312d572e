#pragma once
// Remote configuration and the event log, in front of the platform's service. Used only where Play services
// are available (Android); elsewhere the built-in defaults answer and no event is sent.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/platform/RemoteConfigStore.h"
#include "game/services/WrapperConfigValue.h"

class WrpRemoteConfig {
public:
    // The default table, in insertion order.
    using DefaultTable = std::vector<std::pair<std::string, BoxedValue>>;

    DefaultTable default_values;

    // Keeps the table; where available hands it to the service and fetches with zero cache expiration
    // (from the setting "remote_config.address").
    explicit WrpRemoteConfig(DefaultTable defaults);
    // The table as the store's JSON defaults.
    static eng::RemoteConfigStore::Defaults StoreDefaults(const DefaultTable& table);

    WrapperConfigValue GetValue(const std::string& key) const;
    // Continuation of the fetch; `ok` is the task's outcome (the service's last fetch status says the same).
    void FetchComplete(bool ok);
    // Heard after each fetch has ended (true when its values are now active), on the main thread.
    eng::Signal<bool>& Activated() { return activated_; }
    // Sends the analytics event `name`; the second argument is a placeholder every caller passes.
    void LogEvent(const std::string& name, const std::string& dumb = "");
    void SetUserProperty(const std::string& name, const std::string& property);

    // The service behind it (tests look at its fetch status).
    eng::RemoteConfigStore& Store() { return *store_; }

private:
    std::unique_ptr<eng::RemoteConfigStore> store_;
    eng::Signal<bool> activated_;
};
