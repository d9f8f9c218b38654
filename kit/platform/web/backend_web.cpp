// The browser backend: the frame on a <canvas>, mouse and touch by pointer events, WebAudio, pacing by requestAnimationFrame.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "kit/platform/backend.h"
#include "kit/platform/event_line.h"
#include "kit/system/frame_times.h"
#include "kit/input/input.h"
#include "kit/kit.h"
#include "kit/input/touch_gestures.h"

// ---- the page side ------------------------------------------------------------------------
// State lives in Module.quorentaWeb: the canvas, its 2D context and image, the pacing clock,
// the audio context once a gesture has allowed it, and what tests read (frames shown, the time
// to the first one, the event log).

EM_JS(int, web_start, (), {
    var canvas = Module["canvas"] || document.getElementById("canvas");
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = 640;
    canvas.height = 640;
    var ctx = canvas.getContext("2d", {alpha: false});
    if (!ctx) return 0;
    var web = Module["quorentaWeb"] || {events: []};  // events may come before the start
    Module["quorentaWeb"] = web;
    Object.assign(web, {
        canvas: canvas, ctx: ctx, image: ctx.createImageData(640, 640), due: 0, frames: 0,
        firstFrameMs: -1, audio: null, mixBuffer: 0, listeners: []
    });

    function frameXY(e) {
        var r = canvas.getBoundingClientRect();
        return [Math.floor((e.clientX - r.left) * 640 / r.width), Math.floor((e.clientY - r.top) * 640 / r.height)];
    }
    // Kinds: 0 down, 1 move, 2 up, 3 cancel, 4 the mouse left the page, 5 the page lost focus.
    function pointer(kind, e) {
        var p = frameXY(e);
        _quorenta_web_pointer(kind, p[0], p[1], e.button, e.pointerType == "touch" ? 1 : 0, e.isPrimary ? 1 : 0,
                              e.timeStamp);
    }
    // Browsers let sound start only from a gesture.
    function startAudio() {
        if (!web.wantAudio) return;
        if (!web.audio) {
            var AudioContextClass = window.AudioContext || window.webkitAudioContext;
            if (!AudioContextClass) return;
            try {
                web.audio = new AudioContextClass({sampleRate: web.wantAudio});
            } catch (err) {
                web.wantAudio = 0;
                return;
            }
            var frames = 2048;
            var node = web.audio.createScriptProcessor(frames, 0, 2);
            web.mixBuffer = _malloc(frames * 8);
            node.onaudioprocess = function(ev) {
                var out = ev.outputBuffer;
                var n = Math.min(out.length, frames);
                _quorenta_web_mix(web.mixBuffer, n);
                var at = web.mixBuffer >> 2;
                var left = out.getChannelData(0);
                var right = out.getChannelData(1);
                for (var i = 0; i < n; i++) {
                    left[i] = HEAPF32[at + 2 * i];
                    right[i] = HEAPF32[at + 2 * i + 1];
                }
            };
            node.connect(web.audio.destination);
            web.audioNode = node;
        }
        if (web.audio.state != "running" && !document.hidden) web.audio.resume();
    }
    function listen(target, type, fn, options) {
        target.addEventListener(type, fn, options);
        web.listeners.push([target, type, fn, options]);
    }
    listen(canvas, "pointerdown", function(e) {
        pointer(0, e);
        startAudio();
        e.preventDefault();
    });
    listen(window, "pointermove", function(e) { pointer(1, e); });
    listen(window, "pointerup", function(e) {
        pointer(2, e);
        startAudio();
    });
    listen(window, "pointercancel", function(e) { pointer(3, e); });
    // A button let go outside the page sends no event: the page losing focus lets every button go.
    listen(window, "blur", function(e) { _quorenta_web_pointer(5, -1, -1, 0, 0, 1, e.timeStamp); });
    listen(document, "mouseout", function(e) {
        if (!e.relatedTarget) _quorenta_web_pointer(4, -1, -1, 0, 0, 1, e.timeStamp);
    });
    listen(canvas, "contextmenu", function(e) { e.preventDefault(); });
    listen(window, "keydown", function(e) {
        startAudio();
        if (e.repeat) return;
        // Named as the kit names keys. F11 stays the browser's own full screen.
        var names = {Escape: "Escape", Enter: "Return", Tab: "Tab", ArrowLeft: "Left", ArrowRight: "Right",
                     ArrowUp: "Up", ArrowDown: "Down", " ": "Space", m: "M", M: "M", y: "Y", Y: "Y", n: "N", N: "N"};
        var name = names[e.key];
        if (!name) return;
        var bytes = lengthBytesUTF8(name) + 1;
        var text = _malloc(bytes);
        stringToUTF8(name, text, bytes);
        _quorenta_web_key(text, e.altKey ? 1 : 0);
        _free(text);
        e.preventDefault();
    });
    // A hidden tab stops the frames (no animation frames come) and the sound.
    listen(document, "visibilitychange", function() {
        if (!web.audio) return;
        if (document.hidden) web.audio.suspend(); else web.audio.resume();
    });
    web.startAudio = startAudio;
    return 1;
});

EM_JS(void, web_set_caption, (const char* text), { document.title = UTF8ToString(text); });

// Copies the rectangles (x, y, w, h ints, `count` of them) of the RGBA frame to the canvas.
EM_JS(void, web_put_frame, (const std::uint8_t* rgba, const int* rects, int count), {
    var web = Module["quorentaWeb"];
    var data = web.image.data;
    for (var i = 0; i < count; i++) {
        var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
        var w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
        for (var row = y; row < y + h; row++) {
            var from = rgba + (row * 640 + x) * 4;
            data.set(HEAPU8.subarray(from, from + w * 4), (row * 640 + x) * 4);
        }
        web.ctx.putImageData(web.image, 0, 0, x, y, w, h);
    }
    web.frames++;
    if (web.firstFrameMs < 0) web.firstFrameMs = performance.now();
});

// Waits for the animation frame at which the next game frame is due: 60 game frames a second
// whatever the display's rate. A hidden tab gets no animation frames, so the game stands still
// and picks up where it was, without rushing to catch up.
EM_JS(void, web_wait_frame, (), {
    var web = Module["quorentaWeb"];
    var period = 1000 / 60;
    var now = performance.now();
    // Only when called afresh: called again to resume after the wait, it must hand back to
    // handleSleep.
    if (Asyncify.state == Asyncify.State.Normal && web.due > 0 && now - web.due >= period &&
        now - web.due < 4 * period) {
        web.due += period;  // behind (a slow display): the next frame at once, no wait
        return;
    }
    return Asyncify.handleSleep(function(wakeUp) {
        function step(t) {
            if (web.due == 0 || t - web.due >= 4 * period) web.due = t;
            // Within 2 ms: animation frame times wobble around the display's period.
            if (t >= web.due - 2) {
                web.due += period;
                wakeUp();
            } else {
                requestAnimationFrame(step);
            }
        }
        requestAnimationFrame(step);
    });
});

EM_JS(int, web_message_box, (const char* text, const char* caption, int yesNo), {
    var message = UTF8ToString(caption) + "\n\n" + UTF8ToString(text);
    if (yesNo) return confirm(message) ? 1 : 0;
    alert(message);
    return 1;
});

EM_JS(void, web_want_audio, (int rate), {
    Module["quorentaWeb"].wantAudio = rate;  // after web_start
});

EM_JS(void, web_log_event, (const char* text), {
    var web = Module["quorentaWeb"] = Module["quorentaWeb"] || {events: []};
    var events = web.events;
    events.push(UTF8ToString(text));
    if (events.length > 1000) events.shift();
});

EM_JS(double, web_now, (), { return performance.now(); });

EM_JS(double, web_date_ms, (), { return Date.now(); });

EM_JS(void, web_shutdown, (), {
    var web = Module["quorentaWeb"];
    if (!web) return;
    web.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    web.listeners = [];
    web.wantAudio = 0;
    if (web.audioNode) web.audioNode.disconnect();
    if (web.audio) web.audio.close();
    web.audio = null;
    // The game has ended (the page offers to start again).
    if (Module["onGameEnd"]) Module["onGameEnd"]();
});

namespace kit {
namespace {

class WebBackend;
WebBackend* active = nullptr;

class WebBackend final : public Backend, private TouchGestures::Sink {
public:
    WebBackend() : touch_(this), rgba_(KIT_FRAME_SIZE * KIT_FRAME_SIZE) {}
    ~WebBackend() override
    {
        if (active == this) active = nullptr;
    }

    bool Start(const char* caption, std::string* error) override
    {
        if (!web_start()) {
            *error = "this page has no canvas to draw on";
            return false;
        }
        active = this;
        web_set_caption(caption);
        return true;
    }

    void SetCaption(const char* utf8) override { web_set_caption(utf8); }

    // Pointer events arrive by themselves (fed as they come, while the game waits for its
    // next frame); touch needs the clock for its long press and the frames for its leaving.
    void Pump() override
    {
        touch_.FrameStarted();
        touch_.Tick(web_now());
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
        const auto before = std::chrono::steady_clock::now();
        web_wait_frame();
        FrameWaited(std::chrono::steady_clock::now() - before);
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
        mix_ = nullptr;
        web_shutdown();
    }

    bool BundledFontOnly() const override { return false; }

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

    void Pointer(int kind, int x, int y, int button, bool touch, bool primary, double ms)
    {
        if (touch) {
            if (!primary) return;
            switch (kind) {
            case 0: touch_.Down(x, y, ms); break;
            case 1: touch_.Move(x, y, ms); break;
            case 2: touch_.Up(x, y, ms); break;
            default: touch_.Cancel(); break;
            }
            return;
        }
        if (kind == 5) {
            touch_.Cancel();
            FeedButtonState(0);
            return;
        }
        if (touch_.Touching()) return;
        if (kind == 4) {
            FeedMotion(TouchGestures::kOutside, TouchGestures::kOutside);
            return;
        }
        FeedMotion(x, y);
        // Pointer events number the buttons 0 left, 1 middle, 2 right.
        const int bit = button == 0 ? 1 : button == 2 ? 2 : button == 1 ? 4 : 0;
        if (bit == 0) return;
        if (kind == 0) FeedButtonDown(bit);
        if (kind == 2) FeedButtonUp(bit);
    }

private:
    static constexpr int kAudioRate = 48000;

    void Motion(int x, int y) override { FeedMotion(x, y); }

    void Button(int button, bool down) override
    {
        if (down) {
            FeedButtonDown(button);
        } else {
            FeedButtonUp(button);
        }
    }

    TouchGestures touch_;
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
    if (kit::active) kit::active->Pointer(kind, x, y, button, touch != 0, primary != 0, ms);
}

EMSCRIPTEN_KEEPALIVE void quorenta_web_key(const char* name, int alt)
{
    if (kit::active) kit::FeedKey(name, alt != 0);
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
