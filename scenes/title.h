// The title screen with its two-entry menu, and the credits overlay it opens.
#pragma once

#include <cstdint>

#include "game/scene.h"

class sTitle : public Scene {
public:
    sTitle() = default;
    void Init() override;
    void Update() override;
    ~sTitle() override;

    int logoImage = -1;
    std::int32_t choice = -1;
    std::int32_t choiceFrame = 0;
    bool creditsOpen = false;
};
