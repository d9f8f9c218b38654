// The word to the player when the game's data is nowhere: what is missing, what to do, where the game looked.
#include <string>

#include "kit/platform/program_folder.h"

namespace kit {

void ShowDataMissing(const std::vector<std::filesystem::path>& places)
{
    // Shown by the system, not with the game's own fonts: any character will do.
    const bool japanese = PlayerReadsJapanese();
    std::string text = japanese ? "ゲームのデータ (res フォルダ) が見つかりません。zip を展開してから起動してください。\n\n探した場所:"
                                : "The game's data (the res folder) was not found. Unpack the whole zip, then start the game.\n\nLooked in:";
    for (const std::filesystem::path& place : places) {
        const std::u8string name = (place / "res").make_preferred().u8string();
        text += '\n';
        text.append(name.begin(), name.end());
    }
    ShowStartProblem("クォレンタ", text);
}

}  // namespace kit
