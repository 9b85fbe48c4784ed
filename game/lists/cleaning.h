#pragma once
// What people put around a word and its gloss, taken off: numbers before the word, IPA after it,
// HTML from Anki and web pages, spaces of every width, parts of speech before the senses; and a
// gloss of many senses shortened to its leading senses.
#include <string>
#include <vector>

namespace lists {

// HTML tags removed (a <br>, <div>, <p> or <li> becomes a break between senses, written "；"),
// entities decoded, Anki's [sound:...] dropped.
std::string withoutHtml(const std::string& text);

// The English side: without HTML, a leading number ("1.", "12)", "3、"), IPA in slashes or
// brackets, blanks of any width at either end; curly quotes, dashes and full-width letters
// become their plain forms.
std::string cleanEnglish(const std::string& text);

// True when the text ends in a part-of-speech marker ("n.", "adj.", "n./v.") that belongs to the
// gloss after it; `start` is where the marker begins.
bool endsInPartOfSpeech(const std::string& text, size_t& start);

struct CleanGloss {
  std::string text;               // UTF-8
  std::vector<size_t> senseEnds;  // where each sense but the last ends in `text`
};

// The gloss: without HTML and parts of speech, blanks trimmed, with where its senses end (at
// "；" ";" "，" "," "、" outside brackets).
CleanGloss cleanGloss(const std::string& text);

}  // namespace lists
