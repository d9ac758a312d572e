/*
 * Turns encoded image bytes into RGBA pixels and back through stb, and reads dimensions alone from
 * a file. Failures come back as an empty optional.
 */
#include "engine/render/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>

namespace eng {

std::optional<ImagePixels> ImageFile::Decode(std::string_view bytes, int64_t maxPixels, std::string* why) {
    auto fail = [&](std::string text) -> std::optional<ImagePixels> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    // stb takes the length as an int, so a larger buffer cannot be passed on.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return fail("no image data");
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size()), w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &n) || w <= 0 || h <= 0) return fail("not an image");
    // Multiplied in 64 bits: 65536x65536 is 4294967296, beyond an int. Exactly maxPixels is still
    // accepted.
    if (static_cast<int64_t>(w) * h > maxPixels)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " is more than " +
                    std::to_string(maxPixels) + " pixels");
    // The final 4 makes stb expand greyscale or RGB to RGBA, so the copy below can count on 4
    // bytes a pixel.
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!px)
        return fail(std::string("cannot decode: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    ImagePixels out;
    out.width = w;
    out.height = h;
    // Copied out because the buffer belongs to stb and must go back through stbi_image_free.
    out.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return out;
}

std::optional<std::pair<int, int>> ImageFile::SizeOf(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(file.string().c_str(), &w, &h, &n) || w <= 0 || h <= 0) return std::nullopt;
    return std::pair{w, h};
}

std::optional<std::string> ImageFile::EncodePng(const ImagePixels& image) {
    // stb reads as many bytes as the dimensions imply, so the buffer must match exactly: 2x3 needs
    // 24.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return std::nullopt;
    std::string out;
    // stb may deliver the PNG in several pieces; each is added to the string passed as context.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return std::nullopt;
    return out;
}

}  // namespace eng
