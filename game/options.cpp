#include "options.h"

#include <cstring>

#ifndef GLOSSAVO_VERSION
#error "GLOSSAVO_VERSION must be defined by the build (the project's version)"
#endif

Options parseOptions(int argc, const char* const argv[]) {
  Options options;
  // An option that takes a value reads argv[i + 1] and steps i past it.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--help") == 0)
      options.help = true;
    else if (std::strcmp(arg, "--version") == 0)
      options.version = true;
  }
  return options;
}

std::string helpText() {
  return "Usage: glossavo [--help] [--version]\n"
         "A vocabulary game for Chinese-speaking learners of English.\n"
         "\n"
         "  --help     print this help and exit\n"
         "  --version  print the name and version and exit\n"
         "\n"
         "Start screen: rest the pointer on a word to see its gloss; click START to fight.\n"
         "Battle: arrows steer; Space fires the target at the enemy that translates it.\n"
         "Esc leaves a battle for a new start screen; closing the window ends the game.\n"
         "\n"
         "The manual: man glossavo\n";
}

std::string versionText() { return "glossavo " GLOSSAVO_VERSION "\n"; }
