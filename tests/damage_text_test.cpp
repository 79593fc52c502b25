// The words for the marks a dump leaves on a sector, one case a status.
#include "damage_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// One row pairs the two bytes set on the marked sector with the exact sentence expected for them.
struct MarkCase {
  std::uint8_t status;
  std::uint8_t deletedMark;
  const char* words;
};

TEST(DamageTextTest, EveryMarkHasItsWords) {
  // A zero byte is left out of the brackets. With both set, as in the last row, status 0xB0 picks
  // the wording and both bytes are listed.
  const MarkCase cases[] = {
      {0x10, 0x00, "1 sector marked as deleted data (track 5 C 2 H 1 R 3, status 0x10)"},
      {0xA0, 0x00, "1 sector marked as read with an ID CRC error (track 5 C 2 H 1 R 3, status 0xA0)"},
      {0xB0, 0x00, "1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0)"},
      {0xE0, 0x00, "1 sector marked as having no address mark (track 5 C 2 H 1 R 3, status 0xE0)"},
      {0xF0, 0x00, "1 sector marked as having no data mark (track 5 C 2 H 1 R 3, status 0xF0)"},
      {0x42, 0x00, "1 sector marked with a status no controller gives (track 5 C 2 H 1 R 3, status 0x42)"},
      {0x00, 0x10, "1 sector marked as deleted data (track 5 C 2 H 1 R 3, deleted mark 0x10)"},
      {0xB0, 0x10,
       "1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0, deleted mark 0x10)"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.words);
    d88cut::FileReading reading;
    reading.markedSectors = 1;
    // C 2, H 1 and R 3 differ, so swapping any two would change the text; the fourth number is not
    // printed.
    reading.firstMarked.place = {5, {2, 1, 3, 1}};
    reading.firstMarked.read.status = c.status;
    reading.firstMarked.read.deletedMark = c.deletedMark;
    std::array<char, 160> text{};
    d88cut::describeMarks(text, reading);
    // Building a std::string compares characters, where two bare char pointers would compare
    // addresses.
    EXPECT_EQ(std::string(text.data()), c.words);
  }
}

}  // namespace
