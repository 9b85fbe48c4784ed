#pragma once
// Support for tests that listen to the audio output: WAV files written on the spot, and SDL's
// "disk" audio driver, which writes the mixed output (16-bit stereo, 44.1 kHz, in real time)
// to a file that the tests read back.
#include <cstddef>
#include <string>

namespace audiotest {

// Sends all audio of this process to a raw sample file. Must run before the first audio
// call of the process; later calls do nothing.
void use_disk_audio();
// Whether the audio output really is the disk file (false if audio was opened before).
bool disk_audio_active();

// A folder of its own for this test process, created on first use, ending in '/'.
const std::string& scratch_dir();

// Writes a mono 16-bit 44.1 kHz WAV of a sine tone.
void write_tone_wav(const std::string& path, double seconds, double hertz = 440.0);

// Bytes of output written so far.
size_t output_mark();
// Whether any sample written after `mark` is louder than a whisper.
bool sound_since(size_t mark);
// Waits up to timeoutMs for sound after `mark`.
bool wait_for_sound(size_t mark, int timeoutMs);
// Lets the output settle for a moment, then listens for ms: true when all of it was silent.
bool silent_for(int ms);

void sleep_ms(int ms);

}  // namespace audiotest
