// Entry point of the game in a real window.
#include "app/data_folder.h"
#include "app/keeper.h"
#include "app/program.h"
#include "kit/platform/backend.h"
#include "kit/platform/state_store.h"

int main()
{
    UseProgramFolderForData();
    UseStatePlace(kit::DefaultStatePlace());
    kit::SetBackend(kit::MakeWindowBackend());
    return RunProgram();
}
