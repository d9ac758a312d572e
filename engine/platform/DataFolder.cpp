#include "engine/platform/DataFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
fs::path& RootRef() {
    static fs::path root = DataFolder::DefaultRoot();
    return root;
}

bool WriteAtomic(const fs::path& target, const char* data, size_t size) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write " + tmp.string());
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Error("cannot write " + tmp.string());
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Log::Error("cannot replace " + target.string());
        return false;
    }
    return true;
}
}  // namespace

fs::path DataFolder::DefaultRoot() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "glorbit";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "glorbit";
    return fs::current_path() / "glorbit-data";
}

void DataFolder::SetRoot(const fs::path& root) {
    RootRef() = root;
}
const fs::path& DataFolder::Root() {
    return RootRef();
}

std::optional<fs::path> DataFolder::PathOf(std::string_view name) {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return Root() / rel;
}

bool DataFolder::Exists(std::string_view name) {
    auto p = PathOf(name);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) {
    auto p = PathOf(name);
    if (!p) return std::nullopt;
    return ReadFileText(*p);
}

bool DataFolder::WriteText(std::string_view name, std::string_view text) {
    auto p = PathOf(name);
    if (!p) {
        Log::Error("refusing to write outside the data folder: " + std::string(name));
        return false;
    }
    return WriteAtomic(*p, text.data(), text.size());
}

bool DataFolder::Rename(std::string_view from, std::string_view to) {
    auto a = PathOf(from), b = PathOf(to);
    if (!a || !b) return false;
    std::error_code ec;
    fs::rename(*a, *b, ec);
    return !ec;
}

}  // namespace eng
