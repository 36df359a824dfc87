// A fresh folder for one test below the system's temporary folder, removed with all it holds when the
// object goes, so that no test sees another's files or leaves its own behind.
#pragma once

#include <string>

namespace testsupport {

// The whole contents of a file, empty when it cannot be read.
std::string readFile(const std::string& path);

class TempFolder {
 public:
  // The folder's name starts with `prefix`; root() is empty when it could not be made.
  explicit TempFolder(const std::string& prefix = "zebtest");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& root() const { return root_; }
  // The Linux path of a name below the folder.
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  // Writes a file (its folders made as needed); answers its path.
  std::string write(const std::string& rel, const std::string& contents) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  void makeDir(const std::string& rel) const;

 private:
  std::string root_;
};

}  // namespace testsupport
