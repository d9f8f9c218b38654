// The catalogues: every text in every language, with the same printf arguments everywhere.
#include <gtest/gtest.h>

#include <string>

#include "game/texts.h"

namespace {

// The conversions of a printf format, in order ("%3d %02d %s" gives "dds").
std::string Conversions(const std::string& format)
{
    std::string kinds;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < format.size() && std::string("0123456789-+ #.").find(format[j]) != std::string::npos) ++j;
        if (j < format.size() && format[j] != '%') kinds += format[j];
        i = j;
    }
    return kinds;
}

TEST(Texts, EveryTextInEveryLanguageTakesTheSameArguments)
{
    for (int t = 0; t < static_cast<int>(Text::kCount); ++t) {
        const auto text = static_cast<Text>(t);
        const std::string ja = TextIn(Language::kJapanese, text);
        const std::string en = TextIn(Language::kEnglish, text);
        EXPECT_FALSE(ja.empty()) << "text " << t;
        EXPECT_FALSE(en.empty()) << "text " << t;
        EXPECT_EQ(Conversions(ja), Conversions(en)) << "text " << t << ": " << ja << " | " << en;
    }
}

TEST(Texts, TheGameIsPlayedInTheLanguageChosen)
{
    EXPECT_EQ(PlayedLanguage(), Language::kJapanese);
    EXPECT_STREQ(T(Text::kUndo), "一つ戻す");
    PlayLanguage(Language::kEnglish);
    EXPECT_STREQ(T(Text::kUndo), "Undo");
    PlayLanguage(Language::kJapanese);
    EXPECT_STREQ(T(Text::kQuitQuestion), "ゲームを終了しますか?");
}

}  // namespace
