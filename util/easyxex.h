#pragma once
// easyxex: small helpers for games on the graphics kit.
//   - sprite drawing with world transforms (sprite_draw.h)
//   - one background-music track and one sound-effect channel
//   - a registry of on-screen buttons
//   - key state, random integers, angles, distances and a 2-D float vector
// File names and labels are GBK byte strings, like every string the graphics kit takes.
#include "sprite_draw.h"

// ---- Music and sound ------------------------------------------------------------------
// Music plays under the fixed multimedia alias "bgm"; only one track exists at a time.
// The commands give back the status of their last platform call: 0 (music) or TRUE (sound)
// when it worked. No caller has to look at it.

// Returned by play_music for a file name longer than MUSIC_MAX_FILE_NAME bytes: nothing is
// sent and the current track goes on.
constexpr DWORD MUSIC_NAME_TOO_LONG = 0x10000;
constexpr int MUSIC_MAX_FILE_NAME = 240;

// Ends the current track and plays `file` from its start, looping when `repeat` is true.
// The name is passed as it is; a name with blanks needs its own double quotes.
DWORD play_music(const char* file, bool repeat = false);
DWORD pause_music();
DWORD resume_music();
DWORD stop_music();  // stops, but keeps the track open: the next play_music replaces it
bool music_is_playing();
bool music_is_pause();
bool music_is_stop();  // false as well when no track is open at all
int music_position();  // in milliseconds; 0 with no track
int music_length();    // in milliseconds; 0 with no track

// Starts a sound effect and returns at once; a new effect cuts the previous one off. With
// `loop` it repeats until stop_sound or the next play_sound.
BOOL play_sound(const char* file, bool loop = false);
BOOL stop_sound();

// ---- Button registry ------------------------------------------------------------------
// A fixed table of 1024 rectangular buttons, each tagged with the screen it belongs to.
// Buttons are referred to by handles 1 to 1024; 0 means "no button". The registry draws
// nothing and reads no input: store the pointer position in `mouse` before hit_button.

// The screen a button belongs to. 0 marks a free slot, so buttons need a non-zero state;
// any other 32-bit value may be used as well.
enum GAME_STATE : int32_t {
  STATE_FREE = 0,
  STATE_MENU = 1,
  STATE_PLAYING = 2,
  STATE_PAUSED = 3,
  STATE_OPTIONS = 4,
  STATE_GAME_OVER = 5,
};

constexpr int BUTTON_TEXT_SIZE = 64;
constexpr int BUTTON_SLOTS = 1024;

struct BUTTON_INFO {
  GAME_STATE state;             // STATE_FREE: the slot is free
  int command;                  // the caller's code for the button
  char text[BUTTON_TEXT_SIZE];  // label, always zero-terminated
  RECT rect;                    // left = x, top = y, right = x + w, bottom = y + h
  bool visible;
};

extern BUTTON_INFO buttonData[BUTTON_SLOTS];
extern POINT mouse;  // the point hit_button tests

// Takes the first free slot; returns its handle, or 0 when the table is full. A label of 64
// bytes or more keeps its first 63.
int add_button(GAME_STATE state, int command, const char* text, int x, int y, int w, int h);
int button_count(GAME_STATE state);         // buttons of that state (free slots for 0)
int button_index(GAME_STATE state, int n);  // handle of its n-th button from 0, or 0
// The slot itself, or null for a handle outside 1..1024. Changing the record moves or
// relabels the button; setting its state to STATE_FREE frees the slot.
BUTTON_INFO* button_info(int handle);
int button_command(int handle);       // 0 for an invalid handle
const char* button_text(int handle);  // "" for an invalid handle
RECT button_bounds(int handle);       // all zeros for an invalid handle
void show_button(int handle, bool visible);
bool button_visible(int handle);  // false for an invalid handle
// The lowest handle of a visible button of that state whose rectangle holds `mouse` (left
// and top edges inside, right and bottom edges outside), or 0.
int hit_button(GAME_STATE state);

// ---- Keys, random numbers and vectors ------------------------------------------------
bool keystate(int vk);  // true while the key (a VK_ code or 'A'..'Z', '0'..'9') is down

// crt_rand() % n, and low + crt_rand() % (high - low): from low up to high - 1. random(0) gives 0
// and random(low, low) gives low.
int random(int n);
int random(int low, int high);

// Direction of (x, y) from the positive x axis towards the positive y axis (downwards on
// screen): radians from 0 to 2*pi, or degrees from 0 to 360. 0 whenever y is 0.
float radian(float x, float y);
float angle(float x, float y);
float distance(float x1, float y1, float x2, float y2);

struct vec2 {
  float x;
  float y;
};

vec2 add(const vec2& a, const vec2& b);
vec2 sub(const vec2& a, const vec2& b);
vec2 mul(const vec2& a, const vec2& b);     // component by component, not a dot product
vec2 rotate(const vec2& v, float degrees);  // turns +x towards +y for a positive angle
float length(const vec2& v);
float distance(const vec2& a, const vec2& b);
vec2 normalize(const vec2& v);  // length 1, or v itself when its length is 0
float angle(const vec2& v);     // angle(v.x, v.y)
