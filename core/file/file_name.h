// Splitting a file path into the parts the window's titles show. The separator is "/".
#pragma once

#include <string>
#include <string_view>

namespace quib {

// The characters after the last "/", or the whole name when there is none; at most 255 bytes.
std::string FileNamePart(std::string_view path);

// The characters before the last "/"; "/" itself when that is the first character (or follows
// another "/"); empty when there is no "/".
std::string DirectoryPart(std::string_view path);

}  // namespace quib
