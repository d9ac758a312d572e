/*
 * Pins the world's frame contract: which component callbacks run, in what order, and when
 * creation, destruction, activation and scene changes take effect. Most tests attach a component
 * that writes each callback into a log shared through a global pointer, step the world with
 * hand-picked frame lengths and compare the whole log. Others check references to destroyed
 * targets, searches and transform arithmetic. The log is cleared between phases, so each
 * comparison covers only what happened since.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace eng;

namespace {

// Points at the running test's log, and is null outside a test, when Rec drops its text.
std::vector<std::string>* g_log = nullptr;
void Rec(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

// Logs each lifecycle callback as "name.Callback", so that several instances can share one log and
// still be told apart.
class Recorder : public Component {
public:
    explicit Recorder(std::string n = "r") : n_(std::move(n)) {}
    void Awake() override { Rec(n_ + ".Awake"); }
    void OnEnable() override { Rec(n_ + ".OnEnable"); }
    void OnDisable() override { Rec(n_ + ".OnDisable"); }
    void Start() override { Rec(n_ + ".Start"); }
    void Update() override { Rec(n_ + ".Update"); }
    void FixedUpdate() override { Rec(n_ + ".FixedUpdate"); }
    void LateUpdate() override { Rec(n_ + ".LateUpdate"); }
    void OnDestroy() override { Rec(n_ + ".OnDestroy"); }
    std::string n_;
};

class Quiet : public Component {};

// A World local to a test body is destroyed before TearDown runs, so callbacks during its
// destruction still find a valid log.
struct WorldTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

}  // namespace

TEST_F(WorldTest, CallbackOrderOverFramesWithPhysicsSteps) {
    World w;
    auto* o = w.CreateObject("a");
    o->AddComponent<Recorder>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    log.clear();
    // 0.03 s: one physics step in the first frame, then the accumulator (0.01 + 0.03) gives two.
    w.Frame(0.03f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    w.Frame(0.03f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    // The two steps before used up the accumulated 0.04 s, so 0.005 s is too little for another.
    w.Frame(0.005f);  // no step this frame
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
    log.clear();
    w.Destroy(o);
    EXPECT_TRUE(log.empty());  // deferred to the end of the frame
    // An object waiting to be destroyed still gets the Update and LateUpdate of that frame;
    // OnDisable and OnDestroy follow them.
    w.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(w.objects().empty());
}

TEST_F(WorldTest, StartingOutsideAFrameStartsOnlyTheWaitingOnesAndOnce) {
    World w;
    w.CreateObject("a")->AddComponent<Recorder>("a");
    auto* off = w.CreateObject("off")->AddComponent<Recorder>("off");
    off->SetEnabled(false);
    // Drops the Awake and OnEnable entries, and whatever disabling logged.
    log.clear();
    w.StartWaiting();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start"}));
    EXPECT_EQ(w.time().frameCount, 0u);
    log.clear();
    // The frame after starts nobody again; the disabled one still waits for its enabling.
    w.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
    log.clear();
    // OnEnable runs inside this call, while Start waits for the next frame and comes before that
    // frame's first Update.
    off->SetEnabled(true);
    w.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"off.OnEnable", "off.Start", "a.Update", "off.Update",
                                             "a.LateUpdate", "off.LateUpdate"}));
}

TEST_F(WorldTest, BacklogIsCappedAndTimeScaleZeroFreezesPhysics) {
    World w;
    auto* o = w.CreateObject("a");
    o->AddComponent<Recorder>("a");
    w.Frame(1.0f);  // a long hitch: at most 0.1 s of steps
    // 0.1 s divided into 0.02 s steps gives 5; uncapped, the 1 s hitch would ask for 50.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 5);
    log.clear();
    w.time().timeScale = 0;
    w.Frame(0.1f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 0);
    // A time scale of zero stops physics steps only; Update still runs once per frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), 1);
}

TEST_F(WorldTest, InactiveObjectWakesOnFirstActivationAndChildrenFollowParent) {
    World w;
    auto* parent = w.CreateObject("p");
    auto* child = w.CreateObject("c", parent);
    parent->SetActive(false);
    // Added under an inactive parent, so not even Awake runs until the parent is activated.
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);  // searches see active objects only
}

TEST_F(WorldTest, RefsReadAsGoneAfterDestroy) {
    World w;
    auto* o = w.CreateObject("a");
    auto* c = o->AddComponent<Quiet>();
    Ref<Object> ro = o->ref();
    Ref<Quiet> rc = c->ref<Quiet>();
    ASSERT_TRUE(ro);
    ASSERT_TRUE(rc);
    w.Destroy(o);
    EXPECT_FALSE(ro);  // pending destroy already reads as gone
    w.Frame(0.016f);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_EQ(ro.get(), nullptr);
}

// Every way of making one, including from a weak pointer and as a base-class Ref, reads the same target
// and reads as gone once the target is freed (the memory may be reused by then).
TEST_F(WorldTest, RefsMadeEveryWayFollowTheirTarget) {
    World w;
    auto* o = w.CreateObject("a");
    auto* c = o->AddComponent<Quiet>();
    const std::vector<std::pair<std::string, Ref<Component>>> refs = {
        {"from the component", c->ref<Quiet>()},
        {"from a weak pointer", Ref<Component>(c->weak_from_this())},
        {"as a base of a Ref", Ref<Component>(Ref<Quiet>(c->ref<Quiet>()))},
    };
    for (const auto& [how, r] : refs) EXPECT_EQ(r.get(), c) << how;
    // A copy of its own, so that clearing it leaves the refs in the table untouched.
    Ref<Component> cleared = c->ref<Quiet>();
    cleared.reset();
    EXPECT_EQ(cleared.get(), nullptr);
    EXPECT_EQ(Ref<Component>(std::weak_ptr<Component>()).get(), nullptr);
    w.Destroy(o);
    w.Frame(0.016f);
    for (const auto& [how, r] : refs) {
        EXPECT_EQ(r.get(), nullptr) << how;
        // An expired weak pointer shows that the component was really freed and not just marked as
        // destroyed.
        EXPECT_TRUE(r.weak().expired()) << how;
    }
}

TEST_F(WorldTest, DelayedDestroyAndComponentRemoval) {
    World w;
    auto* o = w.CreateObject("a");
    auto* r = o->AddComponent<Recorder>("a");
    auto* q = o->AddComponent<Quiet>();
    w.Destroy(q);
    w.Frame(0.01f);
    EXPECT_EQ(o->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(o->GetComponent<Recorder>(), r);
    w.Destroy(o, 0.5f);
    // 0.4 s is short of the 0.5 s delay, so the object is still there; the six frames after it
    // bring the total to 0.52 s.
    for (int i = 0; i < 20; ++i) w.Frame(0.02f);  // 0.4 s
    EXPECT_EQ(w.objects().size(), 1u);
    for (int i = 0; i < 6; ++i) w.Frame(0.02f);
    EXPECT_TRUE(w.objects().empty());
}

// A component that destroys another object at once from its Update: the object is gone at once, and
// every other component still gets its Update that frame (the world's lists are not pulled from under it).
TEST_F(WorldTest, DestroyImmediateFromAnUpdateSkipsNoOneElse) {
    class Dropper : public Component {
    public:
        Object* victim = nullptr;
        void Update() override {
            Rec("drop.Update");
            // exchange empties victim before the call, so the destruction happens once and later
            // frames do not use a dangling pointer.
            if (victim) world().DestroyImmediate(std::exchange(victim, nullptr));
        }
    };
    World w;
    auto* dropper = w.CreateObject("d")->AddComponent<Dropper>();
    Object* victim = w.CreateObject("v");
    victim->AddComponent<Recorder>("v");
    auto* after = w.CreateObject("a");
    after->AddComponent<Recorder>("a");
    auto* last = w.CreateObject("z");
    last->AddComponent<Recorder>("z");
    // Gets the Start calls out of the way, so that the compared frames hold only updates and the
    // destruction.
    w.Frame(0.005f);
    log.clear();
    Ref<Object> gone = victim->ref();
    dropper->victim = victim;
    w.Frame(0.005f);
    EXPECT_FALSE(gone);
    // The victim's OnDisable and OnDestroy come right after "drop.Update" because they run inside
    // it, and the victim gets no Update of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"drop.Update", "v.OnDisable", "v.OnDestroy", "a.Update",
                                             "z.Update", "a.LateUpdate", "z.LateUpdate"}));
    log.clear();
    w.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"drop.Update", "a.Update", "z.Update", "a.LateUpdate",
                                             "z.LateUpdate"}));
}

TEST_F(WorldTest, TransformHierarchyLocalAndWorld) {
    World w;
    auto* p = w.CreateObject("p");
    auto* c = w.CreateObject("c", p);
    auto* g = w.CreateObject("g", c);
    p->transform().SetLocalPosition(Vec3(10, 0, 1));
    p->transform().SetLocalRotation(90);
    p->transform().SetLocalScale(Vec2(2, 2));
    c->transform().SetLocalPosition(Vec3(1, 0, 2));
    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by
    // (10, 0) to (10, 2). Depth is only added, 1 + 2 = 3, and not scaled.
    Vec3 cw = c->transform().position();
    EXPECT_NEAR(cw.x, 10, 1e-5);
    EXPECT_NEAR(cw.y, 2, 1e-5);
    EXPECT_NEAR(cw.z, 3, 1e-5);
    EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);
    // Setting a world pose under a parent round-trips.
    c->transform().SetPosition(Vec3(4, 5, 0));
    EXPECT_NEAR(c->transform().position().x, 4, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 5, 1e-5);
    // The way back for (4, 5): subtracting (10, 0) gives (-6, 5), turning by -90 degrees gives (5,
    // 6), and halving gives (2.5, 3), the child's local position.
    Vec2 back = p->transform().InverseTransformPoint({4, 5});
    EXPECT_NEAR(back.x, c->transform().localPosition().x, 1e-5);
    // Find takes a path with one name per level; a bare "g" fails because g is a grandchild and
    // only direct children are matched.
    EXPECT_EQ(p->transform().Find("c/g"), &g->transform());
    EXPECT_EQ(p->transform().Find("g"), nullptr);
    // Reparenting keeps the world pose.
    g->transform().SetPosition(Vec3(7, 7, 0));
    g->transform().SetParent(nullptr);
    EXPECT_NEAR(g->transform().localPosition().x, 7, 1e-4);
    EXPECT_NEAR(g->transform().localPosition().y, 7, 1e-4);
    // The scale of 2 came from p; once detached, g has to carry it itself to keep its world size.
    EXPECT_NEAR(g->transform().lossyScale().x, 2, 1e-4);
}

TEST_F(WorldTest, FindByTagAndTypeSkipInactive) {
    World w;
    auto* a = w.CreateObject("a");
    a->SetTag("Player");
    auto* b = w.CreateObject("b");
    b->SetTag("Player");
    b->AddComponent<Quiet>();
    EXPECT_EQ(w.FindGameObjectsWithTag("Player").size(), 2u);
    b->SetActive(false);
    EXPECT_EQ(w.FindWithTag("Player"), a);
    EXPECT_EQ(w.FindObjectsOfType<Quiet>().size(), 0u);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndHappensNextFrame) {
    World w;
    int loads = 0;
    // Stands in for a real scene loader. It clears first, so that the object it creates afterwards
    // is not swept away with the old scene.
    w.SetSceneLoader([&](World& world, const std::string& name) {
        ++loads;
        world.ClearScene();
        world.CreateObject("from_" + name);
        world.SetSceneName(name);
        return true;
    });
    auto* keep = w.CreateObject("keep");
    w.DontDestroyOnLoad(keep);
    w.CreateObject("gone");
    w.LoadScene("next");
    // LoadScene only records the request; the loader runs in the next Frame, so code that asks for
    // a scene in the middle of a frame does not lose its objects at that moment.
    EXPECT_EQ(loads, 0);
    w.Frame(0.016f);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(w.sceneName(), "next");
    EXPECT_NE(w.Find("keep"), nullptr);
    EXPECT_EQ(w.Find("gone"), nullptr);
    EXPECT_NE(w.Find("from_next"), nullptr);
}
