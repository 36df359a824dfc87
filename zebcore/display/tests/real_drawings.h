// Drawings on disk for the display's tests: made by python3-ezdxf (tests skip where it is missing)
// or by the engine's own writers, opened through ZEB_OpenDrawing, and displays on them whose
// callbacks record what reaches them (display_fixture.h's Output()).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "display_fixture.h"
#include "test_files.h"
#include "writer_support.h"

namespace dtest {

inline constexpr const char* kPython = "/usr/bin/python3";

inline bool HaveEzdxf() {
  static const bool have = std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
  return have;
}

// Runs a script body that builds `doc` (ezdxf imported, `sys.argv[1]` the output path) and saves it
// there; answers the path, empty when the script failed.
inline std::string MakeWithEzdxf(zebtest::TempDir& dir, const std::string& leaf, const std::string& body) {
  const std::string script = dir.write(leaf + ".py", "import sys\nimport ezdxf\n" + body + "\ndoc.saveas(sys.argv[1])\n");
  const std::string out = dir.path(leaf);
  const std::string command = std::string(kPython) + " " + script + " " + out + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? out : std::string();
}

// The end of a script body that made `doc` with a layer F: a sheet of 100 x 100 (viewport 1) with two
// viewports on the model's (0, -2.5)-(10, 7.5), viewport 2 at (5, 5)-(45, 45) and viewport 3 at
// (55, 55)-(95, 95), which freezes F.
inline constexpr const char* kViewportsFreezingF = R"PY(
psp = doc.layout()
psp.add_viewport(center=(50, 50), size=(100, 100), view_center_point=(50, 50), view_height=100).dxf.id = 1
psp.add_viewport(center=(25, 25), size=(40, 40), view_center_point=(5, 2.5), view_height=10).dxf.id = 2
b = psp.add_viewport(center=(75, 75), size=(40, 40), view_center_point=(5, 2.5), view_height=10)
b.dxf.id = 3
b.frozen_layers = ["F"]
)PY";

// Copies a drawing into a DWG file of `release` through the engine's writer; 0 when all went well.
inline int32_t CopyToDwg(const std::string& from, const std::string& to, int32_t release = 12) {
  return zebtest::copyThroughExports(from, to, 19, release);
}

// A drawing opened from a file with a display on it; the output is recorded.
class Opened {
 public:
  explicit Opened(const std::string& path) {
    Output().clear();
    drawing_ = path.empty() ? nullptr : ZEB_OpenDrawing(path.c_str());
    display_ = drawing_ ? ZEBV_OpenDisplay(drawing_) : nullptr;
    if (display_) ZEBV_SetOutput(display_, RecordLine, RecordPolygon, RecordColor);
  }
  ~Opened() {
    if (display_) ZEBV_CloseDisplay(display_);
    if (drawing_) ZEB_CloseDrawing(drawing_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  bool ok() const { return display_ != nullptr; }
  Grip* drawing() { return drawing_; }
  Grip* display() { return display_; }
  DrawingDatabase* db() { return &static_cast<DrawingObject*>(drawing_->object)->db; }
  ZebvDisplay* object() { return static_cast<ZebvDisplay*>(display_->object); }
  int32_t Layer(const char* name) { return ZEB_GetTableNumber(drawing_, kGripLayerTable, name); }
  // The drawing drawn again from scratch: the recorded output is what this pass drew.
  void Draw() {
    Output().clear();
    ZEBV_DisplayDrawing(display_);
  }

 private:
  Grip* drawing_ = nullptr;
  Grip* display_ = nullptr;
};

inline bool Drew(const std::string& line) {
  for (const std::string& s : Output())
    if (s == line) return true;
  return false;
}

}  // namespace dtest
