/*
 * Instantiates the blob, its visible part and the camera rig by template name and checks the
 * components, sprites and curves they come with. No frame is run, so the values are those the
 * templates loaded. Instantiate takes no world argument, so each test creates its World first.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/blob/Bubl.h"
#include "game/blob/CameraController.h"

using namespace eng;

namespace {

TEST(BlobTemplates, TheBodyCarriesTheBlobWithItsCurves) {
    World w;
    Object* o = Instantiate(TemplateRef{"bubl"});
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
    // The trail's alpha follows this curve, so a start at 0 leaves a blob at rest without a
    // visible trail.
    EXPECT_NEAR(b->curve_fade_trail.Evaluate(0), 0, 1e-6f);
}

TEST(BlobTemplates, VisiblePartAndCameraRigLoad) {
    World w;
    Object* v = Instantiate(TemplateRef{"bubl_visible"});
    ASSERT_NE(v, nullptr);
    // An empty path means the root itself. A missing child, renderer or sprite gives "(none)", so
    // the comparison fails with a readable name instead of dereferencing null.
    auto sprite = [&](const char* path) {
        Transform* t = *path ? v->transform().Find(path) : &v->transform();
        SpriteRenderer* r = t ? t->gameObject().GetComponent<SpriteRenderer>() : nullptr;
        return r && r->sprite() ? r->sprite()->name() : std::string("(none)");
    };
    EXPECT_EQ(sprite(""), "blob_visible");
    EXPECT_EQ(sprite("gloss"), "blob_gloss");
    EXPECT_EQ(sprite("cont_eye/eye"), "blob_eye");
    EXPECT_EQ(sprite("cont_eye/pupil"), "blob_pupil");
    ASSERT_NE(v->GetComponent<TrailRenderer>(), nullptr);
    // The blob takes this alpha as the full strength its trail fades from; at 0 the trail would
    // stay invisible at any speed.
    EXPECT_GT(v->GetComponent<TrailRenderer>()->startColor.a, 0);
    Object* cam = Instantiate(TemplateRef{"camera_rig"});
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<CameraController>(), nullptr);
}

}  // namespace
