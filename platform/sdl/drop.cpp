// Files dropped on the window, for the program's hook.
#include "sdl/drop.h"

#include <SDL.h>

#include "platform.h"

namespace {
void (*gDropHook)(const char* utf8Path) = nullptr;
}

namespace sdldrop {
void note_drop(char* sdlFile) {
  if (gDropHook && sdlFile) gDropHook(sdlFile);
  SDL_free(sdlFile);
}
}  // namespace sdldrop

namespace platform {
void set_drop_hook(void (*hook)(const char* utf8Path)) { gDropHook = hook; }
}  // namespace platform
