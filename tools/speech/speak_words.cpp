// Speaks words of the built-in bank with the game's own speech and writes each as a WAV file
// (mono, 16-bit, 16 kHz: what recognisers' acoustic models are made for) into a folder, with a
// list of what each file says: the input of a speech recogniser, to measure how well the spoken
// words are understood.
//   glossavo-speak-words FOLDER [COUNT]   COUNT words spread evenly over the bank (all: 0)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/pcm.h"
#include "sound/speech.h"
#include "word_bank.h"

namespace {
void put32(std::FILE* f, uint32_t v) {
  for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
void put16(std::FILE* f, uint16_t v) {
  std::fputc(v & 0xFF, f);
  std::fputc(v >> 8, f);
}

constexpr int kWavRate = 16000;

// From the game's rate down to the file's, through a windowed-sinc low-pass at 7.2 kHz.
std::vector<int16_t> downsample(const sound::Pcm& pcm) {
  const double pi = 3.14159265358979323846;
  const double ratio = static_cast<double>(sound::kRate) / kWavRate;
  const double cutoff = 7200.0 / sound::kRate;  // cycles a sample
  const int taps = 48;
  std::vector<int16_t> out(static_cast<size_t>(pcm.samples.size() / ratio));
  for (size_t n = 0; n < out.size(); ++n) {
    const double centre = n * ratio;
    double sum = 0;
    for (int k = -taps; k <= taps; ++k) {
      const long i = static_cast<long>(centre) + k;
      if (i < 0 || i >= static_cast<long>(pcm.samples.size())) continue;
      const double x = i - centre;
      const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * x) / (pi * x);
      const double window = 0.5 + 0.5 * std::cos(pi * x / (taps + 1));
      sum += pcm.samples[static_cast<size_t>(i)] * sinc * window;
    }
    out[n] = static_cast<int16_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, sum))));
  }
  return out;
}

bool writeWav(const std::string& path, const sound::Pcm& pcm) {
  const std::vector<int16_t> samples = downsample(pcm);
  std::FILE* f = std::fopen(path.c_str(), "wbx");  // never over a file that is there
  if (f == nullptr) return false;
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  std::fputs("RIFF", f);
  put32(f, 36 + bytes);
  std::fputs("WAVEfmt ", f);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, 1);  // mono
  put32(f, kWavRate);
  put32(f, kWavRate * 2);
  put16(f, 2);
  put16(f, 16);
  std::fputs("data", f);
  put32(f, bytes);
  for (int16_t s : samples) put16(f, static_cast<uint16_t>(s));
  return std::fclose(f) == 0;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glossavo-speak-words FOLDER [COUNT]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int total = static_cast<int>(fullEnglish.size());
  int count = argc > 2 ? std::atoi(argv[2]) : 0;
  if (count <= 0 || count > total) count = total;
  const std::string listPath = folder + "/words.txt";
  std::FILE* list = std::fopen(listPath.c_str(), "wx");
  if (list == nullptr) {
    std::perror(listPath.c_str());
    return 1;
  }
  for (int k = 0; k < count; ++k) {
    const int index = static_cast<int>(static_cast<long long>(k) * total / count);
    const std::string text = sound::speakableText(fullEnglish[index]);
    sound::Pcm pcm;
    if (!sound::synthesiseSpeech(text, pcm)) {
      std::fprintf(stderr, "cannot speak %s\n", text.c_str());
      continue;
    }
    char name[32];
    std::snprintf(name, sizeof name, "w%04d.wav", index);
    if (!writeWav(folder + "/" + name, pcm)) {
      std::perror(name);
      return 1;
    }
    std::fprintf(list, "%s\t%s\t%.3f\n", name, text.c_str(), sound::seconds(pcm));
  }
  return std::fclose(list) == 0 ? 0 : 1;
}
