// Entry point of the game in a real window.
#include "app/data_folder.h"
#include "app/program.h"
#include "kit/platform/backend.h"

int main()
{
    UseProgramFolderForData();
    kit::SetBackend(kit::MakeWindowBackend());
    return RunProgram();
}
