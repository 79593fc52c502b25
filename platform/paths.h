// What a path names and how paths are put together, in each system's
// syntax: '/' on POSIX systems; '\' or '/' and drive letters on Windows.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// Whether `utf8Path` names anything that exists: a file, a folder, a device.
bool pathExists(const char* utf8Path);

// Whether `argument` is the system's own way to ask a program for help,
// which can name no file: "/?" on Windows, where no name holds a '?'; none
// on POSIX systems, where "/?" is a path like any other.
bool isHelpSwitch(const char* argument);

// Whether `utf8Path` names a folder (a link to one followed).
bool namesFolder(const char* utf8Path);

// The length of the folder part of `path`, up to and with its last
// separator: "disks/a.d88" gives 6 ("disks/"), "a.d88" 0 (the current
// directory); on Windows "C:a.d88" gives 2 ("C:", the drive's current
// directory).
std::size_t folderPartLength(std::string_view path);

// What goes between `folder` and a name in it: "" when the folder is the
// current directory (empty) or already ends in a separator (or, on
// Windows, is a bare drive, "C:"), else the system's separator.
const char* separatorAfter(std::string_view folder);

// The current directory as an absolute path in UTF-8; "." when the system
// cannot tell it or `text` cannot hold it. Returns text.data().
const char* currentDirectory(std::span<char> text);

}  // namespace platform
