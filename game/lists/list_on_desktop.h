#pragma once
// A word list met outside a terminal: what is said about it also shown in a message box when
// nobody reads stderr, and a list dropped on the window read and put in play.
#include <string>

#include "outer_loop.h"

namespace lists {

// `text` (UTF-8 lines) in a message box, when stderr is not a terminal and there is a display.
void showWhenNoTerminal(const std::string& text);

// The outer loop's hooks for plain play: a file dropped on the window is read when the next
// scene begins (so the start screen never loses the words it shows); a good list is played from
// then on, a refused one is said and the game goes on with its list.
CycleHooks droppedListHooks();

}  // namespace lists
