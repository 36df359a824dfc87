/*
 * Sends every read or write of a setting to the record the caller passes when it is live, and to
 * one process-wide default otherwise. New records start as copies of that default and are counted
 * by their holders; the last release clears the magic number and frees them. A set through a null
 * record therefore changes the default, and with it the records made later.
 */
#include "settings.h"

#include "engine_memory.h"

namespace {

#define ZEB_SETTING_LOAD_VALUE(kind, Type, Name, value) value,
// The closing 0 fills References, which follows the listed settings in the record.
constexpr EngineSettings kLoadDefaults = {kSettingsMagic, ZEB_ENGINE_SETTINGS(ZEB_SETTING_LOAD_VALUE) 0};
#undef ZEB_SETTING_LOAD_VALUE

EngineSettings g_default = kLoadDefaults;

// 65535 is stored as -1 and 65537 as 1.
int16_t low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

}  // namespace

EngineSettings* zeb_Settings(EngineSettings* record) {
  return (record && record->Magic == kSettingsMagic) ? record : &g_default;
}

EngineSettings* zeb_NewSettings() {
  auto* record = static_cast<EngineSettings*>(zeb_Alloc(sizeof(EngineSettings)));
  if (!record) return nullptr;
  *record = g_default;
  // The copied pointer would still belong to the default record, and freeing this record would
  // free it there.
  record->FontPath = nullptr;
  record->References = 1;
  return record;
}

EngineSettings* zeb_RetainSettings(EngineSettings* record) {
  if (!record || record == &g_default || record->Magic != kSettingsMagic) return nullptr;
  ++record->References;
  return record;
}

void zeb_FreeSettings(EngineSettings* record) {
  if (!record || record == &g_default || record->Magic != kSettingsMagic) return;
  if (--record->References > 0) return;
  zeb_Free(record->FontPath);
  record->Magic = 0;
  zeb_Free(record);
}

// Settings not named here keep what they held, such as a DxfPrecision copied from the default.
void zebv_InitSettings(EngineSettings* record) {
  EngineSettings* s = zeb_Settings(record);
  s->TrueFonts = 1;
  s->AttDisp = 0;
  s->FillSolid = 1;
  s->Linetype = 1;
  s->Paperspace = 1;
  s->TextLineSize = 1.0;
}

void zeb_ResetDefaultSettings() { g_default = kLoadDefaults; }

#define ZEB_SETTING_DEFINE_Short(Type, Name)                                           \
  int32_t zeb_Get##Name(EngineSettings* record) { return zeb_Settings(record)->Name; } \
  void zeb_Set##Name(EngineSettings* record, int32_t value) { zeb_Settings(record)->Name = low16(value); }
#define ZEB_SETTING_DEFINE_Value(Type, Name)                                        \
  Type zeb_Get##Name(EngineSettings* record) { return zeb_Settings(record)->Name; } \
  void zeb_Set##Name(EngineSettings* record, Type value) { zeb_Settings(record)->Name = value; }
#define ZEB_SETTING_DEFINE_Path(Type, Name)                                                \
  const char* zeb_Get##Name(EngineSettings* record) { return zeb_Settings(record)->Name; } \
  void zeb_Set##Name(EngineSettings* record, char* path) { zeb_Settings(record)->Name = path; }
#define ZEB_SETTING_DEFINE(kind, Type, Name, value) ZEB_SETTING_DEFINE_##kind(Type, Name)
ZEB_ENGINE_SETTINGS(ZEB_SETTING_DEFINE)
#undef ZEB_SETTING_DEFINE
