// UTF-8 text in Shift_JIS, as a log of d88cut gets its names: each
// character by the code page's tables, and '?' for what Shift_JIS lacks and
// for bytes that are no UTF-8.
#include "shift_jis.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

std::string toShiftJis(const std::string& utf8, std::size_t room) {
  std::string out(room, '\0');
  out.resize(platform::utf8ToShiftJis(utf8, out));
  return out;
}

TEST(ShiftJisTest, Utf8TextIsWrittenInShiftJis) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string shiftJis;
  };
  const std::vector<Case> cases = {
      {"ASCII, the backslash and the tilde as they are", "a/b\\c~d.d88", "a/b\\c~d.d88"},
      {"kana and kanji", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE8\xAA\x8D",  // テスト認
       "\x83\x65\x83\x58\x83\x67\x94\x46"},
      {"half-width katakana, one byte each", "\xEF\xBD\xB1\xEF\xBE\x9F", "\xB1\xDF"},  // ｱﾟ
      {"a level-2 kanji, the last row", "\xE7\x86\x99", "\xEA\xA4"},                   // 熙
      {"WAVE DASH and FULLWIDTH TILDE, both the code page's 0x8160", "\xE3\x80\x9C\xEF\xBD\x9E", "\x81\x60\x81\x60"},
      {"MINUS SIGN and FULLWIDTH HYPHEN-MINUS", "\xE2\x88\x92\xEF\xBC\x8D", "\x81\x7C\x81\x7C"},
      {"NEC's circled digit, which only code page 932 has", "\xE2\x91\xA0", "?"},  // ①
      {"an IBM extension kanji, likewise", "\xE9\xAB\x99", "?"},                   // 髙
      {"a character outside the BMP", "x\xF0\x9F\x98\x80y", "x?y"},                // 😀
      {"a Latin letter Shift_JIS lacks, no best fit", "\xC3\xA9", "?"},            // é
      {"a sequence cut short, one '?' per byte", "\xE3\x83", "??"},
      {"a stray continuation byte", "a\x80z", "a?z"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(toShiftJis(c.utf8, 64), c.shiftJis);
    // In place, as the console layer converts a line.
    std::string line = c.utf8;
    line.resize(platform::utf8ToShiftJis(line, line));
    EXPECT_EQ(line, c.shiftJis);
  }
}

// No room for a whole character: none of it is written.
TEST(ShiftJisTest, AFullBufferTakesNoHalfCharacter) {
  const std::string text = "a\xE3\x83\x86";  // aテ
  EXPECT_EQ(toShiftJis(text, 2), "a");
  EXPECT_EQ(toShiftJis(text, 3), "a\x83\x65");
  EXPECT_EQ(toShiftJis(text, 0), "");
}

}  // namespace
