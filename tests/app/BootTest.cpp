/*
 * Boots the game into the fixture's world and checks what that leaves behind: an encrypted store
 * that is either configured from the settings or still locked, and saves and analytics that end up
 * in the trace.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Boot.h"
#include "engine/platform/Trace.h"
#include "game/persistence/EncryptionString.h"
#include "tests/game/GameTestFixture.h"

namespace {

class BootTest : public GameTestFixture {
protected:
    // The trace and the encryption set-up outlive a single test. They are put back here, which
    // also runs when an assertion ended the test early.
    void TearDown() override {
        eng::Trace::Close();
        EncryptionString::ResetForTests();
        GameTestFixture::TearDown();
    }
};

TEST_F(BootTest, ConfiguresTheEncryptedStoreFromTheSettings) {
    // Dropped first, so the configuration used below can only come from BootGame.
    EncryptionString::ResetForTests();
    BootGame(*world);
    std::string field;
    ASSERT_TRUE(GDEnc::Instance().SetV("secret", field));
    EXPECT_EQ(GDEnc::Instance().GetV(field), "secret");
}

TEST_F(BootTest, BadSaltLeavesTheStoreLocked) {
    EncryptionString::ResetForTests();
    // "zz" holds no hex digits. It has to be merged before the boot, which reads the settings.
    eng::Settings::Instance().Merge({{"encrypted_store", {{"salt_hex", "zz"}}}});
    BootGame(*world);
    EXPECT_FALSE(EncryptionString::IsConfigured());
    EXPECT_EQ(Logged("salt_hex"), 1);
}

TEST_F(BootTest, SavesAndAnalyticsReachTheTrace) {
    BootGame(*world);
    auto path = root / "trace.jsonl";
    ASSERT_TRUE(eng::Trace::Open(path.string()));
    GD::Instance().Save();
    eng::AnalyticsLog::Instance().LogEvent("open_level_1");
    eng::AnalyticsLog::Instance().SetUserProperty("date", "2024.01.02");
    // Closed before the file is read back, so that all lines are written out.
    eng::Trace::Close();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string t = ss.str();
    EXPECT_NE(t.find(R"("kind":"save","file":"GDB")"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("kind":"analytics","name":"open_level_1")"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("kind":"user_property","name":"date","value":"2024.01.02")"), std::string::npos) << t;
    EXPECT_EQ(FirstScene(), "intro");
}

}  // namespace
