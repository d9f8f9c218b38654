// The player's choice of language, kept by whoever offered it.
#include "game/language_choice.h"

#include "kit/kit.h"

namespace {

void (*keeper)(Language) = nullptr;

}  // namespace

// Passing nullptr withdraws the offer.
void OfferLanguageChoice(void (*keep)(Language language)) { keeper = keep; }
bool LanguageChoiceOffered() { return keeper != nullptr; }

void UseLanguage(Language language)
{
    // Comes first, so that the button labels are looked up in the new language.
    PlayLanguage(language);
    KitAnswerLabels(T(Text::kYes), T(Text::kNo));
    KitPlayerLanguage(language == Language::kEnglish ? "en" : "ja");
}

void ChooseLanguage(Language language)
{
    UseLanguage(language);
    KitWindowCaption(T(Text::kCaption));
    // Without a keeper the language still changes, but nothing is told to store it.
    if (keeper) keeper(language);
}
