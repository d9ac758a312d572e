#pragma once
// The command line (tests, tools and replays rely on it).
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string scene;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string input;
    std::string record;
    std::string platform;
    std::string settings;
    std::string remoteConfig;
    std::optional<unsigned long long> seed;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::string trace;
    int windowW = 540, windowH = 960;
    std::string assets;
    bool console = false;
    bool help = false;
};

// Parses argv; on a bad argument returns nullopt and sets `error` to one line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
