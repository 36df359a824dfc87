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
#define LOBYTE(w) ((BYTE)((uintptr_t)(w) & 0xff))
#define HIBYTE(w) ((BYTE)(((uintptr_t)(w) >> 8) & 0xff))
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
// Tests: forgets every window (without a message to any of them), every class that is not a system
// class, every posted message and timer and a pending close request, as a new process would start.
W32_API void w32_ResetUser(void);
// Test hook: the n-th CreateWindowExA from now fails (0 disarms).
W32_API void w32_FailWindowCreate(int n);

// ---- Looking at windows ----
// Draws the window with its frame, caption, children, texts and fonts into a PNG file; FALSE when the
// window is unknown, the file cannot be written, or the build has no image support.
W32_API BOOL w32_SaveWindowImage(HWND window, LPCSTR pngPath);

// ==== Dialogs, controls, boxes and the scripted answers that stand in for the person ====

typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef struct HRSRC__* HRSRC;
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)(((WORD)(lo)) | ((DWORD)(WORD)(hi) << 16)))
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

// ---- More messages ----
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_PAINT 0x000F
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_NEXTDLGCTL 0x0028
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_CAPTURECHANGED 0x0215
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define SC_CLOSE 0xF060
#define SC_CONTEXTHELP 0xF180
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define MK_LBUTTON 0x0001
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_F1 0x70

// ---- More window styles and long values ----
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_STATICEDGE 0x00020000L

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CONTEXTHELP 0x2000L

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID GWL_ID
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define GW_OWNER 4

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)

// ---- Dialog answers ----
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDC_STATIC (-1)

// ---- Buttons ("BUTTON") ----
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- Edit fields ("EDIT") ----
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- More statics ----
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L

// ---- Notifications ----
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

#define NM_FIRST 0u
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)

// ---- Help ----
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_SETINDEX 0x0005L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_FINDER 0x000BL
#define HELP_WM_HELP 0x000CL
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;

// Every call is recorded in the journal as "help FILE COMMAND DATA"; there is no help engine.
W32_API BOOL WINAPI WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

// ---- Message boxes ----
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

// Journals the box ("message box CAPTION: TEXT [BUTTONS] -> ANSWER") and answers from the scripted
// answers; with none left it answers the button that changes least: Cancel, else No, else OK. A null
// caption reads "Error", as on Windows.
W32_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
W32_API BOOL WINAPI MessageBeep(UINT type);

// ---- Modules and their resources ----
// Resources are described in C++ and registered per module at start-up; there is no resource compiler.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// One control of a dialog template. Rectangles are in dialog units; WS_CHILD and WS_VISIBLE are
// added to the style unless the style holds WS_POPUP. For SS_ICON, SS_BITMAP and BS_ICON controls the text
// may be MAKEINTRESOURCEA(n): the module's icon or bitmap n is shown.
typedef struct W32_DIALOGITEM {
  LPCSTR className;  // "BUTTON", "EDIT", "STATIC", WC_TREEVIEWA, WC_LISTVIEWA or a registered class
  LPCSTR text;
  int id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
} W32_DIALOGITEM;

// A dialog template: with DS_SETFONT the dialog and its controls use the font; the dialog units follow it.
typedef struct W32_DIALOG {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  LPCSTR caption;
  WORD pointSize;
  LPCSTR faceName;
  const W32_DIALOGITEM* items;
  int itemCount;
} W32_DIALOG;

// A picture drawn as text, row by row: '0'..'9', 'a'..'f' are the 16 standard colours (0 black,
// 7 light grey, 8 dark grey, f white ...); '.' is transparent in icons and light grey in bitmaps.
typedef struct W32_PICTURE {
  int width;
  int height;
  LPCSTR pixels;  // width * height characters
} W32_PICTURE;

typedef struct W32_RESOURCE {
  LPCSTR type;  // RT_DIALOG: W32_DIALOG; RT_GROUP_ICON, RT_GROUP_CURSOR, RT_BITMAP: W32_PICTURE; RT_STRING: text
  UINT id;
  const void* data;
} W32_RESOURCE;

// The handle of the loaded module (executable or shared library) holding `address`; one handle per load,
// never reused after w32_ReleaseModule.
W32_API HINSTANCE w32_ModuleFromAddress(const void* address);
// The module's file name without directory and extension ("plotport"); cut to fit `size`.
W32_API int w32_ModuleName(HINSTANCE module, LPSTR buffer, int size);
// Copies the table into the module's resources (a later entry of the same type and id replaces an earlier
// one); FALSE for an unknown module or a malformed entry (nothing is added then).
W32_API BOOL w32_AddResources(HINSTANCE module, const W32_RESOURCE* table, int count);
// Forgets the module and its resources; its handle is refused from then on.
W32_API void w32_ReleaseModule(HINSTANCE module);
// Non-null when the module has the resource. A missing module, type or name answers null with
// ERROR_RESOURCE_NAME_NOT_FOUND (1814) or ERROR_RESOURCE_TYPE_NOT_FOUND (1813).
W32_API HRSRC WINAPI FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type);
// Copies string `id` (cut to fit); 0 when the module has none.
W32_API int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
// A new bitmap of the module's bitmap resource each call (the caller deletes it); null when missing.
W32_API HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR name);

// ---- Dialogs ----
// Runs a modal dialog from the module's template. With no person at hand, the dialog is answered from the
// scripted answers (w32_AnswerDialog); when none is left for it, it is sent IDCANCEL and ends. Answers the
// value given to EndDialog, or -1 when the template or one of its controls cannot be made.
W32_API INT_PTR WINAPI DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param);
// A modeless dialog from the module's template, shown when its style holds WS_VISIBLE; null when the
// template or one of its controls cannot be made.
W32_API HWND WINAPI CreateDialogParamA(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param);
// Ends a modal dialog with `result`; a modeless dialog is only hidden.
W32_API BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
W32_API LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units of the dialog's font to pixels.
W32_API BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
W32_API LONG WINAPI GetDialogBaseUnits(void);
W32_API HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
W32_API HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
W32_API BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
W32_API UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
W32_API BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
W32_API UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
W32_API BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
W32_API UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
W32_API BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
W32_API LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Window procedures, positions, focus, capture and the cursor ----
W32_API LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
W32_API BOOL WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
W32_API BOOL WINAPI EnableWindow(HWND window, BOOL enable);
W32_API BOOL WINAPI IsWindowEnabled(HWND window);
W32_API BOOL WINAPI IsChild(HWND parent, HWND window);
W32_API BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
W32_API HWND WINAPI SetFocus(HWND window);
W32_API HWND WINAPI GetFocus(void);
W32_API HWND WINAPI GetActiveWindow(void);
W32_API HWND WINAPI SetActiveWindow(HWND window);
W32_API HWND WINAPI SetCapture(HWND window);
W32_API BOOL WINAPI ReleaseCapture(void);
W32_API HWND WINAPI GetCapture(void);
W32_API HCURSOR WINAPI SetCursor(HCURSOR cursor);
W32_API HCURSOR WINAPI GetCursor(void);
W32_API BOOL WINAPI GetCursorPos(POINT* point);
W32_API BOOL WINAPI SetCursorPos(int x, int y);
W32_API BOOL WINAPI ClientToScreen(HWND window, POINT* point);
W32_API BOOL WINAPI ScreenToClient(HWND window, POINT* point);
W32_API int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled window under a screen point (a dialog's child controls included).
W32_API HWND WINAPI WindowFromPoint(POINT point);
// A window covering the whole screen that every top-level window lies on; it cannot be destroyed.
W32_API HWND WINAPI GetDesktopWindow(void);

// ---- Scripted answers and the journal ----
// Queues the answer to the next modal dialog made from template `templateId` (0: whatever dialog comes
// next). `actions` are steps separated by ';', words by blanks, texts in double quotes:
//   set ID TEXT        type TEXT into edit ID (replacing its text)
//   check ID | uncheck ID   click check box or radio button ID until it is (un)checked
//   click ID           press button ID
//   ok | cancel        press OK (1) | Cancel (2)
//   enter | escape     press Enter (the focused push button, else the default one) | Escape
//   close              the caption's close button
//   help [ID]          F1 on control ID (the focused control when none)
//   focus ID | tab     give control ID the focus | move it to the next tab stop
//   hover ID           the mouse rests on control ID (0: on the dialog itself): WM_SETCURSOR
//   select ID TEXT     select the tree item at path TEXT ("Parent/Child") or the list item TEXT;
//                      "#N" selects the N-th item (0-based) of a list
//   drag ID ITEM ID2 ITEM2   drag list item ITEM of list ID onto tree item ITEM2 of tree ID2
//   expect ID TEXT     the step fails unless control ID shows TEXT (check boxes: 0, 1 or 2)
//   image FILE.png     save the dialog's picture
// FALSE (nothing queued) when the steps do not parse. A step that fails (unknown or disabled control)
// is journalled and drops the rest of its answer.
W32_API BOOL w32_AnswerDialog(int templateId, LPCSTR actions);
// Queues the button (IDOK, IDCANCEL, IDYES ...) that answers the next message box.
W32_API BOOL w32_AnswerMessageBox(int button);
// Queues the path chosen in the next file dialog; null cancels it.
W32_API BOOL w32_AnswerFileDialog(LPCSTR path);
W32_API int w32_PendingAnswers(void);
W32_API void w32_ClearAnswers(void);
// Runs the same steps on an open window now (a modeless dialog or palette). FALSE, with the reason
// copied into `error` (cut to fit), when a step fails.
W32_API BOOL w32_Act(HWND window, LPCSTR actions, LPSTR error, int errorSize);
// The journal: one line per box and dialog shown, per step taken and per help call. w32_Journal copies
// it (cut to fit) and answers its full length.
W32_API int w32_Journal(LPSTR buffer, int size);
W32_API void w32_ClearJournal(void);
W32_API void w32_JournalLine(LPCSTR line);

#ifdef __cplusplus
}
#endif
