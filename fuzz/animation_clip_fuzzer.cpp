// Animation clips (assets/anim/*.json): parse any text; a clip that parses must sample and report its events
// over a few laps without trouble.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto clip = eng::AnimationClip::Parse(text, "anim/fuzz.json", &error);
    if (!clip) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    double sum = 0;
    int events = 0;
    const float end = clip->length * 3 + 0.5f;
    for (int i = 0; i <= 40; ++i) {
        float from = end * static_cast<float>(i) / 41, to = end * static_cast<float>(i + 1) / 41;
        clip->Sample(from, [&](const std::string&, eng::AnimProperty, float v) { sum += v; });
        clip->EventsBetween(from, to, [&](const eng::AnimationEvent&) { ++events; });
        if (events > 100000) break;
    }
    (void)sum;
    return 0;
}
