#include "options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The options there are, for naming the nearest to one mistyped.
const char* const kKnown[] = {"--help",    "--version", "--words", "--check-words", "--record", "--replay",
                              "--hold-at", "-h",        "-V"};

// Edits (insertions, deletions, substitutions) from one spelling to the other, whatever the case.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                             std::tolower(static_cast<unsigned char>(b[j - 1]))
                                         ? 0
                                         : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string unknownOption(const std::string& arg) {
  std::string name = arg.substr(0, arg.find('='));
  const char* nearest = kKnown[0];
  size_t best = SIZE_MAX;
  for (const char* known : kKnown) {
    size_t distance = editDistance(name, known);
    if (distance < best) {
      best = distance;
      nearest = known;
    }
  }
  char line[512];
  std::snprintf(line, sizeof line,
                tr("%s: there is no such option; did you mean %s? (glossavo --help lists them)"),
                name.c_str(), nearest);
  return line;
}
}  // namespace

Options parseOptions(int argc, const char* const argv[]) {
  Options options;
  // An option that takes a value reads argv[i + 1] and steps i past it.
  bool filesOnly = false;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    const char* arg = argv[i];
    if (!filesOnly && std::strcmp(arg, "--") == 0) {
      filesOnly = true;
    } else if (filesOnly || arg[0] != '-' || arg[1] == '\0') {
      // A file alone, as a file manager passes it, is a word list ("-" is a file's name too).
      if (*arg == '\0') continue;
      if (!options.wordsFile.empty() && options.wordsFile != arg)
        options.error = tr("give one word list only");
      options.wordsFile = arg;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      options.version = true;
    } else if (std::strcmp(arg, "--words") == 0 || std::strncmp(arg, "--words=", 8) == 0) {
      const char* file = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : "");
      if (*file == '\0')
        options.error = tr("--words needs a file: --words FILE");
      else
        options.wordsFile = file;
    } else if (std::strcmp(arg, "--check-words") == 0 || std::strncmp(arg, "--check-words=", 14) == 0) {
      const char* file = arg[13] == '=' ? arg + 14 : (i + 1 < argc ? argv[++i] : "");
      if (*file == '\0')
        options.error = tr("--check-words needs a file: --check-words FILE");
      else
        options.checkWords = file;
    } else if (std::strcmp(arg, "--record") == 0 || std::strcmp(arg, "--replay") == 0 ||
               std::strcmp(arg, "--hold-at") == 0) {
      if (i + 1 >= argc) {
        char line[256];
        std::snprintf(line, sizeof line, tr("%s needs a value"), arg);
        options.error = line;
        break;
      }
      std::string value = argv[++i];
      if (std::strcmp(arg, "--record") == 0)
        options.recordFile = value;
      else if (std::strcmp(arg, "--replay") == 0)
        options.replayFile = value;
      else if (!readFrame(value, options.holdAt))
        options.error = tr("--hold-at needs a frame number from 1");
    } else {
      options.error = unknownOption(arg);
    }
  }
  if (options.error.empty() && !options.recordFile.empty() && !options.replayFile.empty())
    options.error = tr("--record and --replay cannot be used together");
  if (options.error.empty() && options.holdAt > 0 && options.replayFile.empty())
    options.error = tr("--hold-at goes with --replay");
  return options;
}

std::string helpText() {
  // One message a part, so that a new option is a new message and the rest keep their translation.
  std::string text =
      tr("Usage: glossavo [--help | --version]\n"
         "       glossavo [FILE | --words FILE] [--record FILE]\n"
         "       glossavo --check-words FILE\n"
         "       glossavo [--words FILE] --replay FILE [--hold-at N]\n"
         "A vocabulary game for Chinese-speaking learners of English.\n");
  text += "\n";
  text += tr("  -h, --help           print this help and exit\n");
  text += tr("  -V, --version        print the name and version and exit\n");
  text += tr("  FILE, --words FILE   play with the word list in FILE (see below)\n");
  text +=
      tr("  --check-words FILE   show what the list in FILE plays, and every line left\n"
         "                       out with its reason; open no window\n");
  text += tr("  --record FILE        play, and write the session to FILE (for a bug report)\n");
  text += tr("  --replay FILE        show a recorded session in a window, exactly as played\n");
  text += tr("  --hold-at N          with --replay: stop at frame N and keep it on screen\n");
  text += "\n";
  text +=
      tr("Word lists (at least 5 pairs; a line that makes no pair is named and left out):\n"
         "  text, CSV, TSV    one pair a line: English, then a tab, comma, colon or\n"
         "                    spaces, then the Chinese (or the Chinese first); more\n"
         "                    columns are chosen by a header (word, meaning, ...)\n"
         "  Quizlet export    commas between term and definition, ; between cards\n"
         "  Anki              \"Notes in Plain Text\" export (.txt) and packages (.apkg)\n"
         "  JSON              [{\"name\": \"...\", \"trans\": [\"...\"]}, ...]\n"
         "  Encodings         UTF-8, GBK, UTF-16 (Notepad's \"Unicode\")\n"
         "Numbers, IPA, HTML and parts of speech (n. v. adj.) are taken off; a long gloss\n"
         "keeps its first senses. A list can also be opened from the file manager (Open\n"
         "With Glossavo) or dropped on the start screen.\n");
  text += "\n";
  text +=
      tr("Start screen: rest the pointer on a word to see its gloss; click START to fight.\n"
         "Battle: arrows steer; Space fires the target at the enemy that translates it.\n"
         "Esc leaves a battle for a new start screen; closing the window ends the game.\n"
         "F11 or Alt+Enter: full screen, or back to a window.\n");
  text += "\n";
  text += tr("The manual: man glossavo\n");
  return text;
}

std::string versionText() { return "glossavo " GLOSSAVO_VERSION "\n"; }
