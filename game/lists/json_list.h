#pragma once
// A JSON dictionary as word apps export it: an array of objects, the English in "name" or
// "word", the gloss in "trans", "translation" or "meaning", a string or an array of senses.
#include <string>
#include <vector>

namespace lists {

struct JsonEntry {
  int line = 0;                // where the object starts in the file
  std::string english, gloss;  // UTF-8; several senses are joined with "；"
  std::string problem;         // an object without the English or the gloss: why
};

// False, with `error` set, when the text is no such array (or is not well-formed JSON).
bool readJsonList(const std::string& text, std::vector<JsonEntry>& entries, std::string& error);

}  // namespace lists
