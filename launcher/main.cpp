// quib: a subcommand as the first argument (find, dump, diff, patch, inspect) runs here, on the
// core alone; anything else starts the window, whose code and Qt's libraries are loaded only
// then, from the module beside this executable.
#include <dlfcn.h>

#include <iostream>
#include <string>
#include <vector>

#include "core/cli/subcommands.h"
#include "core/text/language_file.h"

namespace {

// The window module's file name, beside the executable, and its entry point.
constexpr const char* WindowModule = "quib-window.so";
constexpr const char* WindowEntry = "QuibWindowMain";

using TWindowMain = int (*)(int, char**);

int RunWindow(int argc, char* argv[]) {
  const std::string executable = quib::RunningExecutablePath();
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) {
    std::cerr << "quib: cannot find the window: the executable's path is unknown\n";
    return 1;
  }
  const std::string module = executable.substr(0, slash + 1) + WindowModule;
  // RTLD_LOCAL: its copy of the core stays its own, apart from this executable's.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::cerr << "quib: cannot load the window: " << ::dlerror() << '\n';
    return 1;
  }
  void* entry = ::dlsym(handle, WindowEntry);
  if (entry == nullptr) {
    std::cerr << "quib: cannot load the window: " << ::dlerror() << '\n';
    return 1;
  }
  // Never closed: the window's static objects live until the process ends.
  return reinterpret_cast<TWindowMain>(entry)(argc, argv);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 2 && quib::cli::IsSubcommand(argv[1])) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return quib::cli::RunSubcommand(arguments, std::cout, std::cerr);
  }
  return RunWindow(argc, argv);
}
