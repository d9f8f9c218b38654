// The difficulty chosen on the difficulty screen, handed to the game that the picture screen starts.
#pragma once

#include <cstdint>

#include "game/shared_state.h"

extern std::int32_t difficulty;
