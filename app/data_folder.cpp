// Where the program finds res/: the working directory, or else the folder the platform keeps the data in.
#include "app/data_folder.h"

#include <filesystem>
#include <system_error>

#include "kit/platform/program_folder.h"

void UseProgramFolderForData()
{
    const std::filesystem::path folder = kit::ProgramDataFolder();
    if (folder.empty()) return;
    std::error_code error;
    if (std::filesystem::is_directory("res", error)) return;
    std::filesystem::current_path(folder, error);
}
