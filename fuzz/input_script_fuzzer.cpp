// Input scripts (--input / --record): parse any text; a script that parses must write out and read back
// to the same events (holds to within a microsecond, as written), and must play without trouble.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "fuzz/FuzzSupport.h"

namespace {
bool SameEvents(const eng::InputScript& a, const eng::InputScript& b) {
    if (a.events.size() != b.events.size()) return false;
    for (size_t i = 0; i < a.events.size(); ++i) {
        eng::InputEvent x = a.events[i], y = b.events[i];
        if (std::fabs(x.hold - y.hold) > 1e-6) return false;
        x.hold = y.hold;
        if (!(x == y)) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = eng::InputScript::Parse(text, "fuzz.json", &error);
    if (!script) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    auto again = eng::InputScript::Parse(script->ToText(), "again.json", &error);
    if (!again || !SameEvents(*script, *again)) std::abort();

    eng::InputState state;
    eng::InputScriptPlayer player(*script);
    float t = 0;
    for (int frame = 0; frame < 200 && !player.Finished(); ++frame, t += 1.0f / 30) {
        state.BeginFrame();
        player.Apply(t, state);
    }
    return 0;
}
