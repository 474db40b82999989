// The program's command line, read before any window is made: --help and --version answer on
// the terminal without a display, one IMAGE argument is opened at start as if it had been
// chosen in the Open ROM dialog, the subcommands (subcommands()) run without a display,
// anything else is a misuse (exit status 2). With no argument the program starts as it always
// does.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/subcommands.h"
#include "loading/names_file.h"

namespace quillmoor {

class FileSystem;
class Program;

// Exit statuses of the program besides 0.
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitWriteError = 1;  // --help or --version could not be written
inline constexpr int kExitMisuse = 2;

struct CommandLine {
  enum class Request {
    Start,       // start the editor, with `image` opened when there is one
    Help,        // print helpText (or the subcommand's) and exit 0
    Version,     // print versionText and exit 0
    Misuse,      // print `problem` and the usage to standard error and exit 2
    Subcommand,  // run `subcommand` with `invocation` and exit with its status
  };
  Request request = Request::Start;
  std::optional<std::string> image;            // Start: the image argument, exactly as given
  std::string problem;                         // Misuse: what is wrong, e.g. "unknown option '--x'"
  const SubcommandSpec* subcommand = nullptr;  // Help, Misuse: the subcommand's (nullptr: the program's);
                                               // Subcommand: the one to run
  Invocation invocation;                       // Subcommand: its operands and options, exactly as given
};

// Reads the arguments that follow the program's name, left to right. When the first names a
// subcommand, the rest are that subcommand's (parseSubcommand); an image of such a name is
// opened as "-- export" or "./export". "-h"/"--help" and "-V"/"--version" decide the request as
// soon as they are met, as does the first unknown option or a second image; so "--help --x"
// asks for help and "--x --help" is a misuse. "--" ends the options: every argument after it is
// an image, whatever it starts with. Any other argument that starts with '-' and is longer than
// "-" is an option; the rest (also "-") are images, except the empty argument, which names no
// file and is a misuse when it is met.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
CommandLine parseCommandLine(int argc, const char* const argv[]);  // argv[0] is the program's name

// The arguments after a subcommand's name, left to right, by its row: its options anywhere
// among its operands until "--", after which every argument is an operand; "-" is an operand.
// "-h"/"--help" asks for the subcommand's help and "-V"/"--version" for the version as soon as
// met. A misuse, told with the subcommand's usage line: an unknown option, a missing, extra or
// empty operand, an option without its value or with an empty one, a value option given twice,
// a flag given a value ("--dry-run=x"), "-" for an operand that cannot be standard input or for
// two operands, or what the row's check finds.
CommandLine parseSubcommand(const SubcommandSpec& subcommand, std::span<const std::string> arguments);

// "Usage: quillmoor [OPTION]... [IMAGE]"
std::string usageLine();
// "Usage: quillmoor export IMAGE [-o FILE]" and the like, from the subcommand's row.
std::string usageLine(const SubcommandSpec& subcommand);
// The help: what the program edits, the usage, the options, the subcommands, and where the
// sprite names are read from: the user's names file when it is there, otherwise the one beside
// the program.
std::string helpText(const NamesFilePlaces& namesFiles);
// A subcommand's help: its usage line, what it does, every option it takes, and the rest of its
// row's text.
std::string helpText(const SubcommandSpec& subcommand);
// "quillmoor " and the version, then the licence.
std::string versionText();

// Answers a request other than Start: Help and Version print to `out` and return 0, or, when
// `out` fails to take all of it (a full disk, say), print "quillmoor: write error"
// with the reason errno gives, if any, to `err` and return kExitWriteError; Misuse prints
// "quillmoor: <problem>", the usage line and a pointer to the --help of what was misused to
// `err` and returns kExitMisuse; Subcommand runs it (its row's run, with the names files, `faults`
// as the seam of the file a command writes, `standardInput` as what "-" reads and `journal` as
// where its writes are journaled) and returns its status. A Start request prints nothing and returns 0.
int answerCommandLine(const CommandLine& commandLine, const NamesFilePlaces& namesFiles, std::ostream& out,
                      std::ostream& err, const FileFaults* faults = nullptr, int standardInput = STDIN_FILENO,
                      WriteJournal* journal = nullptr);

// Why no window can be shown, or nothing when one may be: the window system is found through
// QT_QPA_PLATFORM, or else DISPLAY or WAYLAND_DISPLAY; when all three are unset or empty,
// "neither DISPLAY nor WAYLAND_DISPLAY is set". `environment` gives a variable's value, or
// nothing when it is unset.
std::optional<std::string> missingDisplay(
    const std::function<std::optional<std::string>(const char* name)>& environment);

// An image argument split the way the Open ROM dialog hands a file to the load: the directory
// in the form of the dialog's directory list (absolute, lexically normal, symlinks kept; a
// relative argument is taken from workingDirectory) and the file name after the last '/'
// exactly as given (empty when the argument ends with '/' or is empty).
struct ImageLocation {
  std::string directory;
  std::string fileName;
};
ImageLocation locateImage(std::string_view argument, std::string_view workingDirectory);

// Opens the image argument at start: the same load as the Open ROM dialog's, with its
// all-or-nothing rules and messages, relative paths taken from the file system's working
// directory; the dialog, when it is first made, starts in the image's directory (or where it
// otherwise would, when that directory cannot be listed).
void openImageArgument(Program& program, FileSystem& fileSystem, const std::string& argument);

}  // namespace quillmoor
