// One run of d88cut: the images of its command line cut one after another
// into one folder, each as a run of its own would cut it, with what the
// run did counted for its end.
#pragma once

#include <cstdint>
#include <span>

#include "d88_reader.h"
#include "extract_plan.h"
#include "output_file.h"

namespace d88cut {

class CutRun {
 public:
  // Every image is read with `reader`, every sector into `buffer`, and
  // every file written in `folder`; `diskNo` 1-3 forces the disks' choice
  // (0: by their signatures).
  CutRun(d88::D88Reader& reader, std::span<std::uint8_t> buffer, platform::OutputFolder& folder, int diskNo,
         std::uint64_t seed);

  // Recognises every disk of `image` and cuts the files of its PART-1 and
  // PART-2 disks, printing what it does; with `named`, a line naming the
  // image comes first. An image that cannot be opened is reported, and the
  // run goes on. False when it cannot: standard output could not be
  // written, or no file can be written in the folder (said once).
  bool cutImage(const char* image, bool named);

  // The files written and those of a plan that were not, so far.
  [[nodiscard]] int filesWritten() const { return written; }
  [[nodiscard]] int filesNotWritten() const { return notWritten; }
  // Whether anything failed: an image that could not be opened or read, a
  // file or standard output that could not be written. (Warnings of
  // damage do not count.)
  [[nodiscard]] bool failed() const { return failure; }

  // The folder the files go to, for the user to read: the current
  // directory's absolute path when it is that. Returns text.data().
  const char* folderName(std::span<char> text) const;

 private:
  bool cutDisk(const char* image, int index, bool& recognised);
  bool reportPlan(const char* image, const PlanReport& plan);
  bool holdsDiskOfTheSet();

  d88::D88Reader& reader;
  std::span<std::uint8_t> buffer;
  platform::OutputFolder& folder;
  platform::TemporaryNames names;
  int diskNo;
  int imagesNamed = 0;
  int written = 0;
  int notWritten = 0;
  bool failure = false;
};

}  // namespace d88cut
