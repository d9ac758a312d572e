/*
 * Resolves asset paths against an ordered list of root folders kept in one function-local static.
 * Lookups walk the roots from front to back, so a file in an earlier root hides one of the same
 * path in a later root. Nothing is cached: replacing the roots affects the next lookup.
 */
#include "engine/data/Assets.h"
#include "engine/platform/FileText.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace eng {

namespace {
std::vector<fs::path>& RootsRef() {
    static std::vector<fs::path> roots{fs::path(GLORBIT_BUILD_ASSETS), fs::path(GLORBIT_SOURCE_ASSETS)};
    return roots;
}
}  // namespace

void Assets::SetRoot(const fs::path& dir) {
    RootsRef() = {dir};
}
void Assets::SetRoots(std::vector<fs::path> roots) {
    RootsRef() = std::move(roots);
}
const std::vector<fs::path>& Assets::Roots() {
    return RootsRef();
}

std::optional<fs::path> Assets::Find(std::string_view relative) {
    fs::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    // Compares whole path components, so "scenes/../x.json" is refused while a name such as
    // "a..b.json" passes.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // The error_code overloads turn a missing or unreadable root into a plain false instead of an
    // exception, so the search goes on.
    std::error_code ec;
    for (const auto& r : RootsRef()) {
        fs::path p = r / rel;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Assets::ReadText(std::string_view relative) {
    auto p = Find(relative);
    if (!p) return std::nullopt;
    return ReadFileText(*p);
}

std::vector<std::string> Assets::List(std::string_view folder, std::string_view extension) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    std::error_code ec;
    for (const auto& r : RootsRef()) {
        fs::path dir = r / fs::path(folder);
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<std::string> here;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == extension)
                here.push_back(e.path().stem().string());
        std::sort(here.begin(), here.end());
        // Names are sorted within a root, not across roots: roots holding {b, c} and {a, b} give
        // b, c, a.
        for (auto& n : here)
            if (seen.insert(n).second) out.push_back(n);
    }
    return out;
}

}  // namespace eng
