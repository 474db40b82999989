// Text in other encodings turned into UTF-8, and what counts as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "text/decoding.h"
#include "text/utf8.h"

namespace quillmoor::testing {
namespace {

// A byte order mark at the very start picks the decoding. Without one the bytes pass through
// unchanged, even when they are not valid UTF-8.
TEST(TextAsUtf8, DecodesUtf16InEitherByteOrderAndDropsAUtf8Mark) {
  // The explicit lengths keep the NUL bytes, at which a plain literal would end. Literals are
  // split before an "A" because a hex escape would take the letter as one more digit. The pair
  // D83D DE00 joins to U+1F600, while a lone half or an odd last byte becomes one U+FFFD, the
  // bytes EF BF BD.
  const struct {
    const char* edge;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0\xE9\0\r\0\n\0",
                   10),
       "A\xC3\xA9\r\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\0\xE9\x20\xAC", 8), "A\xC3\xA9\xE2\x82\xAC"},
      {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 LE unpaired high surrogate",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0",
                   6),
       "\xEF\xBF\xBD"
       "A"},
      {"UTF-16 LE lone low surrogate", std::string("\xFF\xFE\x00\xDE", 4), "\xEF\xBF\xBD"},
      {"UTF-16 LE with a lone last byte",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       "A\xEF\xBF\xBD"},
      {"only the UTF-16 mark", "\xFF\xFE", ""},
      {"UTF-8 mark", "\xEF\xBB\xBFname", "name"},
      {"no mark", "name\xFF\xFE", "name\xFF\xFE"},
      {"a mark further on is text", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(textAsUtf8(c.bytes), c.text);
  }
}

TEST(Windows1252, GivesEachByteItsCharacter) {
  // Byte 80 is the euro sign, U+20AC, and 93 and 94 are curly quotes, so copying byte values
  // straight to code points, as Latin-1 allows, would be wrong for this range.
  EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x80 \x93q\x94"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
  EXPECT_EQ(windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D")
      << "the unassigned bytes keep their C1 code points";
  EXPECT_EQ(windows1252ToUtf8("\xFF"), "\xC3\xBF");
}

TEST(Utf8, TellsWellFormedTextFromEveryKindOfFault) {
  // The faults are ones that a check of the bit patterns alone lets through: C0 AF and E0 80 AF
  // are longer spellings of the slash, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is
  // U+110000, one past the highest code point.
  const struct {
    const char* edge;
    std::string text;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "name", true},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation byte", "a\x80", false},
      {"cut off at the end", "\xE2\x82", false},
      {"overlong two-byte form", "\xC0\xAF", false},
      {"overlong three-byte form", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"byte FF", "\xFF\xFE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(isValidUtf8(c.text), c.valid);
  }
}

}  // namespace
}  // namespace quillmoor::testing
