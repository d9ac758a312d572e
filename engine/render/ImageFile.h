#pragma once
// Pictures that come from outside (downloads): decoded only after their size is read from the header, so a
// small file that claims a huge picture is refused before any pixel is allocated; encoded back as PNG.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ImagePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top-down
};

class ImageFile {
public:
    // The picture in `bytes` (PNG, JPEG, ...), or none with `why` set: not an image, or more than
    // `maxPixels`.
    static std::optional<ImagePixels> Decode(std::string_view bytes, int64_t maxPixels,
                                             std::string* why = nullptr);
    // Width and height from a file's header, without decoding it.
    static std::optional<std::pair<int, int>> SizeOf(const std::filesystem::path& file);
    // The picture as PNG bytes; none for an empty or malformed one.
    static std::optional<std::string> EncodePng(const ImagePixels& image);
};

}  // namespace eng
