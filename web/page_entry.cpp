// What the page calls: the images it was given, by path, put into the
// page's memory (platform/web_system.h); then a cut of them as d88cut cuts
// them, in its words and with its verdict; d88info's report of them as its
// --json document; and a zip of the files the cut wrote.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "cut_run.h"
#include "cut_texts.h"
#include "damage_text.h"
#include "json_run.h"
#include "language.h"
#include "output_file.h"
#include "program.h"
#include "web_system.h"
#include "zip_writer.h"

namespace {

// The images of the run, in the order the page names them.
std::vector<std::string> imagePaths;
std::vector<char*> images;
// Where the page puts the bytes of the next file.
std::vector<std::uint8_t> room;
std::vector<platform::web::Written> written;
std::vector<std::uint8_t> zip;
std::string report;
std::string words;

constinit platform::SourceFiles sources;

// The arguments as a command line holds them.
void gatherImages() {
  images.clear();
  for (std::string& path : imagePaths) {
    images.push_back(path.data());
  }
}

platform::Language languageOf(int japanese) {
  return japanese != 0 ? platform::Language::japanese : platform::Language::english;
}

// What a run starts from: nothing of the run before it.
void startRun(int japanese) {
  platform::web::forgetRun();
  platform::web::setLanguage(languageOf(japanese));
  d88cut::dumpPool.clear();
  d88cut::imageFolders.clear();
  written.clear();
  gatherImages();
}

const platform::web::Written& writtenFile(int index) {
  static const platform::web::Bytes kNoBytes;
  static const platform::web::Written kNone{{}, &kNoBytes};
  return index >= 0 && static_cast<std::size_t>(index) < written.size() ? written[static_cast<std::size_t>(index)]
                                                                        : kNone;
}

// `text` as a JSON string.
void appendJsonString(std::string& out, const char* text) {
  out += '"';
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') {
      out += '\\';
    }
    out += *c;
  }
  out += '"';
}

// The words of damage the page shows beside the report, in the cut's
// language, as the JSON report names what they say.
void appendDamageWords(std::string& out, const d88cut::DamageWords& table) {
  const std::pair<const char*, const char*> rows[] = {
      {"place", table.place},
      {"no_such_track", table.noSuchTrack},
      {"track_absent", table.trackAbsent},
      {"track_beyond_disk", table.trackBeyondDisk},
      {"sector_not_found", table.sectorNotFound},
      {"short_data", table.shortData},
      {"disk_ended", table.diskEnded},
      {"image_ended", table.imageEnded},
      {"deleted_data", table.deletedData},
      {"id_crc_error", table.idCrcError},
      {"data_crc_error", table.dataCrcError},
      {"no_address_mark", table.noAddressMark},
      {"no_data_mark", table.noDataMark},
      {"unknown_status", table.unknownStatus},
  };
  out += '{';
  for (const auto& [key, text] : rows) {
    out += out.back() == '{' ? "" : ",";
    appendJsonString(out, key);
    out += ':';
    appendJsonString(out, text);
  }
  out += '}';
}

}  // namespace

extern "C" {

// The words of damage in English and Japanese, as a JSON object of two
// objects ("en", "ja"), each keyed by the JSON report's names of causes
// and marks.
const char* d88web_damage_words() {
  words = "{\"en\":";
  appendDamageWords(words, d88cut::kEnglishDamageWords);
  words += ",\"ja\":";
  appendDamageWords(words, d88cut::kJapaneseDamageWords);
  words += '}';
  return words.c_str();
}

// Forgets every file and image given.
void d88web_clear() {
  platform::web::clear();
  imagePaths.clear();
  images.clear();
}

// Room for the `size` bytes of the next file, which the page fills.
std::uint8_t* d88web_room(std::size_t size) {
  room.assign(size, 0);
  return room.data();
}

// The bytes in the room are the file `path` ('/' between folders); as an
// image of the run (d88cut's IMAGE argument) unless `inFolder`, when a
// folder given as one holds it.
void d88web_put(const char* path, int inFolder) {
  platform::web::putFile(path, std::move(room));
  room = {};
  if (inFolder == 0) {
    imagePaths.emplace_back(path);
  }
}

// A folder the page was given, as an image of the run: it stands for the
// images in it.
void d88web_add_folder(const char* path) { imagePaths.emplace_back(path); }

// Cuts the images as `d88cut IMAGE...` run in the folder that holds them
// does, into that folder, in Japanese when `japanese`; returns d88cut's
// exit status.
int d88web_cut(int japanese) {
  startRun(japanese);
  const d88cut::CutTexts& texts = d88cut::textsFor(languageOf(japanese));
  platform::OutputFolder folder("", false);
  sources.clear();
  sources.add({images.data(), images.size()});
  d88cut::CutRun run(d88cut::reader, d88cut::transferBuffer, d88cut::dumpPool, d88cut::imageFolders, folder, sources,
                     {}, platform::systemRandomSeed(), false, texts);
  for (char* image : images) {
    if (!run.cutImage(image, images.size() > 1)) {
      break;
    }
  }
  run.finish();
  const int status = d88cut::finishOutput("d88cut", run.failed() ? 1 : 0, texts.writeError);
  written = platform::web::written();
  return status;
}

// What the last run printed: 0 standard output, 1 standard error, 2 both
// in order (platform::web::printedInOrder).
const char* d88web_printed(int stream) {
  if (stream == 2) {
    return platform::web::printedInOrder().c_str();
  }
  return platform::web::printed(stream == 0 ? console::Stream::out : console::Stream::err).c_str();
}

// The files the last cut wrote, in the order it first wrote them; past
// the last, none: an empty name and no bytes.
int d88web_written_count() { return static_cast<int>(written.size()); }
const char* d88web_written_name(int index) { return writtenFile(index).path.c_str(); }
const std::uint8_t* d88web_written_data(int index) { return writtenFile(index).bytes->data(); }
std::size_t d88web_written_size(int index) { return writtenFile(index).bytes->size(); }

// d88info --json of the images; returns its document, and its exit status
// in `status`. Asked before the cut: a run starts from nothing of the one
// before it, the files it wrote included.
const char* d88web_report(const char* version, int* status) {
  startRun(0);
  *status = d88cut::finishOutput("d88info", d88info::reportJson(images, {}, false, version), "%s: write error: %s\n");
  report = platform::web::printed(console::Stream::out);
  return report.c_str();
}

// A zip of the files of the last cut, dated `date` and `time` (MS-DOS);
// its size in `size`, 0 when they do not fit in one.
const std::uint8_t* d88web_zip(int date, int time, std::size_t* size) {
  web::ZipWriter writer;
  const web::DosTime when{static_cast<std::uint16_t>(date), static_cast<std::uint16_t>(time)};
  zip.clear();
  for (const platform::web::Written& file : written) {
    if (!writer.add(file.path, *file.bytes, when)) {
      *size = 0;
      return zip.data();
    }
  }
  zip = writer.finish();
  *size = zip.size();
  return zip.data();
}

}  // extern "C"
