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

// Copies header, tables, blocks and entities of the drawing at `from` into a new drawing at `to`, written
// in `format` (as ZEB_CreateDrawing takes it) at `release`, 0 for the source's own. Entities the target
// refuses (a DWG shape whose name it cannot number) are passed over, as a user's copy would. Answers the
// error closing the target raised, 0 when all went well, -1 when either drawing could not be opened.
inline int32_t copyThroughExports(const std::string& from, const std::string& to, int32_t format, int32_t release = 0) {
  Grip* source = ZEB_OpenDrawing(from.c_str());
  if (!source) return -1;
  if (release == 0) release = zeb_DrawingOfGrip(source)->db.release;
  Grip* target = ZEB_CreateDrawing(to.c_str(), release, format, nullptr, nullptr);
  if (!target) {
    ZEB_CloseDrawing(source);
    return -1;
  }
  ZEB_CopyHeader(source, target);
  ZEB_CopyTables(source, target);
  ZEB_CopyBlocks(source, target);
  Grip* entities = ZEB_OpenEntitySection(source);
  while (Grip* e = ZEB_GetNextEntity(entities)) {
    ZEB_WriteEntity(target, e);
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(source);
  return closeOutput(target);
}

using testsupport::readFile;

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
