// The words for what is wrong with an image, shared by d88cut's warnings
// and d88info's report, so that both say the same thing the same way; in
// the words of a language's table (printf formats), English by default;
// the English and the Japanese tables are here for both programs.
#pragma once

#include <cinttypes>
#include <span>

#include "d88_check.h"
#include "d88_reader.h"
#include "file_reading.h"
#include "system_error.h"

namespace d88cut {

// What a program finds wrong with an image's file itself, in the words of
// a language; the system words its own errors.
struct FaultWords {
  const char* notSeekable;
  const char* notRegular;
  const char* fileChanged;
};

// `error` in `words` when it is such a fault, in the system's words
// otherwise. Returns text.data().
const char* describeFault(platform::Error error, std::span<char> text, const FaultWords& words);

// The words of one language. Each format takes the arguments its English
// one takes, in the same order (a language that does not say one, such as
// the "s" of a plural, takes it as "%.0s").
struct DamageWords {
  // Where the first sector of a file not read whole lies (track, C, H, R),
  // then why; the sector's bytes and the bytes it should hold; the
  // system's reason.
  const char* place;
  const char* noSuchTrack;
  const char* trackAbsent;
  const char* trackBeyondDisk;
  const char* sectorNotFound;
  const char* shortData;
  const char* diskEnded;
  const char* imageEnded;
  const char* readError;
  // A sector's mark: its status byte, or a deleted-data mark.
  const char* deletedData;
  const char* idCrcError;
  const char* dataCrcError;
  const char* noAddressMark;
  const char* noDataMark;
  const char* unknownStatus;
  // The mark's bytes: the status and the deleted mark, or one of them.
  const char* statusAndDeletedMark;
  const char* status;
  const char* deletedMark;
  // The marked sectors of a file: one (then its mark in words, track, C,
  // H, R and the mark's bytes), or several (their count first).
  const char* oneMarked;
  const char* severalMarked;
  // Why a file is no D88 image: its bytes and a disk header's; its first
  // disk's size and its bytes; the track a table entry points outside it.
  const char* tooShort;
  const char* implausibleSize;
  const char* trackOutsideFile;
};

// clang-format off
inline constexpr DamageWords kEnglishDamageWords = {
    .place = "track %d C %d H %d R %d, ",
    .noSuchTrack = "no such track",
    .trackAbsent = "the track is absent",
    .trackBeyondDisk = "the track lies beyond the disk's size",
    .sectorNotFound = "no such sector on the track",
    .shortData = "the sector holds %d of %d bytes",
    .diskEnded = "the sector runs past the disk's end",
    .imageEnded = "the image ends before it",
    .readError = "read error: %s",
    .deletedData = "as deleted data",
    .idCrcError = "as read with an ID CRC error",
    .dataCrcError = "as read with a data CRC error",
    .noAddressMark = "as having no address mark",
    .noDataMark = "as having no data mark",
    .unknownStatus = "with a status no controller gives",
    .statusAndDeletedMark = "status 0x%02X, deleted mark 0x%02X",
    .status = "status 0x%02X",
    .deletedMark = "deleted mark 0x%02X",
    .oneMarked = "1 sector marked %s (track %d C %d H %d R %d, %s)",
    .severalMarked = "%d sectors marked, the first %s (track %d C %d H %d R %d, %s)",
    .tooShort = "%" PRId64 " bytes are fewer than a disk header's %zu",
    .implausibleSize = "its first disk size, %" PRIu32 ", fits neither the file (%" PRId64 " bytes) nor any disk",
    .trackOutsideFile = "its track table points outside the file (track %d)",
};

inline constexpr DamageWords kJapaneseDamageWords = {
    .place = "トラック %d C %d H %d R %d、",
    .noSuchTrack = "そのトラックはありません",
    .trackAbsent = "トラックが記録されていません",
    .trackBeyondDisk = "トラックがディスクのサイズの外にあります",
    .sectorNotFound = "トラックにそのセクタがありません",
    .shortData = "セクタのデータは %d バイトで、%d バイトに足りません",
    .diskEnded = "セクタがディスクの終わりを越えています",
    .imageEnded = "その前でイメージが終わっています",
    .readError = "読み込みエラー: %s",
    .deletedData = "削除データ",
    .idCrcError = "ID CRC エラー",
    .dataCrcError = "データ CRC エラー",
    .noAddressMark = "アドレスマークなし",
    .noDataMark = "データマークなし",
    .unknownStatus = "コントローラーが返さないステータス",
    .statusAndDeletedMark = "ステータス 0x%02X、削除マーク 0x%02X",
    .status = "ステータス 0x%02X",
    .deletedMark = "削除マーク 0x%02X",
    .oneMarked = "1 セクタに「%s」の印があります (トラック %d C %d H %d R %d、%s)",
    .severalMarked = "%d セクタに印があり、最初は「%s」です (トラック %d C %d H %d R %d、%s)",
    .tooShort = "%" PRId64 " バイトしかなく、ディスクヘッダーの %zu バイトに足りません",
    .implausibleSize =
        "最初のディスクのサイズ %" PRIu32 " が、ファイル (%" PRId64 " バイト) にもどのディスクにも合いません",
    .trackOutsideFile = "トラック表がファイルの外を指しています (トラック %d)",
};
// clang-format on

// Where a sector that could not be read whole lies and why: "track 64 C 32
// H 0 R 15, no such sector on the track".
void describeSector(std::span<char> out, const d88::RunPiece& sector, const DamageWords& words = kEnglishDamageWords);

// describeSector of the first sector of a file that could not be read whole.
void describeShortfall(std::span<char> out, const FileReading& reading, const DamageWords& words = kEnglishDamageWords);

// The sectors of a file the dump marks as bad: "1 sector marked as read
// with a data CRC error (track 5 C 2 H 1 R 3, status 0xB0)".
void describeMarks(std::span<char> out, const FileReading& reading, const DamageWords& words = kEnglishDamageWords);

// A sector's mark in words, "as read with a data CRC error"; "" when the
// record carries none.
const char* markWords(const d88::SectorRead& read, const DamageWords& words = kEnglishDamageWords);

// Why a file is no D88 image: "its track table points outside the file
// (track 100)"; "" when it looks like one.
void describeNotD88(std::span<char> out, const d88::D88Verdict& verdict,
                    const DamageWords& words = kEnglishDamageWords);

}  // namespace d88cut
