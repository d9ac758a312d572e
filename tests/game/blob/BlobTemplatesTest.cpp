#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blob/Bubl.h"
#include "game/blob/CameraController.h"

using namespace eng;

namespace {

// The real renderer types (not the tests' stand-ins) are linked in.
bool HaveRenderers() {
    const ComponentType* t = ComponentRegistry::Get().Find("SpriteRenderer");
    return t && t->Field("sprite");
}

Json Without(Json doc, const std::string& type) {
    auto& cs = doc["components"];
    for (auto it = cs.begin(); it != cs.end();) it = (*it)["type"] == type ? cs.erase(it) : it + 1;
    return doc;
}

TEST(BlobTemplates, TheBodyCarriesTheBlobWithItsCurves) {
    std::string error;
    const Json* doc = Templates::Get("bubl", error);
    ASSERT_NE(doc, nullptr) << error;
    World w;
    Templates::Register("bubl_physics_only", Without(*doc, "SpriteRenderer"));
    Object* o = Instantiate(TemplateRef{"bubl_physics_only"});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), "Bubl");
    ASSERT_NE(o->GetComponent<Rigidbody2D>(), nullptr);
    ASSERT_NE(o->GetComponent<CircleCollider2D>(), nullptr);
    Bubl* b = o->GetComponent<Bubl>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->stateBubl, StateBubl::SLEEP);
    EXPECT_EQ(b->prefab_bubl_visible.name, "bubl_visible");
    // The ramp starts gentle and ends at 1; the pull grows as the wall comes closer.
    EXPECT_GT(b->curve_speed_of_speed_delta.Evaluate(0), 0);
    EXPECT_NEAR(b->curve_speed_of_speed_delta.Evaluate(1), 1, 1e-6f);
    EXPECT_LT(b->curve_glue.Evaluate(0.5f), b->curve_glue.Evaluate(0.925f));
    EXPECT_NEAR(b->curve_fade_trail.Evaluate(0), 0, 1e-6f);
}

TEST(BlobTemplates, VisiblePartAndCameraRigLoad) {
    if (!HaveRenderers()) GTEST_SKIP() << "render components not linked in";
    World w;
    Object* v = Instantiate(TemplateRef{"bubl_visible"});
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->transform().Find("cont_eye"), nullptr);
    Object* cam = Instantiate(TemplateRef{"camera_rig"});
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<CameraController>(), nullptr);
}

}  // namespace
