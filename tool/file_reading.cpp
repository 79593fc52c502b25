// readFile: a planned file's runs, sector by sector.
#include "file_reading.h"

namespace d88cut {

namespace {

// A piece of a run that starts `runOffset` bytes into its file, as the file's sector.
SectorCopy copyOf(const d88::RunPiece& piece, int runOffset) {
  return {piece.place,       runOffset + piece.offset,
          piece.size,        piece.read.bytes == piece.size && piece.read.fault != d88::SectorFault::readError,
          piece.read.status, piece.read.deletedMark};
}

}  // namespace

FileReading readFile(d88::D88Reader& reader, std::span<std::uint8_t> buffer, const PlannedFile& file,
                     std::span<SectorCopy> sectors) {
  FileReading reading;
  reading.file = file;
  if (file.length() > static_cast<int>(buffer.size())) {
    return reading;
  }
  int offset = 0;
  for (const CutEntry& run : file.runList()) {
    reader.readSectors(run.track, sectorOn(run.track, run.firstSector), buffer.data() + offset, run.length,
                       [&](const d88::RunPiece& piece) {
                         if (static_cast<std::size_t>(reading.sectors) < sectors.size()) {
                           sectors[static_cast<std::size_t>(reading.sectors)] = copyOf(piece, offset);
                         }
                         ++reading.sectors;
                         if (piece.read.bytes == piece.size) {
                           ++reading.wholeSectors;
                         } else if (reading.sectors - reading.wholeSectors == 1) {
                           reading.firstBad = piece;
                         }
                         if (piece.read.fault == d88::SectorFault::readError && !reading.readError) {
                           reading.readError = piece.read.error;
                         }
                         // A sector not found has no marks; one found has them whatever it holds.
                         if ((piece.read.status != 0 || piece.read.deletedMark != 0) && reading.markedSectors++ == 0) {
                           reading.firstMarked = piece;
                         }
                         return true;
                       });
    offset += run.length;
  }
  return reading;
}

}  // namespace d88cut
