// The language the user reads messages in, as the system tells it: the
// locale's variables on POSIX systems, the user's UI language on Windows;
// and on POSIX systems the character set the locale's text is in.
#pragma once

#include <cstdint>

namespace platform {

enum class Language : std::uint8_t { english, japanese };

// The user's language, looked up anew on each call (the programs look once,
// at start): Japanese when the system says so, English otherwise.
Language userLanguage();

// The POSIX rule, from the values of LC_ALL, LC_MESSAGES and LANG and of
// GNU's LANGUAGE (null when unset). The first of the three that is set and
// not empty is the locale of messages, which decides: Japanese when it
// begins with "ja" ("ja", "ja_JP.UTF-8"). LANGUAGE, when set and not empty,
// decides instead, as GNU programs read it: a list of languages in the
// order the user wants them ("en", "ja:en", "ja_JP:ja"), of which the first
// that is English or Japanese is taken (none: English); but not in the C
// locale ("C", "POSIX", or none), where GNU programs pass it over too.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang, const char* language);

// The POSIX rule of the character set, from the values of LC_ALL, LC_CTYPE
// and LANG (null when unset): UTF-8 when the first that is set and not
// empty names it, as its codeset ("C.UTF-8", "ja_JP.UTF-8", "en_US.utf8")
// or as a whole ("UTF-8", as macOS sets LC_CTYPE); the name decides, so a
// locale the system lacks counts too. Any other ("C", "POSIX",
// "ja_JP.SJIS"), or none, is not UTF-8.
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The Windows rule, from a LANGID as GetUserDefaultUILanguage gives it:
// Japanese when its primary language (the low 10 bits) is LANG_JAPANESE.
Language languageOfLangId(std::uint16_t langId);

}  // namespace platform
