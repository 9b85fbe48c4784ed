// Each effect is a few lines of synthesis: tones swept in pitch, filtered noise, an envelope that
// starts and ends at zero (no click), then scaled to a common peak.
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sound {

namespace {
constexpr double kPi = 3.14159265358979323846;

// A small generator of its own (xorshift), so that no effect draws from the game's numbers.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483648.0 - 1.0;  // -1 .. 1
  }
};

// A tone whose pitch glides from `from` to `to` hertz over `length` seconds, added to `out` from
// `start` seconds, its loudness decaying by `decay` per second after a 3 ms rise.
// `harmonics` adds odd overtones for a brighter, buzzier timbre.
void addTone(std::vector<double>& out, double start, double length, double from, double to, double level,
             double decay, int harmonics = 1) {
  const int first = static_cast<int>(start * kRate);
  const int count = static_cast<int>(length * kRate);
  double phase = 0;
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = from + (to - from) * (t / length);
    phase += 2 * kPi * f / kRate;
    double v = 0;
    for (int h = 1; h <= 2 * harmonics - 1; h += 2) v += std::sin(phase * h) / h;
    double envelope = std::min(1.0, t / 0.003) * std::exp(-decay * t);
    out[static_cast<size_t>(first) + static_cast<size_t>(i)] += level * v * envelope;
  }
}

// Noise through a one-pole low-pass (`smoothing` near 1: darker), decaying like a tone.
void addNoise(std::vector<double>& out, double start, double length, double smoothing, double level,
              double decay) {
  Noise noise;
  const int first = static_cast<int>(start * kRate);
  const int count = static_cast<int>(length * kRate);
  double low = 0;
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    double t = static_cast<double>(i) / kRate;
    low = smoothing * low + (1 - smoothing) * noise.next();
    double envelope = std::min(1.0, t / 0.002) * std::exp(-decay * t);
    out[static_cast<size_t>(first) + static_cast<size_t>(i)] += level * low * envelope;
  }
}

std::vector<double> compose(Effect effect) {
  std::vector<double> out;
  switch (effect) {
    case Effect::fire:  // a short falling chirp
      out.assign(static_cast<size_t>(0.07 * kRate), 0.0);
      addTone(out, 0, 0.07, 1500, 500, 1.0, 35, 2);
      break;
    case Effect::rightHit:  // two rising bell notes
      out.assign(static_cast<size_t>(0.22 * kRate), 0.0);
      addTone(out, 0, 0.08, 880, 880, 1.0, 25);
      addTone(out, 0.06, 0.16, 1320, 1320, 1.0, 18);
      break;
    case Effect::kill:  // a burst that falls away, over a dropping tone
      out.assign(static_cast<size_t>(0.4 * kRate), 0.0);
      addNoise(out, 0, 0.4, 0.85, 3.0, 9);
      addTone(out, 0, 0.35, 320, 70, 0.8, 8);
      break;
    case Effect::wrongHit:  // a low, rough buzz
      out.assign(static_cast<size_t>(0.28 * kRate), 0.0);
      addTone(out, 0, 0.28, 150, 120, 0.6, 6, 4);
      addTone(out, 0, 0.28, 157, 126, 0.6, 6, 4);
      break;
    case Effect::ram:  // a heavy thump
      out.assign(static_cast<size_t>(0.32 * kRate), 0.0);
      addTone(out, 0, 0.32, 110, 40, 1.0, 10);
      addNoise(out, 0, 0.08, 0.6, 1.5, 40);
      break;
    case Effect::gameOver:  // three falling notes and a long low one
      out.assign(static_cast<size_t>(1.3 * kRate), 0.0);
      addTone(out, 0.00, 0.22, 523, 523, 1.0, 5, 2);
      addTone(out, 0.22, 0.22, 440, 440, 1.0, 5, 2);
      addTone(out, 0.44, 0.22, 349, 349, 1.0, 5, 2);
      addTone(out, 0.66, 0.64, 262, 255, 1.0, 3, 2);
      break;
  }
  return out;
}
}  // namespace

Pcm synthesiseEffect(Effect effect) {
  std::vector<double> wave = compose(effect);
  // The last 10 ms fade to zero, so that the end makes no click either.
  const size_t tail = std::min(wave.size(), static_cast<size_t>(0.01 * kRate));
  for (size_t i = 0; i < tail; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / tail;
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::fabs(v));
  Pcm pcm;
  pcm.samples.reserve(wave.size());
  const double scale = peak > 0 ? 0.9 * 32767 / peak : 0;
  for (double v : wave) pcm.samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
  return pcm;
}

}  // namespace sound
