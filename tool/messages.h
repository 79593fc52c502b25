// Every text the programs print, in one place. The Japanese messages are
// Shift_JIS bytes, spelled as escapes with the text beside them, and each
// has a UTF-8 form (...Utf8) for terminals and consoles that show UTF-8.
#pragma once

namespace msg {

// "Usage: %s [d88file] (DiskNo.)", %s the program's invocation name.
inline constexpr char kUsage[] = "Usage: %s [d88file] (DiskNo.)\n";

// ファイルをオープンできません. (the file cannot be opened)
inline constexpr char kCannotOpen[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76"
    "\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1"
    ".\n";
inline constexpr char kCannotOpenUtf8[] = "ファイルをオープンできません.\n";

// PART-1 を認識しました. (PART-1 recognised), likewise PART-2 and PART-3.
inline constexpr char kPart1Recognised[] = "PART-1 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
inline constexpr char kPart2Recognised[] = "PART-2 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
inline constexpr char kPart3Recognised[] = "PART-3 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";
inline constexpr char kPart1RecognisedUtf8[] = "PART-1 を認識しました.\n";
inline constexpr char kPart2RecognisedUtf8[] = "PART-2 を認識しました.\n";
inline constexpr char kPart3RecognisedUtf8[] = "PART-3 を認識しました.\n";

// One line for every file written, %s its name.
inline constexpr char kCutting[] = "cutting ... %s\n";

// A file whose runs could not be read whole is not written: %s its name,
// then the bytes that could be read and the file's length.
inline constexpr char kNotWritten[] = "d88cut: warning: %s not written: %d of %d bytes could be read\n";

// An output file that could not be written: its name and the system's reason.
inline constexpr char kCannotWrite[] = "d88cut: cannot write %s: %s\n";

// d88info's errors: a bad command line (what is wrong, then the argument),
// an image that cannot be opened (its name and the system's reason), and a
// --disk the image does not hold (the image, its disk count, "s" or "",
// the disk asked for).
inline constexpr char kInfoUsageError[] = "d88info: %s%s\nTry 'd88info --help'.\n";
inline constexpr char kInfoCannotOpen[] = "d88info: cannot open %s: %s\n";
inline constexpr char kInfoNoSuchDisk[] = "d88info: %s holds %d disk%s; there is no disk %d\n";

}  // namespace msg
