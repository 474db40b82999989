/*
 * Turns the program's arguments into one CommandLine value and then carries that value out.
 * parseCommandLine hands over to parseSubcommand when the first argument names a subcommand, and
 * both return as soon as an argument settles the request. answerCommandLine acts on the result: it
 * prints a text built by the help and usage functions, runs the subcommand's row, or leaves a
 * Start request to its caller. For a start, missingDisplay and openImageArgument do the remaining
 * work. The result holds a bare pointer to the subcommand's row, so the row has to outlive it.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/program.h"
#include "loading/names_file.h"
#include "text/utf8.h"
#include "window_model/file_patterns.h"
#include "window_model/file_system.h"

#ifndef QUILLMOOR_VERSION
#error "QUILLMOOR_VERSION must name the program's version"
#endif

namespace quillmoor {

namespace {

// With a subcommand, answerCommandLine prints that subcommand's usage line and --help pointer;
// without one, the program's.
CommandLine misuse(std::string problem, const SubcommandSpec* subcommand = nullptr) {
  CommandLine commandLine;
  commandLine.request = CommandLine::Request::Misuse;
  commandLine.problem = std::move(problem);
  commandLine.subcommand = subcommand;
  return commandLine;
}

CommandLine request(CommandLine::Request kind, const SubcommandSpec* subcommand = nullptr) {
  CommandLine commandLine;
  commandLine.request = kind;
  commandLine.subcommand = subcommand;
  return commandLine;
}

// Writes the whole text to `out`, flushed; a failure is told on `err`, as GNU programs tell it.
int answer(const std::string& text, std::ostream& out, std::ostream& err) {
  // A stream reports failure through its state and need not set errno, so a value left by an
  // earlier call would otherwise be printed as the reason.
  errno = 0;
  // The flush forces buffered text out now, so that a full disk shows in the stream's state before
  // the exit status is chosen.
  out << text << std::flush;
  if (out) return 0;
  // Kept before anything goes to `err`, because that output may change errno.
  const int error = errno;
  err << "quillmoor: write error";
  if (error != 0) err << ": " << std::strerror(error);
  err << "\n" << std::flush;
  return kExitWriteError;
}

// The option of the row that the argument names: "--output", "--output=x", "-o", "-ox".
const OptionSpec* optionNamed(const SubcommandSpec& subcommand, std::string_view argument) {
  // The rows are tried in order and the first match wins.
  for (const OptionSpec& option : subcommand.options) {
    if (argument == option.name) return &option;
    // The "=" belongs to the prefix, so "--outputs" is not taken for "--output".
    if (argument.starts_with(option.name + "=")) return &option;
    // Text after a short name is accepted only when the option takes a value: "-ox" gives "-o" the
    // value "x", but a flag "-n" does not match "-nx".
    if (!option.shortName.empty() && argument.starts_with(option.shortName) &&
        (argument.size() == option.shortName.size() || !option.valueName.empty())) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

// Operands are only collected in the loop and counted after it, so options are judged first: for a
// subcommand with one operand, "a b --help" still asks for help, although "b" is one too many.
CommandLine parseSubcommand(const SubcommandSpec& subcommand, std::span<const std::string> arguments) {
  const auto misused = [&subcommand](const std::string& problem) {
    // answerCommandLine puts the program's name in front, so the user reads, for example,
    // "quillmoor: export: missing IMAGE".
    return misuse(subcommand.name + ": " + problem, &subcommand);
  };
  CommandLine commandLine = request(CommandLine::Request::Subcommand, &subcommand);
  Invocation& invocation = commandLine.invocation;
  const std::vector<OperandSpec>& operands = subcommand.operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" has size 1 and so is an operand. Once "--" has been met, the first test sends
    // every argument here, even "--help".
    if (optionsEnded || argument.size() <= 1 || argument[0] != '-') {
      // The place this operand would take. It may lie past the row's last operand, so it is
      // compared with the row's count before operands[at] is read.
      const std::size_t at = invocation.operands.size();
      if (argument.empty()) {
        return misused(at < operands.size() ? "the " + operands[at].name + " argument is empty"
                                            : "unexpected argument ''");
      }
      // A "-" beyond the row's last operand passes this test and is reported after the loop as an
      // unexpected argument.
      if (at < operands.size() && argument == "-" && !operands[at].standardInput) {
        return misused(operands[at].name + " cannot be standard input ('-'); a file named '-' is './-'");
      }
      invocation.operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      return request(CommandLine::Request::Help, &subcommand);
    } else if (argument == "-V" || argument == "--version") {
      // The subcommand is not passed on, since the version text is the same for all of them.
      return request(CommandLine::Request::Version);
    } else if (const OptionSpec* option = optionNamed(subcommand, argument)) {
      const bool isLong = argument.starts_with("--");
      // The form the user wrote, so that the lengths compared and cut below fit the argument.
      const std::string& given = isLong ? option->name : option->shortName;
      const bool joined = argument.size() > given.size();  // "--output=FILE", "-oFILE"
      if (option->valueName.empty()) {
        // Only the long form, "--name=x", gets here for a flag: optionNamed does not match a short
        // flag with text behind it.
        if (joined) return misused("the option " + quotedName(given) + " takes no value");
        // The lookup alone creates the entry, with an empty value, which marks the flag as given.
        // A repeated flag is therefore accepted, unlike a repeated value option.
        invocation.options[option->name];
        continue;
      }
      // Values are stored under the long name whichever form was used, so "-o a --output=b" counts
      // as given twice.
      if (invocation.has(option->name)) {
        return misused("the option " + quotedName(option->name) + " is given twice");
      }
      // This has to precede the read of arguments[++i] below, which would run past the end for a
      // last argument without its value.
      if (!joined && i + 1 == arguments.size()) {
        return misused("the option " + quotedName(argument) + " needs a " + option->valueName);
      }
      // "--output=x" drops 8 characters and the "=", "-ox" drops 2, and both leave "x". In "-o=x"
      // the "=" stays part of the value. A separate value is taken whatever it starts with, so "-o
      // --help" stores "--help", and ++i keeps the loop from reading it again.
      std::string value = joined ? argument.substr(given.size() + (isLong ? 1 : 0)) : arguments[++i];
      if (value.empty()) return misused("the " + option->valueName + " of " + quotedName(option->name) + " is empty");
      invocation.options[option->name] = std::move(value);
    } else {
      return misused("unknown option " + quotedName(argument));
    }
  }
  // The number of operands read is also the index of the first one missing: with none read,
  // operands[0] is named.
  if (invocation.operands.size() < operands.size()) return misused("missing " + operands[invocation.operands.size()].name);
  if (invocation.operands.size() > operands.size()) {
    return misused("unexpected argument " + quotedName(invocation.operands[operands.size()]));
  }
  // Standard input can be read through only once, so two operands cannot both come from it.
  if (std::count(invocation.operands.begin(), invocation.operands.end(), "-") > 1) {
    return misused("only one of the operands can be standard input ('-')");
  }
  // The row's check comes last, so it can count on the right number of operands and on operands
  // and option values that are not empty.
  if (subcommand.check != nullptr) {
    if (const std::optional<std::string> problem = subcommand.check(invocation)) return misused(*problem);
  }
  return commandLine;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  if (!arguments.empty()) {
    // Only the first argument is looked up; the same word further on is taken as an image.
    if (const SubcommandSpec* subcommand = subcommandNamed(arguments.front())) {
      return parseSubcommand(*subcommand, std::span(arguments).subspan(1));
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
      // This holds after "--" too, where an empty argument is still no file name.
      return misuse("the IMAGE argument is empty");
    } else if (commandLine.image) {
      return misuse("one image at a time: " + quotedName(*commandLine.image) + " and " + quotedName(argument) +
                    " were given");
    } else {
      commandLine.image = argument;
    }
  }
  // Without any argument the request is still its default, Start, and `image` holds nothing.
  return commandLine;
}

CommandLine parseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string> arguments;
  // Starting at 1 also covers an argc of 0: the loop does not run and the list stays empty.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parseCommandLine(arguments);
}

std::string usageLine() { return "Usage: quillmoor [OPTION]... [IMAGE]"; }

namespace {

// "export IMAGE [-o FILE]": a subcommand's name, its operands and its options.
std::string synopsis(const SubcommandSpec& subcommand) {
  std::string text = subcommand.name;
  for (const OperandSpec& operand : subcommand.operands) text += " " + operand.name;
  for (const OptionSpec& option : subcommand.options) {
    // The short form is shown when there is one, which keeps the usage line short.
    text += " [" + (option.shortName.empty() ? option.name : option.shortName);
    if (!option.valueName.empty()) text += " " + option.valueName;
    text += "]";
  }
  return text;
}

// The words of the text in lines of at most `width` characters, each but the first started with
// `indent` spaces (the first goes on from where the caller's line stands, `taken` characters in).
std::string wrapped(std::string_view text, std::size_t indent, std::size_t taken, std::size_t width = 79) {
  std::string out;
  std::size_t column = taken;
  bool lineStarted = false;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further space find gives npos, which min turns into the end of the text; `at` then
    // moves past the end and the loop stops.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Runs of spaces give empty words, which are dropped, so words end up one space apart.
    if (word.empty()) continue;
    // With the width at 79 and the column at 75, a word of 3 still fits (75 + 1 + 3 = 79) and a
    // word of 4 moves to the next line. A word longer than the width is not split: as the first on
    // its line it is written whole.
    if (lineStarted && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      lineStarted = false;
    }
    if (lineStarted) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStarted = true;
  }
  return out;
}

// Paragraphs separated by empty lines, each wrapped.
std::string paragraphs(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  // The "<=" lets an empty text through once, which gives a single empty line; helpText therefore
  // leaves out an empty afterOptions instead of passing it here.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find("\n\n", at), text.size());
    out += wrapped(text.substr(at, end - at), 0, 0) + "\n";
    if (end == text.size()) break;
    out += "\n";
    at = end + 2;
  }
  return out;
}

// The options' lines of a help: each option's forms, then what it does, wrapped beside them.
std::string optionLines(const std::vector<OptionSpec>& options) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const OptionSpec& option : options) {
    // Four spaces stand in for a short form such as "-o, ", so that the long names line up.
    std::string forms = option.shortName.empty() ? "    " : option.shortName + ", ";
    forms += option.name;
    if (!option.valueName.empty()) forms += "=" + option.valueName;
    lines.emplace_back(forms, option.help);
  }
  lines.emplace_back("-h, --help", "print this help and exit");
  lines.emplace_back("-V, --version", "print the version and exit");
  std::size_t widest = 0;
  for (const auto& [forms, help] : lines) widest = std::max(widest, forms.size());
  // Two spaces of margin, the widest forms, two spaces of gap. With only the two fixed lines the
  // widest is "-V, --version" at 13, so the help starts at column 17, and "-h, --help" at 10 is
  // padded with 5 spaces.
  const std::size_t helpColumn = 2 + widest + 2;
  std::string text;
  for (const auto& [forms, help] : lines) {
    text += "  " + forms + std::string(helpColumn - 2 - forms.size(), ' ') + wrapped(help, helpColumn, helpColumn) +
            "\n";
  }
  return text;
}

}  // namespace

std::string usageLine(const SubcommandSpec& subcommand) { return "Usage: quillmoor " + synopsis(subcommand); }

std::string helpText(const SubcommandSpec& subcommand) {
  std::string text = usageLine(subcommand) + "\n" + paragraphs(subcommand.description) + "\nOptions:\n" +
                     optionLines(subcommand.options);
  if (!subcommand.afterOptions.empty()) text += "\n" + paragraphs(subcommand.afterOptions);
  std::string rest =
      "None of this needs a display. An argument '--' ends the options: what follows is an operand, even if it "
      "starts with '-'.";
  // The first option that takes a value serves as the example and the loop ends there. "-o" and
  // "--output" with FILE give "-oFILE, --output=FILE"; without a short form the example is
  // "--output FILE". A subcommand with flags alone gets no such sentence.
  for (const OptionSpec& option : subcommand.options) {
    if (option.valueName.empty()) continue;
    const std::string given = option.shortName.empty() ? option.name + " " : option.shortName;
    rest += " An option's value is the next argument, or joined to it: " + given + option.valueName + ", " +
            option.name + "=" + option.valueName + ".";
    break;
  }
  return text + "\n" + paragraphs(rest);
}

// What the help says of the names files.
std::string namesFilesHelp(const NamesFilePlaces& namesFiles) {
  const std::string shipped = programNamesFilePath(namesFiles);
  const std::optional<std::string> own = userNamesFilePath(namesFiles);
  if (!own) {
    return "Sprite names are read from " + shipped +
           ".\n"
           "(Neither XDG_CONFIG_HOME nor HOME is an absolute path, so no names file of your own is\n"
           "looked for.)\n";
  }
  return "Sprite names, one a line, are read from the first of these files that is there:\n"
         "  " +
         *own +
         "\n"
         "      your own names, which an upgrade of the program never touches:\n"
         "      $XDG_CONFIG_HOME/quillmoor/outside.txt, or ~/.config/quillmoor/outside.txt\n"
         "      when XDG_CONFIG_HOME is unset, empty or not an absolute path\n"
         "  " +
         shipped +
         "\n"
         "      the names that come with the program\n";
}

std::string helpText(const NamesFilePlaces& namesFiles) {
  std::string usages;
  std::string commands;
  std::size_t widest = 0;
  // The widest name has to be known before the first row is padded, hence two passes. A widest
  // name of 6 puts each summary at column 10: 2 of margin, 6 of name, 2 of gap.
  for (const SubcommandSpec& subcommand : subcommands()) widest = std::max(widest, subcommand.name.size());
  for (const SubcommandSpec& subcommand : subcommands()) {
    usages += "  or:  quillmoor " + synopsis(subcommand) + "\n";
    commands += "  " + subcommand.name + std::string(widest + 2 - subcommand.name.size(), ' ') +
                wrapped(subcommand.summary, widest + 4, widest + 4) + "\n";
  }
  // The fixed text does not go through wrapped(), so its line breaks are set by hand and have to
  // be kept up when the wording changes.
  return usageLine() + "\n" + usages +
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
         "  --             end of the options: what follows is the image, even if it starts with '-'\n"
         "\n"
         "Subcommands, which need no display (an argument '-' is standard input or output):\n" +
         commands + "Run 'quillmoor COMMAND --help' for a subcommand's options and rules.\n\n" +
         namesFilesHelp(namesFiles) +
         "Exit status: 0 when all went well, 1 when no display can be opened or this help cannot be\n"
         "written, 2 for a wrong command line, 128 plus the signal's number when SIGTERM, SIGINT,\n"
         "SIGHUP or SIGQUIT ended the editor.\n";
}

std::string versionText() {
  // The literals are joined at compile time, so QUILLMOOR_VERSION has to expand to a string
  // literal.
  return "quillmoor " QUILLMOOR_VERSION
         "\n"
         "An editor for the entity table of a cartridge image.\n"
         "Licence: MIT. There is no warranty.\n";
}

int answerCommandLine(const CommandLine& commandLine, const NamesFilePlaces& namesFiles, std::ostream& out,
                      std::ostream& err, const FileFaults* faults, int standardInput, WriteJournal* journal) {
  switch (commandLine.request) {
    case CommandLine::Request::Subcommand:
      // The pointer is not tested: a Subcommand request has to carry its row, as parseSubcommand
      // sees to.
      return commandLine.subcommand->run(commandLine.invocation,
                                         CommandContext{namesFiles, faults, out, err, standardInput, journal});
    case CommandLine::Request::Start:
      // A printed help or version returns 0 as well, so a caller tells a start by the request and
      // not by this value.
      return 0;
    case CommandLine::Request::Help:
      return answer(commandLine.subcommand ? helpText(*commandLine.subcommand) : helpText(namesFiles), out, err);
    case CommandLine::Request::Version:
      return answer(versionText(), out, err);
    case CommandLine::Request::Misuse: {
      const SubcommandSpec* subcommand = commandLine.subcommand;
      err << "quillmoor: " << commandLine.problem << "\n"
          << (subcommand ? usageLine(*subcommand) : usageLine()) << "\n"
          << "Try 'quillmoor " << (subcommand ? subcommand->name + " " : std::string()) << "--help' for more information.\n"
          << std::flush;
      return kExitMisuse;
    }
  }
  // Each request returns inside the switch; this line serves only a value outside the enumeration.
  return 0;
}

std::optional<std::string> missingDisplay(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
  // One variable that is not empty is enough. Whether that display can really be opened is not
  // tried here.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return std::nullopt;
  }
  return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

ImageLocation locateImage(std::string_view argument, std::string_view workingDirectory) {
  const std::size_t slash = argument.rfind('/');
  if (slash == std::string_view::npos) {
    return {normalizeDirectory("", workingDirectory), std::string(argument)};
  }
  // For "/a.sfc" the slash is at 0 and cutting before it would leave an empty directory, so the
  // root is named outright.
  const std::string_view directory = slash == 0 ? std::string_view("/") : argument.substr(0, slash);
  // With the working directory "/work", "roms/a.sfc" gives the directory "/work/roms" and the file
  // name "a.sfc".
  return {normalizeDirectory(normalizeDirectory("", workingDirectory), directory),
          std::string(argument.substr(slash + 1))};
}

void openImageArgument(Program& program, FileSystem& fileSystem, const std::string& argument) {
  const ImageLocation location = locateImage(argument, fileSystem.currentDirectory());
  // Set whatever becomes of the load, so that the dialog starts beside the image even when the
  // load is refused.
  program.setOpenRomStartDirectory(location.directory);
  program.loadImage(location.directory, location.fileName);
}

}  // namespace quillmoor
