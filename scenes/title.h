// The title screen with its two-entry menu, and the credits overlay it opens.
#pragma once

#include <array>
#include <cstdint>

#include "game/scene.h"
#include "scenes/menu_box.h"

// The menu's entries, "ゲームスタート" then "クレジット", each 256 wide and 64 high.
inline constexpr std::array<MenuBox, 2> kTitleMenuBoxes = {{{192, 352, 448, 416}, {192, 416, 448, 480}}};
// The language button, top right, clear of the logo: shown where the choice can be kept.
inline constexpr MenuBox kLanguageBox = {528, 16, 624, 48};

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
