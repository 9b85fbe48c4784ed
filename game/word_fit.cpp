// Measuring word-list entries in the fonts the game draws them in.
#include "word_fit.h"

#include "game.h"
#include "graphics.h"
#include "outlined_text.h"
#include "start.h"

namespace {
// Outlined text reaches one pixel beyond its own width on each side.
constexpr int kOutline = 1;

int smoothWidth(int size, const std::string& gbk) {
  Start::setSmoothFont(size, "Comic Sans MS");
  return textwidth(gbk.c_str());
}

// What the heads-up line shows before the target, at its widest budgeted HP and score.
std::string headsUpPrefix() {
  std::string line = headsUpLine(kBudgetHp, kBudgetScore, "|");
  line.pop_back();
  return line;
}
}  // namespace

int headsUpRoom() { return kBattleWidth - kHeadsUpX - kOutline - smoothWidth(kHeadsUpSize, headsUpPrefix()); }

std::string entryFitProblem(const std::string& gbk) {
  if (gbk.size() > static_cast<size_t>(kMaxEntryBytes))
    return "longer than " + std::to_string(kMaxEntryBytes) + " bytes";
  // The whole line as the battle draws it, so that the limit is the drawing's own.
  int line = smoothWidth(kHeadsUpSize, headsUpPrefix() + gbk);
  if (kHeadsUpX + line + kOutline > kBattleWidth) {
    return "too long for the battle's heads-up line (" + std::to_string(smoothWidth(kHeadsUpSize, gbk)) +
           " pixels wide at its font; " + std::to_string(headsUpRoom()) + " fit)";
  }
  // Implied by the heads-up line today (a smaller font, a window as wide), checked all the same.
  if (smoothWidth(kLabelSize, gbk) + 2 * kOutline > kBattleWidth) return "too wide for an enemy's label";
  settextstyle(Start::kGlossSize, 0, "Comic Sans MS");
  if (textwidth(gbk.c_str()) + 10 > kStartWidth) return "too wide for the start screen's gloss box";
  return std::string();
}
