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

// A disk header that could not be read ends the disks found: the image,
// the system's reason and the disk. A note of the report; with the
// program's name, the error for a --disk at or behind it.
inline constexpr char kInfoHeaderNote[] = "cannot read %s: %s; disk %d and any disk behind it cannot be found\n";
inline constexpr char kInfoCannotReadHeader[] =
    "d88info: cannot read %s: %s; disk %d and any disk behind it cannot be found\n";

// The image was written, cut short or replaced in place while a disk was
// read, or its state could not be read (the system's reason): the image
// and the disk, which is not shown, nor any after it.
inline constexpr char kInfoChanged[] = "d88info: %s changed while it was read; disk %d not shown\n";
inline constexpr char kInfoCannotCheck[] = "d88info: cannot read %s: %s; disk %d not shown\n";

}  // namespace msg
