#pragma once
// The battle's effects, made in code when sound starts: nothing is read from a file.
#include "sound/pcm.h"

namespace sound {

enum class Effect { fire, rightHit, kill, wrongHit, ram, gameOver };
constexpr int kEffectCount = 6;

// The effect's samples, at full scale (peak near 32767); the mixer sets how loud it plays.
// The same every time: its noise comes from a generator of its own, never from the game's.
Pcm synthesiseEffect(Effect effect);

}  // namespace sound
