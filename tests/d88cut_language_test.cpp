// End to end: d88cut in the user's language. Each kind of message (help, a
// bad command line, warnings of damage and of marks, errors, notes, a
// folder that cannot be written, an image that is none) printed whole in
// English and in Japanese: in a log, where every line is Shift_JIS (read
// back here by the system's converter) unless the locale is UTF-8, and on
// a UTF-8 terminal. The set's fixed messages stay as they are in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "cut_texts.h"
#include "d88_image_builder.h"
#include "disk_set.h"
#include "test_support.h"

namespace {

using fixture::Disk;

// The set's fixed messages in UTF-8, as a log read back or a UTF-8
// terminal shows them.
const std::string kRecognised1 = "PART-1 を認識しました.\n";
// UTF-8, for output read back as text. The character set test compares raw bytes and uses
// disk_set::kCannotOpen for the Shift_JIS form instead.
const std::string kCannotOpen = "ファイルをオープンできません.\n";
// Plain ASCII and the same in both languages. It stands between the error and the hint in the
// messages about a bad command line.
const std::string kUsage = "Usage: d88cut [d88file] (DiskNo.)\n";

// A run, what it prints in each language, and whether all it prints on
// standard output comes before all it prints on standard error (then a
// terminal, where both are one stream, shows the two one after the other).
struct MessageCase {
  // Names the case in the trace of a failed check, next to the environment it ran in.
  const char* what;
  std::vector<std::string> args;
  int exitCode;
  // Left empty, it falls back to the per-language output given to expectCases, which is itself
  // empty unless the caller passes one. A case that prints nothing therefore needs no more than
  // "".
  std::string out;  // in both languages: the set's fixed messages only
  std::string englishErr;
  std::string japaneseErr;
  // Set to false for a run whose warnings fall between its "cutting" lines. The terminal check is
  // then skipped, because the two streams joined one after the other would not match what the
  // terminal shows.
  bool outBeforeErr = true;
};

// GoogleTest builds a new fixture object for each test, so no test sees another's images. Within
// one test all runs share the work folder, and what one run wrote is still there for the next:
// expected output must not depend on which case or language ran first.
class D88cutLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(work()); }
  [[nodiscard]] std::filesystem::path work() const { return scratch / "work"; }

  // Runs in the work folder, so that the cases can name images by bare file names and the messages
  // repeat those names without a path that changes from run to run.
  testing_support::RunResult cut(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                                 bool terminal) {
    testing_support::RunOptions options;
    options.workingDir = work();
    options.environment = environment;
    options.terminal = terminal;
    return testing_support::run(D88CUT_PATH, "d88cut", args, options);
  }

  // Each case in English and in Japanese (on Windows: in the language the
  // system reports, which no test can set for one program), in a log in
  // Shift_JIS and in UTF-8 (on Windows: in Shift_JIS) and, where the system
  // has one, on a UTF-8 terminal.
  void expectCases(const std::vector<MessageCase>& cases, const std::string& englishOut = {},
                   const std::string& japaneseOut = {}) {
    // One way to run all the cases: the variables to set, the language they should select, and
    // whether the log can be compared as it is or must first be converted from Shift_JIS.
    struct Setting {
      std::vector<std::string> environment;
      bool japanese;
      bool utf8Log;
    };
    // No variables at all is the C locale, hence English in Shift_JIS. The two Japanese locales
    // differ in their character set alone, so the same expected text is checked through both
    // encodings.
    std::vector<Setting> settings = {
        {{}, false, false}, {{"LANG=ja_JP.UTF-8"}, true, true}, {{"LANG=ja_JP.SJIS"}, true, false}};
    // Replaces the three settings rather than adding to them: locale variables have no say on
    // Windows, so one run in the language the system reports covers it.
    if (testing_support::onWindows()) {
      settings = {{{}, testing_support::uiLanguageIsJapanese(), false}};
    }
    for (const Setting& setting : settings) {
      SCOPED_TRACE(::testing::PrintToString(setting.environment));
      for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& err = setting.japanese ? c.japaneseErr : c.englishErr;
        // The fixed messages are the same in both languages, so a case states them once. Output
        // that differs by language, such as the help, comes in through the two parameters.
        const std::string& out = c.out.empty() ? (setting.japanese ? japaneseOut : englishOut) : c.out;
        const auto logged = cut(c.args, setting.environment, false);
        EXPECT_EQ(logged.exitCode, c.exitCode);
        if (setting.utf8Log) {
          EXPECT_EQ(logged.out, out);
          EXPECT_EQ(logged.err, err);
        } else {
          // Converting the output, not the expectation, keeps one expected text per language and
          // lets a failure print readable Japanese.
          EXPECT_EQ(testing_support::shiftJisToUtf8(logged.out), out);
          EXPECT_EQ(testing_support::shiftJisToUtf8(logged.err), err);
        }
        if (testing_support::onWindows() || !c.outBeforeErr) {
          continue;  // a Windows console is written through WriteConsoleW, which a test cannot read back
        }
        // Overrides the character set and leaves the language to LANG: under LANG=ja_JP.SJIS the
        // terminal run should print Japanese in UTF-8. That is why the check below needs no
        // conversion in any of the settings.
        std::vector<std::string> utf8Terminal = setting.environment;
        utf8Terminal.emplace_back("LC_CTYPE=C.UTF-8");  // no Japanese locale need be installed
        const auto shown = cut(c.args, utf8Terminal, true);
        EXPECT_EQ(shown.exitCode, c.exitCode);
        // A terminal has a single stream, so standard error is expected to follow standard output
        // within `out`.
        EXPECT_EQ(shown.out, out + err);
      }
    }
  }

  testing_support::ScratchDir scratch;
};

// The "cutting" lines of a PART-1 disk without the named files, in the set's order. An empty list
// gives the lines of all its files, and a name that is not in the set changes nothing.
std::string cuttingExcept(const std::vector<std::string>& names) {
  std::vector<disk_set::File> files;
  for (const disk_set::File& file : disk_set::part1Files()) {
    if (std::find(names.begin(), names.end(), file.name) == names.end()) {
      files.push_back(file);
    }
  }
  return disk_set::cuttingLines(files);
}

TEST_F(D88cutLanguageTest, HelpAndCommandLineErrors) {
  // Compared to the last space, so a change to the help's wording or layout has to be made here
  // and in the Japanese text below as well.
  const std::string englishHelp =
      "Usage: d88cut [OPTION]... IMAGE... [DiskNo]\n"
      "Cuts the data files out of the disks of D88 images of the PART-1/2/3 set:\n"
      "DRIVER, MA100-MA102 and MB100-MB106 from a PART-1 disk, MA200-MA214 and\n"
      "MB200-MB213 from a PART-2 disk. A file is written only when all of its\n"
      "sectors could be read. Several images are cut one after another into the\n"
      "same folder. A folder given as an IMAGE stands for the D88 images in it, in\n"
      "the order of their names.\n"
      "\n"
      "  -d, --directory=DIR  write the files in DIR (made when missing), not in\n"
      "                       the current directory\n"
      "      --disk=N         cut only disk N of each image (the first disk is 1)\n"
      "      --as=PART        cut the disks as disk PART of the set (1-3), not as\n"
      "                       their signatures say\n"
      "      --sync           flush each file to the device before it replaces\n"
      "                       the old one, and the folder at the end\n"
      "  -h, --help           show this help and exit\n"
      "      --version        show the version and exit\n"
      "  DiskNo               with one image, short for options: 1 for --as 1,\n"
      "                       2 for --disk 1 --as 2, 3 for --disk 1 --as 3\n"
      "\n"
      "A last argument 1, 2 or 3 is a DiskNo; any other that names a file is an\n"
      "image. Options may stand anywhere among the images; a value follows its\n"
      "option after '=' or as the next argument (--disk=2 or --disk 2). '--'\n"
      "ends the options, for an image whose name starts with '-'.\n"
      "Messages, image names and the system's words among them, are UTF-8 in a\n"
      "UTF-8 locale (LANG=C.UTF-8) and Shift_JIS in any other, as the set's own\n"
      "tools wrote them ('?' for a character Shift_JIS lacks). On Windows a console\n"
      "shows them as text, and files and pipes get Shift_JIS.\n";
  const std::string japaneseHelp =
      "使い方: d88cut [OPTION]... IMAGE... [DiskNo]\n"
      "PART-1/2/3 のセットのディスクの D88 イメージから、データファイルを切り出します:\n"
      "PART-1 のディスクからは DRIVER、MA100-MA102 と MB100-MB106、PART-2 の\n"
      "ディスクからは MA200-MA214 と MB200-MB213。ファイルは、そのセクタをすべて\n"
      "読めたときだけ書き出します。複数のイメージは、順に同じフォルダに切り出します。\n"
      "IMAGE にフォルダを指定すると、その中の D88 イメージを名前の順に切り出します。\n"
      "\n"
      "  -d, --directory=DIR  ファイルをカレントフォルダではなく DIR に書き出す\n"
      "                       (なければ作る)\n"
      "      --disk=N         各イメージの N 番目のディスクだけを切り出す (最初は 1)\n"
      "      --as=PART        ディスクを、識別用セクタによらず、セットのディスク\n"
      "                       PART (1-3) として切り出す\n"
      "      --sync           各ファイルを元のファイルと置き換える前にデバイスへ\n"
      "                       書き込み、最後にフォルダも書き込む\n"
      "  -h, --help           このヘルプを表示して終了する\n"
      "      --version        バージョンを表示して終了する\n"
      "  DiskNo               イメージが 1 つのときのオプションの省略形: 1 は\n"
      "                       --as 1、2 は --disk 1 --as 2、3 は --disk 1 --as 3\n"
      "\n"
      "最後の引数が 1、2、3 のいずれかなら DiskNo で、それ以外のファイル名はイメージ\n"
      "です。オプションはイメージの前後どこに置いてもかまいません。値はオプションの\n"
      "'=' の後か、次の引数に指定します (--disk=2 または --disk 2)。'--' は\n"
      "オプションの終わりを示します ('-' で始まる名前のイメージ用)。\n"
      "メッセージは、イメージ名やシステムの言葉も含めて、UTF-8 のロケール\n"
      "(LANG=ja_JP.UTF-8 など) では UTF-8、それ以外では元のツールと同じ Shift_JIS\n"
      "です (Shift_JIS にない文字は '?')。Windows では、コンソールにはそのまま表示し、\n"
      "ファイルやパイプには Shift_JIS で出力します。\n";
  // The closing line of each command line error; errors about an image's contents go without it.
  const std::string tryEnglish = "Try 'd88cut --help' for more information.\n";
  const std::string tryJapanese = "詳しくは 'd88cut --help' を見てください。\n";
  // The help goes to standard output with exit code 0 and leaves standard error empty. Its `out`
  // is empty, so the two texts passed after the cases are what gets compared.
  expectCases({{"help", {"--help"}, 0, "", "", ""}}, englishHelp, japaneseHelp);
  // x.d88 does not exist, and yet no message about opening it is expected: the command line has to
  // be rejected before any image is touched. All four runs leave standard output empty and put
  // three lines on standard error, namely the error, the usage and the hint.
  expectCases({
      {"an unknown option",
       {"--bogus", "x.d88"},
       1,
       "",
       "d88cut: unknown option '--bogus'\n" + kUsage + tryEnglish,
       "d88cut: 不明なオプションです: '--bogus'\n" + kUsage + tryJapanese},
      {"a short option without its value",
       {"-d"},
       1,
       "",
       "d88cut: option '-d' requires an argument\n" + kUsage + tryEnglish,
       "d88cut: オプション '-d' には引数が必要です\n" + kUsage + tryJapanese},
      {"a value an option does not take",
       {"--sync=yes", "x.d88"},
       1,
       "",
       "d88cut: option '--sync' doesn't allow an argument\n" + kUsage + tryEnglish,
       "d88cut: オプション '--sync' には引数を付けられません\n" + kUsage + tryJapanese},
      {"no image",
       {},
       1,
       "",
       "d88cut: no image given\n" + kUsage + tryEnglish,
       "d88cut: イメージが指定されていません\n" + kUsage + tryJapanese},
  });
}

TEST_F(D88cutLanguageTest, WrongImagesDiskNosAndDiskChoices) {
  // Two real images, so that the complaints below are about the arguments and not about a file
  // that is missing. No file named 4th exists, which is what makes it a wrong DiskNo rather than
  // another image.
  fixture::writeFile(work() / "a.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  fixture::writeFile(work() / "b.d88", fixture::image({fixture::signedDisk(fixture::kPart2Signature, 2)}));
  const std::string tryEnglish = "Try 'd88cut --help' for more information.\n";
  const std::string tryJapanese = "詳しくは 'd88cut --help' を見てください。\n";
  // The hint about the short form follows the DiskNo given: 2 stands for two options, 1 for --as 1
  // alone. The last case differs in kind. Its command line is well formed and it is the image that
  // lacks the disk, so neither the usage nor the hint to --help follows.
  expectCases({
      {"a DiskNo not 1-3",
       {"a.d88", "4th"},
       1,
       "",
       "d88cut: DiskNo must be 1, 2 or 3, not '4th'\n" + kUsage + tryEnglish,
       "d88cut: DiskNo には 1、2、3 のいずれかを指定してください: '4th'\n" + kUsage + tryJapanese},
      {"a DiskNo beside several images",
       {"a.d88", "b.d88", "2"},
       1,
       "",
       "d88cut: a DiskNo goes with one image only\n" + kUsage + tryEnglish,
       "d88cut: DiskNo を指定できるのはイメージが 1 つのときだけです\n" + kUsage + tryJapanese},
      {"a DiskNo beside --disk",
       {"--disk", "1", "a.d88", "2"},
       1,
       "",
       "d88cut: a DiskNo cannot go with --disk or --as (DiskNo 2 is short for --disk 1 --as 2)\n" + kUsage + tryEnglish,
       "d88cut: DiskNo は --disk、--as と一緒には指定できません (DiskNo 2 は --disk 1 --as 2 と同じです)\n" + kUsage +
           tryJapanese},
      {"a DiskNo beside --as",
       {"a.d88", "1", "--as=1"},
       1,
       "",
       "d88cut: a DiskNo cannot go with --disk or --as (DiskNo 1 is short for --as 1)\n" + kUsage + tryEnglish,
       "d88cut: DiskNo は --disk、--as と一緒には指定できません (DiskNo 1 は --as 1 と同じです)\n" + kUsage +
           tryJapanese},
      {"a --disk that is no disk",
       {"--disk", "0", "a.d88"},
       1,
       "",
       "d88cut: --disk N takes a disk of the image, 1-64: 0\n" + kUsage + tryEnglish,
       "d88cut: --disk N にはイメージのディスク 1-64 を指定してください: 0\n" + kUsage + tryJapanese},
      {"a --as that is no disk of the set",
       {"a.d88", "--as=x"},
       1,
       "",
       "d88cut: --as PART takes a disk of the set, 1-3: x\n" + kUsage + tryEnglish,
       "d88cut: --as PART には PART-1/2/3 のセットのディスク 1-3 を指定してください: x\n" + kUsage + tryJapanese},
      {"a disk the image lacks",
       {"--disk=2", "a.d88"},
       1,
       "",
       "d88cut: a.d88 holds 1 disk; there is no disk 2\n",
       "d88cut: a.d88 のディスクは 1 枚で、ディスク 2 はありません\n"},
  });
}

TEST_F(D88cutLanguageTest, WarningsErrorsAndNotesOfACut) {
  // MA100 marked, MA101 missing a sector.
  Disk damaged = fixture::signedDisk(fixture::kPart1Signature, 1);
  // A mark alone does not keep a file from being cut: the data is still whole, so MA100 is
  // expected among the "cutting" lines along with a warning. Track index 5 shows in the messages
  // as C 2 H 1.
  damaged.sector(5, 3)->status = 0xB0;
  // One sector less leaves MA101 with 18 of its 19, and a file that is not whole is not written.
  // This is what turns the exit code to 1.
  damaged.removeSector(64, 15);
  fixture::writeFile(work() / "damaged.d88", fixture::image({damaged}));
  fixture::writeFile(work() / "part1.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  // A folder bearing the output file's name makes the write of MA100 fail while the other ten
  // files still go through.
  std::filesystem::create_directories(work() / "inway" / "MA100");
  // One byte short of the 688 a disk header takes, the longest file that can fail for this reason.
  fixture::writeFile(work() / "short.d88", fixture::Bytes(687, 0xF3));
  // Three dumps of one disk, each lacking two sectors of MA100 that the
  // others hold; the one the third holds is marked.
  Disk a = fixture::signedDisk(fixture::kPart1Signature, 1);
  a.removeSector(5, 1);
  a.removeSector(6, 1);
  Disk b = fixture::signedDisk(fixture::kPart1Signature, 1);
  // Of the three sectors taken out, track 7's is left in the first dump alone, track 6's in this
  // one and track 5's in the third, so MA100 can be completed only from all three. The first gap
  // reported is on track 5 for the first two dumps and on track 6 for the third.
  b.removeSector(5, 1);
  b.removeSector(7, 1);
  Disk c = fixture::signedDisk(fixture::kPart1Signature, 1);
  c.removeSector(6, 1);
  c.removeSector(7, 1);
  // Marks the one copy there is of this sector, so the file put together has to use it. The
  // warning then also has to say which disk the marked sector came from.
  c.sector(5, 1)->status = 0xB0;
  fixture::writeFile(work() / "dumps.d88", fixture::image({a, b, c}));
  // A good dump, then one with a sector of MA100 marked and misread.
  Disk marked = fixture::signedDisk(fixture::kPart1Signature, 1);
  marked.sector(5, 3)->status = 0xB0;
  // Both the mark and the other data matter. With the same data the copies would not differ, and
  // without the mark this would be the case of another release, which releases.d88 covers. Here
  // the earlier unmarked copy is kept with a note, and the exit code stays 0.
  marked.sector(5, 3)->data = fixture::sectorData(99, 5, 3);
  fixture::writeFile(work() / "kept.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1), marked}));
  // The signature byte of a blank disk is 0x00, the same as PART-2's. It is therefore announced as
  // PART-2 first and found to be blank only afterwards, which is why the expected output holds
  // both.
  fixture::writeFile(work() / "blank.d88", fixture::image({fixture::blankDisk()}));
  // PART-1, then another disk forced as PART-1; a disk whose signature
  // sector is missing; and a disk of another program.
  fixture::writeFile(work() / "set.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1),
                                                         fixture::signedDisk(fixture::kPart2Signature, 2)}));
  // Taking out track 2 sector 1 removes the byte the disk is recognised by. The files themselves
  // are whole, so the message can offer --as as the way to cut them.
  Disk withoutSignature = fixture::signedDisk(fixture::kPart1Signature, 1);
  withoutSignature.removeSector(2, 1);
  fixture::writeFile(work() / "unsigned.d88", fixture::image({withoutSignature}));
  // 0x55 is none of the three signatures. The sector is readable here, so the message names the
  // byte found instead of a read failure.
  fixture::writeFile(work() / "other.d88", fixture::image({fixture::signedDisk(0x55, 1)}));
  // MA100 of another release after the first.
  Disk release = fixture::signedDisk(fixture::kPart1Signature, 1);
  // One sector of one file differs, so MA100 alone is refused and the second disk's other files
  // are cut again. In set.d88 the second disk was built from another seed and differs in all its
  // files, which gets the whole disk refused.
  release.sector(5, 2)->data = fixture::sectorData(99, 5, 2);
  fixture::writeFile(work() / "releases.d88",
                     fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1), release}));

  const bool windows = testing_support::onWindows();
  // An image is opened through the C library, whose words are its own on
  // Windows too. Windows: ERROR_PATH_NOT_FOUND, and "access denied" for a
  // file moved over a directory.
  const std::string noFile = "No such file or directory";
  // The system's words are expected unchanged inside the Japanese messages too, so one string
  // serves both languages.
  const std::string noFolder = testing_support::systemErrorText(windows ? 3 : ENOENT);
  const std::string isFolder = testing_support::systemErrorText(windows ? 5 : EISDIR);
  // Ends just before the track number, because the three dumps differ from there on. 40 of 42 is
  // the whole file less the two sectors each dump lacks.
  const std::string notWritten = "d88cut: warning: MA100 not written: 40 of 42 sectors could be read whole; track ";
  const std::string notWrittenJa =
      "d88cut: 警告: MA100 は書き出しません: 完全に読めたのは 40 / 42 セクタです。トラック ";
  const std::string noSector = ", no such sector on the track\n";
  const std::string noSectorJa = "、トラックにそのセクタがありません\n";
  // The 11 files in the totals are DRIVER, MA100 to MA102 and MB100 to MB106. The exit code is 0
  // where a good copy of each file ends up written, even with warnings: the dumps put together and
  // the unmarked copy kept. For dumps.d88 the three disks are gone through first, each without
  // MA100, and the file completed from them adds one more "cutting" line at the end.
  expectCases({
      {"a warning of damage and a mark",
       {"damaged.d88"},
       1,
       kRecognised1 + cuttingExcept({"MA101"}),
       "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0)\n"
       "d88cut: warning: MA101 not written: 18 of 19 sectors could be read whole; track 64 C 32 H 0 R 15, no such "
       "sector on the track\n"
       "d88cut: 1 of 11 files not written: MA101\n",
       "d88cut: 警告: MA100: 1 セクタに「データ CRC エラー」の印があります (トラック 5 C 2 H 1 R 3、ステータス 0xB0)\n"
       "d88cut: 警告: MA101 は書き出しません: 完全に読めたのは 18 / 19 セクタです。トラック 64 C 32 H 0 R 15、"
       "トラックにそのセクタがありません\n"
       "d88cut: 1 / 11 個のファイルを書き出せませんでした: MA101\n",
       false},
      {"another disk taken as PART-1",
       {"set.d88", "1"},
       1,
       kRecognised1 + cuttingExcept({}) + kRecognised1,
       "d88cut: warning: set.d88 disk 2 holds other data than the copies written before in every file it holds "
       "whole: it is another disk, or another release, and none of its files was written; to take them, cut it "
       "alone: d88cut --disk 2 --as 1 set.d88\n",
       "d88cut: 警告: set.d88 のディスク 2 は、完全に読めたどのファイルも先に書き出したコピーとデータが違います: "
       "別のディスクか別の版なので、ファイルは 1 つも書き出しません。取り出すには、これだけを切り出してください: "
       "d88cut --disk 2 --as 1 set.d88\n"},
      {"a file of another release",
       {"releases.d88"},
       1,
       kRecognised1 + cuttingExcept({}) + kRecognised1 + cuttingExcept({"MA100"}),
       "d88cut: warning: MA100 not written: it holds other data than the copy of releases.d88 disk 1 written "
       "before, first in track 5 C 2 H 1 R 2; to take this copy, cut it alone: d88cut --disk 2 releases.d88\n",
       "d88cut: 警告: MA100 は書き出しません: 先に書き出した releases.d88 のディスク 1 のコピーとデータが違います "
       "(最初はトラック 5 C 2 H 1 R 2)。このコピーを取り出すには、これだけを切り出してください: d88cut --disk 2 "
       "releases.d88\n",
       false},
      {"a disk whose signature cannot be read",
       {"unsigned.d88"},
       1,
       "",
       "d88cut: warning: unsigned.d88 disk 1 cannot be recognised: its signature sector cannot be read (track 2 C 1 "
       "H 0 R 1, no such sector on the track); to cut it as PART-1: d88cut --disk 1 --as 1 unsigned.d88 (--as 2 for "
       "PART-2)\n"
       "d88cut: no disk of the set in unsigned.d88 (1 disk read: disk 1 has no readable signature sector)\n",
       "d88cut: 警告: unsigned.d88 のディスク 1 を認識できません: 識別用のセクタを読めません (トラック 2 C 1 H 0 R 1、"
       "トラックにそのセクタがありません)。PART-1 として切り出すには: d88cut --disk 1 --as 1 unsigned.d88 (PART-2 "
       "なら --as 2)\n"
       "d88cut: unsigned.d88 に PART-1/2/3 のセットのディスクはありません (読んだディスクは 1 枚: ディスク 1 は識別用の"
       "セクタを読めません)\n"},
      {"a disk of another program",
       {"other.d88"},
       1,
       "",
       "d88cut: no disk of the set in other.d88 (1 disk read: disk 1 has the signature byte 0x55)\n",
       "d88cut: other.d88 に PART-1/2/3 のセットのディスクはありません (読んだディスクは 1 枚: ディスク 1 "
       "の識別バイトは "
       "0x55)\n"},
      {"an unmarked copy kept",
       {"kept.d88"},
       0,
       kRecognised1 + cuttingExcept({}) + kRecognised1 + cuttingExcept({"MA100"}),
       "d88cut: note: MA100 not written: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 3, status "
       "0xB0); kept the unmarked copy of kept.d88 disk 1\n",
       "d88cut: 注意: MA100 は書き出しません: 1 セクタに「データ CRC エラー」の印があります (トラック 5 C 2 H 1 R 3、"
       "ステータス 0xB0)。kept.d88 のディスク 1 の印のないコピーを残しました\n",
       false},
      {"a blank disk",
       {"blank.d88"},
       1,
       "PART-2 を認識しました.\n",
       "d88cut: warning: disk 1 is blank: its files hold only 0x00; no file written\n"
       "d88cut: no disk of the set in blank.d88 (1 disk read: disk 1 is blank)\n",
       "d88cut: 警告: ディスク 1 は空のディスクです: どのファイルも 0x00 だけです。ファイルは書き出しません\n"
       "d88cut: blank.d88 に PART-1/2/3 のセットのディスクはありません (読んだディスクは 1 枚: ディスク 1 "
       "は空のディスク)"
       "\n"},
      {"an image that cannot be opened",
       {"missing.d88"},
       1,
       "",
       kCannotOpen + "d88cut: cannot open missing.d88: " + noFile + "\n",
       kCannotOpen + "d88cut: missing.d88 を開けません: " + noFile + "\n"},
      {"a file that cannot be written",
       {"-d", "inway", "part1.d88"},
       1,
       kRecognised1 + cuttingExcept({"MA100"}),
       "d88cut: cannot write MA100: " + isFolder + "\n" + "d88cut: 1 of 11 files not written: MA100\n",
       "d88cut: MA100 に書き込めません: " + isFolder + "\n" +
           "d88cut: 1 / 11 個のファイルを書き出せませんでした: MA100\n",
       false},
      {"a folder that cannot be written",
       {"-d", "missing/out", "part1.d88"},
       1,
       kRecognised1,
       "d88cut: cannot write in missing/out: " + noFolder + "\n",
       "d88cut: フォルダ missing/out に書き込めません: " + noFolder + "\n"},
      {"a file that is no image",
       {"short.d88"},
       1,
       "",
       "d88cut: short.d88 does not look like a D88 image: 687 bytes are fewer than a disk header's 688\n",
       "d88cut: short.d88 は D88 イメージではないようです: 687 バイトしかなく、ディスクヘッダーの 688 "
       "バイトに足りません\n"},
      {"a file put together from several dumps",
       {"dumps.d88"},
       0,
       kRecognised1 + cuttingExcept({"MA100"}) + kRecognised1 + cuttingExcept({"MA100"}) + kRecognised1 +
           cuttingExcept({"MA100"}) + "cutting ... MA100\n",
       notWritten + "5 C 2 H 1 R 1" + noSector + notWritten + "5 C 2 H 1 R 1" + noSector + notWritten +
           "6 C 3 H 0 R 1" + noSector +
           "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 1, status 0xB0)\n"
           "d88cut: note: MA100 put together from dumps.d88 disk 1, dumps.d88 disk 2 and dumps.d88 disk 3\n"
           "d88cut: warning: MA100: 1 sector marked as read with a data CRC error (track 5 C 2 H 1 R 1, status 0xB0) "
           "in dumps.d88 disk 3\n",
       notWrittenJa + "5 C 2 H 1 R 1" + noSectorJa + notWrittenJa + "5 C 2 H 1 R 1" + noSectorJa + notWrittenJa +
           "6 C 3 H 0 R 1" + noSectorJa +
           "d88cut: 警告: MA100: 1 セクタに「データ CRC エラー」の印があります (トラック 5 C 2 H 1 R 1、ステータス "
           "0xB0)\n"
           "d88cut: 注意: MA100 を dumps.d88 のディスク 1、dumps.d88 のディスク 2 と dumps.d88 のディスク 3 "
           "から組み立てました\n"
           "d88cut: 警告: MA100: 1 セクタに「データ CRC エラー」の印があります (トラック 5 C 2 H 1 R 1、ステータス "
           "0xB0)。印のあるセクタは dumps.d88 のディスク 3 のものです\n",
       false},
  });
}

// A folder named as an image: what of it was passed over, and a folder
// that holds no image.
TEST_F(D88cutLanguageTest, NotesAndErrorsOfFolders) {
  std::filesystem::create_directories(work() / "empty");
  // Also creates `disks` itself, which must exist before the files below are written into it.
  std::filesystem::create_directories(work() / "disks" / "sub");
  // Ten bytes of text are no D88 image. Together with the subfolder this makes the 2 items the
  // note counts.
  fixture::writeFile(work() / "disks" / "notes.txt", fixture::Bytes(10, 'x'));
  // A PART-3 disk is recognised without any "cutting" line after it, so the expected output stays
  // at one line and the case is about the note alone.
  fixture::writeFile(work() / "disks" / "3.d88", fixture::image({fixture::signedDisk(fixture::kPart3Signature, 3)}));
  // Items passed over are worth a note and leave the exit code at 0 as long as an image was found.
  // A folder without any is an error.
  expectCases({
      {"what of a folder is passed over",
       {"disks"},
       0,
       "PART-3 を認識しました.\n",
       "d88cut: note: disks: 2 items passed over (subfolders and files that are no D88 image)\n",
       "d88cut: 注意: disks: 2 個の項目を飛ばしました (サブフォルダと、D88 イメージではないファイル)\n",
       false},
      {"a folder that holds no image",
       {"empty"},
       1,
       "",
       "d88cut: no D88 image in the folder empty\n",
       "d88cut: フォルダ empty に D88 イメージはありません\n"},
  });
}

// On POSIX systems the locale's character set decides the bytes of every
// message, in a pipe as anywhere: all UTF-8 when the first of LC_ALL,
// LC_CTYPE and LANG that is set names UTF-8, and in any other locale the
// set's fixed messages as the Shift_JIS bytes its tools printed, image
// names and the program's own texts converted to match. The language goes
// its own way, by LC_ALL, LC_MESSAGES and LANG, or LANGUAGE: LC_MESSAGES=C
// or LANGUAGE=en gives English and leaves the character set as it is.
TEST_F(D88cutLanguageTest, TheLocalesCharacterSetDecidesTheBytesInAPipe) {
  if (testing_support::onWindows()) {
    GTEST_SKIP() << "Windows programs read no locale's variables: a pipe gets code page 932 there";
  }
  // A name outside ASCII, so that the test sees whether image names are converted along with the
  // messages around them.
  fixture::writeFile(work() / "テスト.d88", fixture::image({fixture::signedDisk(fixture::kPart1Signature, 1)}));
  // Serves the UTF-8 and the Shift_JIS expectation alike, since these lines are plain ASCII and
  // have the same bytes in both.
  const std::string cutting = disk_set::cuttingLines(disk_set::part1Files());
  const std::string reason = ": No such file or directory\n";
  // テスト and ない in Shift_JIS; を開けません.
  const std::string test = "\x83\x65\x83\x58\x83\x67";
  // Spelled out as bytes, so that the expected output does not come from the same kind of
  // conversion the test is checking.
  const std::string nai = "\x82\xC8\x82\xA2";
  const std::string cannotOpen = " \x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
  // The heading with the image's name belongs to a run with several images. The missing one adds
  // nothing to standard output, so a single heading is expected.
  const std::string utf8Out = "==> テスト.d88 <==\nPART-1 を認識しました.\n" + cutting;
  // The fixed messages come from disk_set here, in the bytes the set's tools printed, and not from
  // the UTF-8 constants at the top.
  const std::string shiftJisOut = "==> " + test + ".d88 <==\n" + disk_set::kPart1 + cutting;
  const std::string utf8English = "ファイルをオープンできません.\nd88cut: cannot open ない.d88" + reason;
  const std::string utf8Japanese = "ファイルをオープンできません.\nd88cut: ない.d88 を開けません" + reason;
  const std::string shiftJisEnglish = disk_set::kCannotOpen + "d88cut: cannot open " + nai + ".d88" + reason;
  const std::string shiftJisJapanese = disk_set::kCannotOpen + "d88cut: " + nai + ".d88" + cannotOpen + reason;
  // The members are references to the strings above, which saves copying them into every row. They
  // have to be named objects that outlive the loop.
  struct Case {
    std::vector<std::string> environment;
    const std::string& out;
    const std::string& err;
  };
  // The rows take the two choices apart. LANG=ja_JP.UTF-8 with LC_CTYPE=POSIX keeps Japanese but
  // in Shift_JIS, and with LC_MESSAGES=C it keeps UTF-8 but in English. LC_ALL=C overrides LANG
  // for both. LANGUAGE counts only beside a locale other than plain C: with LANG=C.UTF-8 it
  // selects Japanese, while on its own it changes nothing.
  const Case cases[] = {
      {{}, shiftJisOut, shiftJisEnglish},  // no locale: C
      {{"LANG=C.UTF-8"}, utf8Out, utf8English},
      {{"LANG=ja_JP.UTF-8"}, utf8Out, utf8Japanese},
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C"}, utf8Out, utf8English},
      {{"LANG=en_US.utf8"}, utf8Out, utf8English},
      {{"LC_ALL=C"}, shiftJisOut, shiftJisEnglish},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, shiftJisOut, shiftJisEnglish},
      {{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, shiftJisOut, shiftJisEnglish},
      {{"LANG=C", "LC_CTYPE=C.UTF-8"}, utf8Out, utf8English},
      {{"LANG=ja_JP.SJIS"}, shiftJisOut, shiftJisJapanese},
      {{"LANG=ja_JP.SJIS", "LC_CTYPE=ja_JP.UTF-8"}, utf8Out, utf8Japanese},
      {{"LANG=ja_JP.UTF-8", "LC_CTYPE=POSIX"}, shiftJisOut, shiftJisJapanese},
      {{"LANG=ja_JP.UTF-8", "LANGUAGE=en"}, utf8Out, utf8English},
      {{"LANG=C.UTF-8", "LANGUAGE=ja:en"}, utf8Out, utf8Japanese},
      {{"LANGUAGE=ja"}, shiftJisOut, shiftJisEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.environment));
    testing_support::RunOptions options;
    options.workingDir = work();
    options.environment = c.environment;
    // Sends the output through pipes, where cut() above leaves this option at its default.
    options.pipes = true;
    // The missing image comes first, so the run also shows that a failure does not stop the images
    // after it, while the exit code still reports it.
    const auto result = testing_support::run(D88CUT_PATH, "d88cut", {"ない.d88", "テスト.d88"}, options);
    EXPECT_EQ(result.exitCode, 1);
    // Compared byte for byte without any conversion, because the encoding itself is what is being
    // tested.
    EXPECT_TRUE(testing_support::sameBytes(fixture::Bytes(c.out.begin(), c.out.end()),
                                           fixture::Bytes(result.out.begin(), result.out.end())));
    EXPECT_TRUE(testing_support::sameBytes(fixture::Bytes(c.err.begin(), c.err.end()),
                                           fixture::Bytes(result.err.begin(), result.err.end())));
  }
}

// Every text of every table, the damage words among them, takes the
// arguments the English one takes (the compiler checks those d88cut
// prints itself against their arguments; these the damage words' too).
TEST(D88cutTextsTest, EveryLanguageTakesTheArgumentsOfTheEnglishTexts) {
  using Strings = std::array<const char*, sizeof(d88cut::CutTexts) / sizeof(const char*)>;
  // Lets the table be copied into an array and gone through by index, so a text added later is
  // checked without being listed here. The division that sizes the array drops a remainder, and
  // comparing the two sizes catches that.
  static_assert(std::is_trivially_copyable_v<d88cut::CutTexts> && sizeof(d88cut::CutTexts) == sizeof(Strings),
                "a table is texts only");
  Strings english{};
  std::memcpy(english.data(), &d88cut::kEnglishCutTexts, sizeof english);
  // English is compared with itself as well, which adds little for the conversions but does check
  // its table for null entries.
  for (const platform::Language language : {platform::Language::english, platform::Language::japanese}) {
    Strings texts{};
    std::memcpy(texts.data(), &d88cut::textsFor(language), sizeof texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "text " << i << ": " << english[i]);
      // Stops the test before a null pointer reaches the parsing below. A table initialised with
      // too few texts ends in null pointers, so this also finds a translation that was left out at
      // the end.
      ASSERT_NE(texts[i], nullptr);
      // The lists are compared in order, because printf takes its arguments by position: a
      // translation that swaps a %s and a %d would read the wrong ones even though it has the same
      // set.
      EXPECT_EQ(testing_support::printfConversions(texts[i]), testing_support::printfConversions(english[i]))
          << texts[i];
    }
  }
  // Compares addresses, not contents: textsFor must hand out the tables themselves, and the right
  // one for each language.
  EXPECT_EQ(&d88cut::textsFor(platform::Language::english), &d88cut::kEnglishCutTexts);
  EXPECT_EQ(&d88cut::textsFor(platform::Language::japanese), &d88cut::kJapaneseCutTexts);
  // Checks the helper the loop relies on, since one that found no conversions would let any two
  // texts match. Precision is dropped, so "%.*s" and "%.0s" both count as "s", and "%%" counts as
  // none. PRId64 is written as the macro because its letters differ between platforms.
  EXPECT_EQ(testing_support::printfConversions("%d of %.*s %.0s %" PRId64 " %zu %%"),
            (std::vector<std::string>{"d", "s", "s", PRId64, "zu"}));
}

}  // namespace
