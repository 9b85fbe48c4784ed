// The battle's texts exactly as they must read: the heads-up line and the target beside the
// ship, each compared pixel for pixel with the outlined text it must be; and the letter
// particles in their own colours.
#include <cstdlib>
#include <string>
#include <vector>

#include "game.h"
#include "headless.h"
#include "outlined_text.h"
#include "sprites.h"
#include "start.h"

namespace {

std::vector<COLORREF> region(int x0, int y0, int x1, int y1) {
  std::vector<COLORREF> pixels;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) pixels.push_back(platform::pixel(x, y));
  return pixels;
}

class BattleTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    openHeadless(600, 800);
    // Transparent sprites: only the texts reach the canvas.
    plane = IMAGE(20, 10);
    zdan = IMAGE(4, 8);
    guai1 = IMAGE(30, 30);
    guai2 = IMAGE(40, 40);
    crt_srand(1);
    game = Game();
    game.stars.clear();
    game.words[3] = {"vocabulary", "词汇表"};
    game.player.x = 100;
    game.player.y = 600;
  }

  // The pixels of the area after the battle frame, and after drawing only `expected` there.
  struct Compared {
    std::vector<COLORREF> drawn, expected;
  };
  Compared compare(int x0, int y0, int x1, int y1, int x, int y, const std::string& expected, COLORREF colour,
                   int size) {
    Compared c;
    game.draw();
    c.drawn = region(x0, y0, x1, y1);
    cleardevice();
    Start::drawOutlinedText(x, y, expected, colour, size);
    c.expected = region(x0, y0, x1, y1);
    return c;
  }

  Game game;
};

}  // namespace

TEST_F(BattleTexts, HeadsUpLineReadsHpScoreAndTheTargetSideShown) {
  struct Case {
    const char* what;
    int hp, score, target;
    bool english;
    const char* line;
  } cases[] = {
      {"no target", 10, 0, -1, true, "HP: 10   Score: 0   Target: 无目标"},
      {"English target", 7, 40, 3, true, "HP: 7   Score: 40   Target: vocabulary"},
      {"Chinese target", 7, 40, 3, false, "HP: 7   Score: 40   Target: 词汇表"},
      {"negative HP", -1, 120, 3, true, "HP: -1   Score: 120   Target: vocabulary"},
      {"target past the pairs", 3, 0, 20, true, "HP: 3   Score: 0   Target: 无目标"},
  };
  for (const Case& c : cases) {
    game.player.hp = c.hp;
    game.score = c.score;
    game.targetWord = c.target;
    game.targetIsEnglish = c.english;
    Compared hud = compare(0, 0, 600, 40, 10, 10, c.line, 0xFFFFFF, 20);
    EXPECT_TRUE(hud.drawn == hud.expected) << c.what << ": the line is not \"" << c.line << "\"";
  }
}

TEST_F(BattleTexts, TargetBesideTheShipIsTheSideTheBulletCarries) {
  for (bool english : {true, false}) {
    game.targetWord = 3;
    game.targetIsEnglish = english;
    const std::string& side = english ? game.words[3].first : game.words[3].second;
    Compared beside = compare(100, 560, 400, 600, 120, 570, side, 0xFFFF64, 16);
    EXPECT_TRUE(beside.drawn == beside.expected) << "English " << english;
  }
}

TEST_F(BattleTexts, LetterParticlesAreDrawnInTheirColoursWhileAlive) {
  struct Particle {
    float x, y;
    int life;
    char letter;
    COLORREF colour;
  };
  const Particle particles[] = {
      {200.0f, 300.0f, 9, 'W', RGB(230, 40, 200)},
      {300.0f, 300.0f, 9, 'M', RGB(40, 220, 60)},
      {400.0f, 300.0f, 0, 'W', RGB(230, 40, 200)},  // burnt out: not drawn
  };
  for (const Particle& p : particles)
    game.letterParticles.push_back({p.x, p.y, 0, 0, p.life, p.letter, p.colour});
  game.draw();
  for (const Particle& p : particles) {
    // Antialiased on black, a letter's pixels are its colour at some strength: the strongest
    // is the colour itself.
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    int lit = 20 * 20 - countColour(BLACK, x, y, x + 20, y + 20);
    Rgb strongest{0, 0, 0};
    for (int py = y; py < y + 20; ++py)
      for (int px = x; px < x + 20; ++px) {
        Rgb c = rgbAt(px, py);
        if (c.r + c.g + c.b > strongest.r + strongest.g + strongest.b) strongest = c;
      }
    if (p.life > 0) {
      Rgb want{int(p.colour & 0xFF), int((p.colour >> 8) & 0xFF), int((p.colour >> 16) & 0xFF)};
      EXPECT_GT(lit, 20) << p.letter << " at " << x << " is drawn";
      EXPECT_LE(
          std::abs(strongest.r - want.r) + std::abs(strongest.g - want.g) + std::abs(strongest.b - want.b),
          30)
          << p.letter << " at " << x << ": strongest pixel " << strongest << ", colour " << want;
    } else {
      EXPECT_EQ(lit, 0) << "a particle with no life left is not drawn";
    }
  }
}
