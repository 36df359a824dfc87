// Opens any input as a DXF drawing, walks its entity section and every block definition with every
// record filled, touches the tables that are loaded on demand, draws it into a small window, copies
// what it read into a new DXF drawing (ASCII or binary, by the input's first byte) and closes both.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "entity_record.h"

#include "database.h"
#include "dxf_reader.h"
#include "grip.h"
#include "stream.h"
#include "table_fields.h"
#include "zebcore.h"
#include "zebview.h"

namespace {

void walkRange(DrawingDatabase* db, int32_t block) {
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, block)) return;
  BinaryStream* stream = zeb_CloneStream(db->stream);
  if (!stream) return;
  zeb_SeekStream(stream, start);
  EntityRecord record{};
  DxfEntityRead read{db, stream, end, block >= 0, block >= 0, stream, &record, 0};
  // Each step consumes at least one line, so the walk ends; the cap only bounds pathological input.
  for (int steps = 0; steps < 100000; ++steps) {
    const int32_t result = zeb_DxfReadEntity(&read);
    zeb_FreeEntityRecordData(read.type, &record);
    if (result <= 0 || (block >= 0 && result == kStepLast)) break;
  }
  zeb_FreeStreamClone(stream);
}

void noLine(Grip*, double*, double*) {}
void noPolygon(Grip*, double*, int32_t) {}
void noColor(Grip*, int32_t) {}

// The whole drawing fitted into a small window: whatever its numbers, the display's work stays bounded.
void draw(Grip* grip) {
  Grip* display = ZEBV_OpenDisplay(grip);
  if (!display) return;
  ZEBV_SetOutput(display, noLine, noPolygon, noColor);
  ZEBV_SetWindow(display, 0, 0, 200, 200);
  ZEBV_SetExtents(display);
  ZEBV_DisplayDrawing(display);
  // Again as a sheet: the paperspace pass sets up the viewports the model is drawn into.
  ZEBV_SetPaperspaceCapable(display, 1);
  ZEBV_DisplayDrawing(display);
  ZEBV_CloseDisplay(display);
}

// Header, tables, blocks and entities through the writer, the way a client copies a drawing.
void writeBack(Grip* source, bool binary) {
  static const std::string path = "/tmp/fuzz-dxf-out-" + std::to_string(getpid()) + ".dxf";
  Grip* copy = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), 12) : ZEB_CreateDXFDrawing(path.c_str(), 12);
  if (!copy) return;
  ZEB_CopyHeader(source, copy);
  ZEB_CopyTables(source, copy);
  ZEB_CopyBlocks(source, copy);
  if (Grip* it = ZEB_OpenEntitySection(source)) {
    for (int n = 0; n < 100000; ++n) {
      Grip* entity = ZEB_GetNextEntity(it);
      if (!entity) break;
      ZEB_WriteEntity(copy, entity);
      ZEB_ReleaseGrip(entity);
    }
    ZEB_ReleaseGrip(it);
  }
  ZEB_CloseDrawing(copy);
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz-dxf-" + std::to_string(getpid()) + ".dxf";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  Grip* grip = ZEB_OpenDrawing(path.c_str());
  if (grip) {
    DrawingDatabase* db = &zeb_DrawingOfGrip(grip)->db;
    double value = 0;
    for (int32_t field : {tf::VportHeight, tf::UcsOrigin, tf::Dimscale, tf::AppidName})
      zeb_AccessTableReal(1, db, field, 0, &value);
    walkRange(db, -1);
    const int32_t blocks = zeb_TableCount(db, kBlockTable);
    for (int32_t b = 0; b < blocks && b < 1000; ++b) walkRange(db, b);
    draw(grip);
    writeBack(grip, size > 0 && (data[0] & 1));
    ZEB_CloseDrawing(grip);
  }
  return 0;
}
