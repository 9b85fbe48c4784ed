#pragma once
// glossavo-trace --replay FILE [--verify] [--sprites DIR]: a recorded session replayed headless
// as fast as it runs; glossavo-trace --digest PNG: the digest a recording gives that picture.

namespace trace {

// True when the command line asks for one of these (argv[1] is --replay or --digest).
bool isReplayCommand(int argc, const char* const* argv);
// Runs it; returns the exit status.
int runReplayCommand(int argc, const char* const* argv, const char* defaultSpritesDir);

}  // namespace trace
