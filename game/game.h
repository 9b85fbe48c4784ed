#pragma once
// One battle: the twenty word pairs it plays with, the ship, the target, every entity list and
// the counters. Update steps the battle by one frame; draw paints it and changes nothing.
#include <string>
#include <utility>
#include <vector>

#include "graphics.h"

struct Enemy;

struct Player {
  int x;
  int y;
  int hp;
  int fireCooldown;

  // Do the ship's box and the enemy's box touch? Closed boxes of half the sprite sizes.
  bool collideWith(const Enemy& enemy) const;
};

struct Enemy {
  int x;
  int y;
  int type;  // 1: fast, one hit; 0: slow, two hits
  int hp;
  bool alive;
  int wordIndex;
  bool isEnglish;
};

struct Bullet {
  int x;
  int y;
  int wordIndex;
  bool isEnglish;
  bool alive;
};

struct LetterParticle {
  float x;
  float y;
  float vx;
  float vy;
  int life;
  char letter;
  COLORREF color;
};

struct Shockwave {
  int x;
  int y;
  int radius;
  int maxRadius;
  int alpha;
};

struct Star {
  int x;
  int y;
  int brightness;
};

class Game {
 public:
  std::vector<std::pair<std::string, std::string>> words;  // (English, gloss) of this battle
  Player player;
  int targetWord;  // index into words, -1 for no target
  bool targetIsEnglish;
  std::vector<Bullet> bullets;
  std::vector<Enemy> enemies;
  std::vector<LetterParticle> letterParticles;
  std::vector<Shockwave> shockwaves;
  std::vector<Star> stars;
  int score;
  int frameCount;
  int gameOver;

  Game();
  void update();
  void draw() const;

  void spawnLetterBurst(int x, int y, int count, COLORREF color);
  void spawnShockwave(int x, int y, int maxRadius);

 private:
  // Creation.
  void chooseWords();
  void createStars();

  // The frame steps, in the order update runs them.
  void steer();
  void coolDown();
  void fire();
  void retargetAfterShot();
  void moveBullets();
  bool moveEnemies();
  void ageLetterParticles();
  void ageShockwaves();
  void scrollStars();
  bool resolveBulletHits();
  void resolveMatchingHit(const Bullet& bullet, Enemy& enemy, bool& enemiesChanged);
  void resolveWrongHit(const Bullet& bullet, Enemy& enemy);
  bool resolveRams();
  void removeDestroyedEnemies();
  void spawnEnemy();
  void refreshTarget(bool enemiesChanged);

  void giveNewWord(Enemy& enemy);
};

bool operator==(const Game& a, const Game& b);
