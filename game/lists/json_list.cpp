// A small JSON reader for the one shape word apps write. Nesting is limited, so a hostile file
// cannot exhaust the stack.
#include "lists/json_list.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "lists/unicode_text.h"
#include "messages.h"

namespace lists {

namespace {

constexpr int kMaxDepth = 32;
// More values than a list of the longest kind holds (an entry is a few): a file of them is refused.
constexpr size_t kMaxValues = 4000000;
constexpr size_t kMaxEntries = 500000;  // as many as the longest text list has lines

struct Value {
  enum Kind { none, string, array, object, other } kind = none;
  std::string text;                                    // a string
  std::vector<Value> items;                            // an array
  std::vector<std::pair<std::string, Value>> members;  // an object
  int line = 0;
};

struct Reader {
  const std::string& text;
  size_t at = 0;
  int line = 1;
  std::string error;
  size_t values = 0;
  // The items of the list itself (an array at the top, or in the object at the top) are handed
  // to this as they are read, not kept: a long list is never held as a tree.
  std::function<void(const Value&, int depth)> item;

  void blanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      if (text[at] == '\n') ++line;
      ++at;
    }
  }
  bool fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }
  bool hex4(unsigned& value) {
    if (at + 4 > text.size()) return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[at++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        return false;
    }
    return true;
  }
  bool string(std::string& out) {
    ++at;  // the opening quote
    while (at < text.size() && text[at] != '"') {
      char c = text[at++];
      if (c == '\n') return fail(tr("a JSON string runs over the end of its line"));
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= text.size()) break;
      char e = text[at++];
      unsigned value = 0;
      switch (e) {
        case 'n':
        case 'r':
        case 't': out += ' '; break;
        case 'b':
        case 'f': break;
        case 'u':
          if (!hex4(value)) return fail(tr("a JSON \\u escape is not four hexadecimal digits"));
          if (value >= 0xD800 && value < 0xDC00) {
            unsigned low = 0;
            if (at + 2 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
              return fail(tr("a JSON \\u escape is half a character"));
            at += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
              return fail(tr("a JSON \\u escape is half a character"));
            value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
          } else if (value >= 0xDC00 && value < 0xE000) {
            return fail(tr("a JSON \\u escape is half a character"));
          }
          appendUtf8(out, value);
          break;
        default: out += e;
      }
    }
    if (at >= text.size()) return fail(tr("a JSON string is not closed"));
    ++at;
    return true;
  }
  bool value(Value& v, int depth) {
    if (depth > kMaxDepth) return fail(tr("the JSON is nested too deeply"));
    if (++values > kMaxValues) return fail(tr("the JSON holds far more entries than a word list"));
    blanks();
    v.line = line;
    if (at >= text.size()) return fail(tr("the JSON ends too soon"));
    char c = text[at];
    if (c == '"') {
      v.kind = Value::string;
      return string(v.text);
    }
    if (c == '[' || c == '{') {
      bool isArray = c == '[';
      v.kind = isArray ? Value::array : Value::object;
      ++at;
      blanks();
      if (at < text.size() && text[at] == (isArray ? ']' : '}')) {
        ++at;
        return true;
      }
      for (;;) {
        blanks();
        if (isArray && depth <= 1 && item) {
          Value one;
          if (!value(one, depth + 1)) return false;
          item(one, depth);
          if (!error.empty()) return false;
        } else if (isArray) {
          v.items.emplace_back();
          if (!value(v.items.back(), depth + 1)) return false;
        } else {
          if (at >= text.size() || text[at] != '"')
            return fail(tr("a JSON object's member has no name in quotes"));
          std::string name;
          if (!string(name)) return false;
          blanks();
          if (at >= text.size() || text[at] != ':')
            return fail(tr("a JSON member has no colon after its name"));
          ++at;
          v.members.emplace_back(name, Value());
          if (!value(v.members.back().second, depth + 1)) return false;
        }
        blanks();
        if (at < text.size() && text[at] == ',') {
          ++at;
          continue;
        }
        if (at < text.size() && text[at] == (isArray ? ']' : '}')) {
          ++at;
          return true;
        }
        return fail(tr("a comma or a closing bracket is missing in the JSON"));
      }
    }
    // A number, true, false or null: read over, not kept.
    size_t start = at;
    while (at < text.size() && std::string(",]}} \t\r\n").find(text[at]) == std::string::npos) ++at;
    if (at == start) return fail(tr("the JSON holds a character out of place"));
    v.kind = Value::other;
    return true;
  }
};

const Value* member(const Value& object, std::initializer_list<const char*> names) {
  for (const char* name : names)
    for (const auto& m : object.members)
      if (m.first == name) return &m.second;
  return nullptr;
}

// A string, or an array of strings as senses joined with "；".
bool textOf(const Value* v, std::string& out) {
  if (v == nullptr) return false;
  if (v->kind == Value::string) {
    out = v->text;
    return true;
  }
  if (v->kind != Value::array) return false;
  out.clear();
  for (const Value& item : v->items) {
    if (item.kind != Value::string || trimmed(item.text).empty()) continue;
    if (!out.empty()) out += u8"\uFF1B";
    out += trimmed(item.text);
  }
  return !out.empty();
}

}  // namespace

bool readJsonList(const std::string& text, std::vector<JsonEntry>& entries, std::string& error) {
  Reader reader{text, 0, 1, std::string(), 0, nullptr};
  bool anyList = false;
  reader.item = [&](const Value& item, int depth) {
    anyList = true;
    if (item.kind != Value::object && depth == 1) return;  // another array beside the list: not words
    if (entries.size() >= kMaxEntries) {
      reader.fail(tr("the JSON holds far more entries than a word list"));
      return;
    }
    JsonEntry entry;
    entry.line = item.line;
    if (item.kind != Value::object) {
      entry.problem = tr("this JSON entry is not an object with a word and its gloss");
    } else if (!textOf(member(item, {"name", "word", "english", "term", "headWord"}), entry.english)) {
      entry.problem = tr("this JSON entry has no English word (\"name\" or \"word\")");
    } else if (!textOf(member(item, {"trans", "translation", "meaning", "definition", "chinese"}),
                       entry.gloss)) {
      entry.problem = tr("this JSON entry has no gloss (\"trans\", \"translation\" or \"meaning\")");
    }
    entries.push_back(entry);
  };
  Value root;
  if (!reader.value(root, 0)) {
    char line[512];
    std::snprintf(line, sizeof line, tr("line %d: %s; the file cannot be read as JSON"), reader.line,
                  reader.error.c_str());
    error = line;
    return false;
  }
  reader.blanks();
  if (reader.at != text.size()) {
    error = tr("the JSON goes on after its closing bracket");
    return false;
  }
  // An array at the top, or in the object at the top, as some apps write it: {"words": [...]}.
  if (!anyList && root.kind != Value::array) {
    error = tr("the JSON is not a list of words (an array of objects with \"name\" and \"trans\")");
    return false;
  }
  return true;
}

}  // namespace lists
