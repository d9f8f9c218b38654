// What a pointer event on the page was: the page says it by these numbers (cmake/web.cmake writes them for the page's side).
#pragma once

namespace kit {

enum class PointerKind : int {
    Down = 0,
    Move = 1,
    Up = 2,
    Cancel = 3,
    LeftPage = 4,   // the mouse left the page
    LostFocus = 5,  // the page lost the focus
};

}  // namespace kit
