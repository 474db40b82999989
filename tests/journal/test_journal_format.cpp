// The journal's text: its checksum, the path's encoding, the lines as a person reads them, and
// the lines a scan passes over.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "journal/journal_format.h"

namespace quillmoor::testing {
namespace {

TEST(JournalFormat, TheChecksumIsTheCommonCrc32) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  // Past the eight bytes taken at a time, and each length of a tail.
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(JournalFormat, EveryByteOfAPathComesBackAndNoneBreaksTheLine) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  const std::string encoded = percentEncoded(every);
  for (const char c : encoded) EXPECT_TRUE(c > ' ' && c < 0x7F) << int{c};
  EXPECT_EQ(percentDecoded(encoded), every);
  EXPECT_EQ(percentEncoded("/roms/My Game 100%.sfc"), "/roms/My%20Game%20100%25.sfc");

  const struct {
    const char* edge;
    std::string text;
  } malformed[] = {
      {"a lone percent sign", "/a%"},    {"one digit", "/a%4"}, {"no hex digit", "/a%G0"},
      {"a lower-case digit", "/a%2f"},   {"a space", "/a b"},   {"a line feed", "/a\nb"},
      {"a byte from 0x7F up", "/a\x80"},
  };
  for (const auto& c : malformed) {
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(percentDecoded(c.text), std::nullopt);
  }
}

TEST(JournalFormat, TheLinesReadAsThisVersionWritesThem) {
  const JournaledRecord record{
      0xF8BB8,
      {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x01},
      {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9, 0x02}};
  const JournalEntry entry{JournalWrite::Save, "/home/u/My Game.sfc", {2049, 1311},
                           1'718'000'000,      std::nullopt,          {record}};
  EXPECT_EQ(journalHeaderLine(), "quillmoor-journal version=1 crc=695D855E\n");
  EXPECT_EQ(
      *entryLine(7, entry),
      std::string("entry 7 save time=1718000000 device=2049 inode=1311 takes-back=- path=/home/u/My%20Game.sfc "
                  "record=F8BB8:0A1B2C3D4E5F60718293A4B5C6D7E8F901:0A1B2C3D4E5F60718293A4B5C6D7E8F902 crc=2FDBAAB3\n"));
  EXPECT_EQ(*markLine(7, {JournalMark::Kind::Done, 3}), std::string("mark 7 done crc=BB5C4C19\n"));
  EXPECT_EQ(*markLine(8, {JournalMark::Kind::Stopped, 1}), std::string("mark 8 stopped records=1 crc=6457A225\n"));
}

TEST(JournalFormat, AScanPassesOverWhatNoWholeLineOfThisVersionHolds) {
  const auto line = [](const std::string& body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", crc32(body));
    return body + " crc=" + crc + "\n";
  };
  const JournalEntry entry{JournalWrite::Save, "/a.sfc", {1, 2}, 3, std::nullopt, {}};
  const std::string text =
      journalHeaderLine() + *entryLine(5, entry) + *entryLine(5, entry) +      // an id not larger than the one before
      *entryLine(4, entry) +                                                   // nor this one
      line("entry 6 save time=3") +                                            // its checksum holds, the rest does not
      line("entry 7 copy time=3 device=1 inode=2 takes-back=- path=/a.sfc") +  // no such kind
      line("mark 8 done") +                                                    // a mark of no entry before it
      line("mark 5 stopped") +                                                 // stopped without its records
      line("mark 5 done extra") +                                              // more than a mark holds
      line("note 5 done") +                                                    // no such line
      *entryLine(9, entry) + *markLine(9, {JournalMark::Kind::Kept, 0}) + "entry 10 save time=3 device=1";  // cut off
  const auto scanned = scanJournal(text);
  ASSERT_TRUE(std::holds_alternative<JournalScan>(scanned));
  const JournalScan& scan = std::get<JournalScan>(scanned);
  ASSERT_EQ(scan.entries.size(), 2u);
  EXPECT_EQ(scan.entries[0].stored, (StoredEntry{5, entry, std::nullopt}));
  EXPECT_EQ(scan.entries[1].stored, (StoredEntry{9, entry, JournalMark{JournalMark::Kind::Kept, 0}}));
  EXPECT_EQ(scan.entries[1].markLine, *markLine(9, {JournalMark::Kind::Kept, 0}));
  EXPECT_EQ(scan.wholeLines, text.rfind('\n') + 1);
}

}  // namespace
}  // namespace quillmoor::testing
