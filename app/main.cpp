// Entry point of the game in a real window.
#include "app/program.h"
#include "kit/backend.h"

int main()
{
    kit::SetBackend(kit::MakeWindowBackend());
    return RunProgram();
}
