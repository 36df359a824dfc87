// A fresh directory for a test, named both as Linux sees it and as a Windows path for the library.
#pragma once

#include <windows.h>

#include <string>

#include "temp_folder.h"

// The directory is drive T: for the library.
struct TempDir {
  testsupport::TempFolder folder{"utx"};
  std::string win = "T:";

  TempDir() { w32_SetDrive('T', folder.root().c_str()); }
  ~TempDir() { w32_SetDrive('T', nullptr); }
  std::string w(const std::string& rel) const { return win + "\\" + rel; }
  std::string l(const std::string& rel) const { return folder.path(rel); }
};
