// What the Linux choosers are asked (the window, the title, the filter's name) and what they answer.
#pragma once

#include <string>

namespace kit {

struct ChooserAsk {
    unsigned long window = 0;  // the game's X11 window, 0 when it has none
    std::string title;
    std::string filterName;
};

struct ChooserAnswer {
    enum class Kind {
        Picked,     // `path` names the file
        Cancelled,  // the player closed the chooser: nothing more is tried
        Failed,     // this chooser could not be shown: the next one is tried
    };
    Kind kind = Kind::Failed;
    std::string path;
};

}  // namespace kit
