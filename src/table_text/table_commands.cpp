#include "table_text/table_commands.h"

#include <cerrno>
#include <cstring>
#include <variant>

#include "editor/image_fault_text.h"
#include "image/field_names.h"
#include "image/record.h"
#include "image/texts.h"
#include "image/write_transaction.h"
#include "image/table_geometry.h"
#include "loading/image_loader.h"
#include "loading/names_file.h"
#include "platform/ending_signals.h"
#include "table_text/input_file.h"
#include "table_text/journal_commands.h"
#include "table_text/output_file.h"
#include "table_text/table_columns.h"
#include "table_text/table_diff.h"
#include "table_text/table_export.h"
#include "table_text/table_import.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

void tell(std::ostream& err, const std::string& message) { err << "quillmoor: " << message << "\n" << std::flush; }

// Writes the whole text to `out`, flushed; a failure is told on `err`, as GNU programs tell it.
bool printed(const std::string& text, std::ostream& out, std::ostream& err) {
  // Cleared first because a failing stream need not set errno, and a value left from an earlier
  // call would give a false reason. The flush makes a failure, such as a full disk, show here
  // while the exit code can still tell it.
  errno = 0;
  out << text << std::flush;
  if (out) return true;
  const int error = errno;
  tell(err, error != 0 ? std::string("write error: ") + std::strerror(error) : std::string("write error"));
  return false;
}

// "1 record", "3 records"
std::string records(std::size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// An image's table as a command reads it.
struct ReadTable {
  std::vector<std::uint8_t> bytes;  // the table's kTableBytes bytes
  FileIdentity identity;            // the file read; zeros for standard input that is no file
};

// The image's table as a load reads it ("-": from standard input), or nothing (told on `err`).
// Refused too when the program's standard output is that very file, which the command would
// write into.
std::optional<ReadTable> readImage(const std::string& path, int standardInput, WriteJournal* journal,
                                   std::ostream& err) {
  ReadTable table;
  if (isStandardStream(path)) {
    std::string bytes;
    if (const std::optional<std::string> failure = readInput(path, standardInput, kImageInputMaxBytes, bytes)) {
      tell(err, *failure);
      return std::nullopt;
    }
    if (const std::optional<ImageFault> tooShort = tooShortForTheTable(static_cast<std::int64_t>(bytes.size()))) {
      tell(err, toldOf(*tooShort, shownInput(path)));
      return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data()) + kTableOffset;
    table.bytes.assign(begin, begin + kTableBytes);
    table.identity = regularFileOf(standardInput).value_or(FileIdentity{});
  } else {
    auto read = readImageTable(path);
    if (const auto* fault = std::get_if<ImageFault>(&read)) {
      tell(err, toldOf(*fault, quotedName(path)));
      return std::nullopt;
    }
    ImageTable& image = std::get<ImageTable>(read);
    table.bytes = std::move(image.bytes);
    table.identity = image.file.identity();
    // A write of it cut off part way is told, whatever the command does with it.
    tellCutOffWrites(path, quotedName(path), table.bytes, journal, err);
  }
  if (table.identity != FileIdentity{} && regularFileOf(STDOUT_FILENO) == table.identity) {
    tell(err, "standard output is " + shownInput(path) + " itself; nothing was written.");
    return std::nullopt;
  }
  return table;
}

int runExport(const TableCommand& command, const std::string& namesPath, int standardInput, WriteJournal* journal,
              std::ostream& out,
              std::ostream& err) {
  std::optional<ReadTable> table = readImage(command.image, standardInput, journal, err);
  if (!table) return kExitTableTrouble;
  if (const std::optional<std::string> unlisted = unlistedSprite(table->bytes, shownInput(command.image))) {
    tell(err, *unlisted + " Nothing was exported.");
    return kExitTableTrouble;
  }
  const auto names = readNamesFile(namesPath);
  if (const auto* failure = std::get_if<std::string>(&names)) {
    tell(err, escapedName(*failure));  // the names file's path within, its control characters escaped
    return kExitTableTrouble;
  }
  const std::vector<std::string>& spriteNames = std::get<std::vector<std::string>>(names);
  // The text is written piece by piece as it is made.
  if (command.output && !isStandardStream(*command.output)) {
    OutputFile file;
    std::optional<std::string> failure = file.open(*command.output, table->identity);
    if (!failure) {
      writeTableAsCsv(table->bytes, spriteNames, [&](std::string_view piece) {
        failure = file.write(piece);
        return !failure;
      });
    }
    if (!failure) failure = file.close();
    if (failure) {
      tell(err, *failure);
      return kExitTableTrouble;
    }
    return 0;
  }
  int writeError = 0;  // errno when a piece could not be written
  const bool whole = writeTableAsCsv(table->bytes, spriteNames, [&](std::string_view piece) {
    errno = 0;
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.flush();
    writeError = errno;
    return static_cast<bool>(out);
  });
  if (whole) return 0;
  tell(err, writeError != 0 ? std::string("write error: ") + std::strerror(writeError) : std::string("write error"));
  return kExitTableTrouble;
}

// "the record at offset F8B96", "the records at offsets F8B96, F8BA7 and F8BB8".
std::string recordsAt(const std::vector<std::int32_t>& offsets) {
  if (offsets.size() == 1) return recordAt(offsets.front());
  std::string text = "records at offsets ";
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (i > 0) text += i + 1 == offsets.size() ? " and " : ", ";
    text += hexText(static_cast<std::uint32_t>(offsets[i]));
  }
  return text;
}

// What the import tells of its writes: how many records changed, or exactly what the image
// holds when they did not all go through.
std::string importReport(const WriteOutcome& done, const std::string& image) {
  const std::size_t planned = done.records.size();
  if (done.written()) {
    if (planned == 0) return "No record changed in " + image + ".\n";
    return records(planned) + " changed in " + image + ".\n";
  }
  if (done.stopped) {
    const std::string stopped = "quillmoor: the import was stopped by a signal";
    if (done.stoppedAt == 0) return stopped + " before it wrote any record: no record was changed in " + image + ".\n";
    const std::string last = recordAt(done.records[done.stoppedAt - 1].write.offset);
    const std::string others = std::to_string(planned - done.stoppedAt);
    if (done.stoppedAt == 1) {
      return stopped + ": in " + image + ", the " + last + ", the first of the " + records(planned) +
             " to change, holds the new values; the other " + others + " were not written.\n";
    }
    return stopped + ": in " + image + ", the first " + std::to_string(done.stoppedAt) + " of the " +
           records(planned) + " to change, up to the " + last + ", hold the new values; the other " + others +
           (planned - done.stoppedAt == 1 ? " was" : " were") + " not written.\n";
  }
  if (done.fault->kind == ImageFault::Kind::CannotFlush) {
    return "quillmoor: " + records(planned) + " were written to " + image + ", but they could not be flushed to the disk: " +
           done.fault->error.message() + ". They may not be saved.\n";
  }
  const ImageFault& fault = *done.fault;
  std::string told = "quillmoor: " + (fault.kind == ImageFault::Kind::Changed
                                          ? "Another program changed the " + recordAt(fault.offset) + " of " + image +
                                                " after the import read it."
                                          : toldOf(fault, image));
  std::vector<std::int32_t> putBack;
  std::string stuck;  // a line a record that holds bytes of the import or of another program
  for (const RecordOutcome& record : done.records) {
    if (!record.reached) continue;
    if (record.allHold(ByteHolds::Old)) {
      putBack.push_back(record.write.offset);
    } else {
      stuck += "quillmoor: The " + recordAt(record.write.offset) + ": " + whatTheRecordHolds(record) + "\n";
    }
  }
  if (!putBack.empty()) told += " The " + recordsAt(putBack) + (putBack.size() == 1 ? " was" : " were") + " written and put back";
  if (!done.anyByteChanged()) {
    told += putBack.empty() ? " No record was changed." : ": no record was changed.";
  } else if (!putBack.empty()) {
    told += ".";
  }
  if (done.putBackFlushError) {
    told += " What was put back could not be flushed to the disk: " + done.putBackFlushError.message() + ".";
  }
  return told + "\n" + stuck;
}

// The errors of a plan, one a line as FILE:LINE:COLUMN: message, the first kKeptErrors of them
// and then how many more there are, and what that means for the image.
std::string planErrors(const ImportPlan& plan, const std::string& file, const std::string& image) {
  const std::string place = inputPlace(file);
  std::string text;
  for (const CellError& error : plan.errors) {
    text += place + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) + ": " + error.message + '\n';
  }
  if (plan.errorCount > plan.errors.size()) {
    const std::size_t more = plan.errorCount - plan.errors.size();
    text += "... and " + std::to_string(more) + (more == 1 ? " more error\n" : " more errors\n");
  }
  return text + "quillmoor: " + shownInput(file) + " has " + std::to_string(plan.errorCount) +
         (plan.errorCount == 1 ? " error" : " errors") + "; nothing was written to " + image + ".\n";
}

int runImport(const TableCommand& command, const std::string& namesPath, const FileFaults* importFaults,
              int standardInput, WriteJournal* journal, std::ostream& out, std::ostream& err) {
  const std::string image = quotedName(command.image);
  if (isStandardStream(command.image)) {
    tell(err, "an import writes into its IMAGE, which cannot be standard input; nothing was written.");
    return kExitTableTrouble;
  }
  std::optional<ReadTable> table = readImage(command.image, standardInput, journal, err);
  if (!table) return kExitTableTrouble;
  if (const std::optional<std::string> unlisted = unlistedSprite(table->bytes, image)) {
    tell(err, *unlisted + " Nothing was written.");
    return kExitTableTrouble;
  }
  std::string csv;
  if (const std::optional<std::string> failure = readInput(command.file, standardInput, kImportFileMaxBytes, csv)) {
    tell(err, *failure);
    return kExitTableTrouble;
  }

  // The names file is needed only for Sprite Name cells: a plan tells its failure where one is met.
  std::variant<std::vector<std::string>, std::string> names = readNamesFile(namesPath);
  if (auto* failure = std::get_if<std::string>(&names)) *failure = escapedName(*failure);
  const ImportPlan plan = planImport(table->bytes, csv, command.unlocked, names);
  csv = std::string();  // the text's memory, before the writes
  if (plan.errorCount > 0) {
    err << planErrors(plan, command.file, image) << std::flush;
    return kExitTableTrouble;
  }

  if (command.dryRun) {
    const SpriteNameList* spriteNames = std::get_if<SpriteNameList>(&names);
    std::string text;
    for (const RecordWrite& write : plan.writes) {
      text += recordChanges(write.record, Record(write.offset, write.asRead), Record(write.offset, write.toWrite),
                            spriteNames);
    }
    text += plan.writes.empty()
                ? "No record would change in " + image + ".\n"
                : records(plan.writes.size()) + " would change in " + image + "; nothing was written (--dry-run).\n";
    return printed(text, out, err) ? 0 : kExitTableTrouble;
  }

  // The write step: one write transaction for every planned record (plan.writes, in table
  // order, each with the bytes it was planned from) into the image read (its path and
  // identity), and a report of what the image holds afterwards.
  //
  // The writes as a save makes them: no ending signal stops them halfway through a record; one
  // sent meanwhile stops them after the record being written, and ends the command once their
  // report is out, with the status 128 plus its number.
  blockEndingSignals();
  std::vector<PlannedWrite> planned;
  for (const RecordWrite& write : plan.writes) planned.push_back({write.offset, write.asRead, write.toWrite, write.changed});
  std::variant<WriteTransaction, ImageFault> opened =
      WriteTransaction::open(command.image, table->identity, importFaults, journal);
  if (const auto* fault = std::get_if<ImageFault>(&opened)) {
    const std::string why = fault->kind == ImageFault::Kind::Replaced
                                ? image + " was replaced by another file after the import read it."
                                : toldOf(*fault, image);
    tell(err, why + " No record was changed.");
    return releaseEndingSignals(kExitTableTrouble);
  }
  const WriteOutcome done =
      std::get<WriteTransaction>(opened).commit(planned, JournalWrite::Import, std::nullopt, true);
  if (!done.journalProblem.empty()) tell(err, "the import cannot be taken back: " + done.journalProblem);
  const bool reported = printed(importReport(done, image), done.written() ? out : err, err);
  return releaseEndingSignals(reported && done.written() ? 0 : kExitTableTrouble);
}

int runDiff(const TableCommand& command, const std::string& namesPath, int standardInput, WriteJournal* journal,
            std::ostream& out,
            std::ostream& err) {
  const std::optional<ReadTable> a = readImage(command.image, standardInput, journal, err);
  if (!a) return kExitDiffTrouble;
  const std::optional<ReadTable> b = readImage(command.file, standardInput, journal, err);
  if (!b) return kExitDiffTrouble;
  const std::vector<int> differing = differingRecords(a->bytes, b->bytes);
  std::string text;
  if (command.diffForm == TableCommand::DiffForm::Brief) {
    if (!differing.empty()) {
      text = "The tables of " + shownInput(command.image) + " and " + shownInput(command.file) + " differ in " +
             records(differing.size()) + ".\n";
    }
  } else {
    const auto names = readNamesFile(namesPath);
    const SpriteNameList* spriteNames = std::get_if<SpriteNameList>(&names);
    if (spriteNames == nullptr) {
      tell(err, escapedName(std::get<std::string>(names)) + " The sprites are shown by their numbers alone.");
    }
    text = command.diffForm == TableCommand::DiffForm::Csv ? tableDifferencesAsCsv(a->bytes, b->bytes, spriteNames)
                                                           : tableDifferences(a->bytes, b->bytes, spriteNames);
  }
  if (!printed(text, out, err)) return kExitDiffTrouble;
  return differing.empty() ? 0 : kExitTablesDiffer;
}

}  // namespace

int runTableCommand(const TableCommand& command, const std::string& namesPath, const FileFaults* importFaults,
                    std::ostream& out, std::ostream& err, int standardInput, WriteJournal* journal) {
  switch (command.kind) {
    case TableCommand::Kind::Export:
      return runExport(command, namesPath, standardInput, journal, out, err);
    case TableCommand::Kind::Import:
      return runImport(command, namesPath, importFaults, standardInput, journal, out, err);
    case TableCommand::Kind::Diff:
      return runDiff(command, namesPath, standardInput, journal, out, err);
  }
  return kExitTableTrouble;
}

}  // namespace quillmoor
