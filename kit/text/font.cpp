// Font handles: an installed font or the bundled Japanese font, rendered by FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "kit/platform/backend.h"
#include "kit/text/font_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "kit/text/system_font.h"

namespace kit {

struct Font {
    FT_Face face = nullptr;
    // The bundled font, opened when a system font lacks a character.
    FT_Face fallback = nullptr;
    bool fallbackTried = false;
    std::string file;
    int size = 16;
    int weight = 400;
    bool italic = false;
    int baseline = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

namespace {

FT_Library library = nullptr;
std::map<int, std::unique_ptr<Font>> fonts;

constexpr int kMaxFontSize = 512;

bool EnsureLibrary()
{
    if (library) return true;
    return FT_Init_FreeType(&library) == 0;
}

void CloseFace(FT_Face& face)
{
    if (face) FT_Done_Face(face);
    face = nullptr;
}

// The game's thickness: -1 is its default of 600, otherwise hundreds of weight, 0 meaning normal.
int WeightFromThickness(int thickness)
{
    if (thickness < 0) return 600;
    if (thickness == 0) return 400;
    return std::min(thickness, 9) * 100;
}

bool UseBundledOnly()
{
    return HasBackend() && CurrentBackend().BundledFontOnly();
}

bool OpenFace(const std::string& file, int index, int size, bool italic, FT_Face* face)
{
    if (FT_New_Face(library, file.c_str(), index, face) != 0) {
        *face = nullptr;
        return false;
    }
    if (FT_Set_Pixel_Sizes(*face, 0, static_cast<FT_UInt>(size)) != 0) {
        CloseFace(*face);
        return false;
    }
    if (italic) {
        // A slant of about 12 degrees stands in for an italic face.
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
        FT_Set_Transform(*face, &shear, nullptr);
    }
    return true;
}

// The top of the line is the top of the em box: CJK fonts put it at the typographic
// ascender, so a character of `size` pixels lies within the `size` rows below the top.
int ComputeBaseline(FT_Face face, int size)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
    double ascender = 0.88 * unitsPerEm;
    if (os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0) {
        ascender = os2->sTypoAscender;
    } else if (face->ascender > 0) {
        ascender = face->ascender;
    }
    return static_cast<int>(std::lround(ascender * size / unitsPerEm));
}

Glyph RenderGlyph(FT_Face face, FT_UInt index)
{
    Glyph glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
        return glyph;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(&glyph.coverage[static_cast<std::size_t>(row) * glyph.width], src,
                    static_cast<std::size_t>(glyph.width));
    }
    return glyph;
}

FT_Face FallbackFace(Font& font)
{
    if (!font.fallbackTried) {
        font.fallbackTried = true;
        const std::string bundled = BundledFontPath(font.weight);
        if (bundled != font.file) OpenFace(bundled, 0, font.size, font.italic, &font.fallback);
    }
    return font.fallback;
}

void DestroyFont(Font& font)
{
    CloseFace(font.face);
    CloseFace(font.fallback);
}

}  // namespace

const char* BundledFontPath(int weight)
{
    // Thin and normal share Regular, which stays legible at 16 pixels; semi-bold
    // and heavier take Bold.
    return weight >= 600 ? "res/font/NotoSansCJKjp-Bold-subset.otf"
                         : "res/font/NotoSansCJKjp-Regular-subset.otf";
}

void FreeKitOwnFont();

Font* FindFont(int handle)
{
    if (!IsLive(handle, HandleKind::Font)) return nullptr;
    auto it = fonts.find(handle);
    return it == fonts.end() ? nullptr : it->second.get();
}

const Glyph& FontGlyph(Font& font, char32_t character)
{
    auto it = font.glyphs.find(character);
    if (it != font.glyphs.end()) return it->second;
    Glyph glyph;
    // Control characters take no room, in measuring and drawing alike.
    if (character >= 0x20 && character != 0x7F) {
        FT_Face face = font.face;
        FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0) {
            if (FT_Face fallback = FallbackFace(font)) {
                const FT_UInt other = FT_Get_Char_Index(fallback, character);
                if (other != 0) {
                    face = fallback;
                    index = other;
                }
            }
        }
        glyph = RenderGlyph(face, index);
    }
    return font.glyphs.emplace(character, std::move(glyph)).first->second;
}

int FontBaseline(const Font& font)
{
    return font.baseline;
}

const std::string& FontFile(const Font& font)
{
    return font.file;
}

bool FontHasGlyph(Font& font, char32_t character)
{
    if (FT_Get_Char_Index(font.face, character) != 0) return true;
    FT_Face fallback = FallbackFace(font);
    return fallback && FT_Get_Char_Index(fallback, character) != 0;
}

void FreeFont(int handle)
{
    auto it = fonts.find(handle);
    if (it != fonts.end()) {
        DestroyFont(*it->second);
        // Text recorded in this frame draws from its rendered glyphs at the present.
        if (RecordedDrawsWith(handle)) RetireAfterPresent(std::shared_ptr<Font>(std::move(it->second)));
        fonts.erase(it);
    }
    if (IsLive(handle, HandleKind::Font)) ReleaseHandle(handle);
}

void FreeAllFonts()
{
    while (!fonts.empty()) FreeFont(fonts.begin()->first);
    FreeKitOwnFont();
    if (library) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
    ReleaseSystemFonts();
}

}  // namespace kit

namespace kit {
namespace {

// A font of the kit's own (no handle), for what the kit itself draws.
std::unique_ptr<Font> ownFont;

std::unique_ptr<Font> OpenFont(const char* face, int size, int thickness, int italic)
{
    // A size the caller leaves open gets the usual 16 pixels.
    if (size <= 0) size = 16;
    if (size > kMaxFontSize) return nullptr;
    if (!EnsureLibrary()) return nullptr;

    auto font = std::make_unique<Font>();
    font->size = size;
    font->weight = WeightFromThickness(thickness);
    font->italic = italic != 0;

    std::string file;
    int index = 0;
    // Headless runs always use the bundled font, so their pictures match on every machine.
    if (face && *face && !UseBundledOnly() &&
        FindSystemFont(face, font->weight, font->italic, &file, &index) &&
        OpenFace(file, index, size, font->italic, &font->face)) {
        font->file = file;
    } else {
        font->file = BundledFontPath(font->weight);
        if (!OpenFace(font->file, 0, size, font->italic, &font->face)) return nullptr;
    }
    font->baseline = ComputeBaseline(font->face, size);
    return font;
}

}  // namespace

Font* KitOwnFont()
{
    if (!ownFont) ownFont = OpenFont("メイリオ", 16, 1, 0);
    return ownFont.get();
}

void FreeKitOwnFont()
{
    if (ownFont) DestroyFont(*ownFont);
    ownFont.reset();
}

}  // namespace kit

int KitFontNew(const char* face, int size, int thickness, int italic)
{
    using namespace kit;
    auto font = OpenFont(face, size, thickness, italic);
    if (!font) return -1;
    const int handle = NewHandle(HandleKind::Font);
    if (handle < 0) {
        DestroyFont(*font);
        return -1;
    }
    fonts.emplace(handle, std::move(font));
    return handle;
}

int KitFontFree(int font)
{
    if (!kit::FindFont(font)) return -1;
    kit::FreeFont(font);
    return 0;
}
