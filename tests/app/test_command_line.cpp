// The command line: what it asks for, what each answer prints, the display check, and an image
// named on it opened as the Open ROM dialog would open it.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "editor_harness.h"
#include "loading/open_rom_dialog.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;
using Request = CommandLine::Request;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What one command line gave back: the exit status and the two output streams, kept apart so that
// a test can require one of them to be empty.
struct Answer {
  int status;
  std::string out;
  std::string err;
};

// The directory of the installed names file, then the user's own. The help test expects an
// outside.txt under each, with the user's one listed first.
const NamesFilePlaces kNamesFiles{"/opt/q/lib", "/home/u/.config/quillmoor"};

// Parses and answers inside the test process, with string streams in place of the real ones, so
// that whole outputs can be compared. The arguments come without the program's name, which only
// the argv form of parseCommandLine skips.
Answer answer(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = answerCommandLine(parseCommandLine(arguments), kNamesFiles, out, err);
  return {status, out.str(), err.str()};
}

// Arguments are read from left to right, and the first one that settles the request wins: "--help"
// before "--bogus" gives Help, the other order gives Misuse. The rows come in such pairs, so a
// parser that looked for help first, or for errors first, would fail one of each pair.
TEST(CommandLineParse, EachArgumentListAsksForOneThing) {
  struct Row {
    const char* edge;
    std::vector<std::string> arguments;
    Request request;
    // Compared for Start rows only; in the others nullopt is just a filler, even where an image
    // came before the deciding option, as in "version after an image".
    std::optional<std::string> image;
    const char* problem;  // Misuse: the whole problem text
  };
  const Row rows[] = {
      {"no argument", {}, Request::Start, std::nullopt, ""},
      {"one image", {"game.sfc"}, Request::Start, "game.sfc", ""},
      {"image path kept as given", {"../roms//game.SFC"}, Request::Start, "../roms//game.SFC", ""},
      {"short help", {"-h"}, Request::Help, std::nullopt, ""},
      {"long help", {"--help"}, Request::Help, std::nullopt, ""},
      {"short version", {"-V"}, Request::Version, std::nullopt, ""},
      {"long version", {"--version"}, Request::Version, std::nullopt, ""},
      {"help met before an unknown option", {"--help", "--bogus"}, Request::Help, std::nullopt, ""},
      {"version after an image", {"game.sfc", "--version"}, Request::Version, std::nullopt, ""},
      {"first of help and version", {"--version", "--help"}, Request::Version, std::nullopt, ""},
      {"unknown long option", {"--bogus"}, Request::Misuse, std::nullopt, "unknown option '--bogus'"},
      {"unknown option met before help",
       {"--bogus", "--help"},
       Request::Misuse,
       std::nullopt,
       "unknown option '--bogus'"},
      {"unknown short option", {"-x"}, Request::Misuse, std::nullopt, "unknown option '-x'"},
      {"options are not bundled", {"-hV"}, Request::Misuse, std::nullopt, "unknown option '-hV'"},
      {"an option takes no value", {"--help=yes"}, Request::Misuse, std::nullopt, "unknown option '--help=yes'"},
      {"option case matters", {"--HELP"}, Request::Misuse, std::nullopt, "unknown option '--HELP'"},
      {"two images",
       {"a.sfc", "b.sfc"},
       Request::Misuse,
       std::nullopt,
       "one image at a time: 'a.sfc' and 'b.sfc' were given"},
      {"a second image met before help",
       {"a.sfc", "b.sfc", "--help"},
       Request::Misuse,
       std::nullopt,
       "one image at a time: 'a.sfc' and 'b.sfc' were given"},
      {"after --, a dash starts an image", {"--", "-odd.sfc"}, Request::Start, "-odd.sfc", ""},
      {"after --, --help is an image", {"--", "--help"}, Request::Start, "--help", ""},
      {"-- after the image", {"game.sfc", "--"}, Request::Start, "game.sfc", ""},
      {"after --, still one image",
       {"--", "a.sfc", "b.sfc"},
       Request::Misuse,
       std::nullopt,
       "one image at a time: 'a.sfc' and 'b.sfc' were given"},
      {"a lone dash is an image", {"-"}, Request::Start, "-", ""},
      {"an empty argument names no image", {""}, Request::Misuse, std::nullopt, "the IMAGE argument is empty"},
      {"an empty argument after --", {"--", ""}, Request::Misuse, std::nullopt, "the IMAGE argument is empty"},
      {"an empty argument met before help",
       {"", "--help"},
       Request::Misuse,
       std::nullopt,
       "the IMAGE argument is empty"},
      {"an empty argument after an image", {"a.sfc", ""}, Request::Misuse, std::nullopt, "the IMAGE argument is empty"},
      {"help met before an empty argument", {"--help", ""}, Request::Help, std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    const CommandLine commandLine = parseCommandLine(row.arguments);
    EXPECT_EQ(commandLine.request, row.request);
    if (row.request == Request::Start) {
      EXPECT_EQ(commandLine.image, row.image);
    }
    // Compared for every row, so a request that is no misuse must also leave the problem text
    // empty.
    EXPECT_EQ(commandLine.problem, row.problem);
  }
}

// A message repeats the user's argument, and a raw escape sequence or line break in it would
// change how the terminal shows the message. The doubled backslashes below stand for one printed
// backslash: the single byte 1B must come out as the four characters \x1B.
TEST(CommandLineParse, ArgumentsInAMessageHaveTheirControlCharactersEscaped) {
  EXPECT_EQ(parseCommandLine({"--\x1B[31mred"}).problem, "unknown option '--\\x1B[31mred'");
  EXPECT_EQ(parseCommandLine({"a\nb.sfc", "c\td.sfc"}).problem,
            "one image at a time: 'a\\nb.sfc' and 'c\\td.sfc' were given");
  // The subcommand's own parsing puts its name in front of the problem, and the escaping must hold
  // on that path too.
  EXPECT_EQ(parseCommandLine({"export", "--\r"}).problem, "export: unknown option '--\\r'");
}

// A first argument that names a subcommand hands the rest to that subcommand's own rules for
// operands and options. Options may stand before, between or after the operands until "--", after
// which everything is an operand, as the row with "-a.sfc" and "--csv" shows.
TEST(CommandLineParse, ASubcommandTakesItsOwnOperandsAndOptions) {
  using Options = std::map<std::string, std::string>;
  struct Row {
    const char* edge;
    std::vector<std::string> arguments;
    Request request;
    std::vector<std::string> operands;  // Subcommand: as given
    // Each spelling of an option ends under its long name: "-o t.csv", "-ot.csv", "--output t.csv"
    // and "--output=t.csv" all give {"--output", "t.csv"}. A flag given twice is still one entry,
    // while a second --output is a misuse, since two values would compete.
    Options options;                    // Subcommand: by name, a flag's value empty
    const char* problem;                // Misuse: the whole problem text
  };
  // The misuse rows also fix which problem is told. An empty operand beyond the last expected one
  // is reported as unexpected, not as empty, and "-" is accepted for one operand of diff but
  // neither for both nor for the image that import writes to.
  const Row rows[] = {
      {"export to standard output", {"export", "g.sfc"}, Request::Subcommand, {"g.sfc"}, {}, ""},
      {"export -o", {"export", "g.sfc", "-o", "t.csv"}, Request::Subcommand, {"g.sfc"}, {{"--output", "t.csv"}}, ""},
      {"export -o first", {"export", "-o", "t.csv", "g.sfc"}, Request::Subcommand, {"g.sfc"}, {{"--output", "t.csv"}}, ""},
      {"export --output=", {"export", "--output=t.csv", "g.sfc"}, Request::Subcommand, {"g.sfc"}, {{"--output", "t.csv"}},
       ""},
      {"export --output FILE", {"export", "--output", "t.csv", "g.sfc"}, Request::Subcommand, {"g.sfc"},
       {{"--output", "t.csv"}}, ""},
      {"export -oFILE", {"export", "-ot.csv", "g.sfc"}, Request::Subcommand, {"g.sfc"}, {{"--output", "t.csv"}}, ""},
      {"export -o takes a dash", {"export", "g.sfc", "-o", "-x.csv"}, Request::Subcommand, {"g.sfc"},
       {{"--output", "-x.csv"}}, ""},
      {"export -o - is standard output", {"export", "g.sfc", "-o", "-"}, Request::Subcommand, {"g.sfc"},
       {{"--output", "-"}}, ""},
      {"export of standard input", {"export", "-"}, Request::Subcommand, {"-"}, {}, ""},
      {"import", {"import", "g.sfc", "e.csv"}, Request::Subcommand, {"g.sfc", "e.csv"}, {}, ""},
      {"import from standard input", {"import", "g.sfc", "-"}, Request::Subcommand, {"g.sfc", "-"}, {}, ""},
      {"import, options anywhere",
       {"import", "--unlocked", "g.sfc", "--dry-run", "e.csv", "--dry-run"},
       Request::Subcommand,
       {"g.sfc", "e.csv"},
       {{"--dry-run", ""}, {"--unlocked", ""}},
       ""},
      {"after --, a dash starts an operand", {"diff", "--", "-a.sfc", "--csv"}, Request::Subcommand,
       {"-a.sfc", "--csv"}, {}, ""},
      {"diff", {"diff", "a.sfc", "b.sfc"}, Request::Subcommand, {"a.sfc", "b.sfc"}, {}, ""},
      {"diff --brief", {"diff", "--brief", "a.sfc", "b.sfc"}, Request::Subcommand, {"a.sfc", "b.sfc"},
       {{"--brief", ""}}, ""},
      {"diff --csv of standard input", {"diff", "-", "b.sfc", "--csv"}, Request::Subcommand, {"-", "b.sfc"},
       {{"--csv", ""}}, ""},
      {"help within a subcommand", {"import", "--help", "--bogus"}, Request::Help, {}, {}, ""},
      {"version within a subcommand", {"diff", "-V"}, Request::Version, {}, {}, ""},
      {"an image named as a subcommand, after --", {"--", "export"}, Request::Start, {}, {}, ""},
      {"a subcommand's name only counts first",
       {"game.sfc", "export"},
       Request::Misuse,
       {},
       {},
       "one image at a time: 'game.sfc' and 'export' were given"},
      {"missing IMAGE", {"export"}, Request::Misuse, {}, {}, "export: missing IMAGE"},
      {"missing FILE", {"import", "g.sfc"}, Request::Misuse, {}, {}, "import: missing FILE"},
      {"missing B", {"diff", "a.sfc"}, Request::Misuse, {}, {}, "diff: missing B"},
      {"one operand too many", {"diff", "a", "b", "c"}, Request::Misuse, {}, {}, "diff: unexpected argument 'c'"},
      {"an empty operand", {"import", "g.sfc", ""}, Request::Misuse, {}, {}, "import: the FILE argument is empty"},
      {"an empty operand too many", {"export", "g.sfc", ""}, Request::Misuse, {}, {}, "export: unexpected argument ''"},
      {"-o without its FILE", {"export", "g.sfc", "-o"}, Request::Misuse, {}, {}, "export: the option '-o' needs a FILE"},
      {"-o twice",
       {"export", "g", "-o", "a", "--output=b"},
       Request::Misuse,
       {},
       {},
       "export: the option '--output' is given twice"},
      {"-o empty", {"export", "g", "--output="}, Request::Misuse, {}, {}, "export: the FILE of '--output' is empty"},
      {"a flag given a value", {"import", "g", "e", "--dry-run=yes"}, Request::Misuse, {}, {},
       "import: the option '--dry-run' takes no value"},
      {"an option of another subcommand",
       {"export", "g", "--dry-run"},
       Request::Misuse,
       {},
       {},
       "export: unknown option '--dry-run'"},
      {"-o is export's", {"diff", "a", "b", "-o", "x"}, Request::Misuse, {}, {}, "diff: unknown option '-o'"},
      {"the image to import into is no stream",
       {"import", "-", "e.csv"},
       Request::Misuse,
       {},
       {},
       "import: IMAGE cannot be standard input ('-'); a file named '-' is './-'"},
      {"standard input twice", {"diff", "-", "-"}, Request::Misuse, {}, {},
       "diff: only one of the operands can be standard input ('-')"},
      {"two forms of diff", {"diff", "--csv", "a", "b", "--brief"}, Request::Misuse, {}, {},
       "diff: --brief and --csv cannot be given together"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    const CommandLine commandLine = parseCommandLine(row.arguments);
    EXPECT_EQ(commandLine.request, row.request);
    EXPECT_EQ(commandLine.problem, row.problem);
    if (row.request == Request::Subcommand) {
      // An ASSERT, because the next line goes through the pointer; a failure here ends the whole
      // test and not just this row.
      ASSERT_NE(commandLine.subcommand, nullptr);
      EXPECT_EQ(commandLine.subcommand->name, row.arguments.front());
      EXPECT_EQ(commandLine.invocation.operands, row.operands);
      EXPECT_EQ(commandLine.invocation.options, row.options);
    }
    // The row type has no field for an image, so the expected one is taken from the arguments: for
    // {"--", "export"} it is "export", the last of them.
    if (row.request == Request::Start) {
      EXPECT_EQ(commandLine.image, row.arguments.back());
    }
  }
  // A misuse within a subcommand must show that subcommand's usage line and point to its own help,
  // not to the program's.
  const Answer misuse = answer({"export"});
  EXPECT_EQ(misuse.status, kExitMisuse);
  EXPECT_EQ(misuse.err, "quillmoor: export: missing IMAGE\nUsage: quillmoor export IMAGE [-o FILE]\n"
                        "Try 'quillmoor export --help' for more information.\n");
}

// Goes through the table that subcommands() returns, so a subcommand or option added there is
// checked without a change here. It fails when the help text leaves one out or lays it out
// differently from the others.
TEST(CommandLineAnswer, EachSubcommandsHelpTellsItsUsageAndEveryOptionItTakes) {
  for (const SubcommandSpec& subcommand : subcommands()) {
    SCOPED_TRACE(subcommand.name);
    for (const char* helpOption : {"--help", "-h"}) {
      const Answer help = answer({subcommand.name, helpOption});
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.err, "");
      EXPECT_EQ(help.out, helpText(subcommand));
      // Searching backwards from position 0 can match only at position 0, so this tests for a
      // prefix without scanning the rest of the text.
      EXPECT_EQ(help.out.rfind(usageLine(subcommand) + "\n", 0), 0u) << "starts with its usage line";
      EXPECT_NE(help.out, helpText(kNamesFiles)) << "not the program's help";
      for (const OptionSpec& option : subcommand.options) {
        // The space in front matters: the usage line writes an optional flag as "[--csv]", with a
        // bracket before it, so only a mention elsewhere in the help, such as its entry in the
        // option list, satisfies this.
        EXPECT_TRUE(contains(help.out, " " + option.name)) << option.name;
        if (!option.shortName.empty()) {
          EXPECT_TRUE(contains(help.out, " " + option.shortName + ", " + option.name)) << option.shortName;
        }
        if (!option.valueName.empty()) {
          EXPECT_TRUE(contains(help.out, option.name + "=" + option.valueName)) << "the joined form";
        }
      }
      // These two are accepted within each subcommand but checked by hand here, because the loop
      // above covers only what the subcommand's own option table holds.
      for (const char* always : {" -h, --help ", " -V, --version "}) EXPECT_TRUE(contains(help.out, always)) << always;
      std::istringstream lines(help.out);
      // At most 79 characters, so that a line fits a terminal of 80 columns without wrapping. The
      // size is in bytes, so a character outside ASCII would count more than once.
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    }
  }
  EXPECT_EQ(usageLine(*subcommandNamed("import")), "Usage: quillmoor import IMAGE FILE [--dry-run] [--unlocked]");
  EXPECT_EQ(usageLine(*subcommandNamed("diff")), "Usage: quillmoor diff A B [--brief] [--csv]");
  EXPECT_TRUE(contains(helpText(*subcommandNamed("import")),
                       "The columns, in the export's order: Position; Offset; Sprite Name; Sprite #;"));
}

TEST(CommandLineParse, TheArgvFormSkipsTheProgramsName) {
  // Laid out as main receives it, with a null pointer after the last argument. The count of 3
  // leaves that pointer out.
  const char* const argv[] = {"/usr/bin/quillmoor", "--", "game.sfc", nullptr};
  const CommandLine commandLine = parseCommandLine(3, argv);
  EXPECT_EQ(commandLine.request, Request::Start);
  EXPECT_EQ(commandLine.image, "game.sfc");
  // The same array with a count of 1: the count alone must set the end, or the "game.sfc" still
  // standing further on would be taken as the image.
  EXPECT_EQ(parseCommandLine(1, argv).image, std::nullopt) << "the program's name alone is no image";
}

// Asked-for text belongs on standard output with status 0, so that it can be piped; the error
// stream must stay empty for both options.
TEST(CommandLineAnswer, HelpAndVersionPrintToStandardOutputAndSucceed) {
  const Answer help = answer({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out, helpText(kNamesFiles));
  EXPECT_EQ(help.out.rfind(usageLine() + "\n", 0), 0u) << "the help starts with the usage line";
  // Fragments and not the whole text, so that the wording between them may change. The one that
  // names the user's outside.txt includes the sentence before it, which fixes that file as the
  // first in the list.
  for (const char* part :
       {" -h, --help ", " -V, --version ", " -- ", "IMAGE", "Open ROM dialog",
        "read from the first of these files that is there:\n  /home/u/.config/quillmoor/outside.txt\n",
        "\n  /opt/q/lib/outside.txt\n", "  or:  quillmoor export IMAGE [-o FILE]\n",
        "  or:  quillmoor import IMAGE FILE [--dry-run] [--unlocked]\n", "  or:  quillmoor diff A B [--brief] [--csv]\n",
        "\n  export   write the table as CSV\n", "  or:  quillmoor undo IMAGE [--steps N] [--force]\n", "Run 'quillmoor COMMAND --help'"}) {
    EXPECT_TRUE(contains(help.out, part)) << part;
  }

  // Without a directory for the user there is no order to explain, so the help must name the
  // single file in one sentence and not print a list of one.
  EXPECT_TRUE(contains(helpText(NamesFilePlaces{"/opt/q/lib", std::nullopt}),
                       "\nSprite names are read from /opt/q/lib/outside.txt.\n"))
      << "with no directory of the user's, the one file";

  const Answer version = answer({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // Without a line break find gives npos, and substr then takes the whole output, so a version
  // printed on one unfinished line still reaches the checks below.
  const std::string firstLine = version.out.substr(0, version.out.find('\n'));
  ASSERT_EQ(firstLine.rfind("quillmoor ", 0), 0u) << version.out;
  const std::string number = firstLine.substr(std::string("quillmoor ").size());
  // Checks the shape and not a fixed number, so a new release needs no change here: "1.4" passes,
  // ".4" and "1." do not. The test for an empty string must come first because front() and back()
  // need a character, and isdigit must not be given a negative char.
  EXPECT_TRUE(!number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
              std::isdigit(static_cast<unsigned char>(number.front())) &&
              std::isdigit(static_cast<unsigned char>(number.back())))
      << "a version number: " << number;
  EXPECT_TRUE(contains(version.out, "Licence: MIT"));
}

// An output that takes `room` characters and then fails, with `error` in errno, as a write to a
// full disk does.
class FullOutput : public std::streambuf {
 public:
  FullOutput(std::size_t room, int error) : m_room(room), m_error(error) {}
  // What was accepted before the failure, readable by the test afterwards.
  std::string taken;

 protected:
  // No put area is ever set up, so the stream has no buffer to fill and each character written
  // arrives here. That makes the failure fall exactly after `room` characters: with 40, the 41st
  // is refused.
  int_type overflow(int_type c) override {
    // Called with end-of-file there is no character to store; returning anything but end-of-file
    // reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() >= m_room) {
      // Set on each refusal, also when the value is 0, so that an errno left over from an earlier
      // call cannot slip into the message. The end-of-file returned next is what makes the ostream
      // go bad.
      errno = m_error;
      return traits_type::eof();
    }
    taken.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t m_room;
  int m_error;
};

// Output that is lost must not pass for success: the status turns to 1 and the reason goes to the
// error stream, which still works. The row with 40 characters covers a write that starts well and
// fails midway; the row with errno 0 must give the short message without a made-up reason.
TEST(CommandLineAnswer, HelpOrVersionThatCannotBeWrittenIsAWriteErrorWithStatusOne) {
  const struct {
    const char* edge;
    std::size_t room;
    int error;
    const char* told;
  } rows[] = {
      {"full from the first character", 0, ENOSPC, "quillmoor: write error: No space left on device\n"},
      {"full after a few characters", 40, ENOSPC, "quillmoor: write error: No space left on device\n"},
      {"failing with no reason in errno", 0, 0, "quillmoor: write error\n"},
  };
  for (const auto& row : rows) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(row.edge) + ", " + option);
      // Made anew for each option, since both the characters taken and the bad state of the stream
      // would otherwise carry over to the next run.
      FullOutput full(row.room, row.error);
      std::ostream out(&full);
      std::ostringstream err;
      EXPECT_EQ(answerCommandLine(parseCommandLine({option}), kNamesFiles, out, err), kExitWriteError);
      // The constant is compared with its number as well, because scripts that call the program
      // see the number; changing the constant alone would break them unnoticed. The misuse test
      // does the same with 2.
      EXPECT_EQ(kExitWriteError, 1);
      EXPECT_EQ(err.str(), row.told);
      EXPECT_LE(full.taken.size(), row.room);
    }
  }
}

TEST(CommandLineAnswer, AMisuseNamesTheProblemAndTheUsageOnStandardErrorWithStatusTwo) {
  const Answer misuse = answer({"--bogus"});
  EXPECT_EQ(misuse.status, kExitMisuse);
  EXPECT_EQ(kExitMisuse, 2);
  EXPECT_EQ(misuse.out, "");
  EXPECT_EQ(misuse.err,
            "quillmoor: unknown option '--bogus'\n"
            "Usage: quillmoor [OPTION]... [IMAGE]\n"
            "Try 'quillmoor --help' for more information.\n");

  // A start is answered with status 0 and silence. The two streams are joined before the
  // comparison, which is empty only if both are.
  const Answer start = answer({"game.sfc"});
  EXPECT_EQ(start.status, 0);
  EXPECT_EQ(start.out + start.err, "") << "a start prints nothing";
}

// A variable that is set but empty counts as not set, so three empty ones still mean no display.
// One that has a value is enough, and QT_QPA_PLATFORM counts as well, because Qt can run on a
// platform such as "offscreen" that needs no display.
TEST(DisplayCheck, OnlyWhenNoWindowSystemIsNamedIsThereNoDisplay) {
  using Environment = std::map<std::string, std::string>;
  struct Row {
    const char* edge;
    Environment environment;
    bool missing;
  };
  const Row rows[] = {
      {"nothing set", {}, true},
      {"all three empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, true},
      {"an X display", {{"DISPLAY", ":0"}}, false},
      {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {"an empty X display beside Wayland", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {"a platform without a display", {{"QT_QPA_PLATFORM", "offscreen"}}, false},
      {"other variables only", {{"HOME", "/root"}, {"XDG_SESSION_TYPE", "x11"}}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    // Plays the part of the process environment, so the result does not depend on where the tests
    // run. It keeps an unset variable (nullopt) apart from an empty one (""), a difference the
    // rows rely on.
    const auto environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = row.environment.find(name);
      if (found == row.environment.end()) return std::nullopt;
      return found->second;
    };
    const std::optional<std::string> reason = missingDisplay(environment);
    EXPECT_EQ(reason.has_value(), row.missing);
    if (reason) {
      EXPECT_EQ(*reason, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
  }
}

// Only the directory part is brought to its normal form; the file name stays as typed. From
// "/work/sub", "./../other/./game.sfc" goes up to "/work", then down to "/work/other".
// "../../../game.sfc" from "/work" reaches the root with its first step and stays there for the
// other two.
TEST(ImageArgument, SplitsIntoTheDialogsDirectoryAndTheFileNameAsGiven) {
  struct Row {
    const char* edge;
    const char* argument;
    const char* workingDirectory;
    const char* directory;
    const char* fileName;
  };
  // The last rows mark the edges of the split: "..Game.SFC" starts with two dots but is a name and
  // no step up, and "roms/" ends in a slash, so all of it is directory and the file name is empty.
  const Row rows[] = {
      {"bare name", "game.sfc", "/work", "/work", "game.sfc"},
      {"relative directory", "roms/game.sfc", "/work", "/work/roms", "game.sfc"},
      {"dot and dot-dot", "./../other/./game.sfc", "/work/sub", "/work/other", "game.sfc"},
      {"up past the root", "../../../game.sfc", "/work", "/", "game.sfc"},
      {"absolute", "/data/roms/game.sfc", "/work", "/data/roms", "game.sfc"},
      {"in the root", "/game.sfc", "/work", "/", "game.sfc"},
      {"doubled slashes", "roms//game.sfc", "/work", "/work/roms", "game.sfc"},
      {"working directory is the root", "game.sfc", "/", "/", "game.sfc"},
      {"file name kept with its case and dots", "roms/..Game.SFC", "/work", "/work/roms", "..Game.SFC"},
      {"ends with a slash: no file name", "roms/", "/work", "/work/roms", ""},
      {"empty: no file name", "", "/work", "/work", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    const ImageLocation location = locateImage(row.argument, row.workingDirectory);
    EXPECT_EQ(location.directory, row.directory);
    EXPECT_EQ(location.fileName, row.fileName);
  }
}

// Each row reaches the same file by a different spelling, so the path stored and the directory the
// dialog shows must come out the same absolute ones every time.
TEST(ImageArgument, IsLoadedAndTheDialogStartsInItsDirectory) {
  EditorHarness h;
  writeFile(h.imagePath(), makeImage());
  // A second file beside the image, never loaded: finding it in the dialog's list shows that the
  // directory was really read.
  writeText(h.romDir / "other.smc", "x");
  // Symlinks are resolved first, because the temporary directory may lie behind one while the
  // system reports the working directory resolved. The comparisons below are by text and would
  // then differ for the same place.
  const fs::path romDir = fs::canonical(h.romDir);
  struct Row {
    const char* edge;
    fs::path workingDirectory;
    std::string argument;
  };
  const Row rows[] = {
      {"absolute path", h.dir.path(), (romDir / "game.sfc").string()},
      {"relative to the working directory", romDir.parent_path(), "roms/game.sfc"},
      {"bare name in the working directory", romDir, "game.sfc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    // A new program for each row, so that an image loaded by the row before cannot make this one
    // pass. The files stay in the directory of `h`, which outlives the loop.
    EditorHarness fresh;
    // Must stand before the image is opened: the argument of the relative rows is looked up from
    // the working directory.
    const WorkingDirectory inside(row.workingDirectory);
    openImageArgument(fresh.program, fresh.fileSystem, row.argument);
    EXPECT_TRUE(fresh.messages.shown.empty());
    EXPECT_EQ(fresh.program.image.path(), (romDir / "game.sfc").string());
    EXPECT_EQ(fresh.window.recordSelector.entries().size(), 1582u);
    EXPECT_EQ(fresh.window.offsetBox.text(), "F8B96") << "record 0 is shown";

    // The dialog is opened the way a user does it, after the load, to see that the image's
    // directory was kept as its starting place.
    fresh.window.loadItem.userChoose();
    ASSERT_NE(fresh.program.openRomDialog(), nullptr);
    const OpenRomDialog& dialog = *fresh.program.openRomDialog();
    EXPECT_EQ(dialog.directoryList.path(), romDir.string());
    EXPECT_EQ(dialog.fileList.files(), (std::vector<std::string>{"game.sfc", "other.smc"}));
    // The list starts with nothing selected, even though one of the files it shows is the image
    // now loaded.
    EXPECT_EQ(dialog.fileList.selected(), -1);
  }
}

// Loads the same bad path in two programs, one through the argument and one through the load the
// dialog uses, and compares what they tell. The texts themselves are not written here, so they can
// be reworded without touching this test.
TEST(ImageArgument, AFailedLoadTellsWhatTheDialogsLoadTellsAndChangesNothing) {
  EditorHarness h;
  writeFile(h.imagePath("short.sfc"), std::vector<std::uint8_t>(100, 0));
  // A directory with the name of an image: the path exists, so only a check for more than
  // existence, or the failed read, can refuse it.
  fs::create_directories(h.romDir / "folder.sfc");
  const fs::path romDir = fs::canonical(h.romDir);
  struct Row {
    const char* edge;
    std::string argument;
    // A failed load still moves the dialog to the argument's directory, where the user probably
    // wants to look. Only when that directory does not exist does the dialog fall back to the
    // working directory.
    std::string dialogDirectory;  // where the dialog then starts
  };
  const Row rows[] = {
      {"too short", (romDir / "short.sfc").string(), romDir.string()},
      {"missing", (romDir / "missing.sfc").string(), romDir.string()},
      {"a directory", (romDir / "folder.sfc").string(), romDir.string()},
      {"no file name", romDir.string() + "/", romDir.string()},
      {"directory missing: the dialog starts in the working directory", (romDir / "gone" / "game.sfc").string(),
       fs::current_path().string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    EditorHarness fromArgument;
    EditorHarness fromDialog;
    // Taken before the load, for the comparison after it: a load that fails halfway must not leave
    // part of its work behind.
    const EditorState before = captureState(fromArgument.program);
    openImageArgument(fromArgument.program, fromArgument.fileSystem, row.argument);
    // Each row's argument is absolute, so the "/" given as working directory has no influence on
    // the result.
    const ImageLocation location = locateImage(row.argument, "/");
    fromDialog.program.loadImage(location.directory, location.fileName);
    // Without this count the next comparison would also hold for two programs that told nothing at
    // all.
    ASSERT_EQ(fromArgument.messages.shown.size(), 1u);
    EXPECT_EQ(fromArgument.messages.texts(), fromDialog.messages.texts());
    expectSameState(before, captureState(fromArgument.program));

    fromArgument.window.loadItem.userChoose();
    ASSERT_NE(fromArgument.program.openRomDialog(), nullptr);
    EXPECT_EQ(fromArgument.program.openRomDialog()->directoryList.path(), row.dialogDirectory);
  }
}

// The counterpart of the rows above: no image is opened first, so the dialog has only the working
// directory to start from. The expected path is resolved because the directory reported for the
// process has no symlinks in it.
TEST(ImageArgument, WithoutOneTheDialogStartsInTheWorkingDirectory) {
  EditorHarness h;
  const WorkingDirectory inside(h.romDir);
  h.window.loadItem.userChoose();
  ASSERT_NE(h.program.openRomDialog(), nullptr);
  EXPECT_EQ(h.program.openRomDialog()->directoryList.path(), fs::canonical(h.romDir).string());
}

}  // namespace
}  // namespace quillmoor::testing
