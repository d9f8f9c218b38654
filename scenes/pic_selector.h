// The picture selection: six thumbnails (marked once solved), the player's own pictures on pages after them where a
// store keeps them, the decide button, and the orange wipe into the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/pictures.h"
#include "game/scene.h"
#include "scenes/menu_box.h"

// The thumbnails' cells, 128 square, picture k's at k in two rows of three; then the decide
// button. The focus goes through them in this order.
inline constexpr std::array<MenuBox, kPictureCount + 1> kPictureBoxes = [] {
    std::array<MenuBox, kPictureCount + 1> boxes{};
    for (int k = 0; k < kPictureCount; ++k) {
        const int x = 96 + 160 * (k % 3);
        const int y = 176 + 152 * (k / 3);
        boxes[k] = {x, y, x + 128, y + 128};
    }
    boxes[kPictureCount] = {240, 504, 400, 536};
    return boxes;
}();
inline constexpr MenuBox kDecideButton = kPictureBoxes[kPictureCount];
// Where a store keeps own pictures: their button under the decide button, and the arrows beside
// the grid that turn its pages (shown once there are own pictures).
inline constexpr MenuBox kOwnPictureButton = {240, 568, 400, 600};
inline constexpr MenuBox kPageBefore = {24, 292, 72, 340};
inline constexpr MenuBox kPageAfter = {568, 292, 616, 340};

class sPicSelector : public Scene {
public:
    // The difficulty chosen: the records shown are the ones at it.
    explicit sPicSelector(std::int32_t difficulty) : difficulty(difficulty) {}
    void Init() override;
    void Update() override;
    ~sPicSelector() override;

    std::array<int, kPictureCount> thumbImages = [] {
        std::array<int, kPictureCount> none{};
        none.fill(-1);
        return none;
    }();
    std::int32_t difficulty = 0;
    int headingFont = -1;
    int selectedFrameImage = -1;
    // 0 ... 5 the six, kPictureCount + i own picture i (0 the newest); -1 none.
    std::int32_t picture = -1;
    std::int32_t choiceFrame = 0;
    bool hasChosen = false;
    bool leaving = false;  // Escape: the fade back to the title runs
    std::int32_t page = 0;  // 0 the six; page p > 0 own pictures 6 (p - 1) ... 6 p - 1
    std::array<int, kPictureCount> ownThumbImages = [] {
        std::array<int, kPictureCount> none{};
        none.fill(-1);
        return none;
    }();
    std::array<std::string, kPictureCount> ownThumbNames{};  // what ownThumbImages hold
    int pendingFocus = -1;  // a page turned by key: the cell the focus goes to

private:
    void TakePictureFiles();
    void TurnPage(int direction);
    void LoadPageThumbs();
    void AskRemove(std::int32_t own);
};
