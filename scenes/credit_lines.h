// The credits overlay's columns: the tools the game is built with and the sources of its assets.
#pragma once

// Left column, below "■開発環境／使用ツール", at y = 312, 336, 360 ...
inline constexpr const char* kCreditToolLines[] = {
    "- GCC / CMake (Debian GNU/Linux)",
    "- SDL2 / FreeType / libpng",
};

// Right column, below "■使用素材", at y = 312, 336, 360 ...
inline constexpr const char* kCreditAssetLines[] = {
    "- (asset sources)",
};
