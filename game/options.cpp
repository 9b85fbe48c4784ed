// The command line: --record FILE, --replay FILE [--hold-at FRAME].
#include "options.h"

#include <climits>
#include <cstdlib>

namespace {
bool readFrame(const std::string& text, int& frame) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  long long value = std::atoll(text.c_str());
  if (value < 1 || value > INT_MAX) return false;
  frame = static_cast<int>(value);
  return true;
}
}  // namespace

Options parseOptions(int argc, const char* const argv[]) {
  Options options;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    std::string option = argv[i];
    if (option == "--") break;
    if (option != "--record" && option != "--replay" && option != "--hold-at") continue;
    if (i + 1 >= argc) {
      options.error = option + " needs a value";
      break;
    }
    std::string value = argv[++i];
    if (option == "--record") {
      options.recordFile = value;
    } else if (option == "--replay") {
      options.replayFile = value;
    } else if (!readFrame(value, options.holdAt)) {
      options.error = "--hold-at needs a frame number from 1";
    }
  }
  if (options.error.empty() && !options.recordFile.empty() && !options.replayFile.empty())
    options.error = "--record and --replay cannot be used together";
  if (options.error.empty() && options.holdAt > 0 && options.replayFile.empty())
    options.error = "--hold-at goes with --replay";
  return options;
}
