/*
 * Turns journal entries and marks into lines of text and reads such text back. Each line is built
 * as a body of space-separated fields and then closed with a checksum of that body. On reading,
 * the line's checksum is tested first, and only a body that passes is taken apart field by field.
 * The writing and parsing functions therefore mirror each other: a field added or moved in one has
 * to change in the other. The scan accepts only the exact first line, then gathers the entries in
 * order of id and attaches each mark to its entry, passing over damaged lines.
 */
#include "journal/journal_format.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace quillmoor {

namespace {

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// The tables of the CRC taken eight bytes at a time ("slicing by 8"): a journal of 10,000
// entries is checked within a load's frame.
constexpr CrcTables makeCrcTables() {
  // Table 0 holds the checksum step for one byte, lowest bit first. Table n holds the effect of
  // that byte when n zero bytes follow it, which lets eight lookups stand for eight steps.
  CrcTables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    tables[0][byte] = crc;
  }
  // Needs table 0 complete, since each step looks up an arbitrary byte in it.
  for (std::size_t byte = 0; byte < 256; ++byte) {
    for (std::size_t slice = 1; slice < 8; ++slice) {
      const std::uint32_t previous = tables[slice - 1][byte];
      tables[slice][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}
constexpr CrcTables kCrcTables = makeCrcTables();

constexpr std::string_view kFormatName = "quillmoor-journal";
constexpr std::string_view kCrcField = " crc=";
// 5 + 8 + 1 = 14 bytes, the fixed length that lets the checksum be found from the line's end.
constexpr std::size_t kCrcSuffix = kCrcField.size() + 8 + 1;  // " crc=", eight digits, the line feed
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A name's position is the numeric value of its enumerator, and the names are what the files hold.
// Reordering or renaming them changes the meaning of journals already written.
constexpr std::string_view kWriteNames[] = {"save", "import", "undo", "merge", "repair"};
constexpr std::string_view kMarkNames[] = {"done", "put-back", "stopped", "dropped", "kept"};

template <typename Enum, std::size_t N>
std::optional<std::string_view> nameOf(Enum value, const std::string_view (&names)[N]) {
  // A negative value becomes a huge index in this cast, so the one comparison below refuses values
  // out of range on either side.
  const auto index = static_cast<std::size_t>(value);
  if (index >= N) return std::nullopt;
  return names[index];
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueNamed(std::string_view name, const std::string_view (&names)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

// The value of each byte as an upper-case hex digit, -1 for the others; and whether the byte
// stands for itself in an encoded path. Looked up, as a journal's text holds a few million.
struct ByteClasses {
  std::array<std::int8_t, 256> hex{};
  std::array<bool, 256> plain{};
};
constexpr ByteClasses makeByteClasses() {
  ByteClasses classes{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto at = static_cast<std::size_t>(byte);
    classes.hex[at] = byte >= '0' && byte <= '9'   ? static_cast<std::int8_t>(byte - '0')
                      : byte >= 'A' && byte <= 'F' ? static_cast<std::int8_t>(byte - 'A' + 10)
                                                   : std::int8_t{-1};
    // Spaces, control bytes, '%' and everything from 0x7F up must be escaped. An encoded path thus
    // holds neither the space that ends a field nor the line feed that ends a line.
    classes.plain[at] = byte > ' ' && byte < 0x7F && byte != '%';
  }
  return classes;
}
constexpr ByteClasses kByteClasses = makeByteClasses();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise give an index outside
// the table.
int hexValue(char digit) { return kByteClasses.hex[static_cast<std::uint8_t>(digit)]; }
bool standsForItself(char c) { return kByteClasses.plain[static_cast<std::uint8_t>(c)]; }

void appendHexByte(std::string& out, std::uint8_t byte) {
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0xF]);
}

// Collects digits lowest first, then emits them reversed. 0x1F gives "1F" with a minimum of 1 and
// "0000001F" with 8; zero still gives one digit, as the loop body runs before its test. The
// minimum must not exceed 8, the buffer's size.
void appendHex(std::string& out, std::uint32_t value, int minimumDigits) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0 || count < minimumDigits);
  while (count > 0) out.push_back(digits[--count]);
}

template <typename Number>
void appendDecimal(std::string& out, Number value) {
  // The longest 64-bit number takes 20 characters, sign included, so the conversion cannot run out
  // of room and its error is not looked at.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The line of the body: the body, its checksum and the line feed.
std::string finished(std::string body) {
  // Taken before the suffix is added, because the checksum covers the body alone.
  const std::uint32_t crc = crc32(body);
  body += kCrcField;
  appendHex(body, crc, 8);
  body.push_back('\n');
  return body;
}

// The body of a whole line (with its line feed) whose checksum holds; nothing otherwise.
std::optional<std::string_view> checkedBody(std::string_view line) {
  // The length is tested first, as the subtraction would wrap around on a shorter line.
  if (line.size() < kCrcSuffix || line.substr(line.size() - kCrcSuffix, kCrcField.size()) != kCrcField) {
    return std::nullopt;
  }
  std::uint32_t stated = 0;
  // The last nine bytes are the eight digits and the line feed. Lower-case digits are refused, as
  // hexValue knows only upper-case ones.
  for (const char digit : line.substr(line.size() - 9, 8)) {
    const int value = hexValue(digit);
    if (value < 0) return std::nullopt;
    stated = stated << 4 | static_cast<std::uint32_t>(value);
  }
  const std::string_view body = line.substr(0, line.size() - kCrcSuffix);
  if (crc32(body) != stated) return std::nullopt;
  return body;
}

// Reads a line's body from the start, field by field, exactly as the lines are written.
class FieldReader {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader and the words taken from it.
  // Apart from word, which cannot fail, each reading method consumes its text only when it
  // succeeds.
  explicit FieldReader(std::string_view text) : m_rest(text) {}
  bool atEnd() const { return m_rest.empty(); }

  bool literal(std::string_view expected) {
    if (!m_rest.starts_with(expected)) return false;
    m_rest.remove_prefix(expected.size());
    return true;
  }
  // The text up to the next space or the end.
  std::string_view word() {
    // Without a space, find gives npos and substr takes all that is left. The space itself stays,
    // so the next literal has to begin with it, as " time=" does.
    const std::string_view taken = m_rest.substr(0, m_rest.find(' '));
    m_rest.remove_prefix(taken.size());
    return taken;
  }
  template <typename Number>
  std::optional<Number> decimal() {
    Number value{};
    // Accepts no leading space or plus sign, and a minus only for signed types. A number too large
    // for the type is reported as an error and refused rather than wrapped.
    const auto result = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), value);
    if (result.ec != std::errc() || result.ptr == m_rest.data()) return std::nullopt;
    m_rest.remove_prefix(static_cast<std::size_t>(result.ptr - m_rest.data()));
    return value;
  }
  // One to eight upper-case hex digits.
  std::optional<std::uint32_t> hexNumber() {
    std::uint32_t value = 0;
    std::size_t count = 0;
    while (count < m_rest.size() && hexValue(m_rest[count]) >= 0) {
      // A ninth digit is refused, since shifting it in would push the first one out of the 32
      // bits.
      if (count == 8) return std::nullopt;
      value = value << 4 | static_cast<std::uint32_t>(hexValue(m_rest[count]));
      ++count;
    }
    if (count == 0) return std::nullopt;
    m_rest.remove_prefix(count);
    return value;
  }
  bool recordBytes(RecordBytes& bytes) {
    // Two digits make a byte, and this test keeps the indexes below within the text. On a bad
    // digit some of the bytes may already be overwritten.
    if (m_rest.size() < 2 * bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const int high = hexValue(m_rest[2 * i]);
      const int low = hexValue(m_rest[2 * i + 1]);
      if (high < 0 || low < 0) return false;
      bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    m_rest.remove_prefix(2 * bytes.size());
    return true;
  }

 private:
  std::string_view m_rest;
};

// Reads an entry's line into `stored` (its mark left alone); false when it does not parse, with
// `stored` then holding nothing to rely on.
bool parseEntry(std::string_view body, StoredEntry& stored) {
  FieldReader fields(body);
  JournalEntry& entry = stored.entry;
  if (!fields.literal("entry ")) return false;
  const auto id = fields.decimal<std::uint64_t>();
  if (!id || !fields.literal(" ")) return false;
  const auto kind = valueNamed<JournalWrite>(fields.word(), kWriteNames);
  if (!kind || !fields.literal(" time=")) return false;
  const auto time = fields.decimal<std::int64_t>();
  if (!time || !fields.literal(" device=")) return false;
  const auto device = fields.decimal<std::uint64_t>();
  if (!device || !fields.literal(" inode=")) return false;
  const auto inode = fields.decimal<std::uint64_t>();
  if (!inode || !fields.literal(" takes-back=")) return false;
  // A dash stands for no value and leaves takesBack as it was, so the caller passes a fresh entry.
  // A number, even 0, sets it.
  if (!fields.literal("-")) {
    const auto takesBack = fields.decimal<std::uint64_t>();
    if (!takesBack) return false;
    entry.takesBack = *takesBack;
  }
  if (!fields.literal(" path=")) return false;
  auto path = percentDecoded(fields.word());
  if (!path) return false;
  while (!fields.atEnd()) {
    // Added before it is parsed, so a failure leaves a half-filled record behind; scanJournal then
    // drops the whole entry.
    JournaledRecord& record = entry.records.emplace_back();
    if (!fields.literal(" record=")) return false;
    const auto offset = fields.hexNumber();
    if (!offset || !fields.literal(":") || !fields.recordBytes(record.before) || !fields.literal(":") ||
        !fields.recordBytes(record.after)) {
      return false;
    }
    // The offset is written as its unsigned bit pattern, so a negative one survives the round
    // trip: -1 is written as FFFFFFFF and read back as -1.
    record.offset = static_cast<std::int32_t>(*offset);
  }
  stored.id = *id;
  entry.kind = *kind;
  entry.time = *time;
  entry.identity = {*device, *inode};
  entry.imagePath = std::move(*path);
  return true;
}

// Reads only the id of an entry's line into `stored`; false when there is none.
bool parseId(std::string_view body, StoredEntry& stored) {
  // The rest of the line is not examined, so an entry with a kind parseEntry would refuse still
  // counts here by its id.
  FieldReader fields(body);
  if (!fields.literal("entry ")) return false;
  const auto id = fields.decimal<std::uint64_t>();
  if (!id || !fields.literal(" ")) return false;
  stored.id = *id;
  return true;
}

std::optional<std::pair<std::uint64_t, JournalMark>> parseMark(std::string_view body) {
  FieldReader fields(body);
  if (!fields.literal("mark ")) return std::nullopt;
  const auto id = fields.decimal<std::uint64_t>();
  if (!id || !fields.literal(" ")) return std::nullopt;
  const auto kind = valueNamed<JournalMark::Kind>(fields.word(), kMarkNames);
  if (!kind) return std::nullopt;
  JournalMark mark{*kind, 0};
  // Only this kind carries a count, and it must have one; for the others the count stays 0 and
  // text after the name is refused below.
  if (*kind == JournalMark::Kind::Stopped) {
    const auto records = fields.literal(" records=") ? fields.decimal<std::size_t>() : std::nullopt;
    if (!records) return std::nullopt;
    mark.records = *records;
  }
  if (!fields.atEnd()) return std::nullopt;
  return std::pair{*id, mark};
}

// Why a text whose first line is not the format's own cannot be read.
std::string whyNotReadable(std::string_view firstLine) {
  if (!firstLine.starts_with(std::string(kFormatName) + " ")) return "it is not a journal of this program's writes";
  const std::optional<std::string_view> body = checkedBody(firstLine);
  FieldReader fields(body.value_or(""));
  if (body && fields.literal(std::string(kFormatName) + " version=")) {
    const auto version = fields.decimal<unsigned>();
    // A line that states this program's own version yet differs from the exact header, say by a
    // leading zero in the number, falls through to the "damaged" reason.
    if (version && fields.atEnd() && *version != kJournalFormatVersion) {
      return "it is written in version " + std::to_string(*version) + " of the journal's format, and this program " +
             "reads version " + std::to_string(kJournalFormatVersion) + " only";
    }
  }
  return "its first line is damaged";
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  // Starting from all ones and inverting at the end makes leading zero bytes count. An empty text
  // gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  const auto& t = kCrcTables;
  while (left >= 8) {
    // Assembled by shifts, so the result depends on neither the machine's byte order nor the
    // alignment of the text. The running checksum is folded into the first four bytes only.
    const std::uint32_t one =
        (std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24) ^
        crc;
    const std::uint32_t two =
        std::uint32_t{at[4]} | std::uint32_t{at[5]} << 8 | std::uint32_t{at[6]} << 16 | std::uint32_t{at[7]} << 24;
    // The first byte has seven more after it in the block and so uses table 7; the eighth has none
    // and uses table 0.
    crc = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^ t[3][two & 0xFF] ^
          t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
    at += 8;
    left -= 8;
  }
  // The up to seven bytes left go one at a time: for "123456789" the loop above takes eight and
  // this one takes the "9", giving CBF43926.
  for (; left > 0; --left) crc = (crc >> 8) ^ t[0][(crc ^ *at++) & 0xFF];
  return ~crc;
}

std::string percentEncoded(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // "/a b" becomes "/a%20b", and a '%' in the path becomes "%25", so decoding is unambiguous.
    if (standsForItself(c)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      appendHexByte(out, static_cast<std::uint8_t>(c));
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  // Decoding never lengthens the text, so its size is enough; the surplus is cut off at the end.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (standsForItself(text[i])) {
      out[length++] = text[i];
      continue;
    }
    // Two digits must follow the sign: in "%4" the index 0 + 2 reaches the size 2 and the text is
    // refused. A raw space or control byte is refused here too.
    if (text[i] != '%' || i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out[length++] = static_cast<char>(high << 4 | low);
    i += 2;
  }
  out.resize(length);
  return out;
}

std::optional<std::string_view> writeKindName(JournalWrite kind) { return nameOf(kind, kWriteNames); }

std::string journalHeaderLine() {
  return finished(std::string(kFormatName) + " version=" + std::to_string(kJournalFormatVersion));
}

std::optional<std::string> entryLine(std::uint64_t id, const JournalEntry& entry) {
  const std::optional<std::string_view> kind = writeKindName(entry.kind);
  if (!kind) return std::nullopt;
  std::string body;
  // Only an estimate to spare reallocations; a longer body still grows as needed.
  body.reserve(128 + entry.imagePath.size() + entry.records.size() * 84);
  body += "entry ";
  appendDecimal(body, id);
  body += ' ';
  body += *kind;
  body += " time=";
  appendDecimal(body, entry.time);
  body += " device=";
  appendDecimal(body, entry.identity.device);
  body += " inode=";
  appendDecimal(body, entry.identity.inode);
  body += " takes-back=";
  if (entry.takesBack) {
    appendDecimal(body, *entry.takesBack);
  } else {
    body += '-';
  }
  body += " path=";
  body += percentEncoded(entry.imagePath);
  for (const JournaledRecord& record : entry.records) {
    body += " record=";
    // Without padding, an offset of 31 is written as "1F" and 0 as "0", within the one to eight
    // digits hexNumber takes.
    appendHex(body, static_cast<std::uint32_t>(record.offset), 1);
    body += ':';
    for (const std::uint8_t byte : record.before) appendHexByte(body, byte);
    body += ':';
    for (const std::uint8_t byte : record.after) appendHexByte(body, byte);
  }
  return finished(std::move(body));
}

std::optional<std::string> markLine(std::uint64_t id, const JournalMark& mark) {
  const std::optional<std::string_view> kind = nameOf(mark.kind, kMarkNames);
  if (!kind) return std::nullopt;
  std::string body = "mark ";
  appendDecimal(body, id);
  body += ' ';
  body += *kind;
  // A stopped mark for entry 7 with 3 records has the body "mark 7 stopped records=3"; another
  // kind ends after its name.
  if (mark.kind == JournalMark::Kind::Stopped) {
    body += " records=";
    appendDecimal(body, mark.records);
  }
  return finished(std::move(body));
}

std::variant<JournalScan, std::string> scanJournal(std::string_view text, ScanDepth depth) {
  JournalScan scan;
  const std::size_t firstEnd = text.find('\n');
  // An empty text also lands here and gives an empty scan with hasHeader left unset, not an error.
  if (firstEnd == std::string_view::npos) {
    // Nothing but the start of the first line: a file cut off as it was made holds nothing.
    if (journalHeaderLine().starts_with(text)) return scan;
    return whyNotReadable(text);
  }
  const std::string_view firstLine = text.substr(0, firstEnd + 1);
  // Compared byte for byte, so another version or a damaged header stops the scan before any entry
  // is read.
  if (firstLine != journalHeaderLine()) return whyNotReadable(firstLine);
  scan.hasHeader = true;
  scan.wholeLines = text.size();

  scan.entries.reserve(text.size() / 128);  // a save's entry and its mark take about 230 bytes
  for (std::size_t at = firstEnd + 1; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      // The offset at which the unfinished last line begins: with 200 bytes of finished lines and
      // 30 bytes after them, this is 200.
      scan.wholeLines = at;
      break;
    }
    const std::string_view line = text.substr(at, end + 1 - at);
    // Advanced before any check, so that each continue below moves on to the next line.
    at = end + 1;
    const std::optional<std::string_view> body = checkedBody(line);
    if (!body) continue;
    if (body->starts_with("entry ")) {
      // Read before the new element is added, after which back() would be that element.
      const std::uint64_t previous = scan.entries.empty() ? 0 : scan.entries.back().stored.id;
      ScannedEntry& scanned = scan.entries.emplace_back();
      const bool parsed =
          depth == ScanDepth::Entries ? parseEntry(*body, scanned.stored) : parseId(*body, scanned.stored);
      // Keeps the ids strictly increasing, which the halving search below depends on. Of the ids
      // 3, 5, 5, 9 the second 5 is dropped. The size test lets the first entry have any id, 0
      // included.
      if (!parsed || (scan.entries.size() > 1 && scanned.stored.id <= previous)) {
        scan.entries.pop_back();
        continue;
      }
      scanned.line = line;
    } else if (body->starts_with("mark ")) {
      const auto mark = parseMark(*body);
      // A mark ahead of every entry has nothing to belong to; the test also keeps end() - 1 below
      // valid.
      if (!mark || scan.entries.empty()) continue;
      // A mark mostly follows its entry; else, as the ids increase along the text, the entry is
      // found by halving.
      auto entry = scan.entries.end() - 1;
      if (entry->stored.id != mark->first) {
        entry = std::lower_bound(scan.entries.begin(), scan.entries.end(), mark->first,
                                 [](const ScannedEntry& e, std::uint64_t id) { return e.stored.id < id; });
        // The search gives the first id not below the one sought. With entries 3, 5 and 9, a mark
        // for 4 lands on 5 and must be passed over.
        if (entry == scan.entries.end() || entry->stored.id != mark->first) continue;
      }
      // A later mark overwrites an earlier one, so the last in the text stands.
      entry->stored.mark = mark->second;
      entry->markLine = line;
    }
  }
  return scan;
}

}  // namespace quillmoor
