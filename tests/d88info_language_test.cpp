// End to end: d88info in the user's language. Each kind of message (help,
// a bad command line, an image that cannot be opened, a disk the image
// lacks, the states of a report, notes on an image) printed whole in
// English and in Japanese, under each way a system says Japanese, and the
// order in which the locale's variables decide. The report's field names
// stay English in both.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "d88_image_builder.h"
#include "info_texts.h"
#include "test_support.h"

namespace {

using fixture::Disk;

// How a user's language is set for a run, and whether d88info must then
// speak Japanese.
struct Setting {
  // Entries have the form "NAME=value" and are passed on unchanged to the run. An empty list means
  // that the run adds no language variable of its own. The first row below expects English from
  // that, which holds only if d88info does not see a Japanese locale from whoever started the
  // tests.
  std::vector<std::string> environment;
  bool japanese;
};

// The ways of the POSIX rule: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides, or LANGUAGE outside the C locale. On Windows the user's UI language
// decides, which no test can set for one program (wine, too, takes it from
// the locale it was started in, not from the program's environment): the
// runs there take the language the system reports.
const std::vector<Setting>& languageSettings() {
  // With a single setting here, a Windows run checks one language, the one uiLanguageIsJapanese()
  // reports when the list is first built. The other language's expected texts are then not
  // compared with any output.
  if (testing_support::onWindows()) {
    static const std::vector<Setting> windows = {{{}, testing_support::uiLanguageIsJapanese()}};
    return windows;
  }
  // Static, so the reference returned stays valid after the call. Some rows fix one edge of the
  // rule each: LC_ALL and LC_MESSAGES set to nothing fall through to LANG, and LC_ALL=C wins over
  // a Japanese LANG. LANGUAGE=ja:en is heeded under LANG=C.UTF-8, so that locale does not count as
  // the C locale, whereas LANGUAGE=ja with nothing else set leaves the C locale in force and the
  // output English.
  static const std::vector<Setting> settings = {
      {{}, false},
      {{"LANG=ja_JP.UTF-8"}, true},
      {{"LC_ALL=ja_JP.UTF-8"}, true},
      {{"LC_MESSAGES=ja"}, true},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, true},
      {{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, false},
      {{"LC_ALL=C", "LC_MESSAGES=ja", "LANG=ja_JP.UTF-8"}, false},
      {{"LC_MESSAGES=en_US.UTF-8", "LANG=ja_JP.UTF-8"}, false},
      {{"LANG=en_US.UTF-8"}, false},
      {{"LANGUAGE=en", "LANG=ja_JP.UTF-8"}, false},
      {{"LANGUAGE=ja:en", "LANG=C.UTF-8"}, true},
      {{"LANGUAGE=ja"}, false},  // passed over in the C locale
  };
  return settings;
}

// A run and what it prints in each language.
struct MessageCase {
  // Labels the case in the trace of a failed check; it takes no part in the comparison.
  const char* what;
  std::vector<std::string> args;
  // One code serves both languages, since the language may change the wording but not the outcome.
  int exitCode;
  std::string englishOut;
  std::string englishErr;
  std::string japaneseOut;
  std::string japaneseErr;
};

// Each test first writes its images into work(), then hands expectCases() a table of runs, or
// calls info() itself when only part of the output can be compared. gtest builds a new fixture
// object for each test, so each has its own ScratchDir even though several write a file named
// image.d88.
class D88infoLanguageTest : public ::testing::Test {
 protected:
  // create_directory makes one level only, so the scratch directory must exist by now; it does, as
  // the member is constructed before SetUp runs.
  void SetUp() override { std::filesystem::create_directory(work()); }
  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  // The run starts in work(), so the images can be named by short relative paths. d88info repeats
  // these names in its messages, and the expected texts can therefore be fixed strings without a
  // temporary path in them.
  testing_support::RunResult info(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    testing_support::RunOptions options;
    options.workingDir = work();
    options.environment = environment;
    return testing_support::run(D88INFO_PATH, "d88info", args, options);
  }

  // Runs every case under every setting, so the cost is the product of the two: off Windows the 12
  // settings and the 12 command-line cases make 144 runs. The checks are EXPECT, not ASSERT, so
  // one failure does not hide the others.
  void expectCases(const std::vector<MessageCase>& cases) {
    for (const Setting& setting : languageSettings()) {
      // This trace and the one inside the inner loop are both in force when a check fails, so the
      // message names the environment as well as the case.
      SCOPED_TRACE(::testing::PrintToString(setting.environment));
      for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = info(c.args, setting.environment);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Both streams are compared whole, byte for byte, so text that lands on the wrong stream
        // fails twice: once as missing and once as unexpected.
        EXPECT_EQ(result.out, setting.japanese ? c.japaneseOut : c.englishOut);
        EXPECT_EQ(result.err, setting.japanese ? c.japaneseErr : c.englishErr);
      }
    }
  }

  testing_support::ScratchDir scratch;
};

// The exact standard output of --help, down to the final newline. A change to an option or to its
// wording has to be made here, in the Japanese text below and in the program's own tables
// together.
const std::string kEnglishHelp =
    "Usage: d88info [--disk N] [--as PART] [--sectors] [--json | --sums] IMAGE...\n"
    "Shows what each D88 image holds: each disk's name, media type, tracks and\n"
    "sectors, which disk of the PART-1/2/3 set it is, and for a PART-1 or\n"
    "PART-2 disk which data files d88cut can cut whole from it. Writes nothing.\n"
    "A folder given as an IMAGE stands for the D88 images in it, in name order.\n"
    "\n"
    "      --disk=N      show only disk N of the image (the first disk is 1)\n"
    "      --as=PART     check the files of each disk as disk PART of the set (1-3),\n"
    "                    as d88cut's DiskNo argument forces it\n"
    "      --sectors     list each track's sector IDs (C,H,R,N) in stored order,\n"
    "                    with their data bytes\n"
    "      --json        print the report as one JSON document (UTF-8), for programs\n"
    "      --sums        print a sha256sum line for each file a cut of the images\n"
    "                    writes, to check the cut with 'sha256sum -c'\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "\n"
    "A value follows its option after '=' or as the next argument (--disk=1 or\n"
    "--disk 1). The options may stand anywhere among the images; '--' ends them,\n"
    "for an image whose name starts with '-'.\n";

// Besides being compared with the output, this text is measured line by line in
// HelpAndCommandLineErrors, so a reworded line must also stay within 80 columns.
const std::string kJapaneseHelp =
    "使い方: d88info [--disk N] [--as PART] [--sectors] [--json | --sums] IMAGE...\n"
    "D88 イメージごとに中身を表示します: 各ディスクの名前、メディアの種類、\n"
    "トラックとセクタ、PART-1/2/3 のセットのどのディスクか、そして PART-1 と\n"
    "PART-2 のディスクでは、d88cut がどのデータファイルを完全に切り出せるか。\n"
    "何も書き込みません。IMAGE にフォルダを指定すると、その中の D88 イメージを\n"
    "名前の順に表示します。\n"
    "\n"
    "      --disk=N      イメージの N 番目のディスクだけを表示する (最初は 1)\n"
    "      --as=PART     各ディスクのファイルを、セットのディスク PART (1-3) として\n"
    "                    調べる (d88cut の引数 DiskNo で指定したときと同じ)\n"
    "      --sectors     各トラックのセクタ ID (C,H,R,N) を格納順に、データの\n"
    "                    バイト数とともに一覧する\n"
    "      --json        表示を、プログラム向けに 1 つの JSON 文書 (UTF-8) で出す\n"
    "      --sums        イメージを切り出すと書かれる各ファイルの sha256sum の行を\n"
    "                    出す ('sha256sum -c' で切り出しを確かめるため)\n"
    "  -h, --help        このヘルプを表示して終了する\n"
    "      --version     バージョンを表示して終了する\n"
    "\n"
    "値はオプションの '=' の後か、次の引数に指定します (--disk=1 または --disk 1)。\n"
    "オプションはイメージの前後どこに置いてもかまいません。'--' はオプションの\n"
    "終わりを示します ('-' で始まる名前のイメージ用)。\n";

// The columns a line takes on a terminal: a character of three or four
// UTF-8 bytes (the Japanese ones here) takes two, any other one.
std::size_t columns(const std::string& line) {
  // Counts columns, not bytes: "使い方: " is 11 bytes long, three characters of three bytes and two
  // of one, and gives 3 * 2 + 2 = 8.
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size();) {
    // Where char is signed, a byte of 0x80 or more is negative and would pass the test for being
    // below 0x80. The cast keeps such bytes in the range 128-255.
    const auto lead = static_cast<unsigned char>(line[i]);
    // The first byte of a UTF-8 character tells its length, so the loop must always stand on a
    // first byte. It does as long as the text is valid UTF-8, because i moves on by whole
    // characters.
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    width += size >= 3 ? 2 : 1;
    i += size;
  }
  return width;
}

TEST_F(D88infoLanguageTest, HelpAndCommandLineErrors) {
  // The closing hint shared by the command-line errors below. They exit with 1 and leave standard
  // output empty; the image and disk errors of the later tests come without the hint.
  const std::string tryEnglish = "Try 'd88info --help'.\n";
  const std::string tryJapanese = "詳しくは 'd88info --help' を見てください。\n";
  // No image.d88 is written in this test. The cases that name it still expect the help or the
  // complaint about the options, so the command line has to be judged before any image is opened;
  // otherwise "cannot open" would appear instead.
  expectCases({
      {"help", {"--help"}, 0, kEnglishHelp, "", kJapaneseHelp, ""},
      {"help, short", {"image.d88", "-h"}, 0, kEnglishHelp, "", kJapaneseHelp, ""},
      {"unknown option",
       {"--bogus", "image.d88"},
       1,
       "",
       "d88info: unknown option --bogus\n" + tryEnglish,
       "",
       "d88info: 不明なオプションです: --bogus\n" + tryJapanese},
      {"no image",
       {},
       1,
       "",
       "d88info: no image given\n" + tryEnglish,
       "",
       "d88info: イメージが指定されていません\n" + tryJapanese},
      {"--json and --sums",
       {"--sums", "image.d88", "--json"},
       1,
       "",
       "d88info: --json and --sums cannot be given together\n" + tryEnglish,
       "",
       "d88info: --json と --sums は同時に指定できません\n" + tryJapanese},
      {"--json takes no value",
       {"--json=1", "image.d88"},
       1,
       "",
       "d88info: --json takes no value\n" + tryEnglish,
       "",
       "d88info: --json には値を付けられません\n" + tryJapanese},
      {"missing value",
       {"image.d88", "--disk"},
       1,
       "",
       "d88info: N must follow --disk\n" + tryEnglish,
       "",
       "d88info: --disk の後に N が必要です\n" + tryJapanese},
      {"bad value",
       {"--as", "4", "image.d88"},
       1,
       "",
       "d88info: --as PART takes a disk of the set, 1-3: 4\n" + tryEnglish,
       "",
       "d88info: --as PART には PART-1/2/3 のセットのディスク 1-3 を指定してください: 4\n" + tryJapanese},
      {"bad value after '='",
       {"--as=4", "image.d88"},
       1,
       "",
       "d88info: --as PART takes a disk of the set, 1-3: 4\n" + tryEnglish,
       "",
       "d88info: --as PART には PART-1/2/3 のセットのディスク 1-3 を指定してください: 4\n" + tryJapanese},
      {"empty value",
       {"--disk=", "image.d88"},
       1,
       "",
       "d88info: --disk N is empty\n" + tryEnglish,
       "",
       "d88info: --disk の N が空です\n" + tryJapanese},
      {"value given to an option that takes none",
       {"image.d88", "--sectors=1"},
       1,
       "",
       "d88info: --sectors takes no value\n" + tryEnglish,
       "",
       "d88info: --sectors には値を付けられません\n" + tryJapanese},
      {"unknown letter",
       {"-x", "image.d88"},
       1,
       "",
       "d88info: unknown option -x\n" + tryEnglish,
       "",
       "d88info: 不明なオプションです: -x\n" + tryJapanese},
  });
  // Measures the constant rather than a run's output, so the width is checked even where no
  // setting gives Japanese. Where one does, the comparison above has already tied the constant to
  // what d88info prints.
  std::istringstream lines(kJapaneseHelp);
  // getline drops the newline, which would otherwise count as a column.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(columns(line), 80u) << "fits a console 80 columns wide: " << line;
  }
}

TEST_F(D88infoLanguageTest, ImagesThatCannotBeShown) {
  // The image holds a single disk, so the request for disk 2 further down is the first number out
  // of range.
  fixture::writeFile(work() / "image.d88", fixture::image({fixture::fullDisk(1, 2)}));
  // A name that exists on the system but is no regular file, so it must be refused for its kind
  // and not as missing.
  const std::string device = testing_support::onWindows() ? "NUL" : "/dev/null";
  expectCases({
      // The system's reason is in the system's words (the C locale's).
      {"cannot open",
       {"missing.d88"},
       1,
       "",
       "d88info: cannot open missing.d88: No such file or directory\n",
       "",
       "d88info: missing.d88 を開けません: No such file or directory\n"},
      {"not a regular file",
       {device},
       1,
       "",
       "d88info: cannot open " + device + ": not a regular file\n",
       "",
       "d88info: " + device + " を開けません: 通常のファイルではありません\n"},
      {"no such disk",
       {"--disk", "2", "image.d88"},
       1,
       "",
       "d88info: image.d88 holds 1 disk; there is no disk 2\n",
       "",
       "d88info: image.d88 のディスクは 1 枚で、ディスク 2 はありません\n"},
  });
}

// A folder named as an image: what of it was passed over, as a note of the
// report; a folder that holds no image, as an error.
TEST_F(D88infoLanguageTest, FoldersNamedAsImages) {
  std::filesystem::create_directories(work() / "empty");
  // With the two files written next, the folder holds three entries: sub, notes.txt and 3.d88.
  // Only the last is an image, which gives the count of 2 items passed over.
  std::filesystem::create_directories(work() / "disks" / "sub");
  fixture::writeFile(work() / "disks" / "notes.txt", fixture::Bytes(10, 'x'));
  fixture::writeFile(work() / "disks" / "3.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  // The size is one header of 688 bytes and 80 tracks of 16 sectors, each with a 16-byte header
  // and 256 bytes of data: 688 + 1280 * 272 = 348848. The folder was given as "disks/", and its
  // slash must not be doubled in the image's name.
  const std::string report =
      "disks/3.d88: 1 disk\n"
      "\n"
      "disk 1  offset 0 (0x0)  size 348848\n"
      "  name       \"D88CUT TEST\"\n"
      "  media      0x00 2D\n";
  // Keeps the text before the "protected" line, as the rest of the report is the concern of other
  // tests. If the line is absent, find gives npos and substr returns the whole text, so the failed
  // comparison shows everything.
  const auto head = [](const std::string& text) { return text.substr(0, text.find("  protected")); };
  for (const Setting& setting : languageSettings()) {
    SCOPED_TRACE(::testing::PrintToString(setting.environment));
    // Run by hand instead of through expectCases(), which would need the entire report.
    const auto result = info({"disks/"}, setting.environment);
    EXPECT_EQ(result.exitCode, 0);
    // The note comes before the report and is set off by a blank line. The parentheses matter: the
    // choice between the two literals is made first, and report is then appended to whichever was
    // chosen.
    EXPECT_EQ(head(result.out), (setting.japanese ? "disks/: 2 個の項目を飛ばしました (サブフォルダと、D88 "
                                                    "イメージではないファイル)\n\n"
                                                  : "disks/: 2 items passed over (subfolders and files that are no "
                                                    "D88 image)\n\n") +
                                    report);
  }
  // A folder without any image ends with exit code 1 and an error, while the one above, with an
  // image among other items, ends with 0 and a mere note.
  expectCases({
      {"a folder that holds no image",
       {"empty"},
       1,
       "",
       "d88info: no D88 image in the folder empty\n",
       "",
       "d88info: フォルダ empty に D88 イメージはありません\n"},
  });
}

// A PART-1 disk with a file short, one missing and one whose sector is
// marked as deleted data; media and protection the report has no name for.
TEST_F(D88infoLanguageTest, TheStatesOfAReport) {
  Disk disk = fixture::signedDisk(fixture::kPart1Signature, 1);
  // This is the first sector of MA101, which starts at track 64, R 15. The file's 4864 bytes are
  // 19 sectors of 256, so 18 remain. It is reported as short, not missing, and the lost sector is
  // named by its ID: track 64 is C 32 H 0, as 64 = 32 * 2 + 0.
  disk.removeSector(64, 15);            // MA101 missing
  // MA100 starts at track 5, R 1 and takes 42 sectors: all of tracks 5 and 6 and the first 10 of
  // track 7. Track 6, R 3 therefore lies inside it, and a sector cut to 100 bytes does not count
  // towards the 42.
  disk.sector(6, 3)->data.resize(100);  // MA100 short
  // The second sector of MB100, which starts at track 7, R 11. Its data is untouched, so the file
  // stays whole with its checksum, and the mark is only mentioned.
  disk.sector(7, 12)->deletedMark = 0x10;
  // This value and the write protection below are ones the report cannot simply name; it must
  // print the raw number beside "unknown" and "yes".
  disk.mediaType = 0x50;
  disk.writeProtect = 0x10;
  fixture::writeFile(work() / "image.d88", fixture::image({disk}));
  // The size follows from the changes above: a full disk's 348848, less 272 for the removed sector
  // with its header and less 156 for the bytes cut from the other, is 348420.
  const std::string head =
      "image.d88: 1 disk\n"
      "\n"
      "disk 1  offset 0 (0x0)  size 348420\n"
      "  name       \"D88CUT TEST\"\n";
  // One sector of 1280 is gone, which leaves 1279 and one track with 15. Files that are not whole
  // show "-" for the checksum. The other checksums depend on the data the fixture puts on the
  // disk, so a change to that data changes them here and in the Japanese text.
  const std::string english =
      head +
      "  media      0x50 unknown\n"
      "  protected  yes (0x10)\n"
      "  tracks     80: 0-79\n"
      "  sectors    1279: 1278 of 256 bytes, 1 of 100 bytes; 16 a track on 79 tracks, 15 on 1\n"
      "  signature  0xF3 PART-1; checked as PART-1\n"
      "  files      9 of 11 whole, 0 missing, 2 short; 1 with marked sectors\n"
      "    name    track/R        bytes  crc32     state\n"
      "    DRIVER  1/1             4096  a5d4f312  whole\n"
      "    MA100   5/1            10752  -         41 of 42 sectors: track 6 C 3 H 0 R 3, the sector "
      "holds 100 of 256 bytes\n"
      "    MA101   64/15           4864  -         18 of 19 sectors: track 64 C 32 H 0 R 15, no such "
      "sector on the track\n"
      "    MA102   68/16           8192  93f3b3cf  whole\n"
      "    MB100   7/11            5632  b7e11644  whole; 1 sector marked as deleted data (track 7 C 3 "
      "H 1 R 12, deleted mark 0x10)\n"
      "    MB101   63/10           2304  942f981d  whole\n"
      "    MB102   64/5            2560  37d8e3cf  whole\n"
      "    MB103   66/2            3584  7c0626ba  whole\n"
      "    MB104   66/16           8192  d6d34e87  whole\n"
      "    MB105   70/16           2304  e8dea737  whole\n"
      "    MB106   71/9            2304  7678f680  whole\n";
  // Numbers, field names and column heads are the same as in English; only the words for the
  // states differ.
  const std::string japanese =
      head +
      "  media      0x50 不明\n"
      "  protected  はい (0x10)\n"
      "  tracks     80: 0-79\n"
      "  sectors    1279: 1278 個が 256 バイト、1 個が 100 バイト、1 トラックに 16 個が 79 トラック、15 個が 1\n"
      "  signature  0xF3 PART-1、PART-1 として調べました\n"
      "  files      9 個が完全 (全 11 個)、0 個が欠落、2 個が不完全、1 個に印の付いたセクタがあります\n"
      "    name    track/R        bytes  crc32     state\n"
      "    DRIVER  1/1             4096  a5d4f312  完全\n"
      "    MA100   5/1            10752  -         41 / 42 セクタ: トラック 6 C 3 H 0 R 3、セクタのデータは 100 "
      "バイトで、256 "
      "バイトに足りません\n"
      "    MA101   64/15           4864  -         18 / 19 セクタ: トラック 64 C 32 H 0 R "
      "15、トラックにそのセクタがありません\n"
      "    MA102   68/16           8192  93f3b3cf  完全\n"
      "    MB100   7/11            5632  b7e11644  完全、1 セクタに「削除データ」の印があります (トラック 7 C 3 H 1 R "
      "12、"
      "削除マーク 0x10)\n"
      "    MB101   63/10           2304  942f981d  完全\n"
      "    MB102   64/5            2560  37d8e3cf  完全\n"
      "    MB103   66/2            3584  7c0626ba  完全\n"
      "    MB104   66/16           8192  d6d34e87  完全\n"
      "    MB105   70/16           2304  e8dea737  完全\n"
      "    MB106   71/9            2304  7678f680  完全\n";
  // --as 1 is what "checked as PART-1" reports. Files that are not whole do not make the run fail:
  // the exit code is 0.
  expectCases({{"report", {"--as", "1", "image.d88"}, 0, english, "", japanese, ""}});
}

// Notes on an image as a whole: no disk of the set, bytes after the last
// disk, and a file that is no D88 image at all.
TEST_F(D88infoLanguageTest, NotesOnAnImage) {
  // Three tracks, 0-2, with 16 sectors each make the 48 sectors expected below. Track 2 has to be
  // there, because the signature byte shown in the report is looked up on it.
  Disk small = fixture::fullDisk(4, 3);
  fixture::Bytes bytes = fixture::image({small});
  // Bytes left over after the disk, fewer than the 688 of a disk header, so they cannot be read as
  // a second disk.
  bytes.resize(bytes.size() + 100, 0x55);
  fixture::writeFile(work() / "small.d88", bytes);
  fixture::writeFile(work() / "short.d88", fixture::Bytes(100, 0));
  char signature[8];
  // The disk carries no signature of the set, so the byte the report shows is whatever the fixture
  // put first in track 2, R 1. It is computed here rather than written out, to follow the
  // fixture's data. The text takes five characters and the closing zero, which fits the eight.
  std::snprintf(signature, sizeof signature, "0x%02X ", fixture::sectorData(4, 2, 1)[0]);
  // A header, then 48 records of a 16-byte header and 256 bytes.
  const std::string disk =
      "\n"
      "disk 1  offset 0 (0x0)  size " +
      std::to_string(688 + 48 * (16 + 256)) +
      "\n"
      "  name       \"D88CUT TEST\"\n"
      "  media      0x00 2D\n";
  // All these notes belong to the report: they go to standard output with exit code 0, even for
  // the file with no disk in it. The notes on the image stand between its first line and its
  // disks. The disk's size works out as 688 + 48 * 272 = 13744.
  expectCases({
      {"no disk of the set",
       {"small.d88"},
       0,
       "small.d88: 1 disk\n"
       "no disk of the set in small.d88 (1 disk read)\n"
       "100 bytes after the last disk, disk 1, do not form a disk\n" +
           disk +
           "  protected  no (0x00)\n"
           "  tracks     3: 0-2\n"
           "  sectors    48 of 256 bytes, 16 a track\n"
           "  signature  " +
           signature + "not a disk of the set\n",
       "",
       "small.d88: 1 disk\n"
       "small.d88 に PART-1/2/3 のセットのディスクはありません (読んだディスクは 1 枚)\n"
       "100 バイトが最後のディスク (ディスク 1) の後ろにありますが、ディスクになりません\n" +
           disk +
           "  protected  いいえ (0x00)\n"
           "  tracks     3: 0-2\n"
           "  sectors    48 個、すべて 256 バイト、1 トラックに 16 個\n"
           "  signature  " +
           signature + "PART-1/2/3 のセットのディスクではありません\n",
       ""},
      {"no D88 image",
       {"short.d88"},
       0,
       "short.d88: 0 disks\nshort.d88 does not look like a D88 image: 100 bytes are fewer than a disk header's 688\n",
       "",
       "short.d88: 0 disks\nshort.d88 は D88 イメージではないようです: 100 バイトしかなく、ディスクヘッダーの 688 "
       "バイトに足りません\n",
       ""},
  });
}

// Two dumps of one disk taken together: the states of each file.
TEST_F(D88infoLanguageTest, DumpsTakenTogether) {
  // Both dumps start as copies of this disk, so they differ only where the lines below change
  // them.
  const Disk good = fixture::signedDisk(fixture::kPart1Signature, 1);
  Disk a = good;
  // The first dump lacks track 5, R 3 and the second track 6, R 10, both within MA100. Neither
  // holds the file whole, but each has the sector the other lacks, so it can be put together.
  a.removeSector(5, 3);    // MA100
  a.removeSector(64, 15);  // MA101, lost in both
  Disk b = good;
  b.removeSector(6, 10);  // MA100
  b.removeSector(64, 15);
  // Files that are the same and whole in both dumps are expected from disk 2. The status set here
  // on MB100's first sector in the second dump must turn that choice to disk 1.
  b.sector(7, 11)->status = 0xB0;                            // MB100: the first dump's copy is kept
  // The sector keeps its full size but holds other data, so both copies of MB101 look whole and
  // only a comparison tells them apart. The report keeps disk 1's and names the first sector that
  // differs, track 63 being C 31 H 1.
  b.sector(63, 12)->data = fixture::sectorData(99, 63, 12);  // MB101: another release
  fixture::writeFile(work() / "image.d88", fixture::image({a, b}));
  // The literal begins with a newline, which is the blank line before this section. Of the 11
  // files only MA101 is not whole; the 10 include MA100, the one put together.
  const std::string english = R"(
PART-1 from disk 1 and disk 2 together
  files      10 of 11 whole, 1 put together; 1 where the dumps disagree
    name    state
    DRIVER  whole from disk 2
    MA100   put together from disk 1 and disk 2
    MA101   18 of 19 sectors in some dump: track 64 C 32 H 0 R 15 in none
    MA102   whole from disk 2
    MB100   whole from disk 1
    MB101   whole from disk 1; disk 1 and disk 2 hold different data, first in track 63 C 31 H 1 R 12
    MB102   whole from disk 2
    MB103   whole from disk 2
    MB104   whole from disk 2
    MB105   whole from disk 2
    MB106   whole from disk 2
)";
  const std::string japanese = R"(
PART-1 (ディスク 1 と ディスク 2 を合わせて)
  files      10 個が完全 (全 11 個)、1 個を組み立て、1 個はダンプによってデータが違います
    name    state
    DRIVER  ディスク 2 で完全
    MA100   ディスク 1 と ディスク 2 から組み立て
    MA101   18 / 19 セクタがいずれかのダンプにあります: トラック 64 C 32 H 0 R 15 はどのダンプにもありません
    MA102   ディスク 2 で完全
    MB100   ディスク 1 で完全
    MB101   ディスク 1 で完全、ディスク 1 と ディスク 2 でデータが違います (最初はトラック 63 C 31 H 1 R 12)
    MB102   ディスク 2 で完全
    MB103   ディスク 2 で完全
    MB104   ディスク 2 で完全
    MB105   ディスク 2 で完全
    MB106   ディスク 2 で完全
)";
  // Only the end of the output is compared, since the reports on the two single disks come before
  // it.
  for (const Setting& setting : languageSettings()) {
    SCOPED_TRACE(::testing::PrintToString(setting.environment));
    const auto result = info({"image.d88"}, setting.environment);
    const std::string& pooled = setting.japanese ? japanese : english;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // Must stop the test: with shorter output the subtraction below would wrap round to a huge
    // position and substr would throw.
    ASSERT_GE(result.out.size(), pooled.size());
    EXPECT_EQ(result.out.substr(result.out.size() - pooled.size()), pooled) << result.out;
  }
}

// Every text of every table takes the arguments the English one takes.
TEST(D88infoTextsTest, EveryLanguageTakesTheArgumentsOfTheEnglishTexts) {
  using Strings = std::array<const char*, sizeof(d88info::Texts) / sizeof(const char*)>;
  // The table is copied byte by byte into an array of pointers, so it must be trivially copyable.
  // The array's length is rounded down by the division, so the sizes agree only if the table is a
  // whole number of pointers long.
  static_assert(std::is_trivially_copyable_v<d88info::Texts> && sizeof(d88info::Texts) == sizeof(Strings),
                "a table is texts only");
  Strings english{};
  // Copying into an array lets the loop walk the texts by index, so a text added to the table is
  // checked without being named here.
  std::memcpy(english.data(), &d88info::kEnglishTexts, sizeof english);
  // English is compared with itself as well, and first: that pass shows that none of its texts is
  // null before the Japanese ones are held against them. A new language has to be added to this
  // list by hand.
  for (const platform::Language language : {platform::Language::english, platform::Language::japanese}) {
    Strings texts{};
    std::memcpy(texts.data(), &d88info::textsFor(language), sizeof texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "text " << i << ": " << english[i]);
      // ASSERT, so that a text left out of a table ends the test here and a null pointer does not
      // reach printfConversions.
      ASSERT_NE(texts[i], nullptr);
      // The lists are compared in order, since printf takes its arguments by position and a
      // conversion of another type would read the wrong one. Width and precision are left out of
      // the lists, so a translation may align its columns differently.
      EXPECT_EQ(testing_support::printfConversions(texts[i]), testing_support::printfConversions(english[i]))
          << texts[i];
    }
  }
  // The loop would also pass if textsFor() gave the English table for both languages; comparing
  // addresses rules that out.
  EXPECT_EQ(&d88info::textsFor(platform::Language::english), &d88info::kEnglishTexts);
  EXPECT_EQ(&d88info::textsFor(platform::Language::japanese), &d88info::kJapaneseTexts);
  // Checks the helper the loop relies on: "%%" takes no argument and is skipped, flags, width and
  // precision are dropped, and length modifiers stay, so "%zu" gives "zu" and not "u". PRId64 is
  // used on both sides because its letters depend on the platform.
  EXPECT_EQ(testing_support::printfConversions("%d of %5.2f%% %-6s %.0s %" PRId64 " %zu"),
            (std::vector<std::string>{"d", "f", "s", "s", PRId64, "zu"}));
}

}  // namespace
