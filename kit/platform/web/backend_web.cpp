// The browser backend: the frame on a <canvas>, mouse and touch by pointer events, WebAudio, pacing by requestAnimationFrame.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/draw/png_io.h"
#include "kit/files/decoded_files.h"
#include "kit/sound/sound_internal.h"
#include "kit/sound/wav.h"

#include "kit/platform/backend.h"
#include "kit/platform/event_line.h"
#include "kit/platform/frame_pacer.h"
#include "kit/platform/web/pointer_kind.h"
#include "kit/system/frame_times.h"
#include "kit/input/bindings_internal.h"
#include "kit/input/dialog_internal.h"
#include "kit/input/focus_internal.h"
#include "kit/input/input.h"
#include "kit/input/keys_internal.h"
#include "kit/kit.h"
#include "kit/platform/state_store.h"
#include "kit/sound/sound_internal.h"
#include "kit/input/touch_gestures.h"
#include "kit/picture/picture_import.h"
#include "kit/picture/picture_limits.h"

// The page side, web_backend_library.js (linked with --js-library).
extern "C" {
// Sets up the canvas and listens to the page; 0 when the page has no canvas to draw on.
int web_start();
void web_set_caption(const char* text);
void web_set_language(const char* tag);
// Copies the rectangles (x, y, w, h ints, `count` of them) of the RGBA frame to the canvas.
void web_put_frame(const std::uint8_t* rgba, const int* rects, int count);
// Returns in the animation frame at or just before `due` (performance.now() milliseconds).
// An async import: the game's stack unwinds while it waits.
void web_wait_frame(double due);
int web_message_box(const char* text, const char* caption, int yesNo);
void web_want_audio(int rate);
void web_log_event(const char* text);
// The game controllers now: state[0] the buttons held on any of them (bit 1 << PadButton, whose
// numbers the page has from kit/input/input.h),
// state[1] and state[2] the left stick of the one pushed furthest.
void web_read_pads(int* state);
// performance.now() and Date.now(), in milliseconds.
double web_now();
double web_date_ms();
void web_shutdown();
// Sleeps until `until` (performance.now() milliseconds) or the first input, which is held from
// then on until web_release_input; returns the time it woke. An async import.
double web_sleep(double until);
// Gives the game the input held since the sleep began, up to a press's release (which waits for
// the next call).
int web_release_input();
// 0 while the game must not sleep (a hidden page, a controller plugged in).
int web_may_sleep();
// Files fetched after the first frame: whether one is still on its way, and a wait for it (an
// async import that fetches it next).
int web_file_coming(const char* path);
void web_wait_file(const char* path);
// Lets the page have its turn in the middle of a long job (an async import).
void web_yield();
// The page's own buttons follow the game: sound muted, the quit question there to ask, whether
// Tab on the canvas goes on to them (past the game's last thing), and whether the screen's click
// point (undo) and rest point (the finished picture) act now.
void web_page_state(int muted, int canQuit, int tabLeaves, int canClickPoint, int canRestPoint);
// The player's own pictures (own_pictures_library.js): the page's picker, drops and decoding
// worker set up with the sizes a picture may have and the puzzle picture's size; and, when it
// changed, where a click opens the picker in this frame (none: has 0) and whether the focus is
// there, so that the page opens it inside the player's own gesture.
void web_pictures_start(int minSide, int maxSide, double maxPixels, double maxBytes, int coverWidth,
                        int coverHeight, double longPressMs);
void web_chooser_box(int has, int x1, int y1, int x2, int y2, int focused);
}

namespace kit {
namespace {

// performance.now() milliseconds as the pacer's time points, and back.
FramePacer::Clock::time_point PageTime(double ms)
{
    return FramePacer::Clock::time_point(
        std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

double PageMilliseconds(FramePacer::Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

class WebBackend;
WebBackend* active = nullptr;

class WebBackend final : public Backend, private LateFiles {
public:
    WebBackend() : rgba_(KIT_FRAME_SIZE * KIT_FRAME_SIZE) {}
    ~WebBackend() override
    {
        if (active == this) {
            active = nullptr;
            SetLateFiles(nullptr);
        }
    }

    bool Start(const char* caption, std::string* error) override
    {
        if (!web_start()) {
            *error = "this page has no canvas to draw on";
            return false;
        }
        active = this;
        SetLateFiles(this);
        web_set_caption(caption);
        web_pictures_start(kPictureMinSide, kPictureMaxSide, static_cast<double>(kPictureMaxPixels),
                           static_cast<double>(kPictureMaxFileBytes), kOwnPictureWidth, kOwnPictureHeight,
                           TouchGestures::kLongPressMs);
        // The wasm's instantiation and the runtime's set-up have held the page until now.
        YieldAfter(PageTime(web_now()), kDecodeSlice);
        return true;
    }

    // Start fails only on a page without the game's canvas.
    const char* StartFailureText(bool english) const override
    {
        return english ? "The page has no canvas to draw on." : "ページに描画先がありません。";
    }

    void SetCaption(const char* utf8) override { web_set_caption(utf8); }
    void SetLanguage(const char* tag) override { web_set_language(tag); }

    // Pointer events arrive by themselves (fed as they come, while the game waits for its
    // next frame); touch needs the clock for its long press and the frames for its leaving.
    void Pump() override
    {
        touch_.FrameStarted();
        touch_.Tick(web_now());
        ReadPads();
        ShowPageState();
        ForgetTakenPictures();
    }

    // The page opened its picker in the gesture that pressed the button (own_pictures_library.js).
    bool ChoosePicture(const char*) override { return true; }

    // A picture the page decoded, written into its file system, on its way to the game.
    void PictureDecoded(const char* path)
    {
        handed_.emplace_back(path);
        FeedPictureFile(path);
    }

    void PollInput() override { touch_.Tick(web_now()); }

    bool Present(const std::uint32_t* pixels, std::span<const FrameRect> changed) override
    {
        // Only what changed goes to the canvas, as 0xFFRRGGBB words turned into R, G, B, A bytes.
        rects_.clear();
        for (const FrameRect& r : changed) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                const std::uint32_t* from = pixels + y * KIT_FRAME_SIZE + r.x;
                std::uint32_t* to = rgba_.data() + y * KIT_FRAME_SIZE + r.x;
                for (int x = 0; x < r.w; ++x) {
                    const std::uint32_t p = from[x];
                    to[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                }
            }
            rects_.insert(rects_.end(), {r.x, r.y, r.w, r.h});
        }
        web_put_frame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), rects_.data(),
                      static_cast<int>(changed.size()));
        presented_ = true;
        unchanged_ = changed.empty() ? unchanged_ + 1 : 0;
        Pace();
        return true;
    }

    // Only when the game could not start: the page's own boxes.
    int ShowSystemMessage(const char* text, const char* caption, int kind) override
    {
        const int yes = web_message_box(text, caption, kind == KIT_MESSAGE_QUESTION_YESNO ? 1 : 0);
        if (kind != KIT_MESSAGE_QUESTION_YESNO) return KIT_ANSWER_OK;
        return yes ? KIT_ANSWER_YES : KIT_ANSWER_NO;
    }

    bool OpenAudio(AudioMixFn mix, void* user, int* sampleRate) override
    {
        mix_ = mix;
        mixUser_ = user;
        // The context itself waits for the player's first gesture.
        *sampleRate = kAudioRate;
        web_want_audio(kAudioRate);
        return true;
    }

    void CloseAudio() override { mix_ = nullptr; }

    std::uint32_t Milliseconds() override
    {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(web_date_ms()));
    }

    void Shutdown() override
    {
        SetLateFiles(nullptr);
        mix_ = nullptr;
        web_shutdown();
    }

    bool BundledFontOnly() const override { return false; }

    // A page has no program to end; closing the tab is the player's end.
    bool PageCannotEnd() const override { return true; }

    void LogEvent(const char* text) override
    {
        const std::string line = EventLine(text);
        web_log_event(line.c_str());
    }

    void Mix(float* out, int frames)
    {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        if (mix_) mix_(out, frames, mixUser_);
    }

    void Pointer(PointerKind kind, int x, int y, int button, bool touch, bool primary, double ms)
    {
        if (touch) {
            if (!primary) return;
            if (kind == PointerKind::Down) FeedTouchUsed(true);
            switch (kind) {
            case PointerKind::Down: touch_.Down(x, y, ms); break;
            case PointerKind::Move: touch_.Move(x, y, ms); break;
            case PointerKind::Up: touch_.Up(x, y, ms); break;
            default: touch_.Cancel(); break;
            }
            return;
        }
        if (kind == PointerKind::LostFocus) {
            touch_.Cancel();
            FeedButtonState(0);
            return;
        }
        if (touch_.Touching()) return;
        if (kind == PointerKind::Down || kind == PointerKind::Move) FeedTouchUsed(false);
        if (kind == PointerKind::LeftPage) {
            FeedMotion(TouchGestures::kOutside, TouchGestures::kOutside);
            return;
        }
        FeedMotion(x, y);
        // Pointer events number the buttons 0 left, 1 middle, 2 right.
        const int bit = button == 0 ? 1 : button == 2 ? 2 : button == 1 ? 4 : 0;
        if (bit == 0) return;
        if (kind == PointerKind::Down) FeedButtonDown(bit);
        if (kind == PointerKind::Up) FeedButtonUp(bit);
    }

private:
    static constexpr int kAudioRate = 48000;
    // Unchanged frames before the game may sleep, and the most frames one sleep lasts.
    static constexpr int kSleepFrames = 12;

    // The pacer says when the next frame is due by the page's clock, and the page waits for the
    // animation frame at or just before that. Frames show only at animation frames, so one due
    // less than a period ago still waits for the next, which comes within the display's period;
    // a whole period behind (a display slower than 60 Hz), the next frame goes at once.
    //
    // When nothing has changed for a while and nothing is pending (no sound, no touch, no file
    // to decode), the game sleeps instead for up to kSleepFrames frames, with no animation frame
    // asked for; on waking (at the end or at the first input) the frames that passed run at once,
    // before the input that woke it is given, so the frame count keeps to the clock.
    void Pace()
    {
        const auto now = PageTime(web_now());
        FramePacer::Clock::time_point due;
        if (catchUp_ != FramePacer::Clock::time_point{}) {
            due = pacer_.Next(lastDue_);  // its own due time as "now": no fresh start
            lastDue_ = due;
            if (due <= catchUp_) {
                // The frames that passed run back to back, in tasks of a few milliseconds each.
                YieldAfter(now, kDecodeSlice);
                return;
            }
            EndCatchUp();
        } else {
            due = pacer_.Next(now);
            lastDue_ = due;
            if (web_release_input() > 0) unchanged_ = 0;  // what is still held from a sleep, a press at a time
        }
        if (due + FramePacer::Period() <= now) {
            // Behind (a slow moment): the frame goes at once, but a run of such frames does not
            // hold the page in one task.
            YieldAfter(now, 2 * kDecodeSlice);
            return;
        }
        PumpDecodes(std::min(now + kDecodeSlice, due - std::chrono::milliseconds(2)));
        const auto before = std::chrono::steady_clock::now();
        if (MaySleep()) {
            const auto woke = PageTime(web_sleep(PageMilliseconds(due + (kSleepFrames - 1) * FramePacer::Period())));
            taskStart_ = woke;
            FrameWaited(std::chrono::steady_clock::now() - before);
            if (woke >= due) {
                if (woke - due > kSleepFrames * 4 * FramePacer::Period()) {
                    // Far too late (a machine that slept): start again from now, as a stall does.
                    pacer_.Restart(woke);
                    EndCatchUp();
                } else {
                    catchUp_ = woke;
                }
                return;
            }
            EndCatchUp();  // input before the next frame was due: it is given, and the frame waits as usual
        }
        web_wait_frame(PageMilliseconds(due));
        taskStart_ = PageTime(web_now());
        FrameWaited(std::chrono::steady_clock::now() - before);
    }

    // Gives the page its turn once the task running the game has run for longer than `limit`.
    void YieldAfter(FramePacer::Clock::time_point now, FramePacer::Clock::duration limit)
    {
        if (now - taskStart_ <= limit) return;
        web_yield();
        taskStart_ = PageTime(web_now());
    }

    bool MaySleep()
    {
        return unchanged_ >= kSleepFrames && decodes_.empty() && !touch_.Touching() && !AnyVoicePlaying() &&
               web_may_sleep() != 0;
    }

    void EndCatchUp()
    {
        catchUp_ = {};
        if (web_release_input() > 0) unchanged_ = 0;  // the input may change the next frame
    }

    // ---- late files ----------------------------------------------------------------------------

    // A file that has arrived but is still being decoded counts as coming too: waiting for it
    // finishes the decode a slice a task, where loading it now would decode it whole in one.
    bool Coming(const char* path) override
    {
        // Before the first frame the game opens its fonts, pictures and sounds in one go: the page
        // gets its turn between them (input that comes meanwhile waits for the first frame, as it
        // would behind one long task), so that the start-up holds it for a few milliseconds at a
        // time.
        if (!presented_) YieldAfter(PageTime(web_now()), kDecodeSlice);
        if (web_file_coming(path) != 0) return true;
        const std::string_view name = LateName(path);
        return std::any_of(decodes_.begin(), decodes_.end(), [&](const Decode& d) { return d.path == name; });
    }

    // A path as the page names its late files: no leading "./" or "/".
    static std::string_view LateName(std::string_view path)
    {
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        if (path.substr(0, 1) == "/") path.remove_prefix(1);
        return path;
    }

    // The game asked for a file before it came: it waits, and the frame clock with it.
    void WaitFor(const char* path) override
    {
        const auto before = std::chrono::steady_clock::now();
        while (web_file_coming(path) != 0) web_wait_file(path);
        // A picture being decoded in slices is finished, a slice a task.
        for (;;) {
            auto job = std::find_if(decodes_.begin(), decodes_.end(),
                                    [&](const Decode& d) { return d.path == LateName(path); });
            if (job == decodes_.end()) break;
            if (RunDecode(*job, PageTime(web_now()) + kDecodeSlice)) {
                decodes_.erase(job);
                break;
            }
            web_yield();
        }
        taskStart_ = PageTime(web_now());
        pacer_.Restart(taskStart_);
        if (catchUp_ != FramePacer::Clock::time_point{}) EndCatchUp();
        FrameWaited(std::chrono::steady_clock::now() - before);
    }

public:
    // A late file has been written into the page's file system: it is decoded in the spare time
    // between frames.
    void FileArrived(const char* path)
    {
        const std::string name(path);
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        const bool wav = name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
        if (!png && !wav) return;
        decodes_.emplace_back();
        decodes_.back().path = name;
        decodes_.back().png = png;
    }

private:
    struct Decode {
        std::string path;
        bool png = false;
        std::vector<std::uint8_t> bytes;  // a picture's file, fed a slice at a time
        std::size_t fed = 0;
        std::unique_ptr<PngStream> stream;
        std::shared_ptr<DecodedWav> wav;  // a sound's floats as far as decoded
        struct Closer {
            void operator()(std::FILE* f) const { std::fclose(f); }
        };
        std::unique_ptr<std::FILE, Closer> file;  // while it is being read
        bool read = false;                         // the whole file is in `bytes`
    };

    static constexpr auto kDecodeSlice = std::chrono::milliseconds(4);
    static constexpr std::size_t kDecodeBytes = 8192;
    static constexpr std::size_t kDecodeFrames = 8192;
    static constexpr std::size_t kReadBytes = 65536;

    void PumpDecodes(FramePacer::Clock::time_point until)
    {
        while (!decodes_.empty() && PageTime(web_now()) < until) {
            if (!RunDecode(decodes_.front(), until)) return;
            decodes_.pop_front();
        }
    }

    // Decodes until `until`; true when the file is done with (decoded into the cache, or left for
    // LoadPngFile to decode as it would any file).
    static bool RunDecode(Decode& job, FramePacer::Clock::time_point until)
    {
        if (!job.png) return RunWavDecode(job, until);
        while (!job.read) {
            if (ReadSome(job) && !job.read) return true;
            if (PageTime(web_now()) >= until) return false;
        }
        if (!job.stream) job.stream = std::make_unique<PngStream>();
        do {
            const std::size_t n = std::min(kDecodeBytes, job.bytes.size() - job.fed);
            if (n == 0 || !job.stream->Feed(job.bytes.data() + job.fed, n)) return true;
            job.fed += n;
            if (job.stream->Done()) {
                auto decoded = std::make_shared<DecodedPng>();
                if (job.stream->Take(&decoded->pixels, &decoded->width, &decoded->height, &decoded->hasAlpha)) {
                    BuildRuns(decoded.get());
                    StoreDecodedPng(job.path.c_str(), std::move(decoded));
                }
                return true;
            }
        } while (PageTime(web_now()) < until);
        return false;
    }

    // A sound, some seconds of it at a time.
    static bool RunWavDecode(Decode& job, FramePacer::Clock::time_point until)
    {
        while (!job.read) {
            if (ReadSome(job) && !job.read) return true;
            if (PageTime(web_now()) >= until) return false;
        }
        if (!job.wav) job.wav = std::make_shared<DecodedWav>();
        do {
            std::size_t frames = 0;
            if (!DecodeWavSlice(job.bytes.data(), job.bytes.size(), job.fed, kDecodeFrames, &job.wav->rate,
                                &job.wav->samples, &frames)) {
                return true;  // left for LoadWavFile, which fails on it as on any broken file
            }
            job.fed += kDecodeFrames;
            if (job.fed >= frames) {
                StoreDecodedWav(job.path.c_str(), std::move(job.wav));
                return true;
            }
        } while (PageTime(web_now()) < until);
        return false;
    }

    // Reads on into job.bytes, a slice at a time; true once the whole file is there. A file that
    // cannot be read leaves the job with nothing (done with, for LoadPngFile or LoadWavFile).
    static bool ReadSome(Decode& job)
    {
        if (!job.file) {
            job.file.reset(std::fopen(job.path.c_str(), "rb"));
            if (!job.file) return true;
            if (std::fseek(job.file.get(), 0, SEEK_END) == 0) {
                const long size = std::ftell(job.file.get());
                if (size > 0) job.bytes.reserve(static_cast<std::size_t>(size));
            }
            std::rewind(job.file.get());
        }
        const std::size_t at = job.bytes.size();
        // Within the room made for the file's size: growing past it would copy the whole file.
        const std::size_t want = std::min(kReadBytes, job.bytes.capacity() - at);
        if (want == 0) {
            const int c = std::fgetc(job.file.get());
            if (c != EOF) {
                job.bytes.push_back(static_cast<std::uint8_t>(c));  // longer than its size said
                return false;
            }
        } else {
            job.bytes.resize(at + want);
            const std::size_t got = std::fread(job.bytes.data() + at, 1, want, job.file.get());
            job.bytes.resize(at + got);
            if (got == want) return false;
        }
        job.file.reset();
        job.read = true;
        return true;
    }


    // Tells the page when the sound, the question's availability, Tab's way or the screen's
    // points changed.
    void ShowPageState()
    {
        const bool open = DialogOpen();
        ShowChooserBox(open);
        const int state = (Muted() ? 1 : 0) | (CloseAsksFirst() && !open ? 2 : 0) |
                          (!open && FocusTabLeaves() ? 4 : 0) |
                          (!open && FocusActionUsable(KIT_ACTION_CLICK_POINT) ? 8 : 0) |
                          (!open && FocusActionUsable(KIT_ACTION_REST_POINT) ? 16 : 0);
        if (state == pageState_) return;
        pageState_ = state;
        web_page_state(state & 1, (state >> 1) & 1, (state >> 2) & 1, (state >> 3) & 1, (state >> 4) & 1);
    }

    // The files of decoded pixels the game has taken (it reads one whole as it takes it) go.
    void ForgetTakenPictures()
    {
        std::erase_if(handed_, [](const std::string& path) {
            if (PictureFileWaiting(path)) return false;
            std::remove(path.c_str());
            return true;
        });
    }

    void ShowChooserBox(bool open)
    {
        int box[5] = {0, 0, 0, 0, 0};
        bool focused = false;
        const bool has = !open && FocusChooserBox(box, &focused);
        box[4] = focused ? 1 : 0;
        const int state[6] = {has ? 1 : 0, has ? box[0] : 0, has ? box[1] : 0, has ? box[2] : 0, has ? box[3] : 0,
                              has ? box[4] : 0};
        if (std::equal(state, state + 6, chooser_)) return;
        std::copy(state, state + 6, chooser_);
        web_chooser_box(state[0], state[1], state[2], state[3], state[4], state[5]);
    }

    // The page tells no controller events but their plugging: they are read once a frame, and
    // what changed since is fed.
    void ReadPads()
    {
        int state[3] = {0, 0, 0};
        web_read_pads(state);
        const unsigned held = static_cast<unsigned>(state[0]);
        for (unsigned b = 0; b <= static_cast<unsigned>(PadButton::DpadRight); ++b) {
            if (((held ^ padHeld_) >> b) & 1u) FeedPadButton(static_cast<PadButton>(b), ((held >> b) & 1u) != 0);
        }
        padHeld_ = held;
        if (state[1] != stickX_ || state[2] != stickY_) {
            stickX_ = state[1];
            stickY_ = state[2];
            FeedPadStick(stickX_, stickY_);
        }
    }

    TouchGestures touch_;
    unsigned padHeld_ = 0;
    int stickX_ = 0;
    int stickY_ = 0;
    int pageState_ = -1;
    int chooser_[6] = {-1, 0, 0, 0, 0, 0};
    std::vector<std::string> handed_;  // decoded pictures' files fed to the game
    FramePacer pacer_;
    FramePacer::Clock::time_point lastDue_{};
    FramePacer::Clock::time_point catchUp_{};  // frames due by then passed while the game slept
    FramePacer::Clock::time_point taskStart_{};  // when the page's task running the game began
    int unchanged_ = 0;                           // frames in a row with nothing changed
    bool presented_ = false;                      // the first frame has gone to the canvas
    std::list<Decode> decodes_;                   // late files to decode, in order of arrival
    std::vector<std::uint32_t> rgba_;
    std::vector<int> rects_;
    AudioMixFn mix_ = nullptr;
    void* mixUser_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() { return std::make_unique<WebBackend>(); }

}  // namespace kit

extern "C" {

EMSCRIPTEN_KEEPALIVE void quorenta_web_pointer(int kind, int x, int y, int button, int touch, int primary, double ms)
{
    if (kit::active) {
        kit::active->Pointer(static_cast<kit::PointerKind>(kind), x, y, button, touch != 0, primary != 0, ms);
    }
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_key(const char* name, int alt, int shift, int repeat)
{
    if (kit::active) kit::FeedKey(name, alt != 0, shift != 0, repeat != 0);
}

// Whether the kit does anything with the key: the page leaves the others to the browser.
EMSCRIPTEN_KEEPALIVE int quorenta_web_takes_key(const char* name)
{
    return kit::KeyTaken(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_key_up(const char* name)
{
    if (kit::active) kit::FeedKeyUp(name);
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_picture_decoded(const char* path)
{
    if (kit::active) kit::active->PictureDecoded(path);
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_file_arrived(const char* path)
{
    if (kit::active) kit::active->FileArrived(path);
}

// The page's buttons: 音 as M does, やめる as Escape does in play (the game's quit question).
EMSCRIPTEN_KEEPALIVE void quorenta_web_mute()
{
    if (kit::active) kit::ToggleMute();
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_quit()
{
    if (kit::active && kit::CloseAsksFirst()) kit::FeedClose();
}

// The page's big buttons: 一つ戻す as U does (a click on the game's own), 完成形を見る held as
// P is.
EMSCRIPTEN_KEEPALIVE void quorenta_web_click_point()
{
    if (kit::active) kit::FocusAction(KIT_ACTION_CLICK_POINT);
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_rest_point(int down)
{
    if (kit::active) kit::FocusPageRest(down != 0);
}

// The page is hidden or going away: the game in progress is kept as it is now.
EMSCRIPTEN_KEEPALIVE void quorenta_web_hidden()
{
    if (kit::active) kit::WindowHidden();
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_mix(float* out, int frames)
{
    if (kit::active) {
        kit::active->Mix(out, frames);
    } else {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    }
}

}
