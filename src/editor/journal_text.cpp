/*
 * Builds the phrases and lines that describe journal entries to the user. Entry names combine a
 * verb chosen by the entry's kind with either the offset of its one record or a record count. The
 * two multi-line reports share one layout: a heading for each record and indented fields when
 * there are several records, bare field lines otherwise. The functions keep no state and return
 * text for the caller to show.
 */
#include "editor/journal_text.h"

#include <ctime>

#include "image/field_names.h"

namespace quillmoor {

// Changes only an ASCII a to z, by its distance from 'a': 'm' is 12 past 'a', so it becomes 'M'.
// Empty text, digits and other characters come back as they were.
std::string capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string timeText(std::int64_t time) {
  const std::time_t when = static_cast<std::time_t>(time);
  std::tm local{};
  // A time that cannot be broken down or formatted is shown as its plain number of seconds, so the
  // caller still gets text.
  if (localtime_r(&when, &local) == nullptr) return std::to_string(time);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return std::to_string(time);
  return text;
}

namespace {

// Only 1 takes the singular, so an empty entry reads "0 records".
std::string recordsText(std::size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// "the record at offset F8BB8" for one record, "3 records" for more.
std::string whatItWrote(const JournalEntry& entry) {
  if (entry.records.size() == 1) return "the " + recordAt(entry.records.front().offset);
  return recordsText(entry.records.size());
}

}  // namespace

std::string entryName(const JournalEntry& entry) {
  switch (entry.kind) {
    case JournalWrite::Save:
      return "the save of " + whatItWrote(entry);
    case JournalWrite::Import:
      return "the import of " + whatItWrote(entry);
    case JournalWrite::Merge:
      return "the merge of " + whatItWrote(entry);
    case JournalWrite::Undo:
      return "the undo of a write of " + whatItWrote(entry);
    case JournalWrite::Repair:
      return "the repair of " + whatItWrote(entry);
  }
  // Reached only by a kind that no case names; with no default label, a compiler can warn when a
  // new kind lacks its case.
  return "a write of " + whatItWrote(entry);
}

std::string changedSinceLines(const TakeBack& plan, bool severalRecords) {
  std::string lines;
  for (const auto& [offset, fields] : plan.changedSince) {
    // The caller decides on headings, so a plan with one changed record can still name it when the
    // entry wrote several.
    if (severalRecords) lines += "The " + recordAt(offset) + ":\n";
    for (const FieldNow& field : fields) {
      lines += (severalRecords ? "  " : "") + nameOfByte(field.k) + ": " + valueText(field.k, field.written) +
               " written then, now " + valueText(field.k, field.now) + "\n";
    }
  }
  return lines;
}

std::string cutOffLines(const EntryInFile& found, bool severalRecords) {
  std::string lines;
  // Each line starts with the value the file holds now; the caller adds what that value is,
  // compared with the write.
  const auto field = [&lines, severalRecords](const FieldNow& value, const std::string& holds) {
    lines += (severalRecords ? "  " : "") + nameOfByte(value.k) + ": " + valueText(value.k, value.now) + ", " + holds +
             "\n";
  };
  for (const EntryInFile::Record& record : found.records) {
    if (severalRecords) lines += "The " + recordAt(record.offset) + ":\n";
    for (const FieldNow& value : record.newValues) field(value, "the new value (was " + valueText(value.k, value.before) + ")");
    for (const FieldNow& value : record.oldValues) field(value, "the old value (was to be " + valueText(value.k, value.written) + ")");
    // Bytes that match neither side show both values, since the current one alone would not tell
    // what was expected.
    for (const FieldNow& value : record.otherValues) {
      field(value, "neither the old value " + valueText(value.k, value.before) + " nor the new " +
                       valueText(value.k, value.written));
    }
  }
  return lines;
}

}  // namespace quillmoor
