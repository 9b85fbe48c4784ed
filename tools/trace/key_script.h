#pragma once
// The key script of glossavo-trace: one span a line, "A-B KEY..." or "A KEY...".
#include <string>
#include <vector>

namespace trace {

// Keys held over frames first..last (inclusive, counted from 1).
struct KeySpan {
  int first = 0;
  int last = 0;
  std::vector<int> keys;  // virtual-key codes
};

// One span a line: "A-B KEY..." or "A KEY...", keys UP, DOWN, LEFT, RIGHT, SPACE; '#' starts a
// comment; blank lines are allowed. On a malformed line returns false and says which in `error`.
bool parseKeyScript(const std::string& text, std::vector<KeySpan>& spans, std::string& error);

// Is the key held in the frame? Overlapping spans add up.
bool keyHeldInFrame(const std::vector<KeySpan>& spans, int frame, int vk);

// The virtual-key codes a script can name, in the order UP, DOWN, LEFT, RIGHT, SPACE.
extern const int kScriptKeys[5];

// The lines of a script that say something: '#' starts a comment, blank lines are skipped. Each
// comes with its number (from 1), for error messages.
struct ScriptLine {
  int number = 0;
  std::string text;  // without its comment
};
std::vector<ScriptLine> scriptLines(const std::string& text);

// A whole decimal number of digits only, at most `max`.
bool parseWholeNumber(const std::string& text, long long max, long long& value);

}  // namespace trace
