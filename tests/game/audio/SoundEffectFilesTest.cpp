// The sound files the build generates match the sounds director's effect table.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/audio/AudioClipCache.h"

namespace {

// Parsing with exceptions off turns a missing or malformed file into a discarded value instead of
// a throw. The EXPECT here records the failure but does not stop, so each caller must assert
// is_object() before it walks the table.
nlohmann::json ReadEffectTable() {
    std::ifstream in(std::string(GLORBIT_SOURCE_ASSETS) + "/sounds/effects.json");
    EXPECT_TRUE(in) << "assets/sounds/effects.json is missing";
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

TEST(SoundEffectFiles, TableNamesEveryEffectTheDirectorPlays) {
    // Spelled as the director's callers spell them ("bubl_deal" included).
    const std::set<std::string> expected = {
        "splash", "splash_generator", "end_point", "check_point", "portal", "bubl_deal", "star",
        "lock",   "open_item",        "click",     "flip_world"};
    auto table = ReadEffectTable();
    ASSERT_TRUE(table.is_object());
    std::set<std::string> names;
    for (auto& [name, file] : table.items()) {
        names.insert(name);
        EXPECT_TRUE(file.is_string()) << name;
    }
    // Comparing whole sets fails on a missing name as well as on an extra one, so a new effect has
    // to be added to both the table and this list.
    EXPECT_EQ(names, expected);
}

TEST(SoundEffectFiles, EveryTableEntryIsAGeneratedShortMonoClip) {
    auto table = ReadEffectTable();
    ASSERT_TRUE(table.is_object());
    eng::AudioClipCache cache(GLORBIT_BUILD_ASSETS);
    std::set<std::string> files;
    for (auto& [name, file] : table.items()) {
        SCOPED_TRACE(name);
        // This has to stop the test, because get<std::string>() throws on a value of another type.
        ASSERT_TRUE(file.is_string());
        const std::string path = file.get<std::string>();
        files.insert(path);
        auto clip = cache.Load(path);
        ASSERT_TRUE(clip) << path << " was not generated";
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_GT(clip->Length(), 0.02f);
        EXPECT_LT(clip->Length(), 2.0f);
    }
    // The set drops repeated paths: eleven entries with two naming the same file would leave ten
    // paths against a table size of eleven.
    EXPECT_EQ(files.size(), table.size()) << "two effects share one file";
}

TEST(SoundEffectFiles, MusicTracksAreGenerated) {
    eng::AudioClipCache cache(GLORBIT_BUILD_ASSETS);
    for (const char* track :
         {"sounds/music_drift.ogg", "sounds/music_float.ogg", "sounds/music_bounce.ogg"}) {
        SCOPED_TRACE(track);
        auto clip = cache.Load(track);
        ASSERT_TRUE(clip);
        // The bounds are in seconds and leave room for tracks of different lengths.
        EXPECT_GT(clip->Length(), 15.0f);
        EXPECT_LT(clip->Length(), 40.0f);
    }
}
