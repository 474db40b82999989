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
  errno = 0;
  out << text << std::flush;
  if (out) return true;
  const int error = errno;
  tell(err, error != 0 ? std::string("write error: ") + std::strerror(error) : std::string("write error"));
  return false;
}

// "1 record", "3 records"
std::string records(std::size_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

// The image's table as a load reads it, or nothing (told on `err`).
std::optional<ImageTable> readImage(const std::string& path, std::ostream& err) {
  auto read = readImageTable(path);
  if (const auto* fault = std::get_if<ImageFault>(&read)) {
    tell(err, toldOf(*fault, quotedName(path)));
    return std::nullopt;
  }
  return std::move(std::get<ImageTable>(read));
}

int runExport(const TableCommand& command, const std::string& namesPath, std::ostream& out, std::ostream& err) {
  std::optional<ImageTable> table = readImage(command.image, err);
  if (!table) return kExitTableTrouble;
  if (const std::optional<std::string> unlisted = unlistedSprite(table->bytes, quotedName(command.image))) {
    tell(err, *unlisted + " Nothing was exported.");
    return kExitTableTrouble;
  }
  const auto names = readNamesFile(namesPath);
  if (const auto* failure = std::get_if<std::string>(&names)) {
    tell(err, escapedName(*failure));  // the names file's path within, its control characters escaped
    return kExitTableTrouble;
  }
  const std::string csv = tableAsCsv(table->bytes, std::get<std::vector<std::string>>(names));
  if (command.output) {
    if (const std::optional<std::string> failure = writeOutputFile(*command.output, csv, table->file.identity())) {
      tell(err, *failure);
      return kExitTableTrouble;
    }
    return 0;
  }
  return printed(csv, out, err) ? 0 : kExitTableTrouble;
}

// The whole of the import's FILE, or nothing (told on `err`).
std::optional<std::string> readImportFile(const std::string& path, std::ostream& err) {
  File file;
  std::string text;
  std::error_code error = file.open(path, File::Access::Read);
  if (!error) error = file.readAll(kImportFileMaxBytes, text);
  if (error == std::errc::file_too_large) {
    tell(err, quotedName(path) + " is larger than " + std::to_string(kImportFileMaxBytes / (1024 * 1024)) + " MiB (" +
                  std::to_string(kImportFileMaxBytes) + " bytes), the most an import reads.");
    return std::nullopt;
  }
  if (error) {
    tell(err, quotedName(path) + " cannot be read: " + error.message() + ".");
    return std::nullopt;
  }
  return text;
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

int runImport(const TableCommand& command, const FileFaults* importFaults, std::ostream& out, std::ostream& err) {
  const std::string image = quotedName(command.image);
  std::optional<ImageTable> table = readImage(command.image, err);
  if (!table) return kExitTableTrouble;
  if (const std::optional<std::string> unlisted = unlistedSprite(table->bytes, image)) {
    tell(err, *unlisted + " Nothing was written.");
    return kExitTableTrouble;
  }
  const std::optional<std::string> csv = readImportFile(command.file, err);
  if (!csv) return kExitTableTrouble;

  const ImportPlan plan = planImport(table->bytes, *csv, command.unlocked);
  if (!plan.errors.empty()) {
    const std::string file = escapedName(command.file);
    for (const CellError& error : plan.errors) {
      err << file << ':' << error.line << ':' << error.column << ": " << error.message << '\n';
    }
    tell(err, quotedName(command.file) + " has " + std::to_string(plan.errors.size()) +
                  (plan.errors.size() == 1 ? " error" : " errors") + "; nothing was written to " + image + ".");
    return kExitTableTrouble;
  }

  if (command.dryRun) {
    std::string text;
    for (const RecordWrite& write : plan.writes) {
      text += recordChanges(write.record, Record(write.offset, write.asRead), Record(write.offset, write.toWrite));
    }
    text += plan.writes.empty()
                ? "No record would change in " + image + ".\n"
                : records(plan.writes.size()) + " would change in " + image + "; nothing was written (--dry-run).\n";
    return printed(text, out, err) ? 0 : kExitTableTrouble;
  }

  // The writes as a save makes them: no ending signal stops them halfway through a record; one
  // sent meanwhile stops them after the record being written, and ends the command once their
  // report is out, with the status 128 plus its number.
  blockEndingSignals();
  std::vector<PlannedWrite> planned;
  for (const RecordWrite& write : plan.writes) planned.push_back({write.offset, write.asRead, write.toWrite, write.changed});
  std::variant<WriteTransaction, ImageFault> opened =
      WriteTransaction::open(command.image, table->file.identity(), importFaults, nullptr);
  if (const auto* fault = std::get_if<ImageFault>(&opened)) {
    const std::string why = fault->kind == ImageFault::Kind::Replaced
                                ? image + " was replaced by another file after the import read it."
                                : toldOf(*fault, image);
    tell(err, why + " No record was changed.");
    const int signal = takePendingEndingSignal();
    unblockEndingSignals();
    return signal != 0 ? 128 + signal : kExitTableTrouble;
  }
  const WriteOutcome done =
      std::get<WriteTransaction>(opened).commit(planned, JournalWrite::Import, std::nullopt, true);
  const bool reported = printed(importReport(done, image), done.written() ? out : err, err);
  const int signal = takePendingEndingSignal();
  unblockEndingSignals();
  if (signal != 0) return 128 + signal;
  return reported && done.written() ? 0 : kExitTableTrouble;
}

int runDiff(const TableCommand& command, std::ostream& out, std::ostream& err) {
  const std::optional<ImageTable> a = readImage(command.image, err);
  if (!a) return kExitDiffTrouble;
  const std::optional<ImageTable> b = readImage(command.file, err);
  if (!b) return kExitDiffTrouble;
  const std::string differences = tableDifferences(a->bytes, b->bytes);
  if (differences.empty()) return 0;
  return printed(differences, out, err) ? kExitTablesDiffer : kExitDiffTrouble;
}

}  // namespace

int runTableCommand(const TableCommand& command, const std::string& namesPath, const FileFaults* importFaults,
                    std::ostream& out, std::ostream& err) {
  switch (command.kind) {
    case TableCommand::Kind::Export:
      return runExport(command, namesPath, out, err);
    case TableCommand::Kind::Import:
      return runImport(command, importFaults, out, err);
    case TableCommand::Kind::Diff:
      return runDiff(command, out, err);
  }
  return kExitTableTrouble;
}

}  // namespace quillmoor
