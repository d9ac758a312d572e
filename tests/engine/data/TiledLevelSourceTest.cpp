/*
 * Turns Tiled maps into scenes and checks the result at each stage: the coordinate maths, the
 * conversion, the loaded objects and the reports of the level checker. In a map, an object's class
 * picks the template, its shape gives the transform and the collider, and its properties set
 * component fields. LevelFixture points the shared asset root, template cache and level sources at
 * test data and resets them afterwards. Expected positions are worked out from pixels: x is
 * divided by the pixels per unit, and y is first subtracted from the map height, since Tiled
 * counts y downwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/LevelChecker.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TiledLevelSource.h"
#include "engine/data/TiledMap.h"
#include "engine/physics/Collider2D.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Sits on level_base, the template that takes the map's own properties, so par and title are set
// from the map itself and not from an object.
class LvLevel : public Component {
public:
    int par = 0;
    std::string title;
};
REGISTER_COMPONENT(LvLevel, FIELD(par), FIELD(title))

class LvTag : public Component {
public:
    std::string label;
};
REGISTER_COMPONENT(LvTag, FIELD(label))

class LvMover : public Component {
public:
    // The Mover template has this component on its root and on its child Eye, so a plain "speed"
    // in a map leaves open which of the two is meant; the tests settle it.
    float speed = 1;
    int laps = 0;
};
REGISTER_COMPONENT(LvMover, FIELD(speed), FIELD(laps))

class LvPortal : public Component {
public:
    // Filled from a Tiled property of type object, whose value is the id of another object in the
    // map, 0 for none.
    Ref<Object> partner;
    Color tint;
    bool open = false;
    std::string sound;
};
REGISTER_COMPONENT(LvPortal, FIELD(partner), FIELD(tint), FIELD(open), FIELD(sound))

// Complains while waking up, like a game component that misses an asset.
class LvGrumbler : public Component {
public:
    // Written only when the object is really built, so a check that stops at converting the map
    // cannot see it.
    void Awake() override { Log::Error("Grumbler: no sprite 'frown'"); }
};
REGISTER_COMPONENT(LvGrumbler)

const fs::path kFixtures = fs::path(GLORBIT_TEST_DIR) / "engine/data/fixtures";

void RegisterTemplates() {
    Templates::ClearCache();
    // Maps that set no "level_template" property get this one, as the 'bonus' case below shows by
    // naming it in its error.
    Templates::Register("level_base", Json::parse(R"({"name":"Level","components":[{"type":"LvLevel"}]})"));
    Templates::Register("Mover", Json::parse(R"({"name":"Mover",
        "components":[{"type":"LvTag","label":"x"},{"type":"LvMover"}],
        "children":[{"name":"Eye","components":[{"type":"LvMover","speed":3}]}]})"));
    Templates::Register("Portal", Json::parse(R"({"name":"Portal","components":[{"type":"LvPortal"}]})"));
    Templates::Register("Grumbler",
                        Json::parse(R"({"name":"Grumbler","components":[{"type":"LvGrumbler"}]})"));
    Templates::Register("StartPosition", Json::parse(R"({"name":"Start"})"));
    Templates::Register("EndPoint", Json::parse(R"({"name":"End"})"));
    Templates::Register("beyond", Json::parse(R"({"name":"Beyond","tag":"Beyond"})"));
    // Shapes: the crate and the slab bring their own colliders, the others get one from the map.
    Templates::Register("Crate", Json::parse(R"({"name":"Crate",
        "components":[{"type":"BoxCollider2D","size":[9,9],"offset":[4,4]}]})"));
    Templates::Register("Slab",
                        Json::parse(R"({"name":"Slab","components":[{"type":"PolygonCollider2D"}]})"));
    Templates::Register("Ramp", Json::parse(R"({"name":"Ramp"})"));
    Templates::Register("Ball", Json::parse(R"({"name":"Ball"})"));
    Templates::Register("Rail", Json::parse(R"({"name":"Rail"})"));
}

// Levels from the fixture folder, with the test's templates and the level source installed.
struct LevelFixture : ::testing::Test {
    std::vector<fs::path> savedRoots;
    void SetUp() override {
        savedRoots = Assets::Roots();
        Assets::SetRoot(kFixtures);
        RegisterTemplates();
        // Sources stay installed across tests, so the list is emptied before this one is added.
        SceneLoader::ClearSources();
        TiledLevelSource::Install();
        Log::SetEcho(false);
    }
    void TearDown() override {
        SceneLoader::ClearSources();
        Templates::ClearCache();
        Assets::SetRoots(savedRoots);
        Log::SetEcho(true);
    }
};

// A field of the first component of a type on an object, as data (the registered description reads it).
Json FieldOf(const Object& o, const std::string& type, const std::string& field) {
    // Goes through the registered field list and not the C++ member, which lets the tests read a
    // collider's fields by the names that JSON uses. A component can have no type description,
    // hence the null test.
    for (auto& c : o.components())
        if (c->type() && c->type()->name == type) {
            const FieldInfo* f = c->type()->Field(field);
            if (!f) {
                // ADD_FAILURE marks the test as failed but lets it run on; the nullptr becomes a
                // JSON null, on which a caller's at() throws.
                ADD_FAILURE() << type << " has no field " << field;
                return nullptr;
            }
            return f->write(*c);
        }
    ADD_FAILURE() << o.name() << " has no " << type;
    return nullptr;
}

int CountOf(const Object& o, const std::string& type) {
    int n = 0;
    for (auto& c : o.components()) n += c->type() && c->type()->name == type;
    return n;
}

// Reads the first two numbers of a list; at() throws on a shorter one or on null.
Vec2 V(const Json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}

// A macro, so that a failure is reported at the line that uses it. Each argument is evaluated once
// into a local, and do/while makes the whole a single statement that can follow a for without
// braces.
#define EXPECT_VEC_NEAR(a, b)           \
    do {                                \
        Vec2 a_ = (a), b_ = (b);        \
        EXPECT_NEAR(a_.x, b_.x, 1e-4f); \
        EXPECT_NEAR(a_.y, b_.y, 1e-4f); \
    } while (0)

}  // namespace

TEST(TiledFrame, FlipsYAndTurnsClockwiseDegreesIntoCounterClockwise) {
    // 32 pixels per unit on a map 480 pixels tall. (64, 480) is on the bottom edge: 64 / 32 = 2
    // and (480 - 480) / 32 = 0. (0, 0) is at the top: 480 / 32 = 15.
    TiledFrame f{32, 480};
    EXPECT_VEC_NEAR(f.ToWorld({64, 480}), Vec2(2, 0));
    EXPECT_VEC_NEAR(f.ToWorld({0, 0}), Vec2(0, 15));
    // An offset has no place on the map, so the height plays no part: (32, 64) gives (1, -2), with
    // only the sign of y turned.
    EXPECT_VEC_NEAR(f.ToLocal({32, 64}), Vec2(1, -2));
    // The sign flips and the result is brought into the range above -180 up to 180: 270 becomes
    // -270 and then 90, 540 becomes -540 and then 180. 180 stays 180 and does not turn into -180.
    const std::pair<float, float> angles[] = {{0, 0},     {90, -90},  {-90, 90}, {270, 90},
                                              {180, 180}, {540, 180}, {45, -45}};
    for (auto [tiled, world] : angles) EXPECT_NEAR(TiledFrame::ToWorldAngle(tiled), world, 1e-4f) << tiled;
    // On a y-down screen a positive angle turns +x towards +y (down): clockwise.
    EXPECT_VEC_NEAR(TiledFrame::RotateTiled({1, 0}, 90), Vec2(0, 1));
}

TEST_F(LevelFixture, ShapesLandAtTheirWorldPlacesWithCollidersOfTheirKind) {
    World w;
    std::string err;
    ASSERT_TRUE(SceneLoader::Load(w, "shapes", &err)) << err;
    EXPECT_EQ(w.sceneName(), "shapes");

    // A 64x32 px box with its top-left at (64, 96), turned 90 degrees clockwise: in Tiled it covers
    // x 32..64, y 96..160, so its centre is (48, 128) px, 480 px tall map -> (1.5, 11) units.
    Object* crate = w.Find("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_VEC_NEAR(Vec2(crate->transform().position().x, crate->transform().position().y), Vec2(1.5f, 11));
    EXPECT_NEAR(crate->transform().rotation(), -90, 1e-4f);
    EXPECT_EQ(CountOf(*crate, "BoxCollider2D"), 1);  // the template's own, overridden
    // 64 x 32 px at 32 px per unit is 2 x 1, in place of the template's 9 x 9. The offset of 4, 4
    // goes to 0 as well, because the object now stands at the centre of the box.
    EXPECT_VEC_NEAR(V(FieldOf(*crate, "BoxCollider2D", "size")), Vec2(2, 1));
    EXPECT_VEC_NEAR(V(FieldOf(*crate, "BoxCollider2D", "offset")), Vec2(0, 0));
    // Its corner (64, 96) px is the world point (2, 12): the box's local corner after the turn.
    EXPECT_VEC_NEAR(crate->transform().TransformPoint({-1, 0.5f}), Vec2(2, 12));

    // A triangle at (320, 300) turned 90 clockwise: Tiled draws its corners at (320, 300), (320, 396), (384,
    // 300).
    Object* ramp = w.Find("ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(CountOf(*ramp, "PolygonCollider2D"), 1);  // added: the template has none
    EXPECT_NEAR(ramp->transform().rotation(), -90, 1e-4f);
    // Points are local to the object, so they must pass through its transform, turn included,
    // before they can be compared with map pixels. The second corner, (320, 396) px, is (10,
    // 2.625) in the world.
    Json pts = FieldOf(*ramp, "PolygonCollider2D", "points");
    ASSERT_EQ(pts.size(), 3u);
    const Vec2 expected[] = {{320, 300}, {320, 396}, {384, 300}};
    TiledFrame f{32, 480};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_VEC_NEAR(ramp->transform().TransformPoint(V(pts[i])), f.ToWorld(expected[i]));

    Object* ball = w.Find("ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_VEC_NEAR(Vec2(ball->transform().position().x, ball->transform().position().y), Vec2(1, 14));
    EXPECT_NEAR(FieldOf(*ball, "CircleCollider2D", "radius").get<float>(), 1, 1e-5f);

    Object* rail = w.Find("rail");
    ASSERT_NE(rail, nullptr);
    // An open line becomes an edge collider. Its second point, (164, 132) px, is the world point
    // (5.125, 10.875).
    Json railPts = FieldOf(*rail, "EdgeCollider2D", "points");
    ASSERT_EQ(railPts.size(), 2u);
    EXPECT_VEC_NEAR(rail->transform().TransformPoint(V(railPts[1])), f.ToWorld({164, 132}));

    // A rectangle on a template with a polygon collider sets its corners.
    Object* slab = w.Find("slab");
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(CountOf(*slab, "BoxCollider2D"), 0);
    Json corners = FieldOf(*slab, "PolygonCollider2D", "points");
    ASSERT_EQ(corners.size(), 4u);
    // The corners lie 1 unit either way from the object, so the rectangle is 64 x 64 px around its
    // centre. Absolute values leave the order of the corners open.
    for (const Json& c : corners) {
        EXPECT_NEAR(std::abs(c[0].get<float>()), 1, 1e-5f);
        EXPECT_NEAR(std::abs(c[1].get<float>()), 1, 1e-5f);
    }

    // Box2D has the same shapes: points inside the turned box and the triangle as Tiled draws them.
    w.Frame(0.02f);
    auto* crateShape = crate->GetComponent<Collider2D>();
    auto* rampShape = ramp->GetComponent<Collider2D>();
    ASSERT_TRUE(crateShape && rampShape);
    EXPECT_TRUE(crateShape->OverlapPoint(f.ToWorld({48, 150})));
    EXPECT_FALSE(crateShape->OverlapPoint(f.ToWorld({100, 110})));  // inside the box before it turned
    // Measured from the corner (320, 300), whose sides are 64 and 96 px long, a point is inside
    // while dx / 64 + dy / 96 is below 1. (330, 310) gives about 0.26; (380, 390) gives about
    // 1.88, though it lies within the triangle's bounding box.
    EXPECT_TRUE(rampShape->OverlapPoint(f.ToWorld({330, 310})));
    EXPECT_FALSE(rampShape->OverlapPoint(f.ToWorld({380, 390})));

    // A point is a position only.
    Object* spot = w.Find("spot");
    ASSERT_NE(spot, nullptr);
    EXPECT_VEC_NEAR(Vec2(spot->transform().position().x, spot->transform().position().y), Vec2(3, 13));
    EXPECT_EQ(CountOf(*spot, "CircleCollider2D"), 0);
}

TEST_F(LevelFixture, PropertiesSetFieldsByTypeAndPlainNameAndLinkObjects) {
    World w;
    std::string err;
    ASSERT_TRUE(SceneLoader::Load(w, "props", &err)) << err;

    // The level template comes first and takes the map's properties.
    auto roots = w.RootObjects();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front()->templateName(), "level_base");
    auto* level = roots.front()->GetComponent<LvLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->par, 5);
    EXPECT_EQ(level->title, "First");

    // "ppu" 16 on a 320 px tall map.
    Object* m1 = w.Find("m1");
    ASSERT_NE(m1, nullptr);
    // At 16 px per unit, (4, 15) is (64, 80) px: 4 * 16 = 64 and 320 - 15 * 16 = 80.
    EXPECT_VEC_NEAR(Vec2(m1->transform().position().x, m1->transform().position().y), Vec2(4, 15));
    auto* mover = m1->GetComponent<LvMover>();
    EXPECT_FLOAT_EQ(mover->speed, 2.5f);  // plain name: the root's component, not the eye's
    EXPECT_EQ(mover->laps, 3);
    auto* eye = m1->transform().Find("Eye")->gameObject().GetComponent<LvMover>();
    // The template gives the eye speed 3; the map's 7 reaches it without touching the root's 2.5.
    EXPECT_FLOAT_EQ(eye->speed, 7);
    EXPECT_EQ(m1->GetComponent<LvTag>()->label, "hello");
    EXPECT_FALSE(m1->GetComponent<LvTag>()->enabled());

    // "pa" names its template with "class" (newer Tiled), "pb" with "type"; both sit in a group layer moved
    // 32 px.
    Object* pa = w.Find("pa");
    Object* pb = w.Find("pb");
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pa->templateName(), "Portal");
    EXPECT_VEC_NEAR(Vec2(pa->transform().position().x, pa->transform().position().y), Vec2(12, 10));
    EXPECT_VEC_NEAR(Vec2(pb->transform().position().x, pb->transform().position().y), Vec2(3, 1));
    auto* portalA = pa->GetComponent<LvPortal>();
    auto* portalB = pb->GetComponent<LvPortal>();
    // The two point at each other, so whichever comes first in the map refers to an object that
    // comes later. Settling each reference as its object is read, in order, would fail for one of
    // them.
    EXPECT_EQ(portalA->partner.get(), pb);
    EXPECT_EQ(portalB->partner.get(), pa);
    EXPECT_TRUE(portalA->open);
    EXPECT_FLOAT_EQ(portalA->tint.r, 1);  // "#80ff0000": alpha first in Tiled
    EXPECT_FLOAT_EQ(portalA->tint.g, 0);
    // Hex 80 is 128. Scene JSON writes the same colour with the alpha last, as "#FF000080", so the
    // digits cannot be taken over in the order Tiled has them.
    EXPECT_NEAR(portalA->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(portalB->sound, "../sounds/x.wav");
    // An unnamed object keeps its template's name; a reference to no object (0) is empty.
    auto portals = w.FindObjectsOfType<LvPortal>();
    ASSERT_EQ(portals.size(), 3u);
    int unset = 0;
    // Only the third portal, neither pa nor pb, meets both conditions: the template's name and an
    // empty partner.
    for (auto* p : portals) unset += p->gameObject().name() == "Portal" && !p->partner;
    EXPECT_EQ(unset, 1);
}

TEST_F(LevelFixture, LevelIdsAreMapFileNames) {
    // The list is compared in order and in full, so a map added to the fixtures' levels folder has
    // to be added here.
    EXPECT_EQ(TiledLevelSource::List(), (std::vector<std::string>{"props", "shapes"}));
    EXPECT_TRUE(TiledLevelSource::Exists("props"));
    EXPECT_TRUE(SceneLoader::Exists("props"));
    EXPECT_FALSE(TiledLevelSource::Exists("nope"));
    // An id is a bare name: this one would lead to a real map if it were simply joined into a
    // path, and is still refused.
    EXPECT_FALSE(TiledLevelSource::Exists("../levels/props"));
    EXPECT_FALSE(TiledLevelSource::Exists(""));
    EXPECT_EQ(TiledLevelSource::FileOf("props"), "levels/props.tmj");
}

TEST_F(LevelFixture, BrokenMapsFailWholeWithOneLineNamingWhere) {
    const std::string head = R"({"type":"map","orientation":"orthogonal","width":4,"height":4,"tilewidth":32,
        "tileheight":32,)";
    // Closes the text begun in head with one object layer named o, which the error for a bad id
    // quotes. mapProps is a JSON list, empty unless a case is about the map's own properties.
    auto withObject = [&](const std::string& obj, const std::string& mapProps = "[]") {
        return head + R"("properties":)" + mapProps +
               R"(,"layers":[{"name":"o","type":"objectgroup","objects":[)" + obj + "]}]}";
    };
    // Gives the object id 1 and name m, which the expected lines repeat. Conversion errors say
    // "object 1 'm'", while those from the scene loader's own checks carry no id and say "object
    // 'm'".
    auto mover = [&](const std::string& props) {
        return withObject(R"({"id":1,"name":"m","type":"Mover","x":0,"y":0,"point":true,"properties":[)" +
                          props + "]}");
    };
    struct Case {
        std::string map;
        std::string expected;
    };
    // 4294967297 is 2^32 + 1 and would become 1, an ordinary id, if cut down to 32 bits. 1e39 fits
    // a double but not a float, whose limit is about 3.4e38.
    const Case cases[] = {
        {head + R"("layers":[{"name":)", "levels/bad.tmj: not valid JSON: "},
        {R"({"type":"map","orientation":"isometric","width":4,"height":4,"tilewidth":32,"tileheight":32,"layers":[]})",
         "levels/bad.tmj: only orthogonal maps are supported, this one is isometric"},
        {withObject(R"({"id":4,"name":"boo","type":"Ghost","x":0,"y":0})"),
         "levels/bad.tmj: object 4 'boo': missing template \"Ghost\""},
        {withObject(R"({"id":12,"name":"wall","x":0,"y":0,"width":32,"height":32})"),
         "levels/bad.tmj: object 12 'wall' has no template type"},
        // Numbers beyond a float or an int are refused, never converted.
        {withObject(R"({"id":5,"name":"far","type":"Mover","x":1e300,"y":0})"),
         "levels/bad.tmj: object 5 'far': 'x': expected a finite number, found 1e+300"},
        {withObject(
             R"({"id":6,"name":"pl","type":"Mover","x":0,"y":0,"polyline":[{"x":0,"y":0},{"x":1,"y":1e39}]})"),
         "levels/bad.tmj: object 6 'pl': 'polyline': expected a finite number, found 1e+39"},
        {withObject(R"({"id":4294967297,"name":"big","type":"Mover","x":0,"y":0})"),
         "levels/bad.tmj: layer 'o': 'id': expected a whole number, found number"},
        {withObject(R"({"id":3,"name":"p","type":"Portal","class":"Mover","x":0,"y":0})"),
         "levels/bad.tmj: object 3 'p': has both class 'Mover' and type 'Portal'"},
        {mover(R"({"name":"sped","type":"float","value":1})"),
         "levels/bad.tmj: object 1 'm': property 'sped': no component of template 'Mover' has a field "
         "'sped'"},
        {mover(R"({"name":"LvMover.sped","type":"float","value":1})"),
         "levels/bad.tmj: object 1 'm': property 'LvMover.sped': component 'LvMover' has no field 'sped'"},
        {mover(R"({"name":"LvPortal.open","type":"bool","value":true})"),
         "levels/bad.tmj: object 1 'm': property 'LvPortal.open': template 'Mover' has no component "
         "'LvPortal'"},
        {mover(R"({"name":"Ear:LvMover.speed","type":"float","value":1})"),
         "levels/bad.tmj: object 1 'm': property 'Ear:LvMover.speed': template 'Mover' has no component "
         "'LvMover' on 'Ear'"},
        {mover(R"({"name":"Nope.speed","type":"float","value":1})"),
         "levels/bad.tmj: object 1 'm': property 'Nope.speed': unknown component type 'Nope'"},
        // A property whose Tiled type does not fit the field: the scene loader's own check.
        {mover(R"({"name":"speed","type":"string","value":"fast"})"),
         "levels/bad.tmj: object 'm': component 'LvMover': field 'speed': expected a number, found string"},
        {mover(R"({"name":"laps","type":"float","value":1.5})"),
         "levels/bad.tmj: object 'm': component 'LvMover': field 'laps': expected a whole number"},
        // A value that does not match its own Tiled type.
        {mover(R"({"name":"speed","type":"float","value":"x"})"),
         "levels/bad.tmj: object 1 'm': property 'speed': expected a number, found string"},
        {mover(
             R"({"name":"speed","type":"float","value":1},{"name":"LvMover.speed","type":"float","value":2})"),
         "levels/bad.tmj: object 1 'm': property 'LvMover.speed': sets LvMover.speed like property 'speed'"},
        {mover(R"({"name":"LvTag.label","type":"color","value":"red"})"),
         "levels/bad.tmj: object 1 'm': property 'LvTag.label': expected a colour \"#AARRGGBB\", found "
         "\"red\""},
        {withObject(R"({"id":2,"name":"pa","type":"Portal","x":0,"y":0,
            "properties":[{"name":"partner","type":"object","value":99}]})"),
         "levels/bad.tmj: object 2 'pa': property 'partner': no object with id 99 in the map"},
        {withObject(R"({"id":2,"type":"Portal","x":0,"y":0},{"id":2,"type":"Portal","x":0,"y":0})"),
         "levels/bad.tmj: object 2: the id is used twice"},
        {withObject(
             R"({"id":5,"name":"egg","type":"Ball","x":0,"y":0,"width":64,"height":32,"ellipse":true})"),
         "levels/bad.tmj: object 5 'egg': an ellipse must be a circle (width 64.000000, height 32.000000)"},
        {withObject("", R"([{"name":"level_template","type":"string","value":"nope"}])"),
         "levels/bad.tmj: map: missing template \"nope\""},
        {withObject("", R"([{"name":"ppu","type":"int","value":0}])"),
         "levels/bad.tmj: map: property 'ppu': expected a positive number"},
        {withObject("", R"([{"name":"bonus","type":"int","value":1}])"),
         "levels/bad.tmj: map: property 'bonus': no component of template 'level_base' has a field 'bonus'"},
    };
    // The process id keeps test runs that go on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("glorbit_levels_" + std::to_string(::getpid()));
    fs::create_directories(dir / "levels");
    Assets::SetRoot(dir);
    for (const Case& c : cases) {
        std::ofstream(dir / "levels/bad.tmj") << c.map;
        World w;
        w.CreateObject("Old");
        std::string err;
        EXPECT_FALSE(SceneLoader::Load(w, "bad", &err)) << c.expected;
        // Only the beginning has to match, which leaves the parser's own detail after "not valid
        // JSON: " open.
        EXPECT_EQ(err.substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        EXPECT_NE(w.Find("Old"), nullptr) << c.expected;  // nothing of the old scene went
        EXPECT_EQ(w.objects().size(), 1u) << c.expected;  // nothing of the new one stayed
    }
    fs::remove_all(dir);
}

// SceneLoader::Load hands back one line, while Convert goes on past a bad object and lists the
// problem of each, in map order. Parse accepts the map because it is well formed; wrong classes
// and properties come out only in Convert.
TEST_F(LevelFixture, ConversionReportsEveryProblemOfAMap) {
    std::string map = R"({"type":"map","width":4,"height":4,"tilewidth":32,"tileheight":32,
        "layers":[{"name":"o","type":"objectgroup","objects":[
          {"id":1,"x":0,"y":0},
          {"id":2,"type":"Ghost","x":0,"y":0},
          {"id":3,"type":"Portal","x":0,"y":0,"properties":[{"name":"speed","type":"float","value":1}]}]}]})";
    std::string err;
    auto m = TiledMap::Parse(map, "m.tmj", err);
    ASSERT_TRUE(m) << err;
    std::vector<std::string> errors;
    EXPECT_FALSE(TiledLevelSource::Convert(*m, "m.tmj", errors));
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "m.tmj: object 1 has no template type",
                  "m.tmj: object 2: missing template \"Ghost\"",
                  "m.tmj: object 3: property 'speed': no component of template 'Portal' has a field 'speed'",
              }));
}

TEST_F(LevelFixture, CheckerReportsEachProblemOnOneLine) {
    // A marker is a label for the report and the class names that satisfy it; an object of any one
    // of them is enough.
    LevelChecker checker(
        {{"start position", {"StartPosition", "start_position"}}, {"end point", {"EndPoint", "end_point"}}});
    for (const char* f : {"good.tmj", "no_end.tmj", "bad_field.tmj"})
        checker.CheckFile(kFixtures / "checker" / f);
    const std::string dir = (kFixtures / "checker").string() + "/";
    // Problems pile up over the calls to CheckFile, in the order of the files; good.tmj adds none.
    EXPECT_EQ(checker.problems(),
              (std::vector<std::string>{
                  dir + "no_end.tmj: no end point (an object of class EndPoint or end_point)",
                  dir + "bad_field.tmj: object 'm': component 'LvMover': field 'speed': expected a number, "
                        "found string",
              }));
    EXPECT_EQ(checker.Summary(), "3 levels checked, 2 problems in 2 levels");
    EXPECT_FALSE(checker.ok());

    // Once the field is right, the build runs and the component's own complaint shows.
    fs::path dir2 = fs::temp_directory_path() / ("glorbit_checker_" + std::to_string(::getpid()));
    fs::create_directories(dir2);
    std::ifstream in(kFixtures / "checker/bad_field.tmj");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 8 and 6 are the lengths of the texts replaced, quotes included. If the fixture stopped
    // containing them, find would return npos and replace would throw.
    text.replace(text.find("\"string\""), 8, "\"float\"");
    text.replace(text.find("\"fast\""), 6, "2");
    std::ofstream(dir2 / "grumble.tmj") << text;
    LevelChecker again({LevelMarker{"start position", {"StartPosition"}}});
    EXPECT_FALSE(again.CheckFile(dir2 / "grumble.tmj"));
    EXPECT_EQ(again.problems(),
              (std::vector<std::string>{(dir2 / "grumble.tmj").string() + ": Grumbler: no sprite 'frown'"}));
    LevelChecker clean({LevelMarker{"start position", {"StartPosition"}}});
    EXPECT_TRUE(clean.CheckFile(kFixtures / "checker/good.tmj"));
    EXPECT_EQ(clean.Summary(), "1 level checked, all good");
    fs::remove_all(dir2);
}

TEST_F(LevelFixture, CheckerWantsBeyondZonesUnderTheWholeLevel) {
    // A 32-pixel-tile map with a floor at x 0..320 (bottom y 256), a start, a goal and the case's zones; the
    // zones must lie below y 256 and reach two tiles (64 px) past both ends: x -64..384.
    struct Case {
        const char* what;
        // Appended straight after the last fixed object, so it is either empty or starts with a
        // comma.
        std::string zones;  // Tiled objects, JSON
        std::vector<std::string> problems;
    };
    // Begins with the comma that separates it from the object before. to_string writes a float
    // with six decimals, such as 300.000000, which JSON accepts.
    auto zone = [](int id, float x, float y, float w, float h, float rot = 0) {
        return ",{\"id\":" + std::to_string(id) + ",\"type\":\"beyond\",\"x\":" + std::to_string(x) +
               ",\"y\":" + std::to_string(y) + ",\"width\":" + std::to_string(w) +
               ",\"height\":" + std::to_string(h) + ",\"rotation\":" + std::to_string(rot) + "}";
    };
    // Zones that just touch leave no gap: -64 + 200 = 136 is where the second begins, and 136 +
    // 248 = 384. The short one ends at -64 + 400 = 336. Zone 12 spans x 100..200 but y 200..240,
    // above the floor's bottom at 256, so it does not fill the hole. The turned one reaches from
    // 384 - 448 = -64 to 384, at y 300..364.
    const std::vector<Case> cases = {
        {"one zone under everything", zone(10, -100, 300, 600, 64), {}},
        {"two zones that meet", zone(10, -64, 300, 200, 64) + zone(11, 136, 280, 248, 64), {}},
        {"none", "", {"m.tmj: no Beyond zone (an object of class beyond)"}},
        {"one short at the right",
         zone(10, -64, 300, 400, 64),
         {"m.tmj: the Beyond zones leave x 336..384 open under the level (below y 256, 2 tiles past both "
          "ends; "
          "map pixels)"}},
        {"a hole between two and one too high",
         zone(10, -64, 300, 164, 64) + zone(11, 200, 300, 200, 64) + zone(12, 100, 200, 100, 40),
         {"m.tmj: the Beyond zones leave x 100..200 open under the level (below y 256, 2 tiles past both "
          "ends; "
          "map pixels)"}},
        {"a zone beside the level only",
         zone(10, 400, 0, 64, 256),
         {"m.tmj: the Beyond zones leave x -64..384 open under the level (below y 256, 2 tiles past both "
          "ends; "
          "map pixels)"}},
        // Turned a quarter clockwise about its corner, a tall zone lies flat to the left of that corner.
        {"a turned zone", zone(10, 384, 300, 64, 448, 90), {}},
    };
    fs::path dir = fs::temp_directory_path() / ("glorbit_beyond_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir / "m.tmj") << R"({"type":"map","orientation":"orthogonal","width":10,"height":8,
            "tilewidth":32,"tileheight":32,"layers":[{"type":"objectgroup","name":"o","objects":[
            {"id":1,"type":"Ramp","x":0,"y":224,"width":320,"height":32},
            {"id":2,"type":"StartPosition","point":true,"x":40,"y":200},
            {"id":3,"type":"EndPoint","point":true,"x":280,"y":200})"
                                     << c.zones << "]}]}";
        // The marker reports a missing zone and the catch-zone rule an open stretch; with no zone
        // at all only the marker speaks. The 2 is the reach in tiles: 2 * 32 = 64 px past each end
        // of the floor.
        LevelChecker checker(
            {{"start position", {"StartPosition"}}, {"end point", {"EndPoint"}}, {"Beyond zone", {"beyond"}}},
            LevelCatchZones{"Beyond zones", {"beyond"}, 2});
        checker.CheckFile(dir / "m.tmj");
        std::vector<std::string> want;
        for (const auto& p : c.problems) want.push_back((dir / p).string());
        EXPECT_EQ(checker.problems(), want);
    }
    fs::remove_all(dir);
}

TEST_F(LevelFixture, ShapesScaleTheWholeInstanceWhenTheTemplateSaysSo) {
    // A 1x1 tile with its own box: a rectangle scales it whole (a block's sprite and collider grow together),
    // a circle scales it evenly; an instance of that template inherits the rule; a bad value is refused.
    Templates::Register("Tile", Json::parse(R"({"name":"Tile","tiledShape":"scale",
        "components":[{"type":"BoxCollider2D","size":[1,1]}]})"));
    Templates::Register("TileChild", Json::parse(R"({"template":"Tile","name":"TileChild"})"));
    Templates::Register("Odd", Json::parse(R"({"name":"Odd","tiledShape":"stretch"})"));
    // Returns nullopt for a map that does not parse, with the failure already recorded; problems
    // of conversion are added to errors.
    auto convert = [](const std::string& objects, std::vector<std::string>& errors) {
        std::string map = R"({"type":"map","width":10,"height":10,"tilewidth":32,"tileheight":32,
            "layers":[{"name":"o","type":"objectgroup","objects":[)" +
                          objects + "]}]}";
        std::string err;
        auto m = TiledMap::Parse(map, "m.tmj", err);
        EXPECT_TRUE(m) << err;
        return m ? TiledLevelSource::Convert(*m, "m.tmj", errors) : std::nullopt;
    };
    std::vector<std::string> errors;
    auto doc = convert(R"({"id":1,"name":"wide","type":"Tile","x":0,"y":0,"width":128,"height":32},
                          {"id":2,"name":"round","type":"Tile","ellipse":true,"x":0,"y":0,"width":64,"height":64},
                          {"id":3,"name":"heir","type":"TileChild","x":0,"y":0,"width":32,"height":96})",
                       errors);
    ASSERT_TRUE(doc) << (errors.empty() ? "" : errors.front());
    World w;
    std::string err;
    ASSERT_TRUE(SceneLoader::LoadDocument(w, *doc, "m.tmj", &err)) << err;
    struct Case {
        const char* name;
        Vec2 scale;
    };
    // The scale is the shape's size over the 32 px tile: 128 x 32 gives 4 x 1, the 64 px circle 2
    // x 2, and 32 x 96 gives 1 x 3.
    for (const Case& c : {Case{"wide", {4, 1}}, Case{"round", {2, 2}}, Case{"heir", {1, 3}}}) {
        Object* o = w.Find(c.name);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_VEC_NEAR(o->transform().lossyScale(), c.scale);
        // The template's collider keeps its own size: the scale makes it as big as the shape.
        EXPECT_VEC_NEAR(V(FieldOf(*o, "BoxCollider2D", "size")), Vec2(1, 1));
    }

    errors.clear();
    EXPECT_FALSE(convert(R"({"id":1,"type":"Odd","x":0,"y":0,"width":32,"height":32})", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"tiledShape\" must be \"scale\" or \"collider\""), std::string::npos)
        << errors[0];
}
