#pragma once
// The command line. The game itself takes no arguments; the options here are the desktop's
// conventions (--help, --version), answered and done before any window opens. Anything the
// parser does not know is ignored, so a launcher that passes stray arguments starts the game
// as before.
#include <string>

struct Options {
  bool help = false;     // --help: print the usage and exit
  bool version = false;  // --version: print the name and version and exit
};

// Reads argv[1..argc-1]. "--" ends the options: what follows is ignored.
Options parseOptions(int argc, const char* const argv[]);

// What --help and --version print, each ending in a newline.
std::string helpText();
std::string versionText();
