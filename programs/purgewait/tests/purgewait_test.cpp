// The delayed file deleter, driven in-process on the manual clock and run for real as a program.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "purgewait.h"
#include "temp_folder.h"

namespace {

// The manual clock's first reading. Times in the tests count from here, so an attempt at 2000
// happened at tick 502000.
constexpr DWORD kStart = 500000;

struct Attempt {
  DWORD at;  // ms after the start
  std::string path;
  BOOL result;
};
// Global because the replacement DeleteFileA below can reach nothing else; SetUp empties it.
std::vector<Attempt> attempts;

}  // namespace

// Every deletion attempt of the deleter passes here on its way to the Windows stand-in.
extern "C" BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  using Real = BOOL (*)(LPCSTR);
  // This definition is found before the library's, so the deleter's calls land here. RTLD_NEXT
  // looks past it to the next one; a plain call by name would recurse. The lookup is done once.
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "DeleteFileA"));
  BOOL result = real(fileName);
  attempts.push_back({GetTickCount() - kStart, fileName, result});
  return result;
}

namespace {

// Kept outside the fixture object so that lambdas without captures can build paths through At.
std::string dir;
std::vector<std::pair<DWORD, void (*)()>> outside;  // what happens from outside, and when

// A timer repeats, so it is killed first to make it fire once. The callback is not told which
// entry it belongs to and finds it by exact time, so two entries for the same moment would each
// run twice.
void CALLBACK OutsideTick(HWND, UINT, UINT_PTR id, DWORD now) {
  KillTimer(nullptr, id);
  for (auto& [at, what] : outside)
    if (at == now - kStart) what();
}

// Something another program does at `at` ms after the start, run from the deleter's own loop.
void AtTime(DWORD at, void (*what)()) {
  // Call this before the clock moves: the timer counts from now but the entry is matched from
  // kStart, and the two agree only at the start.
  outside.push_back({at, what});
  SetTimer(nullptr, 0, at, OutsideTick);
}

// The window is looked up when the event happens, since it does not exist yet when a test
// schedules the close.
void CloseFromOutside() { PostMessageA(DeleterWindow(), WM_CLOSE, 0, 0); }

class Purgewait : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = folder_.root();
    ASSERT_FALSE(dir.empty());
    attempts.clear();
    outside.clear();
    // The clock must be manual before a test sets timers, or their times would not count from
    // kStart.
    w32_SetManualClock(1, kStart);
  }
  // The deleter's class, window, timers and the clock go, so the next test starts as a new process.
  void TearDown() override {
    w32_ResetUser();
    w32_SetManualClock(0, 0);
    // Withdraws a requested creation failure that a test did not use up.
    w32_FailWindowCreate(0);
  }
  testsupport::TempFolder folder_{"purgewait"};
  static std::string At(const std::string& name) { return dir + "/" + name; }
  static void Make(const std::string& name) { std::ofstream(At(name)) << "x"; }
  static bool Exists(const std::string& name) { return std::filesystem::exists(At(name)); }
  // WinMain with the tail the start-up cuts from a raw command line; "%" stands for the scratch directory.
  static int Run(std::string line) {
    // Replaces one "%" at a time and searches from the beginning again, so the scratch path itself
    // must not contain that character or the loop would not end.
    for (size_t p; (p = line.find('%')) != std::string::npos;) line.replace(p, 1, dir);
    // Static, so the pointer stays valid after Run returns; the following Run overwrites the text.
    static std::string kept;  // the deleter keeps a pointer into its command line
    kept = line;
    static int instance;
    return WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, w32_CommandLineTail(kept.data()),
                   SW_SHOWDEFAULT);
  }
  static std::vector<DWORD> Times() {
    std::vector<DWORD> r;
    for (const Attempt& a : attempts) r.push_back(a.at);
    return r;
  }
};

}  // namespace

TEST_F(Purgewait, AnEmptyTailEndsWithSixAndNoWindow) {
  // A bare name, a name followed by blanks only, and a quoted program path with a space inside:
  // the tail is empty in all three.
  for (const char* line : {"purgewait", "purgewait  \t ", "\"C:\\Program Files\\purgewait.exe\""}) {
    EXPECT_EQ(Run(line), kExitNoPath) << line;
  }
  static int instance;
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, nullptr, 0), kExitNoPath);
  WNDCLASSA wc;
  // The path is checked before the class is registered, so an early exit leaves neither class nor
  // window.
  EXPECT_FALSE(GetClassInfoA(nullptr, "Daver", &wc));
  EXPECT_EQ(FindWindowA("Daver", nullptr), nullptr);
  EXPECT_TRUE(attempts.empty());
}

TEST_F(Purgewait, TheFirstAttemptIsTwoSecondsAfterTheStartThenOneEveryTickUntilItWorks) {
  Make("held.dwg");
  // The read-only attribute makes the deletion fail. It is lifted at 7000, between the ticks at
  // 6000 and 8000, so three attempts fail and the fourth succeeds.
  SetFileAttributesA(At("held.dwg").c_str(), FILE_ATTRIBUTE_READONLY);
  AtTime(1990, [] { ASSERT_TRUE(std::filesystem::exists(At("held.dwg"))); });
  AtTime(7000, [] { SetFileAttributesA(At("held.dwg").c_str(), FILE_ATTRIBUTE_NORMAL); });
  EXPECT_EQ(Run("purgewait %/held.dwg"), kExitDone);
  EXPECT_EQ(Times(), (std::vector<DWORD>{2000, 4000, 6000, 8000}));
  for (size_t i = 0; i < attempts.size(); ++i) {
    EXPECT_EQ(attempts[i].path, At("held.dwg"));
    EXPECT_EQ(attempts[i].result, i == 3);
  }
  EXPECT_FALSE(Exists("held.dwg"));
  EXPECT_EQ(DeleterWindow(), nullptr) << "cleared after the loop";
  EXPECT_EQ(GetTickCount() - kStart, 8000u) << "the program ends right after the deletion";
}

TEST_F(Purgewait, ACloseFromOutsideEndsWithZeroWithoutAFurtherAttempt) {
  // The file does not exist, so the attempts at 2000 and 4000 fail, and the close arrives before
  // the one due at 6000.
  AtTime(5000, CloseFromOutside);
  EXPECT_EQ(Run("purgewait %/missing.dwg"), kExitDone);
  EXPECT_EQ(Times(), (std::vector<DWORD>{2000, 4000}));
  EXPECT_EQ(FindWindowA("Daver", nullptr), nullptr) << "the default handling destroyed the window";
}

TEST_F(Purgewait, SigtermIsACloseFromOutside) {
  // Calls the close request directly from the loop at 3000; a real signal is sent in the last
  // test.
  AtTime(3000, w32_RequestClose);
  EXPECT_EQ(Run("purgewait %/missing.dwg"), kExitDone);
  EXPECT_EQ(Times(), (std::vector<DWORD>{2000}));
}

TEST_F(Purgewait, ALaterWmCommandRestartsTheTimersPeriod) {
  Make("a.dwg");
  // The handler ignores the command's number and sets the timer again under the same id, which
  // replaces the running one: 1500 + 2000 = 3500.
  AtTime(1500, [] { PostMessageA(DeleterWindow(), WM_COMMAND, 0, 0); });
  EXPECT_EQ(Run("purgewait %/a.dwg"), kExitDone);
  EXPECT_EQ(Times(), (std::vector<DWORD>{3500}));
}

TEST_F(Purgewait, TheTailIsThePathAsItStands) {
  // The tail is one path, blanks included, so "a b.dwg" goes while "a" stays. Quotes are not
  // stripped from it, so the quoted path names no existing file.
  struct Case {
    const char* line;
    const char* deleted;  // null: nothing is deleted and the program runs until closed
  } cases[] = {
      {"purgewait %/a b.dwg", "a b.dwg"},
      {"purgewait \t %/plain.dwg", "plain.dwg"},
      {"\"%/my tools/purgewait\" %/plain.dwg", "plain.dwg"},
      {"purgewait \"%/plain.dwg\"", nullptr},
      {"purgewait %/a", "a"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"a", "a b.dwg", "plain.dwg"}) Make(name);
    attempts.clear();
    outside.clear();
    // Ends the run that deletes nothing. AtTime would not do here: the clock runs on from case to
    // case, while its entries are matched against kStart.
    UINT_PTR guard = SetTimer(nullptr, 0, 9000, [](HWND, UINT, UINT_PTR, DWORD) { CloseFromOutside(); });
    EXPECT_EQ(Run(c.line), kExitDone) << c.line;
    // A run that deletes its file ends before 9000, and the guard left behind would close a later
    // run.
    KillTimer(nullptr, guard);
    ASSERT_FALSE(attempts.empty()) << c.line;
    for (const char* name : {"a", "a b.dwg", "plain.dwg"}) {
      bool gone = c.deleted && std::string(name) == c.deleted;
      EXPECT_EQ(Exists(name), !gone) << c.line << ": " << name;
    }
    if (!c.deleted) {
      // The ticks at 2, 4, 6 and 8 seconds come before the guard's close at 9.
      EXPECT_EQ(attempts.size(), 4u) << "every attempt fails, every tick, until the close";
    }
    // The deleter leaves its window to the end of the process; the next run needs the class anew.
    if (HWND w = FindWindowA("Daver", nullptr)) {
      // The deleter posts WM_DESTROY as a message, which does not destroy the window. This real
      // destruction posts a quit, and the loop below must use it up or the next run would end at
      // once.
      DestroyWindow(w);
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    }
    // A class cannot be unregistered while one of its windows exists, and if it stayed the next
    // run would return kExitNoClass.
    ASSERT_TRUE(UnregisterClassA("Daver", nullptr));
  }
}

TEST_F(Purgewait, FailedRegistrationAndCreationEndAtOnce) {
  Make("a.dwg");
  w32_FailWindowCreate(1);
  // The first run registers the class and then fails at the window, without undoing the
  // registration. The second therefore already stops at the class.
  EXPECT_EQ(Run("purgewait %/a.dwg"), kExitNoWindow);
  EXPECT_EQ(Run("purgewait %/a.dwg"), kExitNoClass) << "the class is still registered";
  EXPECT_TRUE(Exists("a.dwg"));
  EXPECT_TRUE(attempts.empty());
}

TEST_F(Purgewait, TheClassAndWindowAreThoseOfTheDeleter) {
  static int instance;
  HINSTANCE hinst = reinterpret_cast<HINSTANCE>(&instance);
  ASSERT_TRUE(RegisterDeleterClass(hinst, "Daver"));
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(hinst, "Daver", &wc));
  EXPECT_EQ(wc.style, UINT(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(wc.lpfnWndProc, &DeleterWndProc);
  EXPECT_EQ(wc.cbClsExtra + wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.hbrBackground, GetStockObject(LTGRAY_BRUSH));
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  // The handle is stored only after a successful creation, so a failed one leaves it null.
  EXPECT_FALSE(CreateDeleterWindow("NoSuchClass"));
  EXPECT_EQ(DeleterWindow(), nullptr);
  // Creation merely posts the command that starts the timer. No loop runs here, so nothing is
  // deleted.
  ASSERT_TRUE(CreateDeleterWindow("Daver"));
  HWND w = DeleterWindow();
  EXPECT_EQ(FindWindowA("Daver", "Daver"), w);
  EXPECT_EQ(DWORD(GetWindowLongA(w, GWL_STYLE)), DWORD(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
  EXPECT_EQ(DWORD(GetWindowLongA(w, GWL_EXSTYLE)), DWORD(WS_EX_ACCEPTFILES));
  EXPECT_FALSE(IsWindowVisible(w));
  // Dropped files get the default handling and the window is still there.
  EXPECT_EQ(SendMessageA(w, WM_DROPFILES, 0, 0), 0);
  EXPECT_TRUE(IsWindow(w));
}

// ---- The program itself, on the real clock ----
namespace {

struct Exit {
  int code;
  double seconds;
};

// Starts the built program and waits for it to end. A negative delay sends no signal, so the
// caller must then give a run that finishes by itself. The code is -1 if the program did not start
// or a signal killed it.
Exit Spawn(const std::vector<std::string>& args, int sigtermAfterMs = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, PURGEWAIT_EXE, nullptr, nullptr, argv.data(), environ) != 0) return {-1, 0};
  if (sigtermAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(sigtermAfterMs));
    kill(pid, SIGTERM);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s};
}

}  // namespace

TEST_F(Purgewait, ARealRunDeletesTheFileWithinTwoToFourSecondsAndExitsZero) {
  Make("my drawing.dwg");
  // The path is split at its blank into two arguments, so the program has to join them again with
  // one space to find the file.
  Exit e = Spawn({PURGEWAIT_EXE, At("my"), "drawing.dwg"});
  EXPECT_EQ(e.code, kExitDone);
  EXPECT_GE(e.seconds, 2.0);
  // A second attempt would come at four seconds, so the first one must have worked.
  EXPECT_LT(e.seconds, 4.0);
  EXPECT_FALSE(Exists("my drawing.dwg"));
}

TEST_F(Purgewait, ARealRunWithoutAPathExitsSixAtOnce) {
  Exit e = Spawn({PURGEWAIT_EXE});
  EXPECT_EQ(e.code, kExitNoPath);
  EXPECT_LT(e.seconds, 2.0);
}

TEST_F(Purgewait, ARealRunEndsWithZeroOnSigterm) {
  // The signal comes at 300 ms, before the first tick, and an exit under two seconds shows that
  // the close does not wait for the timer.
  Exit e = Spawn({PURGEWAIT_EXE, At("missing.dwg")}, 300);
  EXPECT_EQ(e.code, kExitDone);
  EXPECT_LT(e.seconds, 2.0);
}
