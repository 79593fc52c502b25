// The reader's way to the image's bytes: a position of its own and a window
// of the file around it, filled over the tracks the reads are said to want.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "d88_format.h"
#include "image_file.h"
#include "image_formats.h"
#include "record_index.h"
#include "sector_read.h"
#include "system_error.h"
#include "track_table.h"

namespace d88 {

// The window holds a whole track and its neighbours, and goes to the file
// (unbuffered: this is its buffer) only for bytes outside it. No read
// reaches the end it is given (the current disk's); what a read could not
// get is for the caller to tell by failure() and endFault().
class FileWindow {
 public:
  FileWindow() = default;
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  [[nodiscard]] platform::ImageFile& file() { return image; }
  [[nodiscard]] const platform::ImageFile& file() const { return image; }

  // Holds nothing and reads ahead as told nothing: for the next file.
  void reset();

  // From now on (until reset) the bytes are those of `disk`, an image of
  // another format decoded, and not the file's; the file stays open for
  // the check that it has not changed.
  void serve(const ConvertedImage& disk) {
    converted = disk;
    fromMemory = true;
  }

  // Bytes of what the reads read: the file, or the decoded disk.
  [[nodiscard]] std::int64_t sourceSize() const {
    return fromMemory ? static_cast<std::int64_t>(converted.disk.size()) : image.size();
  }

  // Copies up to `size` bytes at `offset` of what the reads read, past the
  // window; returns how many arrived, `error` set when they could not be read.
  std::size_t readSource(std::int64_t offset, std::uint8_t* dest, std::size_t size, platform::Error& error);

  // No read reaches `bytesEnd`; a read cut short there is cut by `cut`
  // (diskEnded or imageEnded), as endFault() says.
  void endAt(std::int64_t bytesEnd, SectorFault cut);

  // The tracks (of whichever disk is current) that the next reads want (see
  // D88Reader::readAhead), where the disk's tracks lie and which of them
  // have been walked: both are looked at for every fill from then on.
  void readAhead(const TrackSet& tracks, TrackTable& layout, const RecordIndex& walked) {
    ahead = tracks;
    table = &layout;
    walks = &walked;
    readsAhead = true;
  }

  [[nodiscard]] std::int64_t position() const { return cursor; }
  bool seekTo(std::int64_t target) {
    if (target < 0) {
      return false;
    }
    cursor = target;
    return true;
  }
  bool skip(std::uint16_t size) { return seekTo(cursor + size); }

  // Reads up to `size` bytes at the position; returns how many arrived.
  // Inline for the many small reads that the window already holds.
  std::size_t readUpTo(std::uint8_t* dest, std::size_t size) {
    if (const std::uint8_t* bytes = held(cursor, size)) {
      std::copy_n(bytes, size, dest);  // dest may be null when size is 0
      cursor += static_cast<std::int64_t>(size);
      return size;
    }
    return readOutside(dest, size);
  }
  bool readExactly(std::uint8_t* dest, std::size_t size) { return readUpTo(dest, size) == size; }

  // The `size` bytes at `offset`, when the window holds them all and they
  // lie before the end; null otherwise.
  [[nodiscard]] const std::uint8_t* held(std::int64_t offset, std::size_t size) const {
    return offset >= windowStart && offset + static_cast<std::int64_t>(size) <= heldEnd
               ? window.data() + (offset - windowStart)
               : nullptr;
  }

  // The bytes from the position on that the window holds, up to the end;
  // empty when it holds none there.
  [[nodiscard]] std::span<const std::uint8_t> heldFromPosition() const {
    if (cursor < windowStart || cursor >= heldEnd) {
      return {};
    }
    return {window.data() + (cursor - windowStart), static_cast<std::size_t>(heldEnd - cursor)};
  }

  // Before a read of the record at `offset`, as far as `max` bytes of its
  // data, from the track whose first record is at the position: when the
  // window does not hold it, but it lies near, fills the window from the
  // position, as a walk would fill it, so that it holds the track's other
  // records too, which the reads of a run want next.
  void fillAroundRecord(std::int64_t offset, int max);

  // The failure of a read of the file since the last forgetFailure().
  [[nodiscard]] platform::Error failure() const { return readFailure; }
  void forgetFailure() { readFailure = {}; }
  void fail(platform::Error error) { readFailure = error; }

  // Why a read came short of what it wanted: the file could not be read,
  // or the bytes end there.
  [[nodiscard]] SectorFault endFault() const { return readFailure ? SectorFault::readError : cutFault; }

 private:
  // The bytes a fill of the window reads.
  struct Stretch {
    std::int64_t start;
    std::int64_t end;
  };

  [[nodiscard]] bool inWindow(std::int64_t offset, std::size_t size) const {
    const std::int64_t from = offset - windowStart;
    return from >= 0 && static_cast<std::size_t>(from) + size <= windowLength;
  }
  std::size_t readOutside(std::uint8_t* dest, std::size_t size);
  std::size_t readDirect(std::uint8_t* dest, std::size_t size);
  bool fill();
  Stretch aheadStretch();
  [[nodiscard]] bool holdsRecord(std::int64_t offset, int max) const;

  static constexpr std::size_t kWindowSize = std::size_t{48} * 1024;
  // Unwanted bytes between wanted tracks that a fill reads through: about
  // what another read of the file costs.
  static constexpr std::int64_t kReadThrough = std::int64_t{12} * 1024;

  TrackTable* table = nullptr;         // when readsAhead
  const RecordIndex* walks = nullptr;  // when readsAhead
  platform::ImageFile image;
  ConvertedImage converted;
  bool fromMemory = false;
  platform::Error readFailure;
  std::int64_t cursor = 0;  // where the next read starts
  std::int64_t end = 0;
  SectorFault cutFault = SectorFault::diskEnded;
  bool readsAhead = false;
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;  // bytes of `window` that hold the file from windowStart
  std::int64_t heldEnd = 0;      // the end of those bytes, or the end when it comes first
  TrackSet ahead{};
  std::array<std::uint8_t, kWindowSize> window;
};

}  // namespace d88
