// The text of a journal file: what each line holds, and how a line cut off or damaged is told
// from a whole one. The file is plain ASCII that a person can read, one line a thing; every
// line ends in " crc=", the CRC-32 of the bytes before that space in eight upper-case hex
// digits, and a line feed:
//
//   quillmoor-journal version=1 crc=695D855E
//   entry 7 save time=1718000000 device=2049 inode=1311 takes-back=- path=/home/u/My%20Game.sfc
//     record=F8BB8:0A1B2C3D4E5F60718293A4B5C6D7E8F901:0A1B2C3D4E5F60718293A4B5C6D7E8F902 crc=2FDBAAB3
//   mark 7 done crc=BB5C4C19
//   mark 8 stopped records=1 crc=6457A225
//
// (an entry is one line; it is broken here only to fit). The first line names the format and
// its version. An entry holds its id, its kind (save, import, undo, merge, repair), its time in
// seconds since 1970, the image's device and inode, the id of the entry it takes back ("-" for
// none), the image's path and then each record, in the order written: its offset in hex, and
// bytes +1..+17 before and after the write. The path is percent-encoded: '%', the space, the
// control bytes and every byte from 0x7F up stand as '%' and two upper-case hex digits, so that
// no byte of a path can break its line. A mark holds the id of its entry and its kind (done,
// put-back, stopped, dropped, kept), and for stopped how many records hold the new bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "image/write_journal.h"

namespace quillmoor {

inline constexpr int kJournalFormatVersion = 1;

// The CRC-32 of ISO-HDLC (zlib's, Ethernet's) of the bytes: 0xCBF43926 for "123456789".
std::uint32_t crc32(std::string_view bytes);

// The bytes with '%', the space, the bytes below 0x20 and those from 0x7F up as %XX (upper-case
// hex); every other byte stands for itself.
std::string percentEncoded(std::string_view bytes);
// The bytes that percentEncoded gave this text; nothing when it holds a '%' without two hex
// digits after it, or a byte that percentEncoded never leaves as it is.
std::optional<std::string> percentDecoded(std::string_view text);

// The name of a kind of write in an entry's line ("save", "import", ...); nothing for a value
// that is none of JournalWrite's.
std::optional<std::string_view> writeKindName(JournalWrite kind);

// The journal's first line, with its line feed.
std::string journalHeaderLine();

// The entry's line, with its line feed, under that id. Every value is kept as it is (an offset
// as the 32 bits of its int32, so that a negative one comes back); nothing when the entry's kind
// is none of JournalWrite's.
std::optional<std::string> entryLine(std::uint64_t id, const JournalEntry& entry);
// The mark's line for the entry of that id, with its line feed; `records` is written for a
// Stopped mark only (and read back as 0 for the others). Nothing when the kind is none of
// JournalMark::Kind's.
std::optional<std::string> markLine(std::uint64_t id, const JournalMark& mark);

// An entry as a journal file's text holds it, with the lines it stands on.
struct ScannedEntry {
  StoredEntry stored;
  std::string_view line;      // the entry's line in the text, with its line feed
  std::string_view markLine;  // the line of its last mark, empty when it has none
};

struct JournalScan {
  std::vector<ScannedEntry> entries;  // in the order of the text, every id larger than the one before
  // The text holds the whole first line. False for an empty text, and for a text that is only
  // the start of the first line (a file cut off as it was made): it holds nothing.
  bool hasHeader = false;
  // How many bytes of the text its whole lines take, from its start: what follows is a line cut
  // off. 0 without the first line.
  std::size_t wholeLines = 0;
};

// How much of each entry a scan reads.
enum class ScanDepth {
  Entries,  // all of it
  // Its id and its line alone (the entry's fields are left empty), for an append, which only
  // counts the entries and copies their lines: a line whose checksum holds counts as an entry
  // when it begins with "entry" and its id, whatever its fields hold.
  Ids,
};

// The entries of a journal file's text, each with its last mark; or, when the first line is not
// the format's version 1, why the text cannot be read (a clause: "it is not a journal of this
// program's writes", a later version, a damaged first line). Passed over, so that a write cut
// off or a damaged byte costs only its own line: a last line without its line feed, a line whose
// checksum fails, one that does not parse, an entry whose id is not larger than the one before
// it, a mark of no entry before it.
std::variant<JournalScan, std::string> scanJournal(std::string_view text, ScanDepth depth = ScanDepth::Entries);

}  // namespace quillmoor
