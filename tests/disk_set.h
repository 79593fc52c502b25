// What the set's disks hold, written down for the tests apart from the
// tool's own tables: the files of each plan, the runs each is cut from,
// and the messages the programs print.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "d88_image_builder.h"

namespace disk_set {

struct Run {
  int track;
  int r;
  int length;
};

struct File {
  std::string name;
  std::vector<Run> runs;  // joined in this order
};

inline const std::vector<File>& part1Files() {
  static const std::vector<File> files = {
      {"DRIVER", {{1, 1, 4096}}},  {"MA100", {{5, 1, 10752}}}, {"MA101", {{64, 15, 4864}}},
      {"MA102", {{68, 16, 8192}}}, {"MB100", {{7, 11, 5632}}}, {"MB101", {{63, 10, 2304}}},
      {"MB102", {{64, 5, 2560}}},  {"MB103", {{66, 2, 3584}}}, {"MB104", {{66, 16, 8192}}},
      {"MB105", {{70, 16, 2304}}}, {"MB106", {{71, 9, 2304}}},
  };
  return files;
}

inline const std::vector<File>& part2Files() {
  static const std::vector<File> files = {
      {"MA200", {{28, 7, 7936}}},  {"MA201", {{31, 15, 6912}}}, {"MA202", {{35, 2, 8192}}},
      {"MA203", {{38, 13, 8704}}}, {"MA204", {{42, 11, 9216}}}, {"MA205", {{46, 4, 7680}}},
      {"MA206", {{61, 1, 4352}}},  {"MA207", {{62, 2, 3840}}},  {"MA208", {{63, 1, 5120}}},
      {"MA209", {{64, 5, 7168}}},  {"MA210", {{65, 1, 4096}}},  {"MA211", {{66, 1, 4096}}},
      {"MA212", {{67, 1, 8192}}},  {"MA213", {{69, 1, 4096}}},  {"MA214", {{70, 1, 4096}, {68, 5, 2304}}},
      {"MB200", {{30, 6, 6400}}},  {"MB201", {{33, 10, 6144}}}, {"MB202", {{37, 2, 6912}}},
      {"MB203", {{40, 15, 7168}}}, {"MB204", {{44, 10, 7936}}}, {"MB205", {{47, 8, 6656}}},
      {"MB206", {{53, 1, 4096}}},  {"MB207", {{54, 1, 4096}}},  {"MB208", {{55, 1, 4096}}},
      {"MB209", {{56, 1, 4096}}},  {"MB210", {{57, 1, 4096}}},  {"MB211", {{58, 1, 4096}}},
      {"MB212", {{59, 1, 4096}}},  {"MB213", {{60, 1, 4096}}},
  };
  return files;
}

inline int length(const File& file) {
  int sum = 0;
  for (const Run& run : file.runs) {
    sum += run.length;
  }
  return sum;
}

// The bytes `file` gets from `disk`; empty when one of its runs is not whole.
inline fixture::Bytes contents(const fixture::Disk& disk, const File& file) {
  fixture::Bytes out;
  for (const Run& run : file.runs) {
    const fixture::Bytes bytes = fixture::runBytes(disk, run.track, run.r, run.length);
    if (bytes.empty()) {
      return {};
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// The files of `plan` that `disk` holds whole, by name.
inline std::map<std::string, fixture::Bytes> wholeFiles(const fixture::Disk& disk, const std::vector<File>& plan) {
  std::map<std::string, fixture::Bytes> files;
  for (const File& file : plan) {
    if (fixture::Bytes bytes = contents(disk, file); !bytes.empty()) {
      files[file.name] = bytes;
    }
  }
  return files;
}

// Of a folder's entries (`listed`, by name), those that are not one of
// PART-1's files with the bytes of `old` or of `cut` (never a mix, never
// cut short): what a run stopped mid-way must not leave, its temporaries
// among them.
inline std::vector<std::string> strayEntries(const std::map<std::string, fixture::Bytes>& listed,
                                             const fixture::Disk& old, const fixture::Disk& cut) {
  std::vector<std::string> stray;
  std::map<std::string, const File*> plan;
  for (const File& file : part1Files()) {
    plan[file.name] = &file;
  }
  for (const auto& [name, bytes] : listed) {
    const auto planned = plan.find(name);
    if (planned == plan.end() ||
        (bytes != contents(old, *planned->second) && bytes != contents(cut, *planned->second))) {
      stray.push_back(name);
    }
  }
  return stray;
}

// The programs' messages, as the bytes they print.
inline const std::string kCannotOpen =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9"
    "\x82\xf1.\n";  // ファイルをオープンできません.
inline const std::string kRecognisedSuffix =
    " \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n";  // " を認識しました."
inline const std::string kPart1 = "PART-1" + kRecognisedSuffix;
inline const std::string kPart2 = "PART-2" + kRecognisedSuffix;
inline const std::string kPart3 = "PART-3" + kRecognisedSuffix;

// The same, as a terminal or a console that shows UTF-8 is given them.
inline const std::string kCannotOpenUtf8 = "ファイルをオープンできません.\n";
inline const std::string kPart1Utf8 = "PART-1 を認識しました.\n";
inline const std::string kPart2Utf8 = "PART-2 を認識しました.\n";
inline const std::string kPart3Utf8 = "PART-3 を認識しました.\n";

inline std::string cuttingLines(const std::vector<File>& files) {
  std::string lines;
  for (const File& file : files) {
    lines += "cutting ... " + file.name + "\n";
  }
  return lines;
}

}  // namespace disk_set
