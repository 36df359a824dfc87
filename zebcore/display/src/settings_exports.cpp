// The settings a client changes through a display: written into the display's record and then into
// the record the display's cursor reads (the drawing's), so that both see the change at once.
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "engine_memory.h"
#include "settings.h"

namespace {

template <typename T>
T readSetting(Grip* grip, T (*get)(EngineSettings*), T fallback) {
  ZebvDisplay* d = zebv_DisplayWithCursor(grip);
  return d ? get(d->Context->Settings) : fallback;
}

template <typename T>
int32_t writeSetting(Grip* grip, void (*set)(EngineSettings*, T), T value) {
  ZebvDisplay* d = zebv_DisplayWithCursor(grip);
  if (d == nullptr) return 0;
  set(d->Context->Settings, value);
  if (d->Cursor->settings != d->Context->Settings) set(d->Cursor->settings, value);
  return 1;
}

// A private heap copy of a path, null when it cannot be made.
char* copyOf(const char* path) {
  const std::size_t n = std::strlen(path) + 1;
  auto* copy = static_cast<char*>(zeb_Alloc(n));
  if (copy) std::memcpy(copy, path, n);
  return copy;
}

void replaceFontPath(EngineSettings* record, const char* path) {
  EngineSettings* live = zeb_Settings(record);
  // The process-wide record never holds a font path.
  if (live != record) return;
  zeb_Free(live->FontPath);
  live->FontPath = nullptr;
  zeb_SetFontPath(live, copyOf(path));
}

}  // namespace

#define ZEBV_SETTING(Name, Type, Fallback)                                                             \
  ZEB_API Type ZEBV_Get##Name(Grip* grip) { return readSetting<Type>(grip, zeb_Get##Name, Fallback); } \
  ZEB_API int32_t ZEBV_Set##Name(Grip* grip, Type value) { return writeSetting<Type>(grip, zeb_Set##Name, value); }

ZEBV_SETTING(TrueFonts, int32_t, 0)
ZEBV_SETTING(AttDisp, int32_t, 0)
ZEBV_SETTING(FillSolid, int32_t, 0)
ZEBV_SETTING(Linetype, int32_t, 0)
ZEBV_SETTING(TextLineSize, double, 0.0)
ZEBV_SETTING(CircleRes, double, 0.0)
ZEBV_SETTING(CircleMaxSegments, int32_t, 0)
ZEBV_SETTING(CircleThreshold, double, 0.0)
ZEBV_SETTING(LinetypeThreshold, double, 0.0)

#undef ZEBV_SETTING

ZEB_API const char* ZEBV_GetFontPath(Grip* grip) {
  ZebvDisplay* d = zebv_DisplayWithCursor(grip);
  return d ? zeb_GetFontPath(d->Context->Settings) : nullptr;
}

ZEB_API int32_t ZEBV_SetFontPath(Grip* grip, const char* path) {
  ZebvDisplay* d = zebv_DisplayWithCursor(grip);
  DrawingDatabase* db = d ? d->Cursor->database : nullptr;
  if (db == nullptr) return 0;
  if (path == nullptr) return 1;
  replaceFontPath(d->Context->Settings, path);
  if (db->settings) replaceFontPath(db->settings, path);
  return 1;
}
