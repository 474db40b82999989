// The whole table as CSV text: the header row of the columns' names, then one row a record, in
// table order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// The table's kTableBytes bytes as CSV (see tableColumns), each record's sprite named by the
// names file's line (names: index 1..928, as readNamesFile gives them). Every sprite number
// must lie in -1..926, as a load checks.
std::string tableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names);

// The same text, handed to `sink` in pieces of some tens of KiB one after another (a command
// writes each as it comes, so that the whole text is never held); stops at the first piece the
// sink refuses (returns false for). Whether the sink took all of it.
bool writeTableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names,
                     const std::function<bool(std::string_view piece)>& sink);

}  // namespace quillmoor
