// Entry point of the game in a real window.
#include "app/data_folder.h"
#include "app/keeper.h"
#include "app/program.h"
#include "kit/platform/backend.h"
#include "kit/state.h"

int main()
{
    if (!UseGameDataFolder()) return 1;
    UseStatePlace(kit::DefaultStatePlace());
    kit::SetBackend(kit::MakeWindowBackend());
    return RunProgram();
}
