// Every text d88cut prints that is not one of the set's fixed messages
// (messages.h), in one table per language: its help, the hints and errors
// of a bad command line, warnings, errors, notes, the summary of a run in
// a window of its own and what to do there, and the words for what is
// wrong with an image. The texts are printf formats in UTF-8 (the console
// turns them into Shift_JIS where UTF-8 is not read); each takes the
// arguments its English one takes, in the same order (one a language does
// not say, such as the "s" of a plural, it takes as "%.0s"). A language is
// one more table, named in textsFor and in D88CUT_PRINT's check.
#pragma once

#include <cstdio>
#include <span>

#include "console.h"
#include "damage_text.h"
#include "dump_pool.h"
#include "language.h"
#include "system_error.h"

namespace d88cut {

struct CutTexts {
  const char* help;
  // After an option that is wrong, beside the usage line: the option
  // ('--name' or '-x', as "-" or "", its length and its text); then where
  // to read more.
  const char* unknownOption;
  const char* missingValue;
  const char* unexpectedValue;
  const char* tryHelp;
  // What else is wrong with a command line, before the usage line: no
  // image; a DiskNo not 1-3 (the argument); a DiskNo beside several images;
  // a DiskNo beside --disk or --as (the DiskNo and the options it stands
  // for); a value of --disk or --as that is no disk it takes (the value);
  // wildcards that match too much (the paths and the MiB of them a run takes).
  const char* noImage;
  const char* badDiskNo;
  const char* diskNoWithImages;
  const char* diskNoWithChoice;
  const char* badDisk;
  const char* badPart;
  const char* tooManyMatches;
  // A --disk the image lacks: the image, its disks, "s" or "", the disk;
  // likewise of a flux image, whose disks are its revolutions.
  const char* noSuchDisk;
  const char* noSuchRevolution;
  // After the fixed message that the file cannot be opened: the image and
  // the system's reason.
  const char* cannotOpenReason;
  // A file whose runs could not be read whole is not written: its name, the
  // sectors read whole and all its sectors, then where the first that was
  // not lies and why.
  const char* notWritten;
  // A file written whole although the dump marks some of its sectors as
  // bad: its name, then how many, the first and its mark.
  const char* marked;
  // A whole copy with marked sectors not written over an unmarked copy
  // written before: its name, its marks and the dump whose copy was kept.
  const char* keptUnmarked;
  // A file put together from the sectors of several dumps: its name and
  // the dumps; and its marks, after the dump of the first marked sector.
  const char* putTogether;
  const char* markedIn;
  // Two dumps hold a sector of a file whole and unmarked with different
  // bytes: the file, the two dumps, the first sector (track, C, H, R).
  const char* dumpsDisagree;
  // A whole copy not written over the copy written before, which holds
  // other data: the file, the dump of the copy kept, the first sector
  // (track, C, H, R) and the command that cuts this copy alone.
  const char* differsFromKept;
  // Every file of a disk read whole holds other data than the copy written
  // before, so none was written: the disk (as a dump) and the command
  // that cuts it alone.
  const char* diskDiffers;
  // The image failed to read: the image, the system's reason, and the file
  // not written or the disk not recognised (named as a dump alone); a disk
  // header that could not be read: the image, the reason and the disk.
  const char* cannotReadFile;
  const char* cannotReadSignature;
  const char* cannotReadHeader;
  const char* cannotReadRevolution;  // the same, of an SCP image
  // A disk whose signature sector cannot be read, so that it is not
  // recognised: the disk (as a dump), why (as a file's first sector not
  // read whole), and the command that cuts it as PART-1.
  const char* unrecognised;
  // The image changed while it was read: the image, and the file not
  // written or the disk not recognised (named as a dump alone).
  const char* changedFile;
  const char* changedDisk;
  // Bytes after the last disk an image may hold: how many, the last disk
  // and the most disks an image holds.
  const char* pastLastDisk;
  // A disk whose size field runs past the end of the file: the disk (named
  // as a dump alone), the bytes missing.
  const char* cutOff;
  // An output file that could not be written, no file that can be written
  // in the folder, the folder that could not be flushed to the device:
  // the file or the folder, and the system's reason.
  const char* cannotWrite;
  const char* cannotWriteIn;
  // An output file not written because a file of its name is an image of
  // the run: the file.
  const char* imageOfTheRun;
  const char* cannotSyncFolder;
  // A disk whose files would hold nothing but zeros: the disk, as the
  // dumps are named alone ("disk 1", "revolution 1").
  const char* blankDisk;
  // Closing lines when no disk was recognised: the image, the disks read,
  // "s" or "" and why each is none of the set (of a flux image, its
  // revolutions read); or the image and why it is no D88 image at all.
  const char* noDiskOfTheSet;
  const char* noDiskOfTheSetInRevolutions;
  const char* notD88;
  // Why a disk is none of the set, for the first of those lines: the disk
  // (named as a dump alone) and its signature byte; the disk, each; then
  // how many disks more are not told.
  const char* becauseOfItsByte;
  const char* becauseUnreadable;
  const char* becauseNoTrack;
  const char* becauseBlank;
  const char* becauseHeader;
  const char* andMoreDisks;
  // A folder named as an image that cannot be listed: the folder and the
  // system's reason; or whose items do not fit: the folder, the items and
  // the MiB of their paths that the folders of a run may hold. What of a
  // folder is passed over: the folder, how many items and "s" or ""; then,
  // when no image is left, the folder.
  const char* cannotListFolder;
  const char* folderTooLarge;
  const char* passedOver;
  const char* noImageInFolder;
  // The end of a run in a console window of its own: the files written,
  // "s" or "" and the folder; those that were not and "s" or ""; or that
  // something else failed; then how the window closes.
  const char* summaryWritten;
  const char* summaryNotWritten;
  // The files of the disks recognised that no copy gave by the end of the
  // run: how many, of how many, "s" or "", and their names.
  const char* filesNotWritten;
  const char* summaryFailed;
  const char* pressEnter;
  // Before how the window closes, when the program was started with
  // nothing to do (a double-click): what to do.
  const char* whatToDo;
  // Standard output or standard error could not be written: the program
  // and the system's reason.
  const char* writeError;
  // The faults of an image the program finds itself, as reasons.
  const char* notSeekable;
  const char* notRegular;
  const char* fileChanged;
  // How dumps are named, and the list of them.
  DumpWords dumps;

  DamageWords damage;
};

// clang-format off
inline constexpr CutTexts kEnglishCutTexts = {
    .help =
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
        "shows them as text, and files and pipes get Shift_JIS.\n",
    .unknownOption = "d88cut: unknown option '%s%.*s'\n",
    .missingValue = "d88cut: option '%s%.*s' requires an argument\n",
    .unexpectedValue = "d88cut: option '%s%.*s' doesn't allow an argument\n",
    .tryHelp = "Try 'd88cut --help' for more information.\n",
    .noImage = "d88cut: no image given\n",
    .badDiskNo = "d88cut: DiskNo must be 1, 2 or 3, not '%s'\n",
    .diskNoWithImages = "d88cut: a DiskNo goes with one image only\n",
    .diskNoWithChoice = "d88cut: a DiskNo cannot go with --disk or --as (DiskNo %d is short for %s)\n",
    .badDisk = "d88cut: --disk N takes a disk of the image, 1-64: %s\n",
    .badPart = "d88cut: --as PART takes a disk of the set, 1-3: %s\n",
    .tooManyMatches = "d88cut: the wildcards of one command line may match %d paths and %d MiB of them in all\n",
    .noSuchDisk = "d88cut: %s holds %d disk%s; there is no disk %d\n",
    .noSuchRevolution = "d88cut: %s holds %d revolution%s; there is no revolution %d\n",
    .cannotOpenReason = "d88cut: cannot open %s: %s\n",
    .notWritten = "d88cut: warning: %s not written: %d of %d sectors could be read whole; %s\n",
    .marked = "d88cut: warning: %s: %s\n",
    .keptUnmarked = "d88cut: note: %s not written: %s; kept the unmarked copy of %s\n",
    .putTogether = "d88cut: note: %s put together from %s\n",
    .markedIn = "d88cut: warning: %s: %s in %s\n",
    .dumpsDisagree = "d88cut: warning: %s: %s and %s hold different data, first in track %d C %d H %d R %d\n",
    .differsFromKept = "d88cut: warning: %s not written: it holds other data than the copy of %s written before, first "
                       "in track %d C %d H %d R %d; to take this copy, cut it alone: %s\n",
    .diskDiffers = "d88cut: warning: %s holds other data than the copies written before in every file it holds whole: "
                   "it is another disk, or another release, and none of its files was written; to take them, cut it "
                   "alone: %s\n",
    .cannotReadFile = "d88cut: cannot read %s: %s; %s not written\n",
    .cannotReadSignature = "d88cut: cannot read %s: %s; %s cannot be recognised\n",
    .cannotReadHeader = "d88cut: cannot read %s: %s; disk %d and any disk behind it cannot be found\n",
    .cannotReadRevolution = "d88cut: cannot read %s: %s; revolution %d and any revolution behind it cannot be found\n",
    .unrecognised = "d88cut: warning: %s cannot be recognised: its signature sector cannot be read (%s); to cut it as "
                    "PART-1: %s (--as 2 for PART-2)\n",
    .changedFile = "d88cut: %s changed while it was read; %s not written\n",
    .changedDisk = "d88cut: %s changed while it was read; %s cannot be recognised\n",
    .pastLastDisk = "d88cut: warning: %lld bytes after disk %d are not read: an image holds %d disks at most\n",
    .cutOff = "d88cut: warning: %s is cut off: the image ends %lld bytes before the disk does, and no disk behind it "
              "can be found\n",
    .cannotWrite = "d88cut: cannot write %s: %s\n",
    .cannotWriteIn = "d88cut: cannot write in %s: %s\n",
    .imageOfTheRun = "d88cut: %s not written: it is an image of this run\n",
    .cannotSyncFolder = "d88cut: cannot flush the folder %s to the device: %s\n",
    .blankDisk = "d88cut: warning: %s is blank: its files hold only 0x00; no file written\n",
    .noDiskOfTheSet = "d88cut: no disk of the set in %s (%d disk%s read: %s)\n",
    .noDiskOfTheSetInRevolutions = "d88cut: no disk of the set in %s (%d revolution%s read: %s)\n",
    .notD88 = "d88cut: %s does not look like a D88 image: %s\n",
    .becauseOfItsByte = "%s has the signature byte 0x%02X",
    .becauseUnreadable = "%s has no readable signature sector",
    .becauseNoTrack = "%s holds no track",
    .becauseBlank = "%s is blank",
    .becauseHeader = "%s has a header that cannot be read",
    .andMoreDisks = " and %d more",
    .cannotListFolder = "d88cut: cannot list the folder %s: %s\n",
    .folderTooLarge = "d88cut: cannot list the folder %s: the folders of one run may hold %d items and %d MiB of "
                      "their paths in all\n",
    .passedOver = "d88cut: note: %s: %d item%s passed over (subfolders and files that are no D88 image)\n",
    .noImageInFolder = "d88cut: no D88 image in the folder %s\n",
    .summaryWritten = "\n%d file%s written in %s\n",
    .summaryNotWritten = "%d file%s not written (%s): the lines above say why\n",
    .filesNotWritten = "d88cut: %d of %d file%s not written: %s\n",
    .summaryFailed = "The lines above say what failed.\n",
    .pressEnter = "Press Enter to close this window.\n",
    .whatToDo =
        "d88cut cuts the data files out of D88 images of the PART-1/2/3 set.\n"
        "\n"
        "To cut them, drop images, or a folder of them, onto d88cut.exe: the files\n"
        "are written beside the first image. Or run it from a command prompt:\n"
        "  d88cut IMAGE...\n"
        "('d88cut --help' tells more.)\n"
        "\n",
    .writeError = "%s: write error: %s\n",
    .notSeekable = "not a seekable file",
    .notRegular = "not a regular file",
    .fileChanged = "the file changed while it was read",
    .dumps = kEnglishDumpWords,

    .damage = kEnglishDamageWords,
};

inline constexpr CutTexts kJapaneseCutTexts = {
    .help =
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
        "ファイルやパイプには Shift_JIS で出力します。\n",
    .unknownOption = "d88cut: 不明なオプションです: '%s%.*s'\n",
    .missingValue = "d88cut: オプション '%s%.*s' には引数が必要です\n",
    .unexpectedValue = "d88cut: オプション '%s%.*s' には引数を付けられません\n",
    .tryHelp = "詳しくは 'd88cut --help' を見てください。\n",
    .noImage = "d88cut: イメージが指定されていません\n",
    .badDiskNo = "d88cut: DiskNo には 1、2、3 のいずれかを指定してください: '%s'\n",
    .diskNoWithImages = "d88cut: DiskNo を指定できるのはイメージが 1 つのときだけです\n",
    .diskNoWithChoice = "d88cut: DiskNo は --disk、--as と一緒には指定できません (DiskNo %d は %s と同じです)\n",
    .badDisk = "d88cut: --disk N にはイメージのディスク 1-64 を指定してください: %s\n",
    .badPart = "d88cut: --as PART には PART-1/2/3 のセットのディスク 1-3 を指定してください: %s\n",
    .tooManyMatches = "d88cut: 1 つのコマンドラインのワイルドカードに一致できるのは、全部で %d 個、パスで %d MiB までです\n",
    .noSuchDisk = "d88cut: %s のディスクは %d 枚%.0sで、ディスク %d はありません\n",
    .noSuchRevolution = "d88cut: %s は %d 周%.0sで、%d 周目はありません\n",
    .cannotOpenReason = "d88cut: %s を開けません: %s\n",
    .notWritten = "d88cut: 警告: %s は書き出しません: 完全に読めたのは %d / %d セクタです。%s\n",
    .marked = "d88cut: 警告: %s: %s\n",
    .keptUnmarked = "d88cut: 注意: %s は書き出しません: %s。%s の印のないコピーを残しました\n",
    .putTogether = "d88cut: 注意: %s を %s から組み立てました\n",
    .markedIn = "d88cut: 警告: %s: %s。印のあるセクタは %s のものです\n",
    .dumpsDisagree = "d88cut: 警告: %s: %s と %s でデータが違います (最初はトラック %d C %d H %d R %d)\n",
    .differsFromKept = "d88cut: 警告: %s は書き出しません: 先に書き出した %s のコピーとデータが違います (最初はトラック "
                       "%d C %d H %d R %d)。このコピーを取り出すには、これだけを切り出してください: %s\n",
    .diskDiffers = "d88cut: 警告: %s は、完全に読めたどのファイルも先に書き出したコピーとデータが違います: 別のディスクか別の版"
                   "なので、ファイルは 1 つも書き出しません。取り出すには、これだけを切り出してください: %s\n",
    .cannotReadFile = "d88cut: %s を読めません: %s。%s は書き出しません\n",
    .cannotReadSignature = "d88cut: %s を読めません: %s。%s を認識できません\n",
    .cannotReadHeader = "d88cut: %s を読めません: %s。ディスク %d とそれ以降のディスクは見つけられません\n",
    .cannotReadRevolution = "d88cut: %s を読めません: %s。%d 周目とそれ以降の周は見つけられません\n",
    .unrecognised = "d88cut: 警告: %s を認識できません: 識別用のセクタを読めません (%s)。PART-1 として切り出すには: %s "
                    "(PART-2 なら --as 2)\n",
    .changedFile = "d88cut: %s が読み込み中に変更されました。%s は書き出しません\n",
    .changedDisk = "d88cut: %s が読み込み中に変更されました。%s を認識できません\n",
    .pastLastDisk = "d88cut: 警告: %lld バイトがディスク %d の後ろにありますが、読みません: イメージに入るディスクは %d 枚までです\n",
    .cutOff = "d88cut: 警告: %s が途中で切れています: ディスクの終わりより %lld バイト手前でイメージが終わっています。"
              "それ以降のディスクは見つけられません\n",
    .cannotWrite = "d88cut: %s に書き込めません: %s\n",
    .cannotWriteIn = "d88cut: フォルダ %s に書き込めません: %s\n",
    .imageOfTheRun = "d88cut: %s は書き出しません: この実行で読むイメージです\n",
    .cannotSyncFolder = "d88cut: フォルダ %s をデバイスに書き込めません: %s\n",
    .blankDisk = "d88cut: 警告: %s は空のディスクです: どのファイルも 0x00 だけです。ファイルは書き出しません\n",
    .noDiskOfTheSet = "d88cut: %s に PART-1/2/3 のセットのディスクはありません (読んだディスクは %d 枚%.0s: %s)\n",
    .noDiskOfTheSetInRevolutions = "d88cut: %s に PART-1/2/3 のセットのディスクはありません (読んだのは %d 周%.0s: %s)\n",
    .notD88 = "d88cut: %s は D88 イメージではないようです: %s\n",
    .becauseOfItsByte = "%s の識別バイトは 0x%02X",
    .becauseUnreadable = "%s は識別用のセクタを読めません",
    .becauseNoTrack = "%s にはトラックがありません",
    .becauseBlank = "%s は空のディスク",
    .becauseHeader = "%s はヘッダーを読めません",
    .andMoreDisks = "、ほか %d 枚",
    .cannotListFolder = "d88cut: フォルダ %s の中身を読めません: %s\n",
    .folderTooLarge = "d88cut: フォルダ %s の中身を読めません: 1 回の実行で読めるフォルダの中身は、全部で %d 項目、"
                      "パスで %d MiB までです\n",
    .passedOver = "d88cut: 注意: %s: %d 個%.0sの項目を飛ばしました (サブフォルダと、D88 イメージではないファイル)\n",
    .noImageInFolder = "d88cut: フォルダ %s に D88 イメージはありません\n",
    .summaryWritten = "\n%d 個%.0sのファイルを %s に書き出しました\n",
    .summaryNotWritten = "%d 個%.0sのファイルを書き出せませんでした (%s): 理由は上に表示しています\n",
    .filesNotWritten = "d88cut: %d / %d 個%.0sのファイルを書き出せませんでした: %s\n",
    .summaryFailed = "失敗の内容は上に表示しています。\n",
    .pressEnter = "Enter キーを押すとこのウィンドウを閉じます。\n",
    .whatToDo =
        "d88cut は、PART-1/2/3 のセットの D88 イメージからデータファイルを切り出します。\n"
        "\n"
        "イメージ、またはイメージの入ったフォルダを d88cut.exe にドロップしてください。\n"
        "ファイルは最初のイメージと同じフォルダに書き出します。コマンドプロンプトからは\n"
        "  d88cut IMAGE...\n"
        "で実行できます (詳しくは 'd88cut --help' を見てください)。\n"
        "\n",
    .writeError = "%s: 書き込みエラー: %s\n",
    .notSeekable = "シークできるファイルではありません",
    .notRegular = "通常のファイルではありません",
    .fileChanged = "読み込み中にファイルが変更されました",
    .dumps = {"%s のディスク %d", "ディスク %d", "、", " と ", "%s の %d 周目", "%d 周目"},

    .damage = kJapaneseDamageWords,
};
// clang-format on

// The table of a language.
const CutTexts& textsFor(platform::Language language);

// The error in the words of `texts` when it is a fault the program finds
// itself, in the system's words otherwise. Returns text.data().
const char* describe(platform::Error error, std::span<char> text, const CutTexts& texts);

}  // namespace d88cut

// Prints text `member` of the table `texts` to `stream`. The formats of
// every language's table are also handed to printf in a branch never
// taken, so that the compiler checks each against the arguments.
// NOLINTBEGIN(bugprone-macro-parentheses): `member` names a field
#define D88CUT_PRINT(stream, texts, member, ...)                  \
  do {                                                            \
    if constexpr (false) {                                        \
      std::printf(d88cut::kEnglishCutTexts.member, __VA_ARGS__);  \
      std::printf(d88cut::kJapaneseCutTexts.member, __VA_ARGS__); \
    }                                                             \
    console::print(stream, (texts).member, __VA_ARGS__);          \
  } while (false)
// NOLINTEND(bugprone-macro-parentheses)
