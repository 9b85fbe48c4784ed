#include "schedule.h"

#include <algorithm>
#include <cmath>

namespace learn {

namespace {
// SM-2's ease update for a grade from 0 to 5.
double nextEase(double ease, int grade) {
  int miss = 5 - grade;
  return std::max(kLeastEase, ease + 0.1 - miss * (0.08 + miss * 0.02));
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
int daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

void review(Schedule& s, Answer answer, int today) {
  if (answer == Answer::lapse) {
    // Several wrong hits in one day lower the ease once.
    if (s.lapsedDay != today) s.ease = nextEase(s.ease, kLapseGrade);
    s.reps = 0;
    s.intervalDays = 0;
    s.dueDay = today;
    s.lapsedDay = today;
    return;
  }
  if (s.dueDay != kNoDay && s.dueDay > today) return;
  s.reps += 1;
  if (s.reps == 1)
    s.intervalDays = 1;
  else if (s.reps == 2)
    s.intervalDays = 6;
  else
    s.intervalDays = static_cast<int>(std::lround(s.intervalDays * s.ease));
  s.ease = nextEase(s.ease, kRecallGrade);
  s.dueDay = today + s.intervalDays;
  if (s.reps >= kLearnedReps && s.learnedDay == kNoDay) s.learnedDay = today;
}

int learnerDay(std::time_t when) {
  std::time_t shifted = when - std::time_t{4} * 3600;
  std::tm local{};
  localtime_r(&shifted, &local);
  return daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::vector<int> choosePairs(const std::vector<PairHistory>& list, int today, std::time_t now, int count,
                             std::mt19937& chance) {
  constexpr std::time_t kRecently = std::time_t{7} * 24 * 3600;
  // The groups in the order they are taken from.
  std::vector<int> dueMissed, due, missed, fresh, met, rest;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const PairHistory& pair = list[static_cast<size_t>(i)];
    const Schedule& s = pair.schedule;
    bool missedRecently = pair.lastWrong != 0 && now - pair.lastWrong < kRecently;
    if (s.dueDay != kNoDay && s.dueDay <= today)
      (s.lapsedDay != kNoDay && s.lapsedDay >= today - 1 ? dueMissed : due).push_back(i);
    else if (missedRecently)
      missed.push_back(i);
    else if (pair.battles == 0)
      fresh.push_back(i);
    else if (s.dueDay == kNoDay)
      met.push_back(i);  // met but never answered: new to the schedule
    else
      rest.push_back(i);
  }
  for (std::vector<int>* group : {&dueMissed, &due, &missed, &fresh, &met, &rest})
    std::shuffle(group->begin(), group->end(), chance);
  // Pairs missed lately but answered since take a quarter of a battle at most, so that new
  // pairs keep coming; the rest of them wait with the pairs not yet due.
  size_t missedShare = static_cast<size_t>(count / 4);
  if (missed.size() > missedShare) {
    rest.insert(rest.begin(), missed.begin() + static_cast<std::ptrdiff_t>(missedShare), missed.end());
    missed.resize(missedShare);
  }
  // The rest come by when they fall due; the shuffle above breaks the ties.
  std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
    return list[static_cast<size_t>(a)].schedule.dueDay < list[static_cast<size_t>(b)].schedule.dueDay;
  });
  std::vector<int> chosen;
  for (const std::vector<int>* group : {&dueMissed, &due, &missed, &fresh, &met, &rest}) {
    for (int i : *group) {
      if (static_cast<int>(chosen.size()) == count) return chosen;
      chosen.push_back(i);
    }
  }
  return chosen;
}

}  // namespace learn
