/*
 * Checks how a text types itself in, from the arithmetic up to the running component. The first
 * two tests call the static helpers alone: one turns a duration and a character count into
 * scramble steps per character, the other splits UTF-8 into code points. The rest load their
 * objects from inline JSON, step the world to chosen times, and read back what the TextMesh shows
 * or what was logged.
 */
#include "game/effects/GameText.h"

#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "tests/game/effects/EffectsTestWorld.h"

namespace {

// One step lasts 0.05 s, as 10 characters of 3 steps in 1.5 s show. So 1.8 s over 10 characters
// gives 0.18 s each, which holds 3 whole steps, while over 40 it gives 0.045 s, less than one
// step, and the minimum of 1 applies.
TEST(GameTextSteps, StepsPerCharacter) {
    const struct {
        float dt;
        size_t chars;
        int steps;
    } cases[] = {
        {1.8f, 10, 3},  // 1.5 s of typing
        {1.8f, 40, 1},  // would be 0: every character shows at once
        {1.5f, 10, 3},  // exactly 3, not 2.999...
        {1.8f, 0, 1},   // an empty text divides by nothing
        {0, 5, 1},
        {-4, 5, 1},
        {std::numeric_limits<float>::quiet_NaN(), 5, 1},
        {1e30f, 5, GameText::kMaxStepsPerChar},  // a huge value is capped, not overflowed
        {std::numeric_limits<float>::infinity(), 1, GameText::kMaxStepsPerChar},
    };
    for (auto c : cases)
        EXPECT_EQ(GameText::StepsPerChar(c.dt, c.chars), c.steps) << c.dt << " over " << c.chars;
}

TEST(GameTextSteps, CodePointsNotBytes) {
    const struct {
        const char* text;
        std::vector<std::string> points;
    } cases[] = {
        {"", {}},
        {"ab c", {"a", "b", " ", "c"}},
        {"ça★", {"ç", "a", "★"}},
        {"\xF0\x9F\x8E\xA8!", {"\xF0\x9F\x8E\xA8", "!"}},  // a four-byte code point
        {"\xFF"
         "a",
         {"\xFF", "a"}},                 // a stray byte stands alone
        {"\xE2\x98", {"\xE2", "\x98"}},  // a cut-off sequence too
    };
    for (const auto& c : cases) EXPECT_EQ(GameText::CodePoints(c.text), c.points) << c.text;
}

class GameTextTest : public EffectsTestWorld {
protected:
    GameText* Make(const std::string& text, eng::Json position = {0, 0}, float dtAnim = 1.8f) {
        Load({{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {0, 0, -10}},
               {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
              {{"name", "text"},
               {"position", position},
               {"components",
                {{{"type", "TextMesh"}, {"text", text}, {"anchor", "MiddleCenter"}},
                 {{"type", "GameText"}, {"dt_anim", dtAnim}}}}}});
        return world->FindObjectOfType<GameText>();
    }
    // Finds the object by name, so a test that makes a second text must first destroy the old one.
    std::string Shown() const { return world->Find("text")->GetComponent<eng::TextMesh>()->text; }
};

TEST_F(GameTextTest, TypesInWhenInViewAndEndsWithTheText) {
    GameText* g = Make("paint wall");  // 10 characters, 3 steps each: 1.5 s
    Frames(1);
    ASSERT_TRUE(g->showed());
    // Typing: the shown text grows one character per 0.15 s, the last one still scrambling.
    std::vector<size_t> lengths;
    // Each time falls inside a character's 0.15 s: 0.4 / 0.15 = 2.67, so two characters have
    // settled and the third is scrambling. The text is plain ASCII, so dropping the last byte
    // drops just that character.
    for (double t : {0.1, 0.4, 0.7, 1.0, 1.3}) {
        RunTo(t);
        lengths.push_back(GameText::CodePoints(Shown()).size());
        EXPECT_EQ(Shown().substr(0, Shown().size() - 1),
                  std::string("paint wall").substr(0, Shown().size() - 1));
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{1, 3, 5, 7, 9}));
    RunTo(1.42);
    EXPECT_EQ(GameText::CodePoints(Shown()).size(), 10u);  // the last character is still settling
    RunTo(1.52);
    EXPECT_EQ(Shown(), "paint wall");
    RunTo(3);
    EXPECT_EQ(Shown(), "paint wall");
}

TEST_F(GameTextTest, StaysBlankOutOfViewAndDoesNotRestartWhenSeenAgain) {
    GameText* g = Make("hello", {0, 30});
    RunTo(2);
    EXPECT_FALSE(g->showed());
    EXPECT_EQ(Shown(), "");
    auto* cam = eng::Camera::main();
    cam->transform().SetPosition(eng::Vec3(0, 30, -10));
    RunTo(4);
    EXPECT_EQ(Shown(), "hello");
    cam->transform().SetPosition(eng::Vec3(0, 0, -10));  // away and back
    RunTo(5);
    cam->transform().SetPosition(eng::Vec3(0, 30, -10));
    // Two frames are far too short to type five characters again, so a full text here proves that
    // the typing did not restart.
    Frames(2);
    EXPECT_EQ(Shown(), "hello");
}

TEST_F(GameTextTest, MultiByteCharactersTypeWholeAndNeverShowABrokenByte) {
    const std::string text = "ça ★ é";
    Make(text, {0, 0}, 0.6f);  // 6 code points, 2 steps each
    Frames(1);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // CodePoints returns a stray byte as a piece of its own, so a one-byte piece of 0x80 or
        // more means a character was cut.
        for (const auto& p : GameText::CodePoints(Shown()))
            EXPECT_FALSE(p.size() == 1 && static_cast<unsigned char>(p[0]) >= 0x80)
                << "broken byte in " << Shown();
    }
    EXPECT_EQ(Shown(), text);
}

TEST_F(GameTextTest, EmptyTextAndHugeDurationAreHarmless) {
    Make("");
    RunTo(1);
    EXPECT_EQ(Shown(), "");
    world->DestroyImmediate(world->Find("text"));

    Make("ab", {0, 0}, 1e30f);
    RunTo(3);
    EXPECT_EQ(GameText::CodePoints(Shown()).size(), 1u);  // still scrambling its first character
    EXPECT_EQ(Logged("GameText"), 0);
}

TEST_F(GameTextTest, NeedsATextMesh) {
    Load({{{"name", "bare"}, {"components", {{{"type", "GameText"}}}}}});
    Frames(2);
    // Two frames ran, yet one line is expected: the complaint is not repeated each frame.
    EXPECT_EQ(Logged("bare: GameText needs a TextMesh"), 1);
}

}  // namespace
