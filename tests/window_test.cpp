// The real game binary in a real X window (Xvfb): mouse, keys, pad and touch input, pictures, no audio device and no display.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/draw/png_io.h"
#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"
#include "tests/support/hands_table.h"
#include "tests/support/key_plan.h"
#include "tests/support/pixels.h"
#include "tests/support/xdnd_drop.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kSeed = 31337;

using Clock = std::chrono::steady_clock;

struct Rect {
    int x1, y1, x2, y2;
};

// The status bar's clock line, which the window and the runner show at their own times.
constexpr Rect kClockRect = {0, 34, 384, 64};

// A child process with its own environment changes; killed if still running at the end.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& set,
          const std::vector<std::string>& unset, const fs::path& log, const fs::path& dir = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (set.count(name) || std::find(unset.begin(), unset.end(), name) != unset.end()) continue;
            env.push_back(entry);
        }
        for (const auto& [name, value] : set) env.push_back(name + "=" + value);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
            execvpe(args[0], args.data(), envp.data());
            _exit(127);
        }
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            pid_ = -1;
            return false;
        }
        return true;
    }
    // The exit status, or -1 when it is still running after `seconds`.
    int Wait(double seconds)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Running()) {
            if (Clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    void Kill()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Asks it to end (so a server removes its display lock), then kills it if it will not.
    void Stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (Wait(5.0) < 0) Kill();
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Asks a window to close the way a window manager's close button does (WM_DELETE_WINDOW).
// Xlib is loaded at run time, so only this test depends on it.
bool RequestClose(const std::string& display, unsigned long window)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return false;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (open && atom && send && sync && close) {
        if (Display* d = open(display.c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = send(d, window, False, NoEventMask, &event) != 0;
            sync(d, False);
            close(d);
        }
    }
    dlclose(x11);
    return sent;
}

// Pixels that differ outside the masked rectangles.
int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const std::vector<Rect>& masks)
{
    if (a.size() != b.size() || a.size() != 640u * 640u) return 640 * 640;
    int count = 0;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool masked = false;
            for (const Rect& r : masks) masked = masked || (r.x1 <= x && x < r.x2 && r.y1 <= y && y < r.y2);
            if (!masked && a[y * 640 + x] != b[y * 640 + x]) ++count;
        }
    }
    return count;
}

// A private Xvfb display for one test, and the real game on it.
class RealWindow : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("quorenta-window-" + std::to_string(getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Each test keeps its games in its own folder: a game kept by one test (or by a player on
        // this machine) must not greet another with the question to go on with it.
        setenv("QUORENTA_STATE_DIR", (dir_ / "state").c_str(), 1);
        // Started as the shell scripts start theirs: its one line is the display's number, written
        // once a client can talk to it.
        auto server = std::make_unique<Child>(
            std::vector<std::string>{"bash", std::string(QUORENTA_SOURCE_DIR) + "/tools/xvfb-start.sh"},
            std::map<std::string, std::string>{}, std::vector<std::string>{}, dir_ / "xvfb.log");
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (server->Running() && Clock::now() < end) {
            const std::string said = ReadFileBytes(dir_ / "xvfb.log");
            if (said.size() > 1 && said.back() == '\n' && said.find_first_not_of("0123456789") == said.size() - 1) {
                display_ = ":" + said.substr(0, said.size() - 1);
                xvfb_ = std::move(server);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // CI installs Xvfb: not being able to run it is a failure, not a reason to skip.
        ASSERT_TRUE(xvfb_) << "Xvfb could not be started: " << ReadFileBytes(dir_ / "xvfb.log");
    }

    void TearDown() override
    {
        game_.reset();
        if (padFd_ >= 0) close(padFd_);
        if (xvfb_) xvfb_->Stop();
        xvfb_.reset();
        if (!HasFailure()) fs::remove_all(dir_);
    }

    int Xdo(const std::string& arguments, std::string* output = nullptr)
    {
        return RunCommand("DISPLAY=" + display_ + " timeout 30 xdotool " + arguments, output);
    }

    // Starts the game binary (or `program`, the game with something added) and finds its window.
    void StartGame(const std::string& audioDriver, const std::vector<std::string>& program = {QUORENTA_GAME})
    {
        // SDL2 brings in D-Bus, which keeps a buffer to the end; under the sanitizer build
        // that system library's leak is not ours to report.
        const fs::path suppressions = dir_ / "lsan.supp";
        WriteFileBytes(suppressions, "leak:libdbus-1.so\n");
        game_ = std::make_unique<Child>(program,
                                        std::map<std::string, std::string>{{"DISPLAY", display_},
                                                                           {"QUORENTA_SEED", std::to_string(kSeed)},
                                                                           {"SDL_AUDIODRIVER", audioDriver},
                                                                           {"QUORENTA_DEBUG", "1"},
                                                                           // Japanese, as the runner plays
                                                                           {"LANG", "ja_JP.UTF-8"},
                                                                           {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + suppressions.string()}},
                                        std::vector<std::string>{"QUORENTA_TEST_GAME", "SDL_VIDEODRIVER", "LC_ALL", "LC_MESSAGES", "LANGUAGE"},
                                        dir_ / "game.log", fs::path(QUORENTA_SOURCE_DIR));
        std::string found;
        ASSERT_EQ(Xdo("search --sync --pid " + std::to_string(game_->Pid()), &found), 0)
            << found << ReadFileBytes(dir_ / "game.log");
        window_ = std::strtoul(found.c_str(), nullptr, 10);
        ASSERT_NE(window_, 0u) << found;
        Rest();
    }

    void Rest() { Xdo("mousemove --window " + std::to_string(window_) + " " + std::to_string(kRestX) + " " + std::to_string(kRestY)); }

    // A press long enough to be seen at a frame's end, then the mouse back to rest; or,
    // with quickClicks_, a click as a touchpad's tap sends it: press and release back to back.
    void Click(int x, int y)
    {
        const std::string w = std::to_string(window_);
        const std::string press = quickClicks_ ? " click 1" : " mousedown 1 sleep 0.2 mouseup 1";
        ASSERT_EQ(Xdo("mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1" +
                      press + " sleep 0.1 mousemove --window " + w + " " + std::to_string(kRestX) + " " +
                      std::to_string(kRestY)),
                  0);
    }

    // Whether the window comes to show `expected` outside the masks within `seconds`.
    bool Shows(const std::vector<std::uint32_t>& expected, const std::vector<Rect>& masks, double seconds)
    {
        const fs::path shot = dir_ / "poll.png";
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            std::string output;
            if (RunCommand("DISPLAY=" + display_ + " timeout 30 import -window " + std::to_string(window_) + " png:" +
                               ShellQuote(shot.string()),
                           &output) == 0 &&
                Differences(ReadPngRgb(shot), expected, masks) == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return false;
    }

    // Waits until the window shows `expected` outside the masks.
    void WaitForScreen(const std::string& what, const std::vector<std::uint32_t>& expected,
                       const std::vector<Rect>& masks = {}, double seconds = 60)
    {
        WaitForAnyScreen(what, {expected}, masks, seconds);
    }

    // The same for a screen that cycles through pictures (the focused hexagon's pulsing outline):
    // any one of them.
    void WaitForAnyScreen(const std::string& what, const std::vector<std::vector<std::uint32_t>>& pictures,
                          const std::vector<Rect>& masks = {}, double seconds = 60)
    {
        ASSERT_FALSE(pictures.empty()) << "no reference picture for " << what;
        for (const auto& picture : pictures) ASSERT_EQ(picture.size(), 640u * 640u) << "no reference picture for " << what;
        const std::vector<std::uint32_t>& expected = pictures.front();
        const fs::path shot = dir_ / "window.png";
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int differences = -1;
        while (Clock::now() < end) {
            ASSERT_TRUE(game_->Running()) << "the game ended early: " << ReadFileBytes(dir_ / "game.log");
            std::string output;
            if (RunCommand("DISPLAY=" + display_ + " timeout 30 import -window " + std::to_string(window_) + " png:" +
                               ShellQuote(shot.string()),
                           &output) == 0) {
                int w = 0;
                int h = 0;
                const auto pixels = ReadPngRgb(shot, &w, &h);
                ASSERT_EQ(w, 640);
                ASSERT_EQ(h, 640);
                for (const auto& picture : pictures) {
                    const int count = Differences(pixels, picture, masks);
                    if (count == 0) return;
                    if (differences < 0 || count < differences) differences = count;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        const fs::path kept = dir_ / (what + ".window.png");
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        std::vector<std::uint32_t> reference = expected;
        for (std::uint32_t& p : reference) p |= 0xFF000000u;
        kit::WritePng((dir_ / (what + ".expected.png")).c_str(), reference.data(), 640, 640);
        FAIL() << what << ": the window never matched the headless runner (" << differences
               << " pixels differ); see " << kept << "\n"
               << Diagnosis();
    }

    // What tells a lost input from a stopped game: the X focus and pointer, whether the game
    // still works frames (its CPU time moves), and what its window was told.
    std::string Diagnosis()
    {
        std::string text;
        std::string output;
        Xdo("getwindowfocus", &output);
        text += "X focus: " + output + " (the game's window is " + std::to_string(window_) + ")\n";
        output.clear();
        Xdo("getmouselocation", &output);
        text += "pointer: " + output + "\n";
        const auto cpuTicks = [&]() {
            std::istringstream stat(ReadFileBytes("/proc/" + std::to_string(game_->Pid()) + "/stat"));
            std::string field;
            long long ticks = 0;
            // utime and stime are the 14th and 15th fields; the 2nd, the name, has no spaces here.
            for (int i = 1; i <= 15 && stat >> field; ++i) {
                if (i >= 14) ticks += std::atoll(field.c_str());
            }
            return ticks;
        };
        const long long before = cpuTicks();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        text += "the game's CPU ticks in one second: " + std::to_string(cpuTicks() - before) + "\n";
        text += "the game said:\n" + ReadFileBytes(dir_ / "game.log");
        return text;
    }

    // Waits until the status bar's clock moves on from what it shows now: the game is in play, past
    // the opening wipe, whose last frame looks like play but still lets the close end the game.
    void WaitForTheClockToMove(double seconds = 30)
    {
        const fs::path shot = dir_ / "clock.png";
        const auto grab = [&]() {
            std::string output;
            if (RunCommand("DISPLAY=" + display_ + " timeout 30 import -window " + std::to_string(window_) + " png:" +
                               ShellQuote(shot.string()),
                           &output) != 0) {
                return std::vector<std::uint32_t>{};
            }
            return ReadPngRgb(shot);
        };
        const auto clock = [](const std::vector<std::uint32_t>& pixels) {
            std::vector<std::uint32_t> part;
            const Rect r = kClockRect;
            if (pixels.size() != 640u * 640u) return part;
            for (int y = r.y1; y < r.y2; ++y) {
                part.insert(part.end(), pixels.begin() + y * 640 + r.x1, pixels.begin() + y * 640 + r.x2);
            }
            return part;
        };
        const std::vector<std::uint32_t> first = clock(grab());
        ASSERT_FALSE(first.empty()) << "no picture of the window";
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            ASSERT_TRUE(game_->Running()) << "the game ended early: " << ReadFileBytes(dir_ / "game.log");
            const std::vector<std::uint32_t> now = clock(grab());
            if (!now.empty() && now != first) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        FAIL() << "the clock never moved";
    }

    // The game with a virtual game controller and touch screen (tests/virtual_input_game.cpp),
    // which plugs the controller in once the game has started its controllers; PadLine then
    // works them. Each start has a pipe of its own.
    void StartGameWithVirtualInput()
    {
        const fs::path fifo = dir_ / ("input-" + std::to_string(++starts_));
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        if (padFd_ >= 0) close(padFd_);
        // Read and write: lines wait in the pipe until the game opens it, and no open blocks.
        padFd_ = open(fifo.c_str(), O_RDWR);
        ASSERT_GE(padFd_, 0);
        StartGame("dummy", {QUORENTA_VIRTUAL_INPUT, fifo.string()});
    }

    // A line for the virtual devices: "press a", "release a", "stick X Y", "unplug", "touch X Y",
    // "touch down X Y", "touch up X Y".
    void PadLine(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(write(padFd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // A button pressed for a moment, as a thumb presses it.
    void PadPress(const std::string& button)
    {
        PadLine("press " + button);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        PadLine("release " + button);
    }

    void CloseAndExpectStatusZero()
    {
        ASSERT_TRUE(RequestClose(display_, window_));
        const int status = game_->Wait(30);
        EXPECT_EQ(status, 0) << ReadFileBytes(dir_ / "game.log");
    }

    fs::path dir_;
    std::string display_;
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> game_;
    unsigned long window_ = 0;
    bool quickClicks_ = false;
    int padFd_ = -1;
    int starts_ = 0;
};

// Headless pictures of the steps the window test takes, keyed by name.
// The window keeps its game and records in a store of its own, empty at its start: the runner it
// is compared with gets one too, so the results show the same first records.
std::string ReferenceState(const fs::path& dir)
{
    const fs::path state = dir / "reference-state";
    std::error_code error;
    fs::remove_all(state, error);
    return " --state " + ShellQuote(state.string());
}

std::map<std::string, std::vector<std::uint32_t>> HeadlessScreens(const GamePlan& plan, const fs::path& dir)
{
    const PlannedGame& game = plan.games.at(0);
    std::map<std::string, int> frames = {
        {"title", 5},
        {"difficulty", game.diffAdded + 5},
        {"picture", game.picAdded + 5},
        {"picture-chosen", game.pictureClick + 2},
        {"instructions", game.instructionsClick - 5},
        {"play-0", game.instructionsClick + 10},
        {"results", game.results + 5},
        {"title-again", plan.frames - 5},
    };
    for (std::size_t m = 0; m < game.moveClicks.size(); ++m) {
        frames["play-" + std::to_string(m + 1)] = game.moveClicks[m] + 15;
    }
    WriteFileBytes(dir / "input.txt", plan.script);
    std::string shots;
    for (const auto& [name, frame] : frames) shots += ShotOption(frame, dir / (name + ".ref.png"));
    const std::string command = ReplayCommand("--input " + ShellQuote((dir / "input.txt").string()) + " --frames " +
                                                  std::to_string(plan.frames) + shots + ReferenceState(dir),
                                              "QUORENTA_SEED=" + std::to_string(kSeed));
    std::map<std::string, std::vector<std::uint32_t>> screens;
    std::string output;
    if (RunCommand(command, &output) != 0) {
        ADD_FAILURE() << command << "\n" << output;
        return screens;
    }
    for (const auto& [name, frame] : frames) screens[name] = ReadPngRgb(dir / (name + ".ref.png"));
    return screens;
}

// Moving pictures are masked: the play clock, the time on the results, the blinking prompt.
const std::vector<Rect> kClock = {kClockRect};
const std::vector<Rect> kResultTime = {{160, 568, 352, 640}};
const std::vector<Rect> kPrompt = {{0, 420, 640, 452}};

// Headless pictures of the credits overlay and of the title after it, opened and closed by taps.
std::map<std::string, std::vector<std::uint32_t>> CreditsScreens(const fs::path& dir)
{
    WriteFileBytes(dir / "credits.txt", "10 tap 320 450 1\n80 tap 320 300 1\n");
    const std::string command = ReplayCommand("--input " + ShellQuote((dir / "credits.txt").string()) + " --frames 120" +
                                              ShotOption(70, dir / "credits.ref.png") +
                                              ShotOption(120, dir / "credits-closed.ref.png") + ReferenceState(dir));
    std::string output;
    if (RunCommand(command, &output) != 0) ADD_FAILURE() << command << "\n" << output;
    return {{"credits", ReadPngRgb(dir / "credits.ref.png")}, {"credits-closed", ReadPngRgb(dir / "credits-closed.ref.png")}};
}

// The focused hexagon's outline pulses over this many frames: a board with the focus shown matches
// one of them.
constexpr int kOutlineCycle = 40;

// A walk through the game without the mouse: each step what the window is given (a key for
// xdotool, a controller button or stick push), the runner's line that stands for it ("key Return";
// empty for none), the frames it takes to settle, what may still move then, and how many
// pictures it cycles through.
struct Step {
    Step(std::string input, std::string line, int frames = 90, std::vector<Rect> masks = {}, int cycle = 1)
        : input(std::move(input)), line(std::move(line)), frames(frames), masks(std::move(masks)), cycle(cycle)
    {
    }
    std::string input;
    std::string line;
    int frames;
    std::vector<Rect> masks;
    int cycle;
};

// Headless pictures of a walk: the runner given the steps one after the other, the pictures of
// each taken in the last frames before the next step (as many as it cycles through), when what
// the step started has settled.
std::vector<std::vector<std::vector<std::uint32_t>>> StepScreens(const std::vector<Step>& steps, const fs::path& dir)
{
    std::string script;
    std::string shots;
    int frame = 60;
    auto png = [&](std::size_t step, int k) {
        return dir / ("step-" + std::to_string(step) + "-" + std::to_string(k) + ".ref.png");
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Several lines (a step of several keys) go to consecutive frames.
        int at = frame;
        std::size_t start = 0;
        while (start < steps[i].line.size()) {
            std::size_t end = steps[i].line.find('\n', start);
            if (end == std::string::npos) end = steps[i].line.size();
            script += std::to_string(at++) + " " + steps[i].line.substr(start, end - start) + "\n";
            start = end + 1;
        }
        frame += steps[i].frames;
        for (int k = 0; k < steps[i].cycle; ++k) shots += ShotOption(frame - steps[i].cycle + k, png(i, k));
    }
    WriteFileBytes(dir / "steps.txt", script);
    const std::string command =
        ReplayCommand("--input " + ShellQuote((dir / "steps.txt").string()) + " --frames " + std::to_string(frame) +
                          shots + ReferenceState(dir),
                      "QUORENTA_SEED=" + std::to_string(kSeed));
    std::vector<std::vector<std::vector<std::uint32_t>>> screens;
    std::string output;
    if (RunCommand(command, &output) != 0) {
        ADD_FAILURE() << command << "\n" << output;
        return screens;
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        screens.emplace_back();
        for (int k = 0; k < steps[i].cycle; ++k) {
            auto picture = ReadPngRgb(png(i, k));
            if (std::find(screens.back().begin(), screens.back().end(), picture) == screens.back().end()) {
                screens.back().push_back(std::move(picture));
            }
        }
    }
    return screens;
}

// The headless picture of the title, settled.
std::vector<std::uint32_t> TitleScreen(const fs::path& dir)
{
    const std::string command = ReplayCommand("--frames 60" + ShotOption(59, dir / "title.ref.png") + ReferenceState(dir),
                                              "QUORENTA_SEED=" + std::to_string(kSeed));
    std::string output;
    if (RunCommand(command, &output) != 0) ADD_FAILURE() << command << "\n" << output;
    return ReadPngRgb(dir / "title.ref.png");
}

using ClickAt = std::function<void(int, int)>;
using Expect = std::function<void(const std::string&, const std::vector<Rect>&)>;

// From the title to the instructions of an Easy game on the first picture.
void ClickToInstructions(const ClickAt& click, const Expect& expect)
{
    click(320, 380);  // "ゲームスタート"
    expect("difficulty", {});
    click(256, 280);  // "Easy"
    expect("picture", {});
    click(160, 240);  // the first picture
    expect("picture-chosen", {});
    click(320, 520);  // "決定"
    expect("instructions", kPrompt);
}

// Title to results and back, clicking with `click` and checking each step with `expect`.
void PlayWholeGame(const ClickAt& click, const Expect& expect, const PlannedGame& game)
{
    ClickToInstructions(click, expect);
    click(kRestX, kRestY);
    expect("play-0", kClock);
    for (std::size_t m = 0; m < game.moves.size(); ++m) {
        const auto point = HexagonPoint(0, 0, game.moves[m]);
        click(point.first, point.second);
        if (m + 1 < game.moves.size()) expect("play-" + std::to_string(m + 1), kClock);
    }
    expect("results", kResultTime);
    click(kRestX, kRestY);
    expect("title-again", {});
}

TEST_F(RealWindow, GameThroughRealMouseEventsMatchesTheHeadlessRunner)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    auto screens = HeadlessScreens(plan, dir_);
    ASSERT_FALSE(screens.empty());

    StartGame("dummy");
    WaitForScreen("title", screens["title"]);
    PlayWholeGame(
        [&](int x, int y) { Click(x, y); },
        [&](const std::string& name, const std::vector<Rect>& masks) { WaitForScreen(name, screens[name], masks); },
        plan.games[0]);
    CloseAndExpectStatusZero();
}

// Press and release back to back, as tap-to-click and `xdotool click` send them, are seen
// everywhere: on the title, the credits overlay (which closes on a held count of 2), the
// board and the results.
TEST_F(RealWindow, ClicksWithNoTimeBetweenPressAndReleaseAreAllSeen)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    auto screens = HeadlessScreens(plan, dir_);
    screens.merge(CreditsScreens(dir_));
    ASSERT_FALSE(screens.empty());

    quickClicks_ = true;
    StartGame("dummy");
    WaitForScreen("title", screens["title"]);
    Click(320, 450);  // "クレジット"
    WaitForScreen("credits", screens["credits"]);
    // The overlay closes on a held count of 2: a tap between two readings gives it. On a busy
    // machine a click may straddle a reading instead and read as a one-frame press, which
    // the overlay ignores by design; click again then.
    for (int attempt = 0; attempt < 3 && !Shows(screens["credits-closed"], {}, 3); ++attempt) Click(320, 300);
    WaitForScreen("credits-closed", screens["credits-closed"]);
    PlayWholeGame(
        [&](int x, int y) { Click(x, y); },
        [&](const std::string& name, const std::vector<Rect>& masks) { WaitForScreen(name, screens[name], masks); },
        plan.games[0]);
    CloseAndExpectStatusZero();
}

// The desktop's side of the window: its icon, no compositor bypass, Escape's question drawn
// inside the game's own window and answered by a key, and a window destroyed from outside.
TEST_F(RealWindow, IconQuestionInTheWindowAndDestructionFromOutside)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    auto screens = HeadlessScreens(plan, dir_);
    ASSERT_FALSE(screens.empty());
    StartGame("dummy");
    const std::string w = std::to_string(window_);
    std::string props;
    ASSERT_EQ(RunCommand("DISPLAY=" + display_ + " timeout 30 xprop -id " + w, &props), 0) << props;
    EXPECT_NE(props.find("_NET_WM_ICON(CARDINAL)"), std::string::npos) << props;
    EXPECT_EQ(props.find("_NET_WM_BYPASS_COMPOSITOR(CARDINAL) = 1"), std::string::npos) << props;

    WaitForScreen("title", screens["title"]);
    ClickToInstructions([&](int x, int y) { Click(x, y); },
                        [&](const std::string& name, const std::vector<Rect>& masks) { WaitForScreen(name, screens[name], masks); });

    // The question over the frame: everything but the box is the dimmed game.
    ASSERT_EQ(Xdo("windowfocus --sync " + w + " key --window " + w + " Escape"), 0);
    std::vector<std::uint32_t> asked = screens["instructions"];
    for (std::uint32_t& p : asked) {
        std::uint32_t dimmed = 0;
        for (int shift : {16, 8, 0}) dimmed |= (((p >> shift) & 0xFF) * 159 / 255) << shift;
        p = dimmed;
    }
    WaitForScreen("question", asked, {{120, 200, 520, 440}, {0, 420, 640, 452}});
    std::string windows;
    Xdo("search --onlyvisible --pid " + std::to_string(game_->Pid()), &windows);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << "one window, no box of its own: " << windows;
    ASSERT_EQ(Xdo("key --window " + w + " n"), 0);
    WaitForScreen("answered", screens["instructions"], kPrompt);

    ASSERT_EQ(Xdo("windowclose " + w), 0);
    EXPECT_EQ(game_->Wait(30), 0) << ReadFileBytes(dir_ / "game.log");
}

// A game killed with SIGKILL in the middle of play is offered back in the window at the next
// start: the question 続きから inside it, as the runner draws it from the same store, and はい
// gives the board as it was left, count and undo included (only the clock may differ).
TEST_F(RealWindow, GameKilledInPlayComesBackWithTheSameBoard)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    const PlannedGame& game = plan.games.front();
    ASSERT_GE(game.moves.size(), 3u);
    const std::size_t played = game.moves.size() - 1;  // one short of solved
    auto screens = HeadlessScreens(plan, dir_);
    StartGame("dummy");
    WaitForScreen("title", screens["title"]);
    ClickToInstructions([&](int x, int y) { Click(x, y); },
                        [&](const std::string& name, const std::vector<Rect>& masks) { WaitForScreen(name, screens[name], masks); });
    Click(kRestX, kRestY);
    WaitForScreen("play-0", screens["play-0"], kClock);
    for (std::size_t m = 0; m < played; ++m) {
        const auto point = HexagonPoint(0, 0, game.moves[m]);
        Click(point.first, point.second);
        WaitForScreen("play-" + std::to_string(m + 1), screens["play-" + std::to_string(m + 1)], kClock);
    }
    game_->Kill();

    // The runner shows the question from a copy of the same store.
    const fs::path copy = dir_ / "state-copy";
    fs::copy(dir_ / "state", copy, fs::copy_options::recursive);
    const fs::path question = dir_ / "question.ref.png";
    std::string output;
    ASSERT_EQ(RunCommand(ReplayCommand("--state " + ShellQuote(copy.string()) + " --answer input --frames 30" +
                                           ShotOption(30, question)),
                         &output),
              0)
        << output;

    StartGame("dummy");
    WaitForScreen("question", ReadPngRgb(question));
    const std::string w = std::to_string(window_);
    ASSERT_EQ(Xdo("windowfocus --sync " + w + " key --window " + w + " y"), 0);
    WaitForScreen("resumed", screens["play-" + std::to_string(played)], kClock);
}

// A whole game by the keyboard alone, as xdotool types it: each click of the mouse plan made by
// the arrows that bring the focus there and Enter, the window matching the runner given the same
// keys after each of them, from the title through the results and back to the title.
TEST_F(RealWindow, WholeGameByKeysAloneMatchesTheHeadlessRunner)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    const std::vector<FocusClick> clicks = FocusClicks(plan.games.front());
    ASSERT_FALSE(clicks.empty());
    const std::size_t firstMove = 5;  // title, difficulty, picture, 決定, instructions
    std::vector<Step> steps;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        std::string keys;
        std::string lines;
        for (char m : clicks[i].moves) {
            keys += std::string(FocusKeyName(m)) + " ";
            lines += std::string("key ") + FocusKeyName(m) + "\n";
        }
        keys += "Return";
        lines += "key Return";
        if (i == firstMove - 2) {
            steps.emplace_back(keys, lines, 300, kPrompt);  // preparation, the opening wipe, the instructions
        } else if (i + 2 == clicks.size()) {
            // The last turn, the clear animation, the results.
            const PlannedGame& game = plan.games.front();
            steps.emplace_back(keys, lines, game.resultsClick - game.moveClicks.back() + 30, kResultTime);
        } else if (i + 1 >= firstMove && i + 1 < clicks.size()) {
            steps.emplace_back(keys, lines, 90, kClock, kOutlineCycle);  // play, the focus shown on the board
        } else {
            steps.emplace_back(keys, lines);
        }
    }
    const auto screens = StepScreens(steps, dir_);
    ASSERT_EQ(screens.size(), steps.size());

    StartGame("dummy");
    WaitForScreen("title", TitleScreen(dir_));
    const std::string w = std::to_string(window_);
    ASSERT_EQ(Xdo("windowfocus --sync " + w), 0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(Xdo("key --window " + w + " --delay 60 " + steps[i].input), 0);
        WaitForAnyScreen("key-step-" + std::to_string(i + 1), screens[i], steps[i].masks);
    }
    CloseAndExpectStatusZero();
}

// A controller plugged in during the game, through SDL's virtual joystick: its buttons and left
// stick take the game from the title into play and turn a hexagon, as the keys they stand for do
// in the runner (A Enter, the D-pad and the stick the arrows). A push inside the stick's dead
// zone moves nothing.
TEST_F(RealWindow, VirtualControllerPluggedInDuringTheGameOpensAGameAndTurnsAHexagon)
{
    const std::vector<Step> steps = {
        {"a", "key Return"},                 // title: ゲームスタート, the first thing
        {"a", "key Return"},                 // difficulty: Easy
        {"a", "key Return"},                 // the first picture
        {"dpdown", "key Down"},
        {"dpdown", "key Down"},              // on to 決定
        {"a", "key Return", 300, kPrompt},   // preparation, the opening wipe, the instructions
        {"a", "key Return", 90, kClock},     // play
        {"stick 9000 0", "", 90, kClock},    // inside the dead zone
        {"stick 32767 0", "key Right", 90, kClock, kOutlineCycle},
        {"a", "key Return", 90, kClock, kOutlineCycle},  // turns the focused hexagon
    };
    const auto screens = StepScreens(steps, dir_);
    ASSERT_EQ(screens.size(), steps.size());

    StartGameWithVirtualInput();
    WaitForScreen("title", TitleScreen(dir_));
    ASSERT_EQ(Xdo("windowfocus --sync " + std::to_string(window_)), 0);  // SDL drops a controller's presses otherwise
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.input.rfind("stick ", 0) == 0) {
            // A flick: pushed for a moment, shorter than the repeat's delay, and let go.
            PadLine(step.input);
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            PadLine("stick 0 0");
        } else {
            PadPress(step.input);
        }
        WaitForAnyScreen("pad-step-" + std::to_string(i + 1) + "-" + step.input, screens[i], step.masks);
    }
    // Start asks the quit question, as Escape does; yes ends the game.
    PadPress("start");
    PadLine("unplug");
    // Y means nothing but はい, so it is pressed until the question has come up and taken it: a
    // busy machine may show the question late.
    int status = -1;
    for (int tries = 0; tries < 30 && status < 0; ++tries) {
        Xdo("key --window " + std::to_string(window_) + " y");  // fails only once the window has gone
        status = game_->Wait(1);
    }
    EXPECT_EQ(status, 0) << ReadFileBytes(dir_ / "game.log");
}

// The questions by every hand the window takes, as tests/hands_table.txt has them: the mouse and
// a quick click (xdotool), a finger's tap and long press (SDL's touch events and the mouse SDL
// makes from them), the keys and the pad. 続きから at the start, and the quit question over the
// game it brings back.
TEST_F(RealWindow, QuestionsAnswerToEveryHandOfTheTable)
{
    std::vector<HandsRow> rows;
    for (const HandsRow& row : ReadHandsTable(fs::path(QUORENTA_SOURCE_DIR) / "tests/hands_table.txt")) {
        if (row.from == "resume" || row.from == "quit") rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 4u);

    // A game one turn in, kept by the runner, and the runner's pictures from copies of it.
    const fs::path kept = dir_ / "kept";
    std::string output;
    WriteFileBytes(dir_ / "keep.txt", "140 tap 5 635 1\n160 tap 320 400 1\n");
    ASSERT_EQ(RunCommand(ReplayCommand("--state " + ShellQuote(kept.string()) + " --input " +
                                           ShellQuote((dir_ / "keep.txt").string()) + " --frames 190",
                                       "QUORENTA_TEST_GAME=0:0 QUORENTA_SEED=" + std::to_string(kSeed)),
                         &output),
              0)
        << output;
    const auto keptShot = [&](const std::string& name, const std::string& input, int frame) {
        const fs::path copy = dir_ / ("copy-" + name);
        fs::copy(kept, copy, fs::copy_options::recursive);
        WriteFileBytes(dir_ / (name + ".txt"), input);
        std::string out;
        EXPECT_EQ(RunCommand(ReplayCommand("--state " + ShellQuote(copy.string()) + " --answer input --input " +
                                               ShellQuote((dir_ / (name + ".txt")).string()) + " --frames " +
                                               std::to_string(frame) + ShotOption(frame, dir_ / (name + ".ref.png"))),
                             &out),
                  0)
            << out;
        return ReadPngRgb(dir_ / (name + ".ref.png"));
    };
    const auto resumeQuestion = keptShot("resume", "", 30);
    const auto resumed = keptShot("resumed", "5 key Y\n", 250);
    const auto quitQuestion = keptShot("quit", "5 key Y\n250 key Escape\n", 255);
    const auto title = TitleScreen(dir_);

    for (const HandsRow& row : rows) {
        for (std::size_t kind = 0; kind < kHandKinds.size(); ++kind) {
            const std::string& cell = row.cells[kind];
            if (cell == "-") continue;
            SCOPED_TRACE(row.name + " by " + kHandKinds[kind]);
            fs::remove_all(dir_ / "state");
            fs::copy(kept, dir_ / "state", fs::copy_options::recursive);
            StartGameWithVirtualInput();
            const std::string w = std::to_string(window_);
            WaitForScreen("question", resumeQuestion);
            ASSERT_EQ(Xdo("windowfocus --sync " + w), 0);  // SDL drops a controller's presses otherwise
            const std::vector<std::uint32_t>* question = &resumeQuestion;
            if (row.from == "quit") {
                ASSERT_EQ(Xdo("key --window " + w + " y"), 0);
                WaitForScreen("resumed", resumed, kClock);
                WaitForTheClockToMove();
                ASSERT_EQ(Xdo("key --window " + w + " Escape"), 0);
                WaitForScreen("quit-question", quitQuestion, kClock);
                question = &quitQuestion;
            }
            const std::string point = std::to_string(row.x) + " " + std::to_string(row.y);
            const std::string& name = kHandKinds[kind];
            if (name == "mouse" || name == "quick") {
                // No move back to rest afterwards: はい may have closed the window by then.
                ASSERT_EQ(Xdo("mousemove --window " + w + " " + point + " sleep 0.1" +
                              (name == "quick" ? " click 1" : " mousedown 1 sleep 0.2 mouseup 1")),
                          0);
            } else if (name == "tap") {
                PadLine("touch " + point);
            } else if (name == "long") {
                PadLine("touch down " + point);
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                PadLine("touch up " + point);
            } else if (name == "keys") {
                ASSERT_EQ(Xdo("key --window " + w + " " + std::string(1, static_cast<char>(cell[0] - 'A' + 'a'))), 0);
            } else {
                PadPress(cell);
            }
            if (cell == "nothing") {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                WaitForScreen("still-asking", *question, kClock, 5);
            } else if (row.name == "quit-yes") {
                EXPECT_EQ(game_->Wait(30), 0) << "はい ends the game";
            } else {
                Rest();
                WaitForScreen("answered", row.name == "resume-no" ? title : resumed, kClock);
            }
            game_.reset();
        }
    }
}

// A file manager's drop: SDL takes the address list off the X11 drag, undoes its escapes and the
// window hands the path on as a picture file.
TEST_F(RealWindow, FileDroppedFromAFileManagerReachesTheGame)
{
    StartGame("dummy");
    std::string error;
    ASSERT_TRUE(DropUriList(display_, window_, "file:///tmp/%E5%86%99%E7%9C%9F/%E6%B5%B7%20(1)%25.png\r\n", &error))
        << error << "\n" << ReadFileBytes(dir_ / "game.log");
    const auto end = Clock::now() + std::chrono::seconds(20);
    const std::string said = "sdl: file dropped: /tmp/写真/海 (1)%.png\n";
    while (ReadFileBytes(dir_ / "game.log").find(said) == std::string::npos && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(ReadFileBytes(dir_ / "game.log").find(said), std::string::npos) << ReadFileBytes(dir_ / "game.log");
    CloseAndExpectStatusZero();
}

TEST_F(RealWindow, NoAudioDeviceRunsSilentlyAndClosesWithStatusZero)
{
    const GamePlan plan = PlanGames(kSeed, {{0, 0}});
    ASSERT_EQ(plan.games.size(), 1u);
    auto screens = HeadlessScreens(plan, dir_);
    ASSERT_FALSE(screens.empty());
    // "dummy" opens a silent device; a driver that does not exist opens none.
    for (const char* driver : {"dummy", "nonexistent"}) {
        SCOPED_TRACE(std::string("SDL_AUDIODRIVER=") + driver);
        StartGame(driver);
        WaitForScreen("title", screens["title"]);
        Click(320, 380);  // on to the difficulty selection, where the music starts
        WaitForScreen("difficulty", screens["difficulty"]);
        CloseAndExpectStatusZero();
    }
}

TEST_F(RealWindow, OpensAtTheDesktopsScaleNeverLargerThanTheScreen)
{
    // Xft.dpi as a desktop sets it; the screen is 1024 x 768.
    for (const auto& [dpi, side] : {std::pair{"108", 720}, std::pair{"120", 768}}) {
        SCOPED_TRACE(std::string("Xft.dpi ") + dpi);
        std::string output;
        ASSERT_EQ(RunCommand("DISPLAY=" + display_ + " xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER " +
                                 ShellQuote(std::string("Xft.dpi:\t") + dpi + "\n"),
                             &output),
                  0)
            << output;
        StartGame("dummy");
        ASSERT_EQ(Xdo("getwindowgeometry --shell " + std::to_string(window_), &output), 0) << output;
        EXPECT_NE(output.find("WIDTH=" + std::to_string(side) + "\n"), std::string::npos) << output;
        EXPECT_NE(output.find("HEIGHT=" + std::to_string(side) + "\n"), std::string::npos) << output;
        CloseAndExpectStatusZero();
    }
}

TEST(NoDisplay, GameExitsWithAMessageAndAFailureStatus)
{
    const fs::path log = fs::temp_directory_path() / ("quorenta-nodisplay-" + std::to_string(getpid()) + ".log");
    const fs::path store = fs::temp_directory_path() / ("quorenta-nodisplay-" + std::to_string(getpid()));
    // The box speaks the system's language, as the game would have.
    const std::pair<const char*, const char*> languages[] = {{"ja_JP.UTF-8", "SDL2の初期化に失敗しました。"},
                                                             {"C", "SDL2 could not start."}};
    for (const char* video : {"x11", ""}) {
        for (const auto& [lang, said] : languages) {
            SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + video + ", LANG=" + lang);
            fs::remove_all(store);
            std::map<std::string, std::string> set = {
                {"SDL_AUDIODRIVER", "dummy"}, {"LANG", lang}, {"QUORENTA_STATE_DIR", store.string()}};
            std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "QUORENTA_TEST_GAME",
                                              "LANGUAGE",  "LC_ALL",          "LC_MESSAGES"};
            if (*video) {
                set["SDL_VIDEODRIVER"] = video;
            } else {
                unset.push_back("SDL_VIDEODRIVER");
            }
            Child game({QUORENTA_GAME}, set, unset, log, fs::path(QUORENTA_SOURCE_DIR));
            const int status = game.Wait(30);
            const std::string output = ReadFileBytes(log);
            EXPECT_NE(status, -1) << "still running without a display";
            EXPECT_NE(status, 0) << output;
            EXPECT_LT(status, 128) << "ended by a signal: " << output;
            EXPECT_NE(output.find("quorenta: could not start: "), std::string::npos) << output;
            // The start-up failure box falls back to the terminal.
            EXPECT_NE(output.find(said), std::string::npos) << output;
        }
    }
    fs::remove(log);
    fs::remove_all(store);
}

}  // namespace
