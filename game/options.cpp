#include "options.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#ifndef GLOSSAVO_VERSION
#error "GLOSSAVO_VERSION must be defined by the build (the project's version)"
#endif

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
  // An option that takes a value reads argv[i + 1] and steps i past it.
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--help") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      options.version = true;
    } else if (std::strcmp(arg, "--learn") == 0) {
      options.learn = true;
    } else if (std::strcmp(arg, "--mute") == 0) {
      options.mute = true;
    } else if (std::strcmp(arg, "--words") == 0 || std::strncmp(arg, "--words=", 8) == 0) {
      const char* file = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : "");
      if (*file == '\0')
        options.error = "--words needs a file: --words FILE";
      else
        options.wordsFile = file;
    } else if (std::strcmp(arg, "--record") == 0 || std::strcmp(arg, "--replay") == 0 ||
               std::strcmp(arg, "--hold-at") == 0) {
      if (i + 1 >= argc) {
        options.error = std::string(arg) + " needs a value";
        break;
      }
      std::string value = argv[++i];
      if (std::strcmp(arg, "--record") == 0)
        options.recordFile = value;
      else if (std::strcmp(arg, "--replay") == 0)
        options.replayFile = value;
      else if (!readFrame(value, options.holdAt))
        options.error = "--hold-at needs a frame number from 1";
    }
  }
  if (options.error.empty() && !options.recordFile.empty() && !options.replayFile.empty())
    options.error = "--record and --replay cannot be used together";
  if (options.error.empty() && options.holdAt > 0 && options.replayFile.empty())
    options.error = "--hold-at goes with --replay";
  if (options.error.empty() && options.mute && !options.learn) options.error = "--mute goes with --learn";
  return options;
}

std::string helpText() {
  return "Usage: glossavo [--help | --version]\n"
         "       glossavo [--words FILE] [--learn [--mute]] [--record FILE]\n"
         "       glossavo [--words FILE] --replay FILE [--hold-at N]\n"
         "A vocabulary game for Chinese-speaking learners of English.\n"
         "\n"
         "  --help            print this help and exit\n"
         "  --version         print the name and version and exit\n"
         "  --words FILE      play with the word list in FILE: one pair a line, the\n"
         "                    English, a tab or a comma, the Chinese gloss (UTF-8 or GBK)\n"
         "  --record FILE     play, and write the session to FILE (for a bug report)\n"
         "  --replay FILE     show a recorded session in a window, exactly as played\n"
         "  --hold-at N       with --replay: stop at frame N and keep it on screen\n"
         "  --learn           a learning session: each English word is spoken when the\n"
         "                    pointer stops it and after each hit; the battle has sound\n"
         "  --mute            with --learn: no sound\n"
         "\n"
         "Start screen: rest the pointer on a word to see its gloss; click START to fight.\n"
         "Battle: arrows steer; Space fires the target at the enemy that translates it.\n"
         "Esc leaves a battle for a new start screen; closing the window ends the game.\n"
         "F11 or Alt+Enter: full screen, or back to a window.\n"
         "\n"
         "The manual: man glossavo\n";
}

std::string versionText() { return "glossavo " GLOSSAVO_VERSION "\n"; }
