// A scratch directory for one test, removed afterwards, with helpers to lay out files in it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.root().empty());
    root_ = folder_.root();
  }
  // The Linux path of a name below the scratch directory.
  std::string At(const std::string& rel) const { return folder_.path(rel); }
  void MakeFile(const std::string& rel, const std::string& contents = "") const { folder_.write(rel, contents); }
  void MakeDir(const std::string& rel) const { folder_.makeDir(rel); }
  bool Exists(const std::string& rel) const { return folder_.exists(rel); }
  std::string Read(const std::string& rel) const { return folder_.read(rel); }
  // The contents of a file named by a Windows path.
  static std::string ReadWindows(const char* path) {
    char native[1024];
    if (w32_LinuxPath(path, native, sizeof native) < 0) return "<no path>";
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testsupport::TempFolder folder_{"w32test"};
  std::string root_;
};
