// Single-field corruptions of a valid PART-1 disk (followed by a PART-3
// disk), run through the built d88cut: for each, which disks are found,
// which files are written and which warnings appear, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

struct CorruptionCase {
  const char* what;
  std::function<void(Disk&)> corrupt;
  bool part1Recognised;
  bool part3Found;
  std::vector<std::string> notWritten;  // PART-1 files that must be missing
  std::string warnings;                 // all of stderr
};

std::string warning(const std::string& name, int whole, int sectors, const std::string& where) {
  return "d88cut: warning: " + name + " not written: " + std::to_string(whole) + " of " + std::to_string(sectors) +
         " sectors could be read whole; " + where + "\n";
}

// The closing line for an image with no disk of the set whose first size
// field fits nothing; IMAGE stands for the image's path.
std::string notD88(std::uint32_t size) {
  return "d88cut: IMAGE does not look like a D88 image: its first disk size, " + std::to_string(size) +
         ", fits neither the file (697696 bytes) nor any disk\n";
}

std::string cutOff(std::uint64_t missing) {
  return "d88cut: warning: disk 1 is cut off: the image ends " + std::to_string(missing) +
         " bytes before the disk does, and no disk behind it can be found\n";
}

// Track 5 holds sectors 1-16 of MA100 (track 5 sector 1 onwards, 42
// sectors), and only MA100 reads it; track 64 is read by MB101 (its last two
// sectors), MA101 (its first two) and MB102 (all ten).
std::vector<CorruptionCase> cases(std::uint32_t diskSize) {
  // Track 5 R 3, the third sector of MA100, is lost.
  const std::string ma100Two = warning("MA100", 41, 42, "track 5 C 2 H 1 R 3, no such sector on the track");
  // MA101 reads two sectors of track 64, MB101 two, MB102 ten.
  auto track64Lost = [](const std::string& why) {
    return warning("MA101", 17, 19, "track 64 C 32 H 0 R 15, " + why) +
           warning("MB101", 7, 9, "track 64 C 32 H 0 R 1, " + why) +
           warning("MB102", 0, 10, "track 64 C 32 H 0 R 5, " + why);
  };
  const std::string absent = track64Lost("the track is absent");
  const std::string notThere = track64Lost("no such sector on the track");
  const std::string beyond = track64Lost("the track lies beyond the disk's size");
  // The image holds this disk and a PART-3 disk of the same size.
  const std::uint64_t imageSize = 2 * std::uint64_t{diskSize};
  auto sizeField = [](std::uint32_t value) { return [value](Disk& d) { d.sizeField = value; }; };
  auto track64At = [](std::uint32_t value) { return [value](Disk& d) { d.trackOffsets[64] = value; }; };
  auto firstOfTrack5 = [](const std::function<void(fixture::Sector&)>& change) {
    return [change](Disk& d) { change(d.tracks.at(5).sectors.front()); };
  };
  auto sector5R3 = [](const std::function<void(fixture::Sector&)>& change) {
    return [change](Disk& d) { change(*d.sector(5, 3)); };
  };
  return {
      // The size field: below a header's size it ends the enumeration and
      // leaves no track inside the disk; past the file it hides what follows.
      {"size field 0", sizeField(0), false, false, {}, notD88(0)},
      {"size field 687", sizeField(687), false, false, {}, notD88(687)},
      {"size field 2^31", sizeField(0x80000000), true, false, {}, cutOff(0x80000000 - imageSize)},
      {"size field 0xFFFFFFFF", sizeField(0xFFFFFFFF), true, false, {}, cutOff(0xFFFFFFFF - imageSize)},
      // Off by 16: the next "disk" starts inside this one's last sector and
      // its size field reads 0, so it is found but holds no track.
      {"size field 16 short", sizeField(diskSize - 16), true, false, {}, ""},

      // A track offset of 0 is an absent track; one inside the disk header
      // reads a record count of 0; one beyond the disk is unusable.
      {"track offset 0", track64At(0), true, true, {"MA101", "MB101", "MB102"}, absent},
      {"track offset 16 (inside the disk header)", track64At(16), true, true, {"MA101", "MB101", "MB102"}, notThere},
      {"track offset above the disk size", track64At(diskSize + 1), true, true, {"MA101", "MB101", "MB102"}, beyond},
      {"track offset 0xFFFFFFFF", track64At(0xFFFFFFFF), true, true, {"MA101", "MB101", "MB102"}, beyond},
      // Offset 32 reads the track table as records; the data sizes it takes
      // from entries past 64 KiB put the walk out of step with the real
      // records, so it never reaches track 64's IDs.
      {"track offset 32 (the track table)", track64At(32), true, true, {"MA101", "MB101", "MB102"}, notThere},

      // The record count of a track's first header.
      {"record count 0",
       firstOfTrack5([](fixture::Sector& s) { s.recordCount = 0; }),
       true,
       true,
       {"MA100"},
       warning("MA100", 26, 42, "track 5 C 2 H 1 R 1, no such sector on the track")},
      {"record count 1",
       firstOfTrack5([](fixture::Sector& s) { s.recordCount = 1; }),
       true,
       true,
       {"MA100"},
       warning("MA100", 27, 42, "track 5 C 2 H 1 R 2, no such sector on the track")},
      {"record count 0xFFFF", firstOfTrack5([](fixture::Sector& s) { s.recordCount = 0xFFFF; }), true, true, {}, ""},

      // The data size of track 5 sector 3: 0 copies nothing, and 0xFFFF
      // still copies the 256 bytes asked for but makes the walk to later
      // sectors jump 64 KiB into other tracks, where it finds no match.
      {"data size 0",
       sector5R3([](fixture::Sector& s) { s.dataSize = 0; }),
       true,
       true,
       {"MA100"},
       warning("MA100", 28, 42, "track 5 C 2 H 1 R 3, the sector holds 0 of 256 bytes")},
      {"data size 0xFFFF",
       sector5R3([](fixture::Sector& s) { s.dataSize = 0xFFFF; }),
       true,
       true,
       {"MA100"},
       warning("MA100", 29, 42, "track 5 C 2 H 1 R 4, no such sector on the track")},

      // Any part of the ID changed: the sector is missing.
      {"C changed", sector5R3([](fixture::Sector& s) { s.c = 9; }), true, true, {"MA100"}, ma100Two},
      {"H changed", sector5R3([](fixture::Sector& s) { s.h = 0; }), true, true, {"MA100"}, ma100Two},
      {"R changed", sector5R3([](fixture::Sector& s) { s.r = 17; }), true, true, {"MA100"}, ma100Two},
      {"R changed to the previous sector's",
       sector5R3([](fixture::Sector& s) { s.r = 2; }),
       true,
       true,
       {"MA100"},
       ma100Two},
      {"N changed", sector5R3([](fixture::Sector& s) { s.n = 2; }), true, true, {"MA100"}, ma100Two},
      {"R of the signature sector changed",
       [](Disk& d) { d.sector(2, 1)->r = 17; },
       false,
       true,
       {},
       "d88cut: warning: IMAGE disk 1 cannot be recognised: its signature sector cannot be read (track 2 C 1 H 0 R "
       "1, no such sector on the track); to cut it as PART-1: d88cut --disk 1 --as 1 IMAGE (--as 2 for PART-2)\n"},
  };
}

TEST(CorruptionTest, EachFieldGivesItsOutcome) {
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  const Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
  const auto diskSize = static_cast<std::uint32_t>(part1.bytes().size());
  testing_support::ScratchDir scratch;
  const auto work = scratch / "work";
  for (const CorruptionCase& c : cases(diskSize)) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work);
    std::filesystem::create_directory(work);
    Disk corrupted = part1;
    c.corrupt(corrupted);
    fixture::writeFile(scratch / "image.d88", fixture::image({corrupted, part3}));
    testing_support::RunOptions options;
    options.workingDir = work;
    const auto result = testing_support::run(D88CUT_PATH, "d88cut", {(scratch / "image.d88").string()}, options);

    std::string out;
    std::map<std::string, Bytes> expected;
    if (c.part1Recognised) {
      out += disk_set::kPart1;
      for (const disk_set::File& file : disk_set::part1Files()) {
        if (std::find(c.notWritten.begin(), c.notWritten.end(), file.name) == c.notWritten.end()) {
          out += "cutting ... " + file.name + "\n";
          expected[file.name] = disk_set::contents(part1, file);
        }
      }
    }
    if (c.part3Found) {
      out += disk_set::kPart3;
    }
    // The cut fails when PART-1 was not cut whole, when no disk of the set
    // was found, and when a disk could not be recognised.
    std::string warnings = c.warnings;
    if (c.part1Recognised && !c.notWritten.empty()) {
      warnings += "d88cut: " + std::to_string(c.notWritten.size()) + " of 11 files not written: ";
      for (const std::string& name : c.notWritten) {
        warnings += (&name == &c.notWritten.front() ? "" : ", ") + name;
      }
      warnings += "\n";
    }
    const bool failed = !c.notWritten.empty() || (!c.part1Recognised && !c.part3Found) ||
                        c.warnings.find("cannot be recognised") != std::string::npos;
    EXPECT_EQ(result.exitCode, failed ? 1 : 0);
    EXPECT_EQ(result.out, out);
    const std::string image = (scratch / "image.d88").string();
    for (auto at = warnings.find("IMAGE"); at != std::string::npos; at = warnings.find("IMAGE", at + image.size())) {
      warnings.replace(at, 5, image);
    }
    EXPECT_EQ(result.err, warnings);
    EXPECT_TRUE(testing_support::sameFiles(expected, testing_support::directoryContents(work)));
  }
}

}  // namespace
