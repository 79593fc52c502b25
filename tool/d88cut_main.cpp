// d88cut [OPTION]... IMAGE... [DiskNo]: recognises every disk of each D88
// image, and of each image in a folder named as one, and cuts the data
// files of its PART-1 and PART-2 disks into one folder, the current
// directory unless -d names another.
#include <array>
#include <cstdio>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "cut_run.h"
#include "cut_texts.h"
#include "language.h"
#include "launch.h"
#include "messages.h"
#include "output_file.h"
#include "paths.h"
#include "program.h"
#include "program_entry.h"
#include "shown_path.h"
#include "wildcards.h"

namespace {

// The user's language, looked up once as the program starts.
const d88cut::CutTexts* texts = &d88cut::kEnglishCutTexts;

// A command line that is wrong: what is wrong with it, the usage line, and
// where to read more.
int refuse(const d88cut::CommandLine& line) {
  using Fault = d88cut::CommandLine::Fault;
  // The argument at fault, as every name is shown (showPath); an option
  // as it was written, "--name" or "-x", cut to fit.
  std::array<char, d88cut::kShownPathSize> shown{};
  std::array<char, 4096> written{};
  std::snprintf(written.data(), written.size(), "%s%.*s", line.shortOption ? "-" : "",
                static_cast<int>(line.option.size()), line.option.data());
  const char* option = d88cut::showPath(written.data(), shown);
  const auto size = static_cast<int>(std::string_view(option).size());
  switch (line.fault) {
    case Fault::none:
      break;
    case Fault::unknownOption:
      D88CUT_PRINT(console::Stream::err, *texts, unknownOption, "", size, option);
      break;
    case Fault::missingValue:
      D88CUT_PRINT(console::Stream::err, *texts, missingValue, "", size, option);
      break;
    case Fault::unexpectedValue:
      D88CUT_PRINT(console::Stream::err, *texts, unexpectedValue, "", size, option);
      break;
    case Fault::noImage:
      console::write(console::Stream::err, texts->noImage);
      break;
    case Fault::badDiskNo:
      D88CUT_PRINT(console::Stream::err, *texts, badDiskNo, d88cut::showPath(line.argument, shown));
      break;
    case Fault::diskNoWithImages:
      console::write(console::Stream::err, texts->diskNoWithImages);
      break;
    case Fault::diskNoWithChoice: {
      // What the DiskNo stands for, in the options' words: DiskNo n takes
      // its disks as PART-n.
      std::array<char, 32> options{};
      if (const int disk = d88cut::choiceOfDiskNo(line.diskNo).disk; disk != 0) {
        std::snprintf(options.data(), options.size(), "--disk %d --as %d", disk, line.diskNo);
      } else {
        std::snprintf(options.data(), options.size(), "--as %d", line.diskNo);
      }
      D88CUT_PRINT(console::Stream::err, *texts, diskNoWithChoice, line.diskNo, options.data());
      break;
    }
    case Fault::badDisk:
      D88CUT_PRINT(console::Stream::err, *texts, badDisk, d88cut::showPath(line.argument, shown));
      break;
    case Fault::badPart:
      D88CUT_PRINT(console::Stream::err, *texts, badPart, d88cut::showPath(line.argument, shown));
      break;
    case Fault::tooManyMatches:
      D88CUT_PRINT(console::Stream::err, *texts, tooManyMatches, static_cast<int>(platform::kMaxWildcardPaths),
                   static_cast<int>(platform::kWildcardPathRoom >> 20));
      break;
  }
  console::write(console::Stream::err, msg::kUsage);
  console::write(console::Stream::err, texts->tryHelp);
  return 1;
}

// A DiskNo goes with one image: one beside a folder of several images is
// the same wrong command line as one beside several images.
bool diskNoBesideSeveralImages(const d88cut::CommandLine& line) {
  return line.diskNo != 0 && platform::namesFolder(line.images[0]) &&
         d88cut::imageFolders.find(line.images[0], d88cut::reader).images.size() > 1;
}

// The images of the run, which no file it writes replaces.
constinit platform::SourceFiles sources;

// The folder of the first image, with its separator ("" when it has none),
// or the folder named first, which holds it.
std::array<char, std::size_t{3} * 32768> firstImageFolder{};

int cut(const d88cut::CommandLine& line, const d88cut::Launch& launch) {
  const char* folderPath = "";
  if (line.directory != nullptr) {
    folderPath = line.directory;
  } else if (launch.filesBesideFirstImage) {
    // A Windows argument is at most 32767 UTF-16 units, so its folder always fits.
    const char* image = line.images[0];
    const std::size_t length =
        platform::namesFolder(image) ? std::string_view(image).size() : platform::folderPartLength(image);
    std::snprintf(firstImageFolder.data(), firstImageFolder.size(), "%.*s", static_cast<int>(length), image);
    folderPath = firstImageFolder.data();
  }
  platform::OutputFolder folder(folderPath, line.directory != nullptr);
  sources.add({line.images.data(), line.images.size()});
  d88cut::CutRun run(d88cut::reader, d88cut::transferBuffer, d88cut::dumpPool, d88cut::imageFolders, folder, sources,
                     line.choice, platform::systemRandomSeed(), line.sync, *texts);
  for (char* image : line.images) {
    if (!run.cutImage(image, line.images.size() > 1)) {
      break;
    }
  }
  run.finish();
  if (launch.waitForEnter) {
    run.printSummary();
  }
  return run.failed() ? 1 : 0;
}

}  // namespace

int runProgram(int argc, char** argv) {
  // What does not read UTF-8 gets the names and the system's words in the
  // fixed messages' encoding.
  console::setLegacyEncoding(console::LegacyEncoding::shiftJis);
  texts = &d88cut::textsFor(platform::userLanguage());
  const d88cut::CommandLine line = d88cut::parseCommandLine(
      {argv + 1, static_cast<std::size_t>(argc > 1 ? argc - 1 : 0)}, platform::pathExists, platform::expandWildcards);
  const d88cut::Launch launch = d88cut::decideLaunch(console::consoleFacts(), argc > 1, line.directory != nullptr);
  int status = 0;
  if (launch.sayWhatToDo) {
    console::write(console::Stream::out, texts->whatToDo);
  } else if (line.action == d88cut::CommandLine::Action::help) {
    console::write(console::Stream::out, texts->help);
  } else if (line.action == d88cut::CommandLine::Action::version) {
    console::print(console::Stream::out, "d88cut %s\n", D88CUT_VERSION);
  } else if (line.action == d88cut::CommandLine::Action::usage) {
    status = refuse(line);
  } else if (diskNoBesideSeveralImages(line)) {
    d88cut::CommandLine wrong = line;
    wrong.fault = d88cut::CommandLine::Fault::diskNoWithImages;
    status = refuse(wrong);
  } else {
    status = cut(line, launch);
  }
  if (launch.waitForEnter) {
    console::write(console::Stream::out, texts->pressEnter);
    console::waitForEnter();
  }
  return d88cut::finishOutput("d88cut", status, texts->writeError);
}
