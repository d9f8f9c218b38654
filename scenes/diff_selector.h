// The difficulty selection: four buttons, one click, then the picture selection.
#pragma once

#include <array>
#include <cstdint>

#include "game/difficulties.h"
#include "game/pictures.h"
#include "game/scene.h"
#include "scenes/menu_box.h"

// One button per difficulty, in its order, each 128 wide and 48 high.
inline constexpr std::array<MenuBox, kDifficultyCount> kDifficultyButtons = {{
    {192, 256, 320, 304},
    {192, 320, 320, 368},
    {192, 384, 320, 432},
    {192, 448, 320, 496},
}};

class sDiffSelector : public Scene {
public:
    sDiffSelector() = default;
    void Init() override;
    void Update() override;
    ~sDiffSelector() override;

    int headingFont = -1;
    std::int32_t choice = -1;
    std::int32_t choiceFrame = 0;
    bool hasChosen = false;
    bool leaving = false;  // Escape: the fade back to the title runs
};
