// The picture selection: six thumbnails, the decide button, and the orange wipe into the game.
#pragma once

#include <cstdint>

#include "game/scene.h"

class sPicSelector : public Scene {
public:
    sPicSelector() = default;
    void Init() override;
    void Update() override;
    ~sPicSelector() override;

    int thumbImages[6] = {-1, -1, -1, -1, -1, -1};
    int headingFont = -1;
    int selectedFrameImage = -1;
    std::int32_t picture = -1;
    std::int32_t choiceFrame = 0;
    bool hasChosen = false;
    bool leaving = false;  // Escape: the fade back to the title runs
};
