/*
 * Checks the delayed callbacks of a button, the wiring of the shop's back button and a few look-up
 * helpers. A press runs the first callback within the call itself and the second after a delay
 * counted in game time, so the tests press and then advance the world by frames. The callbacks
 * write to a log in the fixture, which shows their order and how often they ran. A wait belongs to
 * the object it was started on and ends with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/ComponentExtension.h"
#include "game/core/DobComponentExtension.h"
#include "game/core/KivButton.h"
#include "game/core/ListExtension.h"
#include "game/director/BtnBack.h"
#include "game/director/ForButton.h"
#include "tests/game/GameTestFixture.h"

namespace {

class ButtonsTest : public GameTestFixture {
protected:
    // A button with a KivButton companion that logs its callbacks with the game time.
    KivButton& MakeKiv(float delay) {
        obj = world->CreateObject("btn");
        button = obj->AddComponent<eng::Button>();
        KivButton* kiv = obj->AddComponent<KivButton>();
        kiv->delaytime = delay;
        int n = 0;
        // The counter is captured by value in a mutable lambda, so it lives on in the stored
        // callback and numbers the presses: first1, then first2.
        kiv->callback_first = [this, n]() mutable { calls.push_back("first" + std::to_string(++n)); };
        kiv->callback_second = [this] {
            calls.push_back("second");
            secondAt.push_back(world->time().time);
        };
        Frame();  // the companion binds itself when it starts
        return *kiv;
    }
    eng::Object* obj = nullptr;
    eng::Button* button = nullptr;
    std::vector<std::string> calls;
    std::vector<double> secondAt;
};

TEST_F(ButtonsTest, KivButtonRunsFirstAtOnceAndSecondAfterTheDelay) {
    MakeKiv(0.3f);
    double pressedAt = world->time().time;
    button->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    // This stops just short of the 0.3 s delay and the next 0.05 s goes past it; the tolerance
    // below is about one 60 Hz frame.
    Run(0.28);
    EXPECT_EQ(calls.size(), 1u);
    Run(0.05);
    ASSERT_EQ(secondAt.size(), 1u);
    EXPECT_NEAR(secondAt[0] - pressedAt, 0.3, 1.0 / 60 + 1e-4);
}

TEST_F(ButtonsTest, TwoPressesWithinTheDelayRunFirstFirstSecondSecond) {
    MakeKiv(0.3f);
    button->Press();
    Frame();
    // The second press neither cancels nor joins the wait already running, so two second callbacks
    // arrive.
    button->Press();
    Run(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "second", "second"}));
}

TEST_F(ButtonsTest, SecondCallbackWaitsWhilePausedAndDiesWithItsObject) {
    MakeKiv(0.3f);
    button->Press();
    world->time().timeScale = 0;
    Run(0.0);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(calls.size(), 1u) << "paused game time";
    world->time().timeScale = 1;
    Run(0.1);
    world->Destroy(obj);
    // The wait had used 0.1 s of its 0.3 s when the object went, so this would be long enough for
    // it to finish.
    Run(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
}

TEST_F(ButtonsTest, SecondCallbackIsReadAfterTheWait) {
    KivButton& kiv = MakeKiv(0.2f);
    button->Press();
    // Swapped while the wait is running: the log shows the new callback, so the press does not fix
    // which one will run.
    kiv.callback_second = [this] { calls.push_back("replaced"); };
    Run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "replaced"}));
}

TEST_F(ButtonsTest, UnsetKivButtonDoesNothing) {
    obj = world->CreateObject("btn");
    button = obj->AddComponent<eng::Button>();
    obj->AddComponent<KivButton>();
    Frame();
    button->Press();
    Run(0.1);
    SUCCEED();
}

TEST_F(ButtonsTest, InvokeDelayed) {
    eng::Object* host = world->CreateObject("host");
    auto* c = host->AddComponent<eng::Button>();
    int ran = 0;
    DobComponentExtension::InvokeDelayed(
        c, [&] { ++ran; }, 0);
    EXPECT_EQ(ran, 0) << "a delay of 0 lets the frame finish first";
    Frame();
    EXPECT_EQ(ran, 1);
    DobComponentExtension::InvokeDelayed(
        c, [&] { ++ran; }, 0.5f);
    Run(0.2);
    // Destroyed 0.2 s into a 0.5 s delay; the second that follows would otherwise bring the count
    // to 2.
    world->Destroy(host);
    Run(1.0);
    EXPECT_EQ(ran, 1) << "the host went first";
}

TEST_F(ButtonsTest, BtnBackAndForButton) {
    world->LoadScene("intro");
    Run(1.6);
    MainDirector* md = MainDirector::Instance();
    ASSERT_NE(md, nullptr);
    md->AddGameEvent(GameEvent::REQ_OPEN_SHOP);
    Frame();
    // One frame carries out the scene load; this one runs in the loaded shop before its button is
    // pressed.
    Frame();
    ASSERT_EQ(world->sceneName(), "shop");
    auto* back = world->FindObjectOfType<BtnBack>();
    ASSERT_NE(back, nullptr);
    back->gameObject().GetComponent<eng::Button>()->Press();
    // No frame has run since the press, so the window changes within Press itself.
    EXPECT_EQ(md->CurrentWindow(), WindowID::UI_MENU_START);
    SoundsDirector* sounds = md->Sounds();
    ASSERT_NE(sounds, nullptr);
    ASSERT_FALSE(sounds->as_sounds.empty());
    EXPECT_TRUE(sounds->as_sounds[0]->isPlaying()) << "ForButton's click";
    EXPECT_EQ(sounds->as_sounds[0]->clip, sounds->c_click);
}

TEST_F(ButtonsTest, LookUpHelpers) {
    eng::Object* o = world->CreateObject("o");
    auto* a = o->AddComponent<eng::Button>();
    auto* b = o->AddComponent<eng::Button>();
    // The search covers the object of the component passed in, that component included, in the
    // order the buttons were added, and gives null once both are disabled.
    EXPECT_EQ(ComponentExtension::GetFirstEnabled<eng::Button>(*a), a);
    a->SetEnabled(false);
    EXPECT_EQ(ComponentExtension::GetFirstEnabled<eng::Button>(*a), b);
    b->SetEnabled(false);
    EXPECT_EQ(ComponentExtension::GetFirstEnabled<eng::Button>(*a), nullptr);
    std::vector<int> v{4, 5, 6};
    EXPECT_EQ(ListExtension::Front(v), 4);
    EXPECT_EQ(ListExtension::Back(v), 6);
}

}  // namespace
