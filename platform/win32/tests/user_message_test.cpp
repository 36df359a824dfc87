// The message queue, WM_QUIT and timers, run on the manual clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

// Recorded times have this start taken off, so the expected numbers below are milliseconds since
// SetUp.
constexpr DWORD kStart = 1000000;

struct Tick {
  UINT message;
  WPARAM wParam;
  DWORD at;  // clock when dispatched, relative to kStart
};
std::vector<Tick> ticks;

// WM_CREATE is left out because it arrives while a window is being made, and tests that count
// entries would see it. Everything else is recorded before the default handling, so a WM_CLOSE is
// noted before it destroys its window.
LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_CREATE) ticks.push_back({m, wp, GetTickCount() - kStart});
  return DefWindowProcA(w, m, wp, lp);
}

std::vector<DWORD> procCalls;
void CALLBACK OnThreadTimer(HWND, UINT, UINT_PTR, DWORD now) { procCalls.push_back(now - kStart); }
// The -1 tells a run that used up its time from one ended by a test's own quit code.
void CALLBACK Stop(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(-1); }

class UserQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ticks.clear();
    procCalls.clear();
    w32_SetManualClock(1, kStart);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Queue";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window_ = CreateWindowExA(0, "Queue", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  // Runs the loop for `ms` more on the clock, or until WM_QUIT, and answers WM_QUIT's code (-1 at the end).
  int Run(UINT ms) {
    // No window and id 0 ask for a fresh timer id, so this cannot replace a timer under test.
    // Nothing else moves the manual clock during the loop: waiting in GetMessageA carries it to
    // the next due timer.
    UINT_PTR stop = SetTimer(nullptr, 0, ms, Stop);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    // When another WM_QUIT ends the loop early, the stop timer is still set and would cut short a
    // later run.
    KillTimer(nullptr, stop);
    return int(m.wParam);
  }
  std::vector<DWORD> TimerTimes(WPARAM id) const {
    std::vector<DWORD> r;
    for (const Tick& t : ticks)
      if (t.message == WM_TIMER && t.wParam == id) r.push_back(t.at);
    return r;
  }
  HWND window_ = nullptr;
};

// The third tick is still recorded, because posting the quit only marks it for a later GetMessageA
// and the call to Proc follows. The count is static and is not reset between windows.
LRESULT CALLBACK QuitOnThird(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  static int timers = 0;
  if (m == WM_TIMER && ++timers == 3) PostQuitMessage(9);
  return Proc(w, m, wp, lp);
}

}  // namespace

TEST_F(UserQueue, PostedMessagesComeInOrderBeforeTheQuitThatCarriesItsCode) {
  PostMessageA(window_, WM_USER + 1, 1, 0);
  PostQuitMessage(3);
  // Posted after the quit yet delivered before it: WM_QUIT is held back until no posted message is
  // left.
  PostMessageA(window_, WM_USER + 2, 2, 0);
  EXPECT_EQ(Run(1000), 3);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].message, UINT(WM_USER + 1));
  EXPECT_EQ(ticks[1].message, UINT(WM_USER + 2));
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(intptr_t(77)), WM_USER, 0, 0));
}

TEST_F(UserQueue, ATimerTicksAfterEachPeriodOnlyWhenTheQueueIsEmpty) {
  ASSERT_EQ(SetTimer(window_, 42, 2000, nullptr), UINT_PTR(42));
  EXPECT_EQ(Run(6500), -1);
  EXPECT_EQ(TimerTimes(42), (std::vector<DWORD>{2000, 4000, 6000}));

  // A due timer waits behind posted messages; missed periods give one tick, and the next is a period later.
  ticks.clear();
  // The clock goes from 6500 to 16500, past the ticks due at 8000 to 16000. They merge into one at
  // 16500, and the next comes at 18500, before the run ends at 19000.
  w32_AdvanceClock(10000);
  PostMessageA(window_, WM_USER, 0, 0);
  EXPECT_EQ(Run(2500), -1);
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].message, UINT(WM_USER));
  EXPECT_EQ(TimerTimes(42), (std::vector<DWORD>{16500, 18500}));
}

TEST_F(UserQueue, SettingATimerAgainRestartsItsPeriodAndKillingItStopsIt) {
  SetTimer(window_, 42, 2000, nullptr);
  w32_AdvanceClock(1500);
  // Set again at 1500, the timer counts from there: 3500 and 5500, not 2000 and 4000. The run ends
  // at 5600, just after the last ticks.
  EXPECT_EQ(SetTimer(window_, 42, 2000, nullptr), UINT_PTR(42));
  SetTimer(window_, 7, 1000, nullptr);
  EXPECT_EQ(Run(4100), -1);
  EXPECT_EQ(TimerTimes(42), (std::vector<DWORD>{3500, 5500}));
  EXPECT_EQ(TimerTimes(7), (std::vector<DWORD>{2500, 3500, 4500, 5500}));
  EXPECT_TRUE(KillTimer(window_, 42));
  EXPECT_FALSE(KillTimer(window_, 42));
  ticks.clear();
  EXPECT_EQ(Run(2400), -1);
  EXPECT_EQ(TimerTimes(42), std::vector<DWORD>{});
  // This run covers 5600 to 8000, so timer 7 ticks at 6500 and 7500.
  EXPECT_EQ(TimerTimes(7).size(), 2u);
}

TEST_F(UserQueue, TheTimerThatIsDueFirstGoesFirst) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = QuitOnThird;
  wc.lpszClassName = "Quitter";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "Quitter", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, 1, 300, nullptr);
  SetTimer(w, 2, 200, nullptr);
  // The ticks fall at 200, 300 and 400, whatever order the timers were set in, and the third one
  // quits with 9.
  EXPECT_EQ(Run(10000), 9);
  EXPECT_EQ(TimerTimes(2), (std::vector<DWORD>{200, 400}));
  EXPECT_EQ(TimerTimes(1), (std::vector<DWORD>{300}));
}

TEST_F(UserQueue, AThreadTimerCallsItsProcedureThroughDispatch) {
  UINT_PTR id = SetTimer(nullptr, 0, 250, OnThreadTimer);
  ASSERT_NE(id, 0u);
  UINT_PTR other = SetTimer(nullptr, 0, 100000, OnThreadTimer);
  EXPECT_NE(other, id) << "a new thread timer gets a fresh id";
  // The new period replaces the 250 one, so the calls come at 500 and 1000.
  EXPECT_EQ(SetTimer(nullptr, id, 500, OnThreadTimer), id) << "its own id sets it again";
  EXPECT_EQ(Run(1200), -1);
  EXPECT_EQ(procCalls, (std::vector<DWORD>{500, 1000}));
  EXPECT_TRUE(ticks.empty());
}

TEST_F(UserQueue, ACloseRequestReachesEveryTopLevelWindowAsWmClose) {
  HWND second = CreateWindowExA(0, "Queue", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "Queue", "", WS_CHILD, 0, 0, 1, 1, second, nullptr, nullptr, nullptr);
  SetTimer(window_, 1, 1000, nullptr);
  w32_RequestClose();
  EXPECT_EQ(Run(5000), -1);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_FALSE(IsWindow(second));
  EXPECT_FALSE(IsWindow(child));
  int closes = 0;
  for (const Tick& t : ticks) closes += t.message == WM_CLOSE;
  // Two closes for three windows: the child goes down with its parent and gets no WM_CLOSE of its
  // own.
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(TimerTimes(1).empty()) << "closed before the first tick";
}

TEST_F(UserQueue, AFilteredWaitOnAWindowThatDoesNotExistFails) {
  MSG m;
  EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(intptr_t(99)), 0, 0), -1);
  PostMessageA(nullptr, WM_USER, 5, 0);
  PostMessageA(window_, WM_USER + 1, 6, 0);
  // The window filter passes over the older message, which was posted to no window. The
  // unfiltered-by-window call below then finds it by its message range.
  ASSERT_EQ(GetMessageA(&m, window_, 0, 0), TRUE);
  EXPECT_EQ(m.wParam, WPARAM(6)) << "the thread message is left for later";
  ASSERT_EQ(GetMessageA(&m, nullptr, WM_USER, WM_USER), TRUE);
  EXPECT_EQ(m.hwnd, nullptr);
}
