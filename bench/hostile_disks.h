// The hostile disks the benchmarks time: as many records as a disk can make
// every walk pass, and headers that would lead a walk on into the next disk.
#pragma once

#include "d88_image_builder.h"

namespace bench {

// Junk records on each hostile disk: 256 KiB of record headers.
inline constexpr int kHostileRecords = 16384;

// Nothing but junk records: every read of the cut and of d88info walks from
// its track to the disk's end without finding its sector.
inline fixture::Disk emptyHostileDisk() { return fixture::endlessDisk(kHostileRecords); }

// `disk` with the junk in front of every track's sectors: every sector of
// the files is still there, each behind the junk of its track. The
// signature sector is not, so that recognition's read walks to the disk's
// end: a cut needs DiskNo 1.
inline fixture::Disk junkInFront(fixture::Disk disk) {
  disk.removeSector(2, 1);
  fixture::putJunkRecords(disk, kHostileRecords);
  fixture::disguiseHeaderAsRecord(disk);
  return disk;
}

// One chain of junk records that every track begins in, with the PART-1
// signature at its end: recognition walks the chain to its end, and so
// does every read of the plan, none of whose sectors is there.
inline fixture::Disk sharedChainDisk() {
  return fixture::chainDisk(kHostileRecords, fixture::ChainStarts::shared, fixture::kPart1Signature);
}

// The same chain, each track beginning deeper into it than the one before.
inline fixture::Disk staggeredChainDisk() {
  return fixture::chainDisk(kHostileRecords, fixture::ChainStarts::staggered, fixture::kPart1Signature);
}

// Records on each long chain disk: 1 MiB of record headers, more than the
// reader's index holds.
inline constexpr int kLongChainRecords = 65536;

// The shared and the staggered chain at the length of kLongChainRecords:
// the index holds the start of their walks, and the rest are walked past
// it.
inline fixture::Disk longSharedChainDisk() {
  return fixture::chainDisk(kLongChainRecords, fixture::ChainStarts::shared, fixture::kPart1Signature);
}

inline fixture::Disk longStaggeredChainDisk() {
  return fixture::chainDisk(kLongChainRecords, fixture::ChainStarts::staggered, fixture::kPart1Signature);
}

}  // namespace bench
