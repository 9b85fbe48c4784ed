// Fuzzes multimedia command strings: the parser, then mciSendStringA on SDL's dummy audio
// driver. Input: the first byte is the reply capacity (0 to 39); the rest is one or more
// commands separated by zero bytes, sent in order, so that inputs can open, play, pause and
// query a track. Every input ends by closing all devices, so inputs do not depend on each
// other.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/mci_command.h"
#include "winshim.h"

namespace {

// A short tone that seeds can name: /tmp/glossavo_mci_fuzz/tone.wav
void write_tone() {
  mkdir("/tmp/glossavo_mci_fuzz", 0755);
  std::FILE* f = std::fopen("/tmp/glossavo_mci_fuzz/tone.wav", "wb");
  if (!f) return;
  const uint32_t rate = 8000, frames = 800;
  auto put = [f](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
  };
  std::fputs("RIFF", f);
  put(36 + frames * 2, 4);
  std::fputs("WAVEfmt ", f);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  std::fputs("data", f);
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(uint16_t(int16_t(8000 * std::sin(i * 0.3))), 2);
  std::fclose(f);
}

void send_checked(const std::string& command, UINT capacity) {
  MciCommand parsed;
  parse_mci_command(command.c_str(), parsed);

  // A reply buffer of exactly the stated size: AddressSanitizer reports any write beyond it.
  char* reply = capacity ? new char[capacity] : nullptr;
  if (reply) std::memset(reply, 'x', capacity);
  mciSendStringA(command.c_str(), reply, capacity, nullptr);
  if (reply && !std::memchr(reply, 0, capacity)) {
    std::fprintf(stderr, "reply not terminated within %u bytes\n", capacity);
    std::abort();
  }
  delete[] reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  write_tone();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  UINT capacity = data[0] % 40;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\0', start);
    if (end == std::string::npos) end = rest.size();
    send_checked(rest.substr(start, end - start), capacity);
    start = end + 1;
  }
  mciSendStringA("close all", nullptr, 0, nullptr);
  return 0;
}
