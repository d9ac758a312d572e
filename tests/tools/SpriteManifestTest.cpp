// The sprite manifest against its SVG sources and the PNGs the build made from them, and the art build step
// itself on a small fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks run in two groups over a few shared file helpers. The first loads the real manifest
// afresh for each test and compares it with the SVG files, with the text form a line-based reader
// needs, and with the headers of the PNGs already in the build folder, so the assets must be built
// before these tests run. The second starts the art script as a child process on a throwaway
// source tree and judges it by exit status, PNG headers and file times.
const fs::path kSourceArt = fs::path(GLORBIT_SOURCE_ASSETS) / "art";
const fs::path kBuiltSprites = fs::path(GLORBIT_BUILD_ASSETS) / "sprites";
const fs::path kArtStep = fs::path(GLORBIT_SOURCE_ASSETS) / ".." / "tools" / "assets.d" / "art.sh";

// A file that cannot be opened gives an empty string, not an error, so callers notice it by what
// fails next: the JSON parse or the viewBox search.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file but creates no parent folders. The stream closes on return, so a file
// time set afterwards is not overwritten by a late flush.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

struct PngSize {
    std::uint32_t w = 0, h = 0;
};

// Width and height from the IHDR chunk, which a valid PNG always has first.
std::optional<PngSize> ReadPngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type, then 4
    // each of width and height. A shorter file fails the read and counts as no PNG.
    unsigned char b[24] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return std::nullopt;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSig, kSig + 8, b) || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") {
        return std::nullopt;
    }
    // PNG stores numbers with the high byte first: 00 00 00 28 (hex) is 40. Each byte is widened
    // to unsigned before the shift, because shifting a promoted signed int by 24 could run into
    // its sign bit.
    auto be32 = [&](int at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
               std::uint32_t(b[at + 3]);
    };
    return PngSize{be32(16), be32(20)};
}

// With exceptions off, bad or empty text yields a discarded value, which SetUp turns into a
// readable test failure.
nlohmann::json LoadManifest() {
    return nlohmann::json::parse(ReadText(kSourceArt / "sprites.json"), nullptr, /*allow_exceptions=*/false);
}

// Returns the raw result of std::system, which need not equal the script's exit code, so compare
// it with zero only. The script's output is thrown away; to see why a run failed, start the script
// by hand.
int RunArtStep(const fs::path& sourceAssets, const fs::path& outDir) {
    const std::string cmd = "bash '" + kArtStep.string() + "' '" + sourceAssets.string() + "' '" +
                            outDir.string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

class SpriteManifest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may take a non-empty
    // "sprites" object for granted.
    void SetUp() override {
        manifest = LoadManifest();
        ASSERT_FALSE(manifest.is_discarded()) << "sprites.json is not valid JSON";
        ASSERT_TRUE(manifest.contains("sprites") && manifest["sprites"].is_object());
        ASSERT_FALSE(manifest["sprites"].empty());
    }
    // The const operator[] of the JSON library must not be given a missing key. SetUp has checked
    // "sprites"; tests looking up a sprite by a fixed name check contains() first.
    const nlohmann::json& sprites() const { return manifest["sprites"]; }
    nlohmann::json manifest;
};

TEST_F(SpriteManifest, EntriesAreWellFormedAndHaveTheirSources) {
    EXPECT_EQ(manifest.value("version", 0), 1);
    // regex_match has to cover the whole string, so one capital or dot fails a name. The SVG
    // pattern allows no slash, which keeps every source directly in the art folder.
    const std::regex nameRe("[a-z0-9_]+");
    const std::regex svgRe("[A-Za-z0-9_-]+\\.svg");
    const std::regex viewBoxRe(
        R"re(viewBox="\s*([-0-9.]+)[\s,]+([-0-9.]+)[\s,]+([0-9.]+)[\s,]+([0-9.]+)\s*")re");
    // Catches misspelt optional keys, which would otherwise pass unnoticed because nothing
    // requires them.
    const std::set<std::string> known = {"svg", "size", "pixelsPerUnit", "pivot", "mask", "atlas"};
    for (const auto& [name, e] : sprites().items()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::regex_match(name, nameRe));
        ASSERT_TRUE(e.is_object());
        for (const auto& [key, value] : e.items()) {
            EXPECT_TRUE(known.count(key)) << "unknown key " << key;
        }

        ASSERT_TRUE(e.contains("svg") && e["svg"].is_string());
        const std::string svg = e["svg"];
        EXPECT_TRUE(std::regex_match(svg, svgRe)) << svg;
        ASSERT_TRUE(fs::is_regular_file(kSourceArt / svg)) << "missing source " << svg;

        // Shape and type are asserted before the values are converted, since converting JSON of
        // the wrong type throws. An assert also ends the whole test, so entries after a malformed
        // one go unchecked until it is mended.
        ASSERT_TRUE(e.contains("size") && e["size"].is_array() && e["size"].size() == 2);
        ASSERT_TRUE(e["size"][0].is_number_integer() && e["size"][1].is_number_integer());
        const int w = e["size"][0], h = e["size"][1];
        EXPECT_TRUE(w >= 4 && w <= 2048 && h >= 4 && h <= 2048) << w << "x" << h;

        ASSERT_TRUE(e.contains("pixelsPerUnit") && e["pixelsPerUnit"].is_number());
        const double ppu = e["pixelsPerUnit"];
        EXPECT_TRUE(ppu >= 16 && ppu <= 1024) << ppu;

        if (e.contains("pivot")) {
            ASSERT_TRUE(e["pivot"].is_array() && e["pivot"].size() == 2);
            for (const auto& c : e["pivot"]) {
                ASSERT_TRUE(c.is_number());
                EXPECT_TRUE(c.get<double>() >= 0.0 && c.get<double>() <= 1.0);
            }
        }
        if (e.contains("atlas")) {
            EXPECT_TRUE(e["atlas"].is_string()) << name;
        }
        if (e.contains("mask")) {
            EXPECT_TRUE(e["mask"].is_boolean());
        }

        // A viewBox of another shape than the sprite would be squashed by the render.
        std::smatch m;
        // The match results point into this string, so it needs a name and must outlive them.
        const std::string text = ReadText(kSourceArt / svg);
        ASSERT_TRUE(std::regex_search(text, m, viewBoxRe)) << svg << " has no viewBox";
        // Groups 3 and 4 are the viewBox width and height. "0 0 20 10" gives 2.0, so a 40x20
        // sprite passes, while 40x21 gives about 1.905 and misses the 1% tolerance of 0.02.
        const double vbAspect = std::stod(m[3]) / std::stod(m[4]);
        EXPECT_NEAR(vbAspect, double(w) / h, 0.01 * vbAspect) << svg;
    }
}

// art.sh reads the manifest line by line with a bash pattern: every entry must be on one line it can read,
// with the same values the JSON holds.
TEST_F(SpriteManifest, EveryEntryIsReadableByTheBuildStep) {
    // Wants name, "svg" and "size" in that order on one line; an entry with "size" first is valid
    // JSON but does not match.
    const std::regex line(
        R"re(^\s*"([A-Za-z0-9_]+)"\s*:\s*\{.*"svg"\s*:\s*"([A-Za-z0-9_./-]+\.svg)".*"size"\s*:\s*\[\s*([0-9]+)\s*,\s*([0-9]+)\s*\])re");
    std::istringstream in(ReadText(kSourceArt / "sprites.json"));
    std::set<std::string> seen;
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        // Braces and the version line are skipped here, and so is an entry the pattern cannot
        // read. The count at the end exposes the latter.
        if (!std::regex_search(l, m, line)) continue;
        const std::string name = m[1];
        SCOPED_TRACE(name);
        ASSERT_TRUE(sprites().contains(name));
        // Duplicates show only in the text, because the parsed object holds one value per key.
        EXPECT_TRUE(seen.insert(name).second) << "listed twice";
        EXPECT_EQ(sprites()[name]["svg"], std::string(m[2]));
        EXPECT_EQ(sprites()[name]["size"][0], std::stoi(m[3]));
        EXPECT_EQ(sprites()[name]["size"][1], std::stoi(m[4]));
    }
    // Each name seen is unique and known to the JSON, so equal counts mean that no entry was
    // missed.
    EXPECT_EQ(seen.size(), sprites().size());
}

TEST_F(SpriteManifest, BuiltPngsMatchTheManifest) {
    for (const auto& [name, e] : sprites().items()) {
        SCOPED_TRACE(name);
        const auto size = ReadPngSize(kBuiltSprites / (name + ".png"));
        ASSERT_TRUE(size.has_value()) << "no valid PNG built for " << name;
        EXPECT_EQ(size->w, e["size"][0].get<std::uint32_t>());
        EXPECT_EQ(size->h, e["size"][1].get<std::uint32_t>());
    }
    // The other direction: a PNG left from a removed entry fails too.
    for (const auto& f : fs::directory_iterator(kBuiltSprites)) {
        if (f.path().extension() == ".png") {
            EXPECT_TRUE(sprites().contains(f.path().stem().string())) << "stale sprite " << f.path();
        }
    }
}

// World sizes the game's code and scenes rely on.
TEST_F(SpriteManifest, KeySpritesHaveTheirWorldSizes) {
    struct Case {
        const char* name;
        double worldW, worldH;
    };
    const Case cases[] = {
        {"block", 1.0, 1.0},                                   // level geometry is laid out in whole tiles
        {"blob_body", 1.0, 1.0},                               // the blob is one unit across
        {"blob_visible", 1.0, 1.0}, {"blob_gloss", 1.0, 1.0},  // shares the body's frame
        {"splat_disc", 2.0, 2.0},   {"splat_mask", 2.0, 2.0},  // grows over the same size range as the disc
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sprites().contains(c.name));
        const auto& e = sprites()[c.name];
        const double ppu = e["pixelsPerUnit"];
        // World size is pixels divided by pixels per unit: at 100 per unit, splat_disc must be
        // 200x200 pixels to span 2 units.
        EXPECT_NEAR(e["size"][0].get<double>() / ppu, c.worldW, 1e-6);
        EXPECT_NEAR(e["size"][1].get<double>() / ppu, c.worldH, 1e-6);
    }
    // The splat effect turns its sizes into scales assuming art at 100 pixels per unit.
    EXPECT_EQ(sprites()["splat_disc"]["pixelsPerUnit"].get<double>(), 100.0);
    EXPECT_EQ(sprites()["splat_mask"]["pixelsPerUnit"].get<double>(), 100.0);
    // An absent "mask" reads as false and fails, so both sprites must set it explicitly.
    EXPECT_TRUE(sprites()["splat_mask"].value("mask", false));
    EXPECT_TRUE(sprites()["block"].value("mask", false));
}

// The build step on a fixture of its own: renders at the manifest's size, leaves up-to-date PNGs alone,
// redoes a PNG whose SVG changed, drops sprites no longer listed, and fails on a bad entry.
class ArtStep : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock reading gives each fixture its own folder, so TearDown can delete the whole
        // tree.
        root = fs::temp_directory_path() /
               ("glorbit_art_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root / "src" / "art");
        const std::string svg =
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><rect width="20" height="10" fill="#fff"/></svg>)";
        WriteText(root / "src" / "art" / "a.svg", svg);
        WriteText(root / "src" / "art" / "b.svg", svg);
    }
    void TearDown() override { fs::remove_all(root); }
    // Entries are pasted in as they are: the caller supplies the commas and keeps each entry on
    // one line for the script.
    void WriteManifest(const std::string& entries) {
        WriteText(root / "src" / "art" / "sprites.json",
                  "{\n  \"version\": 1,\n  \"sprites\": {\n" + entries + "\n  }\n}\n");
    }
    fs::path png(const std::string& name) const { return root / "out" / "sprites" / (name + ".png"); }
    fs::path root;
};

TEST_F(ArtStep, RendersOnlyWhatIsOutOfDate) {
    WriteManifest(R"(    "a": {"svg": "a.svg", "size": [40, 20], "pixelsPerUnit": 40},
    "b": {"svg": "b.svg", "size": [64, 32], "pixelsPerUnit": 64})");
    fs::create_directories(root / "out" / "sprites");
    // Planted before the first run as a sprite the manifest does not list; only its name matters,
    // not its content.
    WriteText(png("gone"), "old");
    ASSERT_EQ(RunArtStep(root / "src", root / "out"), 0);
    ASSERT_TRUE(ReadPngSize(png("a")).has_value());
    EXPECT_EQ(ReadPngSize(png("a"))->w, 40u);
    EXPECT_EQ(ReadPngSize(png("a"))->h, 20u);
    EXPECT_EQ(ReadPngSize(png("b"))->w, 64u);
    EXPECT_FALSE(fs::exists(png("gone")));

    // Sources two hours old, PNGs one hour old: nothing to do.
    const auto now = fs::file_time_type::clock::now();
    // The manifest is backdated along with the SVGs, so that no input is newer than the PNGs.
    for (const char* f : {"a.svg", "b.svg", "sprites.json"}) {
        fs::last_write_time(root / "src" / "art" / f, now - std::chrono::hours(2));
    }
    const auto built = now - std::chrono::hours(1);
    fs::last_write_time(png("a"), built);
    fs::last_write_time(png("b"), built);
    ASSERT_EQ(RunArtStep(root / "src", root / "out"), 0);
    // An unchanged file time is the evidence that the PNG was not written again.
    EXPECT_EQ(fs::last_write_time(png("a")), built);
    EXPECT_EQ(fs::last_write_time(png("b")), built);

    // Only the changed source is rendered again.
    fs::last_write_time(root / "src" / "art" / "a.svg", now);
    ASSERT_EQ(RunArtStep(root / "src", root / "out"), 0);
    EXPECT_NE(fs::last_write_time(png("a")), built);
    EXPECT_EQ(fs::last_write_time(png("b")), built);
}

// The bad entry comes first in each manifest, so a rendered "a" shows that the script carried on
// past it.
TEST_F(ArtStep, FailsOnBadEntriesButRendersTheRest) {
    const struct {
        const char* what;
        const char* entry;
    } cases[] = {
        {"missing source", R"(    "x": {"svg": "missing.svg", "size": [8, 8], "pixelsPerUnit": 8},)"},
        {"path out of the art folder",
         R"(    "x": {"svg": "../a.svg", "size": [8, 8], "pixelsPerUnit": 8},)"},
        {"unrenderable source", R"(    "x": {"svg": "broken.svg", "size": [8, 8], "pixelsPerUnit": 8},)"},
    };
    WriteText(root / "src" / "art" / "broken.svg", "<svg");
    // Gives "../a.svg" a real file to point at, so that case does not fail merely because its
    // source is missing.
    WriteText(root / "src" / "a.svg", "<svg/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the PNG of "a" from the previous case could satisfy the check below.
        fs::remove_all(root / "out");
        WriteManifest(std::string(c.entry) + "\n" +
                      R"(    "a": {"svg": "a.svg", "size": [40, 20], "pixelsPerUnit": 40})");
        EXPECT_NE(RunArtStep(root / "src", root / "out"), 0);
        EXPECT_TRUE(ReadPngSize(png("a")).has_value());
        EXPECT_FALSE(fs::exists(png("x")));
    }
}

}  // namespace
