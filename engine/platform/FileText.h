#pragma once
// The whole of a file as bytes in a string; nullopt when it cannot be opened.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace eng {

inline std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace eng
