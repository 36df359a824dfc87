// A scratch directory for one test, removed afterwards, with helpers to lay out files in it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/w32test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  // The Linux path of a name below the scratch directory.
  std::string At(const std::string& rel) const { return root_ + "/" + rel; }
  void MakeFile(const std::string& rel, const std::string& contents = "") const {
    std::filesystem::create_directories(std::filesystem::path(At(rel)).parent_path());
    std::ofstream(At(rel), std::ios::binary) << contents;
  }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(At(rel)); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(At(rel)); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(At(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The contents of a file named by a Windows path.
  static std::string ReadWindows(const char* path) {
    char native[1024];
    if (w32_LinuxPath(path, native, sizeof native) < 0) return "<no path>";
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_;
};
