// FileWindow: the reads that go to the file, and which bytes each fill of
// the window reads.
#include "file_window.h"

#include <cstring>

namespace d88 {

void FileWindow::reset() {
  image.close();
  readFailure = {};
  cursor = 0;
  windowLength = 0;
  heldEnd = 0;
  readsAhead = false;
  fromMemory = false;
  converted = {};
}

std::size_t FileWindow::readSource(std::int64_t offset, std::uint8_t* dest, std::size_t size, platform::Error& error) {
  if (!fromMemory) {
    return image.readAt(offset, dest, size, error);
  }
  // Room that a later conversion took over holds another image.
  if (!isCurrent(converted)) {
    error = platform::readFault(platform::ReadFault::changed);
    return 0;
  }
  const auto decoded = static_cast<std::int64_t>(converted.disk.size());
  const std::int64_t from = std::clamp<std::int64_t>(offset, 0, decoded);
  const auto got = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), decoded - from));
  std::copy_n(converted.disk.data() + from, got, dest);
  if (got < size) {
    error = converted.readError;
  }
  return got;
}

void FileWindow::endAt(std::int64_t bytesEnd, SectorFault cut) {
  end = bytesEnd;
  cutFault = cut;
  heldEnd = std::min(windowStart + static_cast<std::int64_t>(windowLength), end);
}

void FileWindow::fillAroundRecord(std::int64_t offset, int max) {
  if (!holdsRecord(offset, max) && offset - cursor < static_cast<std::int64_t>(kWindowSize / 2)) {
    fill();
    readFailure = {};  // the record's own read says what failed
  }
}

bool FileWindow::holdsRecord(std::int64_t offset, int max) const {
  if (!inWindow(offset, kSectorHeaderSize)) {
    return false;
  }
  const std::uint16_t dataSize = readLe16(window.data() + (offset - windowStart) + kDataSizeOffset);
  return inWindow(offset + static_cast<std::int64_t>(kSectorHeaderSize),
                  static_cast<std::size_t>(std::clamp(max, 0, int{dataSize})));
}

bool FileWindow::fill() {
  // Never past the end, which no read reaches: at the end of the file, a
  // read that asked for more would ask again to learn that.
  const Stretch stretch = readsAhead ? aheadStretch() : Stretch{cursor, end};
  windowStart = stretch.start;
  const auto wanted = static_cast<std::size_t>(
      std::clamp<std::int64_t>(std::min(stretch.end, end) - windowStart, 0, std::int64_t{kWindowSize}));
  windowLength = readSource(windowStart, window.data(), wanted, readFailure);
  if (readFailure) {
    windowLength = 0;
  }
  heldEnd = std::min(windowStart + static_cast<std::int64_t>(windowLength), end);
  return inWindow(cursor, 1);
}

// Tracks are told apart by where they are stored; several that start at
// one place (which only a hostile disk has) count as wanted when one is.
FileWindow::Stretch FileWindow::aheadStretch() {
  // Before a disk is current its header is read, alone: which of its
  // tracks the reads want is known only once its track table is.
  if (!table->hasDisk()) {
    return {cursor, cursor + static_cast<std::int64_t>(kDiskHeaderSize)};
  }
  const std::span<const TrackStart> starts = table->byPosition();
  const TrackStart* begin = starts.data();
  const TrackStart* last = begin + starts.size();
  struct Place {
    bool wanted = false;
    bool walked = false;               // a wanted track there has been walked
    const TrackStart* next = nullptr;  // the first track stored after it
  };
  auto placeAt = [&](const TrackStart* start) {
    Place place;
    for (const std::int64_t position = start->position; start != last && start->position == position; ++start) {
      if (ahead[static_cast<std::size_t>(start->track)]) {
        place.wanted = true;
        place.walked = place.walked || walks->track(start->track).state != IndexedTrack::State::unknown;
      }
    }
    place.next = start;
    return place;
  };
  auto placeBefore = [begin](const TrackStart* start) {
    const std::int64_t position = (start - 1)->position;
    while (start != begin && (start - 1)->position == position) {
      --start;
    }
    return start;
  };
  const TrackStart* next = std::upper_bound(
      begin, last, cursor, [](std::int64_t position, const TrackStart& start) { return position < start.position; });
  // Before the first track lies the disk's header, which counts as wanted.
  const TrackStart* own = next != begin ? placeBefore(next) : nullptr;
  if (own != nullptr && !placeAt(own).wanted) {
    return {cursor, end};
  }
  // On from the position over the tracks as they lie in the file, to the
  // end of the last wanted one before a stretch too long to read through.
  const std::int64_t limit = cursor + static_cast<std::int64_t>(kWindowSize);
  Stretch stretch{cursor, cursor};
  bool wanted = true;
  for (const TrackStart* start = next;;) {
    const std::int64_t placeEnd = start != last ? start->position : end;
    if (wanted) {
      stretch.end = std::min(placeEnd, limit);
    }
    if (start == last || placeEnd >= limit || placeEnd - stretch.end > kReadThrough) {
      break;
    }
    const Place place = placeAt(start);
    wanted = place.wanted;
    start = place.next;
  }
  // From the first record of the position's own track, whose records a
  // read may want in any order, and back over the wanted tracks before it
  // that no read has walked yet, which a plan that goes back for them will
  // find here; as far as the window has room.
  auto fits = [&stretch](const TrackStart* start) {
    return stretch.end - start->position <= static_cast<std::int64_t>(kWindowSize);
  };
  if (own == nullptr || !fits(own)) {
    return stretch;
  }
  stretch.start = own->position;
  for (const TrackStart* start = own; start != begin;) {
    start = placeBefore(start);
    const Place place = placeAt(start);
    if (!place.wanted || place.walked || !fits(start)) {
      break;
    }
    stretch.start = start->position;
  }
  return stretch;
}

std::size_t FileWindow::readDirect(std::uint8_t* dest, std::size_t size) {
  platform::Error error;
  const std::size_t got = readSource(cursor, dest, size, error);
  // What failed before may have lain in the window's other bytes.
  readFailure = error;
  cursor += static_cast<std::int64_t>(got);
  return got;
}

std::size_t FileWindow::readOutside(std::uint8_t* dest, std::size_t size) {
  // A decoded disk that ends where its image could no longer be read ends
  // with that failure.
  if (fromMemory && converted.readError && cursor + static_cast<std::int64_t>(size) > sourceSize()) {
    readFailure = converted.readError;
  }
  if (cursor >= end) {
    return 0;
  }
  size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), end - cursor));
  std::size_t copied = 0;
  while (copied < size) {
    if (cursor < windowStart || cursor - windowStart >= static_cast<std::int64_t>(windowLength)) {
      if (!fill()) {
        // A failing stretch of the file spoils the whole window; the bytes
        // wanted may still be readable on their own.
        if (readFailure) {
          copied += readDirect(dest + copied, size - copied);
        }
        break;  // the file ends here, or cannot be read
      }
    }
    const auto offset = static_cast<std::size_t>(cursor - windowStart);
    const std::size_t piece = std::min(size - copied, windowLength - offset);
    std::memcpy(dest + copied, window.data() + offset, piece);
    copied += piece;
    cursor += static_cast<std::int64_t>(piece);
  }
  return copied;
}

}  // namespace d88
