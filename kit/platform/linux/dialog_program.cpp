// The file dialog of a program on PATH (zenity, kdialog), for desktops where no portal answers.
#include "kit/platform/linux/dialog_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/kit.h"
#include "kit/platform/picture_kinds.h"

// Finds a desktop dialog program, writes its command line and runs it as a child, turning its exit
// status and output into a ChooserAnswer. FindDialogProgram gives a full path, and DialogArguments
// later tells from that path's last part which program's options to write. RunDialogProgram reads
// the child's standard output through a pipe until it closes or `stopping` is set, and reaps the
// child before it answers. A bare `return {}` there means Failed, the default kind.
extern char** environ;

namespace kit {
namespace {

constexpr int kPollMs = 100;

void Trace(const std::string& text) { KitDebugLog(("chooser: " + text + "\n").c_str()); }

std::string OnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::string_view folders = path;
    while (true) {
        // "/usr/bin:/bin" gives "/usr/bin", then "/bin"; the last folder has no colon after it and
        // ends the search. An empty entry is skipped.
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            struct stat about {};
            // Folders can carry the execute permission too, so only a regular file counts.
            if (stat(candidate.c_str(), &about) == 0 && S_ISREG(about.st_mode) && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) return "";
        folders.remove_prefix(colon + 1);
    }
}

bool OnKde()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strstr(desktop, "KDE") != nullptr;
}

// "/usr/bin/kdialog" gives "kdialog". Without a slash, npos + 1 wraps to 0 and the whole text is
// kept.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string Globs()
{
    std::string globs;
    for (const std::string& glob : PictureGlobs()) globs += (globs.empty() ? "" : " ") + glob;
    return globs;
}

// Ends the child (it is ours: its id came from posix_spawn) and reaps it.
void EndChild(pid_t child)
{
    kill(child, SIGTERM);
    // Up to 20 looks 50 ms apart give the program about a second to close by itself before it is
    // killed.
    for (int i = 0; i < 20; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        usleep(50'000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

std::string FindDialogProgram()
{
    const char* order[2] = {"zenity", "kdialog"};
    if (OnKde()) std::swap(order[0], order[1]);
    for (const char* name : order) {
        if (std::string found = OnPath(name); !found.empty()) return found;
    }
    return "";
}

std::vector<std::string> DialogArguments(const std::string& program, const ChooserAsk& ask)
{
    const std::string window = std::to_string(ask.window);
    // The two programs order the filter differently: with the name "Pictures" and the globs "*.png
    // *.jpg", kdialog gets "*.png *.jpg|Pictures" and zenity "Pictures | *.png *.jpg".
    if (BaseName(program) == "kdialog") {
        std::vector<std::string> args{program, "--title", ask.title};
        if (ask.window != 0) args.insert(args.end(), {"--attach", window});
        const char* home = std::getenv("HOME");
        // The start folder comes before the filter, so it needs a value even when HOME is unset or
        // empty.
        args.insert(args.end(), {"--getopenfilename", home && *home ? home : ".", Globs() + "|" + ask.filterName});
        return args;
    }
    std::vector<std::string> args{program, "--file-selection", "--title=" + ask.title, "--modal"};
    if (ask.window != 0) args.push_back("--attach=" + window);
    args.push_back("--file-filter=" + ask.filterName + " | " + Globs());
    return args;
}

ChooserAnswer RunDialogProgram(const std::string& program, const ChooserAsk& ask, const std::atomic<bool>& stopping)
{
    int out[2];
    // Both pipe ends close on exec; the child keeps just the copy that dup2 makes as its standard
    // output.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The toolkit's chatter is no word for the player.
    if (!std::getenv("QUORENTA_DEBUG")) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = DialogArguments(program, ask);
    std::vector<char*> argv;
    // These pointers lead into `args`, which must stay unchanged until the spawn is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, read would not report the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // posix_spawn returns its error number, so errno is not consulted.
        Trace(program + " could not be started: " + std::strerror(spawned));
        return {};
    }
    Trace(program + " is open");
    std::string said;
    bool ended = false;
    while (!ended) {
        if (stopping.load()) {
            close(out[0]);
            EndChild(child);
            return {ChooserAnswer::Kind::Cancelled, {}};
        }
        pollfd readable{out[0], POLLIN, 0};
        // The short timeout brings the loop back to `stopping` while the dialog sits open and
        // silent.
        const int ready = poll(&readable, 1, kPollMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) {
            said.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            ended = true;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return {};
    // Both answer 0 with the path and 1 for a cancel; anything else is their own failure.
    if (WEXITSTATUS(status) == 1) return {ChooserAnswer::Kind::Cancelled, {}};
    if (WEXITSTATUS(status) != 0) {
        Trace(program + " failed with status " + std::to_string(WEXITSTATUS(status)));
        return {};
    }
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    // Success without a path, or with several lines, counts as a cancel.
    if (said.empty() || said.find('\n') != std::string::npos) return {ChooserAnswer::Kind::Cancelled, {}};
    return {ChooserAnswer::Kind::Picked, said};
}

}  // namespace kit
