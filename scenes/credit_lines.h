// The credits overlay's columns: the tools the game is built with and the sources of its assets.
#pragma once

// Left column, below "■開発環境／使用ツール", at y = 312, 336, 360 ... Each line ends
// before x = 320, where the right column begins.
inline constexpr const char* kCreditToolLines[] = {
    "- GCC / CMake (Debian)",
    "- SDL2 / FreeType / libpng",
    "- ImageMagick / Pillow",
    "- SoX / fontTools",
};

// Right column, below "■使用素材", at y = 312, 336, 360 ... (x 336 to 630). The puzzle
// pictures' photographers and artists and the font; res/CREDITS.md has the details.
inline constexpr const char* kCreditAssetLines[] = {
    "- USDA, J. Severns, D. Jensen",
    "- Ian Hex / Louis Durrant (KDE)",
    "- Aitzol Berasategi (CC BY 4.0)",
    "- Noto Sans CJK JP (OFL)",
};
