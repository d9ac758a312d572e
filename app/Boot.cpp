/*
 * Ties the game to the engine's services before its first scene. BootGame reads a password and a
 * salt from the settings and hands them to GDEnc, then subscribes trace writers to saves and
 * analytics records. The settings are read once, at that call, so they must be loaded before it.
 * FirstScene gives the scene to open when no other is named.
 */
#include "app/Boot.h"

#include <cctype>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"
#include "game/persistence/GDEnc.h"
#include "game/persistence/GameData.h"

namespace {

// Two digits make one byte: "0aFF" gives {10, 255}. An odd length or any other character gives
// nullopt.
std::optional<std::vector<uint8_t>> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Both characters are checked first because stoi alone would take " 5" or "+5", and would
        // read "5g" as 5.
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return std::nullopt;
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The encrypted store's key material comes from the publisher's settings, never from the code.
void ConfigureEncryptedStore() {
    auto& s = eng::Settings::Instance();
    std::string password = s.GetString("encrypted_store.password");
    auto salt = FromHex(s.GetString("encrypted_store.salt_hex"));
    if (!salt) {
        eng::Log::Error(
            "settings: encrypted_store.salt_hex is not hexadecimal; the encrypted store stays locked");
        return;
    }
    GDEnc::Configure(password, *salt);
}

// The program's trace hears every save and analytics record for as long as the program runs.
void TraceGameRecords() {
    // Static, so the subscriptions outlive this call; an active one also keeps a second call from
    // subscribing again.
    static eng::Subscription saves, analytics;
    if (saves.active()) return;
    saves = GameData::Written().Subscribe([](std::string_view file) {
        eng::Trace::Write("save", {{"file", file}});
    });
    analytics = eng::AnalyticsLog::Instance().Subscribe([](const eng::AnalyticsRecord& r) {
        if (r.kind == eng::AnalyticsRecord::Kind::Event)
            eng::Trace::Write("analytics", {{"name", r.name}});
        else
            eng::Trace::Write("user_property", {{"name", r.name}, {"value", r.value}});
    });
}

}  // namespace

void BootGame(eng::World&) {
    ConfigureEncryptedStore();
    TraceGameRecords();
}

std::string FirstScene() {
    return "intro";
}
