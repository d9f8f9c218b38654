// Test support: shell commands, and the command line that runs the runner binary.
#include "tests/support/commands.h"

#include <sys/wait.h>

#include <cstdio>

// Runs shell commands and builds the runner's command line from quoted pieces. Output is read to
// its end before pclose, so a child with much to say cannot block on a full pipe; if popen fails,
// *output stays untouched.
int RunCommand(const std::string& command, std::string* output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int raw = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
            // quote and reopens: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ReplayCommand(const std::string& arguments, const std::string& environment,
                          const std::filesystem::path& dir)
{
    // Only the directory and binary are quoted; `arguments` and `environment` stay open to word
    // splitting.
    return "cd " + ShellQuote(dir.string()) + " && " + environment + " " + ShellQuote(QUORENTA_REPLAY) + " " +
           arguments;
}

std::string ShotOption(int frame, const std::filesystem::path& png)
{
    return " --shot " + std::to_string(frame) + ":" + ShellQuote(png.string());
}
