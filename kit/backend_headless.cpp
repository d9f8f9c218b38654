// The headless backend: runs the program on scripted input with no window and no waiting.
#include "kit/backend_headless.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit/kit.h"
#include "kit/png_io.h"

namespace kit {
namespace {

// Replays a mouse and close-button script through the Backend interface, driven by FrameNumber()
// rather than a clock. The constructor splits the script into close counts per frame and a mouse
// list sorted by frame. Pump reads the counts and ends the run after the last allowed frame, while
// both mouse queries go through Current, which walks the sorted list. Present and LogEvent are the
// outputs: PNG shots, an optional callback and numbered event lines.
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options) : options_(std::move(options))
    {
        // Mouse lines take effect in frame order (file order among equal frames).
        for (const HeadlessInput& line : options_.input) {
            if (line.close) {
                // Close lines on the same frame add up: two "5 close" lines make Pump add 2 at
                // frame 5.
                ++closes_[line.frame];
            } else {
                mouse_.push_back(line);
            }
        }
        // Stability matters because Current returns the last line that qualifies, so of two lines
        // for one frame the later in the file wins.
        std::stable_sort(mouse_.begin(), mouse_.end(),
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
        if (options_.failStart) {
            *error = "no display (headless start refused)";
            return false;
        }
        return true;
    }

    void SetCaption(const char*) override {}

    void Pump(bool, int* closePresses, bool* gone) override
    {
        const int frame = FrameNumber();
        auto close = closes_.find(frame);
        if (close != closes_.end()) *closePresses += close->second;
        // With frames = 600, frame 600 still runs and frame 601 reports the window gone.
        if (frame > options_.frames) *gone = true;
    }

    bool Present(const std::uint32_t* pixels, std::span<const FrameRect>) override
    {
        const int frame = FrameNumber();
        auto shot = options_.shots.find(frame);
        if (shot != options_.shots.end()) {
            if (!WritePng(shot->second.c_str(), pixels, KIT_FRAME_SIZE, KIT_FRAME_SIZE)) {
                // A failed shot is only reported; Present still returns true and the replay goes
                // on.
                std::fprintf(stderr, "quorenta-replay: could not write %s\n", shot->second.c_str());
            }
        }
        if (options_.onPresent) options_.onPresent(frame, pixels);
        return true;
    }

    int MouseButtons() override { return Current().buttons; }

    void MousePosition(int* x, int* y) override
    {
        const HeadlessInput& state = Current();
        *x = state.x;
        *y = state.y;
    }

    int MessageBox(const char*, const char*, int kind) override
    {
        if (kind != KIT_MESSAGE_QUESTION_YESNO) return KIT_ANSWER_OK;
        return options_.answerYes ? KIT_ANSWER_YES : KIT_ANSWER_NO;
    }

    bool OpenAudio(AudioMixFn, void*, int*) override { return false; }
    std::uint32_t Milliseconds() override { return 0; }
    void Shutdown() override {}
    bool IsHeadless() const override { return true; }

    void LogEvent(const char* text) override
    {
        const std::string line = std::to_string(FrameNumber()) + " " + text;
        if (events_) {
            std::fputs(line.c_str(), events_);
            std::fputc('\n', events_);
            // Flushed per line so that the log is complete up to the last event even if the
            // destructor does not run.
            std::fflush(events_);
        }
        // The vector belongs to the caller and must outlive this backend.
        if (options_.events) options_.events->push_back(line);
    }

private:
    // The mouse state of the last input line at or before the current frame.
    const HeadlessInput& Current()
    {
        // Before the first mouse line the pointer is at (0, 0) with no buttons down; static, so
        // the returned reference stays valid.
        static const HeadlessInput none;
        const int frame = FrameNumber();
        if (frame < lastFrame_) next_ = 0;  // a new run of the program on this backend
        lastFrame_ = frame;
        while (next_ < mouse_.size() && mouse_[next_].frame <= frame) ++next_;
        // With lines at frames 0, 10 and 20, frame 15 leaves next_ at 2 and gives the line of
        // frame 10.
        return next_ == 0 ? none : mouse_[next_ - 1];
    }

    HeadlessOptions options_;
    std::vector<HeadlessInput> mouse_;
    std::map<int, int> closes_;
    std::size_t next_ = 0;
    int lastFrame_ = 0;
    std::FILE* events_ = nullptr;
};

// Accepts a word only if all of it is a decimal number that fits an int; on failure *out is
// untouched.
bool ParseInt(const std::string& word, int* out)
{
    // strtol would turn an empty word into 0 with nothing left over, which would pass the checks
    // below.
    if (word.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success.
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

// Appends to *out without clearing it, so lines read before a malformed one stay there.
bool ParseInputScript(const std::string& text, std::vector<HeadlessInput>* out, std::string* error)
{
    std::istringstream stream(text);
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        // Blank and comment lines count too, so the number in the error matches the text.
        ++number;
        // Splitting into words would drop the '\r' anyway; removing it here keeps it out of the
        // error message.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty() || parts[0][0] == '#') continue;
        HeadlessInput line;
        bool ok = ParseInt(parts[0], &line.frame) && line.frame >= 0;
        if (ok && parts.size() == 2 && parts[1] == "close") {
            line.close = true;
        } else if (ok && parts.size() == 4) {
            ok = ParseInt(parts[1], &line.x) && ParseInt(parts[2], &line.y) &&
                 ParseInt(parts[3], &line.buttons) && line.buttons >= 0 && line.buttons <= 7;
        } else {
            ok = false;
        }
        if (!ok) {
            *error = "line " + std::to_string(number) + ": expected 'F X Y B' or 'F close': " + raw;
            return false;
        }
        out->push_back(line);
    }
    return true;
}

}  // namespace kit
