/*
 * Loads JSON scenes and templates from a temporary asset folder into a World and checks both what
 * was built and what is left when a load fails. TempAssets swaps the asset root and empties the
 * template cache, which the whole process shares, and its destructor puts the roots back. Mover,
 * OnlyOne and Holder are probe components that scenes name by type: the first takes the different
 * field kinds, the second a scene change, the third a reader that throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"

using namespace eng;

namespace {

// Has one registered field for each kind of value the tests load. awakeCalls and speedAtAwake are
// left out of the registration, so a scene cannot set them and they show only what Awake saw.
class Mover : public Component {
public:
    float speed = 1;
    int laps = 0;
    bool loud = false;
    std::string label;
    Vec2 dir{1, 0};
    Color tint;
    TemplateRef spawn;
    Ref<Object> target;
    std::vector<float> steps;
    int awakeCalls = 0;
    float speedAtAwake = -1;
    void Awake() override {
        ++awakeCalls;
        speedAtAwake = speed;
    }
};
// The "sped" case below compares the list of allowed fields word for word, in this order, so a
// field added, renamed or moved here changes that expected text too.
REGISTER_COMPONENT(Mover, FIELD(speed), FIELD(laps), FIELD(loud), FIELD(label), FIELD(dir), FIELD(tint),
                   FIELD(spawn), FIELD(target), FIELD(steps))

// Keeps only the first of its kind, like the game's application-wide directors.
class OnlyOne : public Component {
public:
    // Counts the instances that stayed. It is static and is not lowered on destruction, so a test
    // must set it to 0 before its first load.
    static int alive;
    void Awake() override {
        for (auto* o : world().FindObjectsOfType<OnlyOne>())
            if (o != this && !o->IsDestroyed()) {
                world().Destroy(&gameObject());
                return;
            }
        world().DontDestroyOnLoad(&gameObject());
        ++alive;
    }
    void OnDestroy() override {}
};
int OnlyOne::alive = 0;
REGISTER_COMPONENT(OnlyOne)

struct TempAssets {
    // The name joins the random seed and the running test's name, so two tests do not share a
    // folder. current_test_info() is null outside a running test, so create this object inside a
    // test body.
    std::filesystem::path dir;
    std::vector<std::filesystem::path> saved;
    TempAssets() {
        saved = Assets::Roots();
        dir = std::filesystem::temp_directory_path() /
              ("glorbit_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        Assets::SetRoot(dir);
        // A cached template wins over its file, so one left by an earlier test would hide the file
        // written by this one.
        Templates::ClearCache();
    }
    ~TempAssets() {
        std::filesystem::remove_all(dir);
        Templates::ClearCache();
        Assets::SetRoots(saved);
    }
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before the next line loads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

}  // namespace

// A field kind whose reader lets the JSON library throw (a missing member, a wrong type).
struct Fragile {
    int v = 0;
};
template <>
struct eng::FieldTraits<Fragile> {
    static constexpr const char* name = "fragile";
    static std::string Read(const Json& j, Fragile& f, LoadContext&, Component&) {
        // A missing "v" makes at() throw and a string makes get<int>() throw; nothing catches it
        // here, so the exception travels up into the loader instead of becoming a returned error
        // text.
        f.v = j.at("v").get<int>();
        return "";
    }
    static Json Write(const Fragile& f) { return Json{{"v", f.v}}; }
};

namespace {
class Holder : public Component {
public:
    Fragile fragile;
};
REGISTER_COMPONENT(Holder, FIELD(fragile))
}  // namespace

TEST(SceneLoader, BuildsObjectsFieldsReferencesAndTemplatesBeforeAwake) {
    TempAssets assets;
    // Both objects carry a Mover, so the override keys in the scene below must tell them apart:
    // "Mover" means the root's and "Eye:Mover" the child's. The child refers to its own id.
    assets.Write("templates/runner.json", R"({"name":"Runner","components":[{"type":"Mover","speed":2}],
        "children":[{"name":"Eye","id":"eye","components":[{"type":"Mover","target":{"ref":"eye"}}]}]})");
    assets.Write("scenes/a.json", R"({"objects":[
        {"name":"Goal","id":"goal","tag":"Finish","position":[3,4]},
        {"name":"P","position":[1,2,5],"rotation":30,"scale":2,"components":[
            {"type":"Mover","speed":4.5,"laps":3,"loud":true,"label":"x","dir":[0,1],"tint":"#FF000080",
             "spawn":"runner","target":{"ref":"goal"},"steps":[1,2.5]}]},
        {"template":"runner","name":"R1","position":[9,9],"overrides":{"Mover":{"speed":7},"Eye:Mover":{"laps":2}}}]})");
    World w;
    SceneLoader::Install(w);
    w.LoadScene("a");
    w.Frame(0.016f);
    EXPECT_EQ(w.sceneName(), "a");
    Object* p = w.Find("P");
    ASSERT_NE(p, nullptr);
    auto* m = p->GetComponent<Mover>();
    EXPECT_FLOAT_EQ(m->speed, 4.5f);
    EXPECT_FLOAT_EQ(m->speedAtAwake, 4.5f);  // fields are set before Awake
    EXPECT_EQ(m->laps, 3);
    EXPECT_TRUE(m->loud);
    EXPECT_EQ(m->label, "x");
    EXPECT_EQ(m->dir, Vec2(0, 1));
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(m->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->spawn.name, "runner");
    EXPECT_EQ(m->target.get(), w.Find("Goal"));
    EXPECT_EQ(m->steps, (std::vector<float>{1, 2.5f}));
    EXPECT_NEAR(p->transform().position().z, 5, 1e-6);
    EXPECT_NEAR(p->transform().lossyScale().x, 2, 1e-5);
    Object* r1 = w.Find("R1");
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->templateName(), "runner");
    EXPECT_FLOAT_EQ(r1->GetComponent<Mover>()->speed, 7);
    Object* eye = &r1->transform().Find("Eye")->gameObject();
    EXPECT_EQ(eye->GetComponent<Mover>()->laps, 2);
    EXPECT_EQ(eye->GetComponent<Mover>()->target.get(), eye);  // template ids stay inside the template

    // Runtime instantiation of the same template.
    Object* r2 = Instantiate(m->spawn, Vec3(1, 1, 0), 0);
    ASSERT_NE(r2, nullptr);
    // Awake has already run when Instantiate returns; no Frame comes in between.
    EXPECT_EQ(r2->GetComponent<Mover>()->awakeCalls, 1);
    // 2 is the template's own value: the override that gave R1 speed 7 did not change the shared
    // template.
    EXPECT_FLOAT_EQ(r2->GetComponent<Mover>()->speed, 2);
}

TEST(SceneLoader, TemplatesReadAheadBuildLikeTheOnesReadAtFirstUse) {
    TempAssets assets;
    assets.Write("templates/runner.json", R"({"name":"Runner","components":[{"type":"Mover","speed":2}]})");
    assets.Write("templates/broken.json", R"({"name":)");
    assets.Write("templates/kept.json", R"({"name":"FromFile"})");
    Templates::Register("kept", Json::parse(R"({"name":"Registered"})"));
    auto parsed = Templates::ParseAll();
    // Three files are on disk, runner, broken and kept, and the unreadable one is skipped: 3 - 1 =
    // 2.
    EXPECT_EQ(parsed.size(), 2u);  // the broken one is left to its first use
    EXPECT_FALSE(parsed.count("broken"));
    // Adopting must not replace a name that is already registered: "kept" is in both places, and
    // the object built from it further down is called Registered, not FromFile.
    Templates::Adopt(std::move(parsed));
    // Read from the cache from now on, not the file.
    assets.Write("templates/runner.json", R"({"name":"Changed"})");
    World w;
    // Instantiate takes no world here, so it needs a current one. The pointer is cleared at the
    // end of the test because w is about to go out of scope.
    World::SetCurrent(&w);
    Object* r = Instantiate(TemplateRef{"runner"});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name(), "Runner");
    EXPECT_FLOAT_EQ(r->GetComponent<Mover>()->speed, 2);
    ASSERT_NE(Instantiate(TemplateRef{"kept"}), nullptr);
    EXPECT_NE(w.Find("Registered"), nullptr);
    // The broken one still fails at its first use, with its line.
    std::vector<std::string> lines;
    // The listener holds a reference to lines, so it has to be removed before lines goes away. It
    // still receives messages while the echo is off.
    int id = Log::AddListener([&](Severity, const std::string& m) { lines.push_back(m); });
    Log::SetEcho(false);
    EXPECT_EQ(Instantiate(TemplateRef{"broken"}), nullptr);
    Log::SetEcho(true);
    Log::RemoveListener(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("templates/broken.json: not valid JSON"), std::string::npos) << lines[0];
    World::SetCurrent(nullptr);
}

// Each expected line is the file name followed by the JSON library's own exception text, compared
// in full, so a different wording in the library would fail it.
TEST(SceneLoader, AnExceptionWhileBuildingFailsTheLoadWithOneLine) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"objects":[{"name":"A","components":[{"type":"Holder","fragile":{}}]}]})",
         "scenes/bad.json: [json.exception.out_of_range.403] key 'v' not found"},
        {R"({"objects":[{"name":"A","components":[{"type":"Holder","fragile":{"v":"x"}}]}]})",
         "scenes/bad.json: [json.exception.type_error.302] type must be number, but is string"},
    };
    for (const auto& [scene, line] : cases) {
        TempAssets assets;
        assets.Write("scenes/good.json", R"({"objects":[{"name":"Old"}]})");
        assets.Write("scenes/bad.json", scene);
        World w;
        SceneLoader::Install(w);
        ASSERT_TRUE(SceneLoader::Load(w, "good"));
        Log::SetEcho(false);
        std::string err;
        EXPECT_FALSE(SceneLoader::Load(w, "bad", &err));
        Object* kept = w.Find("Old");
        Log::SetEcho(true);
        EXPECT_EQ(err, line);
        EXPECT_NE(kept, nullptr) << "the old scene stays";
        EXPECT_EQ(w.Find("A"), nullptr) << "nothing of the broken scene is left";
    }
}

TEST(SceneLoader, BrokenFilesFailWholeWithOneClearLine) {
    struct Case {
        const char* scene;
        // Only the start of the message; detail after it, such as the parser's own, is left open.
        const char* expected;
    };
    // The out-of-range numbers are valid JSON but too big for the field: 9999999999 is above the
    // int limit of 2147483647, and 1e300 and -1e39 lie beyond a float's range of about 3.4e38.
    // Nested objects are named by path, so child B of A is reported as 'A/B'.
    const Case cases[] = {
        {R"({"objects":[{"name":"A",)", "scenes/bad.json: not valid JSON"},
        {R"({"things":[]})", "scenes/bad.json: a scene needs an \"objects\" list"},
        {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
         "scenes/bad.json: object 'A': component 'Nope': unknown component type"},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","sped":1}]}]})",
         "scenes/bad.json: object 'A': component 'Mover': field 'sped': unknown field (allowed: enabled, "
         "speed, laps, "
         "loud, label, dir, tint, spawn, target, steps)"},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","speed":"fast"}]}]})",
         "scenes/bad.json: object 'A': component 'Mover': field 'speed': expected a number, found string"},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","laps":1.5}]}]})",
         "scenes/bad.json: object 'A': component 'Mover': field 'laps': expected a whole number"},
        {R"({"objects":[{"name":"A","children":[{"name":"B","template":"ghost"}]}]})",
         "scenes/bad.json: object 'A/B': field 'template': missing template \"ghost\""},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","target":{"ref":"nobody"}}]}]})",
         "scenes/bad.json: no object with id \"nobody\""},
        {R"({"objects":[{"name":"A","components":[{"type":"Rigidbody2D","bodyType":"Floppy"}]}]})",
         "scenes/bad.json: object 'A': component 'Rigidbody2D': field 'bodyType': unknown value \"Floppy\" "
         "(one of Dynamic, Kinematic, Static)"},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","laps":9999999999}]}]})",
         "scenes/bad.json: object 'A': component 'Mover': field 'laps': number out of range"},
        {R"({"objects":[{"name":"A","components":[{"type":"Mover","speed":1e300}]}]})",
         "scenes/bad.json: object 'A': component 'Mover': field 'speed': expected a finite number"},
        {R"({"objects":[{"name":"A","position":[1]}]})",
         "scenes/bad.json: object 'A': field 'position': expected a list of 2-3 numbers"},
        {R"({"objects":[{"name":"A","rotation":1e300}]})",
         "scenes/bad.json: object 'A': field 'rotation': expected a finite number"},
        {R"({"objects":[{"name":"A","scale":-1e39}]})",
         "scenes/bad.json: object 'A': field 'scale': expected a finite number"},
        {R"({"objects":[{"name":"A","colour":1}]})",
         "scenes/bad.json: object 'A': field 'colour': unknown object key (allowed: name, id, tag, active, "
         "position, "
         "rotation, scale, template, components, children, overrides, comment, tiledShape)"},
    };
    for (const Case& c : cases) {
        TempAssets assets;
        assets.Write("scenes/good.json", R"({"objects":[{"name":"Old"}]})");
        assets.Write("scenes/bad.json", c.scene);
        World w;
        SceneLoader::Install(w);
        ASSERT_TRUE(SceneLoader::Load(w, "good"));
        std::vector<std::string> lines;
        int id = Log::AddListener([&](Severity, const std::string& m) { lines.push_back(m); });
        Log::SetEcho(false);
        std::string err;
        EXPECT_FALSE(SceneLoader::Load(w, "bad", &err)) << c.scene;
        Log::SetEcho(true);
        Log::RemoveListener(id);
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err;
        EXPECT_EQ(err.find('\n'), std::string::npos);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), err);
        // The old scene is untouched and nothing of the new one is left.
        EXPECT_NE(w.Find("Old"), nullptr) << c.scene;
        EXPECT_EQ(w.Find("A"), nullptr) << c.scene;
        // The count also catches leftovers that are not called A, such as a child or an unnamed
        // object.
        EXPECT_EQ(w.objects().size(), 1u) << c.scene;
        EXPECT_EQ(w.sceneName(), "good");
    }
}

TEST(SceneLoader, SurvivorStaysAndDuplicateSurvivorRemovesItself) {
    TempAssets assets;
    assets.Write("scenes/intro.json", R"({"objects":[{"name":"Director","components":[{"type":"OnlyOne"}]},
        {"name":"Logo"}]})");
    assets.Write("scenes/menu.json", R"({"objects":[{"name":"Button"}]})");
    OnlyOne::alive = 0;
    World w;
    SceneLoader::Install(w);
    w.LoadScene("intro");
    w.Frame(0.016f);
    w.LoadScene("menu");
    w.Frame(0.016f);
    EXPECT_EQ(w.FindObjectsOfType<OnlyOne>().size(), 1u);
    EXPECT_NE(w.Find("Director"), nullptr);
    EXPECT_EQ(w.Find("Logo"), nullptr);
    w.LoadScene("intro");  // brings a second director, which goes away by itself
    w.Frame(0.016f);
    w.Frame(0.016f);
    EXPECT_EQ(w.FindObjectsOfType<OnlyOne>().size(), 1u);
    // The second director returned from Awake before the increment, so the count is still 1
    // although two were built.
    EXPECT_EQ(OnlyOne::alive, 1);
    EXPECT_NE(w.Find("Logo"), nullptr);
}
