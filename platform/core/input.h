#pragma once
// Internal to the platform layer: the mouse queue and key state that backends feed.
#include "winshim.h"

namespace core {
void headless_idle();  // runs the test's idle hook, if any
}
