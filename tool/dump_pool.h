// Several dumps of one disk, taken together: for every file of the set's
// plans, each sector as the best dump read it, which dump that was, and
// the first sector two dumps hold clean with different bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "file_reading.h"
#include "plan_tables.h"
#include "recognition.h"

namespace d88cut {

// One disk of one image of the run.
struct Dump {
  const char* image = nullptr;  // lives as long as the run
  int imageIndex = 0;           // the image's place in the run
  int disk = -1;                // its index in the image; -1: no dump
  bool revolution = false;      // the image's disks are the revolutions of flux

  [[nodiscard]] bool exists() const { return disk >= 0; }
  friend bool operator==(const Dump& a, const Dump& b) { return a.imageIndex == b.imageIndex && a.disk == b.disk; }
};

// Two dumps that both hold a sector whole and unmarked, with different
// bytes: another release of the disk, or a misread the controller did not
// notice. Such dumps are never mixed.
struct Disagreement {
  Dump first;  // the dump whose copy of the sector was taken first
  Dump other;
  d88::SectorPlace place;

  [[nodiscard]] bool found() const { return other.exists(); }
};

// A file no disk gave as well as the dumps together hold it, put together
// sector by sector: each sector whole, unmarked where any dump holds it so.
struct Assembly {
  FileReading reading;  // every sector whole; those marked, and the first
  Dump firstMarkedFrom;
  std::array<Dump, kMaxFileSectors> sources;  // in run order
  int sourceCount = 0;
  std::span<const std::uint8_t> bytes;

  [[nodiscard]] std::span<const Dump> sourceList() const {
    return {sources.data(), static_cast<std::size_t>(sourceCount)};
  }
};

// What a cut of every dump taken gives of one file.
struct PooledFile {
  PlannedFile file;
  // The copy a cut of the dumps keeps, as one disk gave it whole, and what
  // its reading found; none when no disk did.
  Dump kept;
  FileReading keptReading;
  int missing = 0;  // sectors no dump holds whole
  d88::SectorPlace firstMissing;
  Disagreement disagreement;
};

// The pool of one run. Sized by the plans, never by the dumps: at most
// the bytes of every planned file and a few bytes for each of their
// sectors, however many disks the run reads. The bytes of a file are kept
// only until a clean copy of it is kept, since nothing can then be put
// together that is better; and while that copy is the only one taken, the
// file keeps nothing of its sectors but their digests.
class DumpPool {
 public:
  DumpPool();

  // The dump whose whole, unmarked copy of file `index` of the plan for
  // `part` was kept before, when `reading`, whole, has marks: this copy is
  // then not to be written over it. None otherwise.
  [[nodiscard]] Dump keptUnmarked(DiskPart part, int index, const FileReading& reading) const;

  // The first sector where `dump`'s copy of file `index` of the plan for
  // `part`, read whole as `copies` with its bytes in `bytes`, holds other
  // bytes than the copy kept before in the run, both unmarked: the two are
  // another release of the disk, or another disk. None when they agree or
  // no copy is kept.
  [[nodiscard]] Disagreement differsFromKept(DiskPart part, int index, const Dump& dump,
                                             std::span<const SectorCopy> copies,
                                             std::span<const std::uint8_t> bytes) const;

  // `dump`'s whole copy of the file, read as `reading` (`copies`, `bytes`),
  // was written (or, for a report, would be): the copy a cut of the dumps
  // keeps, until a better one.
  void keep(DiskPart part, int index, const Dump& dump, const FileReading& reading, std::span<const SectorCopy> copies,
            std::span<const std::uint8_t> bytes);

  // Takes `dump`'s copy of the file, read as `reading`: the sectors of
  // `copies` read whole, their bytes in `bytes` (the file as read). Returns
  // the first sector where it disagrees with a dump taken before, when it is
  // the first disagreement of the file.
  Disagreement take(DiskPart part, int index, const Dump& dump, const FileReading& reading,
                    std::span<const SectorCopy> copies, std::span<const std::uint8_t> bytes);

  // Forgets every dump taken, as a new pool.
  void clear();

  // File `index` of the plan for `part` put together from the dumps, when
  // that is better than what any disk gave whole: every sector held whole
  // by some dump, no two dumps that disagree, and fewer marked sectors
  // than the copy kept. False otherwise.
  bool assembly(DiskPart part, int index, Assembly& out) const;

  // What the dumps taken hold of file `index` of the plan for `part`.
  [[nodiscard]] PooledFile pooledFile(DiskPart part, int index) const;

 private:
  enum class State : std::uint8_t { absent, marked, clean };

  // A sector as the best dump read it. Its bytes are in `bytes` when
  // `held`; otherwise, for a file kept clean, only its digest (`digests`)
  // tells a later copy that differs.
  struct Sector {
    Dump from;
    d88::SectorPlace place;
    State state = State::absent;
    std::uint8_t status = 0;
    std::uint8_t deletedMark = 0;
    bool held = false;
  };
  // Room for a sector's record, made when a file first needs its records
  // (recordSectors): a pool in static storage touches none of them before.
  union SectorSlot {
    SectorSlot() {}  // NOLINT(modernize-use-equals-default): leaves the record unmade
    Sector sector;
  };

  // What a file holds of its sectors.
  enum class Records : std::uint8_t {
    none,         // no copy taken: every sector absent
    onlyDigests,  // one copy taken, kept clean: every sector is `onlyCopy`'s, clean, not held
    sectors,      // each sector as its record says
  };

  struct File {
    PlannedFile planned;
    int firstByte = 0;
    int firstSector = 0;
    int sectors = 0;
    Dump kept;
    FileReading keptReading;
    int fewestWholeMarks = -1;  // of the whole copies read; -1: none was
    Disagreement disagreement;
    Records records = Records::none;
    Dump onlyCopy;
  };

  static constexpr int kFiles = kPart1PlanFiles + kPart2PlanFiles;
  static constexpr int kBytes = kPart1PlanBytes + kPart2PlanBytes;
  static constexpr int kSectors = kBytes / kSectorSize;

  Disagreement takeSectors(File& file, const Dump& dump, std::span<const SectorCopy> copies,
                           std::span<const std::uint8_t> read);
  // The copies of a file's sectors `reading` read, up to its sectors.
  static std::span<const SectorCopy> sectorsRead(const File& file, const FileReading& reading,
                                                 std::span<const SectorCopy> copies);
  // Gives `file` a record for each of its sectors, as what it holds says.
  void recordSectors(File& file);
  // Where file `index` of the plan for `part` lies in `files`; -1 for none.
  static int slotOf(DiskPart part, int index);
  // Sector `i` of `file` in `sectors` and `digests`.
  static std::size_t sectorSlot(const File& file, int i) {
    return static_cast<std::size_t>(file.firstSector) + static_cast<std::size_t>(i);
  }
  // Sector `i` of `file`, whose records are made.
  [[nodiscard]] const Sector& sectorOf(const File& file, int i) const { return sectors[sectorSlot(file, i)].sector; }
  Sector& sectorOf(const File& file, int i) { return sectors[sectorSlot(file, i)].sector; }

  std::array<File, kFiles> files{};
  // None of the arrays below is set up when made: the pool lies in static
  // storage, where what a run does not touch costs it no memory.
  std::array<std::uint64_t, kSectors> digests;
  // The digest of each sector of the copies written of its file, where one
  // of them holds it whole and unmarked (keptSectorClean): they agree there.
  std::array<std::uint64_t, kSectors> keptSectorDigests;
  std::array<bool, kSectors> keptSectorClean;
  std::array<SectorSlot, kSectors> sectors;
  std::array<std::uint8_t, kBytes> bytes;
};

// How a language names dumps: a disk of an image ("a.d88 disk 1") or of
// the image at hand ("disk 1"), a revolution of flux likewise ("a.scp
// revolution 1", "revolution 1"), and what goes between those of a list.
struct DumpWords {
  const char* ofImage;  // the image, the disk's number
  const char* alone;    // the disk's number
  const char* comma;
  const char* andWord;            // before the last
  const char* revolutionOfImage;  // the image, the revolution's number
  const char* revolutionAlone;    // the revolution's number
};

inline constexpr DumpWords kEnglishDumpWords = {"%s disk %d", "disk %d",          ", ",
                                                " and ",      "%s revolution %d", "revolution %d"};

// "a.d88 disk 1", or "disk 1" without the image; a list as "a.d88 disk 1,
// a.d88 disk 2 and b.d88 disk 1", in the words of a language. Return
// out.data().
const char* describeDump(std::span<char> out, const Dump& dump, bool withImage,
                         const DumpWords& words = kEnglishDumpWords);
const char* describeDumps(std::span<char> out, std::span<const Dump> dumps, bool withImage,
                          const DumpWords& words = kEnglishDumpWords);

}  // namespace d88cut
