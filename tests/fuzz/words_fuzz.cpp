// The word-list reader on any bytes: a list comes back with pairs the game can draw, or the
// problems, each at a line the file has, never more than are reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics.h"
#include "platform.h"
#include "word_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Entries are measured in the fonts the game draws them in.
  platform::use_backend("headless");
  initgraph(900, 600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ListReading reading = parseWordList(bytes);
  int lines = 1;
  for (char c : bytes) lines += c == '\n';
  if (reading.problems.size() > static_cast<size_t>(kMaxReportedProblems) || reading.unreported < 0)
    std::abort();
  if (reading.unreported > 0 && reading.problems.size() != static_cast<size_t>(kMaxReportedProblems))
    std::abort();
  for (const ListProblem& problem : reading.problems)
    if (problem.reason.empty() || problem.line < 0 || problem.line > lines) std::abort();
  const WordList& words = reading.words;
  if (words.english.size() != words.chinese.size()) std::abort();
  if (!reading.ok()) return 0;
  for (size_t i = 0; i < words.english.size(); ++i) {
    if (words.english[i].empty() || words.chinese[i].empty()) std::abort();
    for (unsigned char c : words.english[i])
      if (c < ' ' || c > '~') std::abort();
  }
  return 0;
}
