#pragma once
// Others who listen to a learning session (sounds, for one): the battle's events, after the
// learning layer has seen them, and the start-screen word the pointer comes to rest on. The
// battle itself tells one observer; under --learn that observer is the learning layer, which
// passes each event on to every listener here in the order they were added.
#include <string>

#include "battle_events.h"

namespace learn {
void addBattleListener(BattleObserver listener);
// The English word and its gloss (GBK bytes, as the bank holds them), once each time the
// pointer comes to rest on a word.
using HoverListener = void (*)(const std::string& english, const std::string& gloss);
void addHoverListener(HoverListener listener);
}  // namespace learn
