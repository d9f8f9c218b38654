// Test support: shell commands, and the command line that runs the runner binary.
#pragma once

#include <filesystem>
#include <string>

// Runs a shell command; returns its exit status (-1 when it did not exit normally) and
// stores its stdout and stderr together in *output when given.
int RunCommand(const std::string& command, std::string* output = nullptr);

// Quotes a string for the shell.
std::string ShellQuote(const std::string& text);

// The shell command that runs the runner binary from `dir` (where it reads res/ from) with
// `arguments`, and `environment` ("NAME=value ...") set for it.
std::string ReplayCommand(const std::string& arguments, const std::string& environment = "",
                          const std::filesystem::path& dir = QUORENTA_SOURCE_DIR);

// The runner's option that writes frame `frame` to `png`, with a space in front.
std::string ShotOption(int frame, const std::filesystem::path& png);
