// Windows only: a UTF-8 path as the wide API takes it, at any length the
// system allows, whatever its long-path setting.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

// The longest path Windows accepts, in UTF-16 units, with its NUL.
using WidePath = std::array<wchar_t, 32768>;

// Writes `utf8Path` in UTF-16 to `wide`. A path whose full form has fewer
// units than the plain form allows everywhere (MAX_PATH less 12, which
// CreateDirectoryW needs for an 8.3 name) is written as given; a longer
// one, which the plain form would refuse where long paths are not
// enabled, in its full form (GetFullPathNameW: '/' as '\', the current
// directory and drive, "." and "..", trailing dots and spaces, all that
// \\?\ skips) behind \\?\, or \\?\UNC\ for \\server\share. A path already
// behind \\?\ or \\.\ is written as given. False, with GetLastError()
// ERROR_NO_UNICODE_TRANSLATION or ERROR_INSUFFICIENT_BUFFER, when the path
// is no UTF-8 or too long.
bool widePath(const char* utf8Path, WidePath& wide);

// The two steps of widePath: `utf8Path` in UTF-16 as given, and a path in
// `wide` put in the form widePath gives it.
bool widen(const char* utf8Path, WidePath& wide);
bool lengthen(WidePath& wide);

}  // namespace platform
