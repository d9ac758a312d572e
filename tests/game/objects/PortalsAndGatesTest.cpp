/*
 * Tests objects that act when the blob enters them: portals, which move and throw it, and gates,
 * which flip the world's gravity. A portal hands the blob to its partner, and the partner is
 * disarmed until the blob has left or died, so a linked pair does not bounce it back and forth.
 * Tests place objects as JSON, start a level, and step frames until a flag changes or a time limit
 * passes. The last test reads the shipped Tiled levels and checks their links and directions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/TiledLevelSource.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/objects/FlipWorld.h"
#include "game/objects/FlipWorld_2.h"
#include "game/objects/Portal.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// The direction is (-cos, -sin) of the angle. At 90 degrees that is (0, -1), and 450 gives the
// same since it is one full turn more; -90 and 270 agree in the same way.
TEST(PortalFacing, ThrowsAlongItsLocalMinusX) {
    struct Case {
        float degrees;  // counter-clockwise, as the world holds them
        eng::Vec2 expected;
    };
    const Case cases[] = {{0, {-1, 0}},  {90, {0, -1}}, {180, {1, 0}},
                          {270, {0, 1}}, {-90, {0, 1}}, {450, {0, -1}}};
    for (const Case& c : cases) {
        const eng::Vec2 d = Portal::Facing(c.degrees);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5) << c.degrees;
        EXPECT_NEAR(d.y, c.expected.y, 1e-5) << c.degrees;
    }
    // Tiled angles are clockwise: a portal turned 90 degrees in Tiled throws upwards.
    const eng::Vec2 up = Portal::Facing(eng::TiledFrame::ToWorldAngle(90));
    EXPECT_NEAR(up.y, 1, 1e-5);
}

class PortalsAndGatesTest : public SessionTestFixture {
protected:
    // An empty `to` writes a null link, which makes a portal without a partner. Partners may refer
    // to each other whichever comes first in the list: in the first test "a" names "b" before "b"
    // is listed.
    static eng::Json PortalAt(const std::string& id, float x, float y, float rotation,
                              const std::string& to) {
        eng::Json o = At("portal", x, y, id);
        o["id"] = id;
        if (rotation != 0) o["rotation"] = rotation;
        o["overrides"] = {
            {"Portal", {{"attached_portal", to.empty() ? eng::Json(nullptr) : eng::Json{{"ref", to}}}}}};
        return o;
    }
    // Frames until `done` holds or `seconds` have passed; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = world->time().time + seconds;
        while (world->time().time < end) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    // Null when the level has no director or the director holds no blob at the moment, so callers
    // assert on it before use.
    Bubl* Blob() {
        auto* blobs = world->FindObjectOfType<BulbDirector>();
        return blobs ? blobs->current.get() : nullptr;
    }
};

TEST_F(PortalsAndGatesTest, APortalMovesTheBlobToItsPartnerAndThrowsItTheWayThePartnerFaces) {
    // The blob starts inside "a"; "b", turned 90 degrees, throws downwards.
    StartLevel("level_1",
               {At("StartPosition", 0, 0), PortalAt("a", 0, 0, 0, "b"), PortalAt("b", 10, 6, 90, "a")});
    Portal* a = Named<Portal>("a");
    Portal* b = Named<Portal>("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->attached_portal.get(), b);
    // The receiving portal being disarmed is the sign that the blob has arrived. Stopping on that
    // very frame lets the checks below see the position and speed before gravity changes them
    // much.
    ASSERT_TRUE(RunUntil([&] { return !b->activePortal; }, 0.5)) << "the blob never went through";
    Bubl* blob = Blob();
    ASSERT_NE(blob, nullptr);
    EXPECT_NEAR((blob->transform().position().xy() - eng::Vec2(10, 6)).Length(), 0, 0.2f);
    const eng::Vec2 v = blob->gameObject().GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, 0, 1e-3);
    // "b" stands at 90 degrees and so faces (0, -1); a throw of 8 along that gives (0, -8). The
    // tolerance leaves room for gravity within a frame.
    EXPECT_NEAR(v.y, -8, 0.5f) << "the partner's force, downwards";
    EXPECT_TRUE(a->activePortal) << "the entry is never disarmed";
    EXPECT_FALSE(world->FindObjectOfType<BulbDirector>()->enableMoving) << "steering waits a moment";

    // It falls out of "b", which is armed again; it was not sent back on the way.
    ASSERT_TRUE(RunUntil([&] { return b->activePortal; }, 1.0));
    // "b" sits at y = 6 and is armed again only when the blob has left it, so by then the blob
    // must be more than 0.9 below the centre.
    EXPECT_LT(blob->transform().position().y, 6 - 0.9f);
    // "b" is at x = 10 and "a" at x = 0, so anything beyond 5 shows that the blob was not
    // returned.
    EXPECT_GT(std::abs(blob->transform().position().x), 5) << "still on the partner's side";
}

TEST_F(PortalsAndGatesTest, ABlobThatDiesInsideTheReceivingPortalLeavesItArmed) {
    StartLevel("level_1",
               {At("StartPosition", 0, 0), PortalAt("a", 0, 0, 0, "b"), PortalAt("b", 10, 6, 180, "")});
    Portal* b = Named<Portal>("b");
    ASSERT_TRUE(RunUntil([&] { return !b->activePortal; }, 0.5));
    Bubl* blob = Blob();
    ASSERT_NE(blob, nullptr);
    // Re-arming normally comes with the blob leaving the trigger. A blob put away inside never
    // leaves, so the portal has to notice this by itself, or it would stay closed to the next one.
    blob->setLife(false);  // put away inside "b": no trigger exit comes
    Run(0.1);
    EXPECT_TRUE(b->activePortal) << "the revived blob must find the pair open";
}

TEST_F(PortalsAndGatesTest, APortalWithoutAPartnerOrWithADisarmedOneMovesNothing) {
    StartLevel("level_1", {At("StartPosition", 0, 0), PortalAt("alone", 0, 0, 0, ""),
                           PortalAt("c", 20, 0, 0, "d"), PortalAt("d", 30, 0, 0, "c")});
    // Set by hand to stand for a portal that is still receiving, so that entering "c" finds its
    // partner closed.
    Named<Portal>("d")->activePortal = false;  // still holding an earlier blob
    Run(0.3);
    Bubl* blob = Blob();
    ASSERT_NE(blob, nullptr);
    EXPECT_LT(std::abs(blob->transform().position().x), 1) << "no partner: only the splat";

    // Into "c" while "d" is disarmed: the blob stays where it is.
    blob->transform().SetPosition(eng::Vec3(20, 0, 0));
    // Both the transform and the body are placed, so that physics does not go on from the body's
    // former position.
    blob->gameObject().GetComponent<eng::Rigidbody2D>()->SetPosition({20, 0});
    Run(0.2);
    EXPECT_LT(std::abs(blob->transform().position().x - 20), 1);
    // A refused passage must leave the partner's state alone: "d" is not armed by the attempt.
    EXPECT_FALSE(Named<Portal>("d")->activePortal);
}

TEST_F(PortalsAndGatesTest, AGateFiresOnceForTheBlobOnlyAndGoes) {
    eng::Json gate = At("flip_gate", 0, 0, "gate");
    gate["children"] = {{{"name", "marker"}}};
    // The crate lies inside the second gate from the start. It is a dynamic body with a collider,
    // so it overlaps the gate as the blob would and differs only in what it is.
    eng::Json crate = {{"name", "crate"},
                       {"position", {5, 0}},
                       {"components",
                        {{{"type", "Rigidbody2D"}, {"bodyType", "Dynamic"}, {"gravityScale", 0}},
                         {{"type", "CircleCollider2D"}, {"radius", 0.3}}}}};
    GameDirector* gd =
        StartLevel("level_1", {At("StartPosition", 20, 0), gate, At("flip_gate", 5, 0, "other"), crate});
    FlipWorld* g = Named<FlipWorld>("gate");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->transform().Find("marker")->gameObject().activeSelf()) << "the placing aid is hidden";
    Run(0.2);
    EXPECT_FALSE(Named<FlipWorld>("other")->finished) << "only the blob passes a gate";
    EXPECT_FALSE(gd->worldFlip().flipped());

    // The blob passes: one flip, however long it stays inside.
    Frame();
    eng::Object* blobObject = nullptr;
    {
        auto* blobs = world->FindObjectOfType<BulbDirector>();
        ASSERT_TRUE(blobs && blobs->current);
        blobObject = &blobs->current->gameObject();
    }
    blobObject->transform().SetPosition(eng::Vec3(0, 0, 0));
    blobObject->GetComponent<eng::Rigidbody2D>()->SetPosition({0, 0});
    // Stops the fall from the start position, so the blob does not carry its speed through the
    // gate before it is noticed.
    blobObject->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, 0});
    ASSERT_TRUE(RunUntil([&] { return g->finished; }, 0.2));
    EXPECT_TRUE(gd->worldFlip().flipped());
    // 0.1 s after firing the gate is still there; 0.15 s later, at 0.25 s, the delay of 0.2 s has
    // run out.
    Run(0.1);
    EXPECT_TRUE(g->gameObject().activeSelf());
    Run(0.15);
    EXPECT_FALSE(g->gameObject().activeSelf()) << "gone 0.2 s after it fired";
    Run(0.3);
    EXPECT_TRUE(gd->worldFlip().flipped()) << "flipped once, not back again";
    // Flipped gravity points upwards. A second flip while the blob stayed inside would have made
    // it negative again.
    EXPECT_GT(eng::Physics2D::Of(*world).gravity().y, 0);
}

TEST_F(PortalsAndGatesTest, TheTurningGateTurnsFromZeroWhateverItsAuthoredAngle) {
    eng::Json gate = At("flip_gate_turning", 8, 8, "turning");
    gate["rotation"] = 30;
    StartLevel("level_1", {gate});
    auto* g = Named<FlipWorld_2>("turning");
    ASSERT_NE(g, nullptr);
    Run(2.0);
    // After two seconds the gate stands at 90 degrees. Had it counted from the authored 30, it
    // would stand at 120.
    EXPECT_NEAR(g->angle, 90, 1.0);
    EXPECT_NEAR(g->transform().rotation(), 90, 1.0);
}

TEST_F(PortalsAndGatesTest, TheShippedPortalLevelsLinkTheirPortalsFromTiled) {
    struct Case {
        const char* level;
        const char* entry;
        const char* exit;
        eng::Vec2 throws;
    };
    const Case cases[] = {{"level_6", "portal_in", "portal_out", {1, 0}},
                          {"level_7", "portal_in", "portal_out", {-1, 0}}};
    for (const Case& c : cases) {
        // Both levels use the same portal names, so each needs a world of its own, or the lookup
        // could find a portal of the level before.
        NewWorld();
        std::vector<std::string> errors;
        const auto doc = eng::TiledLevelSource::LoadAsset(eng::TiledLevelSource::FileOf(c.level), errors);
        ASSERT_TRUE(doc) << c.level << ": " << (errors.empty() ? "" : errors.front());
        std::string error;
        ASSERT_TRUE(eng::SceneLoader::LoadDocument(*world, *doc, c.level, &error)) << error;
        Portal* in = Named<Portal>(c.entry);
        Portal* out = Named<Portal>(c.exit);
        ASSERT_TRUE(in && out) << c.level;
        EXPECT_EQ(in->attached_portal.get(), out) << c.level;
        // The exit's own rotation decides the throw. Level_6 expects (1, 0), a portal at 180
        // degrees, and level_7 expects (-1, 0), one at 0.
        const eng::Vec2 d = Portal::Facing(out->transform().rotation());
        EXPECT_NEAR(d.x, c.throws.x, 1e-4) << c.level;
        EXPECT_NEAR(d.y, c.throws.y, 1e-4) << c.level;
        EXPECT_FALSE(world->FindObjectsOfType<FlipWorld>().empty()) << c.level << " needs its gates";
    }
}

}  // namespace
