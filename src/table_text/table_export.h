// The whole table as CSV text: the header row of the columns' names, then one row a record, in
// table order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillmoor {

// The table's kTableBytes bytes as CSV (see tableColumns), each record's sprite named by the
// names file's line (names: index 1..928, as readNamesFile gives them). Every sprite number
// must lie in -1..926, as a load checks.
std::string tableAsCsv(std::span<const std::uint8_t> table, const std::vector<std::string>& names);

}  // namespace quillmoor
