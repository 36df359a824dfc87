// The per-thread message queue, WM_QUIT, timers and the message loop calls.
#include "user_internal.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>

namespace w32u {
namespace {

constexpr UINT kTimerMinimum = 10;  // USER_TIMER_MINIMUM
constexpr UINT kTimerMaximum = 0x7fffffff;
// The longest single wait, so a close request or a message posted by another thread is seen promptly.
constexpr DWORD kWaitSlice = 50;

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  DWORD due;
  uint64_t thread;
};

std::atomic<bool> gCloseRequested{false};

std::map<uint64_t, Queue>& Queues() {
  static std::map<uint64_t, Queue> queues;
  return queues;
}

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

// Tick counts wrap at 2^32, so order is decided on the signed difference.
int32_t Until(DWORD due, DWORD now) { return int32_t(due - now); }

bool Matches(const MSG& m, HWND filter, UINT low, UINT high) {
  if (filter == reinterpret_cast<HWND>(-1) ? m.hwnd != nullptr : filter && m.hwnd != filter) return false;
  return (low == 0 && high == 0) || (m.message >= low && m.message <= high);
}

// The thread whose queue serves a window, or the caller's for no window; false for an unknown window.
bool OwnerThread(HWND window, uint64_t* thread) {
  *thread = ThreadId();
  if (!window) return true;
  Window* w = FindWindow(window);
  if (!w) {
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
    return false;
  }
  *thread = w->thread;
  return true;
}

void DeliverCloseRequest() {
  if (!gCloseRequested.exchange(false)) return;
  for (HWND w : TopLevelWindows(ThreadId())) PostMessageA(w, WM_CLOSE, 0, 0);
}

}  // namespace

void ForgetWindowMessages(HWND window) {
  for (auto& [thread, q] : Queues())
    std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == window; });
  std::erase_if(Timers(), [&](const Timer& t) { return t.window == window; });
}

void ForgetAllMessages() {
  Queues().clear();
  Timers().clear();
  gCloseRequested = false;
}

void PumpPosted() {
  for (;;) {
    MSG m;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      Queue& q = Queues()[ThreadId()];
      if (q.posted.empty()) return;
      m = q.posted.front();
      q.posted.pop_front();
    }
    DispatchMessageA(&m);
  }
}

}  // namespace w32u

using namespace w32u;

extern "C" {

void w32_RequestClose(void) { gCloseRequested = true; }

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w) {
      SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
      return 0;
    }
    proc = w->proc;
  }
  // The system's code runs one thread, so a message sent to any window is handled on the caller's thread.
  return proc(window, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  uint64_t thread;
  if (!OwnerThread(window, &thread)) return FALSE;
  Queues()[thread].posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}});
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Queue& q = Queues()[ThreadId()];
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND filter, UINT low, UINT high) {
  if (!msg) return -1;
  for (;;) {
    DeliverCloseRequest();
    DWORD wait = kWaitSlice;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      if (filter && filter != reinterpret_cast<HWND>(-1) && !FindWindow(filter)) {
        SetLastError(1400);
        return -1;
      }
      uint64_t thread = ThreadId();
      Queue& q = Queues()[thread];
      auto it = std::find_if(q.posted.begin(), q.posted.end(),
                             [&](const MSG& m) { return Matches(m, filter, low, high); });
      if (it != q.posted.end()) {
        *msg = *it;
        q.posted.erase(it);
        return TRUE;
      }
      if (q.quit) {
        q.quit = false;
        *msg = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, GetTickCount(), POINT{0, 0}};
        return FALSE;
      }
      // Timers fire only when nothing else is waiting; the earliest due one goes first.
      DWORD now = GetTickCount();
      Timer* next = nullptr;
      for (Timer& t : Timers()) {
        if (t.thread != thread) continue;
        MSG probe{t.window, WM_TIMER, t.id, 0, 0, POINT{0, 0}};
        if (!Matches(probe, filter, low, high)) continue;
        if (!next || Until(t.due, next->due) < 0) next = &t;
      }
      if (next && Until(next->due, now) <= 0) {
        next->due = now + next->elapse;
        *msg = MSG{next->window, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), now, POINT{0, 0}};
        return TRUE;
      }
      if (next) wait = std::min<DWORD>(wait, DWORD(Until(next->due, now)));
    }
    // Through the kernel's clock: a manual clock makes this wait take no time at all.
    Sleep(wait);
  }
}

BOOL WINAPI TranslateMessage(const MSG*) {
  return FALSE;  // there is no keyboard input to turn into characters
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  uint64_t thread;
  if (!OwnerThread(window, &thread)) return 0;
  elapse = std::clamp(elapse, kTimerMinimum, kTimerMaximum);
  DWORD due = GetTickCount() + elapse;
  auto& timers = Timers();
  auto same = [&](UINT_PTR n) {
    return std::find_if(timers.begin(), timers.end(),
                        [&](const Timer& t) { return t.window == window && t.id == n; });
  };
  if (!window) {
    // A thread timer keeps its id when it is set again; a new one gets a fresh id.
    if (id == 0 || same(id) == timers.end()) {
      id = 1;
      while (same(id) != timers.end()) ++id;
    }
  }
  auto it = same(id);
  if (it != timers.end()) {
    it->elapse = elapse;
    it->proc = proc;
    it->due = due;
    return id;
  }
  timers.push_back(Timer{window, id, elapse, proc, due, thread});
  return id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto& timers = Timers();
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

}  // extern "C"
