/*
 * Checks the encrypted store against fixed ciphertexts, round trips, damaged input and the state
 * of its own file. The fixture drops any earlier store, then SetUp gives it a password and salt,
 * which must happen before anything is encrypted. Some tests go through EncryptionString, which
 * works with the settings given to GDEnc; others call SetV and GetV directly.
 */
#include "game/persistence/GDEnc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/EncryptionString.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace {
// Test settings only; the game's own come from the publisher settings.
const std::string kPassword = "Kv7q2Z";
// Thirteen bytes, 0x20 to 0x2C. The fixed ciphertexts depend on them as much as on the password,
// so changing either means computing that table again.
std::vector<uint8_t> Salt() {
    std::vector<uint8_t> salt;
    for (uint8_t b = 0x20; b < 0x2D; ++b) salt.push_back(b);
    return salt;
}
}  // namespace

class GDEncTest : public PersistenceFixture {
protected:
    void SetUp() override {
        PersistenceFixture::SetUp();
        // Comes after the base SetUp, whose reset of the store would otherwise drop these
        // settings.
        ASSERT_TRUE(GDEnc::Configure(kPassword, Salt()));
    }
};

TEST_F(GDEncTest, MatchesReferenceCiphertexts) {
    // Computed independently (Python's PBKDF2 and the openssl tool): stored values must stay readable
    // across versions of the game.
    const std::pair<std::string, std::string> cases[] = {
        {"", "fsYafQwqTmPeKDyk699UVw=="},
        {"Glorbit", "Nex4w3RNXRA2Fa6o6D9zvA=="},
        {"Stars: 15 coins", "aB/6DA/PVQ8vdLo2uUeEjTqPjm2GMJRW/yXnUE6+crk="},
        {"B\xC5\x82ob \xE2\x9C\x93 \xF0\x9F\x98\x80", "0wO9t916gjpg1bdGxm9t1p2SuHv7uTEBSWKsuD/dZro="},
    };
    for (const auto& [clear, cipher] : cases) {
        // Comparing with a fixed text works because the same clear text and settings give the same
        // ciphertext; a random part would break this.
        EXPECT_EQ(EncryptionString::Encrypt(clear), cipher) << clear;
        EXPECT_EQ(EncryptionString::Decrypt(cipher), clear) << clear;
    }
}

TEST_F(GDEncTest, RoundTripsAndOutputLengths) {
    const std::string long_text(200, 'x');
    // ASCII text takes two bytes a character before padding to 16-byte blocks, and base64 writes 4
    // characters for every 3 bytes: 15 characters are 30 bytes, padded to 32, so 44 characters. A
    // length of 0 skips the size check.
    const std::pair<std::string, size_t> cases[] = {
        {"", 24},                  // one block of padding
        {"fifteen chars!!", 44},   // 30 bytes padded to 32
        {"sixteen chars!!!", 64},  // 32 bytes and a whole padding block
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xA8", 0},
        {long_text, 0},
        {std::string("nul\0inside", 10), 0},
    };
    GDEnc& store = GDEnc::Instance();
    for (const auto& [clear, length] : cases) {
        std::string field;
        ASSERT_TRUE(store.SetV(clear, field));
        if (length) {
            EXPECT_EQ(field.size(), length) << clear;
        }
        EXPECT_EQ(store.GetV(field), clear);
    }
}

TEST_F(GDEncTest, BlanksAreReadAsPlus) {
    const std::string cipher = *EncryptionString::Encrypt("Stars: 15 coins");
    // Without a plus in the ciphertext the replacement would change nothing and the test would
    // prove nothing.
    ASSERT_NE(cipher.find('+'), std::string::npos);
    std::string blanked = cipher;
    std::replace(blanked.begin(), blanked.end(), '+', ' ');
    EXPECT_EQ(EncryptionString::Decrypt(blanked), "Stars: 15 coins");
}

TEST_F(GDEncTest, DamagedOrForeignCiphertextFails) {
    const std::string good = *EncryptionString::Encrypt("Glorbit");
    std::string flipped = good;
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A';  // last block: the padding no longer checks
    // "AAAA" and the 20-character prefix decode to 3 and 15 bytes, neither of them a whole block.
    for (const std::string& bad : {std::string("not base64!"), std::string(""), std::string("AAAA"),
                                   good.substr(0, 20), flipped, std::string("Zm9vYmFyZm9vYmFyZm9vYg==")}) {
        EXPECT_FALSE(EncryptionString::Decrypt(bad)) << bad;
    }
    // Other settings cannot read it.
    ASSERT_TRUE(GDEnc::Configure("Kv7q2Y", Salt()));
    // Not EXPECT_FALSE, because under a wrong key the padding can check out by chance and yield
    // some other text.
    EXPECT_NE(EncryptionString::Decrypt(good), "Glorbit");
    EXPECT_FALSE(GDEnc::Configure("", Salt()));
    EXPECT_FALSE(GDEnc::Configure(kPassword, {}));
}

TEST_F(GDEncTest, UnconfiguredStoreRefusesToStore) {
    GDEnc::ResetInstanceForTests();
    std::string field = "previous";
    // A refused SetV leaves its output argument alone, so the caller's field keeps the old value.
    EXPECT_FALSE(GDEnc::Instance().SetV("secret", field));
    EXPECT_EQ(field, "previous");
    EXPECT_TRUE(Logged("encrypted store is not configured"));
    EXPECT_FALSE(EncryptionString::Encrypt("secret"));
    EXPECT_FALSE(GDEnc::Instance().GetV("fsYafQwqTmPeKDyk699UVw=="));
}

TEST_F(GDEncTest, FileHoldsAnEmptyObjectAndBadFilesAreKeptAside) {
    GDEnc& store = GDEnc::Instance();
    EXPECT_FALSE(Has("GDBENC"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile("GDBENC"), "{}\n");
    GDEnc::ResetInstanceForTests();
    GDEnc::Instance();
    EXPECT_TRUE(logs.empty());

    // The file is read when a new instance is first asked for, so the damaged text goes in between
    // the reset and Instance().
    GDEnc::ResetInstanceForTests();
    WriteFile("GDBENC", "{\"broken\":");
    GDEnc::Instance();
    EXPECT_EQ(ReadFile("GDBENC.unreadable"), "{\"broken\":");
}
