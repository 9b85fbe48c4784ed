// Measuring word-list entries in the fonts the game draws them in.
#include "word_fit.h"

#include <algorithm>
#include <unordered_map>

#include "game.h"
#include "graphics.h"
#include "outlined_text.h"
#include "start.h"

namespace {
// Outlined text reaches one pixel beyond its own width on each side.
constexpr int kOutline = 1;
// How far a text's measured width may stray from the sum of its characters' widths (kerning,
// rounding, the ink of the last glyph): a pixel a character and a few over.
int estimateSlack(int characters) { return 4 + characters; }

enum Face { heads_up, label, gloss_box };

void useFace(Face face) {
  if (face == gloss_box)
    settextstyle(Start::kGlossSize, 0, "Comic Sans MS");
  else
    Start::setSmoothFont(face == heads_up ? kHeadsUpSize : kLabelSize, "Comic Sans MS");
}

int measured(Face face, const std::string& gbk) {
  useFace(face);
  return textwidth(gbk.c_str());
}

// The characters of a GBK text, one or two bytes each.
template <typename Visit>
void eachCharacter(const std::string& gbk, Visit visit) {
  for (size_t i = 0; i < gbk.size();) {
    size_t length = static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
    visit(gbk.substr(i, length));
    i += length;
  }
}

// The sum of the characters' widths, each measured once, and the number of characters.
int estimated(Face face, const std::string& gbk, int& characters) {
  static std::unordered_map<std::string, int> widths[3];
  int sum = 0;
  characters = 0;
  eachCharacter(gbk, [&](const std::string& character) {
    auto found = widths[face].find(character);
    if (found == widths[face].end()) found = widths[face].emplace(character, measured(face, character)).first;
    sum += found->second;
    ++characters;
  });
  return sum;
}

// What the heads-up line shows before the target, at its widest budgeted HP and score.
std::string headsUpPrefix() {
  std::string line = headsUpLine(kBudgetHp, kBudgetScore, "|");
  line.pop_back();
  return line;
}

// Whether `gbk` drawn in `face` after `prefix` (already measured: `prefixWidth`) stays within
// `room` pixels.
bool fitsWithin(Face face, const std::string& prefix, int prefixWidth, const std::string& gbk, int room) {
  int characters = 0;
  int guess = prefixWidth + estimated(face, gbk, characters);
  int slack = estimateSlack(characters);
  if (guess + slack <= room) return true;
  if (guess - slack > room) return false;
  return measured(face, prefix + gbk) <= room;
}

int headsUpPrefixWidth() {
  static const int width = measured(heads_up, headsUpPrefix());
  return width;
}
}  // namespace

int headsUpRoom() { return kBattleWidth - kHeadsUpX - kOutline - headsUpPrefixWidth(); }

bool entryFits(const std::string& gbk) {
  if (gbk.size() > static_cast<size_t>(kMaxEntryBytes)) return false;
  // The whole line as the battle draws it, so that the limit is the drawing's own.
  if (!fitsWithin(heads_up, headsUpPrefix(), headsUpPrefixWidth(), gbk, kBattleWidth - kHeadsUpX - kOutline))
    return false;
  // Implied by the heads-up line today (a smaller font, a window as wide), checked all the same.
  if (!fitsWithin(label, "", 0, gbk, kBattleWidth - 2 * kOutline)) return false;
  return fitsWithin(gloss_box, "", 0, gbk, kStartWidth - 10);
}

int roomInChineseCharacters() {
  int characters = 0;
  return std::max(1, headsUpRoom() / std::max(1, estimated(heads_up, "\xD6\xD0", characters)));  // 中
}

int roomInLetters() {
  int characters = 0;
  return std::max(1, headsUpRoom() / std::max(1, estimated(heads_up, "a", characters)));
}
