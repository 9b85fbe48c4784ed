#include "options.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "messages.h"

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

// --learn, --learner NAME, --level N, --progress, --chart FILE, --export-missed FILE: true when
// argv[i] is one of them (i then steps past its value).
bool readLearningOption(int argc, const char* const argv[], int& i, Options& options) {
  std::string arg = argv[i];
  if (arg == "--learn") {
    options.learn = true;
    return true;
  }
  if (arg == "--progress") {
    options.progress = true;
    return true;
  }
  if (arg != "--learner" && arg != "--level" && arg != "--chart" && arg != "--export-missed") return false;
  if (i + 1 >= argc || argv[i + 1][0] == '\0') {
    options.error = arg + " needs a value";
    return true;
  }
  std::string value = argv[++i];
  if (arg == "--learner")
    options.learner = value;
  else if (arg == "--chart")
    options.chartFile = value;
  else if (arg == "--export-missed")
    options.exportMissed = value;
  else if (value == "1" || value == "2" || value == "3")
    options.level = value[0] - '0';
  else
    options.error = "--level needs 1, 2 or 3";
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
    } else if (std::strcmp(arg, "--mute") == 0 || std::strcmp(arg, "--unmute") == 0) {
      options.mute = std::strcmp(arg, "--mute") == 0 ? 1 : 0;
    } else if (std::strcmp(arg, "--words") == 0 || std::strncmp(arg, "--words=", 8) == 0) {
      const char* file = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : "");
      if (*file == '\0')
        options.error = "--words needs a file: --words FILE";
      else
        options.wordsFile = file;
    } else if (readLearningOption(argc, argv, i, options)) {
    } else if (std::strcmp(arg, "--record") == 0 || std::strcmp(arg, "--replay") == 0 ||
               std::strcmp(arg, "--hold-at") == 0) {
      if (i + 1 >= argc) {
        options.error = std::string(arg) + " needs a value";
        break;
      }
      std::string value = argv[++i];
      if (value.empty() && std::strcmp(arg, "--hold-at") != 0) {
        // An empty name (--record "") would otherwise play unrecorded, or live.
        options.error = std::string(arg) + " " + tr("needs the name of a file, not an empty one");
        break;
      }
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
  if (options.error.empty() && !options.chartFile.empty() && !options.progress)
    options.error = "--chart goes with --progress";
  if (options.error.empty() && options.learn && !options.replayFile.empty())
    options.error = "--learn and --replay cannot be used together (a replay saves nothing)";
  if (options.error.empty() && options.holdAt > 0 && options.replayFile.empty())
    options.error = "--hold-at goes with --replay";
  if (options.error.empty() && options.mute >= 0 && !options.learn)
    options.error = std::string(options.mute ? "--mute" : "--unmute") + " goes with --learn";
  return options;
}

std::string helpText() {
  return "Usage: glossavo [--help | --version]\n"
         "       glossavo [--words FILE] [--record FILE]\n"
         "       glossavo [--words FILE] --replay FILE [--hold-at N]\n"
         "       glossavo --learn [--learner NAME] [--level 1|2|3] [--mute|--unmute]\n"
         "                [--words FILE] [--record FILE]\n"
         "       glossavo --progress [--learner NAME] [--chart FILE.png]\n"
         "       glossavo --export-missed FILE.csv [--learner NAME]\n"
         "A vocabulary game for Chinese-speaking learners of English.\n"
         "\n"
         "  --help            print this help and exit\n"
         "  --version         print the name and version and exit\n"
         "  --words FILE      play with the word list in FILE: one pair a line, the\n"
         "                    English, a tab or a comma, the Chinese gloss (UTF-8 or GBK)\n"
         "  --record FILE     play, and write the session to FILE (for a bug report)\n"
         "  --replay FILE     show a recorded session in a window, exactly as played\n"
         "  --hold-at N       with --replay: stop at frame N and keep it on screen\n"
         "\n"
         "Learning (the desktop menu starts the game this way):\n"
         "  --learn           keep your progress: each battle reviews the words you are\n"
         "                    due to revise and those you missed, then new ones; a wrong\n"
         "                    hit shows both pairs; each English word is spoken when\n"
         "                    the pointer stops it and after each hit\n"
         "  --mute, --unmute  with --learn: no sound, or sound again (remembered)\n"
         "  --learner NAME    whose progress (default: your user name)\n"
         "  --level 1|2|3     1 and 2 are gentler, 3 is the game as it is (remembered)\n"
         "  --progress        print your progress and exit; with --chart FILE.png, draw it\n"
         "  --export-missed FILE.csv  write your hardest pairs as a list for --words\n"
         "Without --learn the game keeps nothing. Progress is kept in\n"
         "$XDG_DATA_HOME/glossavo/progress.sqlite (~/.local/share/glossavo/).\n"
         "\n"
         "Start screen: rest the pointer on a word to see its gloss; click START to fight.\n"
         "Battle: arrows steer; Space fires the target at the enemy that translates it.\n"
         "Esc leaves a battle for a new start screen; closing the window ends the game.\n"
         "F11 or Alt+Enter: full screen, or back to a window.\n"
         "\n"
         "The manual: man glossavo\n";
}

std::string versionText() { return "glossavo " GLOSSAVO_VERSION "\n"; }
