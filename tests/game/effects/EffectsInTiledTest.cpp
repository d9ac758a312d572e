// The effect templates as a level designer places them in a Tiled map.
#include "engine/data/TiledLevelSource.h"
#include "engine/data/TiledMap.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/TextMesh.h"
#include "game/effects/CurveCursor.h"
#include "game/effects/GameText.h"
#include "game/effects/Spline.h"
#include "game/session/LevelDirector.h"
#include "tests/game/effects/EffectsTestWorld.h"

namespace {

// The map is 10 by 10 tiles of 32 pixels, and Tiled counts y downwards from the top. An object at
// pixel (32, 288) therefore stands at (32 / 32, (320 - 288) / 32) = (1, 1) in the world, and the
// polyline's steps of 96 right and 64 up become legs of 3 and 2 units. A property with a dot in
// its name, such as TextMesh.text, sets a field of the component named before the dot.
const char* kMap = R"({
 "type": "map", "version": "1.8", "orientation": "orthogonal", "width": 10, "height": 10,
 "tilewidth": 32, "tileheight": 32, "infinite": false, "tilesets": [],
 "properties": [{"name": "level_template", "type": "string", "value": "test_bare_level"}],
 "layers": [{"id": 1, "name": "decor", "type": "objectgroup", "x": 0, "y": 0, "objects": [
   {"id": 1, "name": "sparks", "type": "curve_cursor", "x": 32, "y": 288, "width": 0, "height": 0,
    "rotation": 0, "polyline": [{"x": 0, "y": 0}, {"x": 96, "y": 0}, {"x": 96, "y": -64}],
    "properties": [{"name": "NumTargets", "type": "int", "value": 1},
                   {"name": "TimeRound", "type": "float", "value": 2},
                   {"name": "DelayTimeAfterReached", "type": "float", "value": 0},
                   {"name": "Spline.smooth", "type": "bool", "value": false}]},
   {"id": 2, "name": "hello", "type": "game_text", "x": 160, "y": 160, "width": 0, "height": 0,
    "rotation": 0, "point": true,
    "properties": [{"name": "TextMesh.text", "type": "string", "value": "hello"},
                   {"name": "dt_anim", "type": "float", "value": 0.5}]},
   {"id": 3, "name": "pieces", "type": "level_director", "x": 0, "y": 320, "width": 0, "height": 0,
    "rotation": 0, "point": true}
 ]}]
})";

class EffectsInTiledTest : public EffectsTestWorld {};

TEST_F(EffectsInTiledTest, TemplatesPlacedInAMapWork) {
    // The map's level_template property names this template, so it is registered before the map is
    // converted and loaded. Its camera at (5, 5) looks straight at the text, which pixel (160,
    // 160) puts at the same spot; the typing waits until the text is in view.
    eng::Templates::Register("test_bare_level", {{"name", "level"},
                                                 {"children",
                                                  {{{"name", "Main Camera"},
                                                    {"tag", "MainCamera"},
                                                    {"position", {5, 5, -10}},
                                                    {"components", {{{"type", "Camera"}}}}}}}});
    std::string error;
    auto map = eng::TiledMap::Parse(kMap, "levels/decor.tmj", error);
    ASSERT_TRUE(map) << error;
    std::vector<std::string> errors;
    auto doc = eng::TiledLevelSource::Convert(*map, "levels/decor.tmj", errors);
    ASSERT_TRUE(doc) << (errors.empty() ? "" : errors.front());
    ASSERT_TRUE(eng::SceneLoader::LoadDocument(*world, *doc, "levels/decor.tmj", &error)) << error;
    Frames(1);

    // The polyline is the curve, and nothing collides with it.
    eng::Object* sparks = world->Find("sparks");
    ASSERT_NE(sparks, nullptr);
    const Spline* curve = sparks->GetComponent<Spline>();
    ASSERT_EQ(curve->points.size(), 3u);
    EXPECT_NEAR(curve->Length(), 5, 1e-4);
    Frames(1);
    EXPECT_EQ(sparks->GetComponent<eng::EdgeCollider2D>(), nullptr);
    // RunTo counts from the start of the world, so the frames already run are included. At 5 / 2 =
    // 2.5 units a second one frame moves the target 0.042 units, which the 0.05 tolerance just
    // covers.
    RunTo(1);
    ASSERT_EQ(sparks->transform().children().size(), 1u);
    const eng::Vec3 at = sparks->transform().children()[0]->position();
    EXPECT_NEAR(at.x, 3.5, 0.05);  // halfway along 5 units in 2 s, from (1, 1)
    EXPECT_NEAR(at.y, 1, 0.05);

    // The text types in where the camera looks.
    RunTo(1.5);
    EXPECT_EQ(world->Find("hello")->GetComponent<eng::TextMesh>()->text, "hello");

    // The pieces are stacked under y = 0: 3 x (10 + 6) units.
    const auto* director = world->FindObjectOfType<LevelDirector>();
    ASSERT_NE(director, nullptr);
    // Six items make three pairs of heights 10 and 6, so the stack ends at -48. The last item, 6
    // high and placed by its middle, sits at -48 + 3 = -45.
    ASSERT_EQ(director->levelItems.size(), 6u);
    EXPECT_EQ(director->levelItems.back()->transform().position().y, -45);
    EXPECT_EQ(Logged("CurveCursor"), 0);
}

}  // namespace
