// A drawing made in the test: its entity section and block definitions are records the test builds,
// read back by a scripted entity step through a real file stream (16 bytes per record), so that
// passes, nested cursors and progress work as they do on a file. The output callbacks record what
// the display hands out as text.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "filename.h"
#include "grip.h"
#include "header_vars.h"
#include "settings.h"
#include "stream.h"
#include "table_fields.h"

namespace dtest {

constexpr int32_t kRecordBytes = 16;

struct Scripted {
  int type;
  EntityRecord record;
  int32_t result;
};

inline std::vector<Scripted>& Script() {
  static std::vector<Scripted> script;
  return script;
}

inline int32_t ScriptedStep(EntityCursor* c) {
  if (c->current == nullptr) return kStepFailed;
  const int32_t position = zeb_TellStream(c->current);
  if (position >= c->rangeEnd) return c->parent ? kStepLast : kStepEnd;
  const std::size_t index = static_cast<std::size_t>(position / kRecordBytes);
  if (index >= Script().size()) return kStepFailed;
  zeb_SeekStream(c->current, position + kRecordBytes);
  c->type = static_cast<int16_t>(Script()[index].type);
  *c->record = Script()[index].record;
  return Script()[index].result;
}

// ---- Records ----

inline EntityRecord Common(int16_t layer = 0, uint16_t color = kColorByLayer) {
  EntityRecord r{};
  r.Layer = layer;
  r.Color = color;
  r.LineType = kLineTypeByLayer;
  return r;
}

inline Scripted Line(double x1, double y1, double x2, double y2, int16_t layer = 0, uint16_t color = kColorByLayer) {
  Scripted s{kEntityLine, Common(layer, color), kStepEntity};
  s.record.body.Line.First = {x1, y1, 0};
  s.record.body.Line.Second = {x2, y2, 0};
  s.record.body.Line.Normal = {0, 0, 1};
  return s;
}

inline Scripted Solid(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4) {
  Scripted s{kEntitySolid, Common(), kStepEntity};
  s.record.body.Trace = {p1, p2, p3, p4, {0, 0, 1}};
  return s;
}

inline Scripted Circle(double x, double y, double radius) {
  Scripted s{kEntityCircle, Common(), kStepEntity};
  s.record.body.Circle = {{x, y, 0}, radius, {0, 0, 1}};
  return s;
}

inline Scripted Block(double bx = 0, double by = 0) {
  Scripted s{kEntityBlock, Common(), kStepBlock};
  s.record.body.Block.BasePoint = {bx, by, 0};
  return s;
}

inline Scripted EndBlock() { return {kEntityEndblk, Common(), kStepLast}; }

inline Scripted Insert(int16_t block, double x, double y, int16_t layer = 0, uint16_t color = kColorByLayer) {
  Scripted s{kEntityInsert, Common(layer, color), kStepInsert};
  InsertBody& i = s.record.body.Insert;
  i.BlockNumber = block;
  i.Point = {x, y, 0};
  i.ScaleX = i.ScaleY = i.ScaleZ = 1.0;
  i.Normal = {0, 0, 1};
  i.Columns = i.Rows = 1;
  return s;
}

// ---- Recorded output ----

inline std::vector<std::string>& Output() {
  static std::vector<std::string> output;
  return output;
}

inline std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return text;
}

inline void RecordLine(Grip*, double* a, double* b) {
  Output().push_back("line " + Num(a[0]) + "," + Num(a[1]) + " " + Num(b[0]) + "," + Num(b[1]));
}

inline void RecordPolygon(Grip*, double* p, int32_t n) {
  std::string text = "polygon";
  for (int32_t i = 0; i < n; ++i) text += " " + Num(p[3 * i]) + "," + Num(p[3 * i + 1]);
  Output().push_back(text);
}

inline void RecordColor(Grip*, int32_t color) { Output().push_back("color " + std::to_string(color)); }

inline int Count(const std::string& prefix) {
  int n = 0;
  for (const std::string& s : Output()) n += s.rfind(prefix, 0) == 0;
  return n;
}

// A drawing grip over a scripted file: entities first, then the blocks, each block from its BLOCK
// record to its ENDBLK.
class Drawing {
 public:
  explicit Drawing(std::vector<Scripted> entities, std::vector<std::vector<Scripted>> blocks = {}) {
    zeb_SetEntityStep(kAsciiDxfFormat, ScriptedStep);
    Script() = entities;
    object_ = zeb_NewDrawingObject();
    DrawingDatabase* db = &object_->db;
    zeb_NewDrawingInMemory(db, 11);
    db->format = kAsciiDxfFormat;
    db->dxfEntityStart = 0;
    db->dxfEntityEnd = static_cast<int32_t>(entities.size()) * kRecordBytes;
    db->dxfBlocksStart = db->dxfEntityEnd;
    if (!blocks.empty()) zeb_AppendTableRecords(db, kBlockTable, static_cast<int32_t>(blocks.size()));
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      int32_t address = static_cast<int32_t>(Script().size()) * kRecordBytes - db->dxfBlocksStart;
      zeb_AccessTableLong(2, db, tf::BlockAddress, static_cast<int32_t>(b), &address);
      Script().insert(Script().end(), blocks[b].begin(), blocks[b].end());
    }
    db->dxfBlocksEnd = static_cast<int32_t>(Script().size()) * kRecordBytes;
    path_ = std::filesystem::temp_directory_path() / ("display_test_" + std::to_string(getpid()) + ".bin");
    std::ofstream(path_, std::ios::binary) << std::string(Script().size() * kRecordBytes + 1, '\0');
    db->fileName = zeb_NewFileName();
    std::strncpy(db->fileName->path, path_.c_str(), kPathCapacity - 1);
    zeb_FindSpecialLayers(db);
    grip_ = zeb_NewGrip();
    zeb_SetGripKind(grip_, kGripDxfRead);
    grip_->object = object_;
  }
  ~Drawing() {
    zeb_FreeDrawingObject(object_);
    zeb_FreeGrip(grip_);
    std::filesystem::remove(path_);
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  Grip* grip() { return grip_; }
  DrawingDatabase* db() { return &object_->db; }

  // A layer with a colour; answers its index.
  int16_t AddLayer(const char* name, int16_t color) {
    int32_t index = zeb_TableCount(db(), kLayerTable);
    zeb_AppendTableRecords(db(), kLayerTable, 1);
    char text[64];
    std::strncpy(text, name, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    zeb_AccessTableString(2, db(), tf::LayerName, index, text, sizeof text);
    int32_t value = color;
    zeb_AccessTableShort(2, db(), tf::LayerColor, index, &value);
    zeb_FindSpecialLayers(db());
    return static_cast<int16_t>(index);
  }
  // A linetype with its dash items; answers its index.
  int16_t AddLinetype(double length, std::vector<double> items) {
    int32_t index = zeb_TableCount(db(), kLtypeTable);
    zeb_AppendTableRecords(db(), kLtypeTable, 1);
    zeb_AccessTableReal(2, db(), tf::LtypePatternLength, index, &length);
    int8_t count = static_cast<int8_t>(items.size());
    zeb_AccessTableByte(2, db(), tf::LtypeDashCount, index, &count);
    for (std::size_t i = 0; i < items.size(); ++i)
      zeb_AccessTableReal(2, db(), tf::LtypeDash1 + int32_t(i), index, &items[i]);
    return static_cast<int16_t>(index);
  }
  void SetHeaderShort(int32_t id, int32_t value) { zeb_AccessHeaderShort(2, db(), id, &value); }
  void SetHeaderReal(int32_t id, double value) { zeb_AccessHeaderReal(2, db(), id, &value); }

 private:
  DrawingObject* object_ = nullptr;
  Grip* grip_ = nullptr;
  std::string path_;
};

// A display on a drawing with the recording callbacks.
class Display {
 public:
  explicit Display(Drawing& drawing) {
    Output().clear();
    grip_ = ZEBV_OpenDisplay(drawing.grip());
    ZEBV_SetOutput(grip_, RecordLine, RecordPolygon, RecordColor);
  }
  ~Display() { ZEBV_CloseDisplay(grip_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  Grip* grip() { return grip_; }
  ZebvDisplay* object() { return static_cast<ZebvDisplay*>(grip_->object); }
  DisplayContext* context() { return object()->Context; }

 private:
  Grip* grip_ = nullptr;
};

}  // namespace dtest
