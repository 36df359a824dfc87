// Opens any input as a DWG drawing, reads every table entry and walks the entity section and every
// block definition to their ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cursor.h"
#include "database.h"
#include "dwg_reader.h"
#include "filename.h"
#include "table_fields.h"

namespace {

// Every step passes a record head or follows a jump, and the jumps a walk may follow are bounded by
// the file size: a walk with more steps than this never ends.
void walk(DrawingDatabase* db, EntityCursor* cursor, int32_t block, size_t size) {
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, block) || !zeb_StartCursor(cursor, db, start, end)) return;
  const size_t limit = size / 4 + 16;
  for (size_t steps = 0;; ++steps) {
    if (steps > limit) __builtin_trap();
    const int32_t r = zeb_ReadNextEntity(cursor);
    if (r == kStepEnd || r == kStepFailed || r == kStepLast) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_dwg_" + std::to_string(getpid()) + ".dwg";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  FileName* name = zeb_NewFileName();
  if (!name) return 0;
  std::snprintf(name->path, sizeof name->path, "%s", path.c_str());
  name->extension = name->path + std::strlen(name->path);
  DrawingDatabase db{};
  if (zeb_OpenDwgChecked(name, &db)) {
    char text[80];
    for (const TableKindDef& kind : kTableKinds) {
      const int32_t count = zeb_TableCount(&db, kind.id);
      for (int32_t i = 0; i < count && i < 16; ++i)
        zeb_AccessTableString(kRead, &db, kind.nameField, i, text, sizeof text);
    }
    EntityCursor* cursor = zeb_NewCursor();
    if (cursor) {
      walk(&db, cursor, -1, size);
      const int32_t blocks = zeb_TableCount(&db, kBlockTable);
      for (int32_t b = 0; b < blocks && b < 64; ++b) walk(&db, cursor, b, size);
      zeb_FreeCursor(cursor);
    }
  }
  zeb_CloseDrawingDatabase(&db);
  zeb_FreeFileName(name);
  std::remove(path.c_str());
  return 0;
}
