/*
 * Supplies the libcrypto functions used by Crypto under their ordinary OpenSSL names, with one
 * shared LazyLibrary behind them. Callers write plain EVP calls, and each forward names
 * CryptoLibrary::Instance() as its library. The operations in Crypto that can report failure call
 * Load on that same instance before their first EVP call, and stop if it fails.
 */
#include "engine/platform/CryptoLibrary.h"

#include <openssl/evp.h>

namespace eng {

LazyLibrary& CryptoLibrary::Instance() {
    // A function-local static is built on first use, and C++ makes that thread-safe, so the
    // forwards and Crypto share one object. libcrypto.so.3 is the OpenSSL 3 library name; the bare
    // name usually comes with development packages.
    static LazyLibrary lib({"libcrypto.so.3", "libcrypto.so"}, "libcrypto");
    return lib;
}

}  // namespace eng

// These stand outside namespace eng because the header declares them as global C functions. Each
// entry gives the return type, name, parameters and the arguments to pass on, which must agree
// with openssl/evp.h. A further libcrypto function used by Crypto needs an entry here too.
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), const EVP_CIPHER*, EVP_aes_128_cbc, (void), ())
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), const EVP_CIPHER*, EVP_aes_192_cbc, (void), ())
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), const EVP_CIPHER*, EVP_aes_256_cbc, (void), ())
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), const EVP_MD*, EVP_sha1, (void), ())
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (void), ())
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * ctx), (ctx))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_CIPHER_CTX_set_padding,
                (EVP_CIPHER_CTX * ctx, int pad), (ctx, pad))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_CipherInit_ex,
                (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                 const unsigned char* iv, int enc),
                (ctx, cipher, impl, key, iv, enc))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_CipherUpdate,
                (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
                (ctx, out, outl, in, inl))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_CipherFinal_ex,
                (EVP_CIPHER_CTX * ctx, unsigned char* outm, int* outl), (ctx, outm, outl))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_EncodeBlock,
                (unsigned char* t, const unsigned char* f, int n), (t, f, n))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, EVP_DecodeBlock,
                (unsigned char* t, const unsigned char* f, int n), (t, f, n))
GLORBIT_FORWARD(eng::CryptoLibrary::Instance(), int, PKCS5_PBKDF2_HMAC,
                (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                 const EVP_MD* digest, int keylen, unsigned char* out),
                (pass, passlen, salt, saltlen, iter, digest, keylen, out))
