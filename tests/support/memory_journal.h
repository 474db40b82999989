// A journal of the image's writes kept in memory, for tests of what writes through it: it
// records every call, and fails an append, a mark or a reading with what a test gives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "image/write_journal.h"

namespace quillmoor::testing {

class MemoryJournal : public WriteJournal {
 public:
  struct Appended {
    JournalEntry entry;  // as given, before a time of 0 is filled in
    bool operator==(const Appended&) const = default;
  };
  struct Marked {
    std::uint64_t id;
    JournalMark mark;
    bool operator==(const Marked&) const = default;
  };
  struct Listed {
    std::string imagePath;
    bool operator==(const Listed&) const = default;
  };
  using Call = std::variant<Appended, Marked, Listed>;

  // Keeps the entry under the next id (ids count up across all images, from 1), its time set to
  // `now` when it is 0; unless failAppend is set, which it returns instead, keeping nothing.
  JournalAppend append(const JournalEntry& entry) override;
  // Gives the entry of that id the mark; failMark instead when it is set, and
  // std::errc::invalid_argument for an id that no entry has.
  std::error_code mark(std::uint64_t id, const JournalMark& mark) override;
  // The entries kept for the path, oldest first; failRead instead when it is set.
  JournalRead entriesOf(const std::string& imagePath) override;

  // The entries kept for each path; a test may put its own here (their ids below nextId).
  std::map<std::string, std::vector<StoredEntry>> entries;
  std::uint64_t nextId = 1;
  std::int64_t now = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

  std::optional<std::string> failAppend;
  std::optional<std::error_code> failMark;
  std::optional<std::string> failRead;

  // Every call, in order, failed ones too.
  std::vector<Call> calls;

  // The kind of each call, in order, for short checks: "append", "mark", "entriesOf".
  std::vector<std::string> callNames() const;
};

}  // namespace quillmoor::testing
