/*
 * Turns a parsed command line into a call of the code that does the work, by way of one table.
 * Each row that makeSubcommands builds joins the help texts to a run function and, for diff and
 * undo, to a check function that refuses what parsing cannot judge. The check has to come before
 * the run, because runUndoCommand relies on what checkUndo has settled. The run functions put
 * operands and options into a TableCommand or straight into arguments, add what they need from the
 * context, and return the callee's exit status.
 */
#include "app/subcommands.h"

#include "table_text/table_columns.h"
#include "table_text/table_commands.h"
#include "table_text/table_import.h"
#include "table_text/table_merge.h"
#include "table_text/journal_commands.h"
#include "text/utf8.h"

namespace quillmoor {

// A flag that was given yields an empty string and an option left out yields nothing, so the two
// stay distinct; has() is the plainer test for flags.
std::optional<std::string> Invocation::value(const std::string& option) const {
  const auto found = options.find(option);
  if (found == options.end()) return std::nullopt;
  return found->second;
}

namespace {

// The common end of export, import and diff: the caller fills in the command's own part, and this
// adds what the context holds. The names file's path is worked out here, at each run, from the
// places in the context.
int runTable(const TableCommand& command, const CommandContext& context) {
  return runTableCommand(command, namesFilePath(context.namesFiles), context.faults, context.out, context.err,
                         context.standardInput, context.journal);
}

int runExport(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Export;
  // The run functions expect as many operands as their row lists. With fewer, at() throws
  // std::out_of_range instead of reading past the end.
  command.image = invocation.operands.at(0);
  // Stays empty when --output was not given, which is how the callee can tell standard output by
  // default from a named file. A "-" is passed on as it was typed.
  command.output = invocation.value("--output");
  return runTable(command, context);
}

// The CSV operand may be "-" and is handed on unresolved: the descriptor to read in that case
// travels separately, as the context's standardInput, which runTable adds.
int runImport(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Import;
  command.image = invocation.operands.at(0);
  command.file = invocation.operands.at(1);
  command.dryRun = invocation.has("--dry-run");
  command.unlocked = invocation.has("--unlocked");
  return runTable(command, context);
}

// runDiff tests --brief first, so without this refusal a command line with both options would
// print the brief form and drop --csv without a word.
std::optional<std::string> checkDiff(const Invocation& invocation) {
  if (invocation.has("--brief") && invocation.has("--csv")) return "--brief and --csv cannot be given together";
  return std::nullopt;
}

int runDiff(const Invocation& invocation, const CommandContext& context) {
  TableCommand command;
  command.kind = TableCommand::Kind::Diff;
  // A goes into the image field and B into the file field, the one that import uses for its CSV.
  // Swapping them would swap whose value is listed first and, with --csv, whose text fills the
  // cells.
  command.image = invocation.operands.at(0);
  command.file = invocation.operands.at(1);
  command.diffForm = invocation.has("--brief") ? TableCommand::DiffForm::Brief
                     : invocation.has("--csv") ? TableCommand::DiffForm::Csv
                                               : TableCommand::DiffForm::Fields;
  return runTable(command, context);
}

// The operands keep the order BASE, OURS, THEIRS of the row in makeSubcommands, which is also the
// order %O %A %B of the git driver line in its help. The second one is the image that gets
// written, so a changed order would write into the wrong file.
int runMergeCommand(const Invocation& invocation, const CommandContext& context) {
  return runMerge(invocation.operands.at(0), invocation.operands.at(1), invocation.operands.at(2), context.faults,
                  context.journal, context.out, context.err);
}

int runHistoryCommand(const Invocation& invocation, const CommandContext& context) {
  return runHistory(invocation.operands.at(0), context.journal, context.out, context.err);
}

// The number of --steps: decimal digits, 1 or more; nothing for any other text.
std::optional<std::size_t> stepsOf(const Invocation& invocation) {
  const std::optional<std::string> given = invocation.value("--steps");
  // An option left out counts as one step, so an empty result means only that a text was given and
  // is not acceptable. checkUndo builds on this.
  if (!given) return 1;
  // The digit test shuts out what std::stoul would let through, such as "-1", " 5" or "3x", and
  // the limit of six characters keeps the value at 999999 or less, so the conversion cannot
  // overflow. The limit counts characters, not value: "007" gives 7, but "0000001" is refused.
  if (given->empty() || given->size() > 6 || given->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const std::size_t steps = std::stoul(*given);
  // Zero has to be tested after the conversion, because "0" and "000" both pass the test of the
  // text.
  if (steps == 0) return std::nullopt;
  return steps;
}

std::optional<std::string> checkUndo(const Invocation& invocation) {
  // The value can be dereferenced here because stepsOf gives nothing only when --steps was given:
  // "--steps 0" ends up here with "0" to quote, while a command line without the option has passed
  // as 1.
  if (!stepsOf(invocation)) return "--steps takes a whole number from 1 to 999999, not " + quotedName(*invocation.value("--steps"));
  return std::nullopt;
}

// Dereferences stepsOf without a test, so checkUndo must have accepted the same invocation before;
// on a refused text the optional would be empty and reading it undefined.
int runUndoCommand(const Invocation& invocation, const CommandContext& context) {
  return runUndo(invocation.operands.at(0), *stepsOf(invocation), invocation.has("--force"), context.journal,
                 context.faults, context.out, context.err);
}

// The columns' names joined by "; ".
std::string columnNames() {
  std::string text;
  // The separator goes before each name but the first, told by the text still being empty: names
  // A, B and C give "A; B; C" with nothing trailing.
  for (const Column& column : tableColumns()) text += (text.empty() ? "" : "; ") + column.name;
  return text;
}

// Fills the rows by position, in the order of SubcommandSpec's fields: name, operands, options,
// summary, description, text after the options, check, run. The three texts have the same type, so
// two of them swapped would still compile and only show in the help. A nullptr for check means
// that the row has no rule beyond parsing.
std::vector<SubcommandSpec> makeSubcommands() {
  // Taken from tableColumns(), so that the help of export and import follows the table when a
  // column is added or renamed.
  const std::string columns = "The columns, in the export's order: " + columnNames() + ".";
  // Shared by export and import only. The other rows spell out their own, since a 1 means
  // something else there: for diff that the tables differ, for merge that there are conflicts.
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
      {
          "merge",
          {{"BASE", false}, {"OURS", false}, {"THEIRS", false}},
          {},
          "merge two images that grew from one, as git's merge driver",
          "Merge the images OURS and THEIRS, which both grew from BASE, into OURS: record by record and field by "
          "field in the table, byte by byte outside it. A field (or byte) that one side changed takes that "
          "side's value; one that both changed to the same value takes it. One that both changed to different "
          "values is a conflict: OURS is then left as it was and each conflict is listed (the record and field, "
          "or the byte's offset, then the base's, our and their value). A clean merge is written into OURS in "
          "place, as a save writes, and can be taken back with 'quillmoor undo OURS'. The three images must be "
          "of one length.\n\n"
          "As git's merge driver for images, with export as the diff's text:\n"
          "  .gitattributes:  *.sfc merge=quillmoor diff=quillmoor\n"
          "  git config merge.quillmoor.name 'Quillmoor image merge'\n"
          "  git config merge.quillmoor.driver 'quillmoor merge %O %A %B'\n"
          "  git config diff.quillmoor.textconv 'quillmoor export'",
          "Exit status: 0 when merged, 1 when there are conflicts (OURS is left as it was), 2 on trouble.",
          nullptr,
          runMergeCommand,
      },
      {
          "history",
          {{"IMAGE", false}},
          {},
          "list the saves, imports and undos of an image, newest first",
          "List the journaled writes of IMAGE (its saves, imports, merges and undos), newest first: when, which "
          "records, each field changed with its old and new value as the window shows them, and whether it was "
          "taken back, stopped, put back or cut off part way. The journal lies in $XDG_STATE_HOME/quillmoor, or "
          "~/.local/state/quillmoor when XDG_STATE_HOME is unset, empty or not an absolute path.",
          "Exit status: 0, or 1 when the journal cannot be read.",
          nullptr,
          runHistoryCommand,
      },
      {
          "undo",
          {{"IMAGE", false}},
          {{"--steps", "", "N", "take back the last N writes that were not taken back (1 when not given)"},
           {"--force", "", "", "take them back also over fields that another program or a later write changed since"}},
          "take back the last saves or imports of an image",
          "Take back the last journaled write of IMAGE that was not taken back (a save, an import, a merge), "
          "and with --steps N the N before it too, newest first: every field it changed gets back its value "
          "from before it. Each undo is journaled in its turn. Every step is looked at before anything is "
          "written: where a field holds neither what its write wrote nor what was there before (another "
          "program or a later write changed it since), nothing is written and each such field is told, one a "
          "line, unless --force.",
          "Exit status: 0 when every step was taken back, 1 when nothing or not all was (told), 2 for a wrong "
          "command line.",
          checkUndo,
          runUndoCommand,
      },
  };
}

}  // namespace

const std::vector<SubcommandSpec>& subcommands() {
  // Built on the first call and constant from then on. The vector does not grow or move, which is
  // what lets subcommandNamed hand out pointers into it that hold until the program ends.
  static const std::vector<SubcommandSpec> all = makeSubcommands();
  return all;
}

// Goes through the rows in order and compares the whole name, case included: "undo" is found,
// "Undo" and "und" give nullptr. The reference in the loop matters, since the address of a copy
// would dangle after the return.
const SubcommandSpec* subcommandNamed(std::string_view name) {
  for (const SubcommandSpec& subcommand : subcommands()) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace quillmoor
