// The mouse script of the start-screen replay: which messages reach the queue before which frame.
#include "mouse_script.h"

#include <climits>
#include <sstream>

#include "key_script.h"

namespace trace {

namespace {

// Parses the start screen's mouse script into ScriptedMouse records, kept in line order. A line
// must hold a frame from 1, a message name and two coordinates; the first line that fails ends the
// parse with an error naming it. Splitting into lines and reading digits are left to the key
// script's helpers, so comments and blank lines work alike in both scripts.
constexpr long long kLargestCoordinate = 100000;

bool messageNamed(const std::string& name, UINT& message) {
  struct Name {
    const char* text;
    UINT message;
  };
  static const Name names[] = {{"MOVE", WM_MOUSEMOVE}, {"LDOWN", WM_LBUTTONDOWN},
                               {"LUP", WM_LBUTTONUP},  {"RDOWN", WM_RBUTTONDOWN},
                               {"RUP", WM_RBUTTONUP},  {"WHEEL", WM_MOUSEWHEEL}};
  for (const Name& n : names) {
    if (name == n.text) {
      message = n.message;
      return true;
    }
  }
  return false;
}

// A whole number with an optional minus sign, within +-kLargestCoordinate.
bool parseCoordinate(const std::string& text, int& value) {
  // The sign is cut off first because parseWholeNumber takes digits only: "-40" is read as 40 and
  // negated, while "-" and "--5" fail.
  bool negative = !text.empty() && text[0] == '-';
  long long magnitude = 0;
  if (!parseWholeNumber(negative ? text.substr(1) : text, kLargestCoordinate, magnitude)) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

bool parseMouseScript(const std::string& text, std::vector<ScriptedMouse>& messages, std::string& error) {
  messages.clear();
  for (const ScriptLine& line : scriptLines(text)) {
    std::istringstream words(line.text);
    std::string frame, name, x, y, extra;
    words >> frame;
    std::string where = "mouse script line " + std::to_string(line.number) + ": ";
    ScriptedMouse m{};
    long long f = 0;
    if (!parseWholeNumber(frame, INT_MAX, f) || f < 1) {
      error = where + "'" + frame + "' is not a frame number from 1";
      return false;
    }
    m.frame = static_cast<int>(f);
    if (!(words >> name) || !messageNamed(name, m.message)) {
      error = where + "unknown message '" + name + "' (MOVE, LDOWN, LUP, RDOWN, RUP or WHEEL)";
      return false;
    }
    // The last read succeeds only when a fifth word follows, so "3 MOVE 10 20 5" is refused.
    if (!(words >> x >> y) || !parseCoordinate(x, m.x) || !parseCoordinate(y, m.y) || (words >> extra)) {
      error = where + "needs F MSG X Y with X and Y whole numbers";
      return false;
    }
    m.wheel = m.message == WM_MOUSEWHEEL ? 120 : 0;
    messages.push_back(m);
  }
  return true;
}

}  // namespace trace
