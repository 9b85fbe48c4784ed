// What a learner takes away: the hardest pairs as a list that --words reads back, and the table.
#include <gtest/gtest.h>

#include "progress.h"
#include "word_list.h"

namespace {
learn::PairRecord pair(const std::string& english, const std::string& gloss, int right, int wrong) {
  learn::PairRecord r;
  r.english = english;
  r.gloss = gloss;
  r.battles = 1;
  r.rightHits = right;
  r.wrongHits = wrong;
  return r;
}

TEST(Progress, TheHardestPairsAreAListThatWordsReadsBack) {
  learn::PairMap pairs;
  // Thirty pairs met, three of them missed; two glosses that a CSV must quote.
  for (int i = 0; i < 27; ++i) {
    learn::PairRecord r = pair("word" + std::to_string(i), "\xe8\xaf\x8d" + std::to_string(i), 3, 0);
    pairs[learn::PairKey(r.english, r.gloss)] = r;
  }
  const learn::PairRecord missed[] = {pair("apple", "\xe8\x8b\xb9\xe6\x9e\x9c, \"fruit\"", 0, 5),
                                      pair("pear", "\xe6\xa2\xa8", 2, 3),
                                      pair("ice cream", "\xe5\x86\xb0,", 1, 1)};
  for (const learn::PairRecord& r : missed) pairs[learn::PairKey(r.english, r.gloss)] = r;
  learn::PairRecord unmet = pair("never", "x", 0, 0);
  unmet.battles = 0;
  pairs[learn::PairKey(unmet.english, unmet.gloss)] = unmet;

  int count = 0;
  std::string csv = learn::missedList(pairs, "ada", count);
  ListReading reading = parseWordList(csv);
  ASSERT_TRUE(reading.ok()) << reading.refusal << csv;
  ASSERT_EQ(count, 20);  // every missed pair, filled up to a battle's worth
  ASSERT_EQ(reading.words.english.size(), 20u);
  EXPECT_EQ(reading.words.english[0], "apple");
  EXPECT_EQ(reading.words.english[1], "pear");
  EXPECT_EQ(reading.words.english[2], "ice cream");
  for (const std::string& english : reading.words.english) EXPECT_NE(english, "never");
}

TEST(Progress, TheTableSaysEachFigure) {
  learn::Progress p;
  p.met = 42;
  p.learned = 7;
  p.dueToday = 3;
  p.dueThisWeek = 11;
  p.rightHits14 = 30;
  p.wrongHits14 = 10;
  std::string table = learn::progressTable("ada", p);
  for (const char* line : {"Words met: 42", "Words learned: 7", "Due today: 3", "Due this week: 11",
                           "Accuracy, last 14 days: 75 %"})
    EXPECT_NE(table.find(line), std::string::npos) << line << " in\n" << table;
  p.rightHits14 = p.wrongHits14 = 0;
  EXPECT_NE(learn::progressTable("ada", p).find("Accuracy, last 14 days: -"), std::string::npos);
}
}  // namespace
