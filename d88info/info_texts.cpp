// d88info's texts in English and in Japanese.
#include "info_texts.h"

#include <cinttypes>

namespace d88info {

// clang-format off
constexpr Texts kEnglishTexts = {
    .help =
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
        "for an image whose name starts with '-'.\n",
    .whatToDo =
        "d88info shows what D88 images of the PART-1/2/3 set hold, and which data\n"
        "files d88cut can cut whole from them.\n"
        "\n"
        "To see them, drop images onto d88info.exe. Or run it from a command prompt:\n"
        "  d88info IMAGE...\n"
        "('d88info --help' tells more.)\n"
        "\n",
    .pressEnter = "Press Enter to close this window.\n",
    .valueMustFollow = "d88info: %.0s%s must follow %s\n",
    .emptyValue = "d88info: %s %s is empty\n",
    .takesNoValue = "d88info: %s takes no value\n",
    .unknownOption = "d88info: unknown option %s\n",
    .badIndex = "d88info: --disk N takes a disk of the image, 1-64: %s\n",
    .badPart = "d88info: --as PART takes a disk of the set, 1-3: %s\n",
    .noImage = "d88info: no image given\n",
    .tooManyMatches = "d88info: the wildcards of one command line may match %d paths and %d MiB of them in all\n",
    .jsonOrSums = "d88info: --json and --sums cannot be given together\n",
    .tryHelp = "Try 'd88info --help'.\n",
    .cannotOpen = "d88info: cannot open %s: %s\n",
    .noSuchDisk = "d88info: %s holds %d disk%s; there is no disk %d\n",
    .noSuchRevolution = "d88info: %s holds %d revolution%s; there is no revolution %d\n",
    .headerNote = "cannot read %s: %s; disk %d and any disk behind it cannot be found\n",
    .cannotReadHeader = "d88info: cannot read %s: %s; disk %d and any disk behind it cannot be found\n",
    .revolutionNote = "cannot read %s: %s; revolution %d and any revolution behind it cannot be found\n",
    .cannotReadRevolution = "d88info: cannot read %s: %s; revolution %d and any revolution behind it cannot be found\n",
    .changed = "d88info: %s changed while it was read; %s not shown\n",
    .cannotCheck = "d88info: cannot read %s: %s; %s not shown\n",
    .notD88 = "%s does not look like a D88 image: %s\n",
    .cannotListFolder = "d88info: cannot list the folder %s: %s\n",
    .folderTooLarge = "d88info: cannot list the folder %s: the folders of one run may hold %d items and %d MiB of "
                      "their paths in all\n",
    .passedOver = "%s%s: %d item%s passed over (subfolders and files that are no D88 image)\n",
    .noImageInFolder = "d88info: no D88 image in the folder %s\n",
    .noDiskOfTheSet = "no disk of the set in %s (%d disk%s read)\n",
    .noDiskOfTheSetInRevolutions = "no disk of the set in %s (%d revolution%s read)\n",
    .readAsD88 = "  format     %s, read as the D88 disk it holds: the offsets and sizes below are that disk's\n",
    .readAsRevolutions = "  format     %s, %d revolution%s, each read as a D88 disk of its own: the offsets and sizes "
                         "below are those disks'\n",
    .rawFormat = "raw 2D sectors",
    .imdFormat = "ImageDisk (IMD)",
    .td0Format = "Teledisk (TD0)",
    .hfeFormat = "HFE bitstream",
    .hfe3Format = "HFE bitstream (version 3)",
    .mfmFormat = "HxC MFM bitstream",
    .scpFormat = "SCP flux",
    .pastMostDisks = "%lld bytes after disk %d are not read: an image holds %d disks at most\n",
    .pastLastDisk = "%lld bytes after the last disk, disk %d, do not form a disk\n",
    .writeError = "%s: write error: %s\n",
    .notSeekable = "not a seekable file",
    .notRegular = "not a regular file",
    .fileChanged = "the file changed while it was read",

    .unknownMedia = "unknown",
    .no = "no",
    .yes = "yes",
    .none = "none",
    .sectorsOfOneSize = "%" PRId64 " of %d bytes",
    .sizeCount = "%d of %d bytes",
    .otherSizes = "%d of sizes past the first %d",
    .unlistedSizes = "%" PRId64 " of sizes not read (past record %d of a track)",
    .perTrackAll = "%d a track",
    .perTrackFirst = "%d a track on %d track%s",
    .perTrackNext = "%d on %d",
    .otherCounts = "other counts on %d track%s",
    .moreRecords = "  and %d more record%s not listed: %d in all",
    .cutOff = "the image ends %lld bytes before the disk does",
    .tracksCutOff = "; tracks cut off: ",
    .headerUnreadable = "%s; the disk's header cannot be read",
    .signatureReadError = "read error: %s",
    .unreadable = "unreadable: %s; to cut it as PART-1: %s",
    .unreadableAlone = "unreadable: %s",
    .notOfTheSet = "not a disk of the set",
    .blankFill = ", possibly blank: every sector holds only 0x%02X",
    .blankZeros = ", possibly blank: the signature sector holds only zeros",
    .checkedAs = "; checked as %s",
    .filesWhole = "%d of %d whole",
    .missingAndShort = ", %d missing, %d short",
    .unreadableFiles = ", %d unreadable",
    .markedFiles = "; %d with marked sectors",
    .fileReadError = "read error: %s",
    .whole = "whole",
    .sectorsShort = "%d of %d sectors: %s",
    .noFilesOnPart3 = "none: PART-3 holds no data files to cut",
    .pooledHeading = "\n%s from %s together\n",
    .putTogetherCount = ", %d put together",
    .disagreeingCount = "; %d where the dumps disagree",
    .putTogetherFrom = "put together from %s",
    .marksIn = "; %s in %s",
    .wholeFrom = "whole from %s",
    .inNoDump = "%d of %d sectors in some dump: track %d C %d H %d R %d in none",
    .notPutTogether = "not put together",
    .dumpsDisagree = "; %s and %s hold different data, first in track %d C %d H %d R %d",
    .dumps = d88cut::kEnglishDumpWords,
    .itemBreak = ", ",
    .partBreak = "; ",

    .damage = d88cut::kEnglishDamageWords,
};

// Every field is paired with the English one by printf arguments, not by wording. A caller passes
// one argument list whatever the language, so each format here must take the same types in the
// same order, and a word that Japanese does not use is swallowed with "%.0s", which takes its
// string and prints nothing. Given "--disk", "N", "--disk", valueMustFollow prints the first two
// here and swallows the third, while the English one swallows the first. Dropping a "%.0s" would
// shift each later argument to the wrong conversion. The designators must keep the order of the
// fields in Texts, and a field left out would silently become a null pointer.
constexpr Texts kJapaneseTexts = {
    .help =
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
        "終わりを示します ('-' で始まる名前のイメージ用)。\n",
    .whatToDo =
        "d88info は、PART-1/2/3 のセットの D88 イメージの中身と、d88cut がどの\n"
        "データファイルを完全に切り出せるかを表示します。\n"
        "\n"
        "イメージを d88info.exe にドロップしてください。コマンドプロンプトからは\n"
        "  d88info IMAGE...\n"
        "で実行できます (詳しくは 'd88info --help' を見てください)。\n"
        "\n",
    .pressEnter = "Enter キーを押すとこのウィンドウを閉じます。\n",
    .valueMustFollow = "d88info: %s の後に %s が必要です%.0s\n",
    .emptyValue = "d88info: %s の %s が空です\n",
    .takesNoValue = "d88info: %s には値を付けられません\n",
    .unknownOption = "d88info: 不明なオプションです: %s\n",
    .badIndex = "d88info: --disk N にはイメージのディスク 1-64 を指定してください: %s\n",
    .badPart = "d88info: --as PART には PART-1/2/3 のセットのディスク 1-3 を指定してください: %s\n",
    .noImage = "d88info: イメージが指定されていません\n",
    .tooManyMatches = "d88info: 1 つのコマンドラインのワイルドカードに一致できるのは、全部で %d 個、パスで %d MiB までです\n",
    .jsonOrSums = "d88info: --json と --sums は同時に指定できません\n",
    .tryHelp = "詳しくは 'd88info --help' を見てください。\n",
    .cannotOpen = "d88info: %s を開けません: %s\n",
    .noSuchDisk = "d88info: %s のディスクは %d 枚%.0sで、ディスク %d はありません\n",
    .noSuchRevolution = "d88info: %s は %d 周%.0sで、%d 周目はありません\n",
    .headerNote = "%s を読めません: %s。ディスク %d とそれ以降のディスクは見つけられません\n",
    .cannotReadHeader = "d88info: %s を読めません: %s。ディスク %d とそれ以降のディスクは見つけられません\n",
    .revolutionNote = "%s を読めません: %s。%d 周目とそれ以降の周は見つけられません\n",
    .cannotReadRevolution = "d88info: %s を読めません: %s。%d 周目とそれ以降の周は見つけられません\n",
    .changed = "d88info: %s が読み込み中に変更されました。%s は表示しません\n",
    .cannotCheck = "d88info: %s を読めません: %s。%s は表示しません\n",
    .notD88 = "%s は D88 イメージではないようです: %s\n",
    .cannotListFolder = "d88info: フォルダ %s の中身を読めません: %s\n",
    .folderTooLarge = "d88info: フォルダ %s の中身を読めません: 1 回の実行で読めるフォルダの中身は、全部で %d 項目、"
                      "パスで %d MiB までです\n",
    .passedOver = "%s%s: %d 個%.0sの項目を飛ばしました (サブフォルダと、D88 イメージではないファイル)\n",
    .noImageInFolder = "d88info: フォルダ %s に D88 イメージはありません\n",
    .noDiskOfTheSet = "%s に PART-1/2/3 のセットのディスクはありません (読んだディスクは %d 枚%.0s)\n",
    .noDiskOfTheSetInRevolutions = "%s に PART-1/2/3 のセットのディスクはありません (読んだのは %d 周%.0s)\n",
    .readAsD88 = "  形式       %s。D88 のディスクに読み替えたもので、以下のオフセットとサイズはそのディスクのものです\n",
    .readAsRevolutions = "  形式       %s、%d 周%.0s。各周を D88 のディスク 1 枚ずつに読み替えたもので、以下のオフセットとサイズは"
                         "それらのディスクのものです\n",
    .rawFormat = "2D のセクタだけのイメージ",
    .imdFormat = "ImageDisk (IMD)",
    .td0Format = "Teledisk (TD0)",
    .hfeFormat = "HFE のビットストリーム",
    .hfe3Format = "HFE のビットストリーム (バージョン 3)",
    .mfmFormat = "HxC MFM のビットストリーム",
    .scpFormat = "SCP の磁束",
    .pastMostDisks = "%lld バイトがディスク %d の後ろにありますが、読みません: イメージに入るディスクは %d 枚までです\n",
    .pastLastDisk = "%lld バイトが最後のディスク (ディスク %d) の後ろにありますが、ディスクになりません\n",
    .writeError = "%s: 書き込みエラー: %s\n",
    .notSeekable = "シークできるファイルではありません",
    .notRegular = "通常のファイルではありません",
    .fileChanged = "読み込み中にファイルが変更されました",

    .unknownMedia = "不明",
    .no = "いいえ",
    .yes = "はい",
    .none = "なし",
    .sectorsOfOneSize = "%" PRId64 " 個、すべて %d バイト",
    .sizeCount = "%d 個が %d バイト",
    .otherSizes = "%d 個は最初の %d 種類以外のサイズ",
    .unlistedSizes = "%" PRId64 " 個はサイズを読んでいません (トラックのレコード %d より後ろ)",
    .perTrackAll = "1 トラックに %d 個",
    .perTrackFirst = "1 トラックに %d 個が %d トラック%.0s",
    .perTrackNext = "%d 個が %d",
    .otherCounts = "ほかの個数が %d トラック%.0s",
    .moreRecords = "  ほかに一覧していないレコードが %d 個%.0s: 全部で %d 個",
    .cutOff = "ディスクの終わりより %lld バイト手前でイメージが終わっています",
    .tracksCutOff = "、切れたトラック: ",
    .headerUnreadable = "%s。ディスクのヘッダーを読めません",
    .signatureReadError = "読み込みエラー: %s",
    .unreadable = "読めません: %s。PART-1 として切り出すには: %s",
    .unreadableAlone = "読めません: %s",
    .notOfTheSet = "PART-1/2/3 のセットのディスクではありません",
    .blankFill = "、空のディスクかもしれません: どのセクタも 0x%02X だけです",
    .blankZeros = "、空のディスクかもしれません: 識別セクタはゼロだけです",
    .checkedAs = "、%s として調べました",
    .filesWhole = "%d 個が完全 (全 %d 個)",
    .missingAndShort = "、%d 個が欠落、%d 個が不完全",
    .unreadableFiles = "、%d 個が読めません",
    .markedFiles = "、%d 個に印の付いたセクタがあります",
    .fileReadError = "読み込みエラー: %s",
    .whole = "完全",
    .sectorsShort = "%d / %d セクタ: %s",
    .noFilesOnPart3 = "なし: PART-3 には切り出すデータファイルがありません",
    .pooledHeading = "\n%s (%s を合わせて)\n",
    .putTogetherCount = "、%d 個を組み立て",
    .disagreeingCount = "、%d 個はダンプによってデータが違います",
    .putTogetherFrom = "%s から組み立て",
    .marksIn = "、%s。印のあるセクタは %s のものです",
    .wholeFrom = "%s で完全",
    .inNoDump = "%d / %d セクタがいずれかのダンプにあります: トラック %d C %d H %d R %d はどのダンプにもありません",
    .notPutTogether = "組み立てられません",
    .dumpsDisagree = "、%s と %s でデータが違います (最初はトラック %d C %d H %d R %d)",
    .dumps = {"%s のディスク %d", "ディスク %d", "、", " と ", "%s の %d 周目", "%d 周目"},
    .itemBreak = "、",
    .partBreak = "、",

    .damage = d88cut::kJapaneseDamageWords,
};
// clang-format on

const Texts& textsFor(platform::Language language) {
  // Any language but Japanese gets the English table, so a language added to the enum falls back
  // to English until it has a branch here. The result refers to one of two static tables, so
  // callers may keep the reference, or the string pointers in it, for the whole run. Because the
  // tables are never copied, a field can also be recognised by its address, as writeDisk() does
  // with unknownMedia.
  return language == platform::Language::japanese ? kJapaneseTexts : kEnglishTexts;
}

}  // namespace d88info
