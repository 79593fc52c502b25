// d88cut's run in this process over the fake system, on every system alike:
// images that are no regular file, whose reads fail, or that change while
// they are read. The same cases as the FUSE and strace tests of
// stream_test.cpp, which prove the real calls on Linux.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "fake_cut.h"
#include "fake_system.h"
#include "flux_writers.h"
#include "image_writers.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;
namespace fake = platform::fake;

const platform::Error kEio = platform::cRuntimeError(EIO);

// The closing line of a cut of PART-1 that stopped after DRIVER and MA100.
const std::string kAllButTheFirstTwo =
    "d88cut: 9 of 11 files not written: MA101, MA102, MB100, MB101, MB102, MB103, MB104, MB105, MB106\n";

class CutReadFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
};

// The set's disks, where each starts in their image and the files each cuts.
struct Set {
  std::vector<Disk> disks;

  [[nodiscard]] std::int64_t diskAt(std::size_t disk) const {
    std::int64_t base = 0;
    for (std::size_t d = 0; d < disk; ++d) {
      base += static_cast<std::int64_t>(disks[d].bytes().size());
    }
    return base;
  }
  [[nodiscard]] std::int64_t dataAt(std::size_t disk, int track, int r) const {
    return diskAt(disk) + disks[disk].dataOffset(track, r);
  }
};

Set wholeSet(int seed = 1) {
  return {{fixture::signedDisk(fixture::kPart1Signature, seed), fixture::signedDisk(fixture::kPart2Signature, seed + 1),
           fixture::signedDisk(fixture::kPart3Signature, seed + 2)}};
}

const std::vector<disk_set::File>& planOfDisk(std::size_t disk) {
  return disk == 0 ? disk_set::part1Files() : disk_set::part2Files();
}

// The files of `plan` as `disk` gives them, but `skipped`.
void addFiles(std::map<std::string, Bytes>& files, const Disk& disk, const std::vector<disk_set::File>& plan,
              const std::string& skipped = "") {
  for (const disk_set::File& file : plan) {
    if (file.name != skipped) {
      files[file.name] = disk_set::contents(disk, file);
    }
  }
}

// What the current directory holds but the images.
std::map<std::string, Bytes> cutFiles() {
  std::map<std::string, Bytes> files = fake::filesIn("");
  for (auto entry = files.begin(); entry != files.end();) {
    const bool image = entry->first.ends_with(".d88") || entry->first.ends_with(".d88/");
    entry = image ? files.erase(entry) : std::next(entry);
  }
  return files;
}

// Whether `path` was read after the last check of an image's state: a cut
// that stops at a change reads nothing more.
bool readAfterTheLastCheck(const std::string& path) {
  bool read = false;
  for (const fake::Logged& call : fake::log()) {
    read = call.call == fake::Call::state ? false : read || (call.call == fake::Call::read && call.path == path);
  }
  return read;
}

// A pipe, a device or a missing file is refused before any read, with the
// reason, as is a folder that holds no image; the run goes on with the next
// image.
TEST_F(CutReadFaultTest, WhatIsNoImageIsRefusedAtOpen) {
  struct Case {
    const char* what;
    void (*make)();
    std::string err;
  };
  const std::string cannotOpen = disk_set::kCannotOpenUtf8 + "d88cut: cannot open bad.d88: ";
  const Case cases[] = {
      {"a pipe", [] { fake::putSpecial("bad.d88", fake::Kind::pipe); }, cannotOpen + "not a seekable file\n"},
      {"a device", [] { fake::putSpecial("bad.d88", fake::Kind::device); }, cannotOpen + "not a regular file\n"},
      // A folder stands for the images in it, and this one holds none.
      {"a folder", [] { fake::putFolder("bad.d88"); }, "d88cut: no D88 image in the folder bad.d88\n"},
      {"missing", [] {}, cannotOpen + "No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    c.make();
    fake::putFile("next.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
    const fake_cut::Result result = fake_cut::cut({"bad.d88", "next.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "==> next.d88 <==\n" + disk_set::kPart3Utf8);
    EXPECT_EQ(result.err, c.err);
    for (const fake::Logged& call : fake::log()) {
      EXPECT_FALSE(call.call == fake::Call::read && call.path == "bad.d88") << "read at " << call.offset;
    }
    EXPECT_TRUE(testing_support::sameFiles({}, cutFiles()));
  }
}

// Reads of the image that fail are errors (exit 1), named with the file not
// written or the disk not recognised; everything else is cut as from a
// sound image.
TEST_F(CutReadFaultTest, ReadErrorsAreErrors) {
  const Set set{{fixture::signedDisk(fixture::kPart1Signature, 1), fixture::signedDisk(fixture::kPart2Signature, 2)}};
  struct Case {
    const char* what;
    std::size_t disk;
    int track;
    int r;
    std::string failing;  // the file not written, or "" for the signature
  };
  const Case cases[] = {
      {"inside MB200's run on disk 2", 1, 30, 8, "MB200"},
      {"inside MA100's first track, near the signature", 0, 5, 1, "MA100"},
      {"the signature sector", 0, 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    fake::putFile("image.d88", fixture::image(set.disks));
    const std::int64_t at = set.dataAt(c.disk, c.track, c.r) + 100;
    fake::failReads("image.d88", at, at + 64, kEio);

    const fake_cut::Result result = fake_cut::cut({"image.d88"});
    EXPECT_EQ(result.exitCode, 1);
    std::string out;
    std::string err;
    std::map<std::string, Bytes> expected;
    const std::string messages[] = {disk_set::kPart1Utf8, disk_set::kPart2Utf8};
    for (std::size_t d = 0; d < 2; ++d) {
      if (c.failing.empty() && d == c.disk) {
        err += "d88cut: cannot read image.d88: Input/output error; disk " + std::to_string(d + 1) +
               " cannot be recognised\n";
        continue;
      }
      out += messages[d];
      for (const disk_set::File& file : planOfDisk(d)) {
        if (file.name == c.failing) {
          err += "d88cut: cannot read image.d88: Input/output error; " + file.name + " not written\n";
        } else {
          out += "cutting ... " + file.name + "\n";
        }
      }
      addFiles(expected, set.disks[d], planOfDisk(d), c.failing);
    }
    if (!c.failing.empty()) {
      err += "d88cut: 1 of 40 files not written: " + c.failing + "\n";
    }
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, err);
    EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
  }
}

// PART-3's header cannot be read: the two disks before it are cut as from
// a sound image, and the failure is named, exit 1.
TEST_F(CutReadFaultTest, AHeaderThatCannotBeReadEndsTheDisksThere) {
  const Set set = wholeSet();
  fake::putFile("image.d88", fixture::image(set.disks));
  fake::failReads("image.d88", set.diskAt(2), set.diskAt(2) + 688, kEio);
  const fake_cut::Result result = fake_cut::cut({"image.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, disk_set::kPart1Utf8 + disk_set::cuttingLines(disk_set::part1Files()) + disk_set::kPart2Utf8 +
                            disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(result.err,
            "d88cut: cannot read image.d88: Input/output error; disk 3 and any disk behind it cannot be found\n");
  std::map<std::string, Bytes> expected;
  addFiles(expected, set.disks[0], disk_set::part1Files());
  addFiles(expected, set.disks[1], disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
}

// A disk asked for by --disk at or behind a header that cannot be read may
// be there: the header is named, not a count of disks, and nothing of the
// image is cut; a disk before it is cut as ever.
TEST_F(CutReadFaultTest, ADiskAskedForBehindAHeaderThatCannotBeReadIsNotFound) {
  const Set set = wholeSet();
  fake::putFile("image.d88", fixture::image(set.disks));
  fake::failReads("image.d88", set.diskAt(2), set.diskAt(2) + 688, kEio);
  for (const int disk : {3, 5}) {
    SCOPED_TRACE(disk);
    const fake_cut::Result result = fake_cut::cut({"image.d88"}, {.disk = disk});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "d88cut: cannot read image.d88: Input/output error; disk 3 and any disk behind it cannot be found\n");
    EXPECT_TRUE(testing_support::sameFiles({}, cutFiles()));
  }
  const fake_cut::Result second = fake_cut::cut({"image.d88"}, {.disk = 2});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, disk_set::kPart2Utf8 + disk_set::cuttingLines(disk_set::part2Files()));
  EXPECT_EQ(second.err, "");
  std::map<std::string, Bytes> expected;
  addFiles(expected, set.disks[1], disk_set::part2Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
}

// Every read after the open's fails, as a drive that fails while the image
// is read: the disk's header, read again when the disk is cut, is what
// cannot be read.
TEST_F(CutReadFaultTest, AHeaderThatFailsAfterTheOpenIsAReadErrorOfItsDisk) {
  fake::putFile("image.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  fake::fail(fake::Call::read, kEio, 2, false);
  const fake_cut::Result result = fake_cut::cut({"image.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "d88cut: cannot read image.d88: Input/output error; disk 1 cannot be recognised\n"
            "d88cut: no disk of the set in image.d88 (1 disk read: disk 1 has a header that cannot be read)\n");
  EXPECT_TRUE(testing_support::sameFiles({}, cutFiles()));
}

// The state of the image can no longer be read from a read of the
// signature, or of MA101, the third file of PART-1, on: what was read since
// the last check is of no known image, so the disk is not recognised or
// the file not written, and nothing more of the image is cut.
TEST_F(CutReadFaultTest, AStateThatCannotBeReadEndsTheImage) {
  const Set set = wholeSet();
  struct Case {
    const char* what;
    std::int64_t at;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"at the signature", set.dataAt(0, 2, 1), "",
       "d88cut: cannot read image.d88: Input/output error; disk 1 cannot be recognised\n"},
      {"at MA101", set.dataAt(0, 64, 15), disk_set::kPart1Utf8 + "cutting ... DRIVER\ncutting ... MA100\n",
       "d88cut: cannot read image.d88: Input/output error; MA101 not written\n" + kAllButTheFirstTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    fake::putFile("image.d88", fixture::image(set.disks));
    fake::loseStateAtRead("image.d88", c.at, c.at + 1, kEio);
    const fake_cut::Result result = fake_cut::cut({"image.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    std::map<std::string, Bytes> expected;
    if (!c.out.empty()) {
      addFiles(expected, set.disks[0], {disk_set::part1Files()[0], disk_set::part1Files()[1]});
    }
    EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
    EXPECT_FALSE(readAfterTheLastCheck("image.d88"));
  }
}

// An SCP image, read whole when it is opened, whose state is lost or which
// changes in that read: its first revolution is not recognised, and named.
TEST_F(CutReadFaultTest, AFluxImageThatFailsNamesItsRevolution) {
  fixture::ScpOptions two;
  two.revolutions = 2;
  const Bytes scp = fixture::scpImage(fixture::signedDisk(fixture::kPart1Signature, 1), two);
  const std::int64_t middle = static_cast<std::int64_t>(scp.size() / 2);
  for (const bool lost : {true, false}) {
    SCOPED_TRACE(lost ? "state lost" : "changed");
    fake::reset();
    fake::putFile("image.scp", scp);
    if (lost) {
      fake::loseStateAtRead("image.scp", middle, middle + 1, kEio);
    } else {
      fake::changeAtRead("image.scp", middle, middle + 1,
                         fixture::scpImage(fixture::signedDisk(fixture::kPart1Signature, 2), two));
    }
    const fake_cut::Result result = fake_cut::cut({"image.scp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, lost
                              ? "d88cut: cannot read image.scp: Input/output error; revolution 1 cannot be recognised\n"
                              : "d88cut: image.scp changed while it was read; revolution 1 cannot be recognised\n");
    EXPECT_EQ(fake::filesIn("").size(), 1U);  // the image alone
  }
}

// An image of another format whose read fails in the middle, where it is
// decoded whole when it is opened, serves no disk: what it would give is
// not known (of an SCP image, not even checked by its checksum). The
// failure is named as one of its first header, exit 1, and the next image
// is cut as ever.
TEST_F(CutReadFaultTest, AnImageDecodedWholeThatCannotBeReadServesNoDisk) {
  fixture::ScpOptions two;
  two.revolutions = 2;
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  struct Case {
    std::string name;
    Bytes bytes;
    std::string failure;
  };
  const Case cases[] = {
      {"bad.scp", fixture::scpImage(disk, two), "revolution 1 and any revolution behind it cannot be found"},
      {"bad.imd", fixture::imdImage(disk), "disk 1 and any disk behind it cannot be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::reset();
    fake::putFile(c.name, c.bytes);
    const auto middle = static_cast<std::int64_t>(c.bytes.size() / 2);
    fake::failReads(c.name, middle, middle + 64, kEio);
    const Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
    fake::putFile("next.d88", fixture::image({part3}));

    const fake_cut::Result result = fake_cut::cut({c.name, "next.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "==> " + c.name + " <==\n\n==> next.d88 <==\n" + disk_set::kPart3Utf8);
    EXPECT_EQ(result.err, "d88cut: cannot read " + c.name + ": Input/output error; " + c.failure + "\n");
    EXPECT_TRUE(
        testing_support::sameFiles({{c.name, c.bytes}, {"next.d88", fixture::image({part3})}}, fake::filesIn("")));
  }
}

// The image is rewritten in place, or cut short, when the reads reach
// MA101, the third file of PART-1: the files read before are cut from the
// image as it was; MA101, whatever its bytes, and everything after it are
// not, and the change is named, exit 1.
TEST_F(CutReadFaultTest, AnImageThatChangesWhileItIsReadIsNotCutFurther) {
  const Set set = wholeSet();
  const Bytes original = fixture::image(set.disks);
  const Bytes other = fixture::image(wholeSet(7).disks);
  ASSERT_EQ(other.size(), original.size());
  const std::int64_t ma101 = set.dataAt(0, 64, 15);
  struct Case {
    const char* what;
    Bytes replacement;
  };
  const Case cases[] = {
      {"overwritten in place", other},
      {"cut short inside PART-2", Bytes(original.begin(), original.begin() + 500000)},
      {"cut short inside MA101", Bytes(original.begin(), original.begin() + set.dataAt(0, 64, 16))},
      {"made longer",
       [&] {
         Bytes longer = original;
         longer.push_back(0);
         return longer;
       }()},
  };
  std::map<std::string, Bytes> expected;
  for (const disk_set::File& file : {disk_set::part1Files()[0], disk_set::part1Files()[1]}) {
    expected[file.name] = disk_set::contents(set.disks[0], file);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    fake::putFile("image.d88", original);
    fake::changeAtRead("image.d88", ma101, ma101 + 1, c.replacement);
    const fake_cut::Result result = fake_cut::cut({"image.d88"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, disk_set::kPart1Utf8 + "cutting ... DRIVER\ncutting ... MA100\n");
    EXPECT_EQ(result.err, "d88cut: image.d88 changed while it was read; MA101 not written\n" + kAllButTheFirstTwo);
    EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
    EXPECT_FALSE(readAfterTheLastCheck("image.d88"));
  }

  // The next image of the run is still cut, and the status still says 1.
  fake::reset();
  fake::putFile("image.d88", original);
  fake::changeAtRead("image.d88", ma101, ma101 + 1, other);
  Disk lacking = set.disks[0];
  lacking.removeSector(5, 3);  // MA100
  fake::putFile("next.d88", fixture::image({lacking}));
  const fake_cut::Result result = fake_cut::cut({"image.d88", "next.d88"});
  EXPECT_EQ(result.exitCode, 1);
  std::string out = "==> image.d88 <==\n" + disk_set::kPart1Utf8 + "cutting ... DRIVER\ncutting ... MA100\n";
  out += "\n==> next.d88 <==\n" + disk_set::kPart1Utf8;
  for (const disk_set::File& file : disk_set::part1Files()) {
    out += file.name == "MA100" ? "" : "cutting ... " + file.name + "\n";
  }
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err,
            "d88cut: image.d88 changed while it was read; MA101 not written\n"
            "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R 3, no such "
            "sector on the track\n");
  addFiles(expected, set.disks[0], disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
}

// A change found by the check after a disk's signature: that disk is not
// recognised, and no disk after it is cut.
TEST_F(CutReadFaultTest, AChangeFoundAtASignatureEndsTheImageThere) {
  const Set set = wholeSet();
  fake::putFile("image.d88", fixture::image(set.disks));
  const std::int64_t signature = set.dataAt(1, 2, 1);
  fake::changeAtRead("image.d88", signature, signature + 1, fixture::image(wholeSet(7).disks));
  const fake_cut::Result result = fake_cut::cut({"image.d88"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, disk_set::kPart1Utf8 + disk_set::cuttingLines(disk_set::part1Files()));
  EXPECT_EQ(result.err, "d88cut: image.d88 changed while it was read; disk 2 cannot be recognised\n");
  std::map<std::string, Bytes> expected;
  addFiles(expected, set.disks[0], disk_set::part1Files());
  EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
  EXPECT_FALSE(readAfterTheLastCheck("image.d88"));
}

// Two dumps of PART-1 that each lack a different sector of MA100 put it
// together at the end of a run; not when another image of the run, a dump
// of PART-3, changed while it was read, for then the dumps are of no one
// set of images.
TEST_F(CutReadFaultTest, NothingIsPutTogetherInARunWhoseImageChanged) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  Disk lacking3 = disk;
  lacking3.removeSector(5, 3);
  Disk lacking4 = disk;
  lacking4.removeSector(5, 4);
  const Disk part3 = fixture::signedDisk(fixture::kPart3Signature, 3);
  std::string out;
  std::string err;
  for (const auto& [image, r] : {std::pair{"a.d88", 3}, std::pair{"b.d88", 4}}) {
    out += std::string(out.empty() ? "" : "\n") + "==> " + image + " <==\n" + disk_set::kPart1Utf8;
    for (const disk_set::File& file : disk_set::part1Files()) {
      out += file.name == "MA100" ? "" : "cutting ... " + file.name + "\n";
    }
    err += "d88cut: warning: MA100 not written: 41 of 42 sectors could be read whole; track 5 C 2 H 1 R " +
           std::to_string(r) + ", no such sector on the track\n";
  }
  out += "\n==> c.d88 <==\n";
  std::map<std::string, Bytes> expected;
  addFiles(expected, disk, disk_set::part1Files(), "MA100");
  const std::int64_t signature = part3.dataOffset(2, 1);
  for (const bool changes : {false, true}) {
    SCOPED_TRACE(changes ? "c.d88 changes" : "c.d88 stays as it is");
    fake::reset();
    fake::putFile("a.d88", fixture::image({lacking3}));
    fake::putFile("b.d88", fixture::image({lacking4}));
    fake::putFile("c.d88", fixture::image({part3}));
    if (changes) {
      fake::changeAtRead("c.d88", signature, signature + 1, fixture::image({disk}));
    }
    const fake_cut::Result result = fake_cut::cut({"a.d88", "b.d88", "c.d88"});
    if (changes) {
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, out);
      EXPECT_EQ(result.err, err +
                                "d88cut: c.d88 changed while it was read; disk 1 cannot be recognised\n"
                                "d88cut: 1 of 11 files not written: MA100\n");
      EXPECT_TRUE(testing_support::sameFiles(expected, cutFiles()));
    } else {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.out, out + disk_set::kPart3Utf8 + "cutting ... MA100\n");
      EXPECT_EQ(result.err, err + "d88cut: note: MA100 put together from a.d88 disk 1 and b.d88 disk 1\n");
      std::map<std::string, Bytes> whole = expected;
      addFiles(whole, disk, {disk_set::part1Files()[1]});
      EXPECT_TRUE(testing_support::sameFiles(whole, cutFiles()));
    }
  }
}

}  // namespace
