// A fresh directory for a test, named both as Linux sees it and as a Windows path for the library.
#pragma once

#include <stdlib.h>
#include <windows.h>

#include <filesystem>
#include <string>

// The directory is drive T: for the library.
struct TempDir {
  std::string linux;
  std::string win = "T:";

  TempDir() {
    char t[] = "/tmp/utxXXXXXX";
    if (mkdtemp(t) != nullptr) linux = t;
    w32_SetDrive('T', linux.c_str());
  }
  ~TempDir() {
    w32_SetDrive('T', nullptr);
    std::filesystem::remove_all(linux);
  }
  std::string w(const std::string& rel) const { return win + "\\" + rel; }
  std::string l(const std::string& rel) const { return linux + "/" + rel; }
};
