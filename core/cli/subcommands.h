// The command line's subcommands, run without a window: find, dump, diff, patch and inspect.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/file/data_file.h"

namespace quib::cli {

// True when `name` is the name of a subcommand.
bool IsSubcommand(std::string_view name);

// Runs the subcommand `arguments[0]` with the arguments after it: its results to `out`, a
// usage error or a failure as one line "quib NAME: ..." to `err`. -h or --help anywhere before
// "--" prints the subcommand's help instead. The status: 0 done (found, same), 1 nothing found
// or the files differ, 2 an error.
int RunSubcommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  TFileSystem& files = PosixFileSystem());

}  // namespace quib::cli
