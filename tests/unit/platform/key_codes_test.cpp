// The virtual-key codes that key events of a PC keyboard give, with the Windows numbers.
#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl/keys.h"
#include "winshim.h"

namespace {

// One key event and the code it must give. The scancode names the physical place of the key, the
// sym what the layout makes of it; the two differ on a layout such as AZERTY, and the table has
// rows for both cases.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;  // what the layout says the key types
  // Num Lock is the only modifier the table sets. It decides whether the keypad's digits and point
  // give keypad codes or those of the navigation keys.
  Uint16 mod;
  // The expected Windows number, or -1 for a key that has none.
  int vk;
};

// Builds the event's key part as SDL would deliver it; value-initialising it first leaves the
// field not set here at zero.
SDL_Keysym keysym(const KeyCase& c) {
  SDL_Keysym k{};
  k.scancode = c.scancode;
  k.sym = c.sym;
  k.mod = c.mod;
  return k;
}

// Passes each row through sdlkeys::virtual_key and compares the number. The expected codes are
// written as plain hex, not as VK_ names, so a wrong constant in the shim's header cannot hide a
// wrong mapping.
TEST(KeyCodes, EveryKeyOfAPcKeyboardHasItsWindowsNumber) {
  // Letters follow the layout: the key at A that types q gives 0x51, the code of Q. The digit row
  // follows the place: the key at 1 that types & still gives 0x31. Shift, Ctrl and Alt give the
  // code of their side, such as 0xA0 and 0xA1, not the generic one. Keypad 0 gives 0x60 with Num
  // Lock on and 0x2D, the same as Insert, with it off, while keypad / gives 0x6F either way and
  // keypad Enter shares 0x0D with Return.
  const KeyCase cases[] = {
      {"A", SDL_SCANCODE_A, SDLK_a, 0, 0x41},
      {"Z", SDL_SCANCODE_Z, SDLK_z, 0, 0x5A},
      {"0", SDL_SCANCODE_0, SDLK_0, 0, 0x30},
      {"9", SDL_SCANCODE_9, SDLK_9, 0, 0x39},
      {"Q on AZERTY (the key at A)", SDL_SCANCODE_A, SDLK_q, 0, 0x51},
      {"1 on AZERTY (types &)", SDL_SCANCODE_1, SDLK_AMPERSAND, 0, 0x31},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x1B},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x08},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x09},
      {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x0D},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x20},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, 0x14},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, 0x70},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, 0x7B},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, 0x2C},
      {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, 0x91},
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, 0x13},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, 0x2D},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, 0x2E},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, 0x24},
      {"End", SDL_SCANCODE_END, SDLK_END, 0, 0x23},
      {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 0x21},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 0x22},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x25},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, 0x26},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x27},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 0x28},
      {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, 0xA0},
      {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0, 0xA1},
      {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, 0xA2},
      {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, 0xA3},
      {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, 0, 0xA4},
      {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, 0, 0xA5},
      {"left Windows", SDL_SCANCODE_LGUI, SDLK_LGUI, 0, 0x5B},
      {"right Windows", SDL_SCANCODE_RGUI, SDLK_RGUI, 0, 0x5C},
      {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0x5D},
      {"; :", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, 0xBA},
      {"= +", SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, 0xBB},
      {", <", SDL_SCANCODE_COMMA, SDLK_COMMA, 0, 0xBC},
      {"- _", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, 0xBD},
      {". >", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0, 0xBE},
      {"/ ?", SDL_SCANCODE_SLASH, SDLK_SLASH, 0, 0xBF},
      {"` ~", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, 0xC0},
      {"[ {", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, 0xDB},
      {"\\ |", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, 0xDC},
      {"] }", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0, 0xDD},
      {"' \"", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, 0xDE},
      {"the 102nd key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, 0xE2},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM, 0x90},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM, 0x6F},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NUM, 0x6A},
      {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NUM, 0x6D},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, 0x6B},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 0x0D},
      {"keypad 0, Num Lock on", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0x60},
      {"keypad 1, Num Lock on", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, 0x61},
      {"keypad 9, Num Lock on", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, 0x69},
      {"keypad ., Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, 0x6E},
      {"keypad 0, Num Lock off", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, 0x2D},
      {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 0x0C},
      {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, 0x26},
      {"keypad ., Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, 0x2E},
      {"keypad /, Num Lock off", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, 0x6F},
      {"a key no PC keyboard has", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, 0, -1},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the name tells which key failed.
  for (const KeyCase& c : cases) EXPECT_EQ(sdlkeys::virtual_key(keysym(c)), c.vk) << c.name;
}
}  // namespace
