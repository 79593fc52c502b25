// Taking each disk's copy of a file into the pool, and putting a file
// together from the sectors the dumps hold.
#include "dump_pool.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "shown_path.h"

namespace d88cut {

namespace {

bool before(const Dump& a, const Dump& b) {
  return a.imageIndex != b.imageIndex ? a.imageIndex < b.imageIndex : a.disk < b.disk;
}

// A digest of a sector's bytes, for a sector whose bytes the pool no longer
// holds: enough to tell a later copy that differs (two copies that differ
// pass for equal once in 2^64), which is then not written over the copy
// kept, and the file not put together. Four lanes of 64-bit
// words, each step a bijection of the lane (so that a copy that differs
// in one word always differs in its digest) whose rotation carries the
// high bits of a product back to the low ones, then folded.
std::uint64_t digestOf(std::span<const std::uint8_t> sector) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15U;
  std::array<std::uint64_t, 4> lanes = {0x243F6A8885A308D3U, 0x13198A2E03707344U, 0xA4093822299F31D0U,
                                        0x082EFA98EC4E6C89U};
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::size_t at = 0;
  for (; at + lanes.size() * kWord <= sector.size(); at += lanes.size() * kWord) {
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, sector.data() + at + lane * kWord, kWord);
      lanes[lane] = std::rotl((lanes[lane] ^ word) * kMultiplier, 31);
    }
  }
  std::uint64_t digest = sector.size();
  for (; at < sector.size(); ++at) {
    digest = (digest ^ sector[at]) * kMultiplier;
  }
  for (const std::uint64_t lane : lanes) {
    digest = (digest ^ lane) * kMultiplier;
    digest ^= digest >> 32;
  }
  return digest;
}

// A sector copied whole, unmarked, whose bytes `read` holds: one whose
// bytes two dumps can disagree on.
bool cleanAndWhole(const SectorCopy& c, std::span<const std::uint8_t> read) {
  return c.whole && !c.marked() && c.size == kSectorSize &&
         static_cast<std::size_t>(c.offset) + kSectorSize <= read.size();
}

}  // namespace

DumpPool::DumpPool() {
  int file = 0;
  int byte = 0;
  int sector = 0;
  for (const DiskPart part : kPlannedParts) {
    for (const PlannedFile& planned : planOf(part)) {
      File& f = files[static_cast<std::size_t>(file++)];
      f.planned = planned;
      f.firstByte = byte;
      f.firstSector = sector;
      f.sectors = f.planned.length() / kSectorSize;
      byte += f.planned.length();
      sector += f.sectors;
    }
  }
}

void DumpPool::clear() {
  for (File& file : files) {
    file.kept = {};
    file.keptReading = {};
    file.fewestWholeMarks = -1;
    file.disagreement = {};
    file.records = Records::none;
    file.onlyCopy = {};
  }
}

int DumpPool::slotOf(DiskPart part, int index) {
  const int count = static_cast<int>(planOf(part).size());
  return index >= 0 && index < count ? (part == DiskPart::part1 ? 0 : kPart1PlanFiles) + index : -1;
}

Dump DumpPool::keptUnmarked(DiskPart part, int index, const FileReading& reading) const {
  const int slot = slotOf(part, index);
  if (slot < 0 || !reading.whole() || reading.markedSectors == 0) {
    return {};
  }
  const File& file = files[static_cast<std::size_t>(slot)];
  return file.kept.exists() && file.keptReading.markedSectors == 0 ? file.kept : Dump{};
}

std::span<const SectorCopy> DumpPool::sectorsRead(const File& file, const FileReading& reading,
                                                  std::span<const SectorCopy> copies) {
  const auto read = static_cast<std::size_t>(std::clamp(reading.sectors, 0, file.sectors));
  return copies.first(std::min(read, copies.size()));
}

void DumpPool::keep(DiskPart part, int index, const Dump& dump, const FileReading& reading,
                    std::span<const SectorCopy> copies, std::span<const std::uint8_t> bytes) {
  const int slot = slotOf(part, index);
  if (slot < 0) {
    return;
  }
  File& file = files[static_cast<std::size_t>(slot)];
  const bool first = !file.kept.exists();
  file.kept = dump;
  file.keptReading = reading;
  const std::span<const SectorCopy> read = sectorsRead(file, reading, copies);
  // A later copy agrees with the earlier on every sector both hold clean
  // (differsFromKept): what it holds clean is added, and a sector it holds
  // marked keeps the earlier digest, so that no copy after it can disagree
  // with the first through a marked copy between them.
  for (int i = 0; i < file.sectors; ++i) {
    const std::size_t at = sectorSlot(file, i);
    const auto c = static_cast<std::size_t>(i);
    const bool clean = c < read.size() && cleanAndWhole(read[c], bytes);
    if (clean) {
      keptSectorDigests[at] = digestOf(bytes.subspan(static_cast<std::size_t>(read[c].offset), kSectorSize));
    } else if (first) {
      keptSectorDigests[at] = 0;
    }
    keptSectorClean[at] = clean || (!first && keptSectorClean[at]);
  }
}

Disagreement DumpPool::differsFromKept(DiskPart part, int index, const Dump& dump, std::span<const SectorCopy> copies,
                                       std::span<const std::uint8_t> bytes) const {
  const int slot = slotOf(part, index);
  if (slot < 0 || !files[static_cast<std::size_t>(slot)].kept.exists()) {
    return {};
  }
  const File& file = files[static_cast<std::size_t>(slot)];
  for (std::size_t i = 0; i < std::min(copies.size(), static_cast<std::size_t>(file.sectors)); ++i) {
    const std::size_t at = sectorSlot(file, static_cast<int>(i));
    const SectorCopy& c = copies[i];
    if (keptSectorClean[at] && cleanAndWhole(c, bytes) &&
        keptSectorDigests[at] != digestOf(bytes.subspan(static_cast<std::size_t>(c.offset), kSectorSize))) {
      return {file.kept, dump, c.place};
    }
  }
  return {};
}

Disagreement DumpPool::take(DiskPart part, int index, const Dump& dump, const FileReading& reading,
                            std::span<const SectorCopy> copies, std::span<const std::uint8_t> bytes) {
  const int slot = slotOf(part, index);
  if (slot < 0) {
    return {};
  }
  File& file = files[static_cast<std::size_t>(slot)];
  if (reading.whole()) {
    file.fewestWholeMarks =
        file.fewestWholeMarks < 0 ? reading.markedSectors : std::min(file.fewestWholeMarks, reading.markedSectors);
  }
  return takeSectors(file, dump, sectorsRead(file, reading, copies), bytes);
}

void DumpPool::recordSectors(File& file) {
  const bool onlyDigests = file.records == Records::onlyDigests;
  const Sector made = onlyDigests ? Sector{file.onlyCopy, {}, State::clean} : Sector{};
  for (int i = 0; i < file.sectors; ++i) {
    // Assigned through the union's member, which begins the record's life.
    sectors[sectorSlot(file, i)].sector = made;
    // The only copy was kept; a copy kept since agrees with it on every
    // sector, both being clean, so the digests kept are the only copy's.
    if (onlyDigests) {
      digests[sectorSlot(file, i)] = keptSectorDigests[sectorSlot(file, i)];
    }
  }
  file.records = Records::sectors;
}

// Every sector read whole goes into the pool unless the pool holds it
// unmarked already: an unmarked copy over a marked one, and of two marked
// ones the later, as the later whole file replaces the earlier. Two
// unmarked copies are compared, never replaced.
Disagreement DumpPool::takeSectors(File& file, const Dump& dump, std::span<const SectorCopy> copies,
                                   std::span<const std::uint8_t> read) {
  const bool keptClean = file.kept.exists() && file.keptReading.markedSectors == 0;
  const auto digested =
      std::span(digests).subspan(static_cast<std::size_t>(file.firstSector), static_cast<std::size_t>(file.sectors));
  // The first copy, whole and unmarked and kept: all there is to know of
  // its sectors until another copy comes is what their bytes were, which
  // the digests of the copy kept tell.
  if (file.records == Records::none && keptClean && file.kept == dump &&
      copies.size() == static_cast<std::size_t>(file.sectors) &&
      std::all_of(copies.begin(), copies.end(), [read](const SectorCopy& c) { return cleanAndWhole(c, read); })) {
    file.records = Records::onlyDigests;
    file.onlyCopy = dump;
    return {};
  }
  if (file.records != Records::sectors) {
    recordSectors(file);
  }
  Disagreement found;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const SectorCopy& c = copies[i];
    Sector& s = sectorOf(file, static_cast<int>(i));
    s.place = c.place;
    if (!c.whole || c.size != kSectorSize || static_cast<std::size_t>(c.offset) + kSectorSize > read.size()) {
      continue;
    }
    const std::span<const std::uint8_t> from = read.subspan(static_cast<std::size_t>(c.offset), kSectorSize);
    const std::span<std::uint8_t> to = std::span(bytes).subspan(
        static_cast<std::size_t>(file.firstByte) + static_cast<std::size_t>(c.offset), kSectorSize);
    if (!c.marked() && s.state == State::clean) {
      if (!file.disagreement.found() &&
          !(s.held ? std::equal(from.begin(), from.end(), to.begin()) : digested[i] == digestOf(from))) {
        file.disagreement = {s.from, dump, c.place};
        found = file.disagreement;
      }
      continue;
    }
    if (c.marked() && s.state == State::clean) {
      continue;
    }
    s.held = !keptClean;
    if (s.held) {
      std::copy(from.begin(), from.end(), to.begin());
    } else if (!c.marked() && !file.disagreement.found()) {
      digested[i] = digestOf(from);
    }
    s.from = dump;
    s.state = c.marked() ? State::marked : State::clean;
    s.status = c.status;
    s.deletedMark = c.deletedMark;
  }
  return found;
}

bool DumpPool::assembly(DiskPart part, int index, Assembly& out) const {
  const int slot = slotOf(part, index);
  if (slot < 0) {
    return false;
  }
  const File* file = &files[static_cast<std::size_t>(slot)];
  // A file with one clean copy has nothing better to be put together from.
  if (file->disagreement.found() || file->sectors == 0 || file->records != Records::sectors) {
    return false;
  }
  out = {};
  FileReading& reading = out.reading;
  reading.file = file->planned;
  reading.sectors = file->sectors;
  reading.wholeSectors = file->sectors;
  for (int i = 0; i < file->sectors; ++i) {
    const Sector& s = sectorOf(*file, i);
    if (s.state == State::absent || !s.held) {
      return false;
    }
    if (s.state == State::marked && reading.markedSectors++ == 0) {
      reading.firstMarked.place = s.place;
      reading.firstMarked.offset = i * kSectorSize;
      reading.firstMarked.size = kSectorSize;
      reading.firstMarked.read = {kSectorSize, d88::SectorFault::none, kSectorSize, s.deletedMark, s.status, {}};
      out.firstMarkedFrom = s.from;
    }
    const auto sources = std::span(out.sources).first(static_cast<std::size_t>(out.sourceCount));
    if (std::find(sources.begin(), sources.end(), s.from) == sources.end()) {
      out.sources[static_cast<std::size_t>(out.sourceCount++)] = s.from;
    }
  }
  // The copy kept, or when none could be written, the best whole one read.
  const int toBeat = file->kept.exists() ? file->keptReading.markedSectors : file->fewestWholeMarks;
  if (toBeat >= 0 && reading.markedSectors >= toBeat) {
    return false;
  }
  std::sort(out.sources.begin(), out.sources.begin() + out.sourceCount, before);
  out.bytes = std::span(bytes).subspan(static_cast<std::size_t>(file->firstByte),
                                       static_cast<std::size_t>(file->planned.length()));
  return true;
}

PooledFile DumpPool::pooledFile(DiskPart part, int index) const {
  PooledFile out{};
  const int slot = slotOf(part, index);
  if (slot < 0) {
    return out;
  }
  const File& file = files[static_cast<std::size_t>(slot)];
  out.file = file.planned;
  out.kept = file.kept;
  out.keptReading = file.keptReading;
  out.disagreement = file.disagreement;
  if (file.records == Records::none) {
    out.missing = file.sectors;
  } else if (file.records == Records::sectors) {
    for (int i = 0; i < file.sectors; ++i) {
      if (const Sector& s = sectorOf(file, i); s.state == State::absent && out.missing++ == 0) {
        out.firstMissing = s.place;
      }
    }
  }
  return out;
}

const char* describeDumps(std::span<char> out, std::span<const Dump> dumps, bool withImage, const DumpWords& words) {
  std::size_t used = 0;
  out[0] = '\0';
  for (std::size_t i = 0; i < dumps.size() && used + 1 < out.size(); ++i) {
    const char* separator = i == 0 ? "" : i + 1 == dumps.size() ? words.andWord : words.comma;
    int added = std::snprintf(out.data() + used, out.size() - used, "%s", separator);
    used = std::min(out.size() - 1, used + static_cast<std::size_t>(std::max(added, 0)));
    const bool revolution = dumps[i].revolution;
    added = withImage ? std::snprintf(out.data() + used, out.size() - used,
                                      revolution ? words.revolutionOfImage : words.ofImage,
                                      ShownPath(dumps[i].image).text(), diskNumber(dumps[i].disk))
                      : std::snprintf(out.data() + used, out.size() - used,
                                      revolution ? words.revolutionAlone : words.alone, diskNumber(dumps[i].disk));
    used = std::min(out.size() - 1, used + static_cast<std::size_t>(std::max(added, 0)));
  }
  return out.data();
}

const char* describeDump(std::span<char> out, const Dump& dump, bool withImage, const DumpWords& words) {
  return describeDumps(out, {&dump, 1}, withImage, words);
}

}  // namespace d88cut
