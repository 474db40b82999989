// A record as the user's edit leaves it: the value each shown field stands for, decoded once,
// when the user edits its box or picks its entry, beside the Record that was shown.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "image/record.h"
#include "image/record_layout.h"

namespace quillmoor {

// One field's value in two states of a record: the value (Record::value) of the field part that
// byte +k holds, one a box or selector (the sprite number at +2).
struct FieldChange {
  int k = 0;
  int before = 0;
  int after = 0;
  bool operator==(const FieldChange&) const = default;
};

// The shown bytes one a box or selector (+2 for the sprite number, never +3), in the order of
// the window's fields and, within a field, as the record display fills its boxes.
const std::vector<int>& shownFieldBytes();

// The fields whose values differ between the two records, in the order of shownFieldBytes.
std::vector<FieldChange> fieldChanges(const Record& before, const Record& after);

class RecordDraft;

// A draft of an edit met with the record as the file holds it now (RecordDraft::mergedWith).
struct DraftMerge;

class RecordDraft {
 public:
  // The draft of a record as it is shown: every field holds the record's value (a coded field
  // whose code no entry has: no entry).
  explicit RecordDraft(const Record& shown);

  // The user's text in the box of byte +k (a box-shown byte; +2 or +3 for the sprite number),
  // decoded by the byte's form: the number it stands for, whatever its range, or none.
  void setText(int k, std::string_view text);
  // The user's pick in the selector of byte +k (a coded byte): the code of that entry, or no
  // entry for -1.
  void setPosition(int k, int position);

  // For a byte shown in a box: the number its text stands for (nothing: a text that stands for
  // no number of the form). For a coded byte: the code of the entry picked (nothing: no entry).
  // The sprite number for +2 and +3; nothing for a byte that is not shown.
  std::optional<int> value(int k) const;
  // The selector position that a coded byte's draft stands at: its code's entry, -1 for none.
  int position(int k) const;

  // The first of `bytes`, in the order of the window's fields, whose box holds no value it
  // takes back (numberIn gives none, or takesBack refuses it); nothing when every one does.
  std::optional<int> firstNotTakenBack(std::span<const int> bytes) const;

  // `now` with the draft's values in the bytes of `bytes`: a coded byte with no entry keeps
  // now's code. Every box-shown byte of `bytes` must hold a value it takes back
  // (firstNotTakenBack gives nothing).
  Record appliedTo(Record now, std::span<const int> bytes) const;

  // Whether any field stands for another value than the record's, or for none: the user has an
  // edit that no save has written.
  bool differsFrom(const Record& record) const;

  // Whether the user has edited the field of byte +k (a shown byte): its draft stands for
  // another value than `base`'s, or for none.
  bool edits(const Record& base, int k) const;

  // The edit, made on `base` (the record as the user last saw it), met field by field with `now`,
  // the record as the file holds it now:
  //  - a field the user has not edited takes now's value (`taken`, when it differs);
  //  - an edited field keeps the user's value; one that now holds the user's value is no
  //    longer an edit; one that another program changed to yet another value is a conflict
  //    (`conflicts`: the value the user saw, and now's), and the merged base keeps the value
  //    the user saw there, so that a save still asks about it.
  DraftMerge mergedWith(const Record& base, const Record& now) const;

 private:
  // What the record's value of byte +k looks like in a draft.
  static std::optional<int> shownAs(const Record& record, int k);

  std::array<std::optional<int>, kRecordSize> m_values{};  // by Record::slotOf
};

struct DraftMerge {
  Record base;        // now, but for each conflict the value the user saw
  RecordDraft draft;  // the edit on the merged base: every field the user has not edited holds now's value
  std::vector<FieldChange> taken;      // fields not edited that take now's value: before is the base's
  std::vector<FieldChange> conflicts;  // edited fields another program changed: before is the base's
};

}  // namespace quillmoor
