// Input shared by every backend: the mouse message queue and the key state. Backends push what
// arrives; the kit's input calls (kit_input.cpp) read it.
#include "input.h"

#include <deque>

#include "backend.h"
#include "platform.h"

namespace {

// One bound for every kind of message. The start screen reads two messages a frame, so a full
// queue drains in 30 frames, half a second at 60 frames a second: stale input never lags far
// behind the screen. Moves are merged long before the queue gets near it.
constexpr size_t kMaxQueued = 60;

std::deque<MOUSEMSG> gQueue;
bool gKeys[256];
short gPointerX = 0;
short gPointerY = 0;
bool gKeysAsked = false;  // the backend was asked for the keyboard's state since it went stale
double gKeysAskedAt = 0;  // when

bool is_move(const MOUSEMSG& m) { return m.uMsg == WM_MOUSEMOVE; }

// As on Windows, Shift, Ctrl and Alt are held while either key of their pair is.
bool held(int vk) {
  switch (vk) {
    case VK_SHIFT: return gKeys[VK_SHIFT] || gKeys[VK_LSHIFT] || gKeys[VK_RSHIFT];
    case VK_CONTROL: return gKeys[VK_CONTROL] || gKeys[VK_LCONTROL] || gKeys[VK_RCONTROL];
    case VK_MENU: return gKeys[VK_MENU] || gKeys[VK_LMENU] || gKeys[VK_RMENU];
    default: return gKeys[vk];
  }
}

bool is_mouse_button(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

// Takes the keyboard's state from the system where it can be asked: a key held across a change
// of window, or released while another program had the focus, reads as it physically is.
// The mouse buttons keep the state their messages gave.
// One answer serves every key read until the game next presents, waits or reads the mouse: a
// battle frame reads six keys, and on a remote display each question is a slow round trip. A
// loop that only reads keys, doing none of those, still sees them change: an answer serves for
// at most a tenth of a second, several frames.
void read_physical_keys() {
  constexpr double kLongestServedMs = 100;
  double now = core::now_ms();
  if (gKeysAsked && now - gKeysAskedAt < kLongestServedMs) return;
  gKeysAsked = true;
  gKeysAskedAt = now;
  const core::Backend& b = core::backend();
  bool down[256] = {};
  if (!b.read_keys || !b.read_keys(down)) return;
  for (int vk = 0; vk < 256; ++vk)
    if (!is_mouse_button(vk)) gKeys[vk] = down[vk];
}

void enqueue(const MOUSEMSG& message) {
  // A move right after a move only updates it: the queue follows the pointer and never lags.
  if (is_move(message) && !gQueue.empty() && is_move(gQueue.back())) {
    gQueue.back() = message;
    return;
  }
  // Full: the oldest message goes, whatever its kind; the newest input is what matters.
  if (gQueue.size() >= kMaxQueued) gQueue.pop_front();
  gQueue.push_back(message);
}

MOUSEMSG pointer_message(UINT message) {
  MOUSEMSG m{};
  m.uMsg = message;
  m.x = gPointerX;
  m.y = gPointerY;
  m.mkLButton = gKeys[VK_LBUTTON];
  m.mkRButton = gKeys[VK_RBUTTON];
  m.mkMButton = gKeys[VK_MBUTTON];
  m.mkShift = held(VK_SHIFT);
  m.mkCtrl = held(VK_CONTROL);
  return m;
}
}  // namespace

namespace core {
void clear_mouse_queue() { gQueue.clear(); }

bool take_mouse_message(MOUSEMSG* message) {
  if (gQueue.empty()) return false;
  *message = gQueue.front();
  gQueue.pop_front();
  return true;
}

bool mouse_queue_empty() { return gQueue.empty(); }

MOUSEMSG pointer_move() { return pointer_message(WM_MOUSEMOVE); }

bool key_down(int vk) {
  if (vk < 0 || vk >= 256) return false;
  read_physical_keys();
  return held(vk);
}

void key_state_expired() { gKeysAsked = false; }

void push_mouse(UINT message, int x, int y, int wheel) {
  gPointerX = static_cast<short>(x);
  gPointerY = static_cast<short>(y);
  switch (message) {
    case WM_LBUTTONDOWN: gKeys[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: gKeys[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN: gKeys[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: gKeys[VK_RBUTTON] = false; break;
    case WM_MBUTTONDOWN: gKeys[VK_MBUTTON] = true; break;
    case WM_MBUTTONUP: gKeys[VK_MBUTTON] = false; break;
    default: break;
  }
  // The keys a click or a wheel turn carries are the keys held now (a backend may report keys
  // only when asked); a move is not worth the question.
  if (message != WM_MOUSEMOVE) read_physical_keys();
  MOUSEMSG m = pointer_message(message);
  m.wheel = static_cast<short>(wheel);
  enqueue(m);
}

void set_key(int vk, bool down) {
  if (vk >= 0 && vk < 256) gKeys[vk] = down;
}

void release_all_keys() {
  for (bool& key : gKeys) key = false;
}
}  // namespace core

// Tests and tools push input as a backend would, through the same calls.
namespace platform {
void push_mouse(UINT message, int x, int y, int wheel) { core::push_mouse(message, x, y, wheel); }
void set_key(int vk, bool down) { core::set_key(vk, down); }
void release_all_keys() { core::release_all_keys(); }
size_t mouse_queue_size() { return gQueue.size(); }
}  // namespace platform
