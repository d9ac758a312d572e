#pragma once
// The one reader of whole files: assets, the data folder, input scripts, settings, clips, levels and
// file:// remote configuration all come through here. Only regular files are read (a FIFO or a device
// such as /dev/zero would block or never end), and never more than `maxBytes`.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace eng {

inline constexpr std::uintmax_t kMaxFileTextBytes = std::uintmax_t{16} << 20;  // 16 MiB

// The whole of a file as bytes; nullopt when it is missing, not a regular file, too large or unreadable,
// with `why` (if given) saying which, e.g. "is not a regular file".
inline std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* why = nullptr,
                                               std::uintmax_t maxBytes = kMaxFileTextBytes) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("does not exist");
    if (!std::filesystem::is_regular_file(status)) return fail("is not a regular file");
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be opened");
    std::string text;
    char buf[65536];
    // The size may change between the check and the read: stop at the cap whatever the file says.
    while (in) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    if (in.bad()) return fail("cannot be read");
    return text;
}

}  // namespace eng
