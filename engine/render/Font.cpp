/*
 * Draws text with an SDL_ttf that is opened at run time. Ttf() fills one table of function
 * pointers at its first use, Font::Load checks that table and starts the library, and the other
 * methods call through it unchecked, which holds because Load is what hands out fonts. Render
 * draws the text once for the fill and, if asked, once more for the outline, lays one over the
 * other and copies the result into tightly packed rows.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

namespace eng {
namespace {

// SDL_ttf and the text-shaping libraries under it are opened with the first font rather than at start-up:
// headless runs never draw text, and loading them was part of every run's start.
struct TtfApi {
    // decltype only takes the type from the header's prototype and does not use the function, so
    // these fields add no link-time dependency on SDL_ttf.
    decltype(&TTF_WasInit) WasInit = nullptr;
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_OpenFont) OpenFont = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&TTF_FontHeight) FontHeight = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_SetFontOutline) SetFontOutline = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
    std::string error;  // why it is not there; empty when it is
};

const TtfApi& Ttf() {
    // A function-local static: filled once, even if two threads arrive together. A failed load is
    // kept as well, so later calls see the same error and do not try again.
    static const TtfApi api = [] {
        TtfApi a;
        SharedLibrary lib = SharedLibrary::Open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "SDL_ttf");
        lib.Get(a.WasInit, "TTF_WasInit");
        lib.Get(a.Init, "TTF_Init");
        lib.Get(a.OpenFont, "TTF_OpenFont");
        lib.Get(a.CloseFont, "TTF_CloseFont");
        lib.Get(a.FontLineSkip, "TTF_FontLineSkip");
        lib.Get(a.FontHeight, "TTF_FontHeight");
        lib.Get(a.SizeUTF8, "TTF_SizeUTF8");
        lib.Get(a.SetFontOutline, "TTF_SetFontOutline");
        lib.Get(a.RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
        a.error = lib.error();
        return a;
    }();
    return api;
}

SDL_Color ToSDL(Color c) {
    // Clamps first, since a value outside 0..255 must not reach the cast, then adds a half to
    // round: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut to 255.
    auto q = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

// Blended text as an RGBA32 surface (bytes r, g, b, a in memory), or null.
SDL_Surface* RenderRGBA(TTF_Font* f, const std::string& text, Color c) {
    // A wrap width of 0 breaks lines at '\n' only.
    SDL_Surface* s = Ttf().RenderUTF8_Blended_Wrapped(f, text.c_str(), ToSDL(c), 0);
    if (!s) return nullptr;
    // The conversion makes a new surface, so the first one is freed here and the caller owns the
    // returned one.
    SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return r;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, int pixelSize) {
    // This must come before any call through the table, whose pointers may be null when the
    // library is missing.
    if (!Ttf().error.empty()) {
        Log::Error("font: SDL_ttf is not available: " + Ttf().error);
        return nullptr;
    }
    // SDL_ttf counts its initialisations, so it is started only when it is not running yet.
    if (!Ttf().WasInit() && Ttf().Init() != 0) {
        // TTF_GetError is a macro for SDL_GetError, which is why the table has no entry for it.
        Log::Error(std::string("font: SDL_ttf init failed: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* f = Ttf().OpenFont(path.c_str(), std::max(pixelSize, 1));
    if (!f) {
        Log::Error("font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->font_ = f;
    font->size_ = pixelSize;
    return font;
}

std::string Font::FindDefault(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    // The error_code overloads report a failure as "not there" instead of throwing.
    std::error_code ec;
    if (!assetsDir.empty()) {
        fs::path dir = fs::path(assetsDir) / "fonts";
        for (const char* name : {"DejaVuSans.ttf", "default.ttf"})
            if (fs::exists(dir / name, ec)) return (dir / name).string();
        // With neither preferred name present, the first .ttf met is taken; directory order is
        // unspecified, so with several the choice can differ between machines.
        if (fs::is_directory(dir, ec))
            for (const auto& e : fs::directory_iterator(dir, ec))
                if (e.path().extension() == ".ttf") return e.path().string();
    }
    const char* system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return fs::exists(system, ec) ? system : "";
}

Font::~Font() {
    if (font_) Ttf().CloseFont(static_cast<TTF_Font*>(font_));
}

int Font::LineHeight() const {
    return Ttf().FontLineSkip(static_cast<TTF_Font*>(font_));
}

int Font::Height() const {
    return Ttf().FontHeight(static_cast<TTF_Font*>(font_));
}

int Font::MeasureWidth(const std::string& text) const {
    // Empty text is answered here, and a failed measurement also counts as 0 wide.
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (Ttf().SizeUTF8(static_cast<TTF_Font*>(font_), text.c_str(), &w, &h) != 0) return 0;
    return w;
}

TextImage Font::Render(const std::string& text, Color color, int outline, Color outlineColor) {
    TextImage img;
    if (text.empty()) return img;
    TTF_Font* f = static_cast<TTF_Font*>(font_);
    outline = std::max(outline, 0);
    SDL_Surface* fill = RenderRGBA(f, text, color);
    if (!fill) {
        Log::Warning(std::string("font: cannot render text: ") + TTF_GetError());
        return img;
    }
    SDL_Surface* out = fill;
    if (outline > 0) {
        // The outlined glyphs are the fill's glyphs grown by `outline` on every side: draw the fill on top.
        Ttf().SetFontOutline(f, outline);
        SDL_Surface* ring = RenderRGBA(f, text, outlineColor);
        // The outline is a setting of the font itself, so it goes back to 0, or the next fill and
        // the measurements would include it.
        Ttf().SetFontOutline(f, 0);
        // If the outline cannot be drawn, the plain fill is returned, without the extra margin.
        if (ring) {
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            // The ring image starts `outline` pixels further left and up, so the fill moves in by
            // as much: with outline 2 it lands at (2, 2).
            SDL_Rect at{outline, outline, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, ring, &at);
            SDL_FreeSurface(fill);
            out = ring;
        }
    }
    img.width = out->w;
    img.height = out->h;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    // Rows are copied one by one because a surface's pitch may exceed width * 4, while rgba has no
    // padding: at width 10, row 3 starts at byte 120.
    SDL_LockSurface(out);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * img.width * 4,
                    static_cast<const uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch,
                    static_cast<size_t>(img.width) * 4);
    SDL_UnlockSurface(out);
    // `out` is whichever surface is left, fill or ring; the other, if there was one, has been
    // freed by now.
    SDL_FreeSurface(out);
    return img;
}

}  // namespace eng
