// Looking a text up in the language being played.
#include "game/texts.h"

#include "game/texts_catalogues.h"

namespace {

Language played = Language::kJapanese;

}  // namespace

const char* TextIn(Language language, Text text)
{
    const char* const* catalogue = language == Language::kEnglish ? kEnglishTexts : kJapaneseTexts;
    const auto index = static_cast<std::size_t>(text);
    // kCount, or a value cast from beyond it, gives an empty text instead of reading past the
    // table.
    return index < kTextCount ? catalogue[index] : "";
}

// The language is looked up on each call, so a change shows from the next call on; pointers
// fetched earlier keep the old language.
const char* T(Text text) { return TextIn(played, text); }

std::string PictureInLanguage(const char* name)
{
    return std::string(played == Language::kEnglish ? "res/img/en/" : "res/img/") + name;
}

Language PlayedLanguage() { return played; }
void PlayLanguage(Language language) { played = language; }
