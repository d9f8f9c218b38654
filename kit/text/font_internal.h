// Kit internals of fonts: the glyph cache that text drawing and measuring read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// One rendered glyph: an 8-bit coverage mask placed relative to the pen on the baseline.
struct Glyph {
    int advance = 0;  // whole pixels the pen moves
    int left = 0;     // mask's left edge from the pen
    int top = 0;      // mask's top edge above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width x height, a row after another
};

struct Font;

// The live font behind a handle, or nullptr.
Font* FindFont(int handle);
// Rendered on first use and kept until the font is freed.
const Glyph& FontGlyph(Font& font, char32_t character);
// Pixels from the top of the line to the baseline.
int FontBaseline(const Font& font);
// The font file the handle renders with (tests check the bundled one is used).
const std::string& FontFile(const Font& font);
// Whether the font has its own glyph for the character (not the missing-glyph box).
bool FontHasGlyph(Font& font, char32_t character);

// The kit's own font for what it draws itself (the dialog): the game's face at 16
// pixels, without a handle, so handle numbers stay as the game's calls make them.
// nullptr when no font can be opened. Freed with the other fonts at shutdown.
Font* KitOwnFont();
// Text measured and drawn in a font, as KitTextWidth (whole text) and KitTextDraw.
int TextWidthIn(Font& font, const char* text);
void TextDrawIn(Font& font, int x, int y, const char* text, std::uint32_t colour);

// The bundled font file for a weight (100 ... 900), relative to the working directory.
const char* BundledFontPath(int weight);

}  // namespace kit
