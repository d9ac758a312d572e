/*
 * Checks how a blob's life ends and restarts: death, revival, leaving the field and reaching the
 * end. Each test starts from a fresh world with one blob at the origin and a recorder of splashes,
 * events, sounds and colour draws; it triggers the change, then reads the records and the scene.
 * Reports and effects appear early, but the blob's own removal is delayed, so tests that expect it
 * run more frames first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/paint/Pancake.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

// The blob is built with a separate visible object, because the ways of going differ in what
// happens to it: death hides it, leaving the field keeps it, and the end removes it.
struct BublLife : ::testing::Test {
    World w;
    Calls calls;
    Bubl* b = nullptr;
    void SetUp() override {
        LinkAll(w, calls);
        b = MakeBlob(w, {0, 0}, /*withVisible=*/true);
    }
};

TEST_F(BublLife, DeathPaintsOnlyTheCirclePointsInsidePaintableBlocks) {
    // Radius 0.5: the points lie 1.1 from the centre. Paint on the right (x > 0.5), bare wall on the left.
    Wall(w, {1.75f, 0}, {2.5f, 4})->AddComponent<PaintBlock>();
    // Mirror image of the right wall, but without a PaintBlock, so circle points that fall inside
    // it must give no splash.
    Wall(w, {-1.75f, 0}, {2.5f, 4});
    // The blob's edge meets both walls at x = 0.5, so this frame may paint by itself. The list is
    // cleared afterwards to leave only the splashes of the death.
    w.Frame(0.02f);
    calls.splashes.clear();
    const int drawnBefore = calls.colorsDrawn();
    bool inactiveWhenTold = false;
    // The handler runs inside Dead(), so it catches the order: body and visible object must
    // already be inactive when the session hears of the death. A check after Dead() returns could
    // not tell.
    calls.session->heard = [&](GameSessionEvent) {
        inactiveWhenTold = !b->gameObject().activeSelf() && !b->bubl_visible->activeSelf();
    };
    const Vec2 centre = b->transform().position().xy();
    b->Dead();
    // Angles 0, 45, 315 and 360 degrees.
    ASSERT_EQ(calls.splashes.size(), 4u);
    // At 45 degrees x is 1.1 * 0.707 = 0.78, inside the wall that begins at 0.5; at 90 degrees x
    // is 0 and the point is dropped. Angles 0 and 360 are the same place and both paint.
    for (const Splash& s : calls.splashes) {
        EXPECT_GT(s.pos.x, 0.5f);
        EXPECT_NEAR((s.pos - centre).Length(), 1.1f, 1e-4f);
        EXPECT_EQ(s.normal, Vec2(0.5f, 0.5f));
        EXPECT_FALSE(s.allowGenerator);
        EXPECT_EQ(s.color, calls.splashes[0].color);
    }
    // One colour is drawn for the whole circle, not one for each point.
    EXPECT_EQ(calls.colorsDrawn() - drawnBefore, 1);
    EXPECT_TRUE(inactiveWhenTold);
    EXPECT_EQ(calls.events, std::vector<std::string>{"die"});
    EXPECT_EQ(calls.Played("bubl_deal"), 1);
}

TEST_F(BublLife, DeathBurstAndSplatTakeTheBlobColour) {
    // The registered key is what the blob's prefab fields refer to, while the "name" inside the
    // JSON is what Find() looks up later.
    Templates::Register("test_burst", Json::parse(R"({"name": "burst", "children": [
        {"name": "sparks", "components": [{"type": "ParticleSystem"}]}]})"));
    Templates::Register("test_splat",
                        Json::parse(R"({"name": "splat", "components": [{"type": "Pancake"}]})"));
    b->prefab_ps_dead = {"test_burst"};
    b->prefab_pc = {"test_splat"};
    b->colorBubl = Color(0.2f, 0.4f, 0.6f, 1);
    // Away from the origin, so the burst's position proves that it was placed at the blob and not
    // left at a default.
    b->transform().SetPosition(Vec2{2, 3});
    b->Dead();
    Object* burst = w.Find("burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().position().xy(), Vec2(2, 3));
    EXPECT_EQ(burst->GetComponentInChildren<ParticleSystem>()->startColor.color(), b->colorBubl);
    Object* splat = w.Find("splat");
    ASSERT_NE(splat, nullptr);
    auto* pancake = splat->GetComponent<Kiv::Pancake>();
    EXPECT_EQ(pancake->color, b->colorBubl);
    EXPECT_FLOAT_EQ(pancake->dt, 0.5f);
    EXPECT_TRUE(pancake->remove_after_end);
}

// The shipped blob's own templates: its death shows a burst of paint in its colour and a splat, and its win
// a burst that plays "ss_end_explosion" and shows something while it plays.
TEST_F(BublLife, TheShippedBlobShowsItsDeathAndItsWin) {
    // The shipped blob is created only to copy its template references. It is destroyed before the
    // first snapshot, so its own objects can't be counted as effects.
    Object* shipped = Instantiate(TemplateRef{"bubl"});
    ASSERT_NE(shipped, nullptr);
    Bubl* t = shipped->GetComponent<Bubl>();
    ASSERT_NE(t, nullptr);
    b->prefab_ps_dead = t->prefab_ps_dead;
    b->prefab_pc = t->prefab_pc;
    b->prefab_animator_end_explison = t->prefab_animator_end_explison;
    w.DestroyImmediate(shipped);
    ASSERT_TRUE(b->prefab_ps_dead.valid());
    ASSERT_TRUE(b->prefab_pc.valid());
    ASSERT_TRUE(b->prefab_animator_end_explison.valid());
    b->colorBubl = Color(0.2f, 0.4f, 0.6f, 1);

    // Effects are recognised as root objects that were not in the earlier snapshot. An effect
    // placed under an existing parent would not be found this way.
    auto newRoots = [&](const std::vector<Object*>& before) {
        std::vector<Object*> out;
        for (Object* o : w.RootObjects())
            if (std::find(before.begin(), before.end(), o) == before.end()) out.push_back(o);
        return out;
    };
    std::vector<Object*> before = w.RootObjects();
    b->Dead();
    // The counts below are taken after one frame, so the burst must have given out its particles
    // by then.
    w.Frame(1 / 60.f);
    int particles = 0, pancakes = 0;
    for (Object* o : newRoots(before)) {
        for (ParticleSystem* ps : o->GetComponentsInChildren<ParticleSystem>()) {
            EXPECT_FALSE(ps->sprite.name().empty()) << o->name();
            EXPECT_EQ(ps->startColor.color(), b->colorBubl);
            particles += ps->particleCount();
        }
        pancakes += o->GetComponent<Kiv::Pancake>() != nullptr;
    }
    EXPECT_GT(particles, 10);
    EXPECT_EQ(pancakes, 1);

    // Death left the blob inactive, so it is revived before the win. The new snapshot then keeps
    // the death's burst and splat out of the win's counts.
    b->Resurrect();
    before = w.RootObjects();
    b->OnReachEnd();
    w.Frame(1 / 60.f);
    Animator* end = nullptr;
    int sprites = 0;
    particles = 0;
    for (Object* o : newRoots(before)) {
        if (auto* a = o->GetComponent<Animator>()) end = a;
        for (SpriteRenderer* r : o->GetComponentsInChildren<SpriteRenderer>())
            sprites += !r->sprite().name().empty();
        for (ParticleSystem* ps : o->GetComponentsInChildren<ParticleSystem>())
            particles += ps->particleCount();
    }
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->IsPlaying("ss_end_explosion"));
    EXPECT_GT(sprites, 0);
    EXPECT_GT(particles, 10);
}

// Revival moves the blob from (30, 40) to the stored start, shows both objects and makes it live.
// Because allowMove survives, a revived blob can be steered without waiting for another first
// collision.
TEST_F(BublLife, RevivalAtTheStartWithoutTouchingTheMotion) {
    b->SetStartPosition({1, 2});
    b->transform().SetPosition(Vec2{30, 40});
    auto* rb = b->gameObject().GetComponent<Rigidbody2D>();
    rb->SetVelocity({3, 0});
    b->allowMove = true;
    b->Dead();
    b->Resurrect();
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(b->bubl_visible->activeSelf());
    EXPECT_EQ(b->transform().position(), Vec3(1, 2, 0));
    EXPECT_TRUE(b->allowMove);
    EXPECT_EQ(b->stateBubl, StateBubl::LIVE);
}

TEST_F(BublLife, LeavingTheFieldRemovesOnlyTheBodyAndTellsTheSessionOnce) {
    Object* beyond = w.CreateObject("beyond");
    beyond->SetTag("Beyond");
    auto* zone = beyond->AddComponent<BoxCollider2D>();
    zone->SetSize({4, 4});
    zone->SetIsTrigger(true);
    // A second zone over the first: still one report.
    Object* beyond2 = w.CreateObject("beyond 2");
    beyond2->SetTag("Beyond");
    auto* zone2 = beyond2->AddComponent<BoxCollider2D>();
    zone2->SetSize({3, 3});
    zone2->SetIsTrigger(true);
    // A Ref can still be tested after its object is destroyed, where a raw pointer could not.
    Ref<Object> visible = b->bubl_visible;
    // Three frames make 0.06 s, short of the 0.1 s delay: the report is already out, but the body
    // still exists. The five frames further down bring it to 0.16 s, past the delay.
    for (int i = 0; i < 3; ++i) w.Frame(0.02f);
    EXPECT_FALSE(b->gameObject().IsDestroyed());  // 0.1 s later, not at once
    EXPECT_EQ(calls.events, std::vector<std::string>{"left"});
    for (int i = 0; i < 5; ++i) w.Frame(0.02f);
    EXPECT_TRUE(w.FindObjectsOfType<Bubl>().empty());
    EXPECT_TRUE(visible);
    EXPECT_EQ(calls.events, std::vector<std::string>{"left"});
}

TEST_F(BublLife, EndBurstTurnsBySteps22AndBothPartsGo) {
    AnimationClip clip;
    clip.name = "ss_end_explosion";
    clip.length = 1;
    AnimationClipLibrary::Register(clip);
    // With playOnAwake off, the clip can only be playing because OnReachEnd() started it.
    Templates::Register("test_end", Json::parse(R"({"name": "end", "components": [
        {"type": "Animator", "clips": ["ss_end_explosion"], "playOnAwake": false}]})"));
    std::set<int> turns;
    std::vector<std::string> played;
    b->prefab_animator_end_explison = {"test_end"};
    // No frame runs in this loop, so the delayed removal can't take the blob away between calls.
    // With 200 tries, missing one of the six turns is practically impossible if they are equally
    // likely.
    for (int i = 0; i < 200; ++i) {
        b->OnReachEnd();
        for (Object* o : w.RootObjects())
            if (o->name() == "end" && o->GetComponent<Animator>()) {
                turns.insert(static_cast<int>(std::lround(o->transform().rotation())));
                if (o->GetComponent<Animator>()->IsPlaying("ss_end_explosion"))
                    played.push_back("ss_end_explosion");
                // Destroyed at once, so the next round finds only its own burst and the clip is
                // counted once per call.
                w.DestroyImmediate(o);
            }
    }
    // The allowed turns are 0, 22, 44, 66, 88 and 110 degrees, which gives the six distinct values
    // expected next.
    for (int t : turns) EXPECT_TRUE(t % 22 == 0 && t >= 0 && t <= 110) << t;
    EXPECT_EQ(turns.size(), 6u);
    EXPECT_EQ(played.size(), 200u);
    Ref<Object> visible = b->bubl_visible;
    // Eight frames make 0.16 s, enough for the delayed removal. Here the visible object goes too,
    // unlike when the blob leaves the field.
    for (int i = 0; i < 8; ++i) w.Frame(0.02f);
    EXPECT_TRUE(w.FindObjectsOfType<Bubl>().empty());
    EXPECT_FALSE(visible);
}

}  // namespace
