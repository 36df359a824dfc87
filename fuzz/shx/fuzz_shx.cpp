// Reads any input as a text font, a big font and a shape library, then strokes every code of it:
// a string of all bytes measured, every shape drawn, shape names looked up.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "fonts.h"
#include "settings.h"
#include "shape_names.h"
#include "table_fields.h"
#include "text.h"
#include "zebview.h"

// One input is written to a per-process file that then serves as text font and big font of style
// 0, and as shape library. The display and its database are static and outlive the call, so the
// style record is added once and later inputs reuse it. Fonts are assigned, the shape cache reset
// and the style selected before measuring or drawing starts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz-shx-" + std::to_string(getpid()) + ".shx";
  static Grip* display = ZEBV_OpenDisplay(nullptr);
  ZebvDisplay* d = zebv_DisplayOfGrip(display);
  if (d == nullptr) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  DisplayContext* c = d->Context;
  EntityCursor* k = d->Cursor;
  DrawingDatabase* db = k->database;
  zeb_Settings(k->settings)->TrueFonts = 1;
  if (zeb_TableCount(db, kStyleTable) < 1) zeb_AppendTableRecords(db, kStyleTable, 1);
  char name[80];
  std::snprintf(name, sizeof name, "%s", path.c_str());
  zeb_AccessTableString(2, db, tf::StyleFont, 0, name, sizeof name);
  zeb_AccessTableString(2, db, tf::StyleBigFont, 0, name, sizeof name);
  // The path is the same for each input, so shapes cached from the previous one must go first.
  zebv_ResetShapeCache();
  zeb_SelectStyleFont(k, 0);
  char text[2 * 256 + 1];
  // Pairs run (1,255), (2,254) to (255,1), filling indexes 0 to 509. No byte is zero, so the
  // terminator at 510 is the first.
  for (int i = 0; i < 255; ++i) text[2 * i] = static_cast<char>(i + 1), text[2 * i + 1] = static_cast<char>(255 - i);
  text[510] = '\0';
  const double origin[3] = {0, 0, 0};
  TextBox box{};
  box.FullMetrics = 1;
  zebv_GetTextBox(c, k, origin, 1.0, text, 1.0, 0, 0.2, 0.5, 0.3, &box);
  zebv_GetTextBox(c, k, origin, 1.0, "%%d%%p%%c%%u%%o%%123", -1.0, 1, 0, 0, 0, &box);
  zebv_FreeBigFont(k);
  if (zeb_LoadShapeFile(db, name)) {
    for (int16_t number = 0; number < 259; ++number) zebv_DrawShape(c, k, origin, 1.0, number, 1.0, 0, 0, nullptr);
  }
  char shape[64];
  zeb_ReadShapeName(db, name, data && size ? data[0] : 0, shape, sizeof shape);
  zeb_FindShapeInFile(db, name, "A");
  return 0;
}
