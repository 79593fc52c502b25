// The messages of d88info beside its report.
#pragma once

namespace msg {

// d88info's errors: a bad command line (what is wrong, then the argument),
// an image that cannot be opened (its name and the system's reason), and a
// --disk the image does not hold (the image, its disk count, "s" or "",
// the disk asked for).
inline constexpr char kInfoUsageError[] = "d88info: %s%s\nTry 'd88info --help'.\n";
inline constexpr char kInfoCannotOpen[] = "d88info: cannot open %s: %s\n";
inline constexpr char kInfoNoSuchDisk[] = "d88info: %s holds %d disk%s; there is no disk %d\n";

}  // namespace msg
