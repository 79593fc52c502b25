// d88cut's table for a language, and its words for the faults it finds.
#include "cut_texts.h"

namespace d88cut {

const CutTexts& textsFor(platform::Language language) {
  return language == platform::Language::japanese ? kJapaneseCutTexts : kEnglishCutTexts;
}

const char* describe(platform::Error error, std::span<char> text, const CutTexts& texts) {
  if (error.domain != platform::ErrorDomain::readFault) {
    return platform::describe(error, text);
  }
  const char* words = nullptr;
  switch (static_cast<platform::ReadFault>(error.code)) {
    case platform::ReadFault::notSeekable:
      words = texts.notSeekable;
      break;
    case platform::ReadFault::notRegular:
      words = texts.notRegular;
      break;
    case platform::ReadFault::changed:
      words = texts.fileChanged;
      break;
  }
  if (words == nullptr) {
    return platform::describe(error, text);
  }
  std::snprintf(text.data(), text.size(), "%s", words);
  return text.data();
}

}  // namespace d88cut
