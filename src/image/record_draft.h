// A record as the user's edit leaves it: the value each shown field stands for, decoded once,
// when the user edits its box or picks its entry, beside the Record that was shown.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "image/record.h"
#include "image/record_layout.h"

namespace quillmoor {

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

 private:
  // What the record's value of byte +k looks like in a draft.
  static std::optional<int> shownAs(const Record& record, int k);

  std::array<std::optional<int>, kRecordSize> m_values{};  // by Record::slotOf
};

}  // namespace quillmoor
