// The key script of glossavo-trace: which keys are held in which frames.
#include "key_script.h"

#include <climits>
#include <sstream>

#include "winshim.h"

namespace trace {

// Turns the text of a key script into spans of held keys, and answers whether a span holds a given
// key in a given frame. parseKeyScript takes the lines that scriptLines leaves once comments are
// cut, and reads from each a frame range and then key names. Spans stay in script order and may
// overlap. parseWholeNumber and scriptLines are open to the mouse script too, so a change to them
// alters both formats.
const int kScriptKeys[5] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE};

// A whole decimal number of digits only, at most `max`.
bool parseWholeNumber(const std::string& text, long long max, long long& value) {
  // Eighteen digits stay below the limit of a long long, so the loop cannot overflow before `max`
  // is checked. Leading zeros count towards the eighteen.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= max;
}

namespace {

int keyNamed(const std::string& name) {
  if (name == "UP") return VK_UP;
  if (name == "DOWN") return VK_DOWN;
  if (name == "LEFT") return VK_LEFT;
  if (name == "RIGHT") return VK_RIGHT;
  if (name == "SPACE") return VK_SPACE;
  // 0 is no virtual-key code, so it can stand for an unknown name.
  return 0;
}

// "A" or "A-B", frames counted from 1, A <= B.
bool parseFrameRange(const std::string& text, int& first, int& last) {
  // Splitting at the first dash means "3-" and "-3" leave an empty half and "1-2-3" leaves "2-3",
  // which parseWholeNumber refuses.
  size_t dash = text.find('-');
  long long a = 0;
  long long b = 0;
  if (dash == std::string::npos) {
    if (!parseWholeNumber(text, INT_MAX, a)) return false;
    b = a;
  } else if (!parseWholeNumber(text.substr(0, dash), INT_MAX, a) ||
             !parseWholeNumber(text.substr(dash + 1), INT_MAX, b)) {
    return false;
  }
  if (a < 1 || b < a) return false;
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

}  // namespace

bool parseKeyScript(const std::string& text, std::vector<KeySpan>& spans, std::string& error) {
  spans.clear();
  for (const ScriptLine& line : scriptLines(text)) {
    std::istringstream words(line.text);
    std::string range;
    words >> range;
    KeySpan span;
    std::string where = "key script line " + std::to_string(line.number) + ": ";
    if (!parseFrameRange(range, span.first, span.last)) {
      error = where + "'" + range + "' is not a frame A or a span A-B with 1 <= A <= B";
      return false;
    }
    std::string name;
    while (words >> name) {
      int vk = keyNamed(name);
      if (vk == 0) {
        error = where + "unknown key '" + name + "' (UP, DOWN, LEFT, RIGHT or SPACE)";
        return false;
      }
      span.keys.push_back(vk);
    }
    if (span.keys.empty()) {
      error = where + "no key named";
      return false;
    }
    spans.push_back(span);
  }
  return true;
}

std::vector<ScriptLine> scriptLines(const std::string& text) {
  std::vector<ScriptLine> said;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so error messages give the line's place in the file.
    ++number;
    size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;  // blank or comment only
    said.push_back(ScriptLine{number, line});
  }
  return said;
}

bool keyHeldInFrame(const std::vector<KeySpan>& spans, int frame, int vk) {
  for (const KeySpan& span : spans) {
    if (frame < span.first || frame > span.last) continue;
    for (int key : span.keys) {
      if (key == vk) return true;
    }
  }
  return false;
}

}  // namespace trace
