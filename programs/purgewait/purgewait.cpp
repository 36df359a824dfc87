#include "purgewait.h"

namespace {

constexpr char kClassName[] = "Daver";

// Set once and kept for the life of the process; the path points into the command line, never copied.
HINSTANCE g_instance;
LPCSTR g_path;
HWND g_window;
UINT_PTR g_timerId;

}  // namespace

HWND DeleterWindow() { return g_window; }
LPCSTR DeleterPath() { return g_path; }

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
  g_instance = instance;
  g_path = commandTail;
  if (!g_path || !*g_path) return kExitNoPath;
  if (!RegisterDeleterClass(g_instance, kClassName)) return kExitNoClass;
  if (!CreateDeleterWindow(kClassName)) return kExitNoWindow;
  int code = RunMessageLoop();
  g_window = nullptr;
  return code;
}

BOOL RegisterDeleterClass(HINSTANCE instance, LPCSTR className) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DeleterWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

BOOL CreateDeleterWindow(LPCSTR className) {
  // Never shown: the window exists only to receive the timer.
  HWND window = CreateWindowExA(WS_EX_ACCEPTFILES, className, className, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                g_instance, nullptr);
  if (!window) return FALSE;
  g_window = window;
  return TRUE;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}

LRESULT CALLBACK DeleterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Starts the timer from the loop rather than from inside creation.
      PostMessageA(window, WM_COMMAND, 3, 0);
      break;
    case WM_COMMAND:
      g_timerId = SetTimer(window, kDeleteRetryTimer, kRetryPeriod, nullptr);
      return 0;
    case WM_TIMER:
      // A failed attempt is silent; the next tick tries again.
      if (DeleteFileA(g_path)) PostMessageA(window, WM_DESTROY, 0, 0);
      break;
    case WM_DESTROY:
      KillTimer(window, g_timerId);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
