// Glossavo: the start screen and the battle, one after the other, for as long as the window
// stays open. Closing the window ends the program (the platform layer sees to it).
// --help and --version are answered first, without touching the display.
#include <cstdio>
#include <string>

#include "options.h"
#include "outer_loop.h"

namespace {
// Writes the text to stdout; a failed write (a full disk, a closed pipe) is an error.
int print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("glossavo: cannot write to standard output");
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char* argv[]) {
  const Options options = parseOptions(argc, argv);
  if (options.help) return print(helpText());
  if (options.version) return print(versionText());
  for (;;) runCycle();
}
