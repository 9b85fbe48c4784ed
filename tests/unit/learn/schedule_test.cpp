// Spaced review over simulated days: what each battle chooses and where each answer moves a pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "schedule.h"

namespace {
using learn::Answer;
using learn::PairHistory;

constexpr std::time_t kDay = std::time_t{24} * 3600;

// A learner's list and clock: battles are chosen and answered as a scripted player answers them.
struct Learner {
  std::vector<PairHistory> list;
  std::mt19937 chance{7};
  std::time_t now = 1800000000;  // a Friday in 2027, 08:00 UTC
  int today() const { return learn::learnerDay(now); }
  std::vector<int> battle() {
    std::vector<int> chosen = learn::choosePairs(list, today(), now, 20, chance);
    for (int i : chosen) list[static_cast<size_t>(i)].battles += 1;
    return chosen;
  }
  void answer(int i, Answer a) {
    learn::review(list[static_cast<size_t>(i)].schedule, a, today());
    if (a == Answer::lapse) list[static_cast<size_t>(i)].lastWrong = now;
  }
};

class Schedule : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(Schedule, TheLearnersDayEndsAtFourInTheMorning) {
  const std::time_t midnight = 1800057600;  // 2027-01-16 00:00 UTC
  struct Case {
    std::time_t at;
    int dayAfterMidnight;  // the day relative to the day before midnight
  };
  constexpr std::time_t kHour = 3600;
  const Case cases[] = {{midnight - kHour, 0},
                        {midnight + 3 * kHour + 3599, 0},
                        {midnight + 4 * kHour, 1},
                        {midnight + 23 * kHour, 1}};
  int before = learn::learnerDay(midnight - 3600);
  for (const Case& c : cases) EXPECT_EQ(learn::learnerDay(c.at) - before, c.dayAfterMidnight) << c.at;
}

TEST_F(Schedule, APairAnsweredRightMovesOutToDaysAndWeeks) {
  // Each day the learner plays; the pair is answered right whenever a battle chooses it.
  Learner learner;
  learner.list.resize(1);
  std::vector<int> intervals;
  for (int day = 0; day < 400 && intervals.size() < 6; ++day, learner.now += kDay) {
    std::vector<int> chosen = learner.battle();
    ASSERT_EQ(chosen.size(), 1u);
    const learn::Schedule before = learner.list[0].schedule;
    if (before.dueDay != learn::kNoDay && before.dueDay > learner.today()) continue;
    learner.answer(0, Answer::recall);
    learner.answer(0, Answer::recall);  // a second right hit in the same battle counts once
    intervals.push_back(learner.list[0].schedule.intervalDays);
  }
  // SM-2 with grade 4: 1 and 6 days, then each interval times the ease of 2.5.
  EXPECT_EQ(intervals, (std::vector<int>{1, 6, 15, 38, 95, 238}));
  EXPECT_NE(learner.list[0].schedule.learnedDay, learn::kNoDay);
}

TEST_F(Schedule, AMissedPairReturnsInTheNextBattle) {
  // Whatever else is due: 100 pairs due today, one of them missed in the last battle.
  struct Case {
    const char* what;
    int dueBefore;
  } cases[] = {{"nothing else due", 0}, {"a hundred pairs due", 100}};
  for (const Case& c : cases) {
    Learner learner;
    learner.list.resize(300);
    for (int i = 0; i < c.dueBefore; ++i) {
      learner.list[static_cast<size_t>(i)].battles = 3;
      learner.list[static_cast<size_t>(i)].schedule.reps = 2;
      learner.list[static_cast<size_t>(i)].schedule.dueDay = learner.today() - 1;
    }
    for (int round = 0; round < 10; ++round) {
      std::vector<int> first = learner.battle();
      int missed = first[static_cast<size_t>(round) % first.size()];
      learner.answer(missed, Answer::lapse);
      learner.now += 600;
      std::vector<int> next = learner.battle();
      EXPECT_NE(std::find(next.begin(), next.end(), missed), next.end()) << c.what << ", round " << round;
      learner.answer(missed, Answer::recall);
      EXPECT_EQ(learner.list[static_cast<size_t>(missed)].schedule.dueDay, learner.today() + 1);
    }
  }
}

TEST_F(Schedule, TwoHundredNewPairsAreAllMetWithinTenBattles) {
  // Right answers, no answer at all, and a few misses a battle: every pair still meets the learner.
  struct Case {
    const char* what;
    int missesPerBattle;
    bool answered;
    int battles;
  } cases[] = {{"all answered right", 0, true, 10},
               {"none answered", 0, false, 10},
               {"two missed a battle", 2, true, 12}};
  for (const Case& c : cases) {
    Learner learner;
    learner.list.resize(200);
    for (int b = 0; b < c.battles; ++b) {
      std::vector<int> chosen = learner.battle();
      ASSERT_EQ(chosen.size(), 20u);
      EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), 20u) << "a pair twice in one battle";
      for (size_t k = 0; k < chosen.size(); ++k) {
        if (!c.answered) continue;
        learner.answer(chosen[k], static_cast<int>(k) < c.missesPerBattle ? Answer::lapse : Answer::recall);
      }
      learner.now += 900;
    }
    int met = static_cast<int>(std::count_if(learner.list.begin(), learner.list.end(),
                                             [](const PairHistory& p) { return p.battles > 0; }));
    EXPECT_EQ(met, 200) << c.what;
  }
}

TEST_F(Schedule, AnUnansweredTargetCountsNothingAndBattlesInARowDiffer) {
  Learner learner;
  learner.list.resize(60);
  std::vector<int> first = learner.battle();
  for (int i : first) EXPECT_EQ(learner.list[static_cast<size_t>(i)].schedule.dueDay, learn::kNoDay);
  // Everything met and nothing answered: chance still varies the next battles.
  learner.battle();
  learner.battle();
  std::vector<int> a = learner.battle(), b = learner.battle();
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_NE(a, b);
}

TEST_F(Schedule, ALapseLowersTheEaseOnceADayAndStartsAgain) {
  learn::Schedule s;
  learn::review(s, Answer::recall, 10);
  learn::review(s, Answer::recall, 11);
  ASSERT_EQ(s.intervalDays, 6);
  learn::review(s, Answer::lapse, 17);
  learn::review(s, Answer::lapse, 17);
  EXPECT_EQ(s.reps, 0);
  EXPECT_EQ(s.dueDay, 17);
  EXPECT_NEAR(s.ease, 2.5 - 0.54, 1e-9);  // SM-2 for grade 1, once
  learn::review(s, Answer::recall, 17);
  EXPECT_EQ(s.dueDay, 18);
}
}  // namespace
