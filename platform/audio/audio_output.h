#pragma once
// The one audio output that music and sound effects share, opened on first use.

namespace audio {

// Opens SDL's audio subsystem and the mixer (44.1 kHz, 16-bit stereo) the first time it is
// called. Returns whether the output is usable; a failure is final for the whole run, so that
// a machine without sound does not pay for a new attempt at every call.
bool open_output();

// Whether open_output has succeeded, without trying to open anything.
bool output_is_open();

}  // namespace audio
