#pragma once
// The one seeded uniform generator every random draw of the game goes through.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // [min, max): the upper bound is excluded; max <= min answers min.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(gen_);
    }
    // [min, max]: both bounds included.
    float Range(float min, float max) {
        if (max < min) std::swap(min, max);
        float t = static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1);  // 0..1 inclusive
        return min + (max - min) * t;
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

// The process-wide generator (seeded by --seed).
Random& Rand();

}  // namespace eng
