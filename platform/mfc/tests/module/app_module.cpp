// A class-library module for the tests of its application's life: it writes the starts and ends of its
// application into a file the loading test names.
#include <afxwin.h>

#include <cstdio>
#include <string>

namespace {

std::string gLog;

void Note(const char* what) {
  if (FILE* f = gLog.empty() ? nullptr : std::fopen(gLog.c_str(), "a")) {
    std::fputs(what, f);
    std::fclose(f);
  }
}

class CCountingApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    Note("start\n");
    return TRUE;
  }
  int ExitInstance() override {
    Note(m_pszAppName ? "exit\n" : "exit without the application\n");
    return CWinApp::ExitInstance();
  }
};
CCountingApp theApp;

}  // namespace

extern "C" __attribute__((visibility("default"))) void LogInto(const char* path) { gLog = path; }

// An export of the module, as a host calls one: its first call starts the application.
extern "C" __attribute__((visibility("default"))) const char* AppName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxGetAppName();
}
