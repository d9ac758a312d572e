/*
 * Checks the bit mask that records which callbacks a component type overrides. CallbackMaskOf
 * works it out from the type, and an object gathers the masks of its components so that MayTake
 * can tell whether a callback could reach any of them. The small component types below each
 * override a chosen callback to isolate its bit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

struct Plain : Component {};
struct Stays : Component {
    void OnCollisionStay2D(const Collision2D&) override {}
};
struct Exits : Component {
    void OnCollisionExit2D(const Collision2D&) override {}
};
struct LeavesTriggers : Component {
    void OnTriggerExit2D(Collider2D&) override {}
};
struct Hides : Component {
    void OnBecameInvisible() override {}
};
struct Splashed : Component {
    void OnParticleCollision(Object&) override {}
};
struct Ticks : Component {
    void Update() override {}
    void OnTriggerEnter2D(Collider2D&) override {}
};
struct TicksToo : Ticks {};  // inherits its parent's overrides

// Related callbacks share a bit: overriding only the stay or only the exit callback is enough to
// set kCbCollision.
TEST(CallbackMaskTest, EachOverriddenCallbackSetsItsBitOnly) {
    struct Case {
        std::string name;
        uint32_t mask, expected;
    };
    const std::vector<Case> cases = {
        {"plain", CallbackMaskOf<Plain>(), 0},
        {"collision stay", CallbackMaskOf<Stays>(), kCbCollision},
        {"collision exit", CallbackMaskOf<Exits>(), kCbCollision},
        {"trigger exit", CallbackMaskOf<LeavesTriggers>(), kCbTrigger},
        {"invisible", CallbackMaskOf<Hides>(), kCbVisibility},
        {"particle hit", CallbackMaskOf<Splashed>(), kCbParticleCollision},
        {"update and trigger", CallbackMaskOf<Ticks>(), kCbUpdate | kCbTrigger},
        {"inherited", CallbackMaskOf<TicksToo>(), kCbUpdate | kCbTrigger},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mask, c.expected) << c.name;
}

TEST(CallbackMaskTest, AnObjectRemembersWhatItsComponentsTake) {
    World w;
    Object* o = w.CreateObject("o");
    o->AddComponent<Plain>();
    // Even when asked about all bits, an object whose components override nothing answers no.
    EXPECT_FALSE(o->MayTake(kCbAll));
    auto* hides = o->AddComponent<Hides>();
    EXPECT_EQ(hides->callbacks(), uint32_t{kCbVisibility});
    EXPECT_TRUE(o->MayTake(kCbVisibility));
    EXPECT_FALSE(o->MayTake(kCbCollision | kCbTrigger));
    o->AddComponent<Stays>();
    // One matching bit is enough: the object takes collisions but no triggers, and the combined
    // question is still answered yes.
    EXPECT_TRUE(o->MayTake(kCbCollision | kCbTrigger));
}

}  // namespace
