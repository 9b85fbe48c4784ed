#pragma once
// A sound held in memory: mono 16-bit samples at the output's rate, made once and then only read
// (the mixer plays it from the audio thread while the game's thread may start it again).
#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 44100;  // samples a second, the output's rate

struct Pcm {
  std::vector<int16_t> samples;
};

inline double seconds(const Pcm& pcm) { return static_cast<double>(pcm.samples.size()) / kRate; }

}  // namespace sound
