// The settings record that the file formats and the display share.
//
// One process-wide default record, one record per display, and a reference in each drawing and cursor.
// Records are reference-counted: a display holds its record, and a drawing that adopts a display's
// record holds it too, so releasing the display never leaves the drawing pointing at freed memory.
#pragma once

#include <cstdint>

constexpr uint16_t kSettingsMagic = 3117;

// The settings, in record order: X(kind, type, name, value at load). Kind Short: 16 bits, set from the
// low 16 bits of a 32-bit value and read back sign-extended; Value: set and read as stored; Path: an
// owned heap copy of a text, or null. The record, its load values and its accessors are made from this.
#define ZEB_ENGINE_SETTINGS(X)             \
  X(Short, int16_t, TrueFonts, 0)          \
  X(Short, int16_t, AttDisp, 0)            \
  X(Short, int16_t, FillSolid, 0)          \
  X(Short, int16_t, Linetype, 0)           \
  X(Path, char*, FontPath, nullptr)        \
  X(Short, int16_t, Paperspace, 1)         \
  X(Short, int16_t, DxfPrecision, 6)       \
  X(Value, double, TextLineSize, 3.5)      \
  X(Value, double, CircleRes, 100.0)       \
  X(Value, int32_t, CircleMaxSegments, 40) \
  X(Value, double, CircleThreshold, 0.0)   \
  X(Value, double, LinetypeThreshold, 0.0)

struct EngineSettings {
  uint16_t Magic;
#define ZEB_SETTING_FIELD(kind, Type, Name, value) Type Name;
  ZEB_ENGINE_SETTINGS(ZEB_SETTING_FIELD)
#undef ZEB_SETTING_FIELD
  int32_t References;  // holders of the record; the default record is never counted or freed
};

// The record itself when it is live, else the process-wide default record.
EngineSettings* zeb_Settings(EngineSettings* record);

// A new record copied from the default record (font path null), held once; null when memory runs out.
EngineSettings* zeb_NewSettings();
// Another holder of a live record (a drawing adopting a display's record). Answers the record, or null.
EngineSettings* zeb_RetainSettings(EngineSettings* record);
// Drops one holder; the last one frees the record and its font path. Anything not live is ignored.
void zeb_FreeSettings(EngineSettings* record);
// The display values written into a display's new record.
void zebv_InitSettings(EngineSettings* record);

// zeb_GetName and zeb_SetName of each setting; zeb_SetFontPath takes ownership of the path and frees
// nothing.
#define ZEB_SETTING_ACCESS_Short(Type, Name)     \
  int32_t zeb_Get##Name(EngineSettings* record); \
  void zeb_Set##Name(EngineSettings* record, int32_t value);
#define ZEB_SETTING_ACCESS_Value(Type, Name)  \
  Type zeb_Get##Name(EngineSettings* record); \
  void zeb_Set##Name(EngineSettings* record, Type value);
#define ZEB_SETTING_ACCESS_Path(Type, Name)          \
  const char* zeb_Get##Name(EngineSettings* record); \
  void zeb_Set##Name(EngineSettings* record, char* path);
#define ZEB_SETTING_ACCESS(kind, Type, Name, value) ZEB_SETTING_ACCESS_##kind(Type, Name)
ZEB_ENGINE_SETTINGS(ZEB_SETTING_ACCESS)
#undef ZEB_SETTING_ACCESS
#undef ZEB_SETTING_ACCESS_Short
#undef ZEB_SETTING_ACCESS_Value
#undef ZEB_SETTING_ACCESS_Path

// Test hook: puts the default record back to its values at load.
void zeb_ResetDefaultSettings();
