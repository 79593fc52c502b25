// D88Reader: disk enumeration, where a disk ends, track lookup, the one
// record walk that every sector read goes through, and the index of each
// track's walk.
#include "d88_reader.h"

#include <cstring>
#include <limits>
#include <span>

namespace d88 {

namespace {

bool idMatches(const std::uint8_t* header, SectorId id) {
  // A wanted value outside 0-255 matches no record.
  return sectorIdAt(header) == id;
}

// The record count rule: the record at `place` of a walk (0 for the
// track's first) ends it when its count is place + 1. The count is read
// again from every header, so with counts that disagree a walk goes on
// through whatever records follow.
bool endsWalk(std::uint16_t recordCount, std::int64_t place) { return place == std::int64_t{recordCount} - 1; }

std::uint16_t recordCountOf(const std::uint8_t* header) { return readLe16(header + kRecordCountOffset); }

}  // namespace

// The walk over records from the current position: each 16-byte header is
// handed to `visit` with its place (0 for the first), which returns true to
// go on; then its data is skipped. Every walk ends at a record count of 0,
// and where a whole header no longer fits before the disk's end. Each step
// moves at least 16 bytes on, so no walk is endless, and none reads another
// disk's records.
template <class Visit>
D88Reader::WalkEnd D88Reader::walkChain(Visit&& visit) {
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  for (std::int64_t place = 0;; ++place) {
    if (!window.readExactly(header.data(), header.size())) {
      return {false, window.endFault()};
    }
    if (recordCountOf(header.data()) == 0) {
      return {};
    }
    if (!visit(static_cast<const std::uint8_t*>(header.data()), place)) {
      return {true, SectorFault::none};
    }
    if (!window.skip(readLe16(header.data() + kDataSizeOffset))) {
      return {false, window.endFault()};
    }
  }
}

// The walk of one track from its first record, which also ends at the
// record count rule: `visit` returns true to stop at a header.
template <class Visit>
D88Reader::WalkEnd D88Reader::walkTrack(Visit&& visit) {
  bool stopped = false;
  const WalkEnd end = walkChain([&](const std::uint8_t* header, std::int64_t place) {
    stopped = visit(header);
    return !stopped && !endsWalk(recordCountOf(header), place);
  });
  return {stopped, stopped ? SectorFault::none : end.end};
}

void D88Reader::close() {
  window.reset();
  disksFound = 0;
  diskOffsets.fill(0);
  unreadHeader = {};
  clearCurrentDisk();
}

void D88Reader::clearCurrentDisk() {
  table.clear();
  setExtent({});
  mediaTypeByte = -1;
  writeProtectByte = -1;
  name.fill('\0');
  index.clear();
}

D88Reader::DiskExtent D88Reader::extentOf(std::int64_t offset, std::uint32_t sizeField, std::int64_t fileBytes) {
  const std::int64_t bySize = offset + sizeField;
  if (sizeField >= kDiskHeaderSize && bySize <= fileBytes) {
    return {bySize, 0, false};
  }
  // A size field below a header's size says nothing of where the disk ends;
  // one past the end of the file is cut off by it.
  return {fileBytes, sizeField >= kDiskHeaderSize ? bySize - fileBytes : 0, true};
}

void D88Reader::setExtent(const DiskExtent& disk) {
  extent = disk;
  window.endAt(disk.end, disk.endsWithFile ? SectorFault::imageEnded : SectorFault::diskEnded);
}

bool D88Reader::open(const char* path) {
  close();
  openFailure = {};
  if (path == nullptr) {
    return true;
  }
  platform::ImageFile& file = window.file();
  openFailure = file.open(path);
  if (openFailure) {
    return false;
  }
  // The headers lie a disk apart, so they are read straight from the file:
  // filling the window for each would copy all of it to use 688 bytes. Only
  // a header that lies whole within the file as it was opened is read, so
  // a file that holds more than its size says shows no disk made of bytes
  // that were never there.
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  std::int64_t diskStart = 0;
  while (disksFound < kMaxDisks && diskStart + std::int64_t{kDiskHeaderSize} <= file.size()) {
    platform::Error error;
    if (file.readAt(diskStart, header.data(), header.size(), error) != header.size()) {
      // A failing drive ends the disks here; those before it are good. A
      // header that falls short of the size noted at open was cut off
      // since: the file changed.
      unreadHeader = {disksFound, diskStart, error ? error : platform::readFault(platform::ReadFault::changed)};
      break;
    }
    diskOffsets[static_cast<std::size_t>(disksFound++)] = diskStart;
    const std::uint32_t sizeField = readLe32(header.data() + kDiskSizeOffset);
    // A size that does not even cover its own header leaves the start of
    // the next disk unknown: nothing after this disk can be trusted.
    if (sizeField < kDiskHeaderSize) {
      break;
    }
    diskStart += sizeField;
  }
  return true;
}

bool D88Reader::selectDisk(int index) {
  if (!window.file().isOpen()) {
    return false;
  }
  clearCurrentDisk();
  if (index < 0 || index >= disksFound) {
    return false;
  }
  const std::int64_t offset = diskOffsets[static_cast<std::size_t>(index)];
  std::array<std::uint8_t, kDiskHeaderSize> header{};
  window.forgetFailure();
  setExtent(extentOf(offset, 0, fileSize()));  // until the header says where the disk ends
  if (!window.seekTo(offset) || !window.readExactly(header.data(), header.size())) {
    // Open read this header whole: if it no longer can be, the file is
    // shorter than it was.
    if (!window.failure()) {
      window.fail(platform::readFault(platform::ReadFault::changed));
    }
    setExtent({});
    return false;
  }
  table.load(offset, header.data());
  setExtent(extentOf(offset, table.diskSize(), fileSize()));
  mediaTypeByte = header[kMediaTypeOffset];
  writeProtectByte = header[kWriteProtectOffset];
  const auto* nameBytes = header.data() + kDiskNameOffset;
  const auto* nameEnd = std::find(nameBytes, nameBytes + kDiskNameLength, std::uint8_t{0});
  std::copy(nameBytes, nameEnd, name.begin());
  return true;
}

std::int64_t D88Reader::diskOffsetOf(int index) const {
  return index >= 0 && index < disksFound ? diskOffsets[static_cast<std::size_t>(index)] : -1;
}

void D88Reader::setSectorRange(int first, int last) {
  firstSector = first;
  lastSector = last;
}

SectorFault D88Reader::seekTrack(int track) {
  std::int64_t first = 0;
  const SectorFault fault = table.firstRecord(track, first);
  if (fault == SectorFault::none) {
    window.seekTo(first);
  }
  return fault;
}

const IndexedTrack& D88Reader::indexedWalk(int track) {
  const IndexedTrack& walk = index.track(track);
  if (walk.state == IndexedTrack::State::unknown) {
    indexFrom(track);
    // What failed in the walk is for the reads of the tracks it left to
    // walking to find again.
    window.forgetFailure();
    seekTrack(track);
  }
  return walk;
}

// One walk from `track`'s first record that indexes its records, and those
// of every other track not yet walked whose first record it passes: a
// track's walk runs on the same records from its first, with its own places
// for the record count rule, so the walks of tracks that share records
// (every track at one chain, or each starting deeper into it) are one walk.
// Where it reaches the first record of a track already indexed whose walk
// ended where every walk through it ends (a record count of 0, the disk's
// end), it goes on over that track's entries instead of reading them again.
// Tracks the index cannot hold (it is full, or the image could not be
// read) are left to a walk for each read.
void D88Reader::indexFrom(int track) {
  // The tracks this walk carries, in the order their walks began.
  struct Live {
    std::int64_t from;  // the place of its first record in this walk
    int track;          // -1 once its walk has ended
  };
  std::array<Live, kTrackCount> live;  // NOLINT(cppcoreguidelines-pro-type-member-init): used up to liveEnd
  Live* liveEnd = live.data();
  int going = 0;  // walks not yet ended
  // Ends `walk` as `ended` says, whose records and own entries are counted
  // as places of this walk.
  auto finish = [&](Live& walk, const IndexedTrack& ended) {
    if (walk.track < 0) {
      return;
    }
    IndexedTrack& kept = index.track(walk.track);
    const int firstEntry = kept.first;
    kept = ended;
    kept.first = firstEntry;
    if (ended.state == IndexedTrack::State::indexed) {
      kept.records = static_cast<int>(ended.records - walk.from);
      kept.own = static_cast<int>(ended.own - walk.from);
    }
    walk.track = -1;
    --going;
  };
  // Ends the walks that began at `from`, a place where one began.
  auto finishFrom = [&](std::int64_t from, const IndexedTrack& ended) {
    Live* walk =
        std::lower_bound(live.data(), liveEnd, from, [](const Live& a, std::int64_t place) { return a.from < place; });
    for (; walk != liveEnd && walk->from == from; ++walk) {
      finish(*walk, ended);
    }
  };
  // Most records end no walk (a count of 1 only ends one that began
  // there), so the places between the first and the last where one began
  // are told apart first.
  std::int64_t firstFrom = std::numeric_limits<std::int64_t>::max();
  std::int64_t lastFrom = -1;
  auto finishAll = [&](const IndexedTrack& ended) {
    for (Live* walk = live.data(); walk != liveEnd; ++walk) {
      finish(*walk, ended);
    }
  };
  auto ending = [](SectorFault end, std::int64_t records, std::int64_t own, bool byCount, int tail) {
    return IndexedTrack{IndexedTrack::State::indexed, end, byCount, static_cast<int>(records),
                        static_cast<int>(own),        0,   tail};
  };
  const IndexedTrack walked{IndexedTrack::State::walked};

  // Takes on the tracks whose first record is at `at`, the walk's record
  // `place`; returns a track already indexed there that the walk can join.
  const std::span<const TrackStart> starts = table.byPosition();
  const TrackStart* startsBegin = starts.data();
  const TrackStart* startsEnd = startsBegin + starts.size();
  const TrackStart* next = startsBegin;
  std::int64_t nextStart = 0;  // the position of `next`, or past every one when none is left
  auto arrive = [&](std::int64_t at, std::int64_t place) -> const IndexedTrack* {
    const IndexedTrack* joined = nullptr;
    for (; next != startsEnd && next->position <= at; ++next) {
      IndexedTrack& other = index.track(next->track);
      if (next->position < at) {
        continue;  // its first record is not on this walk
      }
      if (other.state == IndexedTrack::State::unknown) {
        other.first = index.size();
        *liveEnd++ = {place, next->track};
        ++going;
        firstFrom = std::min(firstFrom, place);
        lastFrom = place;
      } else if (other.state == IndexedTrack::State::indexed && other.own == other.records && !other.endedByCount) {
        joined = &other;
      }
    }
    nextStart = next != startsEnd ? next->position : std::numeric_limits<std::int64_t>::max();
    return joined;
  };

  std::int64_t start = 0;
  table.firstRecord(track, start);
  const std::int64_t diskOffset = table.diskOffset();
  next = std::lower_bound(startsBegin, startsEnd, start,
                          [](const TrackStart& a, std::int64_t position) { return a.position < position; });
  arrive(start, 0);
  // The index keeps a record's offset from the disk's first byte in 32 bits.
  const std::int64_t storable = diskOffset + std::int64_t{std::numeric_limits<std::uint32_t>::max()};
  std::int64_t passed = 0;  // records of this walk so far
  bool stopped = false;
  index.beginWalk();
  window.seekTo(start);
  const WalkEnd end = walkChain([&](const std::uint8_t* header, std::int64_t place) {
    const std::int64_t at = window.position() - static_cast<std::int64_t>(kSectorHeaderSize);
    stopped = true;
    if (const IndexedTrack* joined = at >= nextStart ? arrive(at, place) : nullptr) {
      // From here each walk goes on as the joined one did, to its own count.
      for (int i = 0; i < joined->records && going > 0; ++i) {
        const std::int64_t from = place + i - index.record(joined->first + i).recordCount + 1;
        if (from >= firstFrom && from <= lastFrom) {
          finishFrom(from, ending(SectorFault::none, place + i + 1, place, true, joined->first));
        }
      }
      finishAll(ending(joined->end, place + joined->records, place, false, joined->first));
      return false;
    }
    if (index.full() || at > storable) {
      finishAll(walked);
      return false;
    }
    index.add(header, static_cast<std::uint32_t>(at - diskOffset));
    passed = place + 1;
    if (const std::int64_t from = place - recordCountOf(header) + 1; from >= firstFrom && from <= lastFrom) {
      finishFrom(from, ending(SectorFault::none, passed, passed, true, 0));
      stopped = going == 0;
    } else {
      stopped = false;
    }
    return !stopped;
  });
  if (!stopped) {
    finishAll(end.end == SectorFault::readError ? walked : ending(end.end, passed, passed, false, 0));
  }
}

void D88Reader::copyRecord(const std::uint8_t* header, std::uint8_t* dest, int max, SectorRead& result) {
  result.dataSize = readLe16(header + kDataSizeOffset);
  result.deletedMark = header[kDeletedMarkOffset];
  result.status = header[kStatusOffset];
  // Data may be shorter or longer than the size code says; a disk cut off
  // inside the data yields only the bytes that are there.
  const auto wanted = static_cast<std::size_t>(std::clamp(max, 0, int{result.dataSize}));
  result.bytes = static_cast<int>(window.readUpTo(dest, wanted));
  if (static_cast<std::size_t>(result.bytes) < wanted) {
    result.fault = window.endFault();
  } else {
    result.fault = result.dataSize < max ? SectorFault::shortData : SectorFault::none;
  }
  result.error = window.failure();
}

SectorRead D88Reader::lookUpRecord(int track, SectorId id, std::uint8_t* dest, int max) {
  SectorRead result;
  window.forgetFailure();
  result.fault = seekTrack(track);
  if (result.fault != SectorFault::none) {
    return result;
  }
  const IndexedTrack& walk = indexedWalk(track);
  if (walk.state != IndexedTrack::State::indexed) {
    return walkToRecord(id, dest, max);
  }
  std::uint32_t packed = 0;
  const int entry = packSectorId(id, packed) ? index.find(walk, packed) : -1;
  if (entry < 0) {
    result.fault = walk.end == SectorFault::imageEnded ? SectorFault::imageEnded : SectorFault::notFound;
    return result;
  }
  const std::int64_t at = table.diskOffset() + index.record(entry).offset;
  window.fillAroundRecord(at, max);
  std::array<std::uint8_t, kSectorHeaderSize> header{};
  if (window.seekTo(at) && window.readExactly(header.data(), header.size())) {
    copyRecord(header.data(), dest, max, result);
    return result;
  }
  // Read once, the header could not be read again: the walk says what that
  // means.
  window.forgetFailure();
  seekTrack(track);
  return walkToRecord(id, dest, max);
}

SectorRead D88Reader::walkToRecord(SectorId id, std::uint8_t* dest, int max) {
  SectorRead result;
  std::array<std::uint8_t, kSectorHeaderSize> found{};
  const WalkEnd end = walkTrack([&](const std::uint8_t* header) {
    if (!idMatches(header, id)) {
      return false;
    }
    std::copy_n(header, found.size(), found.begin());
    return true;
  });
  if (!end.stopped) {
    // A walk that reached the end the disk's size field gives has seen all
    // of the disk; one cut off by the image's end may have missed the
    // sector there.
    result.fault = end.end == SectorFault::none || end.end == SectorFault::diskEnded ? SectorFault::notFound : end.end;
    result.error = window.failure();
    return result;
  }
  copyRecord(found.data(), dest, max, result);
  return result;
}

int D88Reader::readSectorIds(int track, std::uint8_t* dest, int max) {
  window.forgetFailure();
  if (max < static_cast<int>(kSectorIdSize) || seekTrack(track) != SectorFault::none) {
    return 0;
  }
  if (const IndexedTrack& walk = indexedWalk(track); walk.state == IndexedTrack::State::indexed) {
    const int listed = std::min(walk.records, max / static_cast<int>(kSectorIdSize));
    for (int i = 0; i < listed; ++i) {
      const std::uint32_t id = index.idOf(RecordIndex::entryOf(walk, i));
      for (std::size_t b = 0; b < kSectorIdSize; ++b) {
        dest[static_cast<std::size_t>(i) * kSectorIdSize + b] = static_cast<std::uint8_t>(id >> (8 * b));
      }
    }
    return listed * static_cast<int>(kSectorIdSize);
  }
  int count = 0;
  walkTrack([&](const std::uint8_t* header) {
    std::memcpy(dest + count, header + kSectorCOffset, kSectorIdSize);
    count += static_cast<int>(kSectorIdSize);
    return max - count < static_cast<int>(kSectorIdSize);
  });
  return count;
}

TrackWalk D88Reader::walkRecords(int track) {
  TrackWalk result;
  window.forgetFailure();
  result.end = seekTrack(track);
  if (result.end != SectorFault::none) {
    return result;
  }
  if (const IndexedTrack& walk = indexedWalk(track); walk.state == IndexedTrack::State::indexed) {
    result.records = walk.records;
    result.end = walk.end;
    return result;
  }
  seekTrack(track);
  result.end = walkTrack([&](const std::uint8_t*) {
                 ++result.records;
                 return false;
               }).end;
  result.error = window.failure();
  return result;
}

}  // namespace d88
