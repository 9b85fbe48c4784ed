// The words as Flite speaks them: what of an entry is spoken, and every word of the bank.
#include <gtest/gtest.h>

#include "sound/pcm.h"
#include "sound/speech.h"
#include "word_bank.h"

namespace {

struct TextCase {
  const char* entry;
  const char* spoken;
};

const TextCase kTextCases[] = {
    {"apple", "apple"},
    {"look after", "look after"},        // a phrase stays one phrase
    {"  look   after  ", "look after"},  // spaces run together
    {"ice-cream", "ice-cream"},
    {"o'clock", "o'clock"},
    {"sth.", "sth"},
    {"a/an", "a an"},
    {"T\xD0\xF4 shirt", "T shirt"},  // GBK bytes in an entry are not English
    {"\xC6\xBB\xB9\xFB", ""},        // a gloss in GBK: nothing to speak
    {"--", ""},
    {"", ""},
};

}  // namespace

TEST(SpeakableText, KeepsTheEnglishOfAnEntry) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(sound::speakableText(c.entry), c.spoken);
  }
}

TEST(Speech, NothingToSpeakGivesNoSound) {
  sound::Pcm pcm;
  EXPECT_FALSE(sound::synthesiseSpeech("", pcm));
  EXPECT_TRUE(pcm.samples.empty());
}

TEST(Speech, EveryBankWordIsSpokenInAFifthToTwoAndAHalfSeconds) {
  ASSERT_FALSE(fullEnglish.empty());
  for (const std::string& word : fullEnglish) {
    sound::Pcm pcm;
    ASSERT_TRUE(sound::synthesiseSpeech(sound::speakableText(word), pcm)) << word;
    EXPECT_GE(sound::seconds(pcm), 0.2) << word;
    EXPECT_LE(sound::seconds(pcm), 2.5) << word;
  }
}

TEST(Speech, APhraseIsSpokenInOneBreath) {
  sound::Pcm look, after, phrase;
  ASSERT_TRUE(sound::synthesiseSpeech("look", look));
  ASSERT_TRUE(sound::synthesiseSpeech("after", after));
  ASSERT_TRUE(sound::synthesiseSpeech("look after", phrase));
  // Longer than either word, shorter than the two said one after the other with their pauses.
  EXPECT_GT(sound::seconds(phrase), sound::seconds(look));
  EXPECT_GT(sound::seconds(phrase), sound::seconds(after));
  EXPECT_LT(sound::seconds(phrase), sound::seconds(look) + sound::seconds(after));
}

TEST(Speech, AWordIsScaledToTheCommonPeakWithItsQuietTrimmed) {
  sound::Pcm pcm;
  ASSERT_TRUE(sound::synthesiseSpeech("accident", pcm));
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Interpolated between Flite's samples: the peak may fall a little between two of them.
  EXPECT_LE(peak, 0.9 * 32767 + 1);
  EXPECT_GE(peak, 0.85 * 32767);
  // The first 25 ms hold the kept quiet and the word's start: not silence all through.
  int loudAtStart = 0;
  for (size_t i = 0; i < static_cast<size_t>(0.025 * sound::kRate); ++i)
    loudAtStart = std::max(loudAtStart, std::abs(static_cast<int>(pcm.samples[i])));
  EXPECT_GT(loudAtStart, 300);
}
