// ALSA kept quiet while SDL looks for a sound card: without one it writes its failures to stderr.
#include "kit/platform/linux/shared_library.h"
#include "kit/platform/sdl/desktop.h"

namespace kit {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAudioDriver()
{
    static bool done = false;
    if (done) return;
    done = true;
    SharedLibrary alsa("libasound.so.2", SharedLibrary::Open::Load);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = alsa.Symbol<int (*)(ErrorHandler)>("snd_lib_error_set_handler")) set(&IgnoreAlsaError);
    // Kept open, so the handler stays set when SDL loads the library itself.
    alsa.Keep();
}

}  // namespace kit
