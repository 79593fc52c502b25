// d88cut's run over the fake system, put together as the program's main
// puts it together (tool/d88cut_main.cpp), with the program's reader,
// buffer and pool.
#include "fake_cut.h"

#include "cut_run.h"
#include "cut_texts.h"
#include "fake_system.h"
#include "output_file.h"
#include "program.h"

namespace fake_cut {

Result cut(const std::vector<std::string>& images, const Options& options) {
  // Text printed by earlier runs in this process is still in these streams, so their lengths now
  // mark where this run's output starts, and the result takes only what follows.
  const std::size_t outBefore = platform::fake::printed(console::Stream::out).size();
  const std::size_t errBefore = platform::fake::printed(console::Stream::err).size();
  d88cut::dumpPool.clear();
  d88cut::imageFolders.clear();
  platform::OutputFolder folder(options.directory != nullptr ? options.directory : "", options.directory != nullptr);
  d88cut::DiskChoice choice = d88cut::choiceOfDiskNo(options.diskNo);
  // 0 means no single disk was asked for; any other value replaces only the disk in the choice
  // made from diskNo.
  if (options.disk != 0) {
    choice.disk = options.disk;
  }
  // Static, so it outlives the call and is emptied before each run's paths go in.
  static platform::SourceFiles sources;
  sources.clear();
  std::vector<const char*> paths;
  for (const std::string& image : images) {
    paths.push_back(image.c_str());
  }
  sources.add(paths);
  d88cut::CutRun run(d88cut::reader, d88cut::transferBuffer, d88cut::dumpPool, d88cut::imageFolders, folder, sources,
                     choice, platform::systemRandomSeed(), options.sync, d88cut::kEnglishCutTexts);
  for (const std::string& image : images) {
    // A false return leaves the remaining images uncut, but finish() still runs before the exit
    // status is taken.
    if (!run.cutImage(image.c_str(), images.size() > 1)) {
      break;
    }
  }
  run.finish();
  d88cut::reader.open(nullptr);
  return {run.failed() ? 1 : 0, platform::fake::printed(console::Stream::out).substr(outBefore),
          platform::fake::printed(console::Stream::err).substr(errBefore)};
}

}  // namespace fake_cut
