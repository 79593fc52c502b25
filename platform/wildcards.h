// Wildcards in the images a command line names: Windows shells hand `*`
// and `?` on as written, so a program there expands them itself, as a POSIX
// shell would have; on POSIX systems the shell has, and none are expanded.
#pragma once

#include <cstddef>
#include <span>

namespace platform {

// The most paths the wildcards of one command line give, all of its
// patterns together, and the room of their text.
inline constexpr std::size_t kMaxWildcardPaths = 4096;
inline constexpr std::size_t kWildcardPathRoom = std::size_t{4} << 20;

// Hands out in `expanded` the arguments of `images` in their order, each
// whose last component holds a `*` or a `?` (and no other component one)
// replaced by the paths it matches as a POSIX shell matches them, but a
// letter in either case ("." and ".." never), in the byte order of their
// UTF-8, as a POSIX shell sorts them; one that matches nothing is
// kept as it is. False, and nothing handed out, when the matches do not fit
// the room above. On POSIX systems `expanded` is `images`. The paths stay
// valid until the next call.
bool expandWildcards(std::span<char*> images, std::span<char*>& expanded);

}  // namespace platform
