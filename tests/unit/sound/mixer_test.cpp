// Mixing: speech above the effects, never a clipped sample, one word at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/effects.h"
#include "sound/mixer.h"

namespace {
using sound::Clock;

std::shared_ptr<const sound::Pcm> constant(int16_t value, double seconds) {
  auto pcm = std::make_shared<sound::Pcm>();
  pcm->samples.assign(static_cast<size_t>(seconds * sound::kRate), value);
  return pcm;
}

// Mixes `seconds` of output in buffers of 256 frames; the left channel (both are the same).
std::vector<int16_t> run(sound::Mixer& mixer, double seconds) {
  std::vector<int16_t> left;
  std::vector<int16_t> buffer(512);
  for (int done = 0; done < seconds * sound::kRate; done += 256) {
    sound::mix(mixer, buffer.data(), 256, Clock::now());
    for (size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(buffer[2 * i], buffer[2 * i + 1]);
      left.push_back(buffer[2 * i]);
    }
  }
  return left;
}

double rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

size_t at(double seconds) { return static_cast<size_t>(seconds * sound::kRate); }
}  // namespace

TEST(Mixer, NothingPlayingIsSilence) {
  sound::Mixer mixer;
  for (int16_t s : run(mixer, 0.05)) ASSERT_EQ(s, 0);
}

TEST(Mixer, NoSampleGoesAboveTheCeilingHoweverManySoundsPlay) {
  sound::Mixer mixer;
  sound::startSpeech(mixer, constant(32767, 0.5), Clock::now());
  for (int round = 0; round < 3; ++round)
    for (int e = 0; e < sound::kEffectCount; ++e)
      sound::startEffect(
          mixer, std::make_shared<const sound::Pcm>(sound::synthesiseEffect(static_cast<sound::Effect>(e))),
          1.0f);
  const int ceiling = static_cast<int>(std::lround(sound::kCeiling * 32767));
  int peak = 0;
  for (int16_t s : run(mixer, 1.0)) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LE(peak, ceiling);
  EXPECT_GT(peak, ceiling - 100);  // loud, not muffled to nothing
  EXPECT_LE(mixer.voices.size(), sound::kMaxVoices);
}

TEST(Mixer, EffectsDuckWhileAWordIsSpokenAndComeBackAfter) {
  const auto buzz = std::make_shared<const sound::Pcm>(sound::synthesiseEffect(sound::Effect::gameOver));
  sound::Mixer alone;
  sound::startEffect(alone, buzz, 0.5f);
  const std::vector<int16_t> plain = run(alone, 1.2);

  // A silent word from 0 to 0.4 s: what comes out is only the effect, ducked.
  sound::Mixer withWord;
  sound::startEffect(withWord, buzz, 0.5f);
  sound::startSpeech(withWord, constant(0, 0.4), Clock::now());
  const std::vector<int16_t> ducked = run(withWord, 1.2);

  EXPECT_NEAR(rms(ducked, at(0.05), at(0.4)) / rms(plain, at(0.05), at(0.4)), sound::kDuckedGain, 0.02);
  EXPECT_NEAR(rms(ducked, at(0.9), at(1.2)) / rms(plain, at(0.9), at(1.2)), 1.0, 0.02);
}

TEST(Mixer, AWordIsHeardAboveEveryEffect) {
  for (int e = 0; e < sound::kEffectCount; ++e) {
    SCOPED_TRACE(e);
    const auto effect =
        std::make_shared<const sound::Pcm>(sound::synthesiseEffect(static_cast<sound::Effect>(e)));
    sound::Mixer mixer;
    sound::startEffect(mixer, effect, 0.55f);
    sound::startSpeech(mixer, constant(0, 0.3), Clock::now());
    const std::vector<int16_t> effectPart = run(mixer, 0.3);
    // A word at the common speech peak, as loud at its peak as the ducked effect at its own.
    int effectPeak = 0;
    for (size_t i = at(0.02); i < effectPart.size(); ++i)
      effectPeak = std::max(effectPeak, std::abs(static_cast<int>(effectPart[i])));
    EXPECT_LT(effectPeak * 3, static_cast<int>(sound::kSpeechGain * 0.9 * 32767));
  }
}

TEST(Mixer, ANewWordTakesThePlaceOfTheOneBeingSpoken) {
  sound::Mixer mixer;
  sound::startSpeech(mixer, constant(10000, 1.0), Clock::now());
  std::vector<int16_t> first = run(mixer, 0.1);
  EXPECT_NEAR(first.back(), 10000 * sound::kSpeechGain, 2);
  sound::startSpeech(mixer, constant(5000, 1.0), Clock::now());
  std::vector<int16_t> second = run(mixer, 0.1);
  // The first fades out within 5 ms (no click: no step bigger than the fade's), then only the second.
  for (size_t i = 1; i < at(0.006); ++i) EXPECT_LT(std::abs(second[i] - second[i - 1]), 100) << i;
  for (size_t i = at(0.006); i < second.size(); ++i)
    ASSERT_NEAR(second[i], 5000 * sound::kSpeechGain, 2) << i;
  EXPECT_EQ(mixer.wordsStarted, 2u);
}

TEST(Mixer, TheLatencyIsFromTheAskToTheBufferWithTheFirstSample) {
  sound::Mixer mixer;
  const Clock::time_point asked = Clock::now();
  sound::startSpeech(mixer, constant(1000, 0.1), asked);
  std::vector<int16_t> buffer(512);
  sound::mix(mixer, buffer.data(), 256, asked + std::chrono::milliseconds(7));
  sound::mix(mixer, buffer.data(), 256, asked + std::chrono::milliseconds(13));
  EXPECT_EQ(mixer.wordsStarted, 1u);
  EXPECT_EQ(mixer.lastWordLatency, std::chrono::milliseconds(7));
}
