#pragma once
// The command line. The game itself takes no arguments; what is here records a session or
// replays one. Anything the parser does not know is ignored, so a launcher that passes stray
// arguments starts the game as before.
#include <string>

struct Options {
  std::string recordFile;  // --record FILE: play, and write the session to FILE
  std::string replayFile;  // --replay FILE: show a recorded session in a window
  int holdAt = 0;          // --hold-at FRAME: with --replay, stop at FRAME and keep it on screen
  std::string error;       // a known option used wrongly; the program says it and exits with 2
};

// Reads argv[1..argc-1]. "--" ends the options: what follows is ignored.
Options parseOptions(int argc, const char* const argv[]);
