/*
 * Stores the entries appended for each image path and answers as a write journal would. Each of
 * the three journal calls is logged first and only then checked for a scripted failure, so a test
 * also sees the calls that failed. The log is what callNames reads.
 */
#include "memory_journal.h"

namespace quillmoor::testing {

JournalAppend MemoryJournal::append(const JournalEntry& entry) {
  calls.push_back(Appended{entry});
  if (failAppend) return *failAppend;
  // The id is taken after the failure check, so a failed append uses up none.
  StoredEntry stored{nextId++, entry, std::nullopt};
  if (stored.entry.time == 0) stored.entry.time = now;
  entries[entry.imagePath].push_back(stored);
  return stored.id;
}

std::error_code MemoryJournal::mark(std::uint64_t id, const JournalMark& mark) {
  calls.push_back(Marked{id, mark});
  if (failMark) return *failMark;
  for (auto& [path, kept] : entries) {
    for (StoredEntry& stored : kept) {
      if (stored.id == id) {
        stored.mark = mark;
        return {};
      }
    }
  }
  return std::make_error_code(std::errc::invalid_argument);
}

JournalRead MemoryJournal::entriesOf(const std::string& imagePath) {
  calls.push_back(Listed{imagePath});
  if (failRead) return *failRead;
  // Looking up with find keeps a mere reading from adding an empty list for the path.
  const auto found = entries.find(imagePath);
  if (found == entries.end()) return std::vector<StoredEntry>{};
  return found->second;
}

std::vector<std::string> MemoryJournal::callNames() const {
  static constexpr const char* kNames[] = {"append", "mark", "entriesOf"};
  std::vector<std::string> names;
  // The names stand in the order of the alternatives of Call, since index() picks them.
  for (const Call& call : calls) names.emplace_back(kNames[call.index()]);
  return names;
}

}  // namespace quillmoor::testing
