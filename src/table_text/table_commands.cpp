/*
 * Runs one export, import or diff of an image's table and turns its outcome into an exit code. A
 * command reads its inputs whole and works out its result before it writes anything, so trouble
 * with an input leaves the output file or the image as it was. Results go to `out` or to the files
 * the command names, messages to `err`.
 */
#include "table_text/table_commands.h"

#include <cerrno>
#include <cstring>
#include <variant>

#include "image/record.h"
#include "image/table_geometry.h"
#include "loading/image_loader.h"
#include "loading/names_file.h"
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

// The image's table as a load reads it, or nothing (told on `err`).
std::optional<ImageTable> readImage(const std::string& path, std::ostream& err) {
  auto read = readImageTable(path, quotedName(path));
  if (const auto* failure = std::get_if<std::string>(&read)) {
    tell(err, *failure);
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
  // The whole CSV is made before the output file is opened, so an unreadable names file cannot
  // cost the user an earlier export.
  const std::string csv = tableAsCsv(table->bytes, std::get<std::vector<std::string>>(names));
  if (command.output) {
    // The identity is that of the file the table was read from, so an output path that reaches the
    // image through a link is refused too.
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
  // Asked before the general case, so that the message can name the limit.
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

// Goes from image to CSV file to plan to writes, and trouble at one step ends the import there.
// The plan covers the whole file before the first record is written, so a single bad cell keeps
// every record from being written.
int runImport(const TableCommand& command, const RecordWriter& writer, std::ostream& out, std::ostream& err) {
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
      // These lines go out without the program's name in front, in the file:line:column form that
      // many editors can jump to. The summary told after them flushes the stream.
      err << file << ':' << error.line << ':' << error.column << ": " << error.message << '\n';
    }
    tell(err, quotedName(command.file) + " has " + std::to_string(plan.errors.size()) +
                  (plan.errors.size() == 1 ? " error" : " errors") + "; nothing was written to " + image + ".");
    return kExitTableTrouble;
  }

  // A dry run ends before the writer is called. It shows the same asRead and toWrite bytes that
  // the writer would be given.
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

  const ImportedImage target{command.image, table->file.identity()};
  for (std::size_t i = 0; i < plan.writes.size(); ++i) {
    const RecordWrite& write = plan.writes[i];
    const std::optional<std::string> refused = writer(target, write);
    // No reason returned means the record is written, so the loop goes on. The first refusal ends
    // the import, and records written before it are not put back, which is why the message must
    // tell exactly how far it came.
    if (!refused) continue;
    std::string told = "the record at offset " + offsetText(write.record) + " could not be written to " + image + ": " +
                       *refused + ".";
    if (i == 0) {
      told += " Nothing was written.";
    } else {
      told += " The " + records(i) + " before it " + (i == 1 ? "was" : "were") + " written, at offset" +
              (i == 1 ? " " : "s ");
      for (std::size_t j = 0; j < i; ++j) told += (j > 0 ? ", " : "") + offsetText(plan.writes[j].record);
      // With 5 writes and a refusal at i = 2, the 2 records before it are listed by offset and 5 -
      // 2 - 1 = 2 after it are told as not written.
      const std::size_t after = plan.writes.size() - i - 1;
      told += after == 0 ? "; it was not." : "; it and the " + records(after) + " after it were not.";
    }
    tell(err, told);
    return kExitTableTrouble;
  }
  const std::string changed = plan.writes.empty() ? "No record changed in " + image + ".\n"
                                                  : records(plan.writes.size()) + " changed in " + image + ".\n";
  // A failed print gives the trouble code even though the records are already written.
  return printed(changed, out, err) ? 0 : kExitTableTrouble;
}

// Here command.file is the second image, not a CSV file. Equal tables print nothing and give 0;
// differing tables and trouble have exit codes of their own, so a script can tell them apart.
int runDiff(const TableCommand& command, std::ostream& out, std::ostream& err) {
  const std::optional<ImageTable> a = readImage(command.image, err);
  if (!a) return kExitDiffTrouble;
  const std::optional<ImageTable> b = readImage(command.file, err);
  if (!b) return kExitDiffTrouble;
  const std::string differences = tableDifferences(a->bytes, b->bytes);
  if (differences.empty()) return 0;
  // If the differences cannot be printed whole, trouble outranks the code for differing tables.
  return printed(differences, out, err) ? kExitTablesDiffer : kExitDiffTrouble;
}

}  // namespace

int runTableCommand(const TableCommand& command, const std::string& namesPath, const RecordWriter& writer,
                    std::ostream& out, std::ostream& err) {
  switch (command.kind) {
    case TableCommand::Kind::Export:
      return runExport(command, namesPath, out, err);
    case TableCommand::Kind::Import:
      return runImport(command, writer, out, err);
    case TableCommand::Kind::Diff:
      return runDiff(command, out, err);
  }
  // Reached only by a kind that has no case above.
  return kExitTableTrouble;
}

}  // namespace quillmoor
