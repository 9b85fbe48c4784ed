// The program's command line: --words FILE (or --words=FILE).
#include "options.h"

#include <cstring>

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
  options = Options();
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--words") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--words needs a file: --words FILE";
        return false;
      }
      options.wordsFile = argv[++i];
    } else if (std::strncmp(arg, "--words=", 8) == 0) {
      if (arg[8] == '\0') {
        error = "--words needs a file: --words FILE";
        return false;
      }
      options.wordsFile = arg + 8;
    }
  }
  return true;
}
