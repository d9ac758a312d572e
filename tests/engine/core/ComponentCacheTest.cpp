/*
 * Runs one cache through adds, destroys and switches between two objects, comparing it with a
 * fresh GetComponent after each step. Both a found component and a miss must stop being trusted
 * once the object changes.
 */
#include "engine/core/ComponentCache.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace eng;

namespace {

struct Part : Component {};
struct Wheel : Part {};
struct Other : Component {};

// After every change to the object the cache must answer what GetComponent answers.
TEST(ComponentCacheTest, AnswersAsGetComponentThroughAddsAndDestroys) {
    World w;
    Object* a = w.CreateObject("a");
    Object* b = w.CreateObject("b");
    ComponentCache<Part> cache;
    auto same = [&](Object& o, const char* step) {
        EXPECT_EQ(cache.Get(o), o.GetComponent<Part>()) << step << " on " << o.name();
    };
    same(*a, "nothing yet");
    a->AddComponent<Other>();
    auto* first = a->AddComponent<Wheel>();
    same(*a, "a derived one added");
    EXPECT_EQ(cache.Get(*a), first);
    auto* second = a->AddComponent<Part>();
    same(*a, "a later one added");
    same(*b, "another object");
    b->AddComponent<Part>();
    same(*b, "another object with one");
    same(*a, "back to the first object");
    w.Destroy(first);
    same(*a, "the found one being destroyed");
    // The destroyed component is passed over at once, before the next Frame.
    EXPECT_EQ(cache.Get(*a), second);
    w.Frame(0.02f);
    same(*a, "the found one gone");
    w.Destroy(second);
    w.Frame(0.02f);
    same(*a, "none left");
    EXPECT_EQ(cache.Get(*a), nullptr);
    auto* third = a->AddComponent<Part>();
    same(*a, "one added after none");
    w.Destroy(a);
    same(*a, "its object being destroyed");
    // Destroying the whole object differs from destroying one component: until a frame runs, its
    // component is still found.
    EXPECT_EQ(cache.Get(*a), third);
}

}  // namespace
