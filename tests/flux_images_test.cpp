// End to end: the built d88cut on SCP flux of the set's disks, with the
// faults of real dumps: jitter, a spindle off speed, revolutions spoilt in
// stretches. Each revolution is a dump of the disk: a cut gives what a cut
// of a D88 image with the revolutions' disks back to back gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "d88_image_builder.h"
#include "disk_set.h"
#include "flux_writers.h"
#include "sample_lists.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

struct Cut {
  testing_support::RunResult run;
  std::map<std::string, Bytes> files;
};

using testing_support::replaced;

class FluxImagesTest : public ::testing::Test {
 protected:
  // Cuts the images, each named as given, in one run in a folder of its
  // own; their paths in what it prints are IMAGE1, ....
  Cut cut(const std::string& tag, const std::vector<std::pair<std::string, Bytes>>& images) {
    return run(D88CUT_PATH, tag, images);
  }

  // Runs d88cut or d88info so, with `options` before the images and the
  // `environment` set; what it writes is in "out".
  Cut run(const std::string& program, const std::string& tag, const std::vector<std::pair<std::string, Bytes>>& images,
          const std::vector<std::string>& options = {}, const std::vector<std::string>& environment = {}) {
    const std::filesystem::path folder = scratch / tag;
    std::filesystem::create_directories(folder / "out");
    std::vector<std::string> args = options;
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : images) {
      paths.push_back(testing_support::utf8(folder / name));
      fixture::writeFile(folder / name, bytes);
    }
    args.insert(args.end(), paths.begin(), paths.end());
    testing_support::RunOptions how;
    how.workingDir = folder / "out";
    how.environment = environment;
    const std::string name = std::filesystem::path(program).stem().string();
    Cut result{testing_support::run(program, name, args, how), {}};
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // As printed, and as a JSON string (a Windows path's backslashes escaped).
      for (const std::string& path : {paths[i], replaced(paths[i], "\\", "\\\\")}) {
        result.run.out = replaced(result.run.out, path, "IMAGE" + std::to_string(i + 1));
        result.run.err = replaced(result.run.err, path, "IMAGE" + std::to_string(i + 1));
      }
    }
    result.files = testing_support::directoryContents(folder / "out");
    return result;
  }

  Cut cut(const std::string& tag, const std::string& name, const Bytes& bytes) { return cut(tag, {{name, bytes}}); }

  testing_support::ScratchDir scratch;
};

// The same cut, but that the disks of the D88 image are revolutions of the SCP.
void expectSameCut(const Cut& expected, const Cut& actual) {
  EXPECT_EQ(expected.run.exitCode, actual.run.exitCode);
  EXPECT_EQ(expected.run.out, actual.run.out);
  EXPECT_EQ(replaced(expected.run.err, "IMAGE1 disk ", "IMAGE1 revolution "), actual.run.err);
  EXPECT_TRUE(testing_support::sameFiles(expected.files, actual.files));
}

// A stretch of noise over the data field of sector `r` of `track` in
// revolution `revolution`: its sync, mark and first bytes.
fixture::Spoilt overData(const Disk& disk, int revolution, int track, int r) {
  return {revolution, track, fixture::dataFieldCell(disk, track, r), 800};
}

// Flux as a drive reads it, clean and with the faults of real drives; each
// cut is the cut of the D88 image of the disks the revolutions hold.
TEST_F(FluxImagesTest, EachRevolutionIsADumpOfTheDisk) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 31);
  fixture::shuffleSectors(disk, 4);
  Disk lacking = disk;  // MA101 (64/15-16, 65/1-16, 66/1) without 65/3
  lacking.removeSector(65, 3);
  Disk marked = disk;  // MB104's last sector read with a data error
  marked.sector(66, 16)->status = 0xB0;
  struct Case {
    const char* name;
    Disk written;
    fixture::ScpOptions options;
    std::vector<Disk> revolutions;  // what each revolution reads as
  };
  auto options = [](int revolutions, double jitter, double speed, std::vector<fixture::Spoilt> spoilt = {}) {
    fixture::ScpOptions made;
    made.revolutions = revolutions;
    made.jitter = jitter;
    made.speed = speed;
    made.seed = static_cast<unsigned>(revolutions * 100 + static_cast<int>(jitter * 1000));
    made.spoilt = std::move(spoilt);
    return made;
  };
  const std::vector<Case> cases = {
      {"clean", disk, options(3, 0, 1), {disk, disk, disk}},
      {"one-revolution", disk, options(1, 0, 1), {disk}},
      {"jitter-fast", disk, options(3, 0.05, 1.02), {disk, disk, disk}},
      {"jitter-slow", disk, options(2, 0.04, 0.98), {disk, disk}},
      {"one-revolution-spoilt", disk, options(3, 0.03, 1.01, {overData(disk, 1, 65, 3)}), {disk, lacking, disk}},
      {"every-revolution-spoilt",
       disk,
       options(3, 0.03, 0.99, {overData(disk, 0, 65, 3), overData(disk, 1, 65, 3), overData(disk, 2, 65, 3)}),
       {lacking, lacking, lacking}},
      {"data-error-in-every-revolution", marked, options(2, 0.03, 1.015), {marked, marked}},
      // Past the revolutions read: those after the fifth are left out.
      {"seven-revolutions", disk, options(7, 0.02, 1), {disk, disk, disk, disk, disk}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const Cut expected = cut(std::string(each.name) + "-d88", "disk.d88", fixture::image(each.revolutions));
    expectSameCut(expected, cut(each.name, "disk.scp", fixture::scpImage(each.written, each.options)));
  }
  // What the cuts must be, apart from the reader: all files whole but where
  // no revolution holds a sector.
  const std::map<std::string, Bytes> all = disk_set::wholeFiles(disk, disk_set::part1Files());
  const Cut spoilt = cut("spoilt", "disk.scp", fixture::scpImage(disk, cases[4].options));
  EXPECT_EQ(spoilt.run.exitCode, 0) << spoilt.run.err;
  EXPECT_TRUE(testing_support::sameFiles(all, spoilt.files));
  const Cut lost = cut("lost", "disk.scp", fixture::scpImage(disk, cases[5].options));
  EXPECT_EQ(lost.run.exitCode, 1);
  std::map<std::string, Bytes> allButMa101 = all;
  allButMa101.erase("MA101");
  EXPECT_TRUE(testing_support::sameFiles(allButMa101, lost.files));
  EXPECT_NE(lost.run.err.find("MA101 not written: 18 of 19 sectors could be read whole; track 65 C 32 H 1 R 3"),
            std::string::npos)
      << lost.run.err;
  const Cut error = cut("error", "disk.scp", fixture::scpImage(marked, cases[6].options));
  EXPECT_TRUE(testing_support::sameFiles(all, error.files));
  EXPECT_NE(error.run.err.find("MB104"), std::string::npos) << error.run.err;
}

// Revolutions that each lack a different sector of one file give it whole
// together; an SCP and a D88 image of one disk are pooled as two images are.
TEST_F(FluxImagesTest, RevolutionsAndImagesArePooled) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 32);
  fixture::ScpOptions options;
  options.jitter = 0.03;
  options.spoilt = {overData(disk, 0, 65, 3), overData(disk, 1, 65, 9), overData(disk, 2, 66, 1)};
  const Cut pooled = cut("revolutions", "disk.scp", fixture::scpImage(disk, options));
  EXPECT_TRUE(testing_support::sameFiles(disk_set::wholeFiles(disk, disk_set::part1Files()), pooled.files));
  EXPECT_NE(pooled.run.err.find("d88cut: note: MA101 put together from IMAGE1 revolution 1 and IMAGE1 revolution 2\n"),
            std::string::npos)
      << pooled.run.err;
  // Each revolution lacking one sector, and a D88 dump lacking the one a
  // revolution lacks too: the SCP's first and the D88 image give MA101.
  fixture::ScpOptions lacking;
  lacking.revolutions = 2;
  lacking.spoilt = {overData(disk, 0, 65, 3), overData(disk, 1, 65, 3)};
  Disk dumped = disk;
  dumped.removeSector(65, 9);
  const Cut alone = cut("scp-alone", "disk.scp", fixture::scpImage(disk, lacking));
  EXPECT_EQ(alone.files.count("MA101"), 0U);
  const Cut both =
      cut("scp-and-d88", {{"disk.scp", fixture::scpImage(disk, lacking)}, {"disk.d88", fixture::image({dumped})}});
  EXPECT_TRUE(testing_support::sameFiles(disk_set::wholeFiles(disk, disk_set::part1Files()), both.files));
  EXPECT_NE(both.run.err.find("d88cut: note: MA101 put together from IMAGE1 revolution 1 and IMAGE2 disk 1\n"),
            std::string::npos)
      << both.run.err;
}

// The flux samples, which an outside tool wrote, give the files their
// lists name (kept compressed; the build unpacks them).
TEST_F(FluxImagesTest, CutsOfTheFluxSamplesGiveTheListedFiles) {
  const std::filesystem::path samples = std::filesystem::path(D88_SAMPLES_DIR) / "formats";
  const std::filesystem::path unpacked = D88_FLUX_SAMPLES_DIR;
  if (!std::filesystem::exists(unpacked / "part1.scp")) {
    GTEST_SKIP() << "no flux samples in " << unpacked.string() << " (unpacked by the build from " << samples.string()
                 << " where xz is found): the cuts of SCP images other programs wrote are not checked";
  }
  for (const std::string part : {"part1", "part2"}) {
    SCOPED_TRACE(part);
    testing_support::ScratchDir out;
    testing_support::RunOptions options;
    options.workingDir = out.path();
    const auto cutRun =
        testing_support::run(D88CUT_PATH, "d88cut", {testing_support::utf8(unpacked / (part + ".scp"))}, options);
    EXPECT_EQ(cutRun.exitCode, 0) << cutRun.err;
    const std::filesystem::path list = samples / (part + ".sha256");
    EXPECT_EQ(sample_lists::mismatches(list, out.path()), "");
    std::vector<std::string> written;
    for (const auto& [name, bytes] : testing_support::directoryContents(out.path())) {
      written.push_back(name);
    }
    EXPECT_EQ(written, sample_lists::names(list));
  }
}

}  // namespace

// d88info names the format and the revolutions, each revolution's disk as
// the revolution, and with --sectors how many revolutions read each sector
// cleanly.
TEST_F(FluxImagesTest, D88infoShowsTheRevolutions) {
  Disk disk;
  for (int r = 1; r <= 3; ++r) {
    disk.tracks[0].sectors.push_back(
        {0, 0, static_cast<std::uint8_t>(r), 1, fixture::sectorData(5, 0, r), {}, {}, 0, 0});
  }
  disk.sector(0, 3)->status = 0xB0;  // a data error in every revolution
  fixture::ScpOptions options;
  options.jitter = 0.04;
  options.spoilt = {overData(disk, 1, 0, 2)};  // R 2 lost in revolution 2
  const std::filesystem::path path = scratch / "info.scp";
  fixture::writeFile(path, fixture::scpImage(disk, options));
  const std::string image = testing_support::utf8(path);
  const auto text = testing_support::run(D88INFO_PATH, "d88info", {"--sectors", image});
  const std::string head = image + ": 3 revolutions\n" +
                           "  format     SCP flux, 3 revolutions, each read as a D88 disk of its own: the offsets and "
                           "sizes below are those disks'\n";
  EXPECT_EQ(text.out.substr(0, head.size()), head);
  // Disks of 688 header bytes and 16 + 256 bytes a record: 3 records, then 2.
  EXPECT_NE(text.out.find("\n\nrevolution 1  offset 0 (0x0)  size 1504\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n\nrevolution 2  offset 1504 (0x5E0)  size 1232\n"), std::string::npos) << text.out;
  const std::string counts =
      "\nsectors read cleanly, of 3 revolutions:\n    track   0  0,0,1,1=3     0,0,2,1=2     0,0,3,1=0\n";
  EXPECT_EQ(text.out.substr(text.out.size() - std::min(text.out.size(), counts.size())), counts) << text.out;
  const auto json = testing_support::run(D88INFO_PATH, "d88info", {"--json", "--sectors", image});
  for (const char* member : {"\"format\":\"scp\"", "\"disk_count\":3,", "\"revolutions\":3,",
                             "\"revolution_counts\":[{\"track\":0,\"sectors\":[{\"c\":0,\"h\":0,\"r\":1,\"n\":1,"
                             "\"clean\":3},{\"c\":0,\"h\":0,\"r\":2,\"n\":1,\"clean\":2},{\"c\":0,\"h\":0,\"r\":3,"
                             "\"n\":1,\"clean\":0}]}]"}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member << "\n" << json.out;
  }
  // Of any other format, no revolutions.
  const std::filesystem::path d88 = scratch / "info.d88";
  fixture::writeFile(d88, fixture::image({disk}));
  const auto other = testing_support::run(D88INFO_PATH, "d88info", {"--json", "--sectors", testing_support::utf8(d88)});
  EXPECT_NE(other.out.find("\"revolutions\":null,"), std::string::npos) << other.out;
  EXPECT_NE(other.out.find("\"revolution_counts\":null,"), std::string::npos) << other.out;
}

// `scp` with its checksum (the sum of every byte from 0x10 on) made right.
Bytes checksummed(Bytes scp) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0x10; i < scp.size(); ++i) {
    sum += scp[i];
  }
  for (std::size_t i = 0; i < 4; ++i) {
    scp[0x0C + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
  return scp;
}

// Where a bitstream or flux image is cut off or holds what no image of its
// format holds, the sectors before are served and nothing after; an SCP
// image whose checksum fails serves nothing. Cut anywhere, an image serves
// no byte it does not hold: every file written is whole.
TEST_F(FluxImagesTest, ACutOffOrMalformedImageServesTheSectorsBefore) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 33);
  const std::map<std::string, Bytes> all = disk_set::wholeFiles(disk, disk_set::part1Files());
  // DRIVER, MA100 and MB100 lie on tracks 1-8; the other files on 63-71.
  const std::map<std::string, Bytes> before = {
      {"DRIVER", all.at("DRIVER")}, {"MA100", all.at("MA100")}, {"MB100", all.at("MB100")}};
  const Bytes hfe = fixture::hfeImage(disk);
  const std::size_t hfeTrack10 =
      std::size_t{2 + 5 * 49} * 512;  // cylinder 5, 49 blocks a cylinder after the header and list
  const Bytes mfm = fixture::hxcMfmImage(disk);
  const std::size_t mfmTrack10 = 19 + 80 * 11 + 10 * fixture::kTrackCells / 8;
  fixture::ScpOptions two;
  two.revolutions = 2;
  const Bytes scp = fixture::scpImage(disk, two);
  const std::size_t scpTrack10 =
      scp[0x10 + 40] + (std::size_t{scp[0x10 + 41]} << 8) + (std::size_t{scp[0x10 + 42]} << 16);
  Bytes scpBadTrack = scp;
  scpBadTrack[scpTrack10] = 'X';  // no "TRK": the checksum made right again
  scpBadTrack = checksummed(scpBadTrack);
  struct Damage {
    const char* name;
    const char* file;
    Bytes bytes;
  };
  for (const Damage& damage : {
           Damage{"hfe-cut-in-track-10", "disk.hfe",
                  Bytes(hfe.begin(), hfe.begin() + static_cast<long>(hfeTrack10) + 900)},
           Damage{"mfm-cut-in-track-10", "disk.mfm",
                  Bytes(mfm.begin(), mfm.begin() + static_cast<long>(mfmTrack10) + 900)},
           Damage{"scp-bad-track-10", "disk.scp", scpBadTrack},
       }) {
    SCOPED_TRACE(damage.name);
    const Cut result = cut(damage.name, damage.file, damage.bytes);
    EXPECT_EQ(result.run.exitCode, 1) << result.run.err;
    EXPECT_TRUE(testing_support::sameFiles(before, result.files));
    EXPECT_NE(result.run.err.find("MA101 not written"), std::string::npos) << result.run.err;
  }
  // The revolutions' disks end before track 10: its tracks and those after
  // are absent from both.
  const Cut badTrack = cut("scp-bad-track-10-again", "disk.scp", scpBadTrack);
  const std::string absent =
      "d88cut: warning: MA101 not written: 0 of 19 sectors could be read whole; track 64 C 32 "
      "H 0 R 15, the track is absent\n";
  const std::size_t first = badTrack.run.err.find(absent);
  EXPECT_NE(first, std::string::npos) << badTrack.run.err;
  EXPECT_NE(badTrack.run.err.find(absent, first + 1), std::string::npos) << badTrack.run.err;
  Bytes scpBadSum = scp;
  scpBadSum[scpTrack10 + 100] ^= 1;
  const Cut badSum = cut("scp-bad-checksum", "disk.scp", scpBadSum);
  EXPECT_EQ(badSum.run.exitCode, 1);
  EXPECT_TRUE(badSum.files.empty());
  fixture::ScpOptions one;
  one.revolutions = 1;
  for (const Damage& whole : {Damage{"hfe", "disk.hfe", hfe}, Damage{"mfm", "disk.mfm", mfm},
                              Damage{"scp", "disk.scp", fixture::scpImage(disk, one)}}) {
    for (std::size_t length = 0; length < whole.bytes.size(); length += whole.bytes.size() / 5 + 1) {
      SCOPED_TRACE(std::string(whole.name) + " cut at " + std::to_string(length));
      const Cut result = cut(std::string(whole.name) + "-" + std::to_string(length), whole.file,
                             Bytes(whole.bytes.begin(), whole.bytes.begin() + static_cast<long>(length)));
      EXPECT_EQ(result.run.signal, 0);
      EXPECT_EQ(result.run.exitCode, 1);
      for (const auto& [written, contents] : result.files) {
        EXPECT_EQ(contents, all.at(written)) << written;
      }
    }
  }
}

// The checksum covers every byte from 0x10 to the end, wherever the tracks
// lie and whatever lies between and after them: a byte changed anywhere
// serves nothing, also where the tracks end early in damage.
TEST_F(FluxImagesTest, AChecksumThatFailsAnywhereServesNothing) {
  const Disk disk = fixture::signedDisk(fixture::kPart1Signature, 35);
  fixture::ScpOptions one;
  one.revolutions = 1;
  const Bytes scp = fixture::scpImage(disk, one);
  auto trackAt = [](const Bytes& image, std::size_t index) {
    return image[0x10 + 4 * index] + (std::size_t{image[0x11 + 4 * index]} << 8) +
           (std::size_t{image[0x12 + 4 * index]} << 16) + (std::size_t{image[0x13 + 4 * index]} << 24);
  };
  // Bytes between the table and the first track, more than a writer leaves
  // between the parts of a track, the tracks' offsets moved past them; and
  // bytes after the last track.
  Bytes apart = scp;
  const std::size_t firstTrack = trackAt(scp, 0);
  apart.insert(apart.begin() + static_cast<long>(firstTrack), 5000, 0x5A);
  for (std::size_t index = 0; index < 80; ++index) {
    const std::size_t moved = trackAt(scp, index) + 5000;
    for (std::size_t i = 0; i < 4; ++i) {
      apart[0x10 + 4 * index + i] = static_cast<std::uint8_t>(moved >> (8 * i));
    }
  }
  apart.insert(apart.end(), 300, 0xA5);
  apart = checksummed(apart);
  Bytes damaged = scp;
  damaged[trackAt(scp, 10)] = 'X';
  damaged = checksummed(damaged);
  struct Change {
    const char* name;
    Bytes image;
    std::size_t at;
  };
  const Cut expected = cut("d88", "disk.d88", fixture::image({disk}));
  EXPECT_EQ(expected.run.exitCode, 0) << expected.run.err;
  expectSameCut(expected, cut("apart", "disk.scp", apart));
  for (const Change& change : {Change{"between", apart, firstTrack + 100}, Change{"after", apart, apart.size() - 1},
                               Change{"in-a-track", apart, trackAt(apart, 40) + 1000},
                               Change{"after-the-damage", damaged, trackAt(damaged, 70) + 1000}}) {
    SCOPED_TRACE(change.name);
    Bytes changed = change.image;
    changed[change.at] ^= 0x10;
    const Cut result = cut(change.name, "disk.scp", changed);
    EXPECT_EQ(result.run.exitCode, 1);
    EXPECT_TRUE(result.files.empty());
  }
}

// A track written in FM, as some of these machines' disks hold track 0, is
// read from every kind of image: in the bitstreams at the MFM cell rate,
// and in flux through the same clock.
TEST_F(FluxImagesTest, AnFmTrackIsReadFromEveryImage) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 34);
  disk.tracks[0].sectors.clear();
  for (int r = 1; r <= 16; ++r) {
    disk.tracks[0].sectors.push_back(
        {0, 0, static_cast<std::uint8_t>(r), 0, fixture::sectorData(34, 0, r, 128), {}, {}, 0, 0});
  }
  fixture::BitstreamOptions bitstream;
  bitstream.fmTracks = {0};
  fixture::ScpOptions flux;
  flux.revolutions = 2;
  flux.jitter = 0.04;
  flux.speed = 0.985;
  flux.fmTracks = {0};
  const Cut expected = cut("d88", "disk.d88", fixture::image({disk}));
  const Cut twoDumps = cut("d88-two", "disk.d88", fixture::image({disk, disk}));
  std::string track0;
  for (int r = 1; r <= 16; ++r) {
    track0 += (r == 1   ? ""
               : r == 9 ? "\n               "
                        : "") +
              std::string("0,0,") + std::to_string(r) + ",0=128" +
              (r == 16 || r == 8 ? "" : std::string(r < 10 ? 3 : 2, ' '));
  }
  for (const auto& [name, file, bytes] : {std::tuple{"hfe", "disk.hfe", fixture::hfeImage(disk, bitstream)},
                                          std::tuple{"mfm", "disk.mfm", fixture::hxcMfmImage(disk, bitstream)},
                                          std::tuple{"scp", "disk.scp", fixture::scpImage(disk, flux)}}) {
    SCOPED_TRACE(name);
    expectSameCut(std::string(name) == "scp" ? twoDumps : expected, cut(name, file, bytes));
    const std::filesystem::path path = scratch / name / file;
    const auto info = testing_support::run(D88INFO_PATH, "d88info", {"--sectors", testing_support::utf8(path)});
    EXPECT_NE(info.out.find("    track   0  " + track0 + "\n    track   1  0,1,1,1=256 "), std::string::npos)
        << info.out;
  }
}

// What d88cut says of a disk of the image it says of a revolution: a blank
// one, one of no part of the set.
TEST_F(FluxImagesTest, MessagesNameTheRevolutions) {
  fixture::ScpOptions options;
  options.revolutions = 2;
  for (const Disk& disk : {fixture::blankDisk(), fixture::signedDisk(0x12, 35)}) {
    const Cut d88 = cut("d88", "disk.d88", fixture::image({disk, disk}));
    const Cut scp = cut("scp", "disk.scp", fixture::scpImage(disk, options));
    std::string expected = replaced(d88.run.err, "disk 1 ", "revolution 1 ");
    expected = replaced(expected, "disk 2 ", "revolution 2 ");
    expected = replaced(expected, "(2 disks read: ", "(2 revolutions read: ");
    EXPECT_EQ(expected, scp.run.err);
    EXPECT_NE(scp.run.err.find("revolution 2 "), std::string::npos) << scp.run.err;
    EXPECT_EQ(d88.run.exitCode, scp.run.exitCode);
    EXPECT_TRUE(scp.files.empty());
  }
}

// Every message that names a disk of an image names a revolution of an SCP
// image, in the words the dumps' names use, in English and in Japanese: a
// --disk past the last revolution, an image of no disk of the set, a
// revolution whose signature cannot be read and the command that cuts it,
// which cuts that revolution.
TEST_F(FluxImagesTest, EveryMessageNamesTheRevolution) {
  const Disk part1 = fixture::signedDisk(fixture::kPart1Signature, 36);
  const Disk stranger = fixture::signedDisk(0x12, 37);
  fixture::ScpOptions two;
  two.revolutions = 2;
  two.jitter = 0.02;
  fixture::ScpOptions one = two;
  one.revolutions = 1;
  fixture::ScpOptions unsigned2 = two;  // revolution 2 without its signature sector and MA101's 65/3
  unsigned2.spoilt = {overData(part1, 1, 2, 1), overData(part1, 1, 65, 3)};
  const Bytes part1Image = fixture::scpImage(part1, two);
  const Bytes oneRevolution = fixture::scpImage(part1, one);
  const Bytes strangerImage = fixture::scpImage(stranger, two);
  const Bytes unsignedImage = fixture::scpImage(part1, unsigned2);
  const std::vector<std::string> english;
  const std::vector<std::string> japanese = {"LANG=ja_JP.UTF-8"};
  // On Windows a program speaks the language the system reports, which no
  // test sets for one program, and writes Shift_JIS to a file: the English
  // cases alone are run there, where the system speaks English.
  auto otherLanguage = [](const std::vector<std::string>& environment) {
    return testing_support::onWindows() && (!environment.empty() || testing_support::uiLanguageIsJapanese());
  };
  const std::string cutPart1 = disk_set::cuttingLines(disk_set::part1Files());
  struct Case {
    const char* name;
    std::string program;
    const Bytes& image;
    std::vector<std::string> options;
    std::vector<std::string> environment;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"cut-no-such",
       D88CUT_PATH,
       part1Image,
       {"--disk", "3"},
       english,
       "",
       "d88cut: IMAGE1 holds 2 revolutions; there is no revolution 3\n"},
      {"cut-no-such-ja",
       D88CUT_PATH,
       part1Image,
       {"--disk", "3"},
       japanese,
       "",
       "d88cut: IMAGE1 は 2 周で、3 周目はありません\n"},
      {"cut-no-such-one",
       D88CUT_PATH,
       oneRevolution,
       {"--disk", "2"},
       english,
       "",
       "d88cut: IMAGE1 holds 1 revolution; there is no revolution 2\n"},
      {"cut-none",
       D88CUT_PATH,
       strangerImage,
       {},
       english,
       "",
       "d88cut: no disk of the set in IMAGE1 (2 revolutions read: revolution 1 has the signature byte 0x12, "
       "revolution 2 has the signature byte 0x12)\n"},
      {"cut-none-ja",
       D88CUT_PATH,
       strangerImage,
       {},
       japanese,
       "",
       "d88cut: IMAGE1 に PART-1/2/3 のセットのディスクはありません (読んだのは 2 周: 1 周目 の識別バイトは 0x12、"
       "2 周目 の識別バイトは 0x12)\n"},
      {"cut-none-second",
       D88CUT_PATH,
       strangerImage,
       {"--disk", "2"},
       english,
       "",
       "d88cut: no disk of the set in IMAGE1 (1 revolution read: revolution 2 has the signature byte 0x12)\n"},
      {"cut-unsigned",
       D88CUT_PATH,
       unsignedImage,
       {},
       english,
       disk_set::kPart1 + cutPart1,
       "d88cut: warning: IMAGE1 revolution 2 cannot be recognised: its signature sector cannot be read (track 2 C 1 "
       "H 0 R 1, no such sector on the track); to cut it as PART-1: d88cut --disk 2 --as 1 IMAGE1 (--as 2 for "
       "PART-2)\n"},
      {"cut-unsigned-ja",
       D88CUT_PATH,
       unsignedImage,
       {},
       japanese,
       disk_set::kPart1Utf8 + cutPart1,
       "d88cut: 警告: IMAGE1 の 2 周目 を認識できません: 識別用のセクタを読めません (トラック 2 C 1 H 0 R 1、トラックに"
       "そのセクタがありません)。PART-1 として切り出すには: d88cut --disk 2 --as 1 IMAGE1 (PART-2 なら --as 2)\n"},
      // The command cuts revolution 2, which lacks a sector of MA101.
      {"cut-unsigned-alone",
       D88CUT_PATH,
       unsignedImage,
       {"--disk", "2", "--as", "1"},
       english,
       disk_set::kPart1 + replaced(cutPart1, "cutting ... MA101\n", ""),
       "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 65 C 32 H 1 R 3, no such "
       "sector on the track\nd88cut: 1 of 11 files not written: MA101\n"},
      {"info-no-such",
       D88INFO_PATH,
       part1Image,
       {"--disk", "3"},
       english,
       "",
       "d88info: IMAGE1 holds 2 revolutions; there is no revolution 3\n"},
      {"info-no-such-ja",
       D88INFO_PATH,
       part1Image,
       {"--disk", "3"},
       japanese,
       "",
       "d88info: IMAGE1 は 2 周で、3 周目はありません\n"},
      {"info-sums-no-such",
       D88INFO_PATH,
       part1Image,
       {"--sums", "--disk", "3"},
       english,
       "",
       "d88info: IMAGE1 holds 2 revolutions; there is no revolution 3\n"},
      {"info-json-no-such",
       D88INFO_PATH,
       part1Image,
       {"--json", "--disk", "3"},
       english,
       std::string("{\"schema_version\":1,\"program\":\"d88info\",\"version\":\"") + D88CUT_VERSION +
           "\",\"images\":[{\"path\":\"IMAGE1\",\"disk_count\":2,\"header_error\":null,\"error\":\"there is no "
           "revolution 3\"}],\"folders\":[],\"pooled\":[],\"pooled_error\":null}\n",
       ""},
  };
  for (const Case& each : cases) {
    if (otherLanguage(each.environment)) {
      continue;
    }
    SCOPED_TRACE(each.name);
    const Cut result = run(each.program, each.name, {{"disk.scp", each.image}}, each.options, each.environment);
    EXPECT_EQ(result.run.exitCode, 1);
    EXPECT_EQ(result.run.out, each.out);
    EXPECT_EQ(result.run.err, each.err);
  }
  // d88info's note of an image of no disk of the set, where the rest of its
  // report is that of the revolutions' disks in a D88 image.
  for (const auto& [language, environment, note] :
       {std::tuple{"en", english, std::string("no disk of the set in IMAGE1 (2 revolutions read)\n")},
        std::tuple{"ja", japanese,
                   std::string("IMAGE1 に PART-1/2/3 のセットのディスクはありません (読んだのは 2 周)\n")}}) {
    if (otherLanguage(environment)) {
      continue;
    }
    SCOPED_TRACE(language);
    const Cut scp =
        run(D88INFO_PATH, std::string("info-none-") + language, {{"disk.scp", strangerImage}}, {}, environment);
    EXPECT_EQ(scp.run.exitCode, 0);
    EXPECT_EQ(scp.run.err, "");
    EXPECT_NE(scp.run.out.find("\n" + note + "\nrevolution 1  offset 0 "), std::string::npos) << scp.run.out;
  }
}
