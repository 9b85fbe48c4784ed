// Glossavo: the start screen and the battle, one after the other, for as long as the window
// stays open. Closing the window ends the program (the platform layer sees to it).
//
// glossavo --words FILE plays with the word list in FILE instead of the built-in bank; a list
// that cannot be used is reported on stderr and the program exits with status 2 before any
// window opens.
#include "options.h"
#include "outer_loop.h"
#include "word_list.h"

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "glossavo: %s\n", error.c_str());
    return 2;
  }
  if (!options.wordsFile.empty() && !loadWordListOption(options.wordsFile, stderr, "glossavo")) return 2;
  for (;;) runCycle();
}
