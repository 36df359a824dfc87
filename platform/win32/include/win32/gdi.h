// Drawing services: device contexts of windows, pens, brushes, lines and filled polygons.
// A window's client area is an image that GetDC draws into and w32_SaveWindowImage shows. Coordinates
// are pixels with y growing downwards; a line leaves out its last pixel; polygons fill even-odd.
#pragma once

#include "win32/user.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HPEN__* HPEN;
typedef POINT* LPPOINT;

#define PS_SOLID 0
#define PS_NULL 5
#define CLR_INVALID 0xFFFFFFFFu

// The client area's device context; NULL for an unknown window (there is no screen context).
W32_API HDC WINAPI GetDC(HWND window);
// 1 when the context was the window's and is now released; 0 otherwise. A released context is refused.
W32_API int WINAPI ReleaseDC(HWND window, HDC dc);
// Pens draw one pixel wide whatever width they are given; PS_NULL draws nothing.
W32_API HPEN WINAPI CreatePen(int style, int width, COLORREF color);
W32_API HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// Selects a pen or a brush and answers the one it replaces; NULL for anything else.
W32_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
W32_API BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
W32_API BOOL WINAPI LineTo(HDC dc, int x, int y);
W32_API BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
W32_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// Test aid: while recording is on every call above is kept as one line of text;
// w32_GdiRecorded copies the lines kept so far (cut to fit `size`), forgets them and answers the length.
W32_API void w32_GdiRecord(BOOL on);
W32_API int w32_GdiRecorded(LPSTR buffer, int size);

#ifdef __cplusplus
}
#endif
