// The multimedia command parser: blanks and quotes split the words, then each verb takes its own.
#include "audio/mci_command.h"

#include <vector>

namespace {

// A command is cut into words first, then read left to right: the verb, the device, then keywords
// checked against that verb. Words are folded to lower case before matching, because the tables
// hold lower case only. The first error ends the parse and can leave `out` partly filled, so the
// record counts only when 0 is returned.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits the command into words. GBK is safe to split bytewise: the second byte of a
// two-byte character is never a blank or a double quote.
DWORD split_words(const char* text, std::vector<std::string>& words) {
  const char* p = text;
  while (*p) {
    if (is_blank(*p)) {
      ++p;
      continue;
    }
    std::string word;
    // A quote also ends an unquoted word, so `play"a b"` gives `play` and `a b`. The pair `""`
    // yields an empty word, which the parser must check for itself.
    if (*p == '"') {
      const char* start = ++p;
      while (*p && *p != '"') ++p;
      if (!*p) return MCIERR_NO_CLOSING_QUOTE;
      word.assign(start, p - start);
      ++p;
    } else {
      const char* start = p;
      while (*p && !is_blank(*p) && *p != '"') ++p;
      word.assign(start, p - start);
    }
    words.push_back(word);
  }
  return 0;
}

bool verb_from(const std::string& word, MciVerb& verb) {
  struct Entry {
    const char* word;
    MciVerb verb;
  };
  static const Entry verbs[] = {
      {"open", MciVerb::Open},     {"close", MciVerb::Close},   {"play", MciVerb::Play},
      {"pause", MciVerb::Pause},   {"resume", MciVerb::Resume}, {"stop", MciVerb::Stop},
      {"status", MciVerb::Status}, {"seek", MciVerb::Seek},
  };
  for (const Entry& e : verbs) {
    if (word == e.word) {
      verb = e.verb;
      return true;
    }
  }
  return false;
}

// "start" or "end"; a time is understood but not supported (SDL_mixer cannot seek every
// format to the millisecond); anything else is no position.
DWORD seek_target_from(const std::string& word, long& to) {
  // `to` is written only on success. For example, `1500` is refused as unsupported, while `-5` or
  // an empty word is a bad integer.
  if (word == "start")
    to = 0;
  else if (word == "end")
    to = kSeekToEnd;
  else if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
    return MCIERR_UNSUPPORTED_FUNCTION;
  else
    return MCIERR_BAD_INTEGER;
  return 0;
}

bool item_from(const std::string& word, MciItem& item) {
  if (word == "mode")
    item = MciItem::Mode;
  else if (word == "position")
    item = MciItem::Position;
  else if (word == "length")
    item = MciItem::Length;
  else if (word == "ready")
    item = MciItem::Ready;
  else
    return false;
  return true;
}

}  // namespace

std::string fold_gbk_case(const std::string& text) {
  std::string folded = text;
  for (size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    // The byte must be unsigned here: with a signed char, a lead byte would be negative and miss
    // this test. In the pair 0x81 0x41 the second byte equals 'A' and must stay. A lead byte at
    // the very end just ends the loop.
    if (c >= 0x81) {
      ++i;  // skip the character's second byte
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

DWORD parse_mci_command(const char* text, MciCommand& out) {
  // The reset matters: seekTo -1 and item None mean "not given yet" to the loop and the final
  // checks.
  out = MciCommand();
  if (!text) return MCIERR_MISSING_COMMAND_STRING;
  std::vector<std::string> words;
  DWORD error = split_words(text, words);
  if (error) return error;
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
  if (!verb_from(fold_gbk_case(words[0]), out.verb)) return MCIERR_UNRECOGNIZED_COMMAND;
  if (words.size() < 2 || words[1].empty()) return MCIERR_MISSING_DEVICE_NAME;

  if (out.verb == MciVerb::Open) {
    out.file = words[1];
    // `open Song.mp3` keeps that spelling in `file` for the lookup, but is named `song.mp3`.
    out.name = fold_gbk_case(words[1]);
  } else {
    out.name = fold_gbk_case(words[1]);
    if (out.name == "all" && out.verb != MciVerb::Close) return MCIERR_CANNOT_USE_ALL;
  }

  for (size_t i = 2; i < words.size(); ++i) {
    std::string word = fold_gbk_case(words[i]);
    if (word == "notify") continue;
    if (out.verb == MciVerb::Open && (word == "alias" || word == "type")) {
      if (i + 1 >= words.size() || words[i + 1].empty()) return MCIERR_MISSING_STRING_ARGUMENT;
      // Stepping over the argument keeps it from being read as a keyword, so `alias notify` names
      // a device. A repeated alias replaces the earlier one.
      ++i;
      if (word == "alias") out.name = fold_gbk_case(words[i]);
    } else if (out.verb == MciVerb::Play && word == "repeat") {
      out.repeat = true;
    } else if (out.verb == MciVerb::Seek && out.seekTo == -1 && word == "to") {
      if (i + 1 >= words.size()) return MCIERR_MISSING_PARAMETER;
      DWORD error = seek_target_from(fold_gbk_case(words[++i]), out.seekTo);
      // item_from writes the item, so it is tested last; a second item falls through to the
      // keyword error.
      if (error) return error;
    } else if (out.verb == MciVerb::Status && out.item == MciItem::None && item_from(word, out.item)) {
      // the one item a status query asks for
    } else {
      return MCIERR_UNRECOGNIZED_KEYWORD;
    }
  }
  // Checked after the loop because an alias may replace the name: `open all alias bgm` is
  // accepted.
  if (out.verb == MciVerb::Open && out.name == "all") return MCIERR_CANNOT_USE_ALL;
  if (out.verb == MciVerb::Status && out.item == MciItem::None) return MCIERR_MISSING_PARAMETER;
  if (out.verb == MciVerb::Seek && out.seekTo == -1) return MCIERR_MISSING_PARAMETER;
  return 0;
}
