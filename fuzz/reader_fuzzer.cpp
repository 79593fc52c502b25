// libFuzzer target for D88Reader: the input is the image, and also, read
// from its end, a script of operations with track indices, IDs and lengths.
// Every result is checked against the invariants of the reader and against
// ImageModel, and every read gets a heap buffer of exactly the size asked,
// so that AddressSanitizer sees any byte written past it. Every read is also
// made on a copy of the image whose bytes outside the current disk are all
// changed (inverted once per input), and must give the same: no walk reads
// outside its disk. The copy's reader holds at most a few records in its
// index (as many as the input's size gives, 0 to 60), so that its walks go
// past the index on small inputs as they do on disks of long chains.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "d88_reader.h"
#include "extract_plan.h"
#include "fuzz_check.h"
#include "image_formats.h"
#include "image_model.h"
#include "memory_file.h"
#include "outside_disk.h"

namespace {

constexpr int kMaxOperations = 48;
// The copy's reader holds at most the input's size modulo this in its index.
constexpr int kIndexLimits = 61;
constexpr int kMaxLength = static_cast<int>(d88cut::kTransferBufferSize);

// A destination of exactly `size` bytes: even a read of 0 bytes gets a
// real allocation, so that a write into it is an overflow, not a null store.
class Destination {
 public:
  explicit Destination(int size) : bytes(new std::uint8_t[static_cast<std::size_t>(size)]) {}
  [[nodiscard]] std::uint8_t* data() const { return bytes.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes;
};

bool sameBytes(const std::uint8_t* a, const std::uint8_t* b, int count) {
  return count == 0 || std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}

// The nominal size a run counts every sector as; a size code outside 0-23
// makes the whole length one piece.
std::int64_t pieceSize(int n, int length) { return n >= 0 && n < 24 ? std::int64_t{128} << n : std::int64_t{length}; }

// Where the model puts what it reads; only the reader's destinations need
// to be exact allocations.
std::vector<std::uint8_t>& modelBuffer() {
  static std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kMaxLength));
  return buffer;
}

bool sameRead(const d88::SectorRead& a, const d88::SectorRead& b) {
  return a.bytes == b.bytes && a.fault == b.fault && a.dataSize == b.dataSize && a.deletedMark == b.deletedMark &&
         a.status == b.status && a.error == b.error;
}

d88::SectorId idOf(int c, int h, int r, int n) { return {c, h, r, n}; }

bool sameWalk(const d88::TrackWalk& a, const d88::TrackWalk& b) {
  return a.records == b.records && a.end == b.end && a.error == b.error;
}

struct Fuzz {
  d88::D88Reader& reader;
  d88fuzz::ImageModel& model;
  // The reader of the image with the bytes outside the current disk changed.
  d88::D88Reader& elsewhere;
  d88fuzz::OutsideDisk& outside;

  void selectDisk(int index) {
    const bool selected = reader.selectDisk(index);
    D88_FUZZ_CHECK(selected == model.selectDisk(index));
    D88_FUZZ_CHECK(selected == (index >= 0 && index < reader.diskCount()));
    const char* name = reader.diskName();
    D88_FUZZ_CHECK(name != nullptr);
    D88_FUZZ_CHECK(std::memchr(name, '\0', d88::kDiskNameLength + 1) != nullptr);
    D88_FUZZ_CHECK(std::strlen(name) <= d88::kDiskNameLength);
    D88_FUZZ_CHECK(model.diskName() == name);
    D88_FUZZ_CHECK(reader.mediaType() == model.mediaType());
    D88_FUZZ_CHECK(reader.mediaType() >= -1 && reader.mediaType() <= 255);
    D88_FUZZ_CHECK(selected || reader.mediaType() == -1);
    D88_FUZZ_CHECK(reader.currentDiskOffset() == model.currentDiskOffset());
    D88_FUZZ_CHECK(reader.currentDiskSize() == model.currentDiskSize());
    D88_FUZZ_CHECK(!selected || reader.currentDiskEnd() == model.currentDiskEnd());
    D88_FUZZ_CHECK((reader.currentDiskMissing() > 0) == model.currentDiskCutOff());
  }

  // selectDisk, and the same disk of the changed copy.
  void selectDiskAndElsewhere(int index, int firstSector, int lastSector) {
    selectDisk(index);
    // With no disk current nothing reads, and the file as it is serves.
    if (model.currentDiskOffset() >= 0) {
      D88_FUZZ_CHECK(outside.show(model.currentDiskOffset(), model.currentDiskEnd()));
    }
    // Opened again, so that nothing it read before the change is kept.
    D88_FUZZ_CHECK(elsewhere.open(outside.path()));
    D88_FUZZ_CHECK(elsewhere.diskCount() == reader.diskCount());
    D88_FUZZ_CHECK(elsewhere.selectDisk(index) == (model.currentDiskOffset() >= 0));
    D88_FUZZ_CHECK(elsewhere.currentDiskEnd() == reader.currentDiskEnd());
    elsewhere.setSectorRange(firstSector, lastSector);
  }

  void readSector(int track, int c, int h, int r, int n, int max) {
    const Destination got(max);
    const Destination again(max);
    std::uint8_t* expected = modelBuffer().data();
    const d88::SectorRead read = reader.readSectorRecord(track, idOf(c, h, r, n), got.data(), max);
    D88_FUZZ_CHECK(read.bytes >= 0 && read.bytes <= max);
    D88_FUZZ_CHECK(read.fault != d88::SectorFault::none || read.bytes == max);
    D88_FUZZ_CHECK(sameRead(read, model.readSectorRecord(track, c, h, r, n, expected, max)));
    D88_FUZZ_CHECK(sameBytes(got.data(), expected, read.bytes));
    D88_FUZZ_CHECK(sameRead(read, elsewhere.readSectorRecord(track, idOf(c, h, r, n), again.data(), max)));
    D88_FUZZ_CHECK(sameBytes(got.data(), again.data(), read.bytes));
  }

  void readSectors(int track, int c, int h, int r, int n, int length) {
    const Destination got(length);
    const Destination again(length);
    std::uint8_t* expected = modelBuffer().data();
    std::vector<d88::RunPiece> pieces;
    const int total =
        reader.readSectors(track, idOf(c, h, r, n), got.data(), length, [&pieces](const d88::RunPiece& piece) {
          pieces.push_back(piece);
          return piece.read.bytes == piece.size;
        });
    D88_FUZZ_CHECK(total >= 0 && total <= length);
    D88_FUZZ_CHECK(total == length || total % pieceSize(n, length) == 0);
    D88_FUZZ_CHECK(total == model.readSectors(track, c, h, r, n, expected, length));
    D88_FUZZ_CHECK(sameBytes(got.data(), expected, total));
    // Each piece is the read of its sector alone.
    for (const d88::RunPiece& piece : pieces) {
      const d88::SectorPlace& at = piece.place;
      const d88::SectorRead alone =
          model.readSectorRecord(at.track, at.id.c, at.id.h, at.id.r, at.id.n, expected, piece.size);
      D88_FUZZ_CHECK(sameRead(piece.read, alone));
      D88_FUZZ_CHECK(sameBytes(got.data() + piece.offset, expected, alone.bytes));
    }
    std::size_t at = 0;
    bool same = true;
    const int totalElsewhere =
        elsewhere.readSectors(track, idOf(c, h, r, n), again.data(), length, [&](const d88::RunPiece& piece) {
          same = same && at < pieces.size() && sameRead(piece.read, pieces[at].read) &&
                 sameBytes(got.data() + piece.offset, again.data() + piece.offset, piece.read.bytes);
          ++at;
          return piece.read.bytes == piece.size;
        });
    D88_FUZZ_CHECK(same && at == pieces.size() && totalElsewhere == total);
  }

  // Returns the IDs listed, so that later reads can ask for sectors that exist.
  std::vector<std::uint8_t> readSectorIds(int track, int max) {
    const Destination got(max);
    const Destination again(max);
    std::uint8_t* expected = modelBuffer().data();
    const int count = reader.readSectorIds(track, got.data(), max);
    D88_FUZZ_CHECK(count >= 0 && count <= max);
    D88_FUZZ_CHECK(count % static_cast<int>(d88::kSectorIdSize) == 0);
    D88_FUZZ_CHECK(count == model.readSectorIds(track, expected, max));
    D88_FUZZ_CHECK(sameBytes(got.data(), expected, count));
    D88_FUZZ_CHECK(count == elsewhere.readSectorIds(track, again.data(), max));
    D88_FUZZ_CHECK(sameBytes(got.data(), again.data(), count));
    // walkRecords walks as the listing does, only without its room.
    const int listedCount = count / static_cast<int>(d88::kSectorIdSize);
    const int records = reader.walkRecords(track).records;
    const bool roomFull = max - count >= 0 && max - count < static_cast<int>(d88::kSectorIdSize);
    D88_FUZZ_CHECK(roomFull ? records >= listedCount : records == listedCount);
    std::vector<std::uint8_t> listed(static_cast<std::size_t>(count));
    std::copy_n(got.data(), listed.size(), listed.begin());
    return listed;
  }

  void walkRecords(int track) {
    const d88::TrackWalk walk = reader.walkRecords(track);
    D88_FUZZ_CHECK(walk.records >= 0);
    D88_FUZZ_CHECK(sameWalk(walk, model.walkRecords(track)));
    D88_FUZZ_CHECK(sameWalk(walk, elsewhere.walkRecords(track)));
  }
};

int anyTrack(FuzzedDataProvider& script) { return script.ConsumeIntegralInRange(-2, d88::kTrackCount + 1); }

// Mostly values a header can hold, sometimes one just outside them.
int anyIdByte(FuzzedDataProvider& script) { return script.ConsumeIntegralInRange(-1, 256); }

int anySizeCode(FuzzedDataProvider& script) { return script.ConsumeIntegralInRange(-1, 25); }

int anyLength(FuzzedDataProvider& script) {
  // Short lengths are the interesting ones; the longest, up to the whole
  // transfer buffer, come up now and then (each costs a large allocation).
  switch (script.ConsumeIntegralInRange(0, 15)) {
    case 0:
      return script.ConsumeIntegralInRange(0, kMaxLength);
    case 1:
    case 2:
      return script.ConsumeIntegralInRange(0, 20000);
    default:
      return script.ConsumeIntegralInRange(0, 1100);
  }
}

int anySectorNumber(FuzzedDataProvider& script) {
  return script.ConsumeBool() ? script.ConsumeIntegralInRange(-1, 20) : script.ConsumeIntegral<int>();
}

// No track, every track, a stretch of them, or any of them.
d88::TrackSet anyTrackSet(FuzzedDataProvider& script) {
  d88::TrackSet tracks{};
  switch (script.ConsumeIntegralInRange(0, 3)) {
    case 0:
      break;
    case 1:
      tracks.fill(true);
      break;
    case 2: {
      const int from = script.ConsumeIntegralInRange(0, d88::kTrackCount - 1);
      const int to = script.ConsumeIntegralInRange(from, d88::kTrackCount - 1);
      std::fill(tracks.begin() + from, tracks.begin() + to + 1, true);
      break;
    }
    default:
      for (bool& wanted : tracks) {
        wanted = script.ConsumeBool();
      }
      break;
  }
  return tracks;
}

void runScript(Fuzz& fuzz, FuzzedDataProvider& script) {
  // IDs listed by the last readSectorIds, so that reads find real records.
  std::vector<std::uint8_t> ids;
  int idTrack = 0;
  int first = 1;
  int last = 16;
  for (int op = 0; op < kMaxOperations && script.remaining_bytes() > 0; ++op) {
    switch (script.ConsumeIntegralInRange(0, 8)) {
      case 0:
        fuzz.selectDiskAndElsewhere(script.ConsumeIntegralInRange(-2, d88::kMaxDisks + 1), first, last);
        break;
      case 1: {
        first = anySectorNumber(script);
        last = anySectorNumber(script);
        fuzz.reader.setSectorRange(first, last);
        fuzz.model.setSectorRange(first, last);
        fuzz.elsewhere.setSectorRange(first, last);
        break;
      }
      case 2: {
        const int track = anyTrack(script);
        const int c = anyIdByte(script);
        const int h = anyIdByte(script);
        const int r = anyIdByte(script);
        fuzz.readSector(track, c, h, r, anySizeCode(script), anyLength(script));
        break;
      }
      case 3: {
        const int track = anyTrack(script);
        const int c = anyIdByte(script);
        const int h = anyIdByte(script);
        const int r = anyIdByte(script);
        fuzz.readSectors(track, c, h, r, anySizeCode(script), anyLength(script));
        break;
      }
      case 4: {
        idTrack = anyTrack(script);
        // Room for a few IDs, not always a multiple of 4.
        ids = fuzz.readSectorIds(idTrack, script.ConsumeIntegralInRange(0, 70));
        break;
      }
      case 5:
      case 6: {
        if (ids.empty()) {
          break;
        }
        const std::size_t at =
            script.ConsumeIntegralInRange<std::size_t>(0, ids.size() / d88::kSectorIdSize - 1) * d88::kSectorIdSize;
        const int c = ids[at + d88::kSectorCOffset];
        const int h = ids[at + d88::kSectorHOffset];
        const int r = ids[at + d88::kSectorROffset];
        const int n = ids[at + d88::kSectorNOffset];
        if (script.ConsumeBool()) {
          fuzz.readSector(idTrack, c, h, r, n, anyLength(script));
        } else {
          fuzz.readSectors(idTrack, c, h, r, n, anyLength(script));
        }
        break;
      }
      case 7:
        fuzz.walkRecords(anyTrack(script));
        break;
      case 8:
        // The reader alone: what its reads find must not depend on it.
        fuzz.reader.readAhead(anyTrackSet(script));
        break;
      default:
        break;
    }
  }
}

// Before open, and after a failed selectDisk, nothing reads.
void checkNothingReads(d88::D88Reader& reader) {
  const Destination dest(256);
  D88_FUZZ_CHECK(reader.readSector(0, {0, 0, 1, 1}, dest.data(), 256) == 0);
  D88_FUZZ_CHECK(reader.readSectors(0, {0, 0, 1, 1}, dest.data(), 256) == 0);
  D88_FUZZ_CHECK(reader.readSectorIds(0, dest.data(), 256) == 0);
  D88_FUZZ_CHECK(reader.walkRecords(0).records == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Images of the other formats are the format target's: what the model
  // reads is D88 alone.
  if (d88::formatOf(nullptr, {data, std::min(size, d88::kDiskHeaderSize)}, static_cast<std::int64_t>(size)) !=
      d88::ImageFormat::d88) {
    return 0;
  }
  static d88fuzz::MemoryFile file;
  D88_FUZZ_CHECK(file.hold(data, size));
  d88fuzz::ImageModel model({data, size});
  // Kept from input to input (a reader is too large to set up for each),
  // and so closed first: then it is as new, but for the sector range, which
  // only setSectorRange sets.
  static d88::D88Reader reader;
  D88_FUZZ_CHECK(reader.open(nullptr));
  reader.setSectorRange(1, 16);
  checkNothingReads(reader);
  D88_FUZZ_CHECK(!reader.selectDisk(0));

  D88_FUZZ_CHECK(reader.open(file.path()));
  const int count = reader.diskCount();
  D88_FUZZ_CHECK(count >= 0 && count <= d88::kMaxDisks);
  D88_FUZZ_CHECK(count == model.diskCount());
  checkNothingReads(reader);

  // Every index, and the bad ones on either side.
  static d88::D88Reader elsewhere;
  elsewhere.limitIndex(static_cast<int>(size % kIndexLimits));
  static d88fuzz::OutsideDisk outside;
  D88_FUZZ_CHECK(outside.take({data, size}, model));
  Fuzz fuzz{reader, model, elsewhere, outside};
  for (int index = -2; index <= count + 1; ++index) {
    fuzz.selectDisk(index);
    if (index >= 0 && index < count) {
      D88_FUZZ_CHECK(reader.currentDiskOffset() == model.diskOffset(index));
    } else {
      checkNothingReads(reader);
    }
  }
  fuzz.selectDiskAndElsewhere(0, 1, 16);
  FuzzedDataProvider script(data, size);
  runScript(fuzz, script);

  D88_FUZZ_CHECK(reader.open(nullptr));
  D88_FUZZ_CHECK(reader.diskCount() == 0);
  D88_FUZZ_CHECK(!reader.selectDisk(0));
  checkNothingReads(reader);
  return 0;
}
