// The player's choice of language: offered on the title where a store can keep it, and played at once.
#pragma once

#include "game/texts.h"

// Where the choice is kept; nullptr where there is no store, and the title offers no choice.
void OfferLanguageChoice(void (*keep)(Language language));
bool LanguageChoiceOffered();

// Plays `language` from now on: the texts, the questions' buttons, the window's caption once the
// window is up, and the pictures with words loaded from now on.
void UseLanguage(Language language);
// The player's choice on the title: played at once and kept.
void ChooseLanguage(Language language);
