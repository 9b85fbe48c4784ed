// PlaySoundA on SDL2_mixer: one sound effect at a time on one mixer channel of its own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sound_files.h"
#include "winshim.h"

namespace {

constexpr int kEffectChannel = 0;

std::mutex soundMutex;
Mix_Chunk* effect = nullptr;    // the chunk last loaded from a file; owned here
Mix_Chunk* fallback = nullptr;  // the built-in beep, made once

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The sound for a file that cannot be played: a soft 120 ms beep at 660 Hz with 10 ms ramps,
// built as a small mono WAV in memory so that the mixer converts it to its own format.
Mix_Chunk* default_beep() {
  if (fallback) return fallback;
  const int rate = 44100;
  const int frames = rate * 120 / 1000;
  const int ramp = rate * 10 / 1000;
  std::vector<uint8_t> wav;
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  put32(wav, 36 + frames * 2);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, rate);
  put32(wav, rate * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  put32(wav, frames * 2);
  for (int i = 0; i < frames; ++i) {
    double envelope = 1.0;
    if (i < ramp) envelope = double(i) / ramp;
    if (frames - i < ramp) envelope = double(frames - i) / ramp;
    double s = 0.25 * envelope * std::sin(2.0 * M_PI * 660.0 * i / rate);
    put16(wav, uint16_t(int16_t(std::lround(s * 32767.0))));
  }
  fallback = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
  return fallback;
}

// Stops the effect and frees the chunk it came from (the mixer must not read a freed chunk).
void drop_effect() {
  Mix_HaltChannel(kEffectChannel);
  if (effect) Mix_FreeChunk(effect);
  effect = nullptr;
}

Mix_Chunk* load_effect(const char* name) {
  std::string path;
  if (audio::find_sound_file(name, &path) != audio::FileLookup::Found) return nullptr;
  return Mix_LoadWAV(path.c_str());
}

}  // namespace

BOOL PlaySoundA(const char* sound, HMODULE /*module*/, DWORD flags) {
  std::unique_lock<std::mutex> lock(soundMutex);
  if (!sound) {
    // Stopping needs no output: when none was ever opened, nothing can be playing.
    if (audio::output_is_open()) drop_effect();
    return TRUE;
  }
  if (!audio::open_output()) return FALSE;
  if ((flags & SND_NOSTOP) && Mix_Playing(kEffectChannel)) return FALSE;

  drop_effect();
  effect = load_effect(sound);
  Mix_Chunk* chunk = effect;
  if (!chunk && !(flags & SND_NODEFAULT)) chunk = default_beep();
  if (!chunk) return FALSE;
  // SND_LOOP repeats until the next call; it implies an asynchronous start.
  bool loop = (flags & SND_LOOP) != 0;
  if (Mix_PlayChannel(kEffectChannel, chunk, loop ? -1 : 0) != kEffectChannel) return FALSE;

  if (!(flags & SND_ASYNC) && !loop) {
    // Synchronous: wait for the end, or for another call to take the channel over.
    lock.unlock();
    while (Mix_Playing(kEffectChannel) && Mix_GetChunk(kEffectChannel) == chunk) SDL_Delay(5);
  }
  // A sound played, the named one or the default beep standing in for it, as on Windows.
  return TRUE;
}
