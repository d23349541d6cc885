/*
 * Maps a subcommand's name to its help and its Run function, and turns what that function returns
 * or throws into an exit status. RunSubcommand checks the name first, answers a request for help
 * without opening a file, and otherwise runs the command with a TOutput that is flushed before an
 * error line is written. The names in the table and the comparisons in Run have to agree.
 */
#include "core/cli/subcommands.h"

#include <algorithm>

#include "core/cli/commands.h"

namespace quib::cli {

// Text only: the options are parsed in the commands themselves, so a changed option or exit status
// has to be changed here as well.
const char* const FindHelp =
    "Usage: quib find [--hex|--text|--number TYPE] [--all|--count|--first] [--backward]\n"
    "                 PATTERN FILE...\n"
    "Prints the offset of every match of PATTERN in each FILE, in hex and in decimal, one a\n"
    "line (FILE:OFFSET with several files); overlapping matches count each.\n"
    "  -t, --text       PATTERN is the bytes as given (the default)\n"
    "  -x, --hex        PATTERN is hex digits, two a byte, blanks allowed between bytes\n"
    "      --number TYPE  PATTERN is a number or character of an inspector type:\n"
    "                   int8 uint8 int16le int16be ... float64be binary octal\n"
    "                   windows-1252 utf-8 utf-16le utf-16be unixtime32le ... unixtime64be\n"
    "  -a, --all        every match (the default)\n"
    "  -c, --count      only the number of matches\n"
    "      --first      only the first match\n"
    "  -b, --backward   from the end towards the start\n"
    "Exit status: 0 a match was found, 1 none, 2 an error.\n";

const char* const DumpHelp =
    "Usage: quib dump [-s OFFSET] [-n LENGTH] [--xxd] [--squeeze] FILE\n"
    "Prints FILE as the window's dump lines: the offset, 16 bytes in hex and as characters.\n"
    "  -s, --skip OFFSET    start at OFFSET (decimal or 0x and hex)\n"
    "  -n, --length LENGTH  at most LENGTH bytes\n"
    "      --xxd            the lines of xxd -g1\n"
    "      --squeeze        a run of lines equal to the one before shows as one '*'\n"
    "Exit status: 0 done, 2 an error.\n";

const char* const DiffHelp =
    "Usage: quib diff [-v] [--first] A B\n"
    "Prints each run of differing bytes as its offset (hex) and length (decimal); bytes only\n"
    "the longer file has are a last run, \"only in A\" or \"only in B\".\n"
    "  -v, --verbose   the run's bytes in A, then '|' and its bytes in B\n"
    "      --first     stop at the first run\n"
    "Exit status: 0 the same, 1 they differ, 2 an error.\n";

// Two usage lines because the forms exclude each other: RunPatch refuses --expect together with
// --script, where the old bytes stand in the script's lines.
const char* const PatchHelp =
    "Usage: quib patch [--dry-run] FILE OFFSET HEX [--expect OLD]\n"
    "       quib patch [--dry-run] FILE --script SCRIPT\n"
    "Overwrites bytes of FILE in place, writing only the bytes that change and syncing them to\n"
    "the disk; the file's length never changes, and bytes past its end are refused.\n"
    "  -e, --expect OLD     write nothing unless the bytes at OFFSET are OLD\n"
    "  -f, --script SCRIPT  one change a line: OFFSET HEX, or OFFSET OLD NEW (hex without\n"
    "                       blanks); '#' starts a comment. Every line is checked, and every\n"
    "                       old byte read, before anything is written\n"
    "  -n, --dry-run        print OFFSET OLD NEW for each change and write nothing\n"
    "A failed write names the changes that are on the disk and those that may be.\n"
    "Exit status: 0 done, 2 an error (nothing written, or as the message says).\n";

const char* const InspectHelp =
    "Usage: quib inspect FILE OFFSET\n"
    "Prints the data inspector's values of the bytes at OFFSET, one a line.\n"
    "Exit status: 0 done, 2 an error.\n";

namespace {

struct TSubcommand {
  std::string_view name;
  const char* help;
};

// Both the name check and the help lookup read this table, but Run does not. A name added here
// alone would be accepted and then run as inspect.
const TSubcommand Subcommands[] = {
    {"find", FindHelp},   {"dump", DumpHelp},       {"diff", DiffHelp},
    {"patch", PatchHelp}, {"inspect", InspectHelp},
};

// Starts at 1 because argument 0 is the subcommand's name. Stopping at "--" lets such a word be an
// operand: "find -- -h FILE" does not print the help.
bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--") return false;
    if (arguments[i] == "-h" || arguments[i] == "--help") return true;
  }
  return false;
}

int Run(const std::string& name, const std::vector<std::string>& rest, TOutput& out,
        std::ostream& err, TFileSystem& files) {
  if (name == "find") return RunFind(rest, out, err, files);
  if (name == "dump") return RunDump(rest, out, files);
  if (name == "diff") return RunDiff(rest, out, files);
  if (name == "patch") return RunPatch(rest, out, err, files);
  // No comparison is needed for inspect: RunSubcommand has refused names outside the table, so it
  // is the one left.
  return RunInspect(rest, out, files);
}

}  // namespace

bool IsSubcommand(std::string_view name) {
  return std::any_of(std::begin(Subcommands), std::end(Subcommands),
                     [&](const TSubcommand& s) { return s.name == name; });
}

int RunSubcommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  TFileSystem& files) {
  // The test for an empty list has to come first, as the second one reads arguments[0].
  if (arguments.empty() || !IsSubcommand(arguments[0])) {
    err << "quib: no such subcommand\n";
    return 2;
  }
  const std::string& name = arguments[0];
  // The name passed IsSubcommand, which searches the same table, so this finds an entry and the
  // pointer can be followed without a test for the end.
  const auto* subcommand = std::find_if(std::begin(Subcommands), std::end(Subcommands),
                                        [&](const TSubcommand& s) { return s.name == name; });
  if (AsksForHelp(arguments)) {
    out << subcommand->help;
    out.flush();
    return out ? 0 : 2;
  }
  int status = 2;
  {
    TOutput output(out);
    try {
      // The command gets the arguments without its own name. A lone name gives an empty list,
      // which inspect, for one, refuses with "needs FILE OFFSET".
      status = Run(name, {arguments.begin() + 1, arguments.end()}, output, err, files);
    } catch (const TCliError& error) {
      // Results from before the failure go out first, so that the error line follows them when
      // both streams show on one terminal.
      output.Flush();
      err << "quib " << name << ": " << error.message << '\n';
      return 2;
    } catch (const IoError& error) {
      // Reached by file errors a command has not turned into its own message; the line then has
      // the system's reason but no file name.
      output.Flush();
      err << "quib " << name << ": " << error.code().message() << '\n';
      return 2;
    }
    // Results that cannot be written make the run an error whatever the command returned: a status
    // of 0 or 1 becomes 2.
    if (!output.Flush()) {
      err << "quib " << name << ": cannot write the output\n";
      return 2;
    }
  }
  return status;
}

}  // namespace quib::cli
