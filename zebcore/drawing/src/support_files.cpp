// The support-file search: a font, big font, shape file or external drawing is tried as named, by
// its bare name, in the drawing's directory, in the font path setting (fonts and shapes only) and in
// each directory of the ACAD environment variable, which is read afresh at every search.
#include "support_files.h"

#include <windows.h>

#include <cstring>

#include "database.h"
#include "engine_memory.h"
#include "filename.h"
#include "settings.h"
#include "stream.h"

namespace {

constexpr uint16_t kFontStreamMode = 0x4a;

struct SearchState {
  EngineSettings* settings;
  const FileName* drawing;
  char* acad;         // the variable's value, or null when it is not set
  int32_t position;   // next entry of it
};

void copyBounded(char* out, int32_t size, const char* text) {
  if (size < 1) return;
  std::strncpy(out, text, static_cast<std::size_t>(size - 1));
  out[size - 1] = '\0';
}

// The value of ACAD as it is now, in a new block; null when it is not set.
char* readAcad() {
  const DWORD needed = GetEnvironmentVariableA("ACAD", nullptr, 0);
  if (needed == 0) return nullptr;
  auto* value = static_cast<char*>(zeb_Calloc(needed + 1));
  if (value == nullptr) return nullptr;
  const DWORD got = GetEnvironmentVariableA("ACAD", value, needed + 1);
  if (got == 0 || got > needed) value[0] = '\0';
  return value;
}

int32_t nextAcadEntry(SearchState* s, char* directory, int32_t size) {
  if (s->acad == nullptr || s->acad[s->position] == '\0' || size < 1) return 4;
  int32_t n = 0;
  const char* p = s->acad + s->position;
  while (p[n] != '\0' && p[n] != ';' && n < size - 1) {
    directory[n] = p[n];
    ++n;
  }
  directory[n] = '\0';
  s->position += n;
  if (s->acad[s->position] == ';') ++s->position;
  return 3;
}

}  // namespace

int32_t zeb_NextSearchDir(int32_t step, void** slot, char* directory, int32_t size, int32_t pathKind,
                          void* settings, void* drawingName) {
  auto* s = static_cast<SearchState*>(slot ? *slot : nullptr);
  switch (step) {
    case 0: {
      if (slot == nullptr) return -1;
      s = static_cast<SearchState*>(zeb_Calloc(sizeof(SearchState)));
      if (s == nullptr) return -1;
      s->settings = static_cast<EngineSettings*>(settings);
      s->drawing = zeb_IsFileName(drawingName) ? static_cast<const FileName*>(drawingName) : nullptr;
      *slot = s;
      return 1;
    }
    case 1:
      if (s == nullptr) return -1;
      if (s->drawing && zeb_GetFileDirectory(s->drawing, directory, size) && directory[0] != '\0') return 2;
      [[fallthrough]];
    case 2: {
      if (s == nullptr) return -1;
      zeb_Free(s->acad);
      s->acad = readAcad();
      s->position = 0;
      const char* fontPath = zeb_Settings(s->settings)->FontPath;
      if (pathKind == 0 && fontPath != nullptr && fontPath[0] != '\0') {
        copyBounded(directory, size, fontPath);
        return 3;
      }
      return s == nullptr ? -1 : nextAcadEntry(s, directory, size);
    }
    case 3: return s == nullptr ? -1 : nextAcadEntry(s, directory, size);
    case 4:
      if (s) zeb_Free(s->acad);
      zeb_Free(s);
      if (slot) *slot = nullptr;
      return 5;
    default: return -1;
  }
}

int32_t zeb_NextFontDir(int32_t step, void** slot, char* directory, int32_t size, void* settings,
                        void* drawingName) {
  return zeb_NextSearchDir(step, slot, directory, size, 0, settings, drawingName);
}

int32_t zeb_NextXrefDir(int32_t step, void** slot, char* directory, int32_t size, void* settings,
                        void* drawingName) {
  return zeb_NextSearchDir(step, slot, directory, size, 1, settings, drawingName);
}

FileName* zeb_FindSupportFile(DrawingDatabase* db, EngineSettings* settings, const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return zeb_FindFile(name, kFileTypeShx, zeb_NextFontDir, settings, db ? db->fileName : nullptr);
}

namespace {
BinaryStream* openFound(FileName* found) {
  if (found == nullptr) return nullptr;
  BinaryStream* s = zeb_OpenStream(found, kFontStreamMode);
  zeb_FreeFileName(found);
  return s;
}
}  // namespace

BinaryStream* zeb_OpenShapeFile(DrawingDatabase* db, const char* name) {
  return openFound(zeb_FindSupportFile(db, db ? db->settings : nullptr, name));
}
