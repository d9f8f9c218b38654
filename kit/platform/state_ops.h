// One write or removal of a store entry, done the same way whichever thread does it.
#pragma once

#include <string>

namespace kit {

struct StateOp {
    std::string place;
    std::string name;
    bool remove = false;
    std::string data;
};

// Does it; the first failure of the run goes to stderr as one line, later ones quietly.
void DoStateOp(const StateOp& op);

}  // namespace kit
