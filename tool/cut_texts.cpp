// d88cut's table for a language, and its words for the faults it finds.
#include "cut_texts.h"

namespace d88cut {

const CutTexts& textsFor(platform::Language language) {
  return language == platform::Language::japanese ? kJapaneseCutTexts : kEnglishCutTexts;
}

const char* describe(platform::Error error, std::span<char> text, const CutTexts& texts) {
  return describeFault(error, text, {texts.notSeekable, texts.notRegular, texts.fileChanged});
}

}  // namespace d88cut
