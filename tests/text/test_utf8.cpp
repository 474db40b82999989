// A name's shown text: readable, on one line, and never the same for two different names.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "text/utf8.h"

namespace quillmoor::testing {
namespace {

// Reads a shown text back into the name's bytes, as a person reading the escapes would.
std::string unescaped(const std::string& shown) {
  // The inverse of escapedName, read in one pass. Each branch leaves i on the last character it
  // used, so that the loop's ++i steps to the next one. An escape letter not handled below adds
  // nothing, so the comparison with the name then fails.
  std::string bytes;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      bytes.push_back(shown[i]);
      continue;
    }
    // at() throws when the text ends in a single backslash, which fails the test.
    const char kind = shown.at(++i);
    if (kind == '\\') bytes.push_back('\\');
    if (kind == 't') bytes.push_back('\t');
    if (kind == 'n') bytes.push_back('\n');
    if (kind == 'r') bytes.push_back('\r');
    if (kind == 'x') {
      // i stands on the 'x' and the two hex digits follow it: "\xE9" gives the single byte E9,
      // whether or not that byte is valid UTF-8 by itself.
      bytes.push_back(static_cast<char>(std::stoi(shown.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    }
    if (kind == 'u') {
      const std::size_t close = shown.find('}', i);
      appendUtf8(bytes, static_cast<std::uint32_t>(std::stoul(shown.substr(i + 2, close - i - 2), nullptr, 16)));
      i = close;
    }
  }
  return bytes;
}

TEST(EscapedName, ShowsUndecodableBytesControlsUnseenCharactersAndBackslashesAsEscapes) {
  // The names are std::string so that a NUL byte can stand inside one, given with its length. Some
  // literals are split, as in "a\x01" "b", because a hex escape would otherwise take the following
  // 'b' as another digit.
  const struct {
    const char* edge;
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain", "game.sfc", "game.sfc"},
      {"valid UTF-8 stays", "J\xC3\xA4ger \xE2\x82\xAC \xF0\x9F\x98\x80.smc", "J\xC3\xA4ger \xE2\x82\xAC \xF0\x9F\x98\x80.smc"},
      {"two bytes that are not UTF-8", "\xFF\xFE.sfc", "\\xFF\\xFE.sfc"},
      {"two replacement characters", "\xEF\xBF\xBD\xEF\xBF\xBD.sfc", "\xEF\xBF\xBD\xEF\xBF\xBD.sfc"},
      {"a backslash-x sequence in the name", "\\xFF\\xFE.sfc", "\\\\xFF\\\\xFE.sfc"},
      {"a lone backslash", "a\\b", "a\\\\b"},
      {"newline, tab and carriage return", "two\nrows\tand\r.smc", "two\\nrows\\tand\\r.smc"},
      {"other C0 controls and DEL", std::string("a\x01" "b\x1F" "c\x7F", 6), "a\\x01b\\x1Fc\\x7F"},
      {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
      {"a C1 control, valid UTF-8", "a\xC2\x85" "b", "a\\xC2\\x85b"},
      {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9"},
      {"a cut-off sequence before ASCII", "\xE2\x82" "a", "\\xE2\\x82a"},
      {"a stray continuation byte", "a\x80" "b", "a\\x80b"},
      {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"a surrogate in UTF-8", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"Latin-1 letter", "caf\xE9.fig", "caf\\xE9.fig"},
      {"a plain space stays", "my game.sfc", "my game.sfc"},
      {"a zero-width space", "12\xE2\x80\x8B" "3", "12\\u{200B}3"},
      {"a no-break space", "a\xC2\xA0" "b", "a\\u{00A0}b"},
      {"a byte-order mark", "\xEF\xBB\xBFPosition", "\\u{FEFF}Position"},
      {"a right-to-left override", "txt\xE2\x80\xAE" "cfs.exe", "txt\\u{202E}cfs.exe"},
      {"a soft hyphen", "a\xC2\xAD" "b", "a\\u{00AD}b"},
      {"an ideographic space", "\xE3\x80\x80", "\\u{3000}"},
      {"a variation selector", "\xEF\xB8\x8F", "\\u{FE0F}"},
      {"a tag, beyond the basic plane", "\xF3\xA0\x80\x81", "\\u{E0001}"},
      {"a backslash-u sequence in the name", "\\u{200B}", "\\\\u{200B}"},
      {"empty", "", ""},
  };
  std::set<std::string> shownTexts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    const std::string shown = escapedName(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(isValidUtf8(shown));
    EXPECT_EQ(shown.find_first_of("\n\t\r"), std::string::npos);
    // Reading back is what keeps shown texts distinct: two names shown alike could not both come
    // back as themselves.
    EXPECT_EQ(unescaped(shown), c.name);
    shownTexts.insert(shown);
  }
  EXPECT_EQ(shownTexts.size(), std::size(cases)) << "two names of the table show alike";
}

TEST(EscapedName, EveryNameReadsBackFromItsShownText) {
  // Every name of one or two bytes, and random names of up to 12 bytes drawn mostly from the
  // bytes that matter here (backslash, 'x', hex digits, controls, UTF-8 lead and continuation
  // bytes).
  for (int first = 0; first < 256; ++first) {
    // -1 stands for no second byte, so each first byte is tried alone and then with all 256
    // followers.
    for (int second = -1; second < 256; ++second) {
      std::string name(1, static_cast<char>(first));
      if (second >= 0) name.push_back(static_cast<char>(second));
      ASSERT_EQ(unescaped(escapedName(name)), name) << first << " " << second;
    }
  }
  const std::string kTricky =
      "\\xXuF0e9{}\n\t\r\x7F\xC2\x85\xC2\xA0\xE2\x80\xA8\xE2\x80\x8B\xEF\xBB\xBF\xEF\xBF\xBD\xF0\x9F\x98\x80\xFF";
  // The fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 random(16);
  for (int round = 0; round < 20000; ++round) {
    std::string name;
    const int length = static_cast<int>(random() % 13);
    for (int k = 0; k < length; ++k) {
      // Three draws in four pick a single byte of kTricky, so its multi-byte characters mostly
      // arrive in pieces, next to backslashes and digits that could be mistaken for escapes.
      name.push_back(random() % 4 == 0 ? static_cast<char>(random() % 256) : kTricky[random() % kTricky.size()]);
    }
    ASSERT_EQ(unescaped(escapedName(name)), name);
  }
}

TEST(QuotedExcerpt, QuotesAShortTextWholeAndALongOneByItsStart) {
  EXPECT_EQ(quotedExcerpt("12\xE2\x80\x8B" "3"), "'12\\u{200B}3'");
  EXPECT_EQ(quotedExcerpt(std::string(64, 'a')), "'" + std::string(64, 'a') + "'") << "64 characters, whole";
  EXPECT_EQ(quotedExcerpt(std::string(65, 'a')), "'" + std::string(64, 'a') + "'\xE2\x80\xA6 (65 bytes)");
  // The limit counts characters while the note counts the bytes of the whole text: two of the
  // three letters are shown, and 3 * 2 = 6 bytes are reported.
  EXPECT_EQ(quotedExcerpt("\xC3\xA4\xC3\xA4\xC3\xA4", 2), "'\xC3\xA4\xC3\xA4'\xE2\x80\xA6 (6 bytes)")
      << "cut between characters, never inside one";
  // The limit applies before escaping: 64 characters of four places each, \x01, plus two quotes
  // make 258 bytes before the note.
  EXPECT_EQ(quotedExcerpt(std::string(1 << 20, '\x01')).size(), 2 + 64 * 4 + std::string("\xE2\x80\xA6 (1048576 bytes)").size())
      << "a long cell of control characters makes a short message";
}

}  // namespace
}  // namespace quillmoor::testing
