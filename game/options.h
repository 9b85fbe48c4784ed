#pragma once
// The program's command line. Arguments it does not know are left alone, so that a desktop
// launcher's extra arguments do not stop the game.
#include <string>

struct Options {
  std::string wordsFile;  // --words FILE: play with this list instead of the built-in bank
};

// Reads argv[1..argc-1]. False, with `error` saying why, when an option it knows is malformed
// (--words without a file).
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);
