// The rules that turn what a system says of its user into a language and a
// character set; the system is asked in language_posix.cpp,
// language_windows.cpp and console_posix.cpp.
#include "language.h"

#include <initializer_list>
#include <string_view>

namespace platform {

namespace {

// The first of `values` that is set and not empty, or null: how the C
// library picks the variable that names a category's locale.
const char* firstSet(std::initializer_list<const char*> values) {
  for (const char* value : values) {
    if (value != nullptr && value[0] != '\0') {
      return value;
    }
  }
  return nullptr;
}

// Whether `codeset` is UTF-8 as C libraries match codesets: by its letters
// and digits alone, letters in either case ("UTF-8", "utf8", "UTF8").
bool isUtf8Codeset(std::string_view codeset) {
  constexpr std::string_view kUtf8 = "utf8";
  std::size_t matched = 0;
  for (const char c : codeset) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) {
      continue;
    }
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (matched == kUtf8.size() || lower != kUtf8[matched]) {
      return false;
    }
    ++matched;
  }
  return matched == kUtf8.size();
}

// Whether `name`, an entry of LANGUAGE, is of the language `code`: its
// language part, before any '_', '.' or '@', is it ("ja", "ja_JP").
bool isOfLanguage(std::string_view name, std::string_view code) {
  if (!name.starts_with(code)) {
    return false;
  }
  const char next = name.size() > code.size() ? name[code.size()] : '\0';
  return next == '\0' || next == '_' || next == '.' || next == '@';
}

// LANGUAGE's choice: its first entry that is English or Japanese, as a
// GNU program takes the first for which it has messages; none, English.
Language languageOfList(const char* list) {
  for (const char* entry = list; *entry != '\0';) {
    const char* end = entry;
    while (*end != '\0' && *end != ':') {
      ++end;
    }
    const std::string_view name(entry, static_cast<std::size_t>(end - entry));
    if (isOfLanguage(name, "ja")) {
      return Language::japanese;
    }
    if (isOfLanguage(name, "en")) {
      return Language::english;
    }
    entry = *end == ':' ? end + 1 : end;
  }
  return Language::english;
}

}  // namespace

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang, const char* language) {
  const char* locale = firstSet({lcAll, lcMessages, lang});
  const bool cLocale = locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX";
  if (language != nullptr && language[0] != '\0' && !cLocale) {
    return languageOfList(language);
  }
  return locale != nullptr && locale[0] == 'j' && locale[1] == 'a' ? Language::japanese : Language::english;
}

// A locale's name is language[_territory][.codeset][@modifier]. (Walked by
// hand: std::string_view::substr would bring in the C++ runtime for the
// exception it may throw.)
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  const char* locale = firstSet({lcAll, lcCtype, lang});
  if (locale == nullptr) {
    return false;
  }
  const char* end = locale;
  const char* dot = nullptr;
  for (; *end != '\0' && *end != '@'; ++end) {
    if (*end == '.' && dot == nullptr) {
      dot = end;
    }
  }
  const char* codeset = dot != nullptr ? dot + 1 : locale;
  return isUtf8Codeset({codeset, static_cast<std::size_t>(end - codeset)});
}

Language languageOfLangId(std::uint16_t langId) {
  constexpr unsigned kPrimaryMask = 0x3FF;  // PRIMARYLANGID
  constexpr unsigned kJapanese = 0x11;      // LANG_JAPANESE
  return (langId & kPrimaryMask) == kJapanese ? Language::japanese : Language::english;
}

}  // namespace platform
