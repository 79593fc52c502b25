// d88cut's run in this process over the fake system (platform/fake_system.h):
// the images a test put into its file system cut as the program cuts its
// command line's, with what the run printed and its exit status.
#pragma once

#include <string>
#include <vector>

namespace fake_cut {

// What a command line sets for a cut besides its images.
struct Options {
  const char* directory = nullptr;  // -d: the folder, made when missing; else the current directory
  bool sync = false;                // --sync
  int diskNo = 0;                   // 1-3 forces the disks' part
  int disk = 0;                     // --disk N: only disk N of each image
};

struct Result {
  int exitCode = -1;
  std::string out;  // as a console that shows UTF-8 is given it
  std::string err;
};

// Cuts `images` (paths of the fake file system, folders among them) in one run.
Result cut(const std::vector<std::string>& images, const Options& options = {});

}  // namespace fake_cut
