// The language the user reads messages in, as the system tells it: the
// locale's variables on POSIX systems, the user's UI language on Windows.
#pragma once

#include <cstdint>

namespace platform {

enum class Language : std::uint8_t { english, japanese };

// The user's language, looked up anew on each call (the programs look once,
// at start): Japanese when the system says so, English otherwise.
Language userLanguage();

// The POSIX rule, from the values of LC_ALL, LC_MESSAGES and LANG (null
// when unset): the first that is set and not empty decides, Japanese when
// it begins with "ja" ("ja", "ja_JP.UTF-8").
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The Windows rule, from a LANGID as GetUserDefaultUILanguage gives it:
// Japanese when its primary language (the low 10 bits) is LANG_JAPANESE.
Language languageOfLangId(std::uint16_t langId);

}  // namespace platform
