// Helpers of the writer's tests: drawings created in a scratch directory, finished and freed, and the
// output read back as text or as its group pairs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "create_save.h"
#include "database.h"
#include "grip.h"
#include "spool.h"
#include "test_files.h"

namespace zebtest {

// Closes a drawing being written; answers the error its finish raised (0 when none).
inline int32_t closeOutput(Grip* grip) {
  ZEB_ClearError(nullptr);
  ZEB_CloseDrawing(grip);
  return ZEB_GetError(nullptr);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// What a command prints, standard error included.
inline std::string runForOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// The (code, value) pairs of an ASCII DXF text, values with their blanks trimmed.
using Groups = std::vector<std::pair<int, std::string>>;
inline Groups asciiGroups(const std::string& text) {
  Groups groups;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const auto first = value.find_first_not_of(' ');
    groups.emplace_back(std::stoi(code), first == std::string::npos ? "" : value.substr(first));
  }
  return groups;
}

// The groups of the first entity named `name` in the ENTITIES section, up to the next 0 group.
inline Groups entityGroups(const Groups& all, const std::string& name) {
  Groups out;
  bool inEntities = false, inside = false;
  for (const auto& [code, value] : all) {
    if (code == 2 && value == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (code == 0) {
      if (inside) break;
      inside = value == name;
    }
    if (inside) out.emplace_back(code, value);
  }
  return out;
}

inline bool hasCode(const Groups& groups, int code) {
  for (const auto& g : groups)
    if (g.first == code) return true;
  return false;
}

inline std::string valueOf(const Groups& groups, int code) {
  for (const auto& g : groups)
    if (g.first == code) return g.second;
  return "<absent>";
}

}  // namespace zebtest
