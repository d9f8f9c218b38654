// The program's folder and the start-up problem box on Linux.
#include "kit/platform/program_folder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace kit {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

bool PlayerReadsJapanese()
{
    // As gettext chooses any program's messages: the messages' locale is the first of these that
    // is set, and LANGUAGE's first choice comes before it unless that locale is plain C.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    const bool plain = !locale || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
                       std::strcmp(locale, "POSIX") == 0;
    const char* choices = std::getenv("LANGUAGE");
    if (!plain && choices && *choices) return std::strncmp(choices, "ja", 2) == 0;
    return locale && std::strncmp(locale, "ja", 2) == 0;
}

void ShowStartProblem(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "quorenta: %s\n", text.c_str());
    // A box only where a display is named: SDL's box would otherwise look for one in vain.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }
}

}  // namespace kit
