#pragma once
// The private persistent-data folder (--data-dir; default $XDG_DATA_HOME/glorbit or ~/.local/share/glorbit).
// File names are relative to it and may not climb out of it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DataFolder {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    static std::filesystem::path DefaultRoot();
    // Full path of a file inside the folder; nullopt for names that would leave it (absolute, "..").
    static std::optional<std::filesystem::path> PathOf(std::string_view name);

    static bool Exists(std::string_view name);
    static std::optional<std::string> ReadText(std::string_view name);
    // Replaces the file through a temporary file and a rename: readers see the old or the new file, never
    // half, and a killed game keeps the new one. A thread syncs it to the disk soon after.
    static bool WriteText(std::string_view name, std::string_view text);
    // Waits until every file written so far is on the disk (a clean exit calls it); false, with one log
    // line per file, for what could not be synced.
    static bool FlushToDisk();
    static bool Rename(std::string_view from, std::string_view to);
};

}  // namespace eng
