// Message boxes drawn by the kit over the last frame, inside the game's window: modal, answered by mouse or keys.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/platform/backend.h"
#include "kit/draw/blend.h"
#include "kit/input/dialog_internal.h"
#include "kit/draw/draw_internal.h"
#include "kit/text/font_internal.h"
#include "kit/draw/frame_changes.h"
#include "kit/input/input.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"

namespace kit {

bool KitStarted();
int NextFrame();

namespace {

constexpr int kFrame = KIT_FRAME_SIZE;
constexpr int kButtonWidth = 112;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 40;

struct Button {
    const char* label;
    int answer;
    int x1, y1;
};

struct Dialog {
    const char* text = "";
    const char* caption = "";
    int kind = KIT_MESSAGE_OK;
    std::vector<Button> buttons;
    int focus = 0;
    int hover = -1;
    int pressedOn = -1;   // the button a press began on, -1 none
    bool tapped = false;  // that press was let go before it was read: a tap
    int answer = -1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

Dialog* open = nullptr;
const char* yesLabel = "はい";
const char* noLabel = "いいえ";

bool Inside(const Button& b, int x, int y)
{
    return b.x1 <= x && x < b.x1 + kButtonWidth && b.y1 <= y && y < b.y1 + kButtonHeight;
}

// The text's lines, split at line breaks.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += *c;
        }
    }
    return lines;
}

void Layout(Dialog& d, Font* font)
{
    int widest = 0;
    if (font) {
        for (const std::string& line : Lines(d.text)) widest = std::max(widest, TextWidthIn(*font, line.c_str()));
        widest = std::max(widest, TextWidthIn(*font, d.caption));
    }
    const int lines = static_cast<int>(Lines(d.text).size());
    const int width = std::clamp(widest + 64, 360, kFrame - 40);
    const int height = 152 + 24 * lines;
    d.x1 = (kFrame - width) / 2;
    d.x2 = d.x1 + width;
    d.y1 = (kFrame - height) / 2;
    d.y2 = d.y1 + height;
    if (d.kind == KIT_MESSAGE_QUESTION_YESNO) {
        d.buttons = {{yesLabel, KIT_ANSWER_YES, 0, 0}, {noLabel, KIT_ANSWER_NO, 0, 0}};
    } else {
        d.buttons = {{"OK", KIT_ANSWER_OK, 0, 0}};
    }
    const int count = static_cast<int>(d.buttons.size());
    const int row = count * kButtonWidth + (count - 1) * kButtonGap;
    for (int i = 0; i < count; ++i) {
        d.buttons[static_cast<std::size_t>(i)].x1 = kFrame / 2 - row / 2 + i * (kButtonWidth + kButtonGap);
        d.buttons[static_cast<std::size_t>(i)].y1 = d.y2 - 24 - kButtonHeight;
    }
}

// A ring `thickness` pixels wide just outside the rectangle.
void Ring(int x1, int y1, int x2, int y2, int thickness, KitColour colour)
{
    KitBox(x1 - thickness, y1 - thickness, x2 + thickness, y1, colour, 1);
    KitBox(x1 - thickness, y2, x2 + thickness, y2 + thickness, colour, 1);
    KitBox(x1 - thickness, y1, x1, y2, colour, 1);
    KitBox(x2, y1, x2 + thickness, y2, colour, 1);
}

// The box over the frame the player last saw, in the game's colours: the status bar's
// pale cyan and dark teal, the title menu's blue, and the game's own font.
void Draw(const Dialog& d, const std::uint32_t* under, Font* font)
{
    std::copy(under, under + kFrame * kFrame, FramePixels());
    KitBlend(KIT_BLEND_ALPHA, 96);
    KitBox(0, 0, kFrame, kFrame, KitRGB(0, 0, 0), 1);
    // A soft shadow: faint layers, each a little wider, darkest where they all overlap.
    KitBlend(KIT_BLEND_ALPHA, 14);
    for (int i = 0; i < 6; ++i) KitBox(d.x1 + 2 - i, d.y1 + 5 - i, d.x2 + 2 + i, d.y2 + 5 + i, KitRGB(0, 0, 0), 1);
    KitBlend(KIT_BLEND_NONE, 0);
    KitBox(d.x1, d.y1, d.x2, d.y2, KitRGB(255, 255, 255), 1);
    KitBox(d.x1, d.y1, d.x2, d.y1 + 40, KitRGB(224, 244, 244), 1);

    const KitColour ink = KitRGB(0, 64, 64);
    if (font) {
        TextDrawIn(*font, d.x1 + 16, d.y1 + 11, d.caption, ink);
        int y = d.y1 + 68;
        for (const std::string& line : Lines(d.text)) {
            TextDrawIn(*font, kFrame / 2 - TextWidthIn(*font, line.c_str()) / 2, y, line.c_str(), KitRGB(0, 0, 0));
            y += 24;
        }
    }
    for (std::size_t i = 0; i < d.buttons.size(); ++i) {
        const Button& b = d.buttons[i];
        const int bx2 = b.x1 + kButtonWidth;
        const int by2 = b.y1 + kButtonHeight;
        KitBox(b.x1, b.y1, bx2, by2, KitRGB(48, 128, 192), 1);
        if (static_cast<int>(i) == d.hover) {
            KitBlend(KIT_BLEND_ALPHA, 64);
            KitBox(b.x1, b.y1, bx2, by2, KitRGB(0, 0, 0), 1);
            KitBlend(KIT_BLEND_NONE, 0);
        }
        if (static_cast<int>(i) == d.focus) {
            Ring(b.x1 - 3, b.y1 - 3, bx2 + 3, by2 + 3, 2, ink);
        }
        if (font) {
            TextDrawIn(*font, b.x1 + kButtonWidth / 2 - TextWidthIn(*font, b.label) / 2, b.y1 + 8, b.label,
                       KitRGB(255, 255, 255));
        }
    }
}

// The button under a frame point, -1 none.
int ButtonAt(const Dialog& d, int x, int y)
{
    for (std::size_t i = 0; i < d.buttons.size(); ++i) {
        if (Inside(d.buttons[i], x, y)) return static_cast<int>(i);
    }
    return -1;
}

// The mouse: a button answers when pressed and released on it, judged where the press and
// the release happened: on a busy machine the reading that shows them may come after the
// pointer has moved on. A tap (a finger's, or a click pressed and let go between two frames)
// was let go where it was pressed, though the latch shows its release two readings later, by
// when the pointer may be elsewhere: a finger's has left the frame.
void TakeMouse(Dialog& d, int buttons, int* previous)
{
    int x = 0;
    int y = 0;
    PointerPosition(&x, &y);
    d.hover = ButtonAt(d, x, y);
    const bool down = (buttons & 1) != 0;
    const bool wasDown = (*previous & 1) != 0;
    if (down && !wasDown) {
        int px = 0;
        int py = 0;
        LeftPressPosition(&px, &py);
        d.pressedOn = ButtonAt(d, px, py);
        d.tapped = (HeldButtons() & 1) == 0;
        KitDebugLog((std::string("dialog: pressed at ") + std::to_string(px) + "," + std::to_string(py) +
                     " on button " + std::to_string(d.pressedOn) + (d.tapped ? ", already let go" : "") + "\n")
                        .c_str());
    }
    if (!down && wasDown) {
        int rx = 0;
        int ry = 0;
        LeftReleasePosition(&rx, &ry);
        const int releasedOn = d.tapped ? d.pressedOn : ButtonAt(d, rx, ry);
        KitDebugLog((std::string("dialog: released at ") + std::to_string(rx) + "," + std::to_string(ry) +
                     " on button " + std::to_string(releasedOn) + "\n")
                        .c_str());
        if (d.pressedOn >= 0 && d.pressedOn == releasedOn) {
            d.answer = d.buttons[static_cast<std::size_t>(d.pressedOn)].answer;
            d.focus = d.pressedOn;
        }
        d.pressedOn = -1;
        d.tapped = false;
    }
    *previous = buttons;
}

const char* AnswerName(int answer)
{
    switch (answer) {
    case KIT_ANSWER_YES: return "yes";
    case KIT_ANSWER_NO: return "no";
    default: return "ok";
    }
}

// Asks in the window until answered. The game's frame loop stands still meanwhile; the
// box's own frames are shown at the usual pace and count as frames of the run.
int AskInWindow(const char* text, const char* caption, int kind)
{
    Backend& backend = CurrentBackend();
    Dialog d;
    d.text = text;
    d.caption = caption;
    d.kind = kind;
    Font* font = KitOwnFont();
    Layout(d, font);

    // The frame being drawn and the drawing state go back as they were afterwards.
    const std::vector<std::uint32_t> drawing(FramePixels(), FramePixels() + kFrame * kFrame);
    const std::vector<std::uint32_t> under(LastFramePixels(), LastFramePixels() + kFrame * kFrame);
    const DrawState state = CurrentDrawState();
    // The box draws at once; the game's recorded frame is drawn whole at its present.
    const DrawImmediately immediately;
    KitBlend(KIT_BLEND_NONE, 0);
    KitBrightness(255, 255, 255);
    KitClipRect(0, 0, kFrame, kFrame);

    // A button already held when the box opens answers nothing on its release.
    int previous = HeldButtons();
    open = &d;
    KitDebugLog((std::string("dialog: open, buttons held ") + std::to_string(previous) + "\n").c_str());
    const FrameRect whole{0, 0, kFrame, kFrame};
    // Its first frame is the one in which it was asked, whose own picture comes after.
    for (bool first = true;; first = false) {
        if (!first) NextFrame();
        backend.Pump();
        if (WindowGoneFed()) {
            d.answer = kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
            break;
        }
        if (d.answer >= 0) break;
        backend.PollInput();
        TakeMouse(d, ReadButtons(), &previous);
        if (d.answer >= 0) break;
        Draw(d, under.data(), font);
        if (!backend.Present(FramePixels(), std::span<const FrameRect>(&whole, 1))) {
            d.answer = kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
            break;
        }
    }
    open = nullptr;

    std::copy(drawing.begin(), drawing.end(), FramePixels());
    SetDrawState(state);
    if (!WindowGoneFed()) KitLogEvent((std::string("answer ") + AnswerName(d.answer)).c_str());
    return d.answer;
}

}  // namespace

int Backend::ShowSystemMessage(const char* text, const char* caption, int kind)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
}

bool DialogOpen() { return open != nullptr; }
const char* YesLabel() { return yesLabel; }
const char* NoLabel() { return noLabel; }

bool DialogKey(const char* name, bool alt)
{
    if (!open || open->answer >= 0) return open != nullptr;
    Dialog& d = *open;
    const int count = static_cast<int>(d.buttons.size());
    const bool question = d.kind == KIT_MESSAGE_QUESTION_YESNO;
    const bool enter = KeyIs(name, "Return") || KeyIs(name, "Keypad Enter");
    if (alt) return false;  // Alt+Enter and the like keep their meaning over the box
    if (question && KeyIs(name, "Y")) {
        d.answer = KIT_ANSWER_YES;
    } else if (KeyIs(name, "Escape") || (question && KeyIs(name, "N"))) {
        d.answer = question ? KIT_ANSWER_NO : KIT_ANSWER_OK;
    } else if (enter || KeyIs(name, "Space")) {
        d.answer = d.buttons[static_cast<std::size_t>(d.focus)].answer;
    } else if (KeyIs(name, "Tab") || KeyIs(name, "Right") || KeyIs(name, "Down")) {
        d.focus = (d.focus + 1) % count;
    } else if (KeyIs(name, "Left") || KeyIs(name, "Up")) {
        d.focus = (d.focus + count - 1) % count;
    } else {
        return false;  // F11, M: full screen and mute work while the box is open
    }
    return true;
}

}  // namespace kit

void KitAnswerLabels(const char* yes, const char* no)
{
    kit::yesLabel = yes ? yes : "はい";
    kit::noLabel = no ? no : "いいえ";
}

int KitMessageBox(const char* text, const char* caption, int kind)
{
    using namespace kit;
    if (!text || !caption) return -1;
    KitLogEvent((std::string("message ") + caption + " | " + text).c_str());
    if (!HasBackend()) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return kind == KIT_MESSAGE_QUESTION_YESNO ? KIT_ANSWER_NO : KIT_ANSWER_OK;
    }
    const int answer = CurrentBackend().AnswerFor(kind);
    if (answer >= 0) return answer;
    // No window to ask in (a failed start-up), or a box inside another: outside the window.
    if (!KitStarted() || DialogOpen()) return CurrentBackend().ShowSystemMessage(text, caption, kind);
    return AskInWindow(text, caption, kind);
}
