// The catalogues behind T(): every text of one language, in the order of Text.
#pragma once

#include <cstddef>

#include "game/texts.h"

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::kCount);

extern const char* const kJapaneseTexts[];
extern const char* const kEnglishTexts[];
