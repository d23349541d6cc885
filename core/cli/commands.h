// The subcommands, each over its own arguments (the subcommand's name left out). Each throws
// TCliError for a usage error or a refused input before it writes anything, and returns its
// exit status otherwise.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/cli/cli_support.h"
#include "core/file/data_file.h"

namespace quib::cli {

int RunFind(const std::vector<std::string>& arguments, TOutput& out, std::ostream& err,
            TFileSystem& files);
int RunDump(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files);
int RunDiff(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files);
int RunPatch(const std::vector<std::string>& arguments, TOutput& out, std::ostream& err,
             TFileSystem& files);
int RunInspect(const std::vector<std::string>& arguments, TOutput& out, TFileSystem& files);

// The help of each subcommand.
extern const char* const FindHelp;
extern const char* const DumpHelp;
extern const char* const DiffHelp;
extern const char* const PatchHelp;
extern const char* const InspectHelp;

}  // namespace quib::cli
