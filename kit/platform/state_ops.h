// One write or removal of a store entry, done the same way whichever thread does it.
#pragma once

#include <string>

namespace kit {

struct StateOp {
    std::string place;
    std::string name;
    std::string what;  // what the entry holds, in the stderr line: "the game", "the settings"
    bool remove = false;
    std::string data;
};

// Does it; each distinct failure goes to stderr as one line, its repeats quietly.
void DoStateOp(const StateOp& op);

}  // namespace kit
