// Glossavo: the start screen and the battle, one after the other, for as long as the window
// stays open. Closing the window ends the program (the platform layer sees to it).
// --help and --version are answered first, without touching the display. --words FILE plays
// with the word list in FILE instead of the built-in bank; a list that cannot be used is
// reported on stderr and the program exits with status 2, before any window opens. --record FILE
// writes the session to FILE as it is played; --replay FILE shows a recorded one.
#include <cstdio>
#include <string>

#include "graphics.h"
#include "learning.h"
#include "listeners.h"
#include "messages.h"
#include "options.h"
#include "outer_loop.h"
#include "platform.h"
#include "progress.h"
#include "session.h"
#include "sound/learn_sound.h"
#include "word_list.h"

namespace {
// Writes the text to stdout; a failed write (a full disk, a closed pipe) is an error.
int print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("glossavo: cannot write to standard output");
    return 1;
  }
  return 0;
}

int replayInWindow(const Options& options) {
  recording::Parsed parsed;
  std::string error;
  if (!session::loadRecording(options.replayFile, parsed, error)) {
    std::fprintf(stderr, "glossavo: %s\n", error.c_str());
    return 2;
  }
  if (!parsed.warning.empty()) std::fprintf(stderr, "glossavo: %s\n", parsed.warning.c_str());
  session::ReplayOptions replayOptions;
  replayOptions.holdAt = options.holdAt;
  // A learning session's recording says what each scene was given; no store is opened.
  if (learn::isLearningRecording(parsed)) replayOptions.extraHooks = learn::replayHooks(parsed);
  session::ReplayOutcome outcome = session::replay(parsed, replayOptions);
  std::fprintf(stderr, "glossavo: %s\n", outcome.message.c_str());
  return outcome.status;
}
CycleHooks learningHooks(const Options& options) {
  learn::LearnOptions learning;
  learning.learner = options.learner;
  learning.level = options.level;
  learning.muted = options.mute;
  learning.list = learn::listName(options.wordsFile);
  CycleHooks hooks = learn::startLearning(learning);
  // Sound only listens: to the battle's events through the learning layer, and to each
  // start-screen frame for the word the pointer stops on.
  startLearnSound(learn::learningMuted());
  learn::addBattleListener(soundOnBattleEvent);
  addLearnSoundHooks(hooks);
  return hooks;
}
}  // namespace

int main(int argc, char* argv[]) {
  const Options options = parseOptions(argc, argv);
  if (options.help) return print(helpText());
  if (options.version) return print(versionText());
  if (!options.error.empty()) {
    std::fprintf(stderr, "glossavo: %s\n", options.error.c_str());
    return 2;
  }
  // The desktop knows the game's windows by the desktop entry's StartupWMClass and shows the ship.
  IMAGE ship;
  loadimage(&ship, "plan.png", 0, 0, false);
  platform::set_window_identity("glossavo", &ship);
  if (!options.wordsFile.empty() && !loadWordListOption(options.wordsFile, stderr, "glossavo")) return 2;
  // The learning mode speaks the learner's language (the game as it is keeps its own text).
  if (options.learn || options.progress || !options.exportMissed.empty()) init_messages();
  if (options.progress || !options.exportMissed.empty())
    return learn::progressMain("", options.learner, options.chartFile, options.exportMissed);
  if (!options.replayFile.empty()) return replayInWindow(options);
  if (!options.recordFile.empty()) {
    // Before any window opens: a file that cannot be created stops the program here.
    std::string error;
    if (!session::startRecording(options.recordFile, nullptr, error)) {
      std::fprintf(stderr, "glossavo: %s\n", error.c_str());
      return 2;
    }
    CycleHooks hooks = session::recordingHooks();
    if (options.learn) hooks = chainHooks(hooks, learningHooks(options));
    for (;;) runCycle(hooks);
  }
  if (options.learn) {
    CycleHooks hooks = learningHooks(options);
    for (;;) runCycle(hooks);
  }
  for (;;) runCycle();
}
