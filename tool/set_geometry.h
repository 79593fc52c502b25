// How the set's disks are laid out: the numbering of every track's
// sectors, the one sector size, and where the signature sector lies.
#pragma once

#include "d88_format.h"

namespace d88cut {

// Every track numbers its sectors 1-16; a run steps from 16 to the next track.
inline constexpr int kFirstSector = 1;
inline constexpr int kLastSector = 16;
// Every sector of the set is 256 bytes (size code 1).
inline constexpr int kSizeCode = 1;
inline constexpr int kSectorSize = 256;

// The ID of sector `r` on track index `track` (cylinder track >> 1, head
// track & 1), as the set's disks number them.
constexpr d88::SectorId sectorOn(int track, int r) { return {track >> 1, track & 1, r, kSizeCode}; }

// The signature sector, whose first byte names the disk: track 2, R 1.
inline constexpr int kSignatureTrack = 2;
inline constexpr d88::SectorId kSignatureSector = sectorOn(kSignatureTrack, kFirstSector);

}  // namespace d88cut
