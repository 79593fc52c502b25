// The pieces of d88cut's words that are put together by hand.
#include "cut_words.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "console.h"
#include "dump_pool.h"
#include "messages.h"
#include "shown_path.h"

namespace d88cut {

namespace {

// Appends to a NUL-terminated text, cut at the end of `out`.
class Appender {
 public:
  explicit Appender(std::span<char> out) : out(out) { out[0] = '\0'; }

  template <class... Args>
  void add(const char* format, Args... args) {
    const int added = std::snprintf(out.data() + used, out.size() - used, format, args...);
    used = std::min(out.size() - 1, used + static_cast<std::size_t>(std::max(added, 0)));
  }

 private:
  std::span<char> out;
  std::size_t used = 0;
};

// Whether a shell would take `text` as one word as it stands: letters,
// digits and the few marks paths are made of; any other byte below 0x80
// (a space, a quote, `$`, `&`, `*`) asks for quotes. Bytes from 0x80 on are
// the characters of a name in UTF-8, which shells take as they are.
bool oneWord(std::string_view text) {
  constexpr std::string_view kMarks = "._-/\\:+,=@%~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kMarks.find(c) != std::string_view::npos;
  });
}

// The disks a closing line names, the rest only counted.
constexpr std::size_t kToldReasons = 8;

}  // namespace

void announce(const char* name) {
  const std::string_view prefix(msg::kCutting);
  const std::string_view file(name);
  std::array<char, 64> line{};
  const std::size_t used = prefix.copy(line.data(), line.size() - 2);
  const std::size_t named = file.copy(line.data() + used, line.size() - 2 - used);
  line[used + named] = '\n';
  console::write(console::Stream::out, line.data());
}

const char* cutCommand(std::span<char> out, const char* image, int disk, DiskPart as) {
  Appender command(out);
  command.add("%s", "d88cut");
  if (disk > 0) {
    command.add(" --disk %d", disk);
  }
  if (as != DiskPart::none) {
    command.add(" --as %d", as == DiskPart::part1 ? 1 : as == DiskPart::part2 ? 2 : 3);
  }
  // Double quotes keep a name one word in the shells of both systems.
  command.add(oneWord(image) ? " %s" : " \"%s\"", ShownPath(image).text());
  return out.data();
}

const char* describeReasons(std::span<char> out, std::span<const DiskReason> reasons, const CutTexts& texts) {
  Appender text(out);
  for (std::size_t i = 0; i < std::min(reasons.size(), kToldReasons); ++i) {
    const DiskReason& reason = reasons[i];
    if (i > 0) {
      text.add("%s", texts.dumps.comma);
    }
    std::array<char, 64> disk{};
    describeDump(disk, {nullptr, 0, reason.disk, reason.revolution}, false, texts.dumps);
    switch (reason.kind) {
      case DiskReason::Kind::byte:
        text.add(texts.becauseOfItsByte, disk.data(), reason.byte);
        break;
      case DiskReason::Kind::unreadable:
        text.add(texts.becauseUnreadable, disk.data());
        break;
      case DiskReason::Kind::noTrack:
        text.add(texts.becauseNoTrack, disk.data());
        break;
      case DiskReason::Kind::blank:
        text.add(texts.becauseBlank, disk.data());
        break;
      case DiskReason::Kind::header:
        text.add(texts.becauseHeader, disk.data());
        break;
    }
  }
  if (reasons.size() > kToldReasons) {
    text.add(texts.andMoreDisks, static_cast<int>(reasons.size() - kToldReasons));
  }
  return out.data();
}

}  // namespace d88cut
