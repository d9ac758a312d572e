/*
 * Exercises the plain save record GD through its file GDB: what is loaded, what is written and
 * what happens when either goes wrong. The first GD::Instance() call after a reset reads the file,
 * so a test writes GDB first, or resets, writes and asks again. Saves replace the whole file with
 * one line, which the tests compare as text. A file that cannot be used is moved to a free
 * GDB.unreadable name before defaults take its place, and log lines captured by the fixture tell
 * which path was taken.
 */
#include "game/persistence/GD.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "game/persistence/GameData.h"
#include "tests/game/persistence/PersistenceFixture.h"

namespace {
// Compared as a whole string, so the order of members, the absence of spaces and the final newline
// are all part of the expected format. A new member in the record has to be added here and in
// kStoredLine.
const std::string kFreshLine =
    R"({"sound_on":true,"ads_on":true,"id_current_level":"level_1","index_current_color_theme":0,)"
    R"("index_current_skins":0,"num_running_of_game":0,"num_sessions":0,"review_hidden_for_running_number":-1,)"
    R"("review_hidden_forever":false,"levelsOpened":{"keys":[],"values":[]},)"
    R"("colorThemeOpened":{"keys":[],"values":[]},"starsTaken":{"keys":[],"values":[]},)"
    R"("skinsOpened":{"keys":[],"values":[]},"num_stars":0,"last_time_for_gift":-1,"cnt_click_get_gift":0,)"
    R"("myads_data":"","user_property_date":""})"
    "\n";

// A save with every member away from its default.
const std::string kStoredLine =
    R"({"sound_on":false,"ads_on":false,"id_current_level":"level_7","index_current_color_theme":2,)"
    R"("index_current_skins":3,"num_running_of_game":12,"num_sessions":40,"review_hidden_for_running_number":9,)"
    R"("review_hidden_forever":true,"levelsOpened":{"keys":["level_1","level_2"],"values":[true,true]},)"
    R"("colorThemeOpened":{"keys":["0","2"],"values":[true,true]},"starsTaken":{"keys":["s_1_a"],"values":[true]},)"
    R"("skinsOpened":{"keys":["3"],"values":[true]},"num_stars":55,"last_time_for_gift":1700000000123,)"
    R"("cnt_click_get_gift":4,"myads_data":"{\"keys\":[]}","user_property_date":"2024.03.07"})"
    "\n";

size_t CountOf(const std::string& s, char c) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}
}  // namespace

class GDTest : public PersistenceFixture {};

TEST_F(GDTest, FreshInstallHasDefaultsAndSavesTheExactLine) {
    GD& gd = GD::Instance();
    EXPECT_TRUE(gd.sound_on);
    EXPECT_TRUE(gd.ads_on);
    EXPECT_EQ(gd.id_current_level, "level_1");
    EXPECT_EQ(gd.review_hidden_for_running_number, -1);
    EXPECT_EQ(gd.last_time_for_gift, -1);
    EXPECT_EQ(gd.levelsOpened.Count() + gd.colorThemeOpened.Count() + gd.starsTaken.Count() +
                  gd.skinsOpened.Count(),
              0u);
    EXPECT_EQ(&gd, &GD::Instance());
    // Creating the instance reads but does not write, so a game that never saves leaves no file
    // behind.
    EXPECT_FALSE(Has("GDB"));  // nothing is written until the first save

    ASSERT_TRUE(gd.Save());
    EXPECT_EQ(ReadFile("GDB"), kFreshLine);
    EXPECT_TRUE(logs.empty());
}

TEST_F(GDTest, StoredRecordLoadsEveryMemberAndSavesBackUnchanged) {
    // Has to be in place before the first Instance() call, since that call does the loading.
    WriteFile("GDB", kStoredLine);
    GD& gd = GD::Instance();
    EXPECT_FALSE(gd.sound_on);
    EXPECT_FALSE(gd.ads_on);
    EXPECT_EQ(gd.id_current_level, "level_7");
    EXPECT_EQ(gd.index_current_color_theme, 2);
    EXPECT_EQ(gd.index_current_skins, 3);
    EXPECT_EQ(gd.num_running_of_game, 12);
    EXPECT_EQ(gd.num_sessions, 40);
    EXPECT_EQ(gd.review_hidden_for_running_number, 9);
    EXPECT_TRUE(gd.review_hidden_forever);
    EXPECT_EQ(gd.levelsOpened.Count(), 2u);
    EXPECT_TRUE(*gd.levelsOpened.Find("level_2"));
    EXPECT_TRUE(gd.colorThemeOpened.ContainsKey("2"));
    EXPECT_TRUE(gd.starsTaken.ContainsKey("s_1_a"));
    EXPECT_TRUE(gd.skinsOpened.ContainsKey("3"));
    EXPECT_EQ(gd.num_stars, 55);
    // Too large for 32 bits, so this also shows that the time goes through loading and saving as a
    // 64-bit number.
    EXPECT_EQ(gd.last_time_for_gift, 1700000000123);
    EXPECT_EQ(gd.cnt_click_get_gift, 4);
    EXPECT_EQ(gd.myads_data, R"({"keys":[]})");
    EXPECT_EQ(gd.user_property_date, "2024.03.07");

    ASSERT_TRUE(gd.Save());
    EXPECT_EQ(ReadFile("GDB"), kStoredLine);
    EXPECT_TRUE(logs.empty());
}

TEST_F(GDTest, MissingMembersDefaultAndUnknownMembersAreIgnored) {
    // Written before user_property_date existed, by a version that also had a member this one lacks.
    std::string line = kStoredLine;
    // 34 is the length of the searched text: a comma, 20 characters of quoted name, a colon and 12
    // characters of quoted date.
    line.replace(line.find(R"(,"user_property_date":"2024.03.07")"), 34, "");
    // Position 1 is just after the opening brace, so the unknown member comes before every known
    // one and must not stop them from loading.
    line.insert(1, R"("old_member":{"x":[1,2]},)");
    WriteFile("GDB", line);

    GD& gd = GD::Instance();
    EXPECT_EQ(gd.user_property_date, "");
    EXPECT_EQ(gd.num_stars, 55);
    EXPECT_EQ(gd.levelsOpened.Count(), 2u);
    EXPECT_EQ(gd.last_time_for_gift, 1700000000123);
    EXPECT_TRUE(logs.empty());
    EXPECT_FALSE(Has("GDB.unreadable"));

    // Putting back the one removed value makes the saved line equal to kStoredLine again, which
    // also proves that old_member is dropped on saving rather than carried along.
    gd.user_property_date = "2024.03.07";
    ASSERT_TRUE(gd.Save());
    EXPECT_EQ(ReadFile("GDB"), kStoredLine);
}

TEST_F(GDTest, DictionaryListsOfUnequalLengthPairUpToTheShorter) {
    WriteFile("GDB", R"({"num_stars":7,"levelsOpened":{"keys":["level_1","level_2"],"values":[true]},)"
                     R"("skinsOpened":{"keys":["1"],"values":[true,false,true]}})");
    GD& gd = GD::Instance();
    EXPECT_EQ(gd.num_stars, 7);
    // Two keys and one value make one pair, so level_2 is lost; below, one key and three values
    // also make one pair.
    EXPECT_EQ(gd.levelsOpened.Count(), 1u);
    EXPECT_TRUE(gd.levelsOpened.ContainsKey("level_1"));
    EXPECT_EQ(gd.skinsOpened.Count(), 1u);
    EXPECT_TRUE(
        Logged("levelsOpened: there are 2 keys and 1 values after deserialization. Make sure that both "
               "key and value types are serializable."));
    EXPECT_TRUE(Logged("skinsOpened: there are 1 keys and 3 values after deserialization."));
    // The original is kept, since the repaired record will be saved over it.
    EXPECT_EQ(ReadFile("GDB.unreadable"),
              R"({"num_stars":7,"levelsOpened":{"keys":["level_1","level_2"],)"
              R"("values":[true]},"skinsOpened":{"keys":["1"],"values":[true,false,true]}})");
}

TEST_F(GDTest, DamagedMembersKeepTheirDefaultsAndTheRestLoads) {
    struct Case {
        const char* member;  // the damaged member, followed by a good one
        std::string expectedLog;
    };
    // The numbers probe the ranges: 3000000000 and its negative lie outside a 32-bit int (at most
    // 2147483647), and 18446744073709551615 is above the signed 64-bit maximum. They are refused
    // rather than wrapped or cut, as are fractions, null and numbers given as strings.
    const Case cases[] = {
        {R"("num_sessions":"12")", "num_sessions has the wrong type"},
        {R"("num_sessions":3000000000)", "num_sessions has the wrong type"},
        {R"("num_sessions":-3000000000)", "num_sessions has the wrong type"},
        {R"("num_sessions":1.5)", "num_sessions has the wrong type"},
        {R"("num_sessions":null)", "num_sessions has the wrong type"},
        {R"("sound_on":1)", "sound_on has the wrong type"},
        {R"("id_current_level":7)", "id_current_level has the wrong type"},
        {R"("last_time_for_gift":18446744073709551615)", "last_time_for_gift has the wrong type"},
        {R"("levelsOpened":[1])", "levelsOpened is not a dictionary"},
        {R"("levelsOpened":{"keys":["level_1",3],"values":[true,true]})", "levelsOpened: ignored 1 pairs"},
        {R"("levelsOpened":{"keys":["level_1","level_2"],"values":[true,"yes"]})",
         "levelsOpened: ignored 1 pairs"},
        {R"("levelsOpened":{"keys":["level_1","level_1"],"values":[true,false]})",
         "levelsOpened: ignored 1 repeated keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // The order matters: the instance is dropped, the traces of the previous case are cleared,
        // the new file is written, and then Instance() loads it.
        GD::ResetInstanceForTests();
        logs.clear();
        // Removed so that the check at the end of the loop is about this case and not about a copy
        // kept by an earlier one.
        std::filesystem::remove(root / "GDB.unreadable");
        WriteFile("GDB", std::string("{") + c.member + R"(,"num_stars":21})");
        GD& gd = GD::Instance();
        // The good member stands after the damaged one, so its value shows that loading went on
        // past the damage.
        EXPECT_EQ(gd.num_stars, 21);
        EXPECT_EQ(gd.num_sessions, 0);
        EXPECT_TRUE(gd.sound_on);
        EXPECT_EQ(gd.id_current_level, "level_1");
        EXPECT_EQ(gd.last_time_for_gift, -1);
        // Whatever of the dictionary could be read is kept; a repeated key keeps its first value.
        EXPECT_LE(gd.levelsOpened.Count(), 1u);
        // The count is 0 when the member is no dictionary at all or is not the damaged one, and 1
        // when one good pair survives. In the repeated-key case level_1 comes with true and then
        // false, so true here means the first won.
        if (gd.levelsOpened.Count()) {
            EXPECT_TRUE(*gd.levelsOpened.Find("level_1"));
        }
        EXPECT_TRUE(Logged(c.expectedLog));
        EXPECT_TRUE(Has("GDB.unreadable"));
    }
}

TEST_F(GDTest, EverySaveRewritesOneLine) {
    std::vector<std::string> written;
    // The event hands over the name of the written file as a view, which is copied into a string
    // to be kept. The listener refers to a local vector and is active until Reset().
    eng::Subscription heard =
        GameData::Written().Subscribe([&](std::string_view f) { written.emplace_back(f); });
    GD& gd = GD::Instance();
    ASSERT_TRUE(gd.Save());
    gd.num_stars = 3;
    gd.levelsOpened.Set("level_1", true);
    ASSERT_TRUE(gd.Save());
    heard.Reset();

    std::string text = ReadFile("GDB");
    // Two saves and still one newline: the second save replaced the line instead of appending to
    // it.
    EXPECT_EQ(CountOf(text, '\n'), 1u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find(R"("levelsOpened":{"keys":["level_1"],"values":[true]})"), std::string::npos);
    EXPECT_NE(text.find(R"("num_stars":3,)"), std::string::npos);
    EXPECT_EQ(written, (std::vector<std::string>{"GDB", "GDB"}));
    // Saving goes through a temporary file of this name, which must not be left behind after
    // success.
    EXPECT_FALSE(Has("GDB.tmp"));

    // Loading again gives the same record.
    const auto opened = gd.levelsOpened;
    // The dictionary was copied before this reset, because gd is not to be used after it.
    GD::ResetInstanceForTests();
    EXPECT_EQ(GD::Instance().num_stars, 3);
    EXPECT_EQ(GD::Instance().levelsOpened, opened);
}

// A batch gathers the saves made inside it (nested ones too) into one write at the outer end, of the record
// as it is then; without a batch every save writes at once.
TEST_F(GDTest, ABatchWritesItsSavesOnceAtTheEnd) {
    std::vector<std::string> written;
    eng::Subscription heard =
        GameData::Written().Subscribe([&](std::string_view f) { written.emplace_back(f); });
    GD& gd = GD::Instance();
    {
        GD::Batch frame;
        gd.num_stars = 1;
        // Inside a batch Save() reports true although nothing has been written yet, so the result
        // says nothing about the disk there.
        EXPECT_TRUE(gd.Save());
        {
            GD::Batch inner;
            gd.num_stars = 2;
            gd.Save();
        }
        // The inner batch has ended by now, but the outer one is still open, so its end wrote
        // nothing.
        EXPECT_TRUE(written.empty());
        EXPECT_FALSE(Has("GDB"));
        gd.num_stars = 3;
        gd.Save();
        gd.num_stars = 4;  // changed after the last save, written all the same
    }
    EXPECT_EQ(written, (std::vector<std::string>{"GDB"}));
    EXPECT_NE(ReadFile("GDB").find(R"("num_stars":4,)"), std::string::npos);

    { GD::Batch quiet; }  // nothing saved, nothing written
    EXPECT_EQ(written.size(), 1u);
    gd.num_stars = 5;
    gd.Save();
    EXPECT_EQ(written.size(), 2u);
    EXPECT_NE(ReadFile("GDB").find(R"("num_stars":5,)"), std::string::npos);

    // A record forgotten inside a batch is not written after it is gone.
    {
        GD::Batch frame;
        // Leaves a write pending, which the reset on the next line must cancel; otherwise the end
        // of the batch would write a record that no longer exists.
        GD::Instance().Save();
        GD::ResetInstanceForTests();
    }
    EXPECT_EQ(written.size(), 2u);
}

TEST_F(GDTest, FailedSaveLeavesThePreviousFileWhole) {
    GD& gd = GD::Instance();
    gd.num_stars = 10;
    ASSERT_TRUE(gd.Save());
    const std::string before = ReadFile("GDB");

    // The temporary file cannot be created: the write fails before the old file is touched.
    std::filesystem::create_directory(root / "GDB.tmp");
    // A directory now occupies the temporary name, so this value reaches memory but not the file.
    gd.num_stars = 99;
    EXPECT_FALSE(gd.Save());
    EXPECT_EQ(ReadFile("GDB"), before);
    EXPECT_TRUE(Logged("could not save GDB"));

    std::filesystem::remove(root / "GDB.tmp");
    // The failure does not stick: once the obstacle is gone, the same record with its 99 stars
    // saves normally.
    ASSERT_TRUE(gd.Save());
    GD::ResetInstanceForTests();
    EXPECT_EQ(GD::Instance().num_stars, 99);
}

TEST_F(GDTest, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    const std::string first = R"({"sound_on":false,"num_stars":4)";  // cut short
    WriteFile("GDB", first);
    GD& gd = GD::Instance();
    EXPECT_EQ(gd.num_stars, 0);
    EXPECT_TRUE(gd.sound_on);
    EXPECT_EQ(ReadFile("GDB.unreadable"), first);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(Logged("GDB cannot be read; kept it as GDB.unreadable"));
    // Saving is allowed again because the damaged text has already been moved to another name, so
    // nothing is lost by writing GDB.
    ASSERT_TRUE(gd.Save());
    EXPECT_EQ(ReadFile("GDB"), kFreshLine);

    // Some of these are valid JSON but not an object, which counts as unreadable too; "{}{}" fails
    // because text follows a complete object.
    const std::string seconds[] = {"not json at all", "[1,2,3]", "null", "\"text\"", "\xFF\xFE{}", "{}{}"};
    for (size_t i = 0; i < std::size(seconds); ++i) {
        SCOPED_TRACE(seconds[i]);
        GD::ResetInstanceForTests();
        WriteFile("GDB", seconds[i]);
        EXPECT_EQ(GD::Instance().num_stars, 0);
        // The plain name is taken by the first file, so the copies are numbered from 1: the first
        // text here goes to GDB.unreadable.1 and the sixth to GDB.unreadable.6.
        const std::string name = "GDB.unreadable." + std::to_string(i + 1);
        EXPECT_EQ(ReadFile(name), seconds[i]);
        EXPECT_TRUE(Logged("kept it as " + name));
    }
    // Keeping six more files did not replace the oldest copy.
    EXPECT_EQ(ReadFile("GDB.unreadable"), first);
}

// A stored file that is there but cannot be read is progress too: moved aside with one error line, never
// replaced silently by defaults.
TEST_F(GDTest, AFileThatCannotBeReadIsMovedAsideWithOneLine) {
    const struct {
        const char* what;
        std::function<bool(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"a directory in its place",
         [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); },
         "is not a regular file"},
        {"a dangling link",
         [](const std::filesystem::path& p) {
             // The target is never created, so the link itself exists while following it finds
             // nothing. That must not be mistaken for a fresh install.
             std::filesystem::create_symlink(p.parent_path() / "nowhere", p);
             return true;
         },
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GD::ResetInstanceForTests();
        // Empties the whole folder so that the plain GDB.unreadable name is free again; the
        // expected message names it exactly.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        logs.clear();
        ASSERT_TRUE(c.make(root / "GDB"));
        GD& gd = GD::Instance();
        EXPECT_EQ(gd.num_stars, 0);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], std::string("GDB cannot be read (it ") + c.why +
                               "); kept it as GDB.unreadable and starting from defaults");
        std::error_code ec;
        // Looks at the link itself instead of following it. Has() would follow the moved link to
        // its absent target and report false.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(root / "GDB.unreadable", ec)));
        gd.num_stars = 2;
        // Once the obstacle has been moved away, GDB can be saved and loaded again as usual.
        EXPECT_TRUE(gd.Save());
        GD::ResetInstanceForTests();
        EXPECT_EQ(GD::Instance().num_stars, 2);
    }
}

TEST_F(GDTest, AFileWithoutReadPermissionIsMovedAside) {
    std::ofstream(root / "GDB") << R"({"num_stars":7})";
    std::filesystem::permissions(root / "GDB", std::filesystem::perms::none);
    // Permissions do not stop a privileged user from reading, so in that case the situation cannot
    // be set up and the test is skipped.
    if (std::ifstream(root / "GDB")) GTEST_SKIP() << "this user (root) reads a file without permission";
    EXPECT_EQ(GD::Instance().num_stars, 0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(
        logs[0],
        "GDB cannot be read (it cannot be opened); kept it as GDB.unreadable and starting from defaults");
    EXPECT_TRUE(Has("GDB.unreadable"));
    // Renaming needs write access to the folder, not read access to the file, so the move works
    // even here.
    EXPECT_FALSE(Has("GDB"));
}

// When the unreadable file cannot even be moved (every aside name taken here), it stays as it is and no
// save of this run replaces it.
TEST_F(GDTest, AFileThatCannotBeReadOrMovedIsNeverOverwritten) {
    std::filesystem::create_directory(root / "GDB");
    // Something inside the directory, read back at the end to show that neither loading nor saving
    // disturbed it.
    std::ofstream(root / "GDB" / "inside") << "progress";
    WriteFile("GDB.unreadable", "x");
    // Takes the numbers 1 to 999, which with the plain name makes 1000 aside names in use.
    for (int i = 1; i < 1000; ++i) WriteFile("GDB.unreadable." + std::to_string(i), "x");
    GD& gd = GD::Instance();
    EXPECT_EQ(gd.num_stars, 0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(
        logs[0],
        "GDB cannot be read (it is not a regular file) and could not be kept aside; starting from defaults "
        "and never saving over it");
    gd.num_stars = 5;
    // Unlike the failed save above, this refusal lasts: the second call is turned down as well,
    // but adds no second log line.
    EXPECT_FALSE(gd.Save());
    EXPECT_FALSE(gd.Save());
    EXPECT_EQ(logs.size(), 2u) << "one line for the refused saves";
    EXPECT_TRUE(Logged("not saving GDB"));
    EXPECT_EQ(ReadFile("GDB/inside"), "progress");
    // No temporary file is left by the refused saves either.
    EXPECT_FALSE(Has("GDB.tmp"));
}

TEST_F(GDTest, BlankOrMissingFileGivesDefaultsWithoutComplaint) {
    // Text made up of nothing but white space counts as no record, so it is neither reported nor
    // kept aside. The case of no file at all is covered by the fresh install test.
    for (const char* text : {"", "\n", "  \r\n"}) {
        GD::ResetInstanceForTests();
        WriteFile("GDB", text);
        EXPECT_EQ(GD::Instance().id_current_level, "level_1");
    }
    EXPECT_TRUE(logs.empty());
    EXPECT_FALSE(Has("GDB.unreadable"));
}

TEST_F(GDTest, LoadReplacesTheInstanceContentsInPlace) {
    GD& gd = GD::Instance();
    gd.num_stars = 1;
    WriteFile("GDB", R"({"num_stars":8,"starsTaken":{"keys":["a","b"],"values":[true,true]}})");
    // An explicit Load() reads the file again into the living object: the unsaved 1 gives way to
    // 8, and references to the record stay valid.
    EXPECT_TRUE(gd.Load());
    EXPECT_EQ(gd.num_stars, 8);
    EXPECT_EQ(gd.starsTaken.Count(), 2u);
    EXPECT_EQ(&gd, &GD::Instance());
}
