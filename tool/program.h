// What both programs share: the one reader and the one buffer that every
// sector read of a run lands in, the pool of the run's dumps, the folders
// of the run and their images (the mains pass them on to what they call),
// and the end of a run.
#pragma once

#include <array>
#include <cstdint>

#include "d88_reader.h"
#include "dump_pool.h"
#include "extract_plan.h"
#include "image_folders.h"

namespace d88cut {

extern d88::D88Reader reader;
extern std::array<std::uint8_t, kTransferBufferSize> transferBuffer;
extern DumpPool dumpPool;
extern ImageFolders imageFolders;

// The exit status once both standard streams are flushed: `status`, or 1
// after `format` ("PROGRAM: write error: REASON" in a program's own words,
// with the program and the reason) on standard error when either could not
// be written.
int finishOutput(const char* program, int status, const char* format);

}  // namespace d88cut
