// User services: window classes, windows and controls, the per-thread message queue, timers, icons and
// cursors, the program start-up, and the few GDI objects that windows hold (stock objects, fonts, bitmaps).
// Windows are drawn into images for people to look at (w32_SaveWindowImage); there is no screen.
#pragma once

#include "win32/kernel.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Types ----
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HMENU__* HMENU;
typedef struct HDC__* HDC;
typedef void* HGDIOBJ;
typedef struct HBRUSH__* HBRUSH;
typedef struct HFONT__* HFONT;
typedef struct HBITMAP__* HBITMAP;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define CALLBACK
#define MAKEINTRESOURCEA(i) ((LPSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xffff))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)(((WORD)(lo)) | ((DWORD)(WORD)(hi) << 16)))
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)(BYTE)(g) << 8) | ((DWORD)(BYTE)(b) << 16)))

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA;

// ---- Class and window styles ----
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_CLIENTEDGE 0x00000200L

#define CW_USEDEFAULT ((int)0x80000000)

// System colour indexes; a class background may be given as (HBRUSH)(index + 1).
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15

// ---- Messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_DROPFILES 0x0233
#define WM_USER 0x0400

#define ICON_SMALL 0
#define ICON_BIG 1

// ---- Controls: "BUTTON" and "STATIC" ----
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BN_CLICKED 0
#define BM_CLICK 0x00F5

#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BITMAP 0x0000000EL
#define SS_TYPEMASK 0x0000001FL
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// ---- Window relations and long values ----
#define GW_HWNDNEXT 2
#define GW_CHILD 5
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYCAPTION 4
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXICON 11
#define SM_CYICON 12

// ---- System icons and cursors ----
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)

// ---- Window classes and windows ----
W32_API ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass);
W32_API BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
W32_API BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wndClass);
// Sends WM_CREATE before returning; a window whose WM_CREATE answers -1 is destroyed and null returned.
W32_API HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                    LPVOID param);
// Sends WM_DESTROY to the window and then to its children, kills their timers and frees the handles.
W32_API BOOL WINAPI DestroyWindow(HWND window);
W32_API BOOL WINAPI IsWindow(HWND window);
W32_API BOOL WINAPI ShowWindow(HWND window, int command);
W32_API BOOL WINAPI IsWindowVisible(HWND window);
W32_API BOOL WINAPI UpdateWindow(HWND window);
W32_API HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
W32_API HWND WINAPI GetParent(HWND window);
W32_API HWND WINAPI GetWindow(HWND window, UINT relation);
W32_API HWND WINAPI GetDlgItem(HWND dialog, int id);
W32_API int WINAPI GetDlgCtrlID(HWND window);
W32_API int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);
W32_API LONG WINAPI GetWindowLongA(HWND window, int index);
W32_API LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
W32_API LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
W32_API BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
W32_API int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
W32_API int WINAPI GetWindowTextLengthA(HWND window);
// Rectangles: a window's own rectangle in screen coordinates, its client area from (0,0).
W32_API BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
W32_API BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
W32_API BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
W32_API BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
W32_API int WINAPI GetSystemMetrics(int index);

// ---- Messages ----
W32_API LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
W32_API LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
W32_API BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
W32_API void WINAPI PostQuitMessage(int exitCode);
// Waits for the next message of the calling thread: posted messages first, then WM_QUIT, then a WM_TIMER
// of a due timer. Answers 0 for WM_QUIT (its wParam carries the exit code), -1 for a bad window filter.
W32_API BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
W32_API BOOL WINAPI TranslateMessage(const MSG* msg);
W32_API LRESULT WINAPI DispatchMessageA(const MSG* msg);

// ---- Timers (measured with GetTickCount, waited for with Sleep, so a manual clock drives them) ----
// Setting an existing timer again (same window and id) restarts its period; answers the timer id.
W32_API UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
W32_API BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// ---- Icons and cursors ----
// Only the system's own icons and cursors (instance null) exist; programs make theirs with CreateIcon.
W32_API HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
W32_API HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// A 1 bit-per-pixel AND mask and an XOR image of 1, 4 (the 16 standard colours) or 32 bits per pixel, both
// with rows padded to 16 bits; a set AND bit makes the pixel transparent.
W32_API HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel,
                                const BYTE* andBits, const BYTE* xorBits);
W32_API BOOL WINAPI DestroyIcon(HICON icon);

// ---- GDI objects windows hold ----
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define LF_FACESIZE 32
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1

typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up rows
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

#define BI_RGB 0
#define CBM_INIT 0x04
#define DIB_RGB_COLORS 0

W32_API HGDIOBJ WINAPI GetStockObject(int object);
W32_API HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
// Uncompressed device-independent bitmaps of 1, 4, 8 (with their palette) or 24 bits per pixel.
W32_API HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                      const BITMAPINFO* info, UINT usage);
// Fonts fill a LOGFONTA, bitmaps a BITMAP (bmBits null); answers the bytes written, 0 on failure.
W32_API int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// Stock objects are never deleted; answers FALSE for them and for unknown handles.
W32_API BOOL WINAPI DeleteObject(HGDIOBJ object);

// ---- Program start-up ----
typedef int (*W32_WINMAIN)(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int showCommand);
// The command line rebuilt from the process's arguments: the program name (quoted when it holds a blank or
// tab, or is empty), then each further argument after one blank, as it stands (quotes in it are kept).
// Answers the length written; the text is cut to fit `size`.
W32_API int w32_BuildCommandLine(int argc, char** argv, LPSTR buffer, int size);
// The tail a GUI program's start-up gives WinMain: the line without the program name (which extends to
// its closing double quote when it starts with one, else to the first character from 1 to 32) and
// without the characters from 1 to 32 that follow it.
W32_API LPSTR w32_CommandLineTail(LPSTR commandLine);
// Runs a GUI program: builds the command line, delivers SIGTERM as WM_CLOSE to the calling thread's
// top-level windows, calls WinMain with the tail and answers its result as the exit code.
W32_API int w32_RunWinMain(int argc, char** argv, W32_WINMAIN winMain);
// What SIGTERM does: WM_CLOSE posted to every top-level window of the thread at its next GetMessageA.
W32_API void w32_RequestClose(void);
// Test hook: the n-th CreateWindowExA from now fails (0 disarms).
W32_API void w32_FailWindowCreate(int n);

// ---- Looking at windows ----
// Draws the window with its frame, caption, children, texts and fonts into a PNG file; FALSE when the
// window is unknown, the file cannot be written, or the build has no image support.
W32_API BOOL w32_SaveWindowImage(HWND window, LPCSTR pngPath);

#ifdef __cplusplus
}
#endif
