// The sprite-name file's text: its lines and its limits.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "loading/names_file.h"

namespace quillmoor::testing {
namespace {

TEST(NamesFileLines, EndALineAtCrLfAtCrAloneAndAtLfAlone) {
  const struct {
    const char* edge;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR only", "one\rtwo\r", {"one", "two"}},
      {"LF only", "one\ntwo\n", {"one", "two"}},
      {"mixed", "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
      {"final line without a break", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"empty line between names", "a\r\n\r\nb", {"a", "", "b"}},
      {"LF then CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"a lone CR at the very end", "a\r", {"a"}},
      {"empty file", "", {}},
      {"long line", std::string(200000, 'y') + "\n", {std::string(200000, 'y')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    const std::vector<std::string_view> lines = splitLines(c.content);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
  }
}

TEST(NamesFileLimits, TakeAtMost928LinesOf255Characters) {
  const auto names = [](const std::string& text) { return std::get<std::vector<std::string>>(parseNamesFile(text)); };
  std::string lines928;
  for (int n = 1; n <= 928; ++n) lines928 += std::to_string(n) + "\n";
  EXPECT_EQ(names(lines928)[928], "928");
  EXPECT_EQ(names(lines928).size(), 929u) << "index 0 stays unused";
  EXPECT_TRUE(std::holds_alternative<TooManyNames>(parseNamesFile(lines928 + "\n")));

  EXPECT_EQ(names(std::string(255, 'x'))[1], std::string(255, 'x'));
  std::string wide;  // 255 characters of two bytes each
  for (int i = 0; i < 255; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(names(wide)[1], wide) << "characters are counted, not bytes";
  EXPECT_EQ(names(std::string(255, '\xE9'))[1].size(), 510u) << "255 Windows-1252 characters";
  for (const auto& [text, line] : std::initializer_list<std::pair<std::string, std::size_t>>{
           {std::string(256, 'x'), 1}, {"a\r\nb\r" + std::string(300, 'x') + "\n", 3}, {wide + "\xC3\xA9", 1}}) {
    const auto parsed = parseNamesFile(text);
    ASSERT_TRUE(std::holds_alternative<NameTooLong>(parsed)) << line;
    EXPECT_EQ(std::get<NameTooLong>(parsed).line, line);
  }
}

}  // namespace
}  // namespace quillmoor::testing
