#pragma once
// English words spoken with Flite's "slt" voice, inside the program: the text goes in, samples
// come out in memory; no file is written and no other program runs.
#include <string>

#include "sound/pcm.h"

namespace sound {

// The part of a word-list entry that can be spoken: letters, digits, apostrophes and hyphens,
// everything else a space, spaces run together and trimmed ("look after" stays a phrase). The
// entry may be ASCII or GBK: bytes beyond ASCII are not English and become spaces.
std::string speakableText(const std::string& entry);

// Speaks `text` (a word or a phrase) into `out`: the output's rate, the silence Flite puts
// around it trimmed, scaled to a common peak. False when there is nothing to speak. Safe to call
// from any thread; calls are taken one at a time.
bool synthesiseSpeech(const std::string& text, Pcm& out);

// Whether Flite and its voice could be loaded (the libflite1 package); loads them if not yet.
bool speechAvailable();

}  // namespace sound
