// Files dropped on the window, and message boxes: the little the desktop asks beyond drawing.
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

bool show_message_box(const char* utf8Title, const char* utf8Text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Title, utf8Text, nullptr) == 0;
}
}  // namespace platform
