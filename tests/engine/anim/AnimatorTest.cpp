#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimFields.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"

using namespace eng;

namespace {

// Stands in for a sprite: a coloured component the animator can drive.
class TestTint : public Component, public Tintable {
public:
    Color color{0.2f, 0.4f, 0.6f, 1.0f};
    int sets = 0;
    Color tint() const override { return color; }
    void SetTint(const Color& c) override {
        color = c;
        ++sets;
    }
};

class EventRecorder : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> events;
    void OnAnimationEvent(const std::string& name) override { events.push_back(name); }
};

// Curve and gradient editor fields, set from scene data.
class CurveHolder : public Component {
public:
    AnimationCurve curve;
    Gradient colors;
};
REGISTER_COMPONENT(CurveHolder, FIELD(curve), FIELD(colors))

struct LogLines {
    std::vector<std::string> lines;
    int id;
    LogLines() {
        Log::SetEcho(false);
        id = Log::AddListener([this](Severity, const std::string& m) { lines.push_back(m); });
    }
    ~LogLines() {
        Log::RemoveListener(id);
        Log::SetEcho(true);
    }
};

struct AnimatorTest : ::testing::Test {
    LogLines log;
    bool expectLog = false;  // a test that checks its log lines sets this
    std::vector<std::filesystem::path> savedRoots;
    World world;
    Object* obj = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        savedRoots = Assets::Roots();
        Assets::SetRoot(std::filesystem::path(GLORBIT_TEST_DIR) / "engine/anim/fixtures");
        AnimationClipLibrary::ClearCache();
        obj = world.CreateObject("mover");
        anim = obj->AddComponent<Animator>();
        anim->clips = {"slide", "pop", "spin_loop", "fade", "blink", "missing_child"};
    }
    void TearDown() override {
        if (!expectLog) {
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        }
        AnimationClipLibrary::ClearCache();
        Assets::SetRoots(savedRoots);
    }
    // Frames of `dt` until `seconds` have passed.
    void Run(float seconds, float dt = 0.125f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) world.Frame(dt);
    }
};

}  // namespace

TEST_F(AnimatorTest, PlayByNameFollowsTheCurvesAndKeepsOtherChannels) {
    obj->transform().SetLocalPosition(Vec3(5, 7, 3));
    obj->transform().SetLocalScale(Vec2(2, 3));
    ASSERT_TRUE(anim->Play("slide"));
    // The first pose shows at once.
    EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.0f);
    EXPECT_TRUE(anim->IsPlaying("slide"));

    struct Case {
        float at, x, rotation;
    };
    // x is a straight line 0 -> 2; the rotation eases 0 -> 90 with flat ends: 90 * (3t^2 - 2t^3).
    const Case cases[] = {
        {0.25f, 0.5f, 14.0625f}, {0.5f, 1.0f, 45.0f}, {0.75f, 1.5f, 75.9375f}, {1.0f, 2.0f, 90.0f}};
    float elapsed = 0;
    for (const Case& c : cases) {
        Run(c.at - elapsed);
        elapsed = c.at;
        EXPECT_NEAR(obj->transform().localPosition().x, c.x, 1e-4f) << c.at;
        EXPECT_NEAR(obj->transform().localRotation(), c.rotation, 1e-3f) << c.at;
        EXPECT_NEAR(anim->normalizedTime(), c.at, 1e-5f) << c.at;
    }
    // Unanimated channels are left alone.
    EXPECT_FLOAT_EQ(obj->transform().localPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(obj->transform().localPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(obj->transform().localScale().y, 3.0f);

    // Ended: not playing, holds the last pose, still names the clip.
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FALSE(anim->IsPlaying("slide"));
    EXPECT_EQ(anim->currentClip(), "slide");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 2.0f);

    // Playing again starts from the beginning; playing mid-way restarts too.
    anim->Play("slide");
    Run(0.5f);
    anim->Play("slide");
    EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.0f);
    Run(0.25f);
    EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 1e-4f);
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentClip(), "");
    Run(0.5f);
    EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 1e-4f);  // stopped where it was
}

TEST_F(AnimatorTest, QueuedClipStartsWhenTheCurrentOneEnds) {
    world.CreateObject("sprite", world.CreateObject("body", obj))->AddComponent<TestTint>();
    ASSERT_TRUE(anim->Play("slide"));
    ASSERT_TRUE(anim->PlayQueued("pop"));
    EXPECT_EQ(anim->queuedCount(), 1u);
    Run(0.875f);
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1.0f);
    // This frame crosses the end of "slide": its last pose, then 0.075 s of "pop".
    world.Frame(0.2f);
    EXPECT_TRUE(anim->IsPlaying("pop"));
    EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 2.0f);
    EXPECT_NEAR(obj->transform().localRotation(), 90.0f, 1e-4f);
    EXPECT_NEAR(anim->time(), 0.075f, 1e-5f);
    EXPECT_NEAR(obj->transform().localScale().x, 1.0f + 2.5f * 0.075f, 1e-4f);
    EXPECT_NEAR(obj->transform().localScale().y, 1.0f + 2.5f * 0.075f, 1e-4f);
    Run(0.25f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentClip(), "pop");
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1.5f);

    // With nothing playing a queued clip starts at once.
    ASSERT_TRUE(anim->PlayQueued("slide"));
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_EQ(anim->queuedCount(), 0u);

    // Play replaces the current clip and drops the queue.
    anim->PlayQueued("pop");
    anim->Play("fade");
    EXPECT_EQ(anim->queuedCount(), 0u);
    Run(1.0f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->currentClip(), "fade");

    // Several queued clips play in turn, even when one frame passes more than one of them.
    anim->Play("pop");
    anim->PlayQueued("pop");
    anim->PlayQueued("slide");
    world.Frame(0.5f);  // 0.2 + 0.2 + 0.1 into "slide"
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_NEAR(anim->time(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, LoopingClipPlaysOnAndHandsOverToAQueueAtTheEndOfItsLap) {
    struct Case {
        const char* clip;
        float after;
        bool playing;
    };
    const Case cases[] = {{"slide", 1.0f, false},
                          {"slide", 3.0f, false},
                          {"pop", 0.25f, false},
                          {"spin_loop", 0.25f, true},
                          {"spin_loop", 3.25f, true}};
    for (const Case& c : cases) {
        anim->Play(c.clip);
        Run(c.after);
        EXPECT_EQ(anim->IsPlaying(), c.playing) << c.clip << " after " << c.after;
        EXPECT_EQ(anim->IsPlaying(c.clip), c.playing) << c.clip;
    }
    // 3.25 s of a 0.5 s loop: six laps done and half of the seventh; 180 degrees per lap, linear.
    EXPECT_NEAR(anim->normalizedTime(), 6.5f, 1e-4f);
    EXPECT_NEAR(obj->transform().localRotation(), 90.0f, 1e-3f);

    anim->PlayQueued("slide");
    EXPECT_TRUE(anim->IsPlaying("spin_loop"));
    world.Frame(0.125f);
    EXPECT_TRUE(anim->IsPlaying("spin_loop"));
    world.Frame(0.25f);  // the lap ends 0.125 s into this frame
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_NEAR(anim->time(), 0.125f, 1e-5f);
    EXPECT_NEAR(obj->transform().localPosition().x, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, ColourChannelsDriveTheFirstTintableOfTheTarget) {
    Object* body = world.CreateObject("body", obj);
    Object* sprite = world.CreateObject("sprite", body);
    sprite->AddComponent<EventRecorder>();  // not coloured: skipped
    auto* tint = sprite->AddComponent<TestTint>();
    auto* second = sprite->AddComponent<TestTint>();
    ASSERT_TRUE(anim->Play("fade"));
    EXPECT_FLOAT_EQ(tint->color.a, 1.0f);
    Run(0.25f);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
    // Only alpha is animated: the hue stays.
    EXPECT_FLOAT_EQ(tint->color.r, 0.2f);
    EXPECT_FLOAT_EQ(tint->color.g, 0.4f);
    EXPECT_FLOAT_EQ(tint->color.b, 0.6f);
    Run(0.5f);
    EXPECT_NEAR(tint->color.a, 0.0f, 1e-5f);
    EXPECT_EQ(second->sets, 0);
    EXPECT_FLOAT_EQ(second->color.a, 1.0f);
    // One write per sample, not one per channel.
    int sets = tint->sets;
    Run(0.5f);
    EXPECT_EQ(tint->sets, sets);  // ended: no more writes
}

TEST_F(AnimatorTest, ActiveTrackSwitchesAChildOffAndOn) {
    Object* light = world.CreateObject("light", obj);
    auto* tint = light->AddComponent<TestTint>();
    ASSERT_TRUE(anim->Play("blink"));
    struct Case {
        float at;
        bool active;
    };
    const Case cases[] = {{0.125f, true}, {0.25f, false}, {0.375f, false}, {0.5f, true}, {0.75f, true}};
    float elapsed = 0;
    for (const Case& c : cases) {
        Run(c.at - elapsed);
        elapsed = c.at;
        EXPECT_EQ(light->activeSelf(), c.active) << c.at;
        EXPECT_EQ(tint->isActiveAndEnabled(), c.active) << c.at;
    }
    EXPECT_TRUE(obj->activeSelf());
    // A clip switches an inactive child on, and the inactive child is still found by its path.
    light->SetActive(false);
    anim->Play("blink");
    EXPECT_TRUE(light->activeSelf());
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheClip) {
    anim->Play("slide");
    Run(0.25f);
    world.time().timeScale = 0;
    Run(1.0f);
    EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-5f);
    world.time().timeScale = 0.5f;
    Run(0.5f);  // a quarter second of game time
    EXPECT_NEAR(obj->transform().localPosition().x, 1.0f, 1e-4f);

    // The animator's own speed multiplies the game time.
    world.time().timeScale = 1;
    anim->speed = 2;
    anim->Play("slide");
    Run(0.25f);
    EXPECT_NEAR(obj->transform().localPosition().x, 1.0f, 1e-4f);
    anim->speed = 0;
    Run(0.25f);
    EXPECT_NEAR(obj->transform().localPosition().x, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownOrBrokenClipsLogOnceAndChangeNothing) {
    anim->AddClip("broken");
    anim->AddClip("bad_property");
    expectLog = true;
    anim->Play("slide");
    Run(0.25f);
    struct Case {
        const char* name;
        const char* mention;  // the log line names the problem
    };
    const Case cases[] = {{"nope", "no clip named \"nope\""},
                          {"broken", "anim/broken.json: not valid JSON"},
                          {"bad_property", "unknown property \"localScale.z\""}};
    for (const Case& c : cases) {
        log.lines.clear();
        EXPECT_FALSE(anim->Play(c.name)) << c.name;
        EXPECT_FALSE(anim->PlayQueued(c.name)) << c.name;
        EXPECT_FALSE(anim->Play(c.name)) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(c.mention), std::string::npos) << log.lines[0];
        EXPECT_TRUE(anim->IsPlaying("slide")) << c.name;
        EXPECT_EQ(anim->queuedCount(), 0u);
    }
    // The clip on disk is not in this animator's list: unknown to it.
    Animator* other = world.CreateObject("other")->AddComponent<Animator>();
    log.lines.clear();
    EXPECT_FALSE(other->Play("slide"));
    EXPECT_EQ(log.lines.size(), 1u);
    // A broken file is reported once for the whole game, not once per animator.
    other->AddClip("broken");
    log.lines.clear();
    EXPECT_FALSE(other->Play("broken"));
    EXPECT_TRUE(log.lines.empty());

    Run(0.25f);
    EXPECT_NEAR(obj->transform().localPosition().x, 1.0f, 1e-4f);

    // A track naming a missing child is reported once; the clip's other tracks still play.
    log.lines.clear();
    anim->Play("missing_child");
    anim->Play("missing_child");
    Run(0.25f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"nobody\""), std::string::npos) << log.lines[0];
    EXPECT_NEAR(obj->transform().localPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, EventsReachListenersAndReceiversOncePerPass) {
    auto* rec = obj->AddComponent<EventRecorder>();
    auto* off = obj->AddComponent<EventRecorder>();
    off->SetEnabled(false);
    std::vector<std::string> heard;
    int id = anim->AddEventListener([&](const std::string& e) { heard.push_back(e); });

    anim->Play("slide");
    Run(0.5f);  // "halfway" at 0.5 is not passed yet: times before 0.5 only
    EXPECT_TRUE(heard.empty());
    world.Frame(0.125f);
    EXPECT_EQ(heard, (std::vector<std::string>{"halfway"}));
    Run(1.0f);  // "arrived" sits at the end: fires once when reached
    EXPECT_EQ(heard, (std::vector<std::string>{"halfway", "arrived"}));
    EXPECT_EQ(rec->events, heard);
    EXPECT_TRUE(off->events.empty());

    // A looping clip fires its lap event each lap, the first on the first advance.
    heard.clear();
    anim->Play("spin_loop");
    Run(1.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"lap", "lap", "lap"}));

    // A handler that plays another clip takes over at once.
    anim->RemoveEventListener(id);
    Object* body = world.CreateObject("body", obj);
    world.CreateObject("sprite", body)->AddComponent<TestTint>();
    anim->AddEventListener([&](const std::string& e) {
        if (e == "faded") anim->Play("pop");
    });
    anim->Play("fade");
    world.Frame(0.625f);
    EXPECT_TRUE(anim->IsPlaying("pop"));
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1.0f);  // pop's first pose
}

TEST(AnimFields, CurvesAndGradientsComeFromSceneData) {
    World world;
    const char* doc = R"({"objects": [{"name": "holder", "components": [{"type": "CurveHolder",
        "curve": {"keys": [[0, 0, 1, 1], [2, 2, 1, 1]]},
        "colors": {"colorKeys": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphaKeys": [[0, 1], [1, 0]]}}]}]})";
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadDocument(world, Json::parse(doc), "holder.json", &error)) << error;
    auto* h = world.Find("holder")->GetComponent<CurveHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_NEAR(h->curve.Evaluate(1.0f), 1.0f, 1e-5f);
    Color mid = h->colors.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    // Written back in a form that reads again to the same value.
    const ComponentType* type = h->type();
    ASSERT_NE(type, nullptr);
    auto again = AnimationCurve::FromJson(type->Field("curve")->write(*h));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, h->curve);
    auto gradient = Gradient::FromJson(type->Field("colors")->write(*h));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(*gradient, h->colors);

    struct Bad {
        const char* field;
        const char* value;
        const char* mention;
    };
    const Bad bad[] = {{"curve", R"({"keys": [[0, "x"]]})", "field 'curve': keys[0][1]: expected a number"},
                       {"curve", "3", "field 'curve': expected {\"keys\": [...]}"},
                       {"colors", R"({"alphaKeys": [[2, 1]]})",
                        "field 'colors': alphaKeys[0][0]: expected a number from 0 to 1"},
                       {"colors", R"({"mode": "wavy"})", "mode: expected \"blend\" or \"fixed\""}};
    for (const Bad& b : bad) {
        Json scene = Json::parse(R"({"objects": [{"name": "h", "components": [{"type": "CurveHolder"}]}]})");
        scene["objects"][0]["components"][0][b.field] = Json::parse(b.value);
        LogLines quiet;
        std::string why;
        EXPECT_FALSE(SceneLoader::LoadDocument(world, scene, "bad.json", &why)) << b.value;
        EXPECT_NE(why.find(b.mention), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST(AnimatorScene, SampleSceneAnimatorPlaysItsDefaultClipOnAwake) {
    auto saved = Assets::Roots();
    Assets::SetRoot(GLORBIT_SOURCE_ASSETS);
    AnimationClipLibrary::ClearCache();
    {
        World world;
        LogLines log;
        std::string error;
        ASSERT_TRUE(SceneLoader::Load(world, "sample_animator", &error)) << error;
        Object* pulse = world.Find("pulse");
        ASSERT_NE(pulse, nullptr);
        auto* a = pulse->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->IsPlaying("sample_pulse"));
        for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);
        EXPECT_TRUE(a->IsPlaying("sample_pulse"));
        // Every animator of the sample scene found its clips and targets.
        for (auto* other : world.FindObjectsOfType<Animator>()) EXPECT_NE(other->currentClip(), "");
        // Every shipped clip reads.
        auto names = Assets::List("anim", ".json");
        EXPECT_FALSE(names.empty());
        for (const auto& n : names) EXPECT_NE(AnimationClipLibrary::Get(n), nullptr) << n;
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
    AnimationClipLibrary::ClearCache();
    Assets::SetRoots(saved);
}

TEST_F(AnimatorTest, EmptyClipsHoldOrPassOnAndFireTheirEventsOnce) {
    auto makeClip = [](const char* name, bool loop, const char* event) {
        AnimationClip c;
        c.name = name;
        c.loop = loop;
        c.tracks.push_back({"", AnimProperty::LocalPositionY, AnimationCurve({{0, 3, 0, 0}})});
        c.events.push_back({0, event});
        return c;
    };
    AnimationClipLibrary::Register(makeClip("pose", true, "posed"));
    AnimationClipLibrary::Register(makeClip("flash", false, "flashed"));
    anim->AddClip("pose");
    anim->AddClip("flash");
    std::vector<std::string> heard;
    anim->AddEventListener([&](const std::string& e) { heard.push_back(e); });

    anim->Play("pose");
    EXPECT_FLOAT_EQ(obj->transform().localPosition().y, 3.0f);
    Run(0.5f);
    EXPECT_TRUE(anim->IsPlaying("pose"));
    EXPECT_EQ(heard, (std::vector<std::string>{"posed"}));

    heard.clear();
    anim->Play("flash");
    anim->PlayQueued("slide");
    world.Frame(0.125f);
    EXPECT_EQ(heard, (std::vector<std::string>{"flashed"}));
    EXPECT_TRUE(anim->IsPlaying("slide"));
    EXPECT_NEAR(anim->time(), 0.125f, 1e-6f);
    EXPECT_FLOAT_EQ(obj->transform().localPosition().y, 3.0f);  // slide leaves y alone
}
