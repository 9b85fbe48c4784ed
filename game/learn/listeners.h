#pragma once
// Others who listen to a learning session's battles (sounds, for one). The battle itself tells
// one observer; under --learn that observer is the learning layer, which passes each event on,
// after it has seen it, to every listener here in the order they were added.
#include "battle_events.h"

namespace learn {
void addBattleListener(BattleObserver listener);
}  // namespace learn
