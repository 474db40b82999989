// The subcommands of the program, which work without a display: one row each, with its name,
// its operands, its options, its help and what runs it. The command line's parsing, each
// command's usage line and --help, the program's help and the run without a window all come
// from these rows: a new subcommand is a new row (and the function it runs).
#pragma once

#include <unistd.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "image/file.h"
#include "image/write_journal.h"
#include "loading/names_file.h"

namespace quillmoor {

// One option of a subcommand, given as `name` ("--output"), or `shortName` ("-o") when it has
// one; one that takes a value takes it as the next argument, or joined: "--output=FILE",
// "-oFILE".
struct OptionSpec {
  std::string name;
  std::string shortName;  // empty: none
  std::string valueName;  // "FILE", "N"; empty for an option that takes no value
  std::string help;       // what it does, a sentence's words without the full stop
};

// One operand.
struct OperandSpec {
  std::string name;             // "IMAGE"
  bool standardInput = false;   // whether "-" may stand for standard input (one operand at most)
};

// A subcommand as the command line gave it: its operands, and the options given, by name
// (a flag's value is empty). A value option given twice is a misuse, a flag given twice is one.
struct Invocation {
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;
  bool has(const std::string& option) const { return options.contains(option); }
  std::optional<std::string> value(const std::string& option) const;
};

// What a subcommand runs with besides its invocation.
struct CommandContext {
  const NamesFilePlaces& namesFiles;
  const FileFaults* faults;  // the seam of the file a command writes into (nullptr: none)
  std::ostream& out;
  std::ostream& err;
  int standardInput = STDIN_FILENO;
  WriteJournal* journal = nullptr;  // where a command's writes are journaled, and undone from (nullptr: none)
};

struct SubcommandSpec {
  std::string name;
  std::vector<OperandSpec> operands;
  std::vector<OptionSpec> options;  // besides -h/--help and -V/--version, which every one takes
  std::string summary;              // the program's help's line for it
  std::string description;          // its help's paragraphs, after its usage line
  std::string afterOptions;         // its help's paragraphs after the options (columns, exit status)
  // The misuse that parsing cannot see (options that exclude each other), or nothing.
  std::optional<std::string> (*check)(const Invocation& invocation) = nullptr;
  // Runs it: its exit status.
  int (*run)(const Invocation& invocation, const CommandContext& context) = nullptr;
};

// Every subcommand, in the order the help lists them: export, import, diff, merge, history, undo.
const std::vector<SubcommandSpec>& subcommands();

// The subcommand of that name, or nullptr.
const SubcommandSpec* subcommandNamed(std::string_view name);

}  // namespace quillmoor
