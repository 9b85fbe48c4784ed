#pragma once
// Files dropped on the window (SDL_DROPFILE), handed to the hook the program set
// (platform::set_drop_hook). Takes the SDL string and frees it.
namespace sdldrop {
void note_drop(char* sdlFile);
}
