// The delayed file deleter: deletes the file its command line names, trying every two seconds.
#pragma once

#include <windows.h>

// Exit codes of WinMain.
constexpr int kExitDone = 0;
constexpr int kExitNoClass = 3;
constexpr int kExitNoWindow = 4;
constexpr int kExitNoPath = 6;

constexpr UINT_PTR kDeleteRetryTimer = 42;  // DeleteRetryTimer
constexpr UINT kRetryPeriod = 2000;         // ms

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int showCommand);
BOOL RegisterDeleterClass(HINSTANCE instance, LPCSTR className);
BOOL CreateDeleterWindow(LPCSTR className);
int RunMessageLoop();
LRESULT CALLBACK DeleterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The program-wide state, readable by tests.
HWND DeleterWindow();
LPCSTR DeleterPath();
