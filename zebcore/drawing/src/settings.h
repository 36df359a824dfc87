// The settings record that the file formats and the display share.
//
// One process-wide default record, one record per display, and a reference in each drawing and cursor.
// Records are reference-counted: a display holds its record, and a drawing that adopts a display's
// record holds it too, so releasing the display never leaves the drawing pointing at freed memory.
#pragma once

#include <cstdint>

constexpr uint16_t kSettingsMagic = 3117;

struct EngineSettings {
  uint16_t Magic;
  int16_t TrueFonts;
  int16_t AttDisp;
  int16_t FillSolid;
  int16_t Linetype;
  char* FontPath;  // owned heap copy, or null
  int16_t Paperspace;
  int16_t DxfPrecision;
  double TextLineSize;
  double CircleRes;
  int32_t CircleMaxSegments;
  double CircleThreshold;
  double LinetypeThreshold;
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

int32_t zeb_GetTrueFonts(EngineSettings* record);
void zeb_SetTrueFonts(EngineSettings* record, int32_t value);
int32_t zeb_GetAttDisp(EngineSettings* record);
void zeb_SetAttDisp(EngineSettings* record, int32_t value);
int32_t zeb_GetFillSolid(EngineSettings* record);
void zeb_SetFillSolid(EngineSettings* record, int32_t value);
int32_t zeb_GetLinetype(EngineSettings* record);
void zeb_SetLinetype(EngineSettings* record, int32_t value);
const char* zeb_GetFontPath(EngineSettings* record);
void zeb_SetFontPath(EngineSettings* record, char* path);  // takes ownership, frees nothing
int32_t zeb_GetPaperspace(EngineSettings* record);
void zeb_SetPaperspace(EngineSettings* record, int32_t value);
int32_t zeb_GetDxfPrecision(EngineSettings* record);
void zeb_SetDxfPrecision(EngineSettings* record, int32_t value);
double zeb_GetTextLineSize(EngineSettings* record);
void zeb_SetTextLineSize(EngineSettings* record, double value);
double zeb_GetCircleRes(EngineSettings* record);
void zeb_SetCircleRes(EngineSettings* record, double value);
int32_t zeb_GetCircleMaxSegments(EngineSettings* record);
void zeb_SetCircleMaxSegments(EngineSettings* record, int32_t value);
double zeb_GetCircleThreshold(EngineSettings* record);
void zeb_SetCircleThreshold(EngineSettings* record, double value);
double zeb_GetLinetypeThreshold(EngineSettings* record);
void zeb_SetLinetypeThreshold(EngineSettings* record, double value);

// Test hook: puts the default record back to its values at load.
void zeb_ResetDefaultSettings();
