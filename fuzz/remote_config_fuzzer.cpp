// Remote configuration: a fetched body is activated over the game's default table, then every key of the
// table and of the body is read in every type, through the store and through the game's wrapper.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/services/SDKs.h"
#include "game/services/WrapperConfigValue.h"

namespace {
void ReadAll(const WrapperConfigValue& v) {
    (void)v.BooleanValue();
    (void)v.DoubleValue();
    (void)v.LongValue();
    (void)v.StringValue();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    static const WrpRemoteConfig::DefaultTable table = SDKs::DefaultValues();
    eng::RemoteConfigStore store(WrpRemoteConfig::StoreDefaults(table));

    const std::string body(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) {
        keys.push_back(key);
        ReadAll(WrapperConfigValue::FromDefault(key, value));
    }
    if (store.Activate(body, "fuzz")) {
        auto j = nlohmann::json::parse(body, nullptr, false);
        for (const auto& [key, value] : j.items()) keys.push_back(key);
    }
    for (const auto& key : keys) ReadAll(WrapperConfigValue::FromRemote(store.GetValue(key)));
    return 0;
}
