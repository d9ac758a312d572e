#pragma once
// Text keys to bool values: the opened and taken maps of the save data.
#include <string>

#include "game/persistence/SerializableDictionary.h"

namespace Kiv {

class SerializableDictionary_string_bool : public SerializableDictionary<std::string, bool> {};

}  // namespace Kiv
