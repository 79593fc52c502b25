// The rules that pick the user's language, and the locale's character set,
// from what the system says.
#include "language.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::Language;

struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  Language language;
};

TEST(LanguageTest, TheFirstLocaleVariableSetAndNotEmptyDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, Language::english},
      {"", "", "", Language::english},
      {nullptr, nullptr, "ja_JP.UTF-8", Language::japanese},
      {nullptr, nullptr, "ja", Language::japanese},
      {nullptr, nullptr, "ja_JP.eucJP", Language::japanese},
      {nullptr, "ja", nullptr, Language::japanese},
      {"ja_JP.UTF-8", nullptr, nullptr, Language::japanese},
      {"", "", "ja_JP.UTF-8", Language::japanese},  // empty counts as unset
      {"", "ja_JP.UTF-8", "C", Language::japanese},
      {"C", nullptr, "ja_JP.UTF-8", Language::english},  // LC_ALL over LANG
      {"C.UTF-8", "ja", "ja", Language::english},
      {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", Language::english},  // LC_MESSAGES over LANG
      {"ja_JP.UTF-8", "C", "C", Language::japanese},
      {nullptr, nullptr, "j", Language::english},
      {nullptr, nullptr, "JA_JP", Language::english},  // locale names are case-sensitive
      {nullptr, nullptr, "en_JP.UTF-8", Language::english},
      {nullptr, nullptr, "POSIX", Language::english},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lcAll != nullptr ? c.lcAll : "(unset)") << " / "
                                      << (c.lcMessages != nullptr ? c.lcMessages : "(unset)") << " / "
                                      << (c.lang != nullptr ? c.lang : "(unset)"));
    EXPECT_EQ(platform::languageOfLocale(c.lcAll, c.lcMessages, c.lang, nullptr), c.language);
  }
}

// LANGUAGE, GNU's list of languages by preference, over the locale of
// messages, but not in the C locale.
TEST(LanguageTest, LanguageListsTheLanguagesInTheOrderTheUserWantsThem) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", "en", Language::english},
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US:en", Language::english},
      {nullptr, nullptr, "C.UTF-8", "ja", Language::japanese},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP:ja", Language::japanese},
      {nullptr, "en_GB.UTF-8", nullptr, "ja_JP.UTF-8", Language::japanese},
      {nullptr, nullptr, "en_US.UTF-8", "fr:de:ja:en", Language::japanese},  // the first it has
      {nullptr, nullptr, "en_US.UTF-8", "::ja", Language::japanese},
      {nullptr, nullptr, "ja_JP.UTF-8", "fr", Language::english},  // none it has: its own words
      {nullptr, nullptr, "ja_JP.UTF-8", "jv:eo", Language::english},
      {nullptr, nullptr, "en_US.UTF-8", "jam:ja", Language::japanese},  // Jamaican is not Japanese
      {nullptr, nullptr, "ja_JP.UTF-8", "", Language::japanese},        // empty counts as unset
      {nullptr, nullptr, "ja_JP.UTF-8", nullptr, Language::japanese},
      {nullptr, nullptr, nullptr, "ja", Language::english},  // the C locale passes it over
      {"", "", "", "ja", Language::english},
      {"C", nullptr, "ja_JP.UTF-8", "ja", Language::english},
      {nullptr, "POSIX", "ja_JP.UTF-8", "ja", Language::english},
      {nullptr, "C", "ja_JP.UTF-8", "ja:en", Language::english},
      {nullptr, nullptr, "ja", "en", Language::english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lcAll != nullptr ? c.lcAll : "(unset)") << " / "
                                      << (c.lcMessages != nullptr ? c.lcMessages : "(unset)") << " / "
                                      << (c.lang != nullptr ? c.lang : "(unset)") << " / "
                                      << (c.language != nullptr ? c.language : "(unset)"));
    EXPECT_EQ(platform::languageOfLocale(c.lcAll, c.lcMessages, c.lang, c.language), c.expected);
  }
}

TEST(LanguageTest, TheFirstCharacterSetVariableSetAndNotEmptyNamesUtf8OrNot) {
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},  // the C locale
      {"", "", "", false},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "ja_JP.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},  // as locale -a lists them
      {nullptr, nullptr, "de_DE.UTF8", true},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
      {nullptr, nullptr, "xx_XX.UTF-8", true},  // by the name, whether or not the system has it
      {nullptr, "UTF-8", nullptr, true},        // macOS's LC_CTYPE
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "ja_JP.SJIS", false},
      {nullptr, nullptr, "ja_JP.eucJP", false},
      {nullptr, nullptr, "ja_JP", false},
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "de_DE@euro", false},
      {nullptr, nullptr, "ja_JP.UTF-16", false},
      {nullptr, nullptr, "ja_JP.UTF-8x", false},
      {nullptr, nullptr, "ja_JP.XUTF-8", false},
      {nullptr, nullptr, "ja_JP.UTF", false},
      {nullptr, nullptr, "UTF-8.C", false},  // the codeset is what follows the dot
      {nullptr, "C.UTF-8", "C", true},       // LC_CTYPE over LANG
      {"", "C.UTF-8", "C", true},            // empty counts as unset
      {"C", nullptr, "C.UTF-8", false},      // LC_ALL over LANG
      {"C", "C.UTF-8", "C.UTF-8", false},    // LC_ALL over LC_CTYPE
      {"ja_JP.UTF-8", "C", "C", true},
      {nullptr, "C", "ja_JP.UTF-8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lcAll != nullptr ? c.lcAll : "(unset)") << " / "
                                      << (c.lcCtype != nullptr ? c.lcCtype : "(unset)") << " / "
                                      << (c.lang != nullptr ? c.lang : "(unset)"));
    EXPECT_EQ(platform::localeIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
  }
}

TEST(LanguageTest, AWindowsUiLanguageIsJapaneseByItsPrimaryLanguage) {
  const struct {
    std::uint16_t langId;
    Language language;
  } cases[] = {
      {0x0411, Language::japanese},  // ja-JP
      {0x0011, Language::japanese},  // Japanese, no sublanguage
      {0x0409, Language::english},   // en-US
      {0x0809, Language::english},   // en-GB
      {0x0404, Language::english},   // zh-TW, not Japanese
      {0x0412, Language::english},   // ko-KR
      {0x0000, Language::english},   // neutral
      {0x0811, Language::japanese},  // another sublanguage of Japanese
      {0x0451, Language::english},   // bo-CN: 0x11 in its higher bits only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.langId);
    EXPECT_EQ(platform::languageOfLangId(c.langId), c.language);
  }
}

}  // namespace
