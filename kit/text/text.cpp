// Text measuring and drawing in a font: UTF-8 text, measured and drawn whole.
#include <algorithm>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/draw/draw_internal.h"
#include "kit/text/font_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/kit.h"

namespace {

// Decodes one UTF-8 character at `s` (not at its terminating NUL) and returns its byte
// count. A malformed sequence counts as one U+FFFD per byte, so text never stalls.
int DecodeUtf8(const char* s, char32_t* out)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below.
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    const unsigned char b0 = u[0];
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms. They, stray
    // continuation bytes and 0xF5 upwards reach the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        *out = 0xFFFD;
        return 1;
    }
    for (int i = 1; i <= extra; ++i) {
        // A NUL is no continuation byte, so this never reads past the terminator.
        if ((u[i] & 0xC0) != 0x80) {
            *out = 0xFFFD;
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh: E3 41 gives U+FFFD and then "A".
            return 1;
        }
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = (cp << 6) | (u[i] & 0x3F);
    }
    // Rejects overlong forms through `minimum`, values past Unicode's end, and surrogates: ED A0
    // 80 decodes to 0xD800 and becomes three U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        *out = 0xFFFD;
        return 1;
    }
    *out = cp;
    return extra + 1;
}

// The pen's advance over the whole text.
int MeasureText(kit::Font& font, const char* text)
{
    int width = 0;
    while (*text) {
        char32_t character = 0;
        text += DecodeUtf8(text, &character);
        // Control characters have no advance, so a newline neither widens the text nor starts a
        // new line.
        width += kit::FontGlyph(font, character).advance;
    }
    return width;
}

// Calls `place(x, y, glyph)` for each glyph of the text with a mask, at its mask's top left.
template <typename Place>
void LayOut(kit::Font& font, int x, int y, std::string_view text, Place place)
{
    // Positions are summed in 64 bits, so coordinates near the int limits do not overflow here.
    const long long baseline = static_cast<long long>(y) + kit::FontBaseline(font);
    long long pen = x;
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t character = 0;
        // The decoder does not know the view's length: a NUL must follow the view to stop a
        // sequence cut short at its end.
        at += static_cast<std::size_t>(DecodeUtf8(text.data() + at, &character));
        const kit::Glyph& glyph = kit::FontGlyph(font, character);
        // A space has no mask to place but still moves the pen. With y 100, baseline 14 and glyph
        // top 12, the mask starts at row 102.
        if (glyph.width > 0 && glyph.height > 0) place(pen + glyph.left, baseline - glyph.top, glyph);
        pen += glyph.advance;
    }
}

void DrawText(kit::Font& font, int x, int y, std::string_view text, KitColour colour)
{
    LayOut(font, x, y, text, [&](long long left, long long top, const kit::Glyph& glyph) {
        kit::DrawCoverage(static_cast<int>(left), static_cast<int>(top), glyph.width, glyph.height,
                          glyph.coverage.data(), glyph.width, colour);
    });
}

// Draws the text now, or records it with the box its glyphs cover.
void DrawOrRecord(kit::Font& font, int handle, int x, int y, std::string_view text, KitColour colour)
{
    if (!kit::Recording()) {
        DrawText(font, x, y, text, colour);
        return;
    }
    // The box starts inside out, so the first glyph sets all four edges.
    long long x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
    // This pass also renders every glyph into the font's cache. FreeFont closes the faces at once,
    // so text recorded earlier in the frame can later draw only from cached glyphs.
    LayOut(font, x, y, text, [&](long long left, long long top, const kit::Glyph& glyph) {
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, left + glyph.width);
        y1 = std::max(y1, top + glyph.height);
    });
    // Still inside out when no glyph had a mask, as with empty text or spaces: nothing is
    // recorded.
    if (x0 >= x1) return;
    kit::RecordDraw(kit::DrawKind::Text, {x, y, 0, 0, 0, 0, 0}, colour, handle, &font,
                    kit::ClippedBounds(x0, y0, x1, y1), text);
}

std::string FormatText(const char* format, std::va_list args)
{
    char small[256];
    std::va_list copy;
    // vsnprintf uses up the list it is given, so the first try works on a copy and leaves `args`
    // for the second.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // `needed` leaves out the NUL: 255 bytes still fit, 256 take the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
    std::string big(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<std::size_t>(needed));
    return big;
}

}  // namespace

namespace kit {

int TextWidthIn(Font& font, const char* text)
{
    return MeasureText(font, text);
}

// Draws at once even while recording, unlike KitTextDraw.
void TextDrawIn(Font& font, int x, int y, const char* text, std::uint32_t colour) { DrawText(font, x, y, text, colour); }

void DrawTextAt(const void* font, int x, int y, std::string_view text, KitColour colour)
{
    // The const is cast away because drawing may add glyphs to the font's cache.
    DrawText(*const_cast<Font*>(static_cast<const Font*>(font)), x, y, text, colour);
}

}  // namespace kit

int KitTextWidth(const char* text, int font)
{
    kit::Font* f = kit::FindFont(font);
    // A dead handle or null text gives -1, while empty text measures 0.
    if (!f || !text) return -1;
    return MeasureText(*f, text);
}

int KitTextDraw(int x, int y, const char* text, KitColour colour, int font)
{
    kit::Font* f = kit::FindFont(font);
    if (!f || !text) return -1;
    DrawOrRecord(*f, font, x, y, text, colour);
    return 0;
}

int KitFormatTextDraw(int x, int y, KitColour colour, int font, const char* format, ...)
{
    kit::Font* f = kit::FindFont(font);
    if (!f || !format) return -1;
    std::va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    // Passing c_str() ends the text at its first NUL, so a "%c" given 0 cuts drawing where
    // KitFormatTextWidth stops measuring.
    DrawOrRecord(*f, font, x, y, text.c_str(), colour);
    return 0;
}

int KitFormatTextWidth(int font, const char* format, ...)
{
    kit::Font* f = kit::FindFont(font);
    if (!f || !format) return -1;
    std::va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    return MeasureText(*f, text.c_str());
}
