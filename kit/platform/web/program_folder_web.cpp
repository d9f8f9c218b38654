// The program's folder in the browser: none; res/ is in the page's own file system, where the game starts.
#include "kit/platform/program_folder.h"

#include <emscripten.h>

#include <cstdio>

// The browser's first preferred language; Node (the runner) has none to offer.
EM_JS(int, web_prefers_japanese, (), {
    var nav = typeof navigator !== 'undefined' ? navigator : null;
    var first = nav ? ((nav.languages && nav.languages[0]) || nav.language || '') : '';
    return /^ja(-|$)/i.test(first) ? 1 : 0;
});

namespace kit {

std::filesystem::path ProgramFolder() { return {}; }

bool PlayerReadsJapanese() { return web_prefers_japanese() != 0; }

void ShowStartProblem(const std::string&, const std::string& text) { std::fprintf(stderr, "quorenta: %s\n", text.c_str()); }

}  // namespace kit
