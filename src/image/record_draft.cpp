/*
 * Keeps an edit as one optional value per slot, empty when a text or pick gives no value. shownAs
 * puts a record's value in the same shape, so differsFrom, edits and mergedWith can compare by
 * plain equality. setText and setPosition bring values in, and appliedTo carries them to a record
 * once firstNotTakenBack has found nothing in the same bytes.
 */
#include "image/record_draft.h"

namespace quillmoor {

const std::vector<int>& shownFieldBytes() {
  static const std::vector<int> bytes = [] {
    std::vector<int> inOrder;
    // Fields outside, display steps inside: this gives 2, 12, 11, 10, 5, 4, 1, 14, 17, 16, 15, 7,
    // 8.
    for (int field = 0; field < static_cast<int>(Field::Unused); ++field) {
      for (const DisplayStep& step : kDisplayOrder) {
        if (step.does == DisplayStep::Does::ShowByte && static_cast<int>(recordByte(step.k).field) == field)
          inOrder.push_back(step.k);
      }
    }
    return inOrder;
  }();
  return bytes;
}

std::vector<FieldChange> fieldChanges(const Record& before, const Record& after) {
  std::vector<FieldChange> changes;
  for (const int k : shownFieldBytes()) {
    if (before.value(k) != after.value(k)) changes.push_back({k, before.value(k), after.value(k)});
  }
  return changes;
}

std::optional<int> RecordDraft::shownAs(const Record& record, int k) {
  const Form form = recordByte(k).form;
  if (form == Form::NotShown) return std::nullopt;
  const std::span<const int> codes = codesOf(form);
  // A direction code of 3 has no entry and becomes empty, so a record shown with it does not count
  // as edited.
  if (!codes.empty() && positionOfCode(codes, record.value(k)) < 0) return std::nullopt;
  return record.value(k);
}

RecordDraft::RecordDraft(const Record& shown) {
  for (const RecordByte& byte : kRecordLayout) m_values[Record::slotOf(byte.k)] = shownAs(shown, byte.k);
}

void RecordDraft::setText(int k, std::string_view text) {
  m_values[Record::slotOf(k)] = numberIn(recordByte(k).form, text);
}

void RecordDraft::setPosition(int k, int position) {
  const std::span<const int> codes = codesOf(recordByte(k).form);
  const bool entry = position >= 0 && static_cast<std::size_t>(position) < codes.size();
  m_values[Record::slotOf(k)] = entry ? std::optional<int>(codes[static_cast<std::size_t>(position)]) : std::nullopt;
}

std::optional<int> RecordDraft::value(int k) const { return m_values[Record::slotOf(k)]; }

int RecordDraft::position(int k) const {
  const std::optional<int> code = value(k);
  return code ? positionOfCode(codesOf(recordByte(k).form), *code) : -1;
}

std::optional<int> RecordDraft::firstNotTakenBack(std::span<const int> bytes) const {
  std::optional<int> first;
  for (const int k : bytes) {
    const RecordByte& byte = recordByte(k);
    // A selector without an entry never blocks a save, since appliedTo then keeps the record's
    // code.
    if (!codesOf(byte.form).empty()) continue;
    const std::optional<int> number = value(k);
    if (number && takesBack(byte.form, *number)) continue;
    // The strict comparison keeps the earlier byte within one field; for bad bytes 7 then 17, 17
    // wins because ItemData precedes EventFlag.
    if (!first || byte.field < recordByte(*first).field) first = k;
  }
  return first;
}

Record RecordDraft::appliedTo(Record now, std::span<const int> bytes) const {
  for (const int k : bytes) {
    if (const std::optional<int> given = value(k)) now.setValue(k, *given);
  }
  return now;
}

bool RecordDraft::differsFrom(const Record& record) const {
  for (const RecordByte& byte : kRecordLayout) {
    if (value(byte.k) != shownAs(record, byte.k)) return true;
  }
  return false;
}

bool RecordDraft::edits(const Record& base, int k) const { return value(k) != shownAs(base, k); }

DraftMerge RecordDraft::mergedWith(const Record& base, const Record& now) const {
  DraftMerge merge{now, *this, {}, {}};
  for (const int k : shownFieldBytes()) {
    const FieldChange change{k, base.value(k), now.value(k)};
    if (!edits(base, k)) {
      merge.draft.m_values[Record::slotOf(k)] = shownAs(now, k);
      if (change.before != change.after) merge.taken.push_back(change);
    } else if (value(k) != shownAs(now, k) && change.before != change.after) {
      merge.base.setValue(k, change.before);
      merge.conflicts.push_back(change);
    }
  }
  return merge;
}

}  // namespace quillmoor
