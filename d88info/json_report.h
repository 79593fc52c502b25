// What d88info --json says of one disk and of dumps taken together, as
// members of the document (docs/json.md gives its schema).
#pragma once

#include <span>

#include "d88_reader.h"
#include "disk_report.h"
#include "dump_pool.h"
#include "json_writer.h"
#include "pooled_run.h"
#include "recognition.h"

namespace d88info {

// The document's schema version: it grows when a member changes meaning
// or goes; members added keep it.
inline constexpr int kJsonSchemaVersion = 1;

// Disk `index` of the open image as one object, from what readDisk found
// (`facts`, with the SHA-256 of its files); with `listing`, its sectors in
// stored order.
void writeDisk(JsonWriter& json, const d88::D88Reader& reader, int index, const d88cut::Signature& signature,
               d88cut::DiskPart as, const DiskFacts& facts, const d88::DiskListing* listing);

// What a cut of `dumps`, the disks of `part` taken into `pool`, gives of
// each file, as one object: as printPooled tells it, with the digests of
// what the cut writes (`written`: the last copy written of each file).
void writePooled(JsonWriter& json, const d88cut::DumpPool& pool, d88cut::DiskPart part,
                 std::span<const d88cut::Dump> dumps, const WrittenFiles& written);

// A path as the text report shows it (d88cut::showPath), as a string.
void writePath(JsonWriter& json, const char* path);

}  // namespace d88info
