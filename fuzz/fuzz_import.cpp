// Any bytes as an import's CSV, against a full table, with the lock on and off, the sprites
// named by a names list with names shared by several sprites: never a crash; every error has its
// line and column from 1, in the file's order, and is one line; no more than kKeptErrors are
// kept, and they are counted; a plan with an error writes nothing; a plan without one changes, in each record once and in table order,
// exactly the bytes it lists, never a byte that the save never writes, and under the lock only
// bytes that a save under the lock writes.
#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "fuzz_check.h"
#include "image/record_layout.h"
#include "image/table_geometry.h"
#include "table_text/table_import.h"

using namespace quillmoor;
using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> table = testing::tableOf(testing::makeImage());
  static const ImportNames names = [] {
    SpriteNameList list(kSpriteNameLines + 1);
    for (std::size_t line = 1; line < list.size(); ++line) list[line] = "n" + std::to_string(line % 300);
    return list;
  }();
  const std::string_view csv(reinterpret_cast<const char*>(data), size);
  for (const bool unlocked : {false, true}) {
    const ImportPlan plan = planImport(table, csv, unlocked, names);
    require(plan.errors.size() <= kKeptErrors && plan.errors.size() <= plan.errorCount &&
                (plan.errors.size() == kKeptErrors || plan.errors.size() == plan.errorCount),
            "the first errors are kept, all are counted");
    for (std::size_t i = 0; i < plan.errors.size(); ++i) {
      const CellError& error = plan.errors[i];
      require(error.line >= 1 && error.column >= 1, "an error's line and column count from 1");
      require(error.message.find_first_of("\r\n") == std::string::npos, "an error is told on one line");
      if (i > 0) {
        const CellError& before = plan.errors[i - 1];
        require(before.line < error.line || (before.line == error.line && before.column <= error.column),
                "errors come in the file's order");
      }
    }
    if (plan.errorCount > 0) require(plan.writes.empty(), "a plan with an error writes nothing");
    int previous = -1;
    for (const RecordWrite& write : plan.writes) {
      require(write.record > previous && write.record < kRecordCount, "each record once, in table order");
      previous = write.record;
      require(write.offset == recordOffset(write.record), "the record's own offset");
      require(std::equal(write.asRead.begin(), write.asRead.end(), table.begin() + kRecordSize * write.record),
              "the bytes as read are the table's");
      require(!write.changed.empty(), "a record that changes nothing is no write");
      std::size_t listed = 0;
      for (const int k : kWriteOrder) {
        const auto at = static_cast<std::size_t>(k - 1);
        const bool changes = write.asRead[at] != write.toWrite[at];
        const bool inList = listed < write.changed.size() && write.changed[listed] == k;
        require(changes == inList, "exactly the changed bytes are listed, in the write order");
        if (inList) ++listed;
        if (changes && !unlocked) {
          const int type = positionOfCode(codesOf(Form::TypeCode), write.toWrite[0]);
          require(isWritten(recordByte(k).rule, true, type), "under the lock only what a save under it writes");
        }
      }
      require(listed == write.changed.size(), "nothing else is listed");
      for (int k = 1; k <= kRecordSize; ++k) {
        if (recordByte(k).rule != WriteRule::Never) continue;
        const auto at = static_cast<std::size_t>(k - 1);
        require(write.asRead[at] == write.toWrite[at], "a byte the save never writes never changes");
      }
    }
  }
  return 0;
}
