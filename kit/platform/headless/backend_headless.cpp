// The headless backend: runs the program on scripted input with no window and no waiting.
#include "kit/platform/headless/backend_headless.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/platform/event_line.h"
#include "kit/platform/frame_pacer.h"
#include "kit/system/frame_times.h"
#include "kit/input/input.h"
#include "kit/input/touch_gestures.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"

namespace kit {
namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options) : options_(std::move(options))
    {
        // Lines take effect in frame order (file order among equal frames).
        lines_ = options_.input;
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const HeadlessInput& a, const HeadlessInput& b) { return a.frame < b.frame; });
        if (!options_.eventsPath.empty()) {
            // Binary: the log's lines end in "\n" on every system, so logs compare byte for byte.
            events_ = std::fopen(options_.eventsPath.c_str(), "wb");
        }
    }

    ~HeadlessBackend() override
    {
        if (events_) std::fclose(events_);
    }

    bool Start(const char*, std::string* error) override
    {
        next_ = 0;  // a new run of the program on this backend starts the script again
        if (options_.failStart) {
            *error = "no display (headless start refused)";
            return false;
        }
        return true;
    }

    // Only a run told to refuse its start gets here.
    const char* StartFailureText(bool english) const override
    {
        return english ? "The headless run could not start." : "ヘッドレス実行の初期化に失敗しました。";
    }

    void SetCaption(const char*) override {}

    // A file dropped is imported by the frame that takes it, on every run alike.
    bool WaitsForWork() const override { return true; }

    // Feeds the lines of this frame (and any before it not yet fed) through the same
    // path as a window's events.
    void Pump() override
    {
        const int frame = FrameNumber();
        // As the page does: the frame's start lets a tapped pointer leave, then what came before it.
        touch_.FrameStarted();
        while (next_ < lines_.size() && lines_[next_].frame <= frame) {
            const HeadlessInput& line = lines_[next_++];
            switch (line.kind) {
            case HeadlessInput::Mouse:
                // A mouse line followed by another fed now only existed in between readings.
                if (next_ < lines_.size() && lines_[next_].frame <= frame && lines_[next_].kind == HeadlessInput::Mouse) {
                    break;
                }
                FeedTouchUsed(false);
                FeedMotion(line.x, line.y);
                FeedButtonState(line.buttons);
                break;
            case HeadlessInput::Tap:
                FeedTouchUsed(false);
                FeedMotion(line.x, line.y);
                FeedButtonDown(line.buttons);
                FeedButtonUp(line.buttons);
                break;
            case HeadlessInput::Key: {
                // Modifiers lead the name: "Alt+Return", "Shift+Tab".
                std::string name = line.key;
                bool alt = false;
                bool shift = false;
                for (;;) {
                    if (name.rfind("Alt+", 0) == 0 && name.size() > 4) {
                        alt = true;
                        name.erase(0, 4);
                    } else if (name.rfind("Shift+", 0) == 0 && name.size() > 6) {
                        shift = true;
                        name.erase(0, 6);
                    } else {
                        break;
                    }
                }
                FeedKey(name.c_str(), alt, shift);
                break;
            }
            case HeadlessInput::KeyUp: FeedKeyUp(line.key.c_str()); break;
            case HeadlessInput::Pad: {
                PadButton button{};
                if (!PadButtonFromName(line.key.c_str(), &button)) break;
                if (line.buttons != 2) FeedPadButton(button, true);
                if (line.buttons != 1) FeedPadButton(button, false);
                break;
            }
            case HeadlessInput::Stick: FeedPadStick(line.x, line.y); break;
            case HeadlessInput::Close:
                if (line.frame == frame) FeedClose();
                break;
            case HeadlessInput::Touch: Touch(line, frame); break;
            case HeadlessInput::Drop: FeedPictureFile(line.key); break;
            }
        }
        touch_.Tick(Ms(frame));
        if (frame > options_.frames) FeedGone();
    }

    // The clock a long press needs: the frames, at the game's rate.
    void PollInput() override { touch_.Tick(Ms(FrameNumber())); }

    bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) override
    {
        const int frame = FrameNumber();
        auto shot = options_.shots.find(frame);
        if (shot != options_.shots.end()) {
            if (!WritePng(shot->second.c_str(), pixels, KIT_FRAME_SIZE, KIT_FRAME_SIZE)) {
                std::fprintf(stderr, "quorenta-replay: could not write %s\n", shot->second.c_str());
            }
        }
        if (options_.onPresent) options_.onPresent(frame, pixels);
        if (options_.onChanges) options_.onChanges(frame, pixels, changed);
        if (options_.pace) Pace();
        return true;
    }

    // The window's pacing: the next tick, slept for, never caught up in a rush.
    void Pace()
    {
        const auto now = FramePacer::Clock::now();
        const auto due = pacer_.Next(now);
        if (due > now) {
            std::this_thread::sleep_until(due);
            FrameWaited(FramePacer::Clock::now() - now);
        }
    }

    bool SetFullscreen(bool) override { return true; }

    int AnswerFor(int kind) override
    {
        if (options_.answerByInput) return -1;
        if (kind != KIT_MESSAGE_QUESTION_YESNO) return KIT_ANSWER_OK;
        return options_.answerYes ? KIT_ANSWER_YES : KIT_ANSWER_NO;
    }

    bool OpenAudio(AudioMixFn, void*, int*) override { return false; }
    std::uint32_t Milliseconds() override { return 0; }
    void Shutdown() override {}
    bool BundledFontOnly() const override { return true; }

    void LogEvent(const char* text) override
    {
        const std::string line = EventLine(text);
        if (events_) {
            std::fputs(line.c_str(), events_);
            std::fputc('\n', events_);
            std::fflush(events_);
        }
        if (options_.events) options_.events->push_back(line);
    }

private:
    static double Ms(int frame) { return frame * 1000.0 / FrameRate(); }

    // A finger as the page feeds it: down, moved, lifted (both for a tap).
    void Touch(const HeadlessInput& line, int frame)
    {
        const double ms = Ms(frame);
        if (line.buttons & 1) {
            FeedTouchUsed(true);
            touch_.Down(line.x, line.y, ms);
        }
        if (line.buttons == 0) touch_.Move(line.x, line.y, ms);
        if (line.buttons & 2) touch_.Up(line.x, line.y, ms);
    }


    HeadlessOptions options_;
    std::vector<HeadlessInput> lines_;
    std::size_t next_ = 0;
    std::FILE* events_ = nullptr;
    FramePacer pacer_;
    TouchGestures touch_;
};

bool ParseInt(const std::string& word, int* out)
{
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(HeadlessOptions options)
{
    return std::make_unique<HeadlessBackend>(std::move(options));
}

bool ParseInputScript(const std::string& text, std::vector<HeadlessInput>* out, std::string* error)
{
    std::istringstream stream(text);
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty() || parts[0][0] == '#') continue;
        HeadlessInput line;
        bool ok = ParseInt(parts[0], &line.frame) && line.frame >= 0;
        if (ok && parts.size() == 2 && parts[1] == "close") {
            line.kind = HeadlessInput::Close;
        } else if (ok && parts.size() >= 3 && parts[1] == "key") {
            line.kind = HeadlessInput::Key;
            // Key names may have spaces ("Keypad Enter").
            for (std::size_t i = 2; i < parts.size(); ++i) line.key += (i > 2 ? " " : "") + parts[i];
        } else if (ok && parts.size() >= 3 && parts[1] == "drop") {
            line.kind = HeadlessInput::Drop;
            // The path is the rest of the line as written, spaces and all.
            const std::size_t at = raw.find("drop") + 4;
            line.key = raw.substr(raw.find_first_not_of(" \t", at));
            while (!line.key.empty() && (line.key.back() == ' ' || line.key.back() == '\t')) line.key.pop_back();
        } else if (ok && parts.size() >= 3 && parts[1] == "keyup") {
            line.kind = HeadlessInput::KeyUp;
            for (std::size_t i = 2; i < parts.size(); ++i) line.key += (i > 2 ? " " : "") + parts[i];
        } else if (ok && parts.size() == 5 && parts[1] == "pad" && parts[2] == "stick") {
            line.kind = HeadlessInput::Stick;
            ok = ParseInt(parts[3], &line.x) && ParseInt(parts[4], &line.y) && line.x >= -32768 &&
                 line.x <= 32767 && line.y >= -32768 && line.y <= 32767;
        } else if (ok && (parts.size() == 3 || parts.size() == 4) && parts[1] == "pad") {
            line.kind = HeadlessInput::Pad;
            line.key = parts[2];
            PadButton button{};
            ok = PadButtonFromName(line.key.c_str(), &button);
            line.buttons = 3;  // pressed and released
            if (ok && parts.size() == 4) {
                ok = parts[3] == "down" || parts[3] == "up";
                line.buttons = parts[3] == "down" ? 1 : 2;
            }
        } else if (ok && (parts.size() == 4 || parts.size() == 5) && parts[1] == "touch") {
            // "touch X Y" a tap; "touch down|move|up X Y" one part of a touch.
            line.kind = HeadlessInput::Touch;
            const std::size_t at = parts.size() - 2;
            line.buttons = 3;
            if (parts.size() == 5) {
                ok = parts[2] == "down" || parts[2] == "move" || parts[2] == "up";
                line.buttons = parts[2] == "down" ? 1 : parts[2] == "up" ? 2 : 0;
            }
            ok = ok && ParseInt(parts[at], &line.x) && ParseInt(parts[at + 1], &line.y);
        } else if (ok && parts.size() == 5 && parts[1] == "tap") {
            line.kind = HeadlessInput::Tap;
            ok = ParseInt(parts[2], &line.x) && ParseInt(parts[3], &line.y) &&
                 ParseInt(parts[4], &line.buttons) && line.buttons >= 1 && line.buttons <= 7;
        } else if (ok && parts.size() == 4) {
            ok = ParseInt(parts[1], &line.x) && ParseInt(parts[2], &line.y) &&
                 ParseInt(parts[3], &line.buttons) && line.buttons >= 0 && line.buttons <= 7;
        } else {
            ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(number) +
                     ": expected 'F X Y B', 'F tap X Y B', 'F key NAME', 'F keyup NAME', 'F pad BUTTON [down|up]', "
                     "'F pad stick X Y', 'F touch [down|move|up] X Y', 'F drop PATH' or 'F close': " + raw;
            return false;
        }
        out->push_back(line);
    }
    return true;
}

}  // namespace kit
