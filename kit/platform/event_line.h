// One line of the runner's event log: the frame number, a space, what happened.
#pragma once

#include <string>

namespace kit {

// "F text", F the frame now running; every backend that keeps events writes them this way.
std::string EventLine(const char* text);

}  // namespace kit
