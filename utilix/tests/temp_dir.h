// A fresh directory for a test, named both as Linux sees it and as a Windows path for the library.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

struct TempDir {
  std::string linux;
  std::string win;  // rooted Windows path: the stand-in maps "\x\y" onto the Linux "/x/y"

  TempDir() {
    char t[] = "/tmp/utxXXXXXX";
    if (mkdtemp(t) != nullptr) linux = t;
    win = linux;
    for (char& c : win)
      if (c == '/') c = '\\';
  }
  ~TempDir() { std::filesystem::remove_all(linux); }
  std::string w(const std::string& rel) const { return win + "\\" + rel; }
  std::string l(const std::string& rel) const { return linux + "/" + rel; }
};
