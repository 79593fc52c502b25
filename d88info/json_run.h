// d88info --json and --sums: the images of a run as one JSON document, or
// as the sha256sum lines of the files a cut of them writes.
#pragma once

#include <span>

#include "info_texts.h"
#include "recognition.h"

namespace d88info {

// Writes the document of the images `arguments` names (and those of the
// folders among them) to standard output, every error in it; with
// `sectors`, each disk's sectors in stored order. `version` is the
// program's. Returns the exit status the text report would give.
int reportJson(std::span<char* const> arguments, const d88cut::DiskChoice& choice, bool sectors, const char* version);

// Writes "HASH  NAME" for each file a cut of the images with `choice`
// writes, in the order of the plans; an image that cannot be opened, a
// folder that cannot be listed and an image that changed are said on
// standard error in the words of `texts`. Returns the exit status: 1 after
// any of those, and then, for an image that changed, no line at all.
int reportSums(std::span<char* const> arguments, const d88cut::DiskChoice& choice, const Texts& texts);

}  // namespace d88info
