// d88info's JSON writer over the fake console: the bytes it writes for
// every kind of text, and the same text read back by an independent
// parser (jq), where the build machine has one.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"
#include "test_support.h"

namespace {

namespace fake = platform::fake;

struct TextCase {
  const char* what;
  std::string text;
  std::string written;  // as a JSON string, quotes and all
};

const std::vector<TextCase>& textCases() {
  static const std::vector<TextCase> cases = {
      {"plain", "DRIVER", "\"DRIVER\""},
      {"quotes and backslashes", "a\"b\\c\\\"", "\"a\\\"b\\\\c\\\\\\\"\""},
      {"control bytes", std::string("\x01\t\n\x1f\x7f", 5), "\"\\u0001\\u0009\\u000a\\u001f\\u007f\""},
      {"NUL-free UTF-8 as it is", "テスト ½", "\"テスト ½\""},
      {"a shown path", "set\\xFF.d88", "\"set\\\\xFF.d88\""},
      {"empty", "", "\"\""},
  };
  return cases;
}

TEST(JsonWriterTest, WritesEachValueAndTheirCommas) {
  fake::reset();
  {
    d88info::JsonWriter json(console::Stream::out);
    json.beginObject();
    json.member("n", std::int64_t{-9007199254740993});
    json.key("list");
    json.beginArray();
    json.number(0);
    json.boolean(true);
    json.null();
    json.beginObject();
    json.endObject();
    json.beginArray();
    json.endArray();
    json.string("x");
    json.endArray();
    json.memberBool("last", false);
    json.endObject();
    json.flush();
  }
  EXPECT_EQ(fake::printed(console::Stream::out),
            "{\"n\":-9007199254740993,\"list\":[0,true,null,{},[],\"x\"],\"last\":false}\n");
}

TEST(JsonWriterTest, EscapesWhatTheGrammarWantsAndNothingElse) {
  for (const TextCase& c : textCases()) {
    SCOPED_TRACE(c.what);
    fake::reset();
    d88info::JsonWriter json(console::Stream::out);
    json.string(c.text);
    json.flush();
    EXPECT_EQ(fake::printed(console::Stream::out), c.written);
  }
}

// A document longer than the writer's buffer, read back whole.
TEST(JsonWriterTest, AnIndependentParserReadsBackEveryText) {
  if (std::string(JQ_PATH).empty()) {
    GTEST_SKIP() << "needs jq on the build machine (Debian: jq)";
  }
  fake::reset();
  {
    d88info::JsonWriter json(console::Stream::out);
    json.beginArray();
    for (int round = 0; round < 2000; ++round) {
      for (const TextCase& c : textCases()) {
        json.string(c.text);
      }
    }
    json.endArray();
    json.flush();
  }
  const std::string& document = fake::printed(console::Stream::out);
  ASSERT_GT(document.size(), 65536u);
  testing_support::ScratchDir scratch;
  fixture::writeFile(scratch / "doc.json", fixture::Bytes(document.begin(), document.end()));
  // Each text with its index, its bytes as jq decodes them in hex.
  const auto jq = testing_support::run(
      JQ_PATH, "jq",
      {"-r", ".[:6][] | explode | map(tostring) | join(\",\")", testing_support::utf8(scratch / "doc.json")});
  ASSERT_EQ(jq.exitCode, 0) << jq.err;
  std::string expected;
  for (const TextCase& c : textCases()) {
    // Code points, as jq's explode gives them: the text is UTF-8.
    std::string points;
    for (std::size_t i = 0; i < c.text.size();) {
      const auto lead = static_cast<unsigned char>(c.text[i]);
      const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      std::uint32_t point = size == 1 ? lead : lead & (0x7F >> size);
      for (std::size_t k = 1; k < size; ++k) {
        point = point << 6 | (static_cast<unsigned char>(c.text[i + k]) & 0x3F);
      }
      if (!points.empty()) {
        points += ',';
      }
      points += std::to_string(point);
      i += size;
    }
    expected += points + "\n";
  }
  EXPECT_EQ(jq.out, expected);
  const auto count = testing_support::run(JQ_PATH, "jq", {"length", testing_support::utf8(scratch / "doc.json")});
  EXPECT_EQ(count.out, std::to_string(2000 * textCases().size()) + "\n");
}

}  // namespace
