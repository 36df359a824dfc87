// What the palettes' and the Drawing Explorer's tests share: opening a palette through its menu command,
// acting on an open window as a user would, its caption, and where pictures go.
#pragma once

#include <cstdlib>

#include "palettes.h"
#include "tools_fixture.h"

namespace drafting_test {

struct PaletteFixture : ToolsFixture {
  void TearDown() override {
    w32_SetVersion(0);
    ToolsFixture::TearDown();
  }
  CDialog* Open(int command, CDialog* const& slot) {
    EXPECT_TRUE(host.RunCommand(id, command));
    EXPECT_NE(slot, nullptr);
    return slot;
  }
  static std::string Caption(CWnd* w) {
    CString text;
    w->GetWindowText(text);
    return LPCTSTR(text);
  }
  static std::string UiJournal() { return DraftingFixture::Journal(); }
  static bool Act(CWnd* w, const std::string& steps) {
    char error[256] = "";
    bool ok = w32_Act(w->m_hWnd, steps.c_str(), error, sizeof error);
    EXPECT_TRUE(ok) << steps << ": " << error;
    return ok;
  }
  // A picture's path: in PELLORIN_PICTURES when set (to look at them), else in the test's directory.
  std::string Picture(const std::string& name) {
    const char* keep = std::getenv("PELLORIN_PICTURES");
    return (keep && *keep ? std::string(keep) : dir) + "/" + name;
  }
};

}  // namespace drafting_test
