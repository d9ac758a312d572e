/*
 * Folds the live objects and then the frame count into one 64-bit value, byte by byte with xor and
 * multiply. The result depends on order, so the same objects listed differently by the world hash
 * differently.
 */
#include "engine/debug/StateHash.h"

#include <cstring>
#include <string_view>

#include "engine/core/World.h"

namespace eng {

namespace {
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Str(std::string_view s) { Bytes(s.data(), s.size()); }
    void F(float f) {
        // Exact bits: determinism means bit-identical, not close.
        uint32_t u;
        // Comparing bits also tells 0.0 from -0.0, although they are equal as floats.
        std::memcpy(&u, &f, 4);
        Bytes(&u, 4);
    }
};
}  // namespace

uint64_t StateHash(const World& world) {
    Fnv f;
    for (const auto& o : world.objects()) {
        // Destroyed objects are skipped, so it does not matter whether they are still listed.
        if (o->IsDestroyed()) continue;
        f.Str(o->name());
        bool a = o->activeInHierarchy();
        f.Bytes(&a, 1);
        Vec3 p = o->transform().position();
        f.F(p.x);
        f.F(p.y);
        f.F(p.z);
        f.F(o->transform().rotation());
    }
    uint64_t frames = world.time().frameCount;
    f.Bytes(&frames, sizeof frames);
    return f.h;
}

}  // namespace eng
