// One line of the runner's event log: the frame number, a space, what happened.
#include "kit/platform/event_line.h"

#include "kit/platform/backend.h"

namespace kit {

std::string EventLine(const char* text) { return std::to_string(FrameNumber()) + " " + text; }

}  // namespace kit
