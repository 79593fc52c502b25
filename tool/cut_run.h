// One run of d88cut: the images of its command line, and those of the
// folders it names, cut one after another into one folder, their disks of
// each part taken into one pool of dumps, with what the run did counted for
// its end.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cut_texts.h"
#include "cut_words.h"
#include "d88_reader.h"
#include "dump_pool.h"
#include "extract_plan.h"
#include "image_folders.h"
#include "image_verdict.h"
#include "output_file.h"
#include "recognition.h"
#include "shown_path.h"

namespace d88cut {

class CutRun {
 public:
  // Every image is read with `reader`, every sector into `buffer`, every
  // disk of a part taken into `pool`, the images of a folder found in
  // `imageFolders`, and every file written in `folder`, flushed to the
  // device first with `sync`, over no file of `sources` (which holds the
  // images named, and gets those of each folder as it is found); `choice`
  // names the disks of each image taken, and as what; what it says is in
  // the words of `texts`.
  CutRun(d88::D88Reader& reader, std::span<std::uint8_t> buffer, DumpPool& pool, ImageFolders& imageFolders,
         platform::OutputFolder& folder, platform::SourceFiles& sources, DiskChoice choice, std::uint64_t seed,
         bool sync, const CutTexts& texts);

  // Recognises every disk of `image` the choice takes and cuts the files of
  // its PART-1 and PART-2 disks, printing what it does; with `named`, a line
  // naming the image comes first. An image that cannot be opened, or lacks
  // the disk the choice names, is reported, and the run goes on. A folder
  // stands for its images (ImageFolders::find), each cut so in turn, and
  // named when `named` or when it holds several; a note tells what of it
  // was passed over, and a folder that cannot be listed or holds no image
  // fails the run, which goes on. False when it cannot: standard output
  // could not be written, or no file can be
  // written in the folder (said once).
  bool cutImage(const char* image, bool named);

  // After the last image: writes every file that the disks of its part
  // together hold better than any one of them gave it, unless the run
  // stopped or an image changed while it was read; with sync, then
  // flushes the folder; and names the files of the disks recognised that
  // no copy gave.
  void finish();

  // Whether the set was not cut: anything failed (an image that could not
  // be opened or read, a file, the folder or standard output that could not
  // be written), an image held no disk of the set, a disk could not be
  // recognised, copies of a file disagreed, or a file of a disk recognised
  // was written by no copy. (Warnings of marked sectors do not count.)
  [[nodiscard]] bool failed() const { return failure; }

  // The end of a run in a window that closes after it: how many files of
  // the plans were written and where; those that were not, and that the
  // lines above say why.
  void printSummary() const;

 private:
  // What became of one file of a plan in the run; once written, it stays so.
  enum class FileState : std::uint8_t { untouched, notWritten, written };

  // The folder the files go to, for the user to read: the current
  // directory's absolute path when it is that. Returns text.data().
  const char* folderName(std::span<char> text) const;

  enum class Next : std::uint8_t { disk, image, stop };  // what comes after a disk

  bool cutFile(const char* image, bool named, bool mayBeFolder);
  bool cutFolder(const char* path, bool named);
  Next cutDisk(const char* image, int index, bool& recognised);
  // Says why disk `index` is none of the set, where it says so.
  void unrecognised(const char* image, int index, bool selected, const Signature& signature);
  Next reportPlan(DiskPart part, const PlanReport& plan, const char* image, int index);
  void reportImage(const ImageVerdict& verdict);
  void putTogether();
  void complainOfImage(platform::Error check, const char* name, int disk);
  // Disk `index` of the current image named alone, as the dumps are ("disk
  // 2", "revolution 2"), in `text`. Returns text.data().
  const char* diskAlone(std::span<char> text, int index) const;
  // The file `name` could not be written, for `error`.
  void cannotWrite(const char* name, platform::Error error);
  bool folderFailed(DiskPart part, int file);
  void note(DiskPart part, int file, FileState state);
  // The files of the parts found that are not written: how many, of how
  // many, and their names in `names`.
  struct Missing {
    int count = 0;
    int of = 0;
  };
  Missing missingFiles(std::span<char> names) const;
  void reportMissing();

  const CutTexts& texts;
  d88::D88Reader& reader;
  std::span<std::uint8_t> buffer;
  DumpPool& pool;
  ImageFolders& imageFolders;
  platform::OutputFolder& folder;
  platform::OutputFiles output;
  DiskChoice choice;
  int images = 0;
  int imagesNamed = 0;
  bool failure = false;
  bool stopped = false;
  bool imageChanged = false;
  ByPlannedPart<std::array<FileState, kMaxPlanFiles>> files;
  // The parts a disk was cut as, a blank one apart.
  ByPlannedPart<bool> partFound;
  // The disks of the current image that are none of the set; and whether
  // the image looks like D88, so that a disk of it without a signature may
  // be one of the set.
  std::array<DiskReason, d88::kMaxDisks> reasons;
  int reasonCount = 0;
  bool looksLikeD88 = true;
  // The current image's path as messages show it (showPath).
  std::array<char, kShownPathSize> shownImageRoom;
  const char* shownImage = "";
};

}  // namespace d88cut
