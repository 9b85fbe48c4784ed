#pragma once
// The mouse script of glossavo-trace's start-screen replay: one message a line, "F MSG X Y".
#include <string>
#include <vector>

#include "winshim.h"

namespace trace {

// A mouse message pushed into the queue before frame `frame` (counted from 1) runs.
struct ScriptedMouse {
  int frame;
  UINT message;
  int x;
  int y;
  int wheel;  // WHEEL: one notch away from the user (120); 0 for the others
};

// One message a line: "F MSG X Y" with MSG MOVE, LDOWN, LUP, RDOWN, RUP or WHEEL, X and Y
// whole numbers (a minus sign allowed: the pointer may be left of or above the window); '#'
// starts a comment; blank lines are allowed. Messages keep the order of the lines. On a
// malformed line returns false and says which in `error`.
bool parseMouseScript(const std::string& text, std::vector<ScriptedMouse>& messages, std::string& error);

}  // namespace trace
