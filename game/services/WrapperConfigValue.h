#pragma once
// One remote-configuration value as the game reads it: a built-in default or the remote service's handle.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/platform/RemoteConfigStore.h"

enum class TypeSource { OBJECT = 0, REMOTE_CONFIG_VALUE = 1 };

// A default of the table: a 32-bit integer, a boolean, a single-precision float or a text (or nothing, for a
// key that is not in the table).
using BoxedValue = std::variant<std::monostate, int32_t, bool, float, std::string>;

class WrapperConfigValue {
public:
    TypeSource typeSourse = TypeSource::OBJECT;
    BoxedValue sourse_object;
    eng::ConfigValue sourse_conf_value;

    static WrapperConfigValue FromDefault(std::string key, BoxedValue value);
    static WrapperConfigValue FromRemote(eng::ConfigValue value);

    bool BooleanValue() const;
    double DoubleValue() const;
    int64_t LongValue() const;
    std::string StringValue() const;

private:
    std::string key_;
};
