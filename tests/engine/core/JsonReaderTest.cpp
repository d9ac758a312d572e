/*
 * Drives malformed, oversized and mistyped input through the JSON layer and checks that each
 * refusal comes back as a false or empty result with a short message instead of an escaping
 * exception. One table of bad texts is fed to several loaders through a common adapter; narrower
 * tables then pin the exact wording from the parser and from the typed reads. The last tests move
 * down to plain file reading, where devices, FIFOs and files over a size cap must be turned away.
 * Several tests touch process-wide state, the settings instance and the data folder root, and put
 * it back before they end.
 */
#include "engine/core/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "engine/anim/AnimationClip.h"
#include "engine/data/TiledMap.h"
#include "engine/input/InputScript.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileText.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/platform/Settings.h"
#include "game/persistence/JsonHelper.h"
#include "tests/engine/LogCapture.h"

namespace fs = std::filesystem;
using eng::JsonReader;
using nlohmann::json;

namespace {

// Scratch directory that lives as long as the object. The process id in its name keeps test
// processes running side by side apart, but two instances in one process would share the path, and
// the first to be destroyed would delete the other's files, so keep one alive at a time.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("glorbit_json_" + std::to_string(::getpid()));
        // An ofstream does not create directories, so the subfolder that the clip loader reads
        // from has to exist before Write("anim/c.json", ...).
        fs::create_directories(path / "anim");
    }
    ~TempDir() {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters because an exception leaving a destructor ends the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void Write(const fs::path& rel, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a loader called next sees the whole text. Binary mode keeps the bytes exactly as given.
        std::ofstream(path / rel, std::ios::binary) << text;
    }
};

// Balanced arrays inside each other: Nested(3) gives "[[[]]]". The text is valid JSON for a depth
// of 1 or more, so only its depth can get it refused.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The read of `text` through one loader: whether it was accepted, and the one line it said if not.
struct Outcome {
    bool ok;
    std::string error;
};
// Puts loaders with different signatures behind one call, so a single loop can run the same texts
// through each; name only labels failures.
struct Loader {
    const char* name;
    std::function<Outcome(const std::string&)> load;
};

// The clip and settings entries capture dir by reference and write the text to a file first, so
// dir must outlive the returned vector. Loaders with an error parameter hand their message back
// directly; settings and remote config only log, so their message is the last captured line.
std::vector<Loader> Loaders(const TempDir& dir) {
    return {
        {"input script",
         [](const std::string& t) {
             std::string e;
             bool ok = eng::InputScript::Parse(t, "run.json", &e).has_value();
             return Outcome{ok, e};
         }},
        {"animation clip",
         [&dir](const std::string& t) {
             dir.Write("anim/c.json", t);
             std::string e;
             bool ok = eng::AnimationClip::Load(dir.path, "c", &e).has_value();
             return Outcome{ok, e};
         }},
        {"tiled map",
         [](const std::string& t) {
             std::string e;
             bool ok = eng::TiledMap::Parse(t, "m.tmj", e).has_value();
             return Outcome{ok, e};
         }},
        {"settings",
         [&dir](const std::string& t) {
             dir.Write("settings.json", t);
             // The capture has to exist before the call, since the message is read from it
             // afterwards.
             LogCapture log;
             bool ok = eng::Settings::Instance().MergeFile(dir.path / "settings.json");
             return Outcome{ok, log.lines.empty() ? "" : log.lines.back()};
         }},
        {"remote config",
         [](const std::string& t) {
             LogCapture log;
             eng::RemoteConfigStore store;
             bool ok = store.Activate(t, "remote.json");
             return Outcome{ok, log.lines.empty() ? "" : log.lines.back()};
         }},
        {"save record",
         [](const std::string& t) {
             // This call returns no message, so a fixed word takes its place and the shared check
             // for a non-empty error still holds.
             bool ok = JsonHelper::ArrayFromClearJson<int>(t).has_value();
             return Outcome{ok, ok ? "" : "refused"};
         }},
    };
}

TEST(JsonReaderTest, EveryLoaderTurnsEveryLibraryFailureIntoOneLine) {
    TempDir dir;
    // 1e400 is beyond the largest double, about 1.8e308. The two nesting cases probe one level
    // past the limit and a depth far beyond it. The bare string and the bare 42 are valid JSON, so
    // there it is the loader that must object to the kind of value, not the parser.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a number too large for a double", "[1e400]"},
        {"a number too large inside an object", R"({"t": 1e400})"},
        {"a negative overflow", "[-1e400]"},
        {"nesting far too deep", Nested(100000)},
        {"nesting just too deep", Nested(eng::kMaxJsonDepth + 1)},
        {"invalid UTF-8 in a string", "[\"\xff\xfe\"]"},
        {"a lone continuation byte", "{\"a\xbf\": 1}"},
        {"a string where a document belongs", R"("hello")"},
        {"a number where a document belongs", "42"},
        {"truncated", R"({"layers": [)"},
        {"empty", ""},
    };
    // Eleven texts through six loaders make 66 reads; the loader's name and the case's label in
    // each message tell which pair failed.
    for (const Loader& l : Loaders(dir))
        for (const auto& c : cases) {
            Outcome o;
            ASSERT_NO_THROW(o = l.load(c.text)) << l.name << ": " << c.what;
            EXPECT_FALSE(o.ok) << l.name << ": " << c.what;
            EXPECT_FALSE(o.error.empty()) << l.name << ": " << c.what;
            // A raw line break from the input or from the library's text would split the message
            // over several log lines.
            EXPECT_EQ(o.error.find('\n'), std::string::npos) << l.name << ": " << c.what << ": " << o.error;
        }
    // The settings instance is shared by the whole process, so it is emptied here to leave nothing
    // behind for later tests.
    eng::Settings::Instance().Clear();
}

TEST(JsonReaderTest, ParseNamesTheFileAndKeepsOrdinaryDocuments) {
    // Depth is tested on both sides of the limit: kMaxJsonDepth levels parse, one more is refused.
    // In the bad UTF-8 case the byte is the third character after the bracket and the quote, hence
    // column 3, and the message shows it as '?'. The last text is the largest finite double, which
    // must not count as overflow; it also shows that ParseJson accepts a bare number as a
    // document.
    const struct {
        std::string text;
        const char* error;  // prefix; "" = parses
    } cases[] = {
        {"[1e400]", "f.json: not valid JSON: number overflow"},
        {Nested(eng::kMaxJsonDepth + 1), "f.json: not valid JSON: nested deeper than 256 levels"},
        {"[\"\xff\"]",
         "f.json: not valid JSON: parse error at line 1, column 3: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte; last read: '\"?'"},
        {"{", "f.json: not valid JSON: parse error at line 1, column 2: syntax error"},
        {Nested(eng::kMaxJsonDepth), ""},
        // Brackets inside strings (also after an escaped quote) are text, not nesting.
        {"[\"" + std::string(1000, '[') + "\"]", ""},
        {"{\"a\\\"[[\": \"\\\\" + std::string(1000, '{') + "\"}", ""},
        {R"({"a": [1, 2.5, "x", true, null]})", ""},
        {"1.7976931348623157e308", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        auto j = eng::ParseJson(c.text, "f.json", &error);
        if (!*c.error) {
            // Some texts run to a thousand characters, so only the first 40 go into a failure
            // message.
            EXPECT_TRUE(j) << c.text.substr(0, 40) << ": " << error;
            continue;
        }
        EXPECT_FALSE(j) << c.text.substr(0, 40);
        // rfind with position 0 can match only at the very start, which makes this a "starts with"
        // test; the rest of the library's wording may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Each typed read of {"doc": {"m": value}} and the message it gives, or "" when it accepts the value.
TEST(JsonReaderTest, TypedReadsNameThePathAndTheProblem) {
    using R = const JsonReader&;
    // Accepting reads check the value inside the lambda, refusing ones only have to throw.
    // 18446744073709551615 is 2^64 - 1, above INT64_MAX, so it must be refused and not wrap to -1.
    // 1e300 fits a double but not a float, which ends near 3.4e38. A default stands in for an
    // absent key only: null under "m" is still an error although "def" was given.
    const struct {
        const char* value;
        std::function<void(R)> read;
        const char* error;
    } cases[] = {
        {"true", [](R r) { EXPECT_TRUE(r.Bool("m")); }, ""},
        {"1", [](R r) { r.Bool("m"); }, "f.json: doc.m: expected a boolean, found number 1"},
        {"7", [](R r) { EXPECT_EQ(r.Int("m", 0, 10), 7); }, ""},
        {"-3", [](R r) { r.Int("m", 0, 10); },
         "f.json: doc.m: expected a whole number from 0 to 10, found number -3"},
        {"18446744073709551615", [](R r) { r.Int("m", 0, INT64_MAX); },
         "f.json: doc.m: expected a whole number from 0"},
        {"9223372036854775807", [](R r) { EXPECT_EQ(r.Int("m", 0, INT64_MAX), INT64_MAX); }, ""},
        {"2.5", [](R r) { r.Int("m", 0, 10); }, "f.json: doc.m: expected a whole number, found number 2.5"},
        {"2.5", [](R r) { EXPECT_EQ(r.Number("m", 0, 10), 2.5); }, ""},
        {"11", [](R r) { r.Number("m", 0, 10); },
         "f.json: doc.m: expected a number from 0 to 10, found number 11"},
        {"-1", [](R r) { r.Number("m", 0); }, "f.json: doc.m: expected a number at least 0, found number -1"},
        {"\"x\"", [](R r) { r.Number("m"); }, "f.json: doc.m: expected a number, found string \"x\""},
        {"1e300", [](R r) { r.Float("m"); },
         "f.json: doc.m: expected a number a float can hold, found number 1e+300"},
        {"\"s\"", [](R r) { EXPECT_EQ(r.String("m"), "s"); }, ""},
        {"null", [](R r) { r.String("m", "def"); }, "f.json: doc.m: expected a string, found null"},
        {"1", [](R r) { EXPECT_EQ(r.String("other", "def"), "def"); }, ""},
        {"1", [](R r) { EXPECT_EQ(r.Int("other", 0, 5, 4), 4); }, ""},
        {"1", [](R r) { r.String("other"); }, "f.json: doc.other: is missing"},
        {"1",
         [](R r) {
             r.AllowKeys({"a", "b"});
         },
         "f.json: doc: unknown field \"m\" (allowed: a, b)"},
        {"1", [](R r) { r.AllowKeys({"m"}); }, ""},
        {"[1, 2]", [](R r) { EXPECT_EQ(r["m"][1].AsInt(), 2); }, ""},
        {"[1, \"2\"]", [](R r) { r["m"][1].AsInt(); },
         "f.json: doc.m[1]: expected a whole number, found string"},
        {"[1]", [](R r) { r["m"].RequireObject(); }, "f.json: doc.m: expected an object, found array"},
    };
    for (const auto& c : cases) {
        // With the value 7 the document becomes {"m": 7}.
        json doc = json::parse(std::string(R"({"m": )") + c.value + "}");
        // The last two arguments are the file label and the starting path; together with the key
        // they give the "f.json: doc.m" that opens the messages.
        JsonReader r(doc, "f.json", "doc");
        std::string error;
        // A refused read throws JsonLoadError, so error stays empty exactly when the read was
        // accepted.
        try {
            c.read(r);
        } catch (const eng::JsonLoadError& e) {
            error = e.what();
        }
        if (!*c.error)
            EXPECT_EQ(error, "") << c.value;
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.value << " gave: " << error;
    }
}

TEST(JsonReaderTest, ReadJsonCatchesEveryException) {
    std::string error;
    // The callback throws the JSON library's own exception, not a JsonLoadError; ReadJson must
    // still return an empty result and put the file name in front of the message.
    auto v = eng::ReadJson("{\"a\": 1}", "f.json", &error, [](const JsonReader& r) {
        r.json().at("missing");  // the library's out_of_range
        return 1;
    });
    EXPECT_FALSE(v);
    EXPECT_EQ(error.rfind("f.json: ", 0), 0u) << error;
    auto ok =
        eng::ReadJson("{\"a\": 1}", "f.json", &error, [](const JsonReader& r) { return r.Int("a", 0, 9); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 1);
}

TEST(FileTextTest, ReadsOnlyRegularFilesWithinTheCap) {
    TempDir dir;
    dir.Write("small.txt", "hello");
    dir.Write("big.txt", std::string(2000, 'x'));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a reader that did not check the file type first would hang the test.
    fs::path fifo = dir.path / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The cap is inclusive: the 2000-byte file is read at a cap of 2000 and refused at 1999.
    const struct {
        fs::path path;
        std::uintmax_t cap;
        const char* why;  // "" = read
    } cases[] = {
        {dir.path / "small.txt", 1000, ""},
        {dir.path / "big.txt", 2000, ""},
        {dir.path / "big.txt", 1999, "is larger than 1999 bytes"},
        {"/dev/zero", eng::kMaxFileTextBytes, "is not a regular file"},
        {fifo, eng::kMaxFileTextBytes, "is not a regular file"},
        {dir.path, eng::kMaxFileTextBytes, "is not a regular file"},
        {dir.path / "missing", eng::kMaxFileTextBytes, "does not exist"},
    };
    for (const auto& c : cases) {
        std::string why;
        auto text = eng::ReadFileText(c.path, &why, c.cap);
        EXPECT_EQ(text.has_value(), !*c.why) << c.path;
        if (*c.why) {
            EXPECT_EQ(why, c.why) << c.path;
        }
    }
    // Both the reason pointer and the cap may be left out.
    EXPECT_EQ(eng::ReadFileText(dir.path / "small.txt").value_or(""), "hello");
}

// Every reader of outside files goes through ReadFileText: a device or a FIFO is refused at once (reading
// /dev/zero would never end) with one line.
TEST(FileTextTest, EveryOutsideFileReaderRefusesDevicesAtOnce) {
    std::string error;
    EXPECT_FALSE(eng::InputScript::Load("/dev/zero", &error));
    EXPECT_EQ(error, "/dev/zero: cannot be read: is not a regular file");
    {
        LogCapture log;
        EXPECT_FALSE(eng::Settings::Instance().MergeFile("/dev/zero"));
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"settings: cannot read /dev/zero: is not a regular file"});
    }
    {
        LogCapture log;
        eng::MainThreadDispatcher dispatcher;
        eng::RemoteConfigStore store({}, dispatcher);
        // Empty means no answer yet, which keeps a callback that never came apart from one that
        // reported false.
        std::optional<bool> result;
        store.FetchAndActivateAsync("file:///dev/zero", [&](bool ok) { result = ok; });
        // The callback arrives only through Pump, so this thread has to keep pumping. The sleeps
        // add up to at least 10 s (5000 times 2 ms) before it gives up, and the loop ends as soon
        // as a result is there.
        for (int i = 0; i < 5000 && !result; ++i) {
            dispatcher.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(result, std::optional<bool>(false));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("cannot read the file: it is not a regular file"), std::string::npos)
            << log.lines[0];
    }
    {
        TempDir dir;
        // The root is global, so it is pointed at the scratch folder for this block and set back
        // to the default at the end.
        eng::DataFolder::SetRoot(dir.path);
        ASSERT_EQ(::mkfifo((dir.path / "GDB").c_str(), 0600), 0);
        EXPECT_FALSE(eng::DataFolder::ReadText("GDB"));
        eng::DataFolder::SetRoot(eng::DataFolder::DefaultRoot());
    }
}

}  // namespace
