// The credits overlay that lies over the title until it is clicked away.
#pragma once

#include "game/scene.h"

class sCredit : public Scene {
public:
    void Update() override;
};
