// Definition of the chosen difficulty.
#include "app/globals.h"

std::int32_t difficulty = 0;
