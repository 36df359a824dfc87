#include "errors.h"

#include "grip.h"

namespace {

// Process-wide, zero at load; the engine is called from one thread at a time.
int32_t g_lastError = 0;
int32_t g_dxfErrorLine = 0;
ErrorHandler g_handler = nullptr;

Grip* validGrip(Grip* grip) {
  Grip* live = zeb_FindGrip(grip);
  return live && zeb_IsGripKind(live->kind) ? live : nullptr;
}

}  // namespace

void zeb_SetError(Grip* grip, int32_t code) {
  g_lastError = code;
  if (Grip* live = validGrip(grip)) live->error = static_cast<int8_t>(code);
  // The handler may call back into the engine; everything above is already in place.
  if (g_handler && code != 0) g_handler(grip, code);
}

void zeb_SetDxfErrorLine(int32_t line) { g_dxfErrorLine = line; }
int32_t zeb_GetGlobalError() { return g_lastError; }

ZEB_API int32_t ZEB_GetError(Grip* grip) {
  if (grip == nullptr) return g_lastError;
  if (!zeb_IsGrip(grip)) return g_lastError;
  return grip->error;
}

ZEB_API void ZEB_ClearError(Grip* grip) {
  if (Grip* live = validGrip(grip)) live->error = 0;
  g_lastError = 0;
}

ZEB_API int32_t ZEB_GetDXFLineNumber(Grip* grip) {
  Grip* live = validGrip(grip);
  if (live == nullptr) return g_dxfErrorLine;
  Grip* drawing = zeb_ClassOfKind(live->kind) == GripClass::Drawing ? live : validGrip(live->parent);
  DxfLineSource source = zeb_GetDxfLineSource();
  if (drawing == nullptr || zeb_ClassOfKind(drawing->kind) != GripClass::Drawing || source == nullptr) return 0;
  return source(drawing);
}

ZEB_API void ZEB_SetErrorHandler(ErrorHandler handler) { g_handler = handler; }
