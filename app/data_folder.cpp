// Where the game finds its res/: beside the program, else in the working directory; a clear word when in neither.
#include "app/data_folder.h"

#include <system_error>

#include "kit/platform/program_folder.h"

namespace fs = std::filesystem;

fs::path FindDataFolder(const std::vector<fs::path>& places)
{
    for (const fs::path& place : places) {
        std::error_code error;
        if (!place.empty() && fs::is_regular_file(place / "res" / kDataMarker, error)) return place;
    }
    return {};
}

bool UseGameDataFolder()
{
    std::error_code error;
    std::vector<fs::path> places;
    // Beside the program first: a shortcut, Explorer or another program may start the game from
    // any folder, and that folder may hold some other program's res/.
    if (fs::path program = kit::ProgramFolder(); !program.empty()) places.push_back(program);
    if (fs::path here = fs::current_path(error); !error && (places.empty() || !fs::equivalent(here, places[0], error))) {
        places.push_back(here);
    }
    const fs::path found = FindDataFolder(places);
    if (!found.empty()) {
        fs::current_path(found, error);
        if (!error) return true;
    }

    kit::ShowDataMissing(places);
    return false;
}
