// Entry point of the game in a real window.
#include "app/data_folder.h"
#include "app/keeper.h"
#include "app/program.h"
#include "kit/platform/backend.h"
#include "kit/platform/program_folder.h"
#include "kit/state.h"

int main()
{
    if (!UseGameDataFolder()) return 1;
    UseStatePlace(kit::DefaultStatePlace());
    kit::SetBackend(kit::MakeWindowBackend());
    ProgramOptions options;
    // Until the player chooses on the title: Japanese for those who read it, English for the rest.
    options.systemLanguage = kit::PlayerReadsJapanese() ? Language::kJapanese : Language::kEnglish;
    return RunProgram(options);
}
