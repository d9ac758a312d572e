/*
 * Runs a pancake in steps of an eighth of a second and compares its scales, alpha and lifetime
 * with values worked out by hand. Linear curves make progress k equal to elapsed time over the
 * half-second duration, so successive frames draw k = 0, 0.25, 0.5 and 0.75.
 */
#include "game/paint/Pancake.h"

#include <gtest/gtest.h>

#include "game/paint/Tint.h"
#include "tests/game/paint/PaintFixture.h"

class PancakeTest : public PaintFixture {
protected:
    Kiv::Pancake* Make(bool remove, bool fade) {
        eng::Object* o = eng::Instantiate({"t_pc"});
        // The 2-unit disc replaces the template's 1-unit sprite before Init, which derives its
        // scales from the sprite's width.
        o->transform().Find("sprite")->gameObject().GetComponent<eng::SpriteRenderer>()->SetSprite(
            eng::SpriteRef::Named("t_disc"));
        auto* pc = o->GetComponent<Kiv::Pancake>();
        pc->curve_main = eng::AnimationCurve::Linear(0, 0, 1, 1);
        pc->curve_mask = eng::AnimationCurve::Linear(0, 0, 1, 0.5f);
        pc->curve_fade = eng::AnimationCurve::Linear(0, 1, 1, 0);
        pc->Init(0.5f, 0.5f, 1.5f, {0.2f, 0.4f, 0.6f, 0.9f}, {3, 4}, remove, fade);
        pc->Run();
        return pc;
    }
    eng::Color DiscColor(Kiv::Pancake* pc) {
        eng::Color c;
        Tint::Get(pc->transform().Find("sprite")->gameObject(), c);
        return c;
    }
};

TEST_F(PancakeTest, GrowsFadesAndRemovesItself) {
    Kiv::Pancake* pc = Make(true, true);
    EXPECT_FLOAT_EQ(pc->scale_start(), 0.25f);  // 0.5 wide over a 200-pixel disc
    EXPECT_FLOAT_EQ(pc->scale_end(), 0.75f);
    EXPECT_EQ(pc->transform().position(), eng::Vec3(3, 4, 0));
    eng::Ref<eng::Object> o = pc->gameObject().ref();
    for (int i = 0; i < 3; ++i) world.Frame(0.125f);  // the third frame draws k = 0.5
    EXPECT_NEAR(pc->transform().Find("sprite")->localScale().x, 0.5f, 1e-5);
    // The mask curve gives 0.25 at k = 0.5, so the scale is 0.25 + 0.5 * 0.25.
    EXPECT_NEAR(pc->transform().Find("mask")->localScale().x, 0.375f, 1e-5);
    // The fade curve's value replaces the colour's own alpha: 0.5, not 0.9 * 0.5.
    EXPECT_NEAR(DiscColor(pc).a, 0.5f, 1e-5);
    EXPECT_NEAR(DiscColor(pc).r, 0.2f, 1e-6);
    world.Frame(0.125f);
    EXPECT_TRUE(o);
    world.Frame(0.125f);
    // The fifth frame reaches k = 1 and removes the object instead of drawing it.
    EXPECT_FALSE(o);
}

TEST_F(PancakeTest, WithoutFadeOrRemovalItStays) {
    Kiv::Pancake* pc = Make(false, false);
    eng::Ref<eng::Object> o = pc->gameObject().ref();
    for (int i = 0; i < 10; ++i) world.Frame(0.125f);
    ASSERT_TRUE(o);
    EXPECT_FLOAT_EQ(DiscColor(pc).a, 0.9f);
    EXPECT_NEAR(pc->transform().Find("sprite")->localScale().x, 0.25f + 0.5f * 0.75f, 1e-5);  // last k = 0.75
}
