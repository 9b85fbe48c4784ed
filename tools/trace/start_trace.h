#pragma once
// glossavo-trace --scene start: one start screen on the headless backend, frame by frame as
// the game runs it, with scripted mouse messages, one JSON object a line.
#include <iosfwd>
#include <string>

#include "start.h"

namespace trace {

struct Options;

// One line of output (without the newline): the start screen after `frame` frames. `measured`
// is what the hover test measured in that frame, or null (frame 0) to write null sizes.
std::string startFrameJson(int frame, const Start::Screen& screen, const Start::WordBoxes* measured,
                           bool started);

// The whole run: headless 900 x 600 window, crt_srand(seed), the screen opened as the game
// opens it, frame 0, then frames until `frames` or the one that takes START. Returns 0, or 2
// with `error` set when the mouse script cannot be read or is malformed.
int runStartTrace(const Options& options, std::ostream& out, std::string& error);

}  // namespace trace
