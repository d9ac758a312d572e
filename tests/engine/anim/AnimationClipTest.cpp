/*
 * Checks how animation clips are read from JSON, sampled and scanned for events. Most tests parse
 * a small text, then query the clip through callbacks whose results the helpers collect into a
 * vector or string that is easy to compare. Looping is switched off on a parsed clip to compare
 * wrapping with clamping on the same data. The loading test writes its own asset folder, and the
 * error tests match only part of a message, so wording around that part may change.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using eng::AnimationClip;
using eng::AnimProperty;

namespace {

struct Sampled {
    std::string path;
    AnimProperty property;
    float value;
};

// Keeps the callback order, which the tests rely on: index 0 is the first track in the JSON, index
// 1 the second.
std::vector<Sampled> SampleAll(const AnimationClip& clip, float time) {
    std::vector<Sampled> out;
    clip.Sample(time, [&](const std::string& path, AnimProperty p, float v) { out.push_back({path, p, v}); });
    return out;
}

// A scale that grows 1 -> 2 over the clip and a child sprite that fades out over its first half.
const char* kPulse = R"({
    "loop": true,
    "tracks": [
        {"path": "", "property": "localScale.x", "curve": {"keys": [[0, 1, 1, 1], [1, 2, 1, 1]]}},
        {"path": "body/sprite", "property": "color.a", "keys": [{"time": 0, "value": 1, "outTangent": -2},
                                                               {"time": 0.5, "value": 0, "inTangent": -2}]}
    ],
    "events": [{"time": 0.5, "name": "half"}, {"time": 0, "name": "start"}]
})";

// The process id keeps test processes running at the same time apart, and a leftover folder of the
// same name is emptied first. The caller removes the folder when done.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("glorbit_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(AnimationClip, SamplesTwoTracksAndWrapsWhenLooping) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(kPulse));
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);  // the latest key
    auto at = SampleAll(*clip, 0.25f);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].path, "");
    EXPECT_EQ(at[0].property, AnimProperty::LocalScaleX);
    // Both tangents equal the slope of 1, so the scale is a straight line: 1 + 0.25 = 1.25. Alpha
    // falls by 2 per second: 1 - 2 * 0.25 = 0.5.
    EXPECT_NEAR(at[0].value, 1.25f, 1e-5f);
    EXPECT_EQ(at[1].path, "body/sprite");
    EXPECT_EQ(at[1].property, AnimProperty::ColorA);
    EXPECT_NEAR(at[1].value, 0.5f, 1e-5f);
    // Past the first half the sprite's curve holds its last key.
    EXPECT_NEAR(SampleAll(*clip, 0.75f)[1].value, 0.0f, 1e-6f);

    // These times wrap to 0.25 in a clip of length 1; the negative one does so as -0.75 + 1.
    for (float lapped : {1.25f, 3.25f, -0.75f}) {
        auto w = SampleAll(*clip, lapped);
        EXPECT_NEAR(w[0].value, 1.25f, 1e-4f) << lapped;
        EXPECT_NEAR(w[1].value, 0.5f, 1e-4f) << lapped;
    }

    // Without looping, time clamps to the clip: 3.25 reads the pose at 1, and -1 reads the pose at
    // 0.
    clip->loop = false;
    auto end = SampleAll(*clip, 3.25f);
    EXPECT_FLOAT_EQ(end[0].value, 2.0f);
    EXPECT_FLOAT_EQ(end[1].value, 0.0f);
    EXPECT_FLOAT_EQ(SampleAll(*clip, -1.0f)[0].value, 1.0f);
}

TEST(AnimationClip, EventsFireOncePerPassIncludingLaps) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(kPulse));
    ASSERT_TRUE(clip);
    // Joins the names in firing order. The range includes `from` and excludes `to`, so consecutive
    // frames that share a boundary fire an event there once.
    auto fired = [&](float from, float to) {
        std::string names;
        clip->EventsBetween(from, to, [&](const eng::AnimationEvent& e) { names += e.name + " "; });
        return names;
    };
    EXPECT_EQ(fired(0, 0.1f), "start ");
    EXPECT_EQ(fired(0.1f, 0.5f), "");
    EXPECT_EQ(fired(0.5f, 0.6f), "half ");
    // Two laps' worth of time: "start" falls at 1 and 2, "half" at 1.5 and 2.5. Events come out in
    // time order although the JSON lists "half" first.
    EXPECT_EQ(fired(0.6f, 2.6f), "start half start half ");
    EXPECT_EQ(fired(0.3f, 0.3f), "");

    // An event at the very end of a clip that doesn't loop is the exception to the excluded upper
    // bound: reaching the length fires it, and a range starting there doesn't fire it again.
    clip->loop = false;
    clip->events.push_back({1.0f, "end"});
    EXPECT_EQ(fired(0.9f, 1.0f), "end ");
    EXPECT_EQ(fired(1.0f, 1.5f), "");  // the end already fired
    EXPECT_EQ(fired(0.4f, 5.0f), "half end ");
}

TEST(AnimationClip, LoadsFromTheAnimFolderAndReportsBadFiles) {
    auto assets = TempDir("anim");
    std::filesystem::create_directories(assets / "anim" / "items");
    // The explicit length of 2 outlasts the last key at 1.5. The infinite out tangent makes a
    // step, so the value stays 1 at 1.4 and is 0 at 1.6.
    std::ofstream(assets / "anim" / "items" / "star_end.json") << R"({"length": 2, "tracks": [
        {"property": "active", "keys": [[0, 1, 0, "inf"], [1.5, 0]]}]})";
    std::ofstream(assets / "anim" / "broken.json")
        << R"({"tracks": [{"property": "scale.q", "keys": [[0, 1]]}]})";
    std::ofstream(assets / "anim" / "notjson.json") << "{\"tracks\": [";

    std::string error;
    auto clip = AnimationClip::Load(assets, "items/star_end", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "items/star_end");
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
    EXPECT_FLOAT_EQ(SampleAll(*clip, 1.4f)[0].value, 1.0f);
    EXPECT_FLOAT_EQ(SampleAll(*clip, 1.6f)[0].value, 0.0f);

    // The last three names, one climbing out of the folder, one absolute and one empty, are
    // refused for the name itself rather than reported as unreadable files.
    const std::pair<const char*, const char*> bad[] = {
        {"broken", "anim/broken.json: tracks[0].property: unknown property \"scale.q\""},
        {"notjson", "anim/notjson.json: not valid JSON"},
        {"missing", "anim/missing.json: cannot be read"},
        {"../secrets", "not allowed"},
        {"/etc/passwd", "not allowed"},
        {"", "not allowed"},
    };
    for (const auto& [name, message] : bad) {
        EXPECT_FALSE(AnimationClip::Load(assets, name, &error)) << name;
        EXPECT_NE(error.find(message), std::string::npos) << name << " gave: " << error;
    }
    std::filesystem::remove_all(assets);
}

TEST(AnimationClip, MalformedClipsNameTheField) {
    // Each text is valid JSON, so the failure comes from checking the clip's structure. 1e300 fits
    // a double but not a float, and the event at 2 lies past the length of 1.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "expected an object with tracks, found array"},
        {R"({"loop": true})", "tracks: is missing"},
        {R"({"tracks": [], "speed": 2})",
         "unknown field \"speed\" (allowed: name, length, loop, tracks, events)"},
        {R"({"tracks": [], "length": 1e300})", "length: expected a number a float can hold"},
        {R"({"tracks": [], "events": [{"time": 1, "name": ""}]})", "events[0].name: expected a name"},
        {R"({"tracks": [], "loop": 1})", "loop: expected a boolean, found number 1"},
        {R"({"tracks": [], "length": -1})", "length: expected a number at least 0, found number -1"},
        {R"({"tracks": [{"path": "a"}]})", "tracks[0].property: is missing"},
        {R"({"tracks": [{"property": "active"}]})", "tracks[0]: needs either \"curve\" or \"keys\""},
        {R"({"tracks": [{"property": "active", "keys": []}]})", "tracks[0]: the curve has no keys"},
        {R"({"tracks": [{"property": "color.r", "keys": [[0, "x"]]}]})",
         "tracks[0].keys[0][1]: expected a number, found string \"x\""},
        {R"({"tracks": [{"property": "color.r", "path": 3, "keys": [[0, 1]]}]})",
         "tracks[0].path: expected a string, found number 3"},
        {R"({"tracks": [], "events": [{"time": 1}]})", "events[0].name: is missing"},
        {R"({"tracks": [], "length": 1, "events": [{"time": 2, "name": "late"}]})", "\"late\" at 2"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::FromJson(nlohmann::json::parse(text), &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
    for (const char* name :
         {"localPosition.x", "localPosition.y", "localPosition.z", "localRotation", "localScale.x",
          "localScale.y", "color.r", "color.g", "color.b", "color.a", "active"}) {
        auto p = eng::AnimPropertyFromName(name);
        ASSERT_TRUE(p) << name;
        EXPECT_STREQ(eng::AnimPropertyName(*p), name);
    }
    // A second spelling is accepted on input; the name written back is "localRotation", as the
    // loop above shows.
    EXPECT_EQ(eng::AnimPropertyFromName("localRotation.z"), AnimProperty::LocalRotation);
}
