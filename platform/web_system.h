// The system of the page: the browser gives the program no files, so the
// halves of the platform that meet the system (*_web.cpp) keep them in
// memory, as the page hands them over, and keep what the console is given.
// The page's entry point (web/) fills it and reads it; nothing else does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "language.h"

namespace platform::web {

using Bytes = std::vector<std::uint8_t>;

// No file but the current directory, nothing written, nothing printed.
void clear();

// The file the page was given as `path` ('/' between folders; its folders
// are made), holding `bytes`, in place of whatever was there.
void putFile(std::string_view path, Bytes bytes);

// The files a run moved into place (output_file.h), by path, in the order
// each was first written; each holds the bytes last moved there.
struct Written {
  std::string path;
  const Bytes* bytes = nullptr;
};
std::vector<Written> written();

// Forgets what was written and printed, keeping the files the page gave.
void forgetRun();

// What the console was given for `stream` since the last clear or
// forgetRun, UTF-8; and both streams in the order they were written, each
// piece after a byte that says its stream ('\x01' standard output, '\x02'
// standard error).
const std::string& printed(console::Stream stream);
const std::string& printedInOrder();

// The language the page shows, which userLanguage gives.
void setLanguage(Language language);

}  // namespace platform::web
