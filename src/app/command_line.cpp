/*
 * Turns the program's arguments into a CommandLine and answers the requests that need no window.
 * parseCommandLine hands over to parseTableCommand when the first argument is a subcommand's name,
 * and otherwise looks for options and one image. The parsers print nothing: a mistake comes back
 * as a Misuse request with its text, and answerCommandLine writes it, prints help or version, or
 * runs the subcommand, and gives the exit status. The table in subcommands() feeds the parsing,
 * the usage lines and the help alike. The last functions serve the start of the editor with its
 * image.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/program.h"
#include "loading/names_file.h"
#include "table_text/table_columns.h"
#include "text/utf8.h"
#include "window_model/file_patterns.h"
#include "window_model/file_system.h"

#ifndef QUILLMOOR_VERSION
#error "QUILLMOOR_VERSION must name the program's version"
#endif

namespace quillmoor {

namespace {

// The problem is stored without the program's name, which answerCommandLine puts before it. With
// usage left empty, the general usage line is shown.
CommandLine misuse(std::string problem) {
  CommandLine commandLine;
  commandLine.request = CommandLine::Request::Misuse;
  commandLine.problem = std::move(problem);
  return commandLine;
}

// A fresh result, so an image or option read before --help or --version is dropped.
CommandLine request(CommandLine::Request kind) {
  CommandLine commandLine;
  commandLine.request = kind;
  return commandLine;
}

// Writes the whole text to `out`, flushed; a failure is told on `err`, as GNU programs tell it.
int answer(const std::string& text, std::ostream& out, std::ostream& err) {
  // Cleared first, since a stream that fails need not set errno and an old value would be reported
  // as the cause.
  errno = 0;
  // Flushed before the test, as a full disk may show only when the buffer is written out.
  out << text << std::flush;
  if (out) return 0;
  const int error = errno;
  err << "quillmoor: write error";
  if (error != 0) err << ": " << std::strerror(error);
  err << "\n" << std::flush;
  return kExitWriteError;
}

// The subcommands: their names, their operands' names, their usage.
struct Subcommand {
  TableCommand::Kind kind;
  const char* name;
  // In the order they are given. All are required, so the size is also the number that
  // parseTableCommand demands.
  std::vector<const char*> operands;
  const char* usage;
};
const std::vector<Subcommand>& subcommands() {
  static const std::vector<Subcommand> all = {
      {TableCommand::Kind::Export, "export", {"IMAGE"}, "export IMAGE [-o FILE]"},
      {TableCommand::Kind::Import, "import", {"IMAGE", "FILE"}, "import IMAGE FILE [--dry-run] [--unlocked]"},
      {TableCommand::Kind::Diff, "diff", {"A", "B"}, "diff A B"},
  };
  return all;
}
const Subcommand& subcommandOf(TableCommand::Kind kind) {
  for (const Subcommand& subcommand : subcommands()) {
    if (subcommand.kind == kind) return subcommand;
  }
  return subcommands().front();
}
std::optional<TableCommand::Kind> subcommandNamed(std::string_view name) {
  for (const Subcommand& subcommand : subcommands()) {
    if (subcommand.name == name) return subcommand.kind;
  }
  return std::nullopt;
}

}  // namespace

// Reads what follows the subcommand's name. Options and operands may be mixed until --. The first
// bad option ends the parsing, while the operands are counted only at the end, so diff A B C
// --help still gives the help.
CommandLine parseTableCommand(TableCommand::Kind kind, std::span<const std::string> arguments) {
  const Subcommand& subcommand = subcommandOf(kind);
  // Puts the subcommand's name before the problem, as in "import: missing FILE", and adds that
  // subcommand's own usage line.
  const auto misused = [&subcommand](const std::string& problem) {
    CommandLine commandLine = misuse(subcommand.name + std::string(": ") + problem);
    commandLine.usage = tableUsageLine(subcommand.kind);
    return commandLine;
  };
  CommandLine commandLine = request(CommandLine::Request::Table);
  TableCommand& table = commandLine.table;
  table.kind = kind;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone - is taken as an operand, and after -- so is whatever starts with -.
    if (optionsEnded || argument.size() <= 1 || argument[0] != '-') {
      if (argument.empty()) {
        // The number of operands so far is the index of the one being read, so an empty second
        // argument of import is told as FILE.
        return misused(operands.size() < subcommand.operands.size()
                           ? "the " + std::string(subcommand.operands[operands.size()]) + " argument is empty"
                           : "unexpected argument ''");
      }
      operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      return request(CommandLine::Request::Help);
    } else if (argument == "-V" || argument == "--version") {
      return request(CommandLine::Request::Version);
    } else if (kind == TableCommand::Kind::Export &&
               (argument == "-o" || argument == "--output" || argument.starts_with("--output="))) {
      if (table.output) return misused("the output FILE is given twice");
      const bool joined = argument.starts_with("--output=");
      if (!joined && i + 1 == arguments.size()) return misused("the option " + quotedName(argument) + " needs a FILE");
      // The separate form takes the next argument as it is, even one that starts with -; ++i keeps
      // the loop from reading it again as an operand.
      std::string file = joined ? argument.substr(std::string_view("--output=").size()) : arguments[++i];
      if (file.empty()) return misused("the output FILE argument is empty");
      table.output = std::move(file);
    } else if (kind == TableCommand::Kind::Import && argument == "--dry-run") {
      table.dryRun = true;
    } else if (kind == TableCommand::Kind::Import && argument == "--unlocked") {
      table.unlocked = true;
    } else {
      return misused("unknown option " + quotedName(argument));
    }
  }
  if (operands.size() < subcommand.operands.size()) {
    return misused("missing " + std::string(subcommand.operands[operands.size()]));
  }
  if (operands.size() > subcommand.operands.size()) {
    return misused("unexpected argument " + quotedName(operands[subcommand.operands.size()]));
  }
  // Each subcommand has at least one operand, so index 0 exists here. For diff, image is A and
  // file is B.
  table.image = operands[0];
  if (operands.size() > 1) table.file = operands[1];
  return commandLine;
}

// A subcommand counts only as the first argument. An image that is itself named export is opened
// with quillmoor -- export, since the first argument is then --.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  if (!arguments.empty()) {
    if (const std::optional<TableCommand::Kind> kind = subcommandNamed(arguments.front())) {
      return parseTableCommand(*kind, std::span(arguments).subspan(1));
    }
  }
  CommandLine commandLine;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (isOption) {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "-h" || argument == "--help") {
        return request(CommandLine::Request::Help);
      } else if (argument == "-V" || argument == "--version") {
        return request(CommandLine::Request::Version);
      } else {
        return misuse("unknown option " + quotedName(argument));
      }
    } else if (argument.empty()) {
      return misuse("the IMAGE argument is empty");
    } else if (commandLine.image) {
      return misuse("one image at a time: " + quotedName(*commandLine.image) + " and " + quotedName(argument) +
                    " were given");
    } else {
      commandLine.image = argument;
    }
  }
  return commandLine;
}

CommandLine parseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parseCommandLine(arguments);
}

std::string usageLine() { return "Usage: quillmoor [OPTION]... [IMAGE]"; }

std::string tableUsageLine(TableCommand::Kind kind) {
  return std::string("Usage: quillmoor ") + subcommandOf(kind).usage;
}

namespace {

// The subcommands' lines of the help, after the usage line.
std::string tableUsageLines() {
  std::string lines;
  for (const Subcommand& subcommand : subcommands())
    lines += std::string("  or:  quillmoor ") + subcommand.usage + "\n";
  return lines;
}

// The column names joined by "; ", wrapped into lines that start with two spaces.
std::string columnNamesHelp() {
  // The line starts with one space and each word brings another, which gives the two-space indent.
  // A line is closed before the word that would take it past 79 characters, and the last one is
  // added after the loop.
  std::string text;
  std::string line = " ";
  const std::vector<Column>& columns = tableColumns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string word = " " + columns[i].name + (i + 1 < columns.size() ? ";" : ".");
    if (line.size() + word.size() > 79) {
      text += line + "\n";
      line = " ";
    }
    line += word;
  }
  return text + line + "\n";
}

// What the help says of the subcommands.
std::string tableCommandsHelp() {
  // Apart from the column names this is fixed text, so a change to the options in
  // parseTableCommand or to the exit statuses has to be made here as well.
  return "\n"
         "Subcommands, which need no display:\n"
         "  export IMAGE [-o FILE]  write the table as CSV (RFC 4180, UTF-8, LF line ends), a\n"
         "                          header row and then one row a record, to FILE or to\n"
         "                          standard output\n"
         "  import IMAGE FILE       change the records that the rows of the CSV FILE name; a\n"
         "                          cell left out or empty changes nothing; every cell is\n"
         "                          checked as a save checks its field, each error told as\n"
         "                          FILE:LINE:COLUMN: message, and nothing is written unless\n"
         "                          all are right\n"
         "    --dry-run             print what would change, field by field; write nothing\n"
         "    --unlocked            change the item number, event flag and item data as with\n"
         "                          the safety lock off\n"
         "  diff A B                list the records that differ between the images A and B,\n"
         "                          field by field; bytes outside the table are not compared\n"
         "The columns, in the export's order; an import takes any of them in any order, each\n"
         "once, and needs Position:\n" +
         columnNamesHelp() +
         "An import never writes Byte +6, +9, +13 or Bytes: each must hold what the image holds\n"
         "(so a row made from another state of its record is refused), and Sprite Name is not read.\n"
         "Exit status of export and import: 0 when done, 1 when not (what was written is told),\n"
         "2 for a wrong command line; of diff: 0 when the tables are the same, 1 when they\n"
         "differ, 2 on trouble.\n";
}

}  // namespace

std::string helpText(const std::string& programDirectory) {
  return usageLine() + "\n" + tableUsageLines() +
         "Edit the entity table of a cartridge image (.smc, .fig, .sfc): its 1582 records of\n"
         "17 bytes, each a person, item or object with its sprite, direction, move, event flag,\n"
         "text pointer and item fields.\n"
         "\n"
         "With IMAGE, the editor starts with that image loaded, as if it had been chosen in the\n"
         "Open ROM dialog, and the dialog starts in the image's directory.\n"
         "\n"
         "Options:\n"
         "  -h, --help     print this help and exit\n"
         "  -V, --version  print the version and exit\n"
         "  --             end of the options: what follows is the image, even if it starts with '-'\n" +
         tableCommandsHelp() +
         "\n"
         "Sprite names are read from " +
         namesFilePath(programDirectory) +
         ".\n"
         "Exit status: 0 when all went well, 1 when no display can be opened or this help cannot be\n"
         "written, 2 for a wrong command line, 128 plus the signal's number when SIGTERM, SIGINT,\n"
         "SIGHUP or SIGQUIT ended the editor.\n";
}

std::string versionText() {
  // The literals are joined at compile time, so QUILLMOOR_VERSION has to be defined as a quoted
  // string, not a bare number.
  return "quillmoor " QUILLMOOR_VERSION
         "\n"
         "An editor for the entity table of a cartridge image.\n"
         "Licence: MIT. There is no warranty.\n";
}

// Start prints nothing and gives 0, the same status as a printed help, so the caller has to look
// at the request, not the status, to know whether to go on to the editor.
int answerCommandLine(const CommandLine& commandLine, const std::string& programDirectory, std::ostream& out,
                      std::ostream& err, const RecordWriter& writer) {
  switch (commandLine.request) {
    case CommandLine::Request::Table:
      return runTableCommand(commandLine.table, namesFilePath(programDirectory), writer, out, err);
    case CommandLine::Request::Start:
      return 0;
    case CommandLine::Request::Help:
      return answer(helpText(programDirectory), out, err);
    case CommandLine::Request::Version:
      return answer(versionText(), out, err);
    case CommandLine::Request::Misuse:
      err << "quillmoor: " << commandLine.problem << "\n"
          << (commandLine.usage.empty() ? usageLine() : commandLine.usage) << "\n"
          << "Try 'quillmoor --help' for more information.\n"
          << std::flush;
      return kExitMisuse;
  }
  return 0;
}

// Gives nothing when a display may be there, else the reason. An empty variable counts as unset.
// QT_QPA_PLATFORM is accepted because Qt can run on a platform that needs no display server, such
// as offscreen. Whether the display opens is not tried.
std::optional<std::string> missingDisplay(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return std::nullopt;
  }
  return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// Splits at the last slash: roms/a.sfc gives roms, resolved against the working directory, and
// a.sfc. An argument that ends in a slash gives an empty file name.
ImageLocation locateImage(std::string_view argument, std::string_view workingDirectory) {
  const std::size_t slash = argument.rfind('/');
  if (slash == std::string_view::npos) {
    return {normalizeDirectory("", workingDirectory), std::string(argument)};
  }
  // For /a.sfc the part before the slash is empty, which would no longer say root, so it is given
  // as /.
  const std::string_view directory = slash == 0 ? std::string_view("/") : argument.substr(0, slash);
  return {normalizeDirectory(normalizeDirectory("", workingDirectory), directory),
          std::string(argument.substr(slash + 1))};
}

void openImageArgument(Program& program, FileSystem& fileSystem, const std::string& argument) {
  const ImageLocation location = locateImage(argument, fileSystem.currentDirectory());
  // Set before the load and not taken back here, so the dialog starts there even when the image is
  // refused.
  program.setOpenRomStartDirectory(location.directory);
  program.loadImage(location.directory, location.fileName);
}

}  // namespace quillmoor
