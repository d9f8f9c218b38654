// The Linux picture choosers: the portal's against a stand-in on a private session bus, zenity and kdialog stand-ins on PATH, and none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/input/input.h"
#include "kit/platform/linux/desktop_chooser.h"
#include "kit/platform/linux/dialog_program.h"
#include "kit/platform/linux/file_uri.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long kWindow = 0x4a0001c;
constexpr const char* kTitle = "自分の画像";

// Whether `done` comes true within `seconds` (generous: CI's two cores may be busy).
bool Within(double seconds, const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A helper process of the test's own, its output in a file; ended by its id at the end.
class Helper {
public:
    Helper(const std::vector<std::string>& argv, const fs::path& output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Its complaints (dbus-daemon's about the limit on open files, when not root) beside it.
        const std::string errors = output.string() + ".err";
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = argv;
        std::vector<char*> pointers;
        for (std::string& a : args) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Helper()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The environment a chooser reads, set for one test and put back after it.
class Environment {
public:
    void Set(const char* name, const std::optional<std::string>& value)
    {
        if (!saved_.count(name)) {
            const char* was = std::getenv(name);
            saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment()
    {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::vector<std::string> TakeAllPictureFiles()
{
    std::vector<std::string> taken;
    std::string path;
    while (kit::TakePictureFile(&path)) taken.push_back(path);
    return taken;
}

class PictureChooser : public ScratchFolderTest {
protected:
    PictureChooser() : ScratchFolderTest("quorenta-chooser-") {}

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        TakeAllPictureFiles();
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "runtime");
        // Nothing of the machine's own: no session bus, no dialog program, no desktop.
        env_.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        env_.Set("XDG_RUNTIME_DIR", (dir_ / "runtime").string());
        env_.Set("XDG_CURRENT_DESKTOP", std::nullopt);
        env_.Set("PATH", (dir_ / "bin").string());
    }

    void TearDown() override
    {
        portal_.reset();
        bus_.reset();
        ScratchFolderTest::TearDown();
    }

    // A private session bus (nothing on it can be started) and its address in the environment.
    void StartBus()
    {
        const fs::path config = Write("bus.conf", R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + dir_.string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
)");
        const fs::path said = dir_ / "bus.address";
        bus_.emplace(std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                              "--print-address=1"},
                     said);
        ASSERT_TRUE(bus_->Started());
        std::string address;
        ASSERT_TRUE(Within(20, [&] {
            address = ReadFileBytes(said);
            return !address.empty() && address.back() == '\n';
        })) << "dbus-daemon gave no address";
        address.pop_back();
        env_.Set("DBUS_SESSION_BUS_ADDRESS", address);
    }

    // The portal stand-in on the bus, answering as `mode` says (tests/support/portal_stand_in.py).
    void StartPortal(const std::string& mode)
    {
        const fs::path ready = dir_ / "portal.out";
        portal_.emplace(std::vector<std::string>{"/usr/bin/python3",
                                                 std::string(QUORENTA_SOURCE_DIR) + "/tests/support/portal_stand_in.py",
                                                 (dir_ / "portal.calls").string(), mode},
                        ready);
        ASSERT_TRUE(portal_->Started());
        ASSERT_TRUE(Within(30, [&] { return ReadFileBytes(ready) == "ready\n"; })) << "the portal stand-in never came up";
    }

    // A dialog program stand-in on PATH: writes its arguments, one a line, prints `answer` and
    // ends with `status`.
    void PutProgram(const std::string& name, const std::string& answer, int status)
    {
        const fs::path program = Write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                                          (dir_ / (name + ".args")).string() + "\nprintf '%s' '" + answer +
                                                          "'\nexit " + std::to_string(status) + "\n");
        fs::permissions(program, fs::perms::owner_all);
    }

    // Chooses once and waits for the chooser to close; the files it fed.
    std::vector<std::string> ChooseAndWait(kit::DesktopChooser& chooser)
    {
        EXPECT_TRUE(Within(20, [&] { return chooser.LookedForPortal(); }));
        EXPECT_TRUE(chooser.Choose(kTitle, "画像"));
        EXPECT_TRUE(Within(20, [&] { return !chooser.Showing(); })) << "the chooser never closed";
        return TakeAllPictureFiles();
    }

    std::vector<std::string> Lines(const std::string& file) { return ReadLines(dir_ / file); }

    Environment env_;
    std::optional<Helper> bus_;
    std::optional<Helper> portal_;
};

// What the portal is asked, to the byte: the game's window as parent, the title, one picture
// filter (selected), modal, one file.
TEST_F(PictureChooser, PortalIsAskedForOnePictureOverTheWindow)
{
    StartBus();
    StartPortal("uri:file:///nowhere.png");
    kit::DesktopChooser chooser(kWindow);
    ChooseAndWait(chooser);
    const std::vector<std::string> calls = Lines("portal.calls");
    ASSERT_EQ(calls.size(), 1u);
    const std::string filter =
        R"(["画像", [[0, "*.jpg"], [0, "*.JPG"], [0, "*.jpeg"], [0, "*.JPEG"], [0, "*.png"], [0, "*.PNG"], )"
        R"([0, "*.webp"], [0, "*.WEBP"], [1, "image/jpeg"], [1, "image/png"], [1, "image/webp"]]])";
    const std::string call = calls[0];
    EXPECT_NE(call.find(R"("parent": "x11:4a0001c", "title": "自分の画像")"), std::string::npos) << call;
    EXPECT_NE(call.find(R"("modal": true)"), std::string::npos) << call;
    EXPECT_NE(call.find(R"("multiple": false)"), std::string::npos) << call;
    EXPECT_NE(call.find(R"("filters": [)" + filter + "]"), std::string::npos) << call;
    EXPECT_NE(call.find(R"("current_filter": )" + filter), std::string::npos) << call;
    EXPECT_NE(call.find(R"("handle_token": "quorenta_1")"), std::string::npos) << call;
}

// The portal's answers: a picked file becomes its local path, escapes and all; a cancel, an
// answer that is no local file and a second choice after a cancel.
TEST_F(PictureChooser, PortalAnswersBecomeLocalPaths)
{
    struct Case {
        std::string mode;
        std::vector<std::string> fed;
    };
    const Case cases[] = {
        {"uri:file:///home/player/%E5%86%99%E7%9C%9F/%E6%B5%B7%20(1)%25.JPG", {"/home/player/写真/海 (1)%.JPG"}},
        {"uri:file:///home/player/写真/夏%23.webp", {"/home/player/写真/夏#.webp"}},
        {"other-path:file://localhost/tmp/a.png", {"/tmp/a.png"}},
        {"uri:https://example.org/a.png", {}},
        {"cancel", {}},
    };
    StartBus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StartPortal(c.mode);
        kit::DesktopChooser chooser(kWindow);
        EXPECT_EQ(ChooseAndWait(chooser), c.fed);
        // The same chooser opens again after its answer.
        EXPECT_EQ(ChooseAndWait(chooser), c.fed);
        portal_.reset();
        fs::remove(dir_ / "portal.out");
    }
}

// While the chooser is open a second press opens none; the game ending closes it.
TEST_F(PictureChooser, OpenChooserIsClosedWhenTheGameEnds)
{
    StartBus();
    StartPortal("hang");
    {
        kit::DesktopChooser chooser(kWindow);
        ASSERT_TRUE(Within(20, [&] { return chooser.LookedForPortal(); }));
        ASSERT_TRUE(chooser.Choose(kTitle, "画像"));
        ASSERT_TRUE(Within(20, [&] { return Lines("portal.calls").size() == 1; }));
        EXPECT_TRUE(chooser.Choose(kTitle, "画像"));
        EXPECT_TRUE(chooser.Showing());
    }
    ASSERT_TRUE(Within(20, [&] { return Lines("portal.calls").size() == 2; }));
    const std::vector<std::string> calls = Lines("portal.calls");
    // {"sender": ":1.5", …}: the request's path names the caller, ":1.5" as "1_5".
    const std::size_t from = calls[0].find(R"("sender": ":)");
    ASSERT_NE(from, std::string::npos) << calls[0];
    std::string sender = calls[0].substr(from + 12, calls[0].find('"', from + 12) - from - 12);
    for (char& c : sender) c = c == '.' ? '_' : c;
    EXPECT_EQ(calls[1], R"({"closed": "/org/freedesktop/portal/desktop/request/)" + sender + R"(/quorenta_1"})");
    EXPECT_TRUE(TakeAllPictureFiles().empty());
}

// Where no portal answers, zenity or kdialog on PATH; with neither, no chooser at all.
TEST_F(PictureChooser, DialogProgramsStandInForAMissingPortal)
{
    struct Case {
        const char* what;
        bool bus;
        std::string portal;  // "" none
        std::vector<std::string> programs;
        const char* desktop;
        bool chooses;
        std::string used;  // the program whose dialog opened
    };
    const Case cases[] = {
        {"no bus, zenity", false, "", {"zenity"}, nullptr, true, "zenity"},
        {"bus without a portal, kdialog", true, "", {"kdialog"}, nullptr, true, "kdialog"},
        {"a portal that fails, zenity", true, "error", {"zenity"}, nullptr, true, "zenity"},
        {"both, zenity first", false, "", {"zenity", "kdialog"}, "GNOME", true, "zenity"},
        {"both on KDE, kdialog first", false, "", {"zenity", "kdialog"}, "KDE", true, "kdialog"},
        {"nothing", false, "", {}, nullptr, false, ""},
        {"bus without a portal, nothing", true, "", {}, nullptr, false, ""},
    };
    const std::string picked = (dir_ / "写真 1.jpg").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bus && !bus_) StartBus();
        if (!c.bus) env_.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        if (!c.portal.empty()) StartPortal(c.portal);
        env_.Set("XDG_CURRENT_DESKTOP", c.desktop ? std::optional<std::string>(c.desktop) : std::nullopt);
        for (const std::string& program : c.programs) PutProgram(program, picked + "\n", 0);
        {
            kit::DesktopChooser chooser(kWindow);
            ASSERT_TRUE(Within(20, [&] { return chooser.LookedForPortal(); }));
            EXPECT_EQ(chooser.Choose(kTitle, "画像"), c.chooses);
            ASSERT_TRUE(Within(20, [&] { return !chooser.Showing(); }));
        }
        EXPECT_EQ(TakeAllPictureFiles(), c.chooses ? std::vector<std::string>{picked} : std::vector<std::string>{});
        for (const std::string& program : c.programs) {
            EXPECT_EQ(fs::exists(dir_ / (program + ".args")), program == c.used) << program;
            fs::remove(dir_ / (program + ".args"));
            fs::remove(dir_ / "bin" / program);
        }
        portal_.reset();
        fs::remove(dir_ / "portal.out");
    }
}

// Each program's own way to say the title, the parent window and the filter; a cancel (status 1)
// and a failure feed nothing.
TEST_F(PictureChooser, DialogProgramsAreAskedTheirOwnWay)
{
    env_.Set("HOME", "/home/player");
    const kit::ChooserAsk ask{kWindow, kTitle, "画像"};
    const std::string globs = "*.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.webp *.WEBP";
    EXPECT_EQ(kit::DialogArguments("/usr/bin/zenity", ask),
              (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=自分の画像", "--modal",
                                        "--attach=77594652", "--file-filter=画像 | " + globs}));
    EXPECT_EQ(kit::DialogArguments("/usr/bin/kdialog", ask),
              (std::vector<std::string>{"/usr/bin/kdialog", "--title", "自分の画像", "--attach", "77594652",
                                        "--getopenfilename", "/home/player", globs + "|画像"}));

    struct Case {
        std::string answer;
        int status;
        kit::ChooserAnswer::Kind kind;
        std::string path;
    };
    const Case cases[] = {
        {"/tmp/a b.png\n", 0, kit::ChooserAnswer::Kind::Picked, "/tmp/a b.png"},
        {"", 1, kit::ChooserAnswer::Kind::Cancelled, ""},
        {"", 255, kit::ChooserAnswer::Kind::Failed, ""},
    };
    const std::atomic<bool> stopping{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PutProgram("zenity", c.answer, c.status);
        const kit::ChooserAnswer answer = kit::RunDialogProgram((dir_ / "bin" / "zenity").string(), ask, stopping);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.path, c.path);
        const std::vector<std::string> asked = kit::DialogArguments("zenity", ask);
        EXPECT_EQ(Lines("zenity.args"), std::vector<std::string>(asked.begin() + 1, asked.end()));
    }
}

TEST(FileUri, LocalPathsOnly)
{
    struct Case {
        const char* uri;
        const char* path;  // nullptr: refused
    };
    const Case cases[] = {
        {"file:///a/b.png", "/a/b.png"},
        {"FILE://LOCALHOST/a%2fb", "/a/b"},
        {"file:///%E6%B5%B7%20%25.jpg", "/海 %.jpg"},
        {"file:///海.jpg", "/海.jpg"},
        {"file:///a.jpg?x=1#y", "/a.jpg"},
        {"file:///a%3F.jpg", "/a?.jpg"},
        {"file://other/a.jpg", nullptr},
        {"file:a.jpg", nullptr},
        {"http://localhost/a.jpg", nullptr},
        {"file:///a%2", nullptr},
        {"file:///a%zz", nullptr},
        {"file:///a%00b", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string path = "unchanged";
        EXPECT_EQ(kit::PathFromFileUri(c.uri, &path), c.path != nullptr) << c.uri;
        EXPECT_EQ(path, c.path ? c.path : "unchanged") << c.uri;
    }
}

}  // namespace
