// Shape files as the drawing reads them: their header, the names of their shapes, and the text of a
// STYLE entry naming one. The display reads the same files for their glyphs.
#include "shape_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "database.h"
#include "engine_array.h"
#include "errors.h"
#include "stream.h"
#include "support_files.h"
#include "table_fields.h"
#include "value_kinds.h"

namespace {

constexpr int32_t kNameCapacity = 64;  // shape-file names of STYLE entries: 63 characters
constexpr int32_t kLongestName = 256;  // names inside shape files are read at most this far

uint16_t u16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

}  // namespace

void zeb_StyleText(DrawingDatabase* db, int32_t field, int32_t style, char* text, int32_t size) {
  text[0] = '\0';
  if (db == nullptr || !zeb_Delivered(zeb_AccessTableString(1, db, field, style, text, size))) text[0] = '\0';
}

int32_t zeb_ReadShapeText(BinaryStream* s, int32_t limit, char* name, int32_t size) {
  for (int32_t n = 0; n < limit; ++n) {
    uint8_t byte = 0;
    if (zeb_ReadStream(s, &byte, 1) != 1) return -2;
    if (name && n < size - 1) name[n] = static_cast<char>(byte);
    if (byte == 0) {
      if (name && n >= size - 1 && size > 0) name[size - 1] = '\0';
      return n + 1;
    }
  }
  if (name && size > 0) name[std::min(limit, size - 1)] = '\0';
  return -1;
}

int32_t zeb_ReadShapeHeader(BinaryStream* s, int32_t* versionFlag, int32_t* count) {
  uint8_t header[24];
  if (zeb_ReadStream(s, header, sizeof header) != static_cast<int32_t>(sizeof header)) return 0;
  uint8_t numbers[6];
  if (zeb_ReadStream(s, numbers, sizeof numbers) != static_cast<int32_t>(sizeof numbers)) return 0;
  if (std::memcmp(header, "AutoCAD-86 shapes", 17) != 0) return 0;
  int32_t version;
  if (std::memcmp(header + 18, "1.0", 3) == 0)
    version = 0;
  else if (std::memcmp(header + 18, "1.1", 3) == 0)
    version = 1;
  else
    return 0;
  if (versionFlag) *versionFlag = version;
  if (count) *count = static_cast<int16_t>(u16(numbers + 4));
  return 1;
}

namespace {

struct IndexEntry {
  int32_t number, length, offset;
};

using ShapeIndex = EngineArray<IndexEntry>;

// The index of a shape file with the file offset of each definition (they follow in ascending
// shape-number order); false when the file is not a shape file or memory runs out.
bool readIndex(BinaryStream* s, ShapeIndex* entries) {
  int32_t count = 0;
  if (!zeb_ReadShapeHeader(s, nullptr, &count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[4];
    if (zeb_ReadStream(s, entry, 4) != 4) break;
    entries->push({u16(entry), u16(entry + 2), i});  // the offset holds the place in the file until sorted
  }
  if (entries->failed) {
    zeb_SetGlobalError(kErrNoMemory);
    return false;
  }
  // Entries of one number keep their order in the file.
  std::sort(entries->begin(), entries->end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.number != b.number ? a.number < b.number : a.offset < b.offset;
  });
  int32_t offset = zeb_TellStream(s);
  for (IndexEntry& e : *entries) {
    e.offset = offset;
    offset += e.length;
  }
  return true;
}

bool readNameAt(BinaryStream* s, const IndexEntry& e, char* name, int32_t size) {
  return zeb_SeekStream(s, e.offset) == e.offset &&
         zeb_ReadShapeText(s, std::min(e.length, kLongestName), name, size) > 0;
}

}  // namespace

int32_t zeb_ReadShapeName(DrawingDatabase* db, const char* file, int32_t number, char* name, int32_t size) {
  if (file == nullptr || name == nullptr || size < 1) return 0;
  BinaryStream* s = zeb_OpenShapeFile(db, file);
  if (s == nullptr) return 0;
  ShapeIndex entries;
  int32_t result = 0;
  if (readIndex(s, &entries)) {
    // Only the shape of that number: another shape's name would turn the entity into that shape.
    for (const IndexEntry& e : entries)
      if (e.number == number) {
        result = readNameAt(s, e, name, size) ? 1 : 0;
        break;
      }
  }
  zeb_CloseStream(s);
  return result;
}

int32_t zeb_FindShapeInFile(DrawingDatabase* db, const char* file, const char* wanted) {
  if (file == nullptr || wanted == nullptr) return -1;
  BinaryStream* s = zeb_OpenShapeFile(db, file);
  if (s == nullptr) return -1;
  ShapeIndex entries;
  int32_t number = -1;
  if (readIndex(s, &entries)) {
    for (const IndexEntry& e : entries) {
      char name[kLongestName + 1];
      if (!readNameAt(s, e, name, sizeof name)) break;
      if (strcasecmp(name, wanted) == 0) {
        number = e.number;
        break;
      }
    }
  }
  zeb_CloseStream(s);
  return number;
}

int32_t zeb_FindShapeByName(DrawingDatabase* db, const char* name, int32_t* number, int32_t* style) {
  if (number) *number = -1;
  if (style) *style = -1;
  if (db == nullptr || name == nullptr) return 0;
  const int32_t count = zeb_TableCount(db, kStyleTable);
  for (int32_t i = 0; i < count; ++i) {
    int8_t flags = 0;
    if (!zeb_Delivered(zeb_AccessTableByte(1, db, tf::StyleFlags, i, &flags)) || !(flags & 1)) continue;
    char file[kNameCapacity + 8];
    zeb_StyleText(db, tf::StyleFont, i, file, sizeof file);
    const int32_t found = zeb_FindShapeInFile(db, file, name);
    if (found >= 0) {
      if (number) *number = found;
      if (style) *style = i;
      return 1;
    }
  }
  return 0;
}

int32_t zeb_StyleShapeName(DrawingDatabase* db, int32_t style, int32_t number, char* name, int32_t size) {
  if (db == nullptr || number < 0) return 0;
  char file[kNameCapacity + 8];
  zeb_StyleText(db, tf::StyleFont, style, file, sizeof file);
  return file[0] != '\0' && zeb_ReadShapeName(db, file, number, name, size);
}

int32_t zeb_ShapeName(DrawingDatabase* db, int32_t style, int32_t number, const char* kept, char* name, int32_t size) {
  if (name == nullptr || size <= 0) return 0;
  if (zeb_StyleShapeName(db, style, number, name, size)) return 1;
  name[0] = '\0';
  if (kept == nullptr || kept[0] == '\0') return 0;
  std::snprintf(name, static_cast<size_t>(size), "%s", kept);
  return 1;
}
