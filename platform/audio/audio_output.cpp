// The shared audio output: SDL audio and the mixer, opened once on first use, under a lock.
#include "audio/audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

namespace audio {

namespace {
enum class OutputState { Untried, Open, Failed };
std::mutex outputMutex;
OutputState outputState = OutputState::Untried;
}  // namespace

bool open_output() {
  std::lock_guard<std::mutex> lock(outputMutex);
  if (outputState == OutputState::Untried) {
    outputState = OutputState::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      // No format changes allowed: SDL converts for the hardware, and the effects that are
      // synthesised in memory can count on 16-bit samples.
      if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0) {
        outputState = OutputState::Open;
      } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  return outputState == OutputState::Open;
}

bool output_is_open() {
  std::lock_guard<std::mutex> lock(outputMutex);
  return outputState == OutputState::Open;
}

}  // namespace audio
