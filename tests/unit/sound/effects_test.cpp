// The battle's effects, made in code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sound/effects.h"
#include "sound/speech.h"
#include "winshim.h"

namespace {
const sound::Effect kEffects[] = {sound::Effect::fire,     sound::Effect::rightHit, sound::Effect::kill,
                                  sound::Effect::wrongHit, sound::Effect::ram,      sound::Effect::gameOver};

int peakOf(const sound::Pcm& pcm, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to && i < pcm.samples.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
  return peak;
}
}  // namespace

TEST(Effects, EachIsShortFullAndStartsAndEndsWithoutAClick) {
  for (sound::Effect effect : kEffects) {
    SCOPED_TRACE(static_cast<int>(effect));
    const sound::Pcm pcm = sound::synthesiseEffect(effect);
    EXPECT_GE(sound::seconds(pcm), 0.05);
    EXPECT_LE(sound::seconds(pcm), 1.5);
    EXPECT_NEAR(peakOf(pcm, 0, pcm.samples.size()), 0.9 * 32767, 2);
    EXPECT_LT(std::abs(pcm.samples.front()), 200);
    EXPECT_LT(std::abs(pcm.samples.back()), 200);
  }
}

TEST(Effects, EachSoundsDifferent) {
  for (sound::Effect a : kEffects)
    for (sound::Effect b : kEffects)
      if (a != b) {
        EXPECT_NE(sound::synthesiseEffect(a).samples, sound::synthesiseEffect(b).samples);
      }
}

TEST(Effects, MakingSoundsTakesNothingFromTheGamesRandomNumbers) {
  crt_srand(1234);
  const int first = crt_rand(), second = crt_rand();
  crt_srand(1234);
  for (sound::Effect effect : kEffects) sound::synthesiseEffect(effect);
  sound::Pcm word;
  sound::synthesiseSpeech("congratulations", word);
  EXPECT_EQ(crt_rand(), first);
  EXPECT_EQ(crt_rand(), second);
}
