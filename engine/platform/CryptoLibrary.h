#pragma once
// OpenSSL's libcrypto is opened at the first encryption or key derivation: most runs never use it, and its
// twenty thousand relocations made every start slower. CryptoLibrary.cpp defines the functions Crypto calls.
#include "engine/core/LazyLibrary.h"

namespace eng {

class CryptoLibrary {
public:
    static LazyLibrary& Instance();
};

}  // namespace eng
