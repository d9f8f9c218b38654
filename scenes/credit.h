// The credits overlay that lies over the title until it is clicked away.
#pragma once

#include "app/scene_list.h"

class sTitle;

class sCredit : public Scene {
public:
    explicit sCredit(sTitle* owner) : owner(owner) {}
    void Update() override;

    sTitle* owner = nullptr;  // the title that opened the overlay; not owned
};
