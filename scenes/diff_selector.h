// The difficulty selection: four buttons, one click, then the picture selection.
#pragma once

#include <cstdint>

#include "game/scene.h"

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
