// The seams the learning layer uses: a battle made with chosen pairs and a level's rules, notes
// kept apart from a recording's events, and hooks chained in order.
#include <gtest/gtest.h>

#include "battle_setup.h"
#include "game.h"
#include "levels.h"
#include "outer_loop.h"
#include "recording.h"
#include "session.h"

namespace {

TEST(LearningSeams, ABattleMadeWithChosenPairsDrawsNoWordsAndKeepsItsRules) {
  crt_srand(5);
  Game drawn;  // the battle as it always was
  EXPECT_EQ(drawn.words.size(), 20u);
  EXPECT_EQ(drawn.player.hp, 10);

  battleSetup().words = {{"apple", "a"}, {"pear", "p"}, {"plum", "m"}};
  battleSetup().rules = learn::levelRules(1);
  crt_srand(5);
  Game chosen;
  battleSetup() = BattleSetup();
  ASSERT_EQ(chosen.words.size(), 3u);
  EXPECT_EQ(chosen.words[1].first, "pear");
  EXPECT_EQ(chosen.player.hp, learn::levelRules(1).startHp);
  // No draw for the words: the stars are the ones the battle draws first when words are drawn
  // from a seed, so they differ from the drawn battle's.
  EXPECT_NE(chosen.stars, drawn.stars);
  // Enemies fall one frame in three and come every spawn period.
  for (int i = 0; i < 4; ++i) chosen.update();
  ASSERT_EQ(chosen.enemies.size(), 1u);
  EXPECT_EQ(chosen.enemies[0].y, -50 + (chosen.enemies[0].type == 1 ? 3 : 1));
}

TEST(LearningSeams, NotesAreKeptApartFromTheEvents) {
  std::string body = recording::headerText(session::currentHeader()) + "note learn start 0 0 0 0 0 0\n" +
                     "seed 1 s 100\n" + "note learn battle 3 1 7\n" + "end 1 s stop\n";
  recording::Parsed plain =
      recording::parse(recording::headerText(session::currentHeader()) + "seed 1 s 100\nend 1 s stop\n",
                       session::currentHeader());
  recording::Parsed noted = recording::parse(body, session::currentHeader());
  ASSERT_EQ(noted.status, recording::Parsed::Status::complete) << noted.problem;
  EXPECT_EQ(noted.notes, (std::vector<std::string>{"learn start 0 0 0 0 0 0", "learn battle 3 1 7"}));
  ASSERT_EQ(noted.events.size(), plain.events.size());
  EXPECT_TRUE(plain.notes.empty());
}

TEST(LearningSeams, ChainedHooksCallBothInOrder) {
  std::string calls;
  CycleHooks first, then;
  first.beginScene = [&](Scene) { calls += "a"; };
  then.beginScene = [&](Scene) { calls += "b"; };
  then.drawOverStart = [&](const Start::Screen&) { calls += "d"; };
  first.beginFrame = [&](Scene) { return true; };
  then.beginFrame = [&](Scene) { return false; };
  CycleHooks both = chainHooks(first, then);
  both.beginScene(Scene::battle);
  both.drawOverStart(Start::Screen());
  EXPECT_EQ(calls, "abd");
  EXPECT_FALSE(both.beginFrame(Scene::start));
  EXPECT_FALSE(both.afterBattleFrame);
}
}  // namespace
