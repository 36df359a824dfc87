// Scratch files for the engine's tests: the path model put back after each test, a fresh folder per test
// with FileName objects that name files in it by their Linux paths, and names for tables of samples.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "filename.h"
#include "temp_folder.h"

namespace zebtest {

// The path model of the Windows stand-in as a test found it (drive mappings, current directory) and
// the run time's random sequence from its start, put back when the test ends: tests that set drives
// leave the next test in the same process the state it would have had alone.
class PathState {
 public:
  PathState() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      char root[4] = {letter, ':', '\\', '\0'};
      char mapped[4096];
      if (w32_LinuxPath(root, mapped, sizeof mapped) >= 0) drives_[letter - 'A'] = mapped;
    }
    char current[MAX_PATH + 1] = "";
    if (GetCurrentDirectoryA(sizeof current, current) > 0) current_ = current;
    w32_srand(1);
  }
  ~PathState() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string& d = drives_[letter - 'A'];
      w32_SetDrive(letter, d.empty() ? nullptr : d.c_str());
    }
    if (!current_.empty()) SetCurrentDirectoryA(current_.c_str());
    w32_srand(1);
  }
  PathState(const PathState&) = delete;
  PathState& operator=(const PathState&) = delete;

 private:
  std::string drives_[26];
  std::string current_;
};

// A test's own folder, with FileName objects that name files in it by their Linux paths.
class TempDir : public testsupport::TempFolder {
 public:
  TempDir() : TempFolder("zebtest") {}
  ~TempDir() {
    for (FileName* n : names_) zeb_FreeFileName(n);
  }

  // A registered FileName holding `linuxPath` as it is.
  FileName* name(const std::string& linuxPath) {
    FileName* n = zeb_NewFileName();
    if (!n) return nullptr;
    std::strncpy(n->path, linuxPath.c_str(), kPathCapacity - 1);
    n->extension = n->path + std::strlen(n->path);
    names_.push_back(n);
    return n;
  }

 private:
  std::vector<FileName*> names_;
};

// Test names for a table of sample files: the file's name, each character a test name cannot hold
// made '_'.
struct SampleName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  }
};

}  // namespace zebtest
