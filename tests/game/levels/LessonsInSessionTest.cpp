// A shipped lesson in a running level: steering and the music pause while it is open, closing gives them
// back, and the level reloaded in the same run starts without it.
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundsDirector.h"
#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/levels/Lessons.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

class LessonsInSession : public SessionTestFixture {
protected:
    void SetUp() override {
        SessionTestFixture::SetUp();
        LessonPanel::ForgetShownForTests();
    }
    void TearDown() override {
        LessonPanel::ForgetShownForTests();
        SessionTestFixture::TearDown();
    }
    float MusicVolume() {
        SoundsDirector* s = SoundsDirector::Instance();
        eng::AudioSource* a = s ? s->as_music.get() : nullptr;
        return a ? a->volume : -1;
    }
};

TEST_F(LessonsInSession, PausesSteeringAndMusicUntilClosedOncePerRun) {
    // A level played before, as from the menus: the application director and its music are up.
    ASSERT_NE(StartLevel("level_2"), nullptr);
    const float full = MusicVolume();
    ASSERT_GT(full, 0) << "no music playing";
    ASSERT_NE(StartLevel("level_1", {At("block", 0, -2, "floor"), At("lesson_steer", 0, 0, "lesson")}),
              nullptr);
    auto* blobs = world->FindObjectOfType<BulbDirector>();
    ASSERT_NE(blobs, nullptr);
    Lessons* lesson = Named<Lessons>("lesson");
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(lesson->isOpen());
    EXPECT_TRUE(blobs->steeringPaused());
    Run(0.5);
    EXPECT_NEAR(MusicVolume(), full * 0.5f, 1e-4f);

    // The right arrow held: the blob, resting on the floor, is not steered.
    Bubl* b = blobs->current.get();
    ASSERT_NE(b, nullptr);
    eng::Input::State().SetKey(eng::InputKey::Right, true);
    Run(0.5);
    EXPECT_EQ(b->dt_cur_move_x, 0);

    lesson->btn_next->Press();
    lesson->btn_next->Press();
    EXPECT_EQ(lesson->index_current_lesson, 2);
    lesson->btn_close->Press();
    Frame();
    EXPECT_EQ(Named<Lessons>("lesson"), nullptr);
    EXPECT_FALSE(blobs->steeringPaused());
    Run(0.2);
    EXPECT_GT(b->dt_cur_move_x, 0) << "steering is back";
    eng::Input::State().SetKey(eng::InputKey::Right, false);
    Run(1.2);
    EXPECT_NEAR(MusicVolume(), full, 0.11f);

    // The same level again in this run: no lesson, nothing paused.
    StartLevel("level_1", {At("block", 0, -2, "floor"), At("lesson_steer", 0, 0, "lesson")});
    Frame();
    EXPECT_EQ(Named<Lessons>("lesson"), nullptr);
    auto* again = world->FindObjectOfType<BulbDirector>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->steeringPaused());
}

TEST_F(LessonsInSession, LeavingTheLevelWithALessonOpenGivesTheMusicBack) {
    ASSERT_NE(StartLevel("level_2"), nullptr);
    const float full = MusicVolume();
    ASSERT_GT(full, 0) << "no music playing";
    StartLevel("level_1", {At("lesson_steer", 0, 0, "lesson")});
    ASSERT_NE(Named<Lessons>("lesson"), nullptr);
    EXPECT_NEAR(MusicVolume(), full * 0.5f, 1e-4f);
    // Back to the menus (or any other scene) before the lesson is closed.
    world->LoadScene("level_3");
    Frame();
    Frame();
    EXPECT_NEAR(MusicVolume(), full, 1e-4f);
}

}  // namespace
