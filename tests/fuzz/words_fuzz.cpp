// The word-list reader on any bytes: a list comes back refused with its reason, or with at least
// the pairs a list needs, each one the game can draw; every line left out has its reason and is
// a line the file has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics.h"
#include "platform.h"
#include "word_fit.h"
#include "word_list.h"

// The caches the font libraries keep for the life of the process (a character of a new script
// loads a fallback font) are no leak of the reader's: as tests/lsan.supp has them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libglib\nleak:libgobject\n"
         "leak:libharfbuzz\nleak:libfreetype\nleak:libcairo\nleak:libpixman\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Entries are measured in the fonts the game draws them in.
  platform::use_backend("headless");
  initgraph(900, 600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ListReading reading = parseWordList(bytes);
  // A line ends in LF, CR LF or CR alone: at most one more line than there are of those.
  int lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  for (const ListProblem& problem : reading.leftOut) {
    if (problem.reason.empty() || problem.line < 1) std::abort();
    if (!reading.notes && problem.line > lines) std::abort();
  }
  const WordList& words = reading.words;
  if (words.english.size() != words.chinese.size() || words.english.size() != reading.lines.size())
    std::abort();
  if (!reading.ok()) return 0;
  if (words.english.size() < static_cast<size_t>(kMinListPairs)) std::abort();
  for (size_t i = 0; i < words.english.size(); ++i) {
    if (words.english[i].empty() || words.chinese[i].empty()) std::abort();
    for (unsigned char c : words.english[i])
      if (c < ' ' || c > '~') std::abort();
    if (!entryFits(words.english[i]) || !entryFits(words.chinese[i])) std::abort();
  }
  for (const ShortenedGloss& gloss : reading.shortened)
    if (gloss.pair >= words.english.size() || gloss.whole.empty()) std::abort();
  return 0;
}
