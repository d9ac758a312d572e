/*
 * Checks how sprite manifests, scene files and the sorting layer table turn JSON into engine
 * objects, and what is logged or returned when an entry is bad. Manifest text goes through the
 * sprite library, which yields geometry and atlas positions; scene text goes through the scene
 * loader, whose renderer fields then look sprites and layers up by name. The library and the layer
 * table are process-wide state, so the tests clear or reload them to keep one test's data out of
 * the next. Log lines are captured and compared, since a bad entry shows itself there and not by
 * an exception.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "engine/render/SpriteLibrary.h"
#include "tests/engine/LogCapture.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

using namespace eng;

namespace {

// The library is a singleton, so it is cleared on both sides of a test: before, to drop whatever
// ran earlier, and after, so that the small manifests used here do not stay behind.
class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { SpriteLibrary::Get().Clear(); }
    void TearDown() override { SpriteLibrary::Get().Clear(); }
};

TEST_F(SpriteLibraryTest, ManifestEntriesGiveGeometryAndBadOnesAreSkipped) {
    LogCapture log;
    // Two good entries and four that each break one rule. 1e300 is valid JSON and fits a double,
    // so it gets past the parser and is refused only when it must become a float.
    auto doc = nlohmann::json::parse(R"({"version": 1, "sprites": {
        "disc": {"svg": "disc.svg", "size": [200, 100], "pixelsPerUnit": 100, "pivot": [0.25, 0]},
        "plain": {"svg": "plain.svg", "size": [64, 64], "pixelsPerUnit": 128},
        "nosize": {"svg": "x.svg", "pixelsPerUnit": 100},
        "zero": {"svg": "x.svg", "size": [64, 64], "pixelsPerUnit": 0},
        "badpivot": {"svg": "x.svg", "size": [64, 64], "pixelsPerUnit": 10, "pivot": "middle"},
        "huge": {"svg": "x.svg", "size": [1e300, 64], "pixelsPerUnit": 10}
    }})");
    auto& lib = SpriteLibrary::Get();
    // The result counts the accepted entries, 2 of 6; a bad entry costs only itself and not the
    // whole manifest.
    EXPECT_EQ(lib.LoadManifest(doc, "test.json"), 2);
    // In the manifest's (alphabetical) order, each naming the entry's path and what is wrong.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "sprites: test.json: sprites.badpivot.pivot: expected [x, y], found string \"middle\"; "
                  "the sprite is left out",
                  "sprites: test.json: sprites.huge.size[0]: expected a number a float can hold, found "
                  "number 1e+300; the sprite is left out",
                  "sprites: test.json: sprites.nosize.size: is missing; the sprite is left out",
                  "sprites: test.json: sprites.zero.pixelsPerUnit: expected a number above 0; the sprite "
                  "is left out"}));
    auto disc = lib.Find("disc");
    ASSERT_NE(disc, nullptr);
    // The local rectangle is in units with the pivot at the origin: 200x100 pixels at 100 per unit
    // is 2x1, and a pivot of 0.25 across puts the left edge at -0.25 * 2 = -0.5.
    EXPECT_EQ(disc->localRect(), (Rect{-0.5f, 0, 2, 1}));
    EXPECT_EQ(disc->rect(), (Rect{0, 0, 200, 100}));
    auto plain = lib.Find("plain");
    ASSERT_NE(plain, nullptr);
    // With no pivot given the centre is used: 64 / 128 = 0.5 units a side, starting at -0.25.
    EXPECT_EQ(plain->localRect(), (Rect{-0.25f, -0.25f, 0.5f, 0.5f}));
    // Both on one atlas page; the UVs cover each sprite's own rectangle of it.
    const SpriteAtlas& atlas = *lib.Atlases().front();
    EXPECT_EQ(disc->atlasPage(), 0);
    EXPECT_EQ(plain->atlasPage(), 0);
    PixelSize page = atlas.PageSize(0);
    for (const auto& s : {disc, plain}) {
        // textureRect counts rows from the top of the page while UVs count from the bottom, hence
        // 1 - (y + height) / page height for the lower edge.
        Rect tr = s->textureRect(), uv = s->uv();
        EXPECT_EQ(tr.width, s->rect().width) << s->name();
        EXPECT_EQ(tr.height, s->rect().height) << s->name();
        EXPECT_EQ(uv, (Rect{tr.x / page.width, 1 - (tr.y + tr.height) / page.height, tr.width / page.width,
                            tr.height / page.height}))
            << s->name();
    }

    // A missing sprite: null and one log line, however often it is asked for.
    log.lines.clear();
    EXPECT_EQ(lib.Find("nosize"), nullptr);
    EXPECT_EQ(lib.Find("nosize"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SpriteLibraryTest, ScenesSetRendererFieldsByName) {
    LogCapture log;
    // Must come before the scene is loaded, because the components below refer to "blk" by name.
    // The entry has no "svg" member and is still usable.
    SpriteLibrary::Get().LoadManifest(
        nlohmann::json::parse(R"({"sprites": {"blk": {"size": [128, 128], "pixelsPerUnit": 128}}})"), "m");
    World w;
    World::SetCurrent(&w);
    auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "cam", "tag": "MainCamera", "components": [
            {"type": "Camera", "orthographicSize": 7, "backgroundColor": "#102030", "clearFlags": "DepthOnly",
             "rect": [0, 0, 0.5, 1]}]},
        {"name": "block", "components": [
            {"type": "SpriteRenderer", "sprite": "blk", "color": [1, 0, 0, 0.5], "flipX": true,
             "sortingLayerName": "Blocks", "sortingOrder": 3, "maskInteraction": "VisibleOutsideMask"},
            {"type": "SpriteMask", "sprite": "blk", "alphaCutoff": 0.1, "isCustomRangeActive": true,
             "backSortingLayerName": "splash static", "backSortingOrder": 0,
             "frontSortingLayerName": "splash static", "frontSortingOrder": 10}]},
        {"name": "label", "components": [
            {"type": "TextMesh", "text": "hi", "anchor": "MiddleCenter", "characterSize": 0.5},
            {"type": "SpriteRenderer", "sprite": "not_drawn", "maskInteraction": 1}]}
    ]})");
    std::string err;
    ASSERT_TRUE(SceneLoader::LoadDocument(w, scene, "scene.json", &err)) << err;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->orthographicSize, 7);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_EQ(cam->rect, (Rect{0, 0, 0.5f, 1}));
    auto* sr = w.Find("block")->GetComponent<SpriteRenderer>();
    // The reference and the sprite it resolves to are separate things: get() is the resolved
    // sprite, which must be there before its name is read through the arrow.
    ASSERT_NE(sr->sprite().get(), nullptr);
    EXPECT_EQ(sr->sprite()->name(), "blk");
    EXPECT_EQ(sr->color, Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(sr->flipX());
    EXPECT_EQ(sr->sortingOrder(), 3);
    EXPECT_EQ(sr->maskInteraction, MaskInteraction::VisibleOutsideMask);
    auto* m = w.Find("block")->GetComponent<SpriteMask>();
    EXPECT_FLOAT_EQ(m->alphaCutoff, 0.1f);
    EXPECT_EQ(m->frontSortingOrder, 10);
    // The mask stores its range by layer name; backKey() turns that name into the layer's sorting
    // value.
    EXPECT_EQ(m->backKey().layer, SortingLayers::ValueOf("splash static"));
    auto* tm = w.Find("label")->GetComponent<TextMesh>();
    EXPECT_EQ(tm->anchor, TextAnchor::MiddleCenter);
    // A missing sprite loads (logged), keeps its name and draws nothing.
    auto* missing = w.Find("label")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(missing->sprite().get(), nullptr);
    EXPECT_EQ(missing->sprite().name(), "not_drawn");
    // The scene gave the plain number 1 here, so enumerations can be written as a number as well
    // as by name.
    EXPECT_EQ(missing->maskInteraction, MaskInteraction::VisibleInsideMask);
    // Bounds are worked out on request, and with no sprite there is nothing to measure, so the
    // renderer ends up without any.
    missing->UpdateBounds();
    EXPECT_FALSE(missing->hasBounds());

    // Bad enumeration values fail the load with the field named.
    for (const char* bad : {R"("Sometimes")", "7", "true"}) {
        // The value is pasted in as raw JSON, so the three cases are an unknown name, a number
        // outside the enumeration and a value of the wrong type.
        auto doc = nlohmann::json::parse(std::string(R"({"objects": [{"name": "x", "components": [
            {"type": "SpriteRenderer", "maskInteraction": )") +
                                         bad + "}]}]}");
        EXPECT_FALSE(SceneLoader::LoadDocument(w, doc, "bad.json", &err)) << bad;
        EXPECT_NE(err.find("maskInteraction"), std::string::npos) << err;
    }
}

// No manifest is loaded here: after the fixture's Clear() the library has to find the project's
// own sprites by itself when Names() is called.
TEST_F(SpriteLibraryTest, EveryProjectSpriteHasItsBuiltImage) {
    REQUIRE_GL(dev);
    // Capturing starts before the first library call, so that complaints made while the manifest
    // and atlases load count against the final check too.
    LogCapture log;
    auto names = SpriteLibrary::Get().Names();
    ASSERT_GT(names.size(), 10u);
    for (const std::string& n : names) {
        auto s = SpriteLibrary::Get().Find(n);
        ASSERT_NE(s, nullptr) << n;
        const Texture* t = s->texture();
        ASSERT_NE(t, nullptr) << n;
        // Its part of the texture has its size and lies on it (a built image of another size is logged).
        Rect tr = s->textureRect();
        EXPECT_EQ(tr.width, s->rect().width) << n;
        EXPECT_EQ(tr.height, s->rect().height) << n;
        EXPECT_TRUE(tr.x >= 0 && tr.y >= 0 && tr.x + tr.width <= t->Width() &&
                    tr.y + tr.height <= t->Height())
            << n;
        // Each atlas group fits one page: the level's sprites all draw from the block's texture, the menus'
        // from the panel's, the lesson pictures from the lesson card's.
        bool ui = n.rfind("icon_", 0) == 0 || n.rfind("button_", 0) == 0 || n.rfind("ui_", 0) == 0 ||
                  n == "panel" || n == "level_button";
        // rfind(prefix, 0) == 0 means "starts with". Names matching no prefix or special case fall
        // to the block's group, so a new menu sprite needs one of the listed prefixes or its own
        // mention above.
        const char* group = ui ? "panel" : n.rfind("lesson_", 0) == 0 ? "lesson_card" : "block";
        // Comparing texture pointers proves a shared page, which holds only while a group fits on
        // a single one.
        EXPECT_EQ(t, SpriteLibrary::Get().Find(group)->texture()) << n;
    }
    EXPECT_EQ(SpriteLibrary::Get().Atlases().size(), 3u);
    for (const auto& atlas : SpriteLibrary::Get().Atlases()) {
        EXPECT_EQ(atlas->PageCount(), 1);
        // Packed by the asset build: start-up reads the page, not every image.
        EXPECT_TRUE(atlas->prebuilt());
    }
    // front() is evaluated only if the check fails, when there is at least one line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A bad table: one line naming the file and the member, and only "Default" until it is fixed.
TEST(SortingLayersTest, BadTablesLeaveOnlyDefaultWithOneLine) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("glorbit_layers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "config");
    // Asset roots are global; they are saved here and put back before the table is reloaded at the
    // end.
    const auto saved = eng::Assets::Roots();
    eng::Assets::SetRoots({dir});
    // Indexes in the messages start at 0, so the second "Back" is layers[2]. 1e400 is too large
    // even for a double, so the JSON parser itself rejects it and no member is named.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"layers": ["Back", "Default", "Back"]})",
         "sorting layers: config/sorting_layers.json: layers[2]: \"Back\" is listed twice; only \"Default\" "
         "exists"},
        {R"({"layers": ["Back", 3]})",
         "sorting layers: config/sorting_layers.json: layers[1]: expected a string, found number 3; only "
         "\"Default\" exists"},
        {R"({"layer": []})",
         "sorting layers: config/sorting_layers.json: layers: is missing; only \"Default\" exists"},
        {R"({"layers": [1e400]})",
         "sorting layers: config/sorting_layers.json: not valid JSON: number overflow"},
    };
    for (const auto& [text, line] : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load reads it.
        std::ofstream(dir / "config" / "sorting_layers.json") << text;
        // Made anew on each pass, so the count of one line belongs to this case alone.
        LogCapture log;
        EXPECT_FALSE(SortingLayers::LoadFromAssets()) << text;
        ASSERT_EQ(log.lines.size(), 1u) << text;
        // Only the start is compared, which leaves room for further text after the expected
        // message.
        EXPECT_EQ(log.lines[0].rfind(line, 0), 0u) << log.lines[0];
        EXPECT_EQ(SortingLayers::Names(), std::vector<std::string>{"Default"});
    }
    eng::Assets::SetRoots(saved);
    std::filesystem::remove_all(dir);
    // Has to follow the restoring of the roots: it brings back the project's table for later tests
    // in place of the lone "Default".
    SortingLayers::LoadFromAssets();
}

TEST(SortingLayersTest, ProjectTableHasTheGameLayersAroundDefault) {
    ASSERT_TRUE(SortingLayers::LoadFromAssets());
    // A layer's value is its distance from "Default", which sits at 0: layers listed before it are
    // negative and draw behind, later ones are positive.
    EXPECT_EQ(SortingLayers::ValueOf("Default"), 0);
    EXPECT_LT(SortingLayers::ValueOf("Background"), 0);
    EXPECT_LT(SortingLayers::ValueOf("splash static"), SortingLayers::ValueOf("objects dynamic"));
    EXPECT_LT(SortingLayers::ValueOf("Blocks"), SortingLayers::ValueOf("splash static"));
    EXPECT_LT(SortingLayers::ValueOf("objects dynamic"), SortingLayers::ValueOf("Foreground"));
    uint32_t gen = SortingLayers::Generation();
    SortingLayers::Set({"A", "B"});  // "Default" is added at the back
    // The table becomes A, B, Default, giving -2, -1 and 0.
    EXPECT_EQ(SortingLayers::ValueOf("A"), -2);
    EXPECT_NE(SortingLayers::Generation(), gen);
    // Replaces the made-up table with the project's again, as the table outlives this test.
    SortingLayers::LoadFromAssets();
}

}  // namespace
