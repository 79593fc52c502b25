// The rules that turn what a system says of its user into a language; the
// system is asked in language_posix.cpp or language_windows.cpp.
#include "language.h"

#include <initializer_list>

namespace platform {

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && value[0] != '\0') {
      return value[0] == 'j' && value[1] == 'a' ? Language::japanese : Language::english;
    }
  }
  return Language::english;
}

Language languageOfLangId(std::uint16_t langId) {
  constexpr unsigned kPrimaryMask = 0x3FF;  // PRIMARYLANGID
  constexpr unsigned kJapanese = 0x11;      // LANG_JAPANESE
  return (langId & kPrimaryMask) == kJapanese ? Language::japanese : Language::english;
}

}  // namespace platform
