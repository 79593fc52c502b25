// A whole three-disk set cut short at every 16-byte boundary, and at every
// byte of the first disk's header and first sector header, run through the
// built d88cut: a truncated download may lose files, never change one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "d88_format.h"
#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Bytes;
using fixture::Disk;

// One piece of a planned file: where it lies on the disk, and the image
// offset where it ends: it is read whole when the file reaches that.
struct PlannedPiece {
  int track;
  int r;
  std::size_t end;
};

// One file a plan cuts, with its pieces in the order they are read.
struct PlannedFile {
  std::string name;
  std::vector<PlannedPiece> pieces;
};

struct DiskLayout {
  std::size_t headerEnd = 0;             // the disk is found when the file reaches this
  std::size_t end = 0;                   // its size field says it ends here
  std::size_t signatureAt = 0;           // first data byte of track 2 sector 1
  std::vector<std::size_t> trackStarts;  // the image offset of every track, by index
  std::string recognised;                // the message its signature gives
  std::vector<PlannedFile> files;
};

struct Reference {
  Bytes image;
  std::vector<DiskLayout> disks;
  std::map<std::string, Bytes> files;  // what the whole image gives
};

DiskLayout layout(const Disk& disk, std::size_t base, const std::string& recognised,
                  const std::vector<disk_set::File>& plan) {
  DiskLayout out{
      base + d88::kDiskHeaderSize, base + disk.bytes().size(), base + disk.dataOffset(2, 1), {}, recognised, {}};
  for (const auto& [t, track] : disk.tracks) {
    out.trackStarts.push_back(base + disk.trackOffset(t));
  }
  for (const disk_set::File& file : plan) {
    PlannedFile planned{file.name, {}};
    for (const disk_set::Run& run : file.runs) {
      for (const fixture::RunPiece& piece : fixture::runPieces(run.track, run.r, run.length)) {
        planned.pieces.push_back({piece.track, piece.r,
                                  base + disk.dataOffset(piece.track, piece.r) + static_cast<std::size_t>(piece.size)});
      }
    }
    out.files.push_back(planned);
  }
  return out;
}

const Reference& reference() {
  static const Reference ref = [] {
    std::vector<Disk> disks = {fixture::signedDisk(fixture::kPart1Signature, 1),
                               fixture::signedDisk(fixture::kPart2Signature, 2),
                               fixture::signedDisk(fixture::kPart3Signature, 3)};
    Reference r;
    std::size_t base = 0;
    const std::string messages[] = {disk_set::kPart1, disk_set::kPart2, disk_set::kPart3};
    const std::vector<disk_set::File> plans[] = {disk_set::part1Files(), disk_set::part2Files(), {}};
    for (std::size_t i = 0; i < disks.size(); ++i) {
      // Stored out of order, so that a cut inside a track keeps some of its
      // later sectors and loses some earlier ones.
      fixture::shuffleSectors(disks[i], static_cast<unsigned>(i + 7));
      r.disks.push_back(layout(disks[i], base, messages[i], plans[i]));
      for (const disk_set::File& file : plans[i]) {
        r.files[file.name] = disk_set::contents(disks[i], file);
      }
      base += disks[i].bytes().size();
    }
    r.image = fixture::image(disks);
    return r;
  }();
  return ref;
}

struct Expected {
  int exitCode = 0;
  std::string out;
  std::string err;
  std::vector<std::string> written;
};

// What d88cut prints and writes for the image `image` cut to `length` bytes.
Expected expectedFor(const Reference& ref, std::size_t length, const std::string& image) {
  Expected e;
  bool recognised = false;
  // The first disk's tracks all start inside the file, or the file does not
  // look like D88 at all.
  const auto& starts = ref.disks[0].trackStarts;
  const auto outside = std::find_if(starts.begin(), starts.end(), [length](std::size_t at) { return at >= length; });
  const bool looksLikeD88 = length >= d88::kDiskHeaderSize && outside == starts.end();
  std::string notWritten;
  int planned = 0;
  int missing = 0;
  for (std::size_t d = 0; d < ref.disks.size(); ++d) {
    const DiskLayout& disk = ref.disks[d];
    if (length < disk.headerEnd) {
      break;
    }
    const std::string number = std::to_string(d + 1);
    if (length < disk.end) {
      e.err += "d88cut: warning: disk " + number + " is cut off: the image ends " + std::to_string(disk.end - length) +
               " bytes before the disk does, and no disk behind it can be found\n";
    }
    if (length <= disk.signatureAt) {
      // Not a byte of the signature sector: not recognised, and said so when the image looks like D88.
      if (looksLikeD88) {
        e.err.append("d88cut: warning: ").append(image).append(" disk ").append(number);
        e.err.append(
            " cannot be recognised: its signature sector cannot be read (track 2 C 1 H 0 R 1, the image ends "
            "before it); to cut it as PART-1: d88cut --disk ");
        e.err.append(number).append(" --as 1 ").append(image).append(" (--as 2 for PART-2)\n");
        e.exitCode = 1;
      }
      continue;
    }
    recognised = true;
    e.out += disk.recognised;
    planned += static_cast<int>(disk.files.size());
    for (const PlannedFile& file : disk.files) {
      int whole = 0;
      const PlannedPiece* firstCut = nullptr;
      for (const PlannedPiece& piece : file.pieces) {
        whole += piece.end <= length ? 1 : 0;
        firstCut = firstCut == nullptr && piece.end > length ? &piece : firstCut;
      }
      if (firstCut == nullptr) {
        e.out += "cutting ... " + file.name + "\n";
        e.written.push_back(file.name);
      } else {
        e.err += "d88cut: warning: " + file.name + " not written: " + std::to_string(whole) + " of " +
                 std::to_string(file.pieces.size()) + " sectors could be read whole; track " +
                 std::to_string(firstCut->track) + " C " + std::to_string(firstCut->track / 2) + " H " +
                 std::to_string(firstCut->track % 2) + " R " + std::to_string(firstCut->r) +
                 ", the image ends before it\n";
        notWritten += (missing++ == 0 ? "" : ", ") + file.name;
      }
    }
  }
  if (!recognised && length < d88::kDiskHeaderSize) {
    e.err += "d88cut: " + image + " does not look like a D88 image: " + std::to_string(length) +
             " bytes are fewer than a disk header's 688\n";
  } else if (!recognised) {
    e.err += "d88cut: " + image + " does not look like a D88 image: its track table points outside the file (track " +
             std::to_string(outside - starts.begin()) + ")\n";
  }
  if (missing > 0) {
    e.err += "d88cut: " + std::to_string(missing) + " of " + std::to_string(planned) +
             " files not written: " + notWritten + "\n";
  }
  e.exitCode = !recognised || missing > 0 ? 1 : e.exitCode;
  std::sort(e.written.begin(), e.written.end());
  return e;
}

std::vector<std::size_t> cutPoints(std::size_t size) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at <= size; at += 16) {
    cuts.push_back(at);
  }
  for (std::size_t at = 0; at <= d88::kDiskHeaderSize + d88::kSectorHeaderSize; ++at) {
    if (at % 16 != 0) {
      cuts.push_back(at);
    }
  }
  return cuts;
}

// Runs d88cut on every cut in `cuts` (largest first, so that one image file
// is shortened in place), in `dir`; returns the first few failures.
std::vector<std::string> runCuts(const Reference& ref, std::vector<std::size_t> cuts, const std::filesystem::path& dir,
                                 const std::vector<std::string>& environment) {
  std::vector<std::string> failures;
  const std::filesystem::path image = dir / "image.d88";
  const std::filesystem::path work = dir / "work";
  std::filesystem::create_directory(work);
  fixture::writeFile(image, ref.image);
  std::sort(cuts.rbegin(), cuts.rend());
  for (std::size_t cut : cuts) {
    std::error_code cannotResize;
    std::filesystem::resize_file(image, cut, cannotResize);
    if (cannotResize) {
      failures.push_back("cannot truncate the image to " + std::to_string(cut));
      break;
    }
    const Expected expected = expectedFor(ref, cut, image.string());
    testing_support::RunOptions options;
    options.workingDir = work;
    options.environment = environment;
    const auto result = testing_support::run(D88CUT_PATH, "d88cut", {image.string()}, options);
    const auto files = testing_support::directoryContents(work);
    std::vector<std::string> names;
    bool sameFiles = true;
    for (const auto& [name, bytes] : files) {
      names.push_back(name);
      const auto whole = ref.files.find(name);
      sameFiles = sameFiles && whole != ref.files.end() && whole->second == bytes;
    }
    if (result.exitCode != expected.exitCode || result.out != expected.out || result.err != expected.err ||
        names != expected.written || !sameFiles) {
      failures.push_back(
          "cut at " + std::to_string(cut) + ": exit " + std::to_string(result.exitCode) +
          (result.out != expected.out ? ", stdout differs" : "") +
          (result.err != expected.err ? ", stderr differs:\n" + result.err + "expected:\n" + expected.err : "") +
          (names != expected.written ? ", other files written" : "") +
          (sameFiles ? "" : ", a file differs from the whole image's"));
      if (failures.size() >= 3) {
        break;
      }
    }
    for (const auto& [name, bytes] : files) {
      std::filesystem::remove_all(work / name);
    }
  }
  return failures;
}

TEST(TruncationTest, EveryCutLosesFilesButNeverChangesOne) {
  const Reference& ref = reference();
  ASSERT_EQ(ref.files.size(), 40u);
  ASSERT_EQ(expectedFor(ref, ref.image.size(), "").written.size(), 40u);
  const std::vector<std::size_t> allCuts = cutPoints(ref.image.size());
  EXPECT_GT(allCuts.size(), 65000u);
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < allCuts.size(); i += D88_TRUNCATION_STRIDE) {
    cuts.push_back(allCuts[i]);
  }

  // Thousands of runs: spread over the cores, each worker with its own
  // image file and working directory, reused from cut to cut.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  // Under AddressSanitizer the leak check at every exit would double the
  // time of these runs; leaks are for the other end-to-end tests to see.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> environment = {
      "ASAN_OPTIONS=" + std::string(asanOptions != nullptr ? asanOptions : "") + ":detect_leaks=0"};
  // Each run creates and renames dozens of files: in memory where there is
  // a memory file system, so that the file system's journal is no bottleneck.
  std::error_code noShm;
  const std::filesystem::path shm = "/dev/shm";
  const bool inMemory = !testing_support::onWindows() && std::filesystem::is_directory(shm, noShm) &&
                        (std::filesystem::status(shm).permissions() & std::filesystem::perms::others_write) !=
                            std::filesystem::perms::none;
  const testing_support::ScratchDir scratch(inMemory ? shm : std::filesystem::temp_directory_path());
  std::mutex lock;
  std::vector<std::string> failures;
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      std::vector<std::size_t> mine;
      for (std::size_t i = w; i < cuts.size(); i += workers) {
        mine.push_back(cuts[i]);
      }
      const std::filesystem::path dir = scratch / ("worker" + std::to_string(w));
      std::filesystem::create_directory(dir);
      const std::vector<std::string> found = runCuts(ref, mine, dir, environment);
      const std::lock_guard<std::mutex> guard(lock);
      failures.insert(failures.end(), found.begin(), found.end());
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  for (const std::string& failure : failures) {
    ADD_FAILURE() << failure;
  }
}

}  // namespace
