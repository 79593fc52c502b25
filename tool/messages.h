// The fixed messages of d88cut, the set's own, printed as they are in every
// language (cut_texts.h holds the rest, in the user's language). The
// Japanese messages are Shift_JIS bytes, spelled as escapes with the text
// beside them, and each has a UTF-8 form (...Utf8) for what reads UTF-8:
// any stream in a UTF-8 locale, a Windows console.
#pragma once

namespace msg {

// The usage line, after what is wrong with a command line. It names the
// program as "d88cut" however it was started (by a full path, say, when an
// image is dropped on it).
inline constexpr char kUsage[] = "Usage: d88cut [d88file] (DiskNo.)\n";

// Before the lines of each image when a run cuts several, as head(1)
// names its files; a blank line parts it from the image before.
inline constexpr char kImageHeader[] = "==> %s <==\n";
inline constexpr char kLaterImageHeader[] = "\n==> %s <==\n";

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

// One line for every file written: this, its name and a newline, put
// together by hand, not formatted: the printf machinery, kept off the path
// of a cut that goes well, is a large part of the C library's code a run
// touches, and so of its memory.
inline constexpr char kCutting[] = "cutting ... ";

}  // namespace msg
