// The flow the screens report to.
#include "game/screen_requests.h"

namespace {

ScreenRequests* current = nullptr;

}  // namespace

void UseScreenRequests(ScreenRequests* flow) { current = flow; }

ScreenRequests& Screens() { return *current; }
