// The return transition: a thickening white veil and a music fade from the results back to a new title.
#pragma once

#include <cstdint>

#include "game/scene.h"
#include "game/screen_requests.h"

class sDissolver : public Scene {
public:
    // Over `leaving`, which goes with it at the end.
    explicit sDissolver(Screen leaving = Screen::kGame) : leaving(leaving) {}
    void Init() override;
    void Update() override;
    ~sDissolver() override;

    std::int32_t fadeFrame = 0;
    int resetSound = -1;
    Screen leaving = Screen::kGame;
};
