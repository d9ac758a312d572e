/*
 * Tests the inspector's logic without drawing anything. Fields of the probe component are looked
 * up by name in the registry, set from JSON with WriteField, and read back through the field's own
 * write function or straight from the member. The remaining tests cover which fields are editable,
 * how a component's registered type is found, and what the selection gives once its object is
 * destroyed.
 */
#include "engine/debug/Inspector.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/engine/debug/InspectorProbe.h"

using namespace eng;
using dbgtest::InspectorProbe;

namespace {

// The type is found by its bare name, without the dbgtest namespace it was registered with. The
// field name must be a registered one, since the result is dereferenced after the checks.
const FieldInfo& Field(const char* name) {
    const ComponentType* t = ComponentRegistry::Get().Find("InspectorProbe");
    EXPECT_NE(t, nullptr);
    const FieldInfo* f = t->Field(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

}  // namespace

TEST(Inspector, WriteFieldSetsEachEditableKindAndReadsBackTheSameJson) {
    World world;
    auto* probe = world.CreateObject("probe")->AddComponent<InspectorProbe>();
    struct Case {
        const char* field;
        Json value;
        // Differs from the value where the field converts it: the integer -3 comes back from a
        // float as -3.0, and mood 0 comes back as its name.
        Json readBack;  // what the field writes afterwards
    };
    // The cases run in order on one probe, so the last write to a field is what remains: speed
    // ends at -3 and mood at Calm. In "#FF000080" the last two digits are alpha, hex 80 = 128, so
    // 128 / 255 or about 0.502.
    const Case cases[] = {
        {"speed", 2.5, 2.5},
        {"speed", -3, -3.0},
        {"count", 7, 7},
        {"on", true, true},
        {"label", "hello", "hello"},
        {"offset", Json::array({1.5, -2}), Json::array({1.5, -2.0})},
        {"depth", Json::array({1, 2, 3}), Json::array({1.0, 2.0, 3.0})},
        {"tint", Json::array({0.5, 0.25, 1, 0.75}), Json::array({0.5, 0.25, 1.0, 0.75})},
        {"tint", "#FF000080", Json::array({1.0, 0.0, 0.0, 128 / 255.0f})},
        {"mood", "Angry", "Angry"},
        {"mood", 0, "Calm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.value.dump());
        const FieldInfo& f = Field(c.field);
        EXPECT_TRUE(Inspector::IsEditable(f));
        EXPECT_EQ(Inspector::WriteField(*probe, f, c.value), "");
        Json got = f.write(*probe);
        // Fractions pass through float members and are compared to within 1e-6; whole numbers,
        // flags and strings must match exactly.
        if (got.is_array()) {
            ASSERT_EQ(got.size(), c.readBack.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i].get<double>(), c.readBack[i].get<double>(), 1e-6);
        } else if (got.is_number_float()) {
            EXPECT_NEAR(got.get<double>(), c.readBack.get<double>(), 1e-6);
        } else {
            EXPECT_EQ(got, c.readBack);
        }
    }
    // The members themselves changed, not a copy.
    EXPECT_FLOAT_EQ(probe->speed, -3.0f);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->mood, dbgtest::Mood::Calm);
}

TEST(Inspector, WriteFieldRejectsBadValuesAndLeavesTheFieldAlone) {
    World world;
    Object* other = world.CreateObject("other");
    auto* probe = world.CreateObject("probe")->AddComponent<InspectorProbe>();
    probe->target = other->ref();
    struct Case {
        const char* field;
        Json value;
    };
    // No value is bent to fit: 1.5 is not cut down to an int, 1 does not pass for true, and an
    // array of one is too short for a two-part vector.
    const Case cases[] = {
        {"speed", "fast"},
        {"count", 1.5},
        {"on", 1},
        {"label", 3},
        {"offset", Json::array({1})},
        {"tint", "#12"},
        {"mood", "Sleepy"},
        // References only resolve while a scene is built: refused, the old target kept.
        {"target", Json{{"ref", "other"}}},
        {"target", Json{{"ref", "nobody"}}},
    };
    const Json before = Json{{"speed", probe->speed},
                             {"count", probe->count},
                             {"on", probe->on},
                             {"label", probe->label},
                             {"mood", static_cast<int>(probe->mood)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.value.dump());
        EXPECT_NE(Inspector::WriteField(*probe, Field(c.field), c.value), "");
    }
    const Json after = Json{{"speed", probe->speed},
                            {"count", probe->count},
                            {"on", probe->on},
                            {"label", probe->label},
                            {"mood", static_cast<int>(probe->mood)}};
    EXPECT_EQ(before, after);
    // The snapshot leaves out offset, tint and target, so they are checked here against their
    // starting values. A write applied halfway would show: the one-element array would have set x
    // to 1.
    EXPECT_EQ(probe->offset.x, 0.0f);
    EXPECT_EQ(probe->tint.r, 1.0f);
    EXPECT_EQ(probe->target.get(), other);
}

TEST(Inspector, ReferenceTemplateAndListFieldsAreReadOnly) {
    for (const char* name : {"target", "prefab", "steps"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Inspector::IsEditable(Field(name)));
    }
}

TEST(Inspector, FindsTheRegisteredTypeOfAComponentAddedByCode) {
    World world;
    auto* probe = world.CreateObject("probe")->AddComponent<InspectorProbe>();
    ASSERT_EQ(probe->type(), nullptr);  // code-added: the object did not record a type
    const ComponentType* t = Inspector::TypeOf(*probe);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "InspectorProbe");

    // This type is not passed to REGISTER_COMPONENT, so TypeOf has to answer null, and its callers
    // must allow for that.
    struct Unregistered : Component {};
    auto* u = world.CreateObject("u")->AddComponent<Unregistered>();
    EXPECT_EQ(Inspector::TypeOf(*u), nullptr);
}

TEST(Inspector, SelectionReadsAsNoneOnceTheObjectIsDestroyed) {
    World world;
    Inspector insp(world);
    Object* o = world.CreateObject("doomed");
    world.CreateObject("kept");
    EXPECT_EQ(Inspector::CountObjects(world), 2);
    insp.Select(o);
    EXPECT_EQ(insp.selected(), o);
    world.Destroy(o);
    // The selection reads as null straight after Destroy, before a frame has run. The object count
    // is checked only after the frame, when it has gone from 2 to 1.
    EXPECT_EQ(insp.selected(), nullptr);
    world.Frame(1.0f / 60);
    EXPECT_EQ(insp.selected(), nullptr);
    EXPECT_EQ(Inspector::CountObjects(world), 1);
}
