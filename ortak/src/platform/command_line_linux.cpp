#include "platform/command_line.hpp"

#include "text/utf.hpp"

namespace lumbex::platform {
namespace {

// The arguments as the C library handed them to the program before main. glibc passes
// argc, argv and envp to every function in .init_array, so the list is known without main
// having to pass it down.
int saved_argc = 0;
char** saved_argv = nullptr;

void save_arguments(int argc, char** argv, char**) {
  saved_argc = argc;
  saved_argv = argv;
}

[[gnu::section(".init_array"), gnu::used]] void (*const save_arguments_entry)(int, char**, char**) = save_arguments;

} // namespace

std::vector<std::string> command_line_arguments() {
  std::vector<std::string> out;
  if (saved_argv == nullptr) return out;
  out.reserve(static_cast<std::size_t>(saved_argc));
  for (int i = 0; i < saved_argc && saved_argv[i] != nullptr; ++i)
    out.push_back(make_valid_utf8(saved_argv[i]));
  return out;
}

} // namespace lumbex::platform
