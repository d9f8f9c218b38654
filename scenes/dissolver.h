// The return transition: a thickening white veil and a music fade from the results back to a new title.
#pragma once

#include <cstdint>

#include "app/scene_list.h"

class sDissolver : public Scene {
public:
    sDissolver() = default;
    // From a menu: the scene at `leavingLayer` goes instead of the game.
    explicit sDissolver(int leaving) : leavingLayer(leaving) {}
    void Init() override;
    void Update() override;
    ~sDissolver() override;

    std::int32_t fadeFrame = 0;
    int resetSound = -1;
    int leavingLayer = 400;
};
