// Kit text: fonts, measuring whole texts, drawing under blend and brightness, glyph coverage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/draw/draw_internal.h"
#include "kit/text/font_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/system/handles.h"
#include "kit/kit.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"

namespace {

// The colour KitClearFrame leaves behind, which is why InkBox takes it as its default background.
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t Pixel(int x, int y)
{
    // Rows follow one another, KIT_FRAME_SIZE pixels each. The top byte is no part of the colour
    // and is masked off.
    return kit::FramePixels()[y * KIT_FRAME_SIZE + x] & 0xFFFFFF;
}

// Returns a copy, so a picture can be kept while the frame is cleared and drawn again.
std::vector<std::uint32_t> Frame() { return RgbOnly(CopyFrame(kit::FramePixels())); }

// Starts inside out, with x1 and y1 past the frame and x2 and y2 before it, so the first ink pixel
// sets all four sides. With a count of 0 the sides mean nothing, so tests check the count where
// ink might be missing.
struct Box {
    int x1 = KIT_FRAME_SIZE, y1 = KIT_FRAME_SIZE, x2 = -1, y2 = -1;  // inclusive ink extent
    int count = 0;
};

// Scans the whole frame and counts every pixel that differs at all from the background, faint
// glyph edges included.
Box InkBox(std::uint32_t background = kWhite)
{
    Box box;
    for (int y = 0; y < KIT_FRAME_SIZE; ++y) {
        for (int x = 0; x < KIT_FRAME_SIZE; ++x) {
            if (Pixel(x, y) == background) continue;
            box.x1 = std::min(box.x1, x);
            box.y1 = std::min(box.y1, y);
            box.x2 = std::max(box.x2, x);
            box.y2 = std::max(box.y2, y);
            ++box.count;
        }
    }
    return box;
}

// Fixture with three fonts of one face: ui at 16 pixels and big and heading at 32, each in another
// thickness. Every test starts on a white frame with these three font handles live.
class KitText : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::SetBackend(kit::MakeHeadlessBackend({}));
        // These tests read the frame right after drawing, so drawing must not wait for a present.
        kit::SetChangeTracking(false);
        ASSERT_EQ(KitStartup(), 0);
        ui = KitFontNew("メイリオ", 16, 1, 0);
        big = KitFontNew("メイリオ", 32, 0, 0);
        heading = KitFontNew("メイリオ", 32, -1, 0);
        ASSERT_GT(ui, 0);
        ASSERT_GT(big, 0);
        ASSERT_GT(heading, 0);
        KitClearFrame();
    }
    void TearDown() override
    {
        KitShutdown();
        kit::SetBackend(nullptr);
        // The switch outlives the fixture, so it is put back for the tests that follow in the same
        // process.
        kit::SetChangeTracking(true);
    }
    // -1 is a handle the kit refuses, so a font that was not made can't pass for a real one.
    int ui = -1;
    int big = -1;
    int heading = -1;
};

TEST_F(KitText, HeadlessRunsUseTheBundledFontInTheRequestedWeight)
{
    // Thickness 1 picks the weight 100 file, 0 the 400 one and -1 the 600 one.
    EXPECT_EQ(kit::FontFile(*kit::FindFont(ui)), kit::BundledFontPath(100));
    EXPECT_EQ(kit::FontFile(*kit::FindFont(big)), kit::BundledFontPath(400));
    EXPECT_EQ(kit::FontFile(*kit::FindFont(heading)), kit::BundledFontPath(600));
    // Without this, the checks above would still pass if two weights shared one file.
    EXPECT_NE(std::string(kit::BundledFontPath(400)), kit::BundledFontPath(600));
    // Every call makes a new handle.
    const int again = KitFontNew("メイリオ", 16, 1, 0);
    EXPECT_NE(again, ui);
    // Three fonts from SetUp and the one made here, although its arguments are the same as those
    // of ui.
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Font), 4);
}

// Drawing two pieces side by side at the measured width gives exactly the picture of
// the whole text: the measured width is the pen's advance.
TEST_F(KitText, MeasuredWidthIsTheDrawnAdvance)
{
    struct Case {
        const char* first;
        const char* second;
    };
    // Full-width text, ASCII and mixtures of both, split at places where rounding or an adjustment
    // between neighbouring glyphs would move the second piece.
    const Case cases[] = {
        {"準備しています", "…"}, {"現在 ", "123 手"}, {"Easy", " クリア!"},
        {"「クォレンタ」", "ZAV"},   {"1:05.", "33"},     {"Wij", "fl"},
        // Longer than any cap a measure might keep: the whole text counts.
        {"クリックするとタイトルに", "戻ります決定"},
    };
    for (int font : {ui, big, heading}) {
        for (const Case& c : cases) {
            const std::string whole = std::string(c.first) + c.second;
            SCOPED_TRACE(whole);
            KitClearFrame();
            const int w = KitTextWidth(c.first, font);
            ASSERT_GT(w, 0);
            KitTextDraw(40, 100, c.first, KitRGB(0, 0, 0), font);
            KitTextDraw(40 + w, 100, c.second, KitRGB(0, 0, 0), font);
            // Taken before the clear, which would wipe the picture.
            const auto pieces = Frame();
            KitClearFrame();
            KitTextDraw(40, 100, whole.c_str(), KitRGB(0, 0, 0), font);
            EXPECT_EQ(Frame(), pieces);
            const int total = KitTextWidth(whole.c_str(), font);
            // Widths add up exactly across the split, so nothing is rounded or adjusted at the
            // seam.
            EXPECT_EQ(total, w + KitTextWidth(c.second, font));
            // The ink stays within the measured width (a pixel of overhang at most).
            const Box box = InkBox();
            EXPECT_GE(box.x1, 40 - 1);
            EXPECT_LE(box.x2, 40 + total);
            // The lower limit catches a measure that is too wide, which the limit above would let
            // through.
            EXPECT_GE(box.x2, 40 + total - 6);
        }
    }
}

TEST_F(KitText, FullWidthCharactersAdvanceByTheFontSize)
{
    // Eleven characters at 16 pixels make 176, and at 32 pixels 352.
    EXPECT_EQ(KitTextWidth("難易度を選んでください", ui), 11 * 16);
    EXPECT_EQ(KitTextWidth("難易度を選んでください", heading), 11 * 32);
    EXPECT_EQ(KitTextWidth("", ui), 0);
}

TEST_F(KitText, GlyphsLieInTheLineBoxInTheTextColour)
{
    const KitColour colour = KitRGB(0, 64, 64);
    for (int font : {ui, big}) {
        // The side of a full-width character's cell, so three characters at size 16 must lie in x
        // 100 to 147 and y 200 to 215. The y passed to KitTextDraw is thus the top of the line,
        // not the baseline.
        const int size = font == ui ? 16 : 32;
        KitClearFrame();
        ASSERT_EQ(KitTextDraw(100, 200, "難易度", colour, font), 0);
        const Box box = InkBox();
        ASSERT_GT(box.count, 0);
        EXPECT_GE(box.x1, 100);
        EXPECT_LT(box.x2, 100 + 3 * size);
        EXPECT_GE(box.y1, 200);
        EXPECT_LT(box.y2, 200 + size);
        // Full coverage gives the colour itself; partial coverage lies between it and white.
        bool exact = false;
        for (int y = box.y1; y <= box.y2; ++y) {
            for (int x = box.x1; x <= box.x2; ++x) {
                const std::uint32_t p = Pixel(x, y);
                if (p == 0x004040) exact = true;
                // Going from white to (0, 64, 64), red falls by 255 while green and blue fall by
                // 191 together. At half coverage red is near 127 and the other two near 159, so
                // red stays the lowest and green equals blue.
                EXPECT_LE((p >> 16) & 0xFF, (p >> 8) & 0xFF);
                EXPECT_GE((p >> 8) & 0xFF, 0x40u);
                EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
            }
        }
        EXPECT_TRUE(exact);
    }
    // Descenders and ASCII share the line: "gjpqy" reaches below the baseline yet stays
    // near the box, and the top of "H" is well inside it.
    KitClearFrame();
    KitTextDraw(100, 200, "Hgjpqy", KitRGB(0, 0, 0), ui);
    const Box ascii = InkBox();
    EXPECT_GE(ascii.y1, 200);
    // The box ends at row 215; the descenders may go two rows further, to 217.
    EXPECT_LE(ascii.y2, 200 + 16 + 1);
}

TEST_F(KitText, BlendAndBrightnessApplyToText)
{
    // Find pixels of full coverage first.
    KitTextDraw(100, 200, "難易度", KitRGB(0, 0, 0), big);
    // Only fully covered pixels have a result that can be worked out from the blend or brightness
    // alone; at the edges the coverage would come into it too.
    std::vector<std::pair<int, int>> solid;
    for (int y = 200; y < 232; ++y) {
        for (int x = 100; x < 196; ++x) {
            if (Pixel(x, y) == 0) solid.emplace_back(x, y);
        }
    }
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(solid.empty());

    KitClearFrame();
    KitBlend(KIT_BLEND_ALPHA, 128);
    KitTextDraw(100, 200, "難易度", KitRGB(0, 0, 0), big);
    // The blend stays set until it is changed, so it is put back before the next drawing.
    KitBlend(KIT_BLEND_NONE, 0);
    for (auto [x, y] : solid) {
        const int grey = static_cast<int>(Pixel(x, y) & 0xFF);
        // Black at 128 of 255 over white leaves 255 - 128 = 127; the tolerance of 1 allows for
        // rounding.
        EXPECT_NEAR(grey, 127, 1);
        // All three channels must be equal: 127 * 0x010101 is 0x7F7F7F.
        EXPECT_EQ(Pixel(x, y), static_cast<std::uint32_t>(grey * 0x010101));
    }

    KitBox(0, 0, 640, 640, KitRGB(0, 0, 0), 1);
    // White text scaled channel by channel gives the three brightness values themselves: 128, 255
    // and 0.
    KitBrightness(128, 255, 0);
    KitTextDraw(100, 200, "難易度", KitRGB(255, 255, 255), big);
    KitBrightness(255, 255, 255);
    for (auto [x, y] : solid) {
        const std::uint32_t p = Pixel(x, y);
        EXPECT_NEAR(static_cast<int>(p >> 16), 128, 1);
        EXPECT_EQ((p >> 8) & 0xFF, 255u);
        EXPECT_EQ(p & 0xFF, 0u);
    }

    // The clip rectangle cuts text too.
    KitClearFrame();
    // The text spans x 100 to 195, so the clip cuts through its first character. Some ink must
    // remain, and none at x 120 or beyond, since the right edge is exclusive.
    KitClipRect(0, 0, 120, 640);
    KitTextDraw(100, 200, "難易度", KitRGB(0, 0, 0), big);
    KitClipRect(0, 0, 640, 640);
    const Box clipped = InkBox();
    ASSERT_GT(clipped.count, 0);
    EXPECT_LT(clipped.x2, 120);
}

TEST_F(KitText, FormattedTextIsFormattedThenMeasuredAndDrawn)
{
    // %3d pads 7 to three places, and the two spaces count towards the width.
    EXPECT_EQ(KitFormatTextWidth(ui, "現在 %3d 手", 7), KitTextWidth("現在   7 手", ui));
    EXPECT_EQ(KitFormatTextWidth(ui, "%d 分 %02d 秒経過", 3, 5),
              KitTextWidth("3 分 05 秒経過", ui));
    EXPECT_EQ(KitFormatTextWidth(ui, "%s クリア!", "Normal"), KitTextWidth("Normal クリア!", ui));
    // Longer than any buffer on the stack, and measured whole whatever its length.
    const std::string longText(600, 'W');
    EXPECT_EQ(KitFormatTextWidth(ui, "%s", longText.c_str()),
              KitTextWidth(longText.c_str(), ui));

    KitFormatTextDraw(16, 20, KitRGB(0, 64, 64), ui, "%d 分 %02d 秒経過", 12, 9);
    // The formatted picture is kept first and then compared with the finished string drawn by the
    // plain call.
    const auto formatted = Frame();
    KitClearFrame();
    KitTextDraw(16, 20, "12 分 09 秒経過", KitRGB(0, 64, 64), ui);
    EXPECT_EQ(Frame(), formatted);
}

TEST_F(KitText, InvalidOrFreedFontsDoNothing)
{
    // Failure is -1, which keeps it apart from the width 0 of an empty text.
    EXPECT_EQ(KitTextWidth("abc", -1), -1);
    EXPECT_EQ(KitTextDraw(10, 10, "abc", 0, -1), -1);
    EXPECT_EQ(KitFormatTextWidth(-1, "%d", 5), -1);
    EXPECT_EQ(KitFormatTextDraw(10, 10, 0, -1, "%d", 5), -1);
    EXPECT_EQ(KitTextWidth(nullptr, ui), -1);
    EXPECT_EQ(KitTextDraw(10, 10, nullptr, 0, ui), -1);

    EXPECT_EQ(KitFontFree(ui), 0);
    // The second free fails because the first one ended the handle.
    EXPECT_EQ(KitFontFree(ui), -1);
    EXPECT_EQ(KitTextWidth("abc", ui), -1);
    EXPECT_EQ(KitTextDraw(10, 10, "abc", 0, ui), -1);
    // The general free works on fonts as well as KitFontFree does.
    EXPECT_EQ(KitHandleFree(big), 0);
    EXPECT_EQ(KitTextWidth("abc", big), -1);
    // Handles of another kind are no fonts.
    const int notAFont = kit::NewHandle(kit::HandleKind::Sound);
    EXPECT_EQ(KitTextWidth("abc", notAFont), -1);
    kit::ReleaseHandle(notAFont);
    // The frame has been white since SetUp, so none of the refused draws may have left a pixel.
    EXPECT_EQ(InkBox().count, 0);
    // ui and big are freed, which leaves heading.
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Font), 1);
    // A size beyond reason is refused; an open size gets the usual 16 pixels.
    EXPECT_EQ(KitFontNew("メイリオ", 100000, 0, 0), -1);
    const int open = KitFontNew("メイリオ", -1, 0, 0);
    EXPECT_EQ(KitTextWidth("難", open), 16);
}

TEST_F(KitText, MalformedUtf8NeitherStallsNorReadsPastTheEnd)
{
    // 0xE3 announces three bytes, but the terminator stands where the third should be. A decoder
    // that skipped three bytes unchecked would step over the end of the string.
    const char bad[] = {'A', static_cast<char>(0xE3), static_cast<char>(0x81), '\0'};
    // The broken bytes take up some width instead of vanishing.
    EXPECT_GT(KitTextWidth(bad, ui), KitTextWidth("A", ui));
    EXPECT_EQ(KitTextDraw(10, 10, bad, 0, ui), 0);
}

TEST_F(KitText, ShutdownFreesEveryFont)
{
    // TearDown shuts the kit down once more afterwards, which has to do no harm.
    KitShutdown();
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Font), 0);
    EXPECT_EQ(KitTextWidth("abc", ui), -1);
}

// Outside headless runs the face is looked up by name; a face that is not installed
// falls back to the bundled font.
TEST(KitFontLookup, NamedFaceFromTheSystemOrTheBundledOne)
{
    // With no backend installed, nothing limits the kit to the bundled font, and fonts can be made
    // without KitStartup.
    kit::SetBackend(nullptr);
    const int missing = KitFontNew("Quorenta No Such Face", 16, 0, 0);
    ASSERT_GT(missing, 0);
    EXPECT_EQ(kit::FontFile(*kit::FindFont(missing)), kit::BundledFontPath(400));
    const int system = KitFontNew("Noto Sans CJK JP", 16, 0, 0);
    ASSERT_GT(system, 0);
    // The path is checked just where that file is installed. The width below holds either way, as
    // three full-width characters at 16 pixels make 48 in the fallback font too.
    if (std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")) {
        EXPECT_NE(kit::FontFile(*kit::FindFont(system)).find("/usr/share/fonts/"),
                  std::string::npos);
    }
    EXPECT_EQ(KitTextWidth("難易度", system), 48);
    // The kit was not started here, so the fonts are freed directly instead of by a shutdown.
    kit::FreeAllFonts();
    EXPECT_EQ(kit::LiveHandleCount(kit::HandleKind::Font), 0);
}

// ---- every character the game's sources put in a string literal has a glyph ----

void AddUtf8(const std::string& text, std::set<char32_t>* out)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The first byte gives the length. For E3 81 82 that is 3: the low four bits of E3 give 3,
        // adding 81 makes 0xC1, and adding 82 makes 0x3042.
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        // The bound on the text size keeps a sequence cut off at the end from reading past it.
        for (int k = 1; k < n && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Control characters are not drawn, so no glyph is asked for.
        if (cp >= 0x20) out->insert(cp);
        i += static_cast<std::size_t>(n);
    }
}

// The contents of the string literals of C++ source, comments and character literals skipped.
std::vector<std::string> StringLiterals(const std::string& src)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < src.size()) {
        const char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            // Stops on the newline itself, which the next round steps over as an ordinary
            // character.
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            // The search starts after the opening pair, so its star can't also serve as the start
            // of the closing one.
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'') {
            // Without this branch a quote mark written as a character literal would open a string
            // and turn the rest of the source inside out.
            for (++i; i < src.size() && src[i] != '\''; ++i) {
                // Skips the escaped character, so an escaped quote doesn't end the literal early.
                if (src[i] == '\\') ++i;
            }
            ++i;
        } else if (c == '"') {
            std::string literal;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\') {
                    ++i;  // an escape is ASCII control or quoting, never a glyph to check
                    continue;
                }
                literal += src[i];
            }
            ++i;
            // Neighbouring literals stay separate entries; the caller pools their characters, so
            // joining them would change nothing.
            out.push_back(literal);
        } else {
            ++i;
        }
    }
    return out;
}

TEST(KitFontCoverage, BundledFontsHaveEveryCharacterOfTheGamesTexts)
{
    namespace fs = std::filesystem;
    // A set, so each character is checked once per font and missing ones are listed in code order.
    std::set<char32_t> wanted;
    int files = 0;
    for (const char* dir : {"app", "scenes", "game"}) {
        const fs::path base = fs::path(QUORENTA_SOURCE_DIR) / dir;
        // A missing directory is passed over; the file count below catches the case where none was
        // found.
        if (!fs::is_directory(base)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            for (const std::string& literal : StringLiterals(ReadFileBytes(entry.path()))) AddUtf8(literal, &wanted);
            ++files;
        }
    }
    ASSERT_GT(files, 0);
    // Shows that the scan and the decoding really deliver characters beyond ASCII, without which
    // the glyph check would prove little.
    ASSERT_TRUE(wanted.count(U'■'));  // from the credit lines' headings at least

    kit::SetBackend(kit::MakeHeadlessBackend({}));
    // Each thickness loads its own font file, so every one has to be complete by itself.
    for (int thickness : {1, 0, -1}) {
        const int font = KitFontNew("メイリオ", 16, thickness, 0);
        ASSERT_GT(font, 0);
        kit::Font& f = *kit::FindFont(font);
        std::string missing;
        for (char32_t cp : wanted) {
            if (!kit::FontHasGlyph(f, cp)) {
                // Room for a space, "U+", up to six hex digits and the terminator.
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(cp));
                missing += code;
            }
        }
        // All gaps are collected first, so one run names every character a font lacks.
        EXPECT_TRUE(missing.empty()) << kit::FontFile(f) << " lacks" << missing
                                     << " (re-run tools/make_font_subset.py)";
    }
    kit::FreeAllFonts();
    kit::SetBackend(nullptr);
}

}  // namespace
