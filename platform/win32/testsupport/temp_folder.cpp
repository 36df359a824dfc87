/*
 * Makes a uniquely named folder, reads and writes files by names relative to it, and deletes the
 * tree in the destructor. File system errors are collected in error codes instead of thrown; a
 * failed constructor leaves root_ empty, which tells the destructor that there is nothing to
 * remove.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / (prefix + ".XXXXXX")).string();
  // mkdtemp replaces the six X in place, so the pattern holds the real name only once the call has
  // succeeded.
  if (!ec && mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

TempFolder::~TempFolder() {
  if (root_.empty()) return;
  // A test may have taken away the rights to its folders; they are given back so that all goes.
  std::error_code walk, ignored;
  // The root comes first, since the walk cannot list it without these rights.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The iterator enters a folder only on the next increment, after the body has restored its
  // rights.
  for (auto it = fs::recursive_directory_iterator(root_, walk); !walk && it != fs::recursive_directory_iterator();
       it.increment(walk))
    if (fs::is_directory(it->symlink_status(ignored)))  // a link is not followed out of the folder
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

std::string TempFolder::write(const std::string& rel, const std::string& contents) const {
  const std::string at = path(rel);
  std::error_code ec;
  fs::create_directories(fs::path(at).parent_path(), ec);
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(at, std::ios::binary) << contents;
  return at;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TempFolder::read(const std::string& rel) const { return readFile(path(rel)); }

bool TempFolder::exists(const std::string& rel) const {
  std::error_code ec;
  return fs::exists(path(rel), ec);
}

void TempFolder::makeDir(const std::string& rel) const {
  std::error_code ec;
  fs::create_directories(path(rel), ec);
}

}  // namespace testsupport
