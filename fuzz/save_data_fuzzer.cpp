// The save data: the input is the stored "GDB" record and the encrypted store "GDBENC", read as the game
// reads them at start-up, and a ciphertext field for the encrypted store. A record that loads must save and
// load again to the same record; a ciphertext that decrypts must encrypt and decrypt back to its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "fuzz/FuzzSupport.h"
#include "game/persistence/EncryptionString.h"
#include "game/persistence/GD.h"
#include "game/persistence/GDEnc.h"

namespace {
void Setup() {
    static const bool done = [] {
        fuzz::Setup();
        // Fuzzing settings only, not the publisher's.
        const std::vector<uint8_t> salt = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        if (!GDEnc::Configure("fuzz-password", salt)) std::abort();
        return true;
    }();
    (void)done;
}

void Clear() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::DataRoot(), ec))
        std::filesystem::remove_all(e, ec);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!eng::DataFolder::WriteText(GD::nameFileData, text)) std::abort();
    GD::ResetInstanceForTests();
    GD& gd = GD::Instance();
    const std::string first = gd.ToJson().dump();
    if (!gd.Save()) std::abort();
    GD::ResetInstanceForTests();
    if (GD::Instance().ToJson().dump() != first) std::abort();  // a loaded record must survive a save
    GD::ResetInstanceForTests();

    if (!eng::DataFolder::WriteText(GDEnc::nameFileData, text)) std::abort();
    GDEnc& enc = GDEnc::Instance();
    enc.Load();
    if (auto clear = enc.GetV(std::string(text))) {
        std::string field;
        if (!enc.SetV(*clear, field) || enc.GetV(field) != clear) std::abort();
    }
    return 0;
}
