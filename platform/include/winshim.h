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
BOOL AlphaBlend(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc, int ySrc,
                int wSrc, int hSrc, BLENDFUNCTION blend);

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
