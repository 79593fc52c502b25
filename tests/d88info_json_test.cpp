// End to end: d88info --json read back by an independent parser (jq), every
// field of one image of a set against what the image builder made; the
// digests against independent hashers (sha256sum, Python's zlib); and
// d88info --sums checked by sha256sum -c against a real cut by d88cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

// Shared setup for the tests that need independent tools. Images go into work(), the directory the
// programs run in, while helper files such as doc.json and expected-0 go beside it in scratch, so
// the folder being examined holds only what a test put there.
class D88infoJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, and GoogleTest then leaves out the test body, so no
    // test of this fixture starts with a tool path that is empty.
    if (std::string(JQ_PATH).empty() || std::string(PYTHON3_PATH).empty() || std::string(SHA256SUM_PATH).empty()) {
      GTEST_SKIP() << "needs jq, python3 and sha256sum on the build machine (Debian: jq python3 coreutils)";
    }
    std::filesystem::create_directory(work());
  }

  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  // Running in dir lets the tests name images by bare relative names. Those same names then come
  // back in the path members and in the messages on standard error, so expected values need no
  // scratch path.
  testing_support::RunResult run(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& dir) {
    testing_support::RunOptions options;
    options.workingDir = dir;
    return testing_support::run(program, std::filesystem::path(program).filename().string(), args, options);
  }

  // The document `d88info --json ARGS` prints, as jq reads it: each scalar
  // by its path ("images.0.disks.1.name"), as jq writes it back (tojson).
  std::map<std::string, std::string> document(const std::vector<std::string>& args, int exitCode = 0) {
    // The option goes in front of the images here; LinesAndDocumentOnEverySystem passes it after
    // them, so both orders are covered.
    std::vector<std::string> withJson = {"--json"};
    withJson.insert(withJson.end(), args.begin(), args.end());
    const auto info = run(D88INFO_PATH, withJson, work());
    // EXPECT is used, not ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void, and this one returns the map.
    EXPECT_EQ(info.exitCode, exitCode) << info.err;
    fixture::writeFile(scratch / "doc.json", Bytes(info.out.begin(), info.out.end()));
    // paths(...) keeps a path by the type of its value, so false and null get a line as well.
    // Array indexes are numbers and must become strings before join. For example {"a":[{"b":"x"}]}
    // gives a.0.b="x". The tojson at the end keeps the quotes of a string and escapes line breaks,
    // so each scalar stays on one line. An empty array or object yields no line at all.
    const auto jq = run(JQ_PATH,
                        {"-r",
                         "paths(type != \"object\" and type != \"array\") as $p | \"\\($p | map(tostring) | "
                         "join(\".\"))=\\(getpath($p) | tojson)\"",
                         testing_support::utf8(scratch / "doc.json")},
                        work());
    EXPECT_EQ(jq.exitCode, 0) << "not JSON: " << jq.err << info.out;
    std::map<std::string, std::string> values;
    std::istringstream lines(jq.out);
    for (std::string line; std::getline(lines, line);) {
      // The split is at the first equals sign, so one inside a value stays part of that value.
      const std::size_t equals = line.find('=');
      values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Null members are scalars too: every key has a value.
    return values;
  }

  // "sha256 crc32" of each file, by Python's hashlib and zlib.
  std::vector<std::string> digests(const std::vector<Bytes>& files) {
    // One Python process hashes all the files in the order of its arguments, so line i belongs to
    // files[i]. Empty contents are hashed too, which keeps the indexes in step. A line is 64 hex
    // digits, a space and 8 hex digits: callers take substr(0, 64) for the SHA-256 and substr(65)
    // for the CRC-32.
    std::vector<std::string> args = {"-c",
                                     "import hashlib, sys, zlib\nfor f in sys.argv[1:]:\n  b = open(f, 'rb').read()\n"
                                     "  print(hashlib.sha256(b).hexdigest(), '%08x' % zlib.crc32(b))"};
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The names are numbered from 0 in each call, so a later call overwrites the files of an
      // earlier one. By then the earlier digests have been read into strings.
      const std::filesystem::path path = scratch / ("expected-" + std::to_string(i));
      fixture::writeFile(path, files[i]);
      args.push_back(testing_support::utf8(path));
    }
    const auto python = run(PYTHON3_PATH, args, work());
    EXPECT_EQ(python.exitCode, 0) << python.err;
    std::vector<std::string> out;
    std::istringstream lines(python.out);
    for (std::string line; std::getline(lines, line);) {
      out.push_back(line);
    }
    return out;
  }

  testing_support::ScratchDir scratch;
};

// Adds the quotes and escapes nothing, so it fits only text that JSON writes unchanged, such as
// file names of the plans, versions and hex digests.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A damaged PART-1 disk under a Shift_JIS name with a quote, a backslash
// and a control byte; a clean PART-2 disk, its sectors shuffled.
Disk damagedPart1() {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  // The escaped quote also ends the hex escape before it: a plain A straight after \x67 would be
  // read as one more hex digit.
  disk.name = "\x83\x65\x83\x58\x83\x67\"A\\\x01";  // テスト"A\ and 0x01
  disk.removeSector(64, 15);                        // MA101: 18 of 19 sectors
  disk.sector(6, 3)->data.resize(100);              // MA100: short
  disk.sector(5, 3)->status = 0xB0;                 // MA100: marked too
  disk.sector(7, 12)->deletedMark = 0x10;           // MB100: whole, marked
  return disk;
}

// The second argument of signedDisk fixes the data, so disks made with other names and shuffles
// still hold the same files. The digest comparisons between images rest on that.
Disk part2(const std::string& name, unsigned shuffle) {
  Disk disk = fixture::signedDisk(fixture::kPart2Signature, 2);
  disk.name = name;
  fixture::shuffleSectors(disk, shuffle);
  return disk;
}

// Writes a damaged and a whole disk into one image and compares the document with the builder's
// own structures: first the members of the image, then those of each disk, then each file of the
// two plans, and last the exact states and causes that the damage must produce.
TEST_F(D88infoJsonTest, EveryFieldOfAnImageIsWhatItHolds) {
  const Disk one = damagedPart1();
  Disk two = part2("SECOND", 7);
  // Values other than 0 steer the loop below to expect "2DD" and protected true for this disk.
  two.mediaType = 0x10;
  two.writeProtect = 0x10;
  // A name with a byte that is not UTF-8, a quote and a backslash, where
  // the system takes them in a name (POSIX: a path is bytes).
  const std::string name = testing_support::onWindows() ? "set.d88" : "set\xff\"a\\.d88";
  fixture::writeFile(work() / name, fixture::image({one, two}));
  // The default exit code of 0 is part of the check: damaged files on a readable disk do not make
  // the program fail.
  std::map<std::string, std::string> doc = document({name});

  // Looks up with find because operator[] would insert the missing key and could spoil a later
  // count. ASSERT_NE returns only from the lambda, so a missing key fails its own check and the
  // remaining ones still run.
  const auto expect = [&doc](const std::string& key, const std::string& value) {
    const auto found = doc.find(key);
    ASSERT_NE(found, doc.end()) << "no " << key;
    EXPECT_EQ(found->second, value) << key;
  };
  expect("schema_version", "1");
  expect("program", "\"d88info\"");
  expect("version", quoted(D88CUT_VERSION));
  // Two layers of escaping meet here. The program shows the byte that is not UTF-8 as the text
  // \xFF and doubles the name's own backslash, so the two cannot be confused; JSON then escapes
  // each of those backslashes and the quote once more.
  expect("images.0.path", testing_support::onWindows() ? "\"set.d88\"" : "\"set\\\\xFF\\\"a\\\\\\\\.d88\"");
  expect("images.0.format", "\"d88\"");
  expect("images.0.disk_count", "2");
  expect("images.0.verdict", "\"of_the_set\"");
  expect("images.0.header_error", "null");
  expect("images.0.bytes_after_disks", "0");
  expect("images.0.error", "null");

  const std::vector<Disk> disks = {one, two};
  // The disks lie one after the other in the image, so each one's offset is the sum of the sizes
  // before it: 0 for the first, the first disk's size for the second.
  std::size_t offset = 0;
  for (std::size_t d = 0; d < disks.size(); ++d) {
    SCOPED_TRACE("disk " + std::to_string(d + 1));
    const Disk& disk = disks[d];
    const std::string at = "images.0.disks." + std::to_string(d) + ".";
    expect(at + "number", std::to_string(d + 1));
    expect(at + "offset", std::to_string(offset));
    expect(at + "size", std::to_string(disk.bytes().size()));
    expect(at + "media", std::to_string(disk.mediaType));
    expect(at + "media_name", disk.mediaType == 0 ? "\"2D\"" : "\"2DD\"");
    expect(at + "write_protect", std::to_string(disk.writeProtect));
    expect(at + "protected", disk.writeProtect != 0 ? "true" : "false");
    expect(at + "cut_off", "false");
    expect(at + "read_error", "null");
    int sectors = 0;
    for (const auto& [index, track] : disk.tracks) {
      // The document lists track numbers. Number and position agree because the builder's disks
      // have no gap in their tracks; taking a sector out leaves its track in place.
      expect(at + "tracks." + std::to_string(index), std::to_string(index));
      sectors += static_cast<int>(track.sectors.size());
    }
    // The entry one past the last must be absent, otherwise surplus tracks would go unnoticed.
    EXPECT_EQ(doc.count(at + "tracks." + std::to_string(disk.tracks.size())), 0u);
    expect(at + "sectors.count", std::to_string(sectors));
    // The signature byte is the first byte of sector 1 on track 2.
    expect(at + "signature.byte", std::to_string(disk.sector(2, 1)->data[0]));
    offset += disk.bytes().size();
  }
  // The name as the text report decodes it; its bytes as they are.
  expect("images.0.disks.0.name", "\"テスト\\\"A\\\\\\\\\\\\x01\"");
  expect("images.0.disks.0.name_hex", "\"83658358836722415c01\"");
  expect("images.0.disks.1.name", "\"SECOND\"");
  expect("images.0.disks.0.part", "\"PART-1\"");
  expect("images.0.disks.0.signature.denotes", "\"PART-1\"");
  expect("images.0.disks.1.part", "\"PART-2\"");
  expect("images.0.disks.0.sectors.sizes.0.bytes", "256");
  // The undamaged disk has 1280 sectors: one was removed and one cut to 100 bytes, which leaves
  // 1278 of 256 bytes. The short one makes up the second size below.
  expect("images.0.disks.0.sectors.sizes.0.count", "1278");
  expect("images.0.disks.0.sectors.sizes.1.bytes", "100");

  // Each file: where it lies, its state, and the digests of what a cut
  // writes, against Python's hashers over the builder's bytes.
  const std::vector<std::vector<disk_set::File>> plans = {disk_set::part1Files(), disk_set::part2Files()};
  for (std::size_t d = 0; d < disks.size(); ++d) {
    std::vector<Bytes> contents;
    for (const disk_set::File& file : plans[d]) {
      contents.push_back(disk_set::contents(disks[d], file));
    }
    const std::vector<std::string> expected = digests(contents);
    Bytes all;
    for (std::size_t i = 0; i < plans[d].size(); ++i) {
      const disk_set::File& file = plans[d][i];
      SCOPED_TRACE(file.name);
      const std::string at = "images.0.disks." + std::to_string(d) + ".files." + std::to_string(i) + ".";
      expect(at + "name", quoted(file.name));
      // track and sector repeat the start of the first run; the full layout is in runs, which
      // matters for a file in more than one piece.
      expect(at + "track", std::to_string(file.runs[0].track));
      expect(at + "sector", std::to_string(file.runs[0].r));
      for (std::size_t r = 0; r < file.runs.size(); ++r) {
        expect(at + "runs." + std::to_string(r) + ".track", std::to_string(file.runs[r].track));
        expect(at + "runs." + std::to_string(r) + ".sector", std::to_string(file.runs[r].r));
        expect(at + "runs." + std::to_string(r) + ".length", std::to_string(file.runs[r].length));
      }
      expect(at + "length", std::to_string(disk_set::length(file)));
      // Lengths are counted in sectors of 256 bytes, so a file of 6400 bytes has 25.
      expect(at + "sectors", std::to_string(disk_set::length(file) / 256));
      // Empty contents mark a file that cannot be cut whole. Such a file must have null digests,
      // not the digest of no bytes, although digests() did compute one for it.
      const bool whole = !contents[i].empty();
      expect(at + "written", whole ? "true" : "false");
      if (whole) {
        expect(at + "sha256", quoted(expected[i].substr(0, 64)));
        expect(at + "crc32", quoted(expected[i].substr(65)));
        expect(at + "whole_sectors", std::to_string(disk_set::length(file) / 256));
        expect(at + "stopped_at", "null");
      } else {
        expect(at + "sha256", "null");
        expect(at + "crc32", "null");
      }
      // The content digest covers the files joined in the order of the plan, so this must append
      // in the same order and without separators.
      all.insert(all.end(), contents[i].begin(), contents[i].end());
    }
    const std::string content = "images.0.disks." + std::to_string(d) + ".content_sha256";
    if (d == 0) {
      expect(content, "null");  // not every file is whole
    } else {
      expect(content, quoted(digests({all})[0].substr(0, 64)));
    }
  }
  // The states and causes the text report gives.
  const std::string files = "images.0.disks.0.files.";
  expect(files + "0.state", "\"whole\"");
  expect(files + "1.state", "\"short\"");
  // The count stops at the first sector that fails, track 6 sector 3. Track numbers are twice the
  // cylinder plus the head, so track 6 is C 3 H 0 and track 7, further down, is C 3 H 1.
  expect(files + "1.whole_sectors", "41");
  expect(files + "1.stopped_at.track", "6");
  expect(files + "1.stopped_at.c", "3");
  expect(files + "1.stopped_at.h", "0");
  expect(files + "1.stopped_at.r", "3");
  expect(files + "1.stopped_at.cause", "\"short_data\"");
  expect(files + "1.stopped_at.bytes", "100");
  expect(files + "1.stopped_at.of", "256");
  expect(files + "1.stopped_at.description", "\"track 6 C 3 H 0 R 3, the sector holds 100 of 256 bytes\"");
  // The marked sector on track 5 comes before the short one on track 6, so both are reported, but
  // the state is "short": missing data outweighs a mark. Status 176 is the 0xB0 set by
  // damagedPart1.
  expect(files + "1.marked_sectors", "1");
  expect(files + "1.first_marked.track", "5");
  expect(files + "1.first_marked.r", "3");
  expect(files + "1.first_marked.status", "176");
  expect(files + "1.first_marked.deleted_mark", "0");
  expect(files + "2.state", "\"short\"");
  // Index 2 is MA101, whose sector 15 on track 64 was taken out. There is no sector to measure, so
  // the cause differs from that of a short one.
  expect(files + "2.stopped_at.cause", "\"sector_not_found\"");
  expect(files + "2.stopped_at.track", "64");
  expect(files + "2.stopped_at.r", "15");
  expect(files + "4.state", "\"marked\"");
  expect(files + "4.marked_sectors", "1");
  expect(files + "4.first_marked.deleted_mark", "16");
  expect(files + "4.first_marked.description",
         "\"1 sector marked as deleted data (track 7 C 3 H 1 R 12, deleted mark 0x10)\"");
  expect(files + "0.marked_sectors", "0");
  expect(files + "0.first_marked", "null");
  // Index 14 is MA214, whose second run lies on track 68 although its first is on track 70. Runs
  // must therefore keep the order of the plan and not be sorted by track.
  expect("images.0.disks.1.files.14.runs.1.track", "68");
}

// Three PART-2 dumps are compared: b.d88 differs from a.d88 only in name, media type and sector
// order, c.d88 in one bit of data. Only the last may change the digest.
TEST_F(D88infoJsonTest, TheContentDigestIsTheSameUnderOtherHeadersAndSectorOrders) {
  Disk other = part2("ANOTHER NAME", 11);
  other.mediaType = 0x20;
  fixture::writeFile(work() / "a.d88", fixture::image({part2("FIRST", 3)}));
  // The PART-1 disk comes first, so the PART-2 disk to compare is disks.1 of this image.
  fixture::writeFile(work() / "b.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1), other}));
  Disk changed = part2("FIRST", 3);
  changed.sector(28, 7)->data[5] ^= 1;  // MA200's first sector
  fixture::writeFile(work() / "c.d88", fixture::image({changed}));
  std::map<std::string, std::string> doc = document({"a.d88", "b.d88", "c.d88"}, 0);
  const std::string a = doc["images.0.disks.0.content_sha256"];
  // 64 hex digits and two quotes make 66. Without this check two missing keys, which operator[]
  // turns into empty strings, would pass as equal, and so would two nulls.
  EXPECT_EQ(a.size(), 66u);
  EXPECT_EQ(doc["images.1.disks.1.content_sha256"], a);
  EXPECT_NE(doc["images.2.disks.0.content_sha256"], a);
  EXPECT_NE(doc["images.1.disks.0.content_sha256"], a);
  // The three PART-2 dumps disagree in MA200, first in a.d88 and c.d88.
  EXPECT_EQ(doc["pooled.0.part"], "\"PART-2\"");
  EXPECT_EQ(doc["pooled.0.files.0.name"], "\"MA200\"");
  EXPECT_EQ(doc["pooled.0.files.0.disagreement.first.path"], "\"a.d88\"");
  // b.d88 agrees with a.d88, so the first dump that differs is c.d88, at the sector where the bit
  // was flipped.
  EXPECT_EQ(doc["pooled.0.files.0.disagreement.other.path"], "\"c.d88\"");
  EXPECT_EQ(doc["pooled.0.files.0.disagreement.track"], "28");
  EXPECT_EQ(doc["pooled.0.files.0.disagreement.r"], "7");
  // Only a part found in more than one image is pooled.
  EXPECT_EQ(doc.count("pooled.1.part"), 0u) << "PART-1 is in one image";
}

// Two dumps of a PART-1 disk, each missing a sector of MA100 that the other
// holds, and a PART-2 disk: what --sums says is what a cut writes.
TEST_F(D88infoJsonTest, SumsCheckARealCut) {
  Disk first = fixture::signedDisk(fixture::kPart1Signature, 1);
  // MA100 is whole in neither dump, but the gaps do not overlap: this one lacks track 5 sector 2,
  // the other track 6 sector 9.
  first.removeSector(5, 2);
  Disk second = fixture::signedDisk(fixture::kPart1Signature, 1);
  second.removeSector(6, 9);
  second.name = "ANOTHER DUMP";
  fixture::writeFile(work() / "a.d88", fixture::image({first}));
  fixture::writeFile(work() / "b.d88", fixture::image({second, part2("PART-2", 5)}));

  const auto sums = run(D88INFO_PATH, {"--sums", "a.d88", "b.d88"}, work());
  EXPECT_EQ(sums.exitCode, 0) << sums.err;
  EXPECT_EQ(sums.err, "");
  const std::filesystem::path cut = work() / "cut";
  // A directory of its own lets the later listing show exactly what the cut wrote, next to
  // SHA256SUMS. The images are therefore named with ../ in the cut.
  std::filesystem::create_directory(cut);
  fixture::writeFile(cut / "SHA256SUMS", Bytes(sums.out.begin(), sums.out.end()));
  const auto cutRun = run(D88CUT_PATH, {"../a.d88", "../b.d88"}, cut);
  ASSERT_EQ(cutRun.exitCode, 0) << cutRun.err;
  EXPECT_NE(cutRun.err.find("MA100 put together from ../a.d88 disk 1 and ../b.d88 disk 1"), std::string::npos)
      << cutRun.err;
  // --strict makes sha256sum fail on badly formed lines too. It cannot tell of a file that has no
  // line, which is why the text and the directory are compared as well.
  const auto check = run(SHA256SUM_PATH, {"-c", "--strict", "SHA256SUMS"}, cut);
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  // A line for every file written, none for any other, in the order of the plans.
  std::string expected;
  std::vector<Bytes> contents;
  // The expected bytes come from an undamaged disk with the same seed, so the MA100 put together
  // from two dumps must equal the original.
  const fixture::Disk whole = fixture::signedDisk(fixture::kPart1Signature, 1);
  const fixture::Disk p2 = part2("PART-2", 5);
  for (const disk_set::File& file : disk_set::part1Files()) {
    contents.push_back(disk_set::contents(whole, file));
  }
  for (const disk_set::File& file : disk_set::part2Files()) {
    contents.push_back(disk_set::contents(p2, file));
  }
  std::set<std::string> names;
  const std::vector<std::string> hashes = digests(contents);
  for (std::size_t i = 0; i < contents.size(); ++i) {
    // The hashes run through both plans in one list, so an index past the first plan is shifted by
    // its size: with 11 files in PART-1, index 11 is the first file of PART-2.
    const std::string& name = i < disk_set::part1Files().size()
                                  ? disk_set::part1Files()[i].name
                                  : disk_set::part2Files()[i - disk_set::part1Files().size()].name;
    // Two spaces between digest and name are the form sha256sum itself writes and reads.
    expected += hashes[i].substr(0, 64) + "  " + name + "\n";
    names.insert(name);
  }
  EXPECT_EQ(sums.out, expected);
  names.insert("SHA256SUMS");
  std::set<std::string> written;
  for (const auto& [name, bytes] : testing_support::directoryContents(cut)) {
    written.insert(name);
  }
  EXPECT_EQ(written, names);

  // The document says the same of the pool, and of each dump that no copy is whole.
  std::map<std::string, std::string> doc = document({"a.d88", "b.d88"}, 0);
  // Index 1 is MA100: not written from either dump alone, yet present in the pool below.
  EXPECT_EQ(doc["images.0.disks.0.files.1.written"], "false");
  EXPECT_EQ(doc["images.1.disks.0.files.1.written"], "false");
  EXPECT_EQ(doc["pooled.0.part"], "\"PART-1\"");
  EXPECT_EQ(doc["pooled.0.dumps.1.path"], "\"b.d88\"");
  EXPECT_EQ(doc["pooled.0.files.1.state"], "\"put_together\"");
  EXPECT_EQ(doc["pooled.0.files.1.from.0.path"], "\"a.d88\"");
  EXPECT_EQ(doc["pooled.0.files.1.from.1.path"], "\"b.d88\"");
  EXPECT_EQ(doc["pooled.0.files.1.sha256"], quoted(hashes[1].substr(0, 64)));
  EXPECT_EQ(doc["pooled.0.files.0.state"], "\"whole\"");
  EXPECT_EQ(doc["pooled.0.files.0.from.0.path"], "\"b.d88\"") << "the last copy written is kept";
}

// What --json and --sums say of images they cannot read: in the document,
// and on standard error.
TEST_F(D88infoJsonTest, ImagesThatCannotBeRead) {
  fixture::writeFile(work() / "text.d88", Bytes(10, 'x'));
  std::map<std::string, std::string> doc = document({"missing.d88", "text.d88"}, 1);
  EXPECT_EQ(doc["images.0.path"], "\"missing.d88\"");
  EXPECT_EQ(doc["images.0.error"], quoted(testing_support::systemErrorText(ENOENT)));
  EXPECT_EQ(doc["images.1.format"], "null");
  EXPECT_EQ(doc["images.1.verdict"], "\"not_d88\"");
  EXPECT_EQ(doc["images.1.not_d88"], "\"10 bytes are fewer than a disk header's 688\"");
  EXPECT_EQ(doc["images.1.disk_count"], "0");

  const auto sums = run(D88INFO_PATH, {"--sums", "missing.d88", "text.d88"}, work());
  EXPECT_EQ(sums.exitCode, 1);
  EXPECT_EQ(sums.out, "");
  // Only the file that could not be opened is named on standard error; text.d88 gets no message
  // there.
  EXPECT_EQ(sums.err, "d88info: cannot open missing.d88: " + testing_support::systemErrorText(ENOENT) + "\n");
}

// A folder stands for its images, where it is named; what it passed over
// is told after the images.
TEST_F(D88infoJsonTest, AFolderStandsForItsImages) {
  // The subfolder and notes.txt are the two entries counted as passed over.
  std::filesystem::create_directories(work() / "set" / "sub");
  std::filesystem::create_directory(work() / "empty");
  // b.d88 is written before a.d88 so that the order expected below, a then b, comes from the names
  // and not from creation.
  fixture::writeFile(work() / "set" / "b.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  fixture::writeFile(work() / "set" / "a.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  fixture::writeFile(work() / "set" / "notes.txt", Bytes(10, 'x'));
  // The empty folder makes the exit code 1, but the images of the other folder are still reported
  // in full.
  std::map<std::string, std::string> doc = document({"set", "empty"}, 1);
  // This is the separator as it stands inside a JSON string, where a Windows backslash is written
  // as two.
  const std::string separator = testing_support::onWindows() ? "\\\\" : "/";
  EXPECT_EQ(doc["images.0.path"], "\"set" + separator + "a.d88\"");
  EXPECT_EQ(doc["images.0.disks.0.part"], "\"PART-3\"");
  // A PART-3 disk has no list of files, so the member is null and not an empty list; jq would give
  // no line for an empty list.
  EXPECT_EQ(doc["images.0.disks.0.files"], "null");
  EXPECT_EQ(doc["images.1.path"], "\"set" + separator + "b.d88\"");
  EXPECT_EQ(doc.count("images.2.path"), 0u);
  EXPECT_EQ(doc["folders.0.path"], "\"set\"");
  EXPECT_EQ(doc["folders.0.error"], "null");
  EXPECT_EQ(doc["folders.0.images"], "2");
  EXPECT_EQ(doc["folders.0.passed_over"], "2");
  EXPECT_EQ(doc["folders.1.path"], "\"empty\"");
  EXPECT_EQ(doc["folders.1.error"], "\"no D88 image in the folder\"");

  const auto sums = run(D88INFO_PATH, {"--sums", "set", "empty"}, work());
  EXPECT_EQ(sums.exitCode, 1);
  EXPECT_EQ(sums.err, "d88info: no D88 image in the folder empty\n");
  // a.d88 adds no lines, so the output starts with the first file of the PART-1 disk in b.d88.
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(sums.out.rfind("203dbe2a28021320876474316180ed63f2740ef6e63cac5b4b60dfa656cfa2f4  DRIVER\n", 0), 0u);
}

// The SHA-256 of each file of fullDisk-based PART-1 (seed 1) and PART-2
// (seed 2) disks, by Python's hashlib over the files d88cut cut from them,
// in the order of the plans: for the systems where the test cannot run
// a hasher of its own (Windows under wine).
const char* const kPart1Sums[] = {
    "203dbe2a28021320876474316180ed63f2740ef6e63cac5b4b60dfa656cfa2f4  DRIVER",
    "c80243b09ccf7105ea89f3d8b1a8918b018b735268fd6db704ec7c8515839e8c  MA100",
    "3c6645fd9f6b721a2b23ca4fbf5a0b97e7a88fd315c45f08917e7bc7b24b53bd  MA101",
    "42ee40ec5b18fb5bfb34e88c913ab5e97d47117b65bda5016d29519f741fad03  MA102",
    "28b2c14df19c652826c781a06248fabe87ec125c42a9c2009f18bc65884da75e  MB100",
    "d716d7a66ab0ac2fc5c1918f4a31b768727bc15d4e02c9437e8a10266e7aa3d1  MB101",
    "9fb0105f071bafc6bf006cf10dd572a0b2196a252875431f9a77b1f41defca16  MB102",
    "3c3c2bb821b331c0b2b22655b2e96f83bdd6ea5b3831f58ceb5c26c4e46c673b  MB103",
    "eba9dd00196acfaa296cc3bf99e507a37697e64e1360fbd199ea2b5a6ef98222  MB104",
    "871114c042803e468186a11cb39c3e73e93603b3b0ef54ec284288162e4a70ee  MB105",
    "3bcaae65ffaf63ceee7cee6f225721637673881c9ccb75db95fa420654733dac  MB106",
};
// The order matters beyond the comparison of whole lines: entry 14, MA214, is looked up by its
// index in the last test.
const char* const kPart2Sums[] = {
    "10b4271eeb5f432a831fb9889430cd212f817c5757ade0522f6e8b25867d93ac  MA200",
    "aa1c0f113e8d5c9bedc4158710acb6b6f76e172110cb3a2389840a3d801b549c  MA201",
    "3a7ec9f80d8ba8df2a7e1e8e3c31c7d8128bafa41ee773fdffdaa5da532c91ed  MA202",
    "1b82efbdf45807aa464d353712d9b72df2a8bd68951dc6033b24c0f674357391  MA203",
    "423c7994bae239f9bf072b708ff01cd0217308e4bce3bc4d80ead423ce305ff6  MA204",
    "fd7a737aa38f59d499bddf77193999de25d525880cf1ce2046eee40361f8e6de  MA205",
    "53ad8a52db283d001a5ee6a6c27d58bfd48d746b3c329bcc07403462f5d94a1f  MA206",
    "a16ad74a982db1153754bb9b55f23e328d5c24a5585ed5bc5a8c2f905dbd4257  MA207",
    "71583368797562a37bce91537542e4339d14296bfed662c0c2489eeb90dab096  MA208",
    "8ed53dddae9d685df625a5ac42b899d0eb3124e56369ba7e384a912f6649bb36  MA209",
    "6d6fc479f088e71c472c455ebb6055896f48380da4ae06a68670a0031531f95a  MA210",
    "9d89b32a5ba189983d7e99060875d649f8a9ed565098c74539d3d2143a54f582  MA211",
    "4c48bf5cbebb69c429775e6cfb6b07e53649a1977776f4e8bebbe516dba49c52  MA212",
    "7a88fe9258d4e39ea8c067692f7a0e58263c7a56222282f8f7abc56c0f16bd8f  MA213",
    "68302b75328fa72efebefa7a110c38df01da9fde8e707f5f87b692c4c932cd78  MA214",
    "bc7d571b6ad1153ded01e5baeda3aa4fde77b862b3d932d791009b0f636c0cb6  MB200",
    "1aa39044e853d47a857005356e715afd53f2e01965952348664ceb6992b18f4c  MB201",
    "53eea4da60df7b1a3ef7ddfa64092984604725e38f8a7694fd281fec7d680e8f  MB202",
    "8da1d2cb5ddd8861517c81eb1de6fd3d0dd2ea6747a215ac47e0cdc518b9bf56  MB203",
    "2a17daad7efea29f4f9f08cae5e8f12ab5fccabd97544e2074f19a7e7666ddf7  MB204",
    "d7fb549fa3f044a1cc3757a9a195664dcd88712232dbd133b8593b0829e9869b  MB205",
    "dbc02dd1ea48c43fdd5b728854f4d08e48db1e3217e4a72078d1fb68112d6be1  MB206",
    "643609ca630ecd288673c2e99172094c23c29c8bce9e33c62a58ff5d89eb04dc  MB207",
    "ee1402c56c847917c3b594ee42fd661b81db5aefd60d0fea2dc04aa84440d5f3  MB208",
    "64434b30b66ffc32d9b7bfb19816e28e04de7f8c27a0d157f6a792ce07a16944  MB209",
    "148fc7e798c78b04e236e9386148795bdddd19d7b94ced9307b7c4591368674e  MB210",
    "53e3480991f27d4949972beb9e4daf88102e984a1733067f44007a8de50247ff  MB211",
    "27f3b0dff3271da4c1073ee56e87c8d98cfac69bf8c43bef6f00cc6f29c0681a  MB212",
    "5b169f15c739626dc6e9b9639fccb1e017871e5af48c2192e2cd81790ea978a9  MB213",
};

// On every system, wine included: the lines of --sums (with the line ends
// of the system's text files) and a document in UTF-8 whatever the code
// page, with the digests of the table.
TEST(D88infoSumsTest, LinesAndDocumentOnEverySystem) {
  testing_support::ScratchDir scratch;
  Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 1);
  part1.name = "\x83\x65\x83\x58\x83\x67";  // テスト
  fixture::writeFile(scratch / "set.d88", fixture::image({part1, fixture::signedDisk(fixture::kPart2Signature, 2)}));
  testing_support::RunOptions options;
  options.workingDir = scratch.path();
  // Line ends must arrive as the program wrote them, or the \r\n expected on Windows could not be
  // checked.
  options.keepLineEnds = true;
  const std::string end = testing_support::onWindows() ? "\r\n" : "\n";
  std::string expected;
  for (const char* line : kPart1Sums) {
    expected += line + end;
  }
  for (const char* line : kPart2Sums) {
    expected += line + end;
  }
  const auto sums = testing_support::run(D88INFO_PATH, "d88info", {"--sums", "set.d88"}, options);
  EXPECT_EQ(sums.exitCode, 0);
  EXPECT_EQ(sums.err, "");
  EXPECT_EQ(sums.out, expected);

  const auto json = testing_support::run(D88INFO_PATH, "d88info", {"set.d88", "--json"}, options);
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.err, "");
  // A shorter output would make the subtraction in substr below wrap round, so the test stops
  // here.
  ASSERT_GE(json.out.size(), end.size());
  // The first line feed must be the last byte, which holds for both \n and \r\n and proves that
  // the document is a single line.
  EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << "one line";
  EXPECT_EQ(json.out.substr(json.out.size() - end.size()), end);
  EXPECT_EQ(json.out.rfind("{\"schema_version\":1,\"program\":\"d88info\",", 0), 0u) << json.out.substr(0, 80);
  EXPECT_NE(json.out.find("\"name\":\"テスト\",\"name_hex\":\"836583588367\""), std::string::npos);
  // MA214 is in two runs: 4096 bytes are 16 sectors from track 70 and 2304 are 9 sectors from
  // track 68, together 6400.
  EXPECT_NE(json.out.find("\"name\":\"MA214\",\"track\":70,\"sector\":1,\"runs\":[{\"track\":70,\"sector\":1,"
                          "\"length\":4096},{\"track\":68,\"sector\":5,\"length\":2304}],\"length\":6400,"
                          "\"state\":\"whole\""),
            std::string::npos);
  // Both digests are matched in one string, so they must stand side by side in the same file's
  // entry: here DRIVER, below MA214, whose hash covers data joined from two runs.
  EXPECT_NE(json.out.find("\"written\":true,\"crc32\":\"a5d4f312\",\"sha256\":\"" +
                          std::string(kPart1Sums[0]).substr(0, 64) + "\""),
            std::string::npos);
  EXPECT_NE(json.out.find("\"written\":true,\"crc32\":\"31a30901\",\"sha256\":\"" +
                          std::string(kPart2Sums[14]).substr(0, 64) + "\""),
            std::string::npos);
}

}  // namespace
