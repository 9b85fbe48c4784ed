#pragma once
// Our stand-in for the Windows graphics kit the game was written against: one drawing window
// with an off-screen canvas, batch drawing, shapes, text, PNG images and a mouse message queue.
// Strings are GBK bytes, colours are 0x00BBGGRR.
#include "winshim.h"

// A font description with the Windows field names.
struct LOGFONTA {
  LONG lfHeight;       // cell height in pixels (the sign is ignored)
  LONG lfWidth;        // average character width; 0 keeps the face's own proportions
  LONG lfEscapement;   // not used
  LONG lfOrientation;  // not used
  LONG lfWeight;       // 0 or 400 normal, 700 bold
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;  // NONANTIALIASED_QUALITY (3) draws aliased text; anything else antialiased
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[32];  // face name, GBK bytes, zero-terminated
};
typedef LOGFONTA LOGFONT;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int PS_SOLID = 0;

constexpr COLORREF BLACK = 0x000000;
constexpr COLORREF WHITE = 0xFFFFFF;

constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// A picture in memory: premultiplied ARGB pixels and a device context to draw it with.
class IMAGE {
 public:
  IMAGE(int width = 0, int height = 0);
  IMAGE(const IMAGE& other);
  IMAGE& operator=(const IMAGE& other);
  ~IMAGE();
  int getwidth() const;
  int getheight() const;

  DeviceContext* dc;  // owned; created on first use
  int width;
  int height;
};

struct MOUSEMSG {
  UINT uMsg;  // WM_MOUSEMOVE, WM_LBUTTONDOWN, ...
  bool mkCtrl;
  bool mkShift;
  bool mkLButton;
  bool mkMButton;
  bool mkRButton;
  short x;
  short y;
  short wheel;
};

// Window. Opens (or replaces) the window with a width x height client area, resets every
// drawing attribute and clears the canvas to black.
HWND initgraph(int width, int height, int flag = 0);
void closegraph();
int getwidth();   // of the canvas
int getheight();  // of the canvas

void BeginBatchDraw();
void FlushBatchDraw();
void EndBatchDraw();
void cleardevice();

void setlinecolor(COLORREF color);
void setfillcolor(COLORREF color);
void settextcolor(COLORREF color);
void setbkcolor(COLORREF color);
void setbkmode(int mode);
void setlinestyle(int style, int thickness = 1, const DWORD* userStyle = nullptr, DWORD userStyleCount = 0);
COLORREF getlinecolor();
COLORREF getfillcolor();
COLORREF gettextcolor();
COLORREF getbkcolor();
int getbkmode();
int getlinethickness();

// Shapes: `solid` forms fill without outline, `fill` forms fill and outline, the rest outline.
void putpixel(int x, int y, COLORREF color);
COLORREF getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void solidcircle(int x, int y, int radius);
void fillcircle(int x, int y, int radius);
void rectangle(int left, int top, int right, int bottom);
void solidrectangle(int left, int top, int right, int bottom);
void fillrectangle(int left, int top, int right, int bottom);
void fillellipse(int left, int top, int right, int bottom);
void fillpolygon(const POINT* points, int count);
void fillroundrect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// Text.
void settextstyle(int height, int width, const char* face);
void settextstyle(const LOGFONTA* font);
void gettextstyle(LOGFONTA* font);
void outtextxy(int x, int y, const char* text);
void outtextxy(int x, int y, char c);
int textwidth(const char* text);
int textheight(const char* text);

// Images. loadimage reads a PNG at its own size (width and height 0) and returns 0; a file that
// cannot be read leaves the image as it was and returns non-zero.
int loadimage(IMAGE* image, const char* file, int width = 0, int height = 0, bool resize = false);
// The device context of an image, or of the window's canvas for a null image.
HDC GetImageHDC(IMAGE* image = nullptr);

// Mouse. MouseHit tells whether a message is queued without taking it; GetMouseMsg takes the
// oldest one and waits for one when none is queued.
bool MouseHit();
MOUSEMSG GetMouseMsg();
void FlushMouseMsgBuffer();
