#include "app/subcommands.h"

#include "table_text/table_columns.h"
#include "table_text/table_commands.h"
#include "table_text/table_import.h"

namespace quillmoor {

std::optional<std::string> Invocation::value(const std::string& option) const {
  const auto found = options.find(option);
  if (found == options.end()) return std::nullopt;
  return found->second;
}

namespace {

int runTable(const TableCommand& command, const CommandContext& context) {
  return runTableCommand(command, namesFilePath(context.namesFiles), context.faults, context.out, context.err,
                         context.standardInput);
}

int runExport(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Export;
  command.image = invocation.operands.at(0);
  command.output = invocation.value("--output");
  return runTable(command, context);
}

int runImport(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Import;
  command.image = invocation.operands.at(0);
  command.file = invocation.operands.at(1);
  command.dryRun = invocation.has("--dry-run");
  command.unlocked = invocation.has("--unlocked");
  return runTable(command, context);
}

std::optional<std::string> checkDiff(const Invocation& invocation) {
  if (invocation.has("--brief") && invocation.has("--csv")) return "--brief and --csv cannot be given together";
  return std::nullopt;
}

int runDiff(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Diff;
  command.image = invocation.operands.at(0);
  command.file = invocation.operands.at(1);
  command.diffForm = invocation.has("--brief") ? TableCommand::DiffForm::Brief
                     : invocation.has("--csv") ? TableCommand::DiffForm::Csv
                                               : TableCommand::DiffForm::Fields;
  return runTable(command, context);
}

// The columns' names joined by "; ".
std::string columnNames() {
  std::string text;
  for (const Column& column : tableColumns()) text += (text.empty() ? "" : "; ") + column.name;
  return text;
}

std::vector<SubcommandSpec> makeSubcommands() {
  const std::string columns = "The columns, in the export's order: " + columnNames() + ".";
  const std::string tableExitStatus =
      "Exit status: 0 when done, 1 when not (what was written is told), 2 for a wrong command line.";
  return {
      {
          "export",
          {{"IMAGE", true}},
          {{"--output", "-o", "FILE",
            "write the CSV to FILE (created, or cut and written anew; never the image itself) instead of standard "
            "output; '-' is standard output"}},
          "write the table as CSV",
          "Write the table of IMAGE as CSV (RFC 4180, UTF-8, LF line ends): a header row of the column names, "
          "then one row a record, in table order, each field as the window shows it, to standard output. IMAGE "
          "'-' reads the image from standard input (a file named '-' is './-').",
          columns + " Bytes holds the record's 17 bytes as hex pairs (\"01 00 FF ...\"), which a spreadsheet "
                    "keeps as text.\n\n" +
              tableExitStatus,
          nullptr,
          runExport,
      },
      {
          "import",
          {{"IMAGE", false}, {"FILE", true}},
          {{"--dry-run", "", "", "print what would change, field by field, and write nothing"},
           {"--unlocked", "", "", "change the item number, event flag and item data as with the safety lock off"}},
          "change the records that the rows of a CSV file name",
          "Change the records of IMAGE that the rows of the CSV FILE name; FILE '-' is standard input. Its first "
          "row names the columns, any of those below in any order, each once; Position, the record's place "
          "in decimal digits, is needed. A cell left out or empty changes nothing; every other cell is checked "
          "as a save checks its field, each error told as FILE:LINE:COLUMN: message (the first " +
              std::to_string(kKeptErrors) +
              ", then how many more), and nothing is written unless all are right.\n\n"
              "A Sprite Name sets the one sprite it names (the names come from the sprite-name file); the name "
              "the record's sprite has changes nothing, and with a Sprite # in the row the two must agree. Byte "
              "+6, +9, +13 and Bytes are never written: each must hold what the image holds, so that a row "
              "made from another state of its record is refused; empty them to import such a row over the "
              "record as it is.",
          columns + "\n\n" + tableExitStatus,
          nullptr,
          runImport,
      },
      {
          "diff",
          {{"A", true}, {"B", true}},
          {{"--brief", "", "", "print only whether the tables differ, in one line"},
           {"--csv", "", "",
            "print the records that differ as CSV rows of the export's columns: B's text in each cell that "
            "differs, the others empty, and A's bytes in Bytes, so that 'quillmoor import IMAGE -' makes the "
            "records of an IMAGE that hold what A holds hold what B holds"}},
          "list the records that differ between two images",
          "List the records whose bytes differ between the images A and B, in table order and field by field "
          "(A's value, then B's), sprite numbers with their names; bytes outside the table are not compared. "
          "One of A and B may be '-', standard input.",
          "Exit status: 0 when the tables are the same, 1 when they differ, 2 on trouble.",
          checkDiff,
          runDiff,
      },
  };
}

}  // namespace

const std::vector<SubcommandSpec>& subcommands() {
  static const std::vector<SubcommandSpec> all = makeSubcommands();
  return all;
}

const SubcommandSpec* subcommandNamed(std::string_view name) {
  for (const SubcommandSpec& subcommand : subcommands()) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace quillmoor
