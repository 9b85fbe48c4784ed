#pragma once
// A word list of the player's own (glossavo --words FILE), read and checked before any window
// opens, then put in place of the built-in bank.
//
// The file: one pair a line, the English word or phrase, a tab or a comma, then the gloss.
// UTF-8, with or without a byte-order mark, or GBK/GB18030. Blank lines and lines starting with
// '#' are skipped; fields may be in double quotes as spreadsheets write them; a first line that
// is a spreadsheet's header row is skipped.
#include <cstdio>
#include <string>
#include <vector>

struct WordList {
  std::vector<std::string> english;  // printable ASCII
  std::vector<std::string> chinese;  // GBK bytes, parallel to english
};

struct ListProblem {
  int line = 0;  // from 1; 0 for the file as a whole
  std::string reason;
};

struct ListReading {
  WordList words;
  std::vector<ListProblem> problems;  // the first kMaxReportedProblems, in line order
  int unreported = 0;                 // further bad lines, counted only
  bool ok() const { return problems.empty(); }
};

// A list of 1300 pairs takes about 20 kB: a megabyte leaves room for any class's list and
// keeps a wrong file (a video, a log) from being read at all.
constexpr long kMaxListBytes = 1L << 20;
// A battle draws 20 different pairs; with fewer it would draw forever.
constexpr int kMinListPairs = 20;
constexpr int kMaxReportedProblems = 20;

// Opens and reads the file (regular files only: a FIFO or a device could block or never end).
ListReading readWordList(const std::string& path);
// Decodes and checks a whole file's bytes.
ListReading parseWordList(const std::string& bytes);

// One line per problem, "PATH:LINE: reason" (or "PATH: reason"), each ending in a newline.
std::string describeProblems(const std::string& path, const ListReading& reading);

// Puts the list in place of the built-in bank: every later draw from the bank is made from it.
void useWordList(const WordList& list);

// The whole of --words for a program's main: reads the file and, when it is good, uses it;
// otherwise writes every problem to `err`, each line starting with "program: ", and returns
// false (the program then exits with status 2).
bool loadWordListOption(const std::string& path, std::FILE* err, const char* program);
