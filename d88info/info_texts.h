// Every text d88info prints beside the layout of its report, in one table
// per language: its help, what to do in a window of its own, errors, notes
// and the states its report tells.
// The report's field names ("offset", "files", "name    state") are not
// here: they stay as they are in every language, for scripts that read
// them. The texts are printf formats in UTF-8; each takes the arguments
// its English one takes, in the same order (one a language does not say,
// such as the "s" of a plural, it takes as "%.0s").
#pragma once

#include "damage_text.h"
#include "dump_pool.h"
#include "language.h"

namespace d88info {

struct Texts {
  const char* help;
  // In a console window of its own (started from Explorer): what to do,
  // when the program was given nothing (a double-click); then how the
  // window closes.
  const char* whatToDo;
  const char* pressEnter;
  // A bad command line, then the hint: an option without its value (the
  // option, the name of its value and the option again, so that a language
  // can name them in either order); an option with an empty value (the
  // option, the name of its value); a value given to an option that takes
  // none, an unknown option (the option); a value that is no disk the
  // option takes (the value); no image; wildcards that match too much (the
  // paths and the MiB of them a run takes).
  const char* valueMustFollow;
  const char* emptyValue;
  const char* takesNoValue;
  const char* unknownOption;
  const char* badIndex;
  const char* badPart;
  const char* noImage;
  const char* tooManyMatches;
  // --json and --sums given together.
  const char* jsonOrSums;
  const char* tryHelp;
  // An image that cannot be opened: the image, the system's reason.
  const char* cannotOpen;
  // A --disk the image lacks: the image, its disks, "s" or "", the disk;
  // likewise of a flux image, whose disks are its revolutions.
  const char* noSuchDisk;
  const char* noSuchRevolution;
  // A disk header that cannot be read: the image, the reason, the disk;
  // a note of the report, and with the program's name the error for a
  // --disk at or behind it.
  const char* headerNote;
  const char* cannotReadHeader;
  // The same two, of an SCP image.
  const char* revolutionNote;
  const char* cannotReadRevolution;
  // The image changed while a disk was read (the image, the disk named as
  // a dump alone), or its state could not be read (the image, the reason,
  // the disk likewise).
  const char* changed;
  const char* cannotCheck;
  // Notes on an image as a whole: the image and why it is no D88 image;
  // the image, its disks (or revolutions) and "s" or ""; the bytes after
  // the last disk, the disk, and the most disks an image holds; the bytes
  // and the last disk.
  const char* notD88;
  // A folder named as an image: one that cannot be listed (the folder, the
  // system's reason); whose items do not fit (the folder, the items and
  // the MiB of their paths that the folders of a run may hold); a note of
  // the report: what of it is passed over ("\n" or "" before it, the
  // folder, how many items and "s" or ""); when no image is left (the
  // folder).
  const char* cannotListFolder;
  const char* folderTooLarge;
  const char* passedOver;
  const char* noImageInFolder;
  const char* noDiskOfTheSet;
  const char* noDiskOfTheSetInRevolutions;
  // An image of another format than D88: its format's name (rawFormat,
  // imdFormat, td0Format, hfeFormat, hfe3Format, mfmFormat, scpFormat), read as the
  // D88 disk it holds.
  const char* readAsD88;
  // A flux image: its format's name, its revolutions ("s" or ""), each a disk.
  const char* readAsRevolutions;
  const char* rawFormat;
  const char* imdFormat;
  const char* td0Format;
  const char* hfeFormat;
  const char* hfe3Format;
  const char* mfmFormat;
  const char* scpFormat;
  const char* pastMostDisks;
  const char* pastLastDisk;
  // Standard output or error could not be written: the program, the reason.
  const char* writeError;
  // The faults of an image the program finds itself, as reasons.
  const char* notSeekable;
  const char* notRegular;
  const char* fileChanged;

  // The values of the report's fields.
  const char* unknownMedia;
  const char* no;
  const char* yes;
  const char* none;
  // Sectors: the count and the size of all; a size's count and size; how
  // many are of other sizes and how many sizes are told; how many were not
  // read and the last record listed; per track: the count of every track;
  // the count, its tracks and "s" or ""; the same less the plural; the
  // tracks of other counts and "s" or "".
  const char* sectorsOfOneSize;
  const char* sizeCount;
  const char* otherSizes;
  const char* unlistedSizes;
  const char* perTrackAll;
  const char* perTrackFirst;
  const char* perTrackNext;
  const char* otherCounts;
  // A track of records past those listed: how many, "s" or "", all.
  const char* moreRecords;
  // A disk cut off by the image's end: the bytes missing; then its tracks.
  const char* cutOff;
  const char* tracksCutOff;
  // After "read error ": the reason.
  const char* headerUnreadable;
  // The signature: the reason; none read (why, as a file's first sector
  // not read whole, and the command that cuts the disk as PART-1); no disk
  // of the set; possibly blank (the byte every sector holds); checked as
  // the part given.
  const char* signatureReadError;
  const char* unreadable;
  const char* unreadableAlone;  // of an image that does not look like D88: no advice
  const char* notOfTheSet;
  const char* blankFill;
  const char* blankZeros;
  const char* checkedAs;
  // The files of a disk: whole and all; missing and short; unreadable;
  // with marks. Each file's state: its read error, whole, or its sectors
  // read whole, all its sectors and why.
  const char* filesWhole;
  const char* missingAndShort;
  const char* unreadableFiles;
  const char* markedFiles;
  const char* fileReadError;
  const char* whole;
  const char* sectorsShort;
  const char* noFilesOnPart3;
  // Several dumps of a part: the heading (the part, the dumps); how many
  // files were put together, how many the dumps disagree on; each file's
  // state: the dumps it was put together from, its marks and the dump of
  // the first; the dump it is whole in; the sectors some dump holds, all
  // its sectors and the first no dump holds (track, C, H, R); none of
  // that; and two dumps that disagree and where first.
  const char* pooledHeading;
  const char* putTogetherCount;
  const char* disagreeingCount;
  const char* putTogetherFrom;
  const char* marksIn;
  const char* wholeFrom;
  const char* inNoDump;
  const char* notPutTogether;
  const char* dumpsDisagree;
  // How dumps are named, and the list of them.
  d88cut::DumpWords dumps;
  // Between the items of a report's line, and between its parts.
  const char* itemBreak;
  const char* partBreak;

  d88cut::DamageWords damage;
};

extern const Texts kEnglishTexts;
extern const Texts kJapaneseTexts;

// The table of a language.
const Texts& textsFor(platform::Language language);

}  // namespace d88info
