#include "core/file/file_name.h"

namespace quib {

namespace {
constexpr std::size_t MaxNamePartLength = 255;
}

std::string FileNamePart(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, MaxNamePartLength));
}

std::string DirectoryPart(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  // The root, or a "/" that follows another one, is part of the directory itself.
  const bool keepSlash = slash == 0 || path[slash - 1] == '/';
  return std::string(path.substr(0, keepSlash ? slash + 1 : slash));
}

}  // namespace quib
