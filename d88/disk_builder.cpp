// DiskBuilder: records laid out as a D88 disk stores them, with the counts
// and the size that make the reader end a damaged image where it is cut.
#include "disk_builder.h"

#include <algorithm>
#include <cstring>

namespace d88 {

namespace {

void putLe16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void putLe32(std::uint8_t* at, std::uint32_t value) {
  putLe16(at, value & 0xFFFF);
  putLe16(at + 2, value >> 16);
}

constexpr int kLargestRecordCount = 0xFFFF;

}  // namespace

bool DiskBuilder::beginTrack(int index, int sectors, int sectorSize) {
  // A track still open is closed first, since its records get their count only in endTrack().
  if (inTrack) {
    endTrack();
  }
  if (damage) {
    return false;
  }
  inTrack = true;
  // Set even for a track that is not kept, so that damage inside it still adds its unread sectors
  // to `missing`.
  claimed = sectors;
  passed = 0;
  records = 0;
  nominal = sectorSize;
  trackStart = used;
  // An entry of 0 means free: `used` starts at kDiskHeaderSize, so no stored offset is 0. The
  // first record sets the entry, so an undamaged track that got none may be begun again.
  const bool kept = index >= 0 && index < kTrackCount && trackOffsets[static_cast<std::size_t>(index)] == 0;
  track = kept ? index : -1;
  return kept;
}

bool DiskBuilder::addRecord(SectorId id, RecordMarks marks, const std::uint8_t* data, int size, std::uint8_t fill) {
  if (!inTrack || damage) {
    return false;
  }
  if (track < 0) {
    ++passed;
    return true;
  }
  const auto bytes = static_cast<std::size_t>(std::max(size, 0));
  // `used` can start beyond a small room, so that is tested before the unsigned subtraction, which
  // would wrap. A size above 0xFFFF does not fit the 16-bit size field. The refused sector is not
  // yet in `passed`, so damaged() counts it as unread.
  if (size > 0xFFFF || room.size() < used || room.size() - used < kSectorHeaderSize + bytes) {
    damaged();
    return false;
  }
  std::uint8_t* header = room.data() + used;
  std::fill_n(header, kSectorHeaderSize, std::uint8_t{0});
  header[kSectorCOffset] = static_cast<std::uint8_t>(id.c);
  header[kSectorHOffset] = static_cast<std::uint8_t>(id.h);
  header[kSectorROffset] = static_cast<std::uint8_t>(id.r);
  header[kSectorNOffset] = static_cast<std::uint8_t>(id.n);
  header[kDeletedMarkOffset] = marks.deletedMark;
  header[kStatusOffset] = marks.status;
  putLe16(header + kDataSizeOffset, static_cast<std::uint32_t>(bytes));
  if (data != nullptr) {
    std::memcpy(header + kSectorHeaderSize, data, bytes);
  } else {
    std::fill_n(header + kSectorHeaderSize, bytes, fill);
  }
  if (records == 0) {
    trackOffsets[static_cast<std::size_t>(track)] = static_cast<std::uint32_t>(trackStart);
  }
  used += kSectorHeaderSize + bytes;
  ++records;
  ++passed;
  return true;
}

void DiskBuilder::endTrack() {
  if (!inTrack) {
    return;
  }
  inTrack = false;
  // A damaged track counts the sectors it still claimed: a walk of it then
  // ends with the image's bytes, as one of a cut-off D88 image does.
  const int unread = damage ? std::max(claimed - passed, 0) : 0;
  // With 9 sectors claimed, 4 passed and 3 of those stored, damage leaves 5 unread and each stored
  // header gets the count 8; without damage it gets 3.
  const auto count = static_cast<std::uint32_t>(std::min(records + unread, kLargestRecordCount));
  std::size_t at = trackStart;
  // The count is known only now, so the stored records are walked again by the sizes in their
  // headers.
  for (int i = 0; i < records; ++i) {
    std::uint8_t* header = room.data() + at;
    putLe16(header + kRecordCountOffset, count);
    at += kSectorHeaderSize + readLe16(header + kDataSizeOffset);
  }
  if (unread > 0 && track >= 0 && records == 0) {
    // Its first record would have lain where the bytes end.
    trackOffsets[static_cast<std::size_t>(track)] = static_cast<std::uint32_t>(used);
  }
  missing += std::int64_t{unread} * static_cast<std::int64_t>(kSectorHeaderSize + static_cast<std::size_t>(nominal));
  track = -1;
}

void DiskBuilder::damaged() {
  if (damage) {
    return;
  }
  // Set before endTrack(), which counts unread sectors only once it sees the damage.
  damage = true;
  endTrack();
}

std::size_t DiskBuilder::finish(std::uint8_t mediaType) {
  endTrack();
  if (room.size() < kDiskHeaderSize) {
    return 0;
  }
  std::uint8_t* header = room.data();
  std::fill_n(header, kDiskHeaderSize, std::uint8_t{0});
  header[kMediaTypeOffset] = mediaType;
  // Includes the missing bytes, so after damage the header can state more than is returned; capped
  // to fit its 32-bit field.
  const std::int64_t size = std::min<std::int64_t>(static_cast<std::int64_t>(used) + missing, 0xFFFFFFFF);
  putLe32(header + kDiskSizeOffset, static_cast<std::uint32_t>(size));
  for (std::size_t t = 0; t < trackOffsets.size(); ++t) {
    putLe32(header + kTrackTableOffset + t * kTrackEntrySize, trackOffsets[t]);
  }
  return used;
}

}  // namespace d88
