// The messages of d88cut, and the one both programs share. The Japanese
// messages are Shift_JIS bytes, spelled as escapes with the text beside
// them, and each has a UTF-8 form (...Utf8) for terminals and consoles that
// show UTF-8.
#pragma once

namespace msg {

// "Usage: %s [d88file] (DiskNo.)", %s the program's invocation name.
inline constexpr char kUsage[] = "Usage: %s [d88file] (DiskNo.)\n";

// After an option that is wrong, beside the usage line: the option
// ('--name' or '-x'); then where to read more.
inline constexpr char kUnknownOption[] = "d88cut: unknown option '%s%.*s'\n";
inline constexpr char kMissingValue[] = "d88cut: option '%s%.*s' requires an argument\n";
inline constexpr char kUnexpectedValue[] = "d88cut: option '%s%.*s' doesn't allow an argument\n";
inline constexpr char kTryHelp[] = "Try 'd88cut --help' for more information.\n";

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

// One line for every file written: this, its name and a newline. Written
// piece by piece, not formatted: the printf machinery, kept off the path of
// a cut that goes well, is a large part of the C library's code a run
// touches, and so of its memory.
inline constexpr char kCutting[] = "cutting ... ";

// After kCannotOpen: the image and the system's reason.
inline constexpr char kCannotOpenReason[] = "d88cut: cannot open %s: %s\n";

// A file whose runs could not be read whole is not written: its name, the
// sectors read whole and all its sectors, then where the first that was
// not lies and why.
inline constexpr char kNotWritten[] = "d88cut: warning: %s not written: %d of %d sectors could be read whole; %s\n";

// A file written whole although the dump marks some of its sectors as bad:
// its name, then how many, the first and its mark.
inline constexpr char kMarked[] = "d88cut: warning: %s: %s\n";

// Several disks of one part in a run. A whole copy with marked sectors is
// not written over an unmarked copy written before: its name, its marks
// as kMarked gives them, and the dump whose copy was kept.
inline constexpr char kKeptUnmarked[] = "d88cut: note: %s not written: %s; kept the unmarked copy of %s\n";

// A file no disk gave whole (or whole without marks), put together from
// the sectors of several: its name and the dumps ("a.d88 disk 0 and a.d88
// disk 1"); and its marks, after the dump of the first marked sector.
inline constexpr char kPutTogether[] = "d88cut: note: %s put together from %s\n";
inline constexpr char kMarkedIn[] = "d88cut: warning: %s: %s in %s\n";

// Two dumps hold a sector of a file whole and unmarked with different
// bytes, and are never mixed: the file, the two dumps, the first sector.
inline constexpr char kDumpsDisagree[] =
    "d88cut: warning: %s: %s and %s hold different data, first in track %d C %d H %d R %d\n";

// The image failed to read (not damage: the drive or the share failed):
// the image, the system's reason, and the file not written or the disk
// not recognised.
inline constexpr char kCannotReadFile[] = "d88cut: cannot read %s: %s; %s not written\n";
inline constexpr char kCannotReadSignature[] = "d88cut: cannot read %s: %s; disk %d cannot be recognised\n";

// A disk header that could not be read ends the disks found: the image, the
// system's reason and the disk.
inline constexpr char kCannotReadHeader[] =
    "d88cut: cannot read %s: %s; disk %d and any disk behind it cannot be found\n";

// The image was written, cut short or replaced in place while it was read:
// the image, and the file not written or the disk not recognised. Nothing
// more of that image is cut.
inline constexpr char kChangedFile[] = "d88cut: %s changed while it was read; %s not written\n";
inline constexpr char kChangedDisk[] = "d88cut: %s changed while it was read; disk %d cannot be recognised\n";

// Bytes after the last disk an image may hold: how many, the last disk and
// the most disks an image holds.
inline constexpr char kPastLastDisk[] =
    "d88cut: warning: %lld bytes after disk %d are not read: an image holds %d disks at most\n";

// A disk whose size field runs past the end of the file: the disk, the
// bytes missing.
inline constexpr char kCutOff[] =
    "d88cut: warning: disk %d is cut off: the image ends %lld bytes before the disk does, and no disk behind it "
    "can be found\n";

// An output file that could not be written: its name and the system's reason.
inline constexpr char kCannotWrite[] = "d88cut: cannot write %s: %s\n";

// No file can be written in the folder: the folder and the system's reason.
inline constexpr char kCannotWriteIn[] = "d88cut: cannot write in %s: %s\n";

// A disk whose files would hold nothing but zeros (a freshly formatted
// one, whose signature byte 0x00 names PART-2): the disk.
inline constexpr char kBlankDisk[] = "d88cut: warning: disk %d is blank: its files hold only 0x00; no file written\n";
// The folder the files went to could not be flushed to the device: the
// folder and the system's reason.
inline constexpr char kCannotSyncFolder[] = "d88cut: cannot flush the folder %s to the device: %s\n";

// Closing lines when no disk was recognised: the image and the disks read
// ("s" or ""); or the image and why it is no D88 image at all.
inline constexpr char kNoDiskOfTheSet[] = "d88cut: no disk of the set in %s (%d disk%s read)\n";
inline constexpr char kNotD88[] = "d88cut: %s does not look like a D88 image: %s\n";

// The end of a run in a console window of its own, which closes when the
// program ends: the files written ("s" or "") and the folder; those that
// were not; or that something else failed.
inline constexpr char kSummaryWritten[] = "\n%d file%s written in %s\n";
inline constexpr char kSummaryNotWritten[] = "%d file%s not written: the lines above say why\n";
inline constexpr char kSummaryFailed[] = "The lines above say what failed.\n";
inline constexpr char kPressEnter[] = "Press Enter to close this window.\n";

// Standard output or standard error could not be written: the program and
// the system's reason.
inline constexpr char kWriteError[] = "%s: write error: %s\n";

}  // namespace msg
