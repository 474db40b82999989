#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/program.h"
#include "loading/names_file.h"
#include "window_model/file_patterns.h"
#include "window_model/file_system.h"

#ifndef QUILLMOOR_VERSION
#error "QUILLMOOR_VERSION must name the program's version"
#endif

namespace quillmoor {

namespace {

CommandLine misuse(std::string problem) {
  CommandLine commandLine;
  commandLine.request = CommandLine::Request::Misuse;
  commandLine.problem = std::move(problem);
  return commandLine;
}

CommandLine request(CommandLine::Request kind) {
  CommandLine commandLine;
  commandLine.request = kind;
  return commandLine;
}

// Writes the whole text to `out`, flushed; a failure is told on `err`, as GNU programs tell it.
int answer(const std::string& text, std::ostream& out, std::ostream& err) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  const int error = errno;
  err << "quillmoor: write error";
  if (error != 0) err << ": " << std::strerror(error);
  err << "\n" << std::flush;
  return kExitWriteError;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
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
        return misuse("unknown option '" + argument + "'");
      }
    } else if (argument.empty()) {
      return misuse("the IMAGE argument is empty");
    } else if (commandLine.image) {
      return misuse("one image at a time: '" + *commandLine.image + "' and '" + argument + "' were given");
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

std::string helpText(const std::string& programDirectory) {
  return usageLine() +
         "\n"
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
         "Sprite names are read from " +
         namesFilePath(programDirectory) +
         ".\n"
         "Exit status: 0 when all went well, 1 when no display can be opened or this help cannot be\n"
         "written, 2 for a wrong command line, 128 plus the signal's number when SIGTERM, SIGINT,\n"
         "SIGHUP or SIGQUIT ended the editor.\n";
}

std::string versionText() {
  return "quillmoor " QUILLMOOR_VERSION
         "\n"
         "An editor for the entity table of a cartridge image.\n"
         "Licence: MIT. There is no warranty.\n";
}

int answerCommandLine(const CommandLine& commandLine, const std::string& programDirectory, std::ostream& out,
                      std::ostream& err) {
  switch (commandLine.request) {
    case CommandLine::Request::Start:
      return 0;
    case CommandLine::Request::Help:
      return answer(helpText(programDirectory), out, err);
    case CommandLine::Request::Version:
      return answer(versionText(), out, err);
    case CommandLine::Request::Misuse:
      err << "quillmoor: " << commandLine.problem << "\n"
          << usageLine() << "\n"
          << "Try 'quillmoor --help' for more information.\n"
          << std::flush;
      return kExitMisuse;
  }
  return 0;
}

std::optional<std::string> missingDisplay(
    const std::function<std::optional<std::string>(const char* name)>& environment) {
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
  const std::string_view directory = slash == 0 ? std::string_view("/") : argument.substr(0, slash);
  return {normalizeDirectory(normalizeDirectory("", workingDirectory), directory),
          std::string(argument.substr(slash + 1))};
}

void openImageArgument(Program& program, FileSystem& fileSystem, const std::string& argument) {
  const ImageLocation location = locateImage(argument, fileSystem.currentDirectory());
  program.setOpenRomStartDirectory(location.directory);
  program.loadImage(location.directory, location.fileName);
}

}  // namespace quillmoor
