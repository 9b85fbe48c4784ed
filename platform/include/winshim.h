#pragma once
// The handful of Windows types, constants and calls that the game and its helper library use,
// declared here in one place and implemented by the platform layer on Linux libraries.
// Each name keeps its Windows meaning; docs/PORTING.md says what stands behind it.
#include <cstdint>

typedef int32_t LONG;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef char CHAR;
typedef int BOOL;
typedef int16_t SHORT;
typedef uint32_t COLORREF;  // 0x00BBGGRR
typedef void* HWND;
typedef void* HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

// An affine map: (x, y) -> (x*eM11 + y*eM21 + eDx, x*eM12 + y*eM22 + eDy).
struct XFORM {
  float eM11;
  float eM12;
  float eM21;
  float eM22;
  float eDx;
  float eDy;
};

// A drawing surface with a world transform: the canvas of an image or of the window.
struct DeviceContext;
typedef DeviceContext* HDC;

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

constexpr int GM_COMPATIBLE = 1;
constexpr int GM_ADVANCED = 2;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
// The rest of a 105-key PC keyboard, with the Windows numbers. VK_SHIFT, VK_CONTROL and VK_MENU
// read as held while either key of their pair is; the L/R forms name one key of the pair.
constexpr int VK_CLEAR = 0x0C;  // keypad 5 with Num Lock off
constexpr int VK_MENU = 0x12;   // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;  // Caps Lock
constexpr int VK_PRIOR = 0x21;    // Page Up
constexpr int VK_NEXT = 0x22;     // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;     // the context-menu key
constexpr int VK_NUMPAD0 = 0x60;  // keypad digits with Num Lock on: VK_NUMPAD0 + digit
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // F1 to F24 follow one another: VK_F1 + n - 1
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;  // Scroll Lock
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;  // right Alt (AltGr)
// Punctuation keys, named by what they give on a US layout.
constexpr int VK_OEM_1 = 0xBA;       // ; :
constexpr int VK_OEM_PLUS = 0xBB;    // = +
constexpr int VK_OEM_COMMA = 0xBC;   // , <
constexpr int VK_OEM_MINUS = 0xBD;   // - _
constexpr int VK_OEM_PERIOD = 0xBE;  // . >
constexpr int VK_OEM_2 = 0xBF;       // / ?
constexpr int VK_OEM_3 = 0xC0;       // ` ~
constexpr int VK_OEM_4 = 0xDB;       // [ {
constexpr int VK_OEM_5 = 0xDC;       // \ |
constexpr int VK_OEM_6 = 0xDD;       // ] }
constexpr int VK_OEM_7 = 0xDE;       // ' "
constexpr int VK_OEM_102 = 0xE2;     // the extra key beside left Shift on a 105-key keyboard

// Mouse message numbers.
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// PlaySound flags.
constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_FILENAME = 0x00020000;

// Keyboard: the top bit of the result (a negative value) means the key is down now.
SHORT GetAsyncKeyState(int vk);

// Waits ms milliseconds while keeping the window responsive.
void Sleep(DWORD ms);

int SetGraphicsMode(HDC hdc, int mode);
BOOL GetWorldTransform(HDC hdc, XFORM* out);
BOOL SetWorldTransform(HDC hdc, const XFORM* xf);
// out = first then second: a point is carried through `first`, then through `second`.
BOOL CombineTransform(XFORM* out, const XFORM* first, const XFORM* second);

// Blends the source rectangle of src (premultiplied per-pixel alpha when AlphaFormat is
// AC_SRC_ALPHA, scaled by SourceConstantAlpha) onto the destination rectangle of dst, which is
// given in world coordinates and carried through dst's world transform.
BOOL AlphaBlend(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION blend);

// Left and top edges are inside, right and bottom edges are outside.
BOOL PtInRect(const RECT* rect, POINT pt);

// Multimedia command strings ("open FILE alias NAME", "play NAME [repeat]", "status NAME mode", ...).
// Returns 0 on success, an error number otherwise.
DWORD mciSendStringA(const char* command, char* reply, UINT replySize, HWND callback);
// Plays a sound file; a null sound stops the one that plays.
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);

// Random numbers as the Windows C runtime makes them (state = state * 214013 + 2531011, the
// value bits 16 to 30 of the state), 0 to CRT_RAND_MAX on every system. Seeding sets the
// state; unseeded it starts at 1. One state for the whole program, not for each thread.
constexpr int CRT_RAND_MAX = 0x7FFF;
void crt_srand(unsigned seed);
int crt_rand();
