#pragma once
// Where asset files are found: the --assets folder when given, else the build's generated assets, then the
// source assets.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Assets {
public:
    // Replaces the search roots with one folder (--assets DIR); generated files are looked up there too.
    static void SetRoot(const std::filesystem::path& dir);
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& Roots();
    // The first existing file for a path relative to the asset roots ("scenes/intro.json").
    static std::optional<std::filesystem::path> Find(std::string_view relative);
    static std::optional<std::string> ReadText(std::string_view relative);
    // Every file under a folder of the roots with that extension, by name without extension, first root wins.
    static std::vector<std::string> List(std::string_view folder, std::string_view extension);
};

}  // namespace eng
