#include "dxf_reader.h"

#include <strings.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>

#include "constants.h"
#include "cursor.h"
#include "database.h"
#include "dxf_groups.h"
#include "engine_array.h"
#include "engine_memory.h"
#include "entity_drawing.h"
#include "entity_record.h"
#include "errors.h"
#include "filename.h"
#include "header_vars.h"
#include "shape_names.h"
#include "stream.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

constexpr int32_t kOpenBuffer = 65536;
constexpr uint16_t kStreamReadOnly = 0x42;
using FieldCodec = DxfFieldCodec;

// Table and block keywords match over their own length ("ENDTABXYZ" is ENDTAB).
bool keyword(const DxfGroups& g, const char* word) {
  return std::strncmp(g.text, word, std::strlen(word)) == 0;
}

// Names of later releases may hold blanks, which no name of these releases may: a blank becomes an
// underscore, so that "Tavolo 2" and "Tavolo 3" stay two entries, and every reference to a name is
// formed the same way.
void formName(char* text) {
  for (; *text; ++text)
    if (*text == ' ') *text = '_';
}

// SECTION and ENDSEC match only as whole values: later releases name objects SECTION_SETTINGS and
// the like.
bool sectionKeyword(const DxfGroups& g, const char* word) { return std::strcmp(g.text, word) == 0; }

// Whether the drawing's code page leaves caret escapes to be decoded.
bool caretsDecoded(const void* context) {
  auto* db = static_cast<DrawingDatabase*>(const_cast<void*>(context));
  int32_t codePage = 0;
  return !(db->header && zeb_Delivered(zeb_AccessHeaderShort(kRead, db, hv::Dwgcodepage, &codePage)) &&
           zeb_IsDoubleByteCodePage(codePage));
}

// `lazy`: the code page is asked only at the first caret, for reads during which it cannot change.
void startGroups(DxfGroups* g, DrawingDatabase* db, BinaryStream* stream, int32_t* line, bool lazy = false) {
  zeb_DxfStartGroups(g, stream, db->binaryDxf != 0, db->binaryDxf == 2, line, &db->dxfFatal);
  if (lazy) {
    g->caretsOf = caretsDecoded;
    g->caretsContext = db;
  } else {
    g->carets = caretsDecoded(db);
  }
}

// The next group of the record being read, with its value; 0 when a group 0 ends the record (left to
// be read again, its value unread), kDxfEndOfData on failure.
int32_t recordGroup(DxfGroups* g) { return zeb_DxfRecordGroup(g); }

// Passes over groups up to the next group 0, which is left to be read again.
bool skipToZero(DxfGroups* g) {
  int32_t code;
  while ((code = recordGroup(g)) > 0) {
  }
  return code == 0;
}

// ---- values into the header and the tables -------------------------------------------------

int32_t setHeaderInteger(DrawingDatabase* db, int32_t id, int32_t value) {
  const HeaderVarDef* row = zeb_HeaderVarDef(id);
  if (!row) return kAccessUnknown;
  if (row->kind == ValueKind::Long) return zeb_AccessHeaderLong(kWrite, db, id, &value);
  if (row->kind == ValueKind::Byte) {
    int8_t b = static_cast<int8_t>(value);
    return zeb_AccessHeaderByte(kWrite, db, id, &b);
  }
  return zeb_AccessHeaderShort(kWrite, db, id, &value);
}

int32_t headerLong(DrawingDatabase* db, int32_t id) {
  int32_t value = 0;
  zeb_AccessHeaderLong(kRead, db, id, &value);
  return value;
}

// Header handles keep their value right-aligned in 8 bytes.
void rightAlignedHandle(const DxfGroups& g, uint8_t out[8]) {
  uint8_t bytes[8];
  const int32_t n = zeb_DxfHexBytes(g.text, g.length, bytes, 8);
  std::memset(out, 0, 8);
  std::memcpy(out + 8 - n, bytes, static_cast<std::size_t>(n));
}

struct VersionName {
  const char* text;
  int16_t release;
};
constexpr VersionName kVersionNames[] = {
    {"AC1002", 7}, {"AC1003", 8}, {"AC1004", 9}, {"AC1006", 10}, {"AC1009", 11},
    {"AC1012", 13}, {"AC1013", 14}, {"AC1014", 14},
};

// The header variables of kind "name resolved later", kept until the tables are read.
struct NameReference {
  int16_t id;
  char text[kDxfValueBuffer];
};
constexpr int32_t kMaxNameReferences = 16;
struct NameReferences {
  int32_t count = 0;
  NameReference items[kMaxNameReferences];
};

void keepNameReference(NameReferences* refs, int16_t id, const char* text) {
  int32_t i = 0;
  while (i < refs->count && refs->items[i].id != id) ++i;
  if (i == kMaxNameReferences) return;
  if (i == refs->count) ++refs->count;
  refs->items[i].id = id;
  std::snprintf(refs->items[i].text, kDxfValueBuffer, "%s", text);
  formName(refs->items[i].text);
}

void setRelease(DrawingDatabase* db, int32_t release) {
  const int32_t old = db->release;
  db->release = static_cast<int16_t>(release);
  if (release > old) zeb_AddReleaseTables(db, old, release);
}

void readVersion(DrawingDatabase* db, const DxfGroups& g) {
  int32_t release = 15;
  for (const VersionName& v : kVersionNames)
    if (std::strcmp(g.text, v.text) == 0) release = v.release;
  if (release >= 13) {
    zeb_SetDxfErrorLine(g.line ? *g.line : 0);
    zeb_SetGlobalError(release == 13 ? kErrVersion12 : release == 14 ? kErrVersion13 : kErrUnknownVersion);
    // A later release than any known is read with the grammar of the latest known one.
    if (release > 14) release = 14;
  }
  setRelease(db, release);
}

// A Julian date: the day, then the time of day from the fraction.
void storeDate(DrawingDatabase* db, int32_t id, double value) {
  if (!std::isfinite(value) || value < 0 || value > 2.0e9) return;
  const double day = std::floor(value);
  double rest = (value - day) * 24;
  const auto hours = static_cast<int32_t>(rest);
  rest = (rest - hours) * 60;
  const auto minutes = static_cast<int32_t>(rest);
  const auto seconds = static_cast<int32_t>((rest - minutes) * 60);
  int32_t raw[2] = {static_cast<int32_t>(day), zeb_TimeToMilliseconds(hours, minutes, seconds)};
  zeb_AccessHeaderTimeRaw(kWrite, db, id, raw);
}

bool inRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last; }

// The value groups of one header variable, up to the next group 9 or 0 (left for the caller).
bool readHeaderValue(DxfGroups* g, DrawingDatabase* db, const DxfHeaderVar& var, NameReferences* refs) {
  const int32_t id = var.id;
  double point[3] = {0, 0, 0};
  bool pointSeen = false;
  for (int32_t code; (code = recordGroup(g)) != 0;) {
    if (code == kDxfEndOfData) return false;
    if (code == 9) {
      zeb_DxfPushBack(g);
      break;
    }
    const bool stringGroup = zeb_DxfValueType(code) == DxfValueType::String;
    switch (var.kind) {
      case DxfHvKind::String:
        if (inRange(code, 1, 8)) zeb_AccessHeaderString(kWrite, db, id, g->text, g->length + 1);
        break;
      case DxfHvKind::Short:
        if (inRange(code, 60, 79)) setHeaderInteger(db, id, static_cast<int16_t>(zeb_DxfInteger(g)));
        break;
      case DxfHvKind::Byte:
        if (inRange(code, 60, 79)) setHeaderInteger(db, id, static_cast<int8_t>(zeb_DxfInteger(g)));
        break;
      case DxfHvKind::Real:
        if (inRange(code, 40, 59)) {
          double value = zeb_DxfReal(g);
          if (zeb_IsAngleVar(id)) value *= kDegree;
          // $CHAMFERA, $CHAMFERB, $DIMALTF and $DIMLFAC come in files of releases before the first whose
          // drawings hold them: the record keeps them all the same, so that a copy writes them back.
          const int32_t offset = zeb_HeaderVarOffset(id);
          if (zeb_AccessHeaderReal(kWrite, db, id, &value) == kAccessNotInRelease && offset >= 0)
            std::memcpy(db->header->data + offset, &value, 8);
        }
        break;
      case DxfHvKind::Point3:
      case DxfHvKind::Point2: {
        const int32_t axes = var.kind == DxfHvKind::Point3 ? 3 : 2;
        if (code % 10 == 0 && code >= 10 && code < 10 + 10 * axes) {
          point[code / 10 - 1] = zeb_DxfReal(g);
          pointSeen = true;
        }
        break;
      }
      case DxfHvKind::Handle:
        if (stringGroup) {
          uint8_t handle[8];
          rightAlignedHandle(*g, handle);
          zeb_AccessHeaderBytes(kWrite, db, id, handle, 8);
        }
        break;
      case DxfHvKind::Name:
        if (stringGroup) keepNameReference(refs, static_cast<int16_t>(id), g->text);
        break;
      case DxfHvKind::Date:
        if (zeb_DxfValueType(code) == DxfValueType::Real) storeDate(db, id, zeb_DxfReal(g));
        break;
      case DxfHvKind::Version:
        if (stringGroup) readVersion(db, *g);
        break;
    }
  }
  if (pointSeen) {
    const HeaderVarDef* row = zeb_HeaderVarDef(id);
    if (row && row->kind == ValueKind::Point2) zeb_AccessHeaderPoint2(kWrite, db, id, point);
    else zeb_AccessHeaderPoint3(kWrite, db, id, point);
  }
  // Variables that first appear in release 12 make an earlier release 12.
  if ((id == hv::Plinegen || id == hv::Psltscale || id == hv::Treedepth) && db->release < 12) setRelease(db, 12);
  return true;
}

bool readHeader(DxfGroups* g, DrawingDatabase* db, NameReferences* refs) {
  for (;;) {
    const int32_t code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code == 0) {
      if (!sectionKeyword(*g, "ENDSEC")) zeb_DxfPushBack(g);
      return true;
    }
    if (code != 9) continue;
    const DxfHeaderVar* var = zeb_FindDxfHeaderVar(g->text, db->release);
    if (!var) continue;  // its groups are passed over as groups that are no 9
    if (!readHeaderValue(g, db, *var, refs)) return false;
  }
}

// ---- tables ------------------------------------------------------------------------------------

struct TableName {
  const char* name;
  int32_t tableId;  // 0: DWGMGR, entries only counted
  bool atOpen;      // loaded at open; the others are counted and loaded on first access
};
constexpr TableName kTableNames[] = {
    {"BLOCK_RECORD", kBlockTable, true}, {"LAYER", kLayerTable, true},     {"LTYPE", kLtypeTable, true},
    {"STYLE", kStyleTable, true},        {"VIEW", kViewTable, true},       {"VPORT", kVportTable, false},
    {"UCS", kUcsTable, false},           {"DIMSTYLE", kDimstyleTable, false}, {"APPID", kAppidTable, false},
    {"DWGMGR", 0, false},
};

const TableName* findTableName(const char* name) {
  for (const TableName& t : kTableNames)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

// The field a group of a table entry goes to, and which coordinate of a point.
const TableFieldDef* tableField(int32_t tableId, int32_t code, int32_t release, int32_t* axis) {
  for (const TableFieldDef& row : kTableFields) {
    if (zeb_FieldTable(row.id) != tableId || row.dxfGroup <= 0 || release < row.fileFrom) continue;
    const int32_t axes = row.kind == ValueKind::Point3 ? 3 : row.kind == ValueKind::Point2 ? 2 : 1;
    for (int32_t k = 0; k < axes; ++k) {
      if (code == row.dxfGroup + 10 * k) {
        *axis = k;
        return &row;
      }
    }
  }
  return nullptr;
}

void storeTableField(DrawingDatabase* db, const TableFieldDef& row, int32_t index, int32_t axis, const DxfGroups& g) {
  const int32_t id = row.id;
  switch (row.kind) {
    case ValueKind::Point3:
    case ValueKind::Point2: {
      double p[3] = {0, 0, 0};
      const bool three = row.kind == ValueKind::Point3;
      if (three) zeb_AccessTablePoint3(kRead, db, id, index, p);
      else zeb_AccessTablePoint2(kRead, db, id, index, p);
      p[axis] = zeb_DxfReal(&g);
      if (three) zeb_AccessTablePoint3(kWrite, db, id, index, p);
      else zeb_AccessTablePoint2(kWrite, db, id, index, p);
      break;
    }
    case ValueKind::Real: {
      double v = zeb_DxfReal(&g);
      if (row.angle) v *= kDegree;
      zeb_AccessTableReal(kWrite, db, id, index, &v);
      break;
    }
    case ValueKind::Short: {
      int32_t v = static_cast<int16_t>(zeb_DxfInteger(&g));
      zeb_AccessTableShort(kWrite, db, id, index, &v);
      break;
    }
    case ValueKind::Byte: {
      int8_t v = static_cast<int8_t>(zeb_DxfInteger(&g));
      zeb_AccessTableByte(kWrite, db, id, index, &v);
      break;
    }
    case ValueKind::Long: {
      int32_t v = zeb_DxfInteger(&g);
      zeb_AccessTableLong(kWrite, db, id, index, &v);
      break;
    }
    case ValueKind::String:
    case ValueKind::Word:
    case ValueKind::Name: {
      char text[kDxfValueBuffer];
      std::memcpy(text, g.text, static_cast<std::size_t>(g.length) + 1);
      if (row.kind == ValueKind::Name) formName(text);
      zeb_AccessTableString(kWrite, db, id, index, text, g.length + 1);
      break;
    }
    default: break;
  }
}

// Room for entry `index`: the records grow by doubling, so that a long table is not copied per entry.
bool ensureEntry(DrawingDatabase* db, int32_t tableId, int32_t index) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (table->records && index < table->windowCount && index < zeb_TableCount(db, tableId)) return true;
  const int32_t have = table->records ? table->windowCount : 0;
  zeb_SetTableCount(db, tableId, table->records ? have : 0);
  const int32_t grow = have < 8 ? 8 : have;
  return zeb_AppendTableRecords(db, tableId, grow) == 0;
}

// The groups of one entry (after its "0 <table name>" group) up to the next group 0.
bool readTableEntry(DxfGroups* g, DrawingDatabase* db, int32_t tableId, int32_t index) {
  int32_t dashes = 0, dashCount = -1;
  for (int32_t code; (code = recordGroup(g)) != 0;) {
    if (code == kDxfEndOfData) return false;
    if (tableId == kLtypeTable && code == 49) {
      // Each dash length goes to the next dash field; a 13th and later are read and dropped.
      if (tf::LtypeDash1 + dashes <= tf::LtypeDash12) {
        double v = zeb_DxfReal(g);
        zeb_AccessTableReal(kWrite, db, tf::LtypeDash1 + dashes, index, &v);
      }
      ++dashes;
      continue;
    }
    if (tableId == kLtypeTable && code == 73) dashCount = zeb_DxfInteger(g);
    if (tableId == kLayerTable && code == 6) {
      char text[kDxfValueBuffer];
      std::memcpy(text, g->text, static_cast<std::size_t>(g->length) + 1);
      formName(text);
      zeb_AccessTableNameRef(kWrite, db, tf::LayerLinetype, index, text, g->length + 1);
      continue;
    }
    // A BLOCK_RECORD entry carries only its name, and only in release 13 files.
    if (tableId == kBlockTable && (code != 2 || db->release < 13)) continue;
    int32_t axis = 0;
    if (const TableFieldDef* row = tableField(tableId, code, db->release, &axis)) storeTableField(db, *row, index, axis, *g);
  }
  if (tableId == kLtypeTable && dashCount != dashes) {
    int8_t n = static_cast<int8_t>(dashes > 12 ? 12 : dashes);
    zeb_AccessTableByte(kWrite, db, tf::LtypeDashCount, index, &n);
  }
  return true;
}

// Reads every entry up to ENDTAB into records 0, 1, ...; the table's count becomes the entries read.
bool readTableEntries(DxfGroups* g, DrawingDatabase* db, int32_t tableId, const char* name) {
  if (zeb_InitTable(db, tableId, 0) != 0) return false;
  int32_t index = 0;
  bool ok = true;
  for (;;) {
    const int32_t code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) {
      ok = false;
      break;
    }
    if (code != 0) continue;  // the 70 count and anything else before the first entry
    if (keyword(*g, "ENDTAB")) break;
    if (std::strcmp(g->text, name) != 0) {
      // A table that runs into another section or table is ended there.
      if (sectionKeyword(*g, "ENDSEC") || keyword(*g, "TABLE") || keyword(*g, "EOF")) {
        zeb_DxfPushBack(g);
        break;
      }
      continue;
    }
    if (!ensureEntry(db, tableId, index)) {
      zeb_SetGlobalError(kErrNoMemory);
      ok = false;
      break;
    }
    if (!readTableEntry(g, db, tableId, index)) {
      ok = false;
      break;
    }
    ++index;
  }
  zeb_SetTableCount(db, tableId, index);
  zeb_TableDescriptorOf(db, tableId)->state = kTableResident;
  zeb_RefreshTableExtras(db, tableId);
  return ok;
}

// Counts the entries called `name` (none: no entry is counted) up to ENDTAB without reading them.
bool countTableEntries(DxfGroups* g, const char* name, int32_t* count) {
  *count = 0;
  for (;;) {
    const int32_t code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code != 0) continue;
    if (keyword(*g, "ENDTAB")) return true;
    if (name && std::strcmp(g->text, name) == 0) {
      ++*count;
    } else if (sectionKeyword(*g, "ENDSEC") || keyword(*g, "TABLE") || keyword(*g, "EOF")) {
      zeb_DxfPushBack(g);
      return true;
    }
  }
}

bool readTables(DxfGroups* g, DrawingDatabase* db) {
  // Each section's file offset is kept where a DWG file's header keeps its section bounds.
  setHeaderInteger(db, hv::EntitiesEnd, zeb_TellStream(g->stream));
  for (;;) {
    int32_t code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code != 0) continue;
    if (sectionKeyword(*g, "ENDSEC")) return true;
    if (sectionKeyword(*g, "SECTION") || keyword(*g, "EOF")) {
      zeb_DxfPushBack(g);
      return true;
    }
    if (!keyword(*g, "TABLE")) continue;
    code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code != 2) {
      zeb_DxfPushBack(g);
      continue;
    }
    const TableName* table = findTableName(g->text);
    const int32_t entriesAt = zeb_TellStream(g->stream);
    int32_t count = 0;
    if (!table) {
      if (!countTableEntries(g, nullptr, &count)) return false;  // an unknown table: passed over
    } else if (table->atOpen) {
      if (!readTableEntries(g, db, table->tableId, table->name)) return false;
    } else {
      if (!countTableEntries(g, table->name, &count)) return false;
      if (table->tableId == 0) {
        setHeaderInteger(db, hv::DwgmgrCount, count);
        continue;
      }
      const TableKindDef* kind = zeb_TableKind(table->tableId);
      // Where the entries begin, for the load on first access.
      setHeaderInteger(db, kind->addressId, entriesAt);
      if (zeb_InitTable(db, table->tableId, 0) != 0) return false;
      zeb_SetTableCount(db, table->tableId, count);
      zeb_TableDescriptorOf(db, table->tableId)->state = count > 0 ? kTableInFile : kTableResident;
    }
  }
}

// ---- blocks ------------------------------------------------------------------------------------

// The BLOCK entries by name, so that a section of many blocks is indexed in one pass: names in
// the form the entry stores them, compared ignoring case as the table's name look-up does. An
// open-addressed table of offsets into one text of keys, on the engine's heap.
class BlockNames {
 public:
  static constexpr int32_t kKeyBuffer = 72;

  explicit BlockNames(DrawingDatabase* db) : row_(zeb_TableFieldDef(zeb_TableKind(kBlockTable)->nameField)) {
    const int32_t count = zeb_TableCount(db, kBlockTable);
    char held[kKeyBuffer], k[kKeyBuffer];
    for (int32_t i = 0; i < count; ++i)
      if (zeb_Delivered(zeb_AccessTableString(kRead, db, row_->id, i, held, sizeof held)) && find(key(held, k)) < 0)
        add(k, i);
  }
  ~BlockNames() { zeb_Free(slots_); }
  BlockNames(const BlockNames&) = delete;
  BlockNames& operator=(const BlockNames&) = delete;

  // The key of `name` in `k` (kKeyBuffer bytes).
  const char* key(const char* name, char* k) const {
    zeb_StoreText(k, row_->capacity, row_->kind, name);
    for (char* ch = k; *ch; ++ch)
      if (*ch >= 'a' && *ch <= 'z') *ch = static_cast<char>(*ch - 'a' + 'A');
    return k;
  }
  // The entry of the key, -1 when none.
  int32_t find(const char* k) const {
    if (size_ == 0) return -1;
    for (uint32_t at = hash(k) & (size_ - 1); slots_[at].index >= 0; at = (at + 1) & (size_ - 1))
      if (std::strcmp(keys_.items + slots_[at].keyAt, k) == 0) return slots_[at].index;
    return -1;
  }
  // Adds a key not held yet; false when memory ran out.
  bool add(const char* k, int32_t index) {
    if ((used_ + 1) * 2 > size_ && !grow()) return false;
    const std::size_t keyAt = keys_.count;
    keys_.append(k, std::strlen(k) + 1);
    if (keys_.failed) return false;
    place({static_cast<uint32_t>(keyAt), index});
    ++used_;
    return true;
  }
  // Whether an entry could not be added for want of memory.
  bool failed() const { return failed_ || keys_.failed; }

 private:
  struct Slot {
    uint32_t keyAt;
    int32_t index;  // -1: empty
  };

  static uint32_t hash(const char* k) {
    uint32_t h = 2166136261u;
    for (; *k; ++k) h = (h ^ static_cast<uint8_t>(*k)) * 16777619u;
    return h;
  }
  void place(Slot slot) {
    uint32_t at = hash(keys_.items + slot.keyAt) & (size_ - 1);
    while (slots_[at].index >= 0) at = (at + 1) & (size_ - 1);
    slots_[at] = slot;
  }
  bool grow() {
    const uint32_t size = size_ ? size_ * 2 : 64;
    auto* slots = static_cast<Slot*>(zeb_Alloc(sizeof(Slot) * size));
    if (slots == nullptr) return !(failed_ = true);
    for (uint32_t i = 0; i < size; ++i) slots[i].index = -1;
    Slot* old = slots_;
    const uint32_t oldSize = size_;
    slots_ = slots;
    size_ = size;
    for (uint32_t i = 0; i < oldSize; ++i)
      if (old[i].index >= 0) place(old[i]);
    zeb_Free(old);
    return true;
  }

  const TableFieldDef* row_;
  EngineArray<char> keys_;
  Slot* slots_ = nullptr;
  uint32_t size_ = 0, used_ = 0;
  bool failed_ = false;
};

// One BLOCK of the section: its entry, flags, offset and where its name starts in the names' text.
struct BlockSeen {
  int32_t index;
  int8_t flags;
  int32_t offset;
  std::size_t nameAt;
};

struct BlocksSeen {
  EngineArray<BlockSeen> blocks;
  EngineArray<char> names;
  bool failed() const { return blocks.failed || names.failed; }
};

bool indexBlock(DxfGroups* g, DrawingDatabase* db, int32_t offset, BlockNames& names, int32_t* added,
                BlocksSeen& seen) {
  char name[kDxfValueBuffer] = "";
  int32_t flags = 0;
  for (int32_t code; (code = recordGroup(g)) != 0;) {
    if (code == kDxfEndOfData) return false;
    if (code == 2) {
      std::memcpy(name, g->text, static_cast<std::size_t>(g->length) + 1);
      formName(name);
    }
    if (code == 70) flags = zeb_DxfInteger(g);
  }
  char k[BlockNames::kKeyBuffer];
  int32_t index = names.find(names.key(name, k));
  if (index < 0) {
    // A block without an entry gets the next one; the entries are appended together at the end.
    index = zeb_TableCount(db, kBlockTable) + (*added)++;
    if (!names.add(k, index)) return false;
  }
  seen.blocks.push({index, static_cast<int8_t>(flags), offset, seen.names.count});
  seen.names.append(name, std::strlen(name) + 1);
  return !seen.failed();
}

bool readBlocks(DxfGroups* g, DrawingDatabase* db) {
  const int32_t start = zeb_TellStream(g->stream);
  db->dxfBlocksStart = start;
  setHeaderInteger(db, hv::EntitiesStart, start);
  setHeaderInteger(db, hv::BlockAddress, start);
  TableDescriptor* blocks = zeb_TableDescriptorOf(db, kBlockTable);
  if (blocks->state != kTableResident && zeb_InitTable(db, kBlockTable, 0) != 0) return false;
  BlockNames names(db);
  BlocksSeen seen;
  int32_t added = 0;
  bool ok = !names.failed();
  for (bool done = false; ok && !done;) {
    const int32_t code = zeb_DxfNextCode(g);
    if (code == kDxfEndOfData) return false;
    const int32_t at = zeb_TellStream(g->stream);
    if (!zeb_DxfReadValue(g)) return false;
    if (code != 0) continue;
    if (keyword(*g, "ENDSEC")) {
      db->dxfBlocksEnd = at;
      done = true;
    } else if (keyword(*g, "SECTION") || keyword(*g, "EOF")) {
      // A section that never ended: the blocks end where the next one begins.
      db->dxfBlocksEnd = at;
      zeb_DxfPushBack(g);
      done = true;
    } else if (keyword(*g, "BLOCK") && !keyword(*g, "BLOCK_")) {
      ok = indexBlock(g, db, at - start, names, &added, seen);
    }
  }
  if (names.failed() || seen.failed()) {
    zeb_SetGlobalError(kErrNoMemory);
    return false;
  }
  if (!ok || (added > 0 && zeb_AppendTableRecords(db, kBlockTable, added) != 0)) return false;
  for (BlockSeen& b : seen.blocks) {
    char* name = seen.names.items + b.nameAt;
    zeb_AccessTableString(kWrite, db, tf::BlockName, b.index, name, static_cast<int32_t>(std::strlen(name) + 1));
    zeb_AccessTableByte(kWrite, db, tf::BlockFlags, b.index, &b.flags);
    // The offset lives in the entry itself, where the entity ranges are taken from.
    zeb_AccessTableLong(kWrite, db, tf::BlockAddress, b.index, &b.offset);
  }
  return true;
}

// ---- open --------------------------------------------------------------------------------------

void resolveNames(DrawingDatabase* db, NameReferences* refs) {
  for (int32_t i = 0; i < refs->count; ++i)
    zeb_AccessHeaderNameRef(kWrite, db, refs->items[i].id, refs->items[i].text, kDxfValueBuffer);
  refs->count = 0;
}

void finishOpen(DrawingDatabase* db) {
  zeb_AccessHeaderPoint3(kRead, db, hv::Extmin, db->extMin);
  zeb_AccessHeaderPoint3(kRead, db, hv::Extmax, db->extMax);
  const TableKindDef* layer = zeb_TableKind(kLayerTable);
  db->layer0 = zeb_FindTableName(db, "0", layer->countId, layer->nameField);
  db->layerDefpoints = zeb_FindTableName(db, "DEFPOINTS", layer->countId, layer->nameField);
}

int32_t loadTable(DrawingDatabase* db, int32_t tableId) { return zeb_DxfLoadTable(db, tableId); }
int32_t readWindow(DrawingDatabase*, int32_t, int32_t) { return 0; }  // DXF tables are never windowed
constexpr TableReader kDxfTableReader = {loadTable, readWindow};

bool scanSections(DxfGroups* g, DrawingDatabase* db, NameReferences* refs) {
  for (;;) {
    int32_t code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code != 0) continue;
    if (keyword(*g, "EOF")) return true;
    if (!sectionKeyword(*g, "SECTION")) continue;
    code = zeb_DxfReadGroup(g);
    if (code == kDxfEndOfData) return false;
    if (code != 2) {
      zeb_DxfError(g, kErrDxfStructure, true);
      return false;
    }
    bool ok = true;
    if (keyword(*g, "HEADER")) {
      ok = readHeader(g, db, refs);
    } else if (keyword(*g, "TABLES")) {
      ok = readTables(g, db);
    } else if (keyword(*g, "BLOCKS")) {
      ok = readBlocks(g, db);
    } else if (keyword(*g, "ENTITIES")) {
      if (zeb_DxfNextCode(g) == kDxfEndOfData) return false;
      // Counted with the code line read, so that a walk starting at the offset counts on exactly.
      db->entitiesLine = db->dxfLine;
      if (db->release < 13) {
        db->dxfEntityStart = zeb_TellStream(g->stream);
        return true;
      }
      // Later releases: the section is passed over (its range stays empty), the rest of the file
      // still read.
      zeb_DxfPushBack(g);
      for (;;) {
        code = zeb_DxfReadGroup(g);
        if (code == kDxfEndOfData) return false;
        if (code == 0 && sectionKeyword(*g, "ENDSEC")) break;
      }
    }
    if (!ok) return false;
  }
}

// ---- entities ----------------------------------------------------------------------------------

// Field lookup per entity family: code (0..kFieldCodes-1) -> field row + 1 and the coordinate.
constexpr int32_t kFieldCodes = 240;
struct FieldSlot {
  uint8_t field;  // row index + 1; 0 none
  uint8_t axis;
};
struct FamilyLookup {
  FieldSlot slots[static_cast<int>(EntityFamily::HeaderOnly) + 1][kFieldCodes];
  FamilyLookup() : slots{} {
    for (int type = 0; type < kEntityTypeCount; ++type) {
      const EntityLayout* layout = zeb_EntityLayout(type);
      if (!layout || !layout->held || !layout->fields) continue;
      FieldSlot* row = slots[static_cast<int>(layout->family)];
      for (int i = 0; i < layout->fieldCount; ++i) {
        const EntityField& f = layout->fields[i];
        if (f.dxfGroup < 0) continue;
        const bool point = f.kind == FieldKind::Point || f.kind == FieldKind::Normal;
        for (int k = 0; k < (point ? 3 : 1); ++k) {
          const int code = f.dxfGroup + 10 * k;
          if (code < kFieldCodes && row[code].field == 0) row[code] = {static_cast<uint8_t>(i + 1), static_cast<uint8_t>(k)};
        }
      }
    }
  }
};

const FamilyLookup& familyLookup() {
  static const FamilyLookup lookup;
  return lookup;
}

// Entity names to types: the name of every entity is looked up. Every name has at most sixteen
// characters and is compared as its sixteen first bytes, zeros after it. The hash's multiplier is
// chosen when the table is made so that no two names share a slot, and a look-up is one probe (an
// empty slot holds the empty name, which is no type's).
struct TypeNames {
  static constexpr uint32_t kSize = 128;
  static constexpr std::size_t kLongest = 16;
  struct Entry {
    uint64_t word[2];
    int8_t type;
  };
  Entry entries[kSize];
  uint64_t multiplier = 0x9E3779B97F4A7C15ull;
  uint32_t slotOf(const uint64_t word[2]) const {
    return static_cast<uint32_t>(((word[0] ^ word[1]) * multiplier) >> 57);  // 128 slots
  }
  TypeNames() {
    // The next odd multiplier of a sequence that spreads them.
    while (!place()) multiplier = (multiplier * 6364136223846793005ull + 1442695040888963407ull) | 1;
  }
  // Places every name; false when two of them fall on one slot.
  bool place() {
    for (Entry& e : entries) e = {{0, 0}, -1};
    for (int t = 0; t < kEntityTypeCount; ++t) {
      const char* name = zeb_EntityLayout(t)->name;
      const std::size_t n = std::strlen(name);
      if (n > kLongest || n == 0) continue;  // none is
      uint64_t word[2] = {0, 0};
      std::memcpy(word, name, n);
      Entry& e = entries[slotOf(word)];
      if (e.type >= 0) return false;
      e = {{word[0], word[1]}, static_cast<int8_t>(t)};
    }
    return true;
  }
  // The type of a name given as its sixteen first bytes, zeros after it; -1 when none is called so.
  int find(const uint64_t word[2]) const {
    const Entry& e = entries[slotOf(word)];
    return e.word[0] == word[0] && e.word[1] == word[1] ? e.type : -1;
  }
};

[[gnu::always_inline]] inline const TypeNames& typeNames() {
  static const TypeNames names;
  return names;
}

// The `n` low bytes of a word set (none for n <= 0).
constexpr uint64_t lowBytes(int32_t n) { return n >= 8 ? ~0ull : n <= 0 ? 0 : (1ull << (8 * n)) - 1; }

// "EOF" as the first word of a name; every name that begins so ends the file.
constexpr uint64_t kEofWord = std::bit_cast<uint64_t>(std::array<char, 8>{'E', 'O', 'F'});

int entityType(const DxfGroups& g) {
  if (g.length > static_cast<int32_t>(TypeNames::kLongest)) return -1;
  uint64_t word[2];
  std::memcpy(word, g.text, sizeof word);  // within the text buffer, the bytes after the name dropped
  word[0] &= lowBytes(g.length);
  word[1] &= lowBytes(g.length - 8);
  return typeNames().find(word);
}

// The name of the entity whose value a binary stream stands at, as its sixteen first bytes with
// zeros after it, read where it lies when the buffer holds sixteen bytes from there and a zero among
// them (the stream is then past it); false with nothing read otherwise.
[[gnu::always_inline]] inline bool binaryEntityName(BinaryStream* s, uint64_t word[2]) {
  if (s->fill - s->position < 16) return false;
  std::memcpy(word, s->buffer + s->position, 16);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  // The lowest flagged byte of a word is always a zero; the bits below its flag keep the bytes
  // before it (and the zero's own bits, which are 0).
  int32_t before = 0;
  uint64_t zeros = (word[0] - kOnes) & ~word[0] & kOnes * 0x80;
  if (zeros != 0) {
    word[0] &= (zeros & (0 - zeros)) - 1;
    word[1] = 0;
  } else {
    zeros = (word[1] - kOnes) & ~word[1] & kOnes * 0x80;
    if (zeros == 0) return false;
    word[1] &= (zeros & (0 - zeros)) - 1;
    before = 8;
  }
  s->position += before + std::countr_zero(zeros) / 8 + 1;
  return true;
}

// The last POLYLINE normal of each reader, for the VERTEX records that follow it.
struct PolylineNormal {
  const void* reader;
  Vec3 normal;
};
constexpr int32_t kNormalSlots = 16;
PolylineNormal g_normals[kNormalSlots];
int32_t g_nextNormal = 0;

void keepPolylineNormal(const void* reader, const Vec3& normal) {
  for (PolylineNormal& slot : g_normals) {
    if (slot.reader == reader) {
      slot.normal = normal;
      return;
    }
  }
  g_normals[g_nextNormal] = {reader, normal};
  g_nextNormal = (g_nextNormal + 1) % kNormalSlots;
}

Vec3 polylineNormal(const void* reader) {
  for (const PolylineNormal& slot : g_normals)
    if (slot.reader == reader) return slot.normal;
  return Vec3{0, 0, 1};
}

// Name lookups of entity groups. Entities repeat the names of their tables, so each table keeps the
// names found; a kept answer is used only while that entry still holds the name, and names not found
// are never kept (an entry may be added later). Slots kept before a change that may change which entry
// a name finds (zeb_tableNameChanges) are passed over.
//
// A slot is keyed by the group's text as read, up to and with its zero (texts formed alike may hold
// two slots with one answer). A text shorter than 16 characters is keyed by its first sixteen bytes
// with those past its zero cleared: the group buffer always has sixteen bytes to read, so the key is
// a load and a mask per word. A hash of the key names the text's own slot, tried first; a text is
// kept there or in one of the slots after it.
constexpr int32_t kNameSlots = 1024;  // per table, a power of two
constexpr int32_t kNameWays = 8;      // the slots from a text's own on where it may be kept
constexpr int32_t kShortName = 15;    // the longest text keyed by its two words alone
constexpr int32_t kStoredName = 72;
// The slots are plain zeroed memory (no initializers): only the pages of the slots used are touched.
struct alignas(64) NameSlot {
  uint64_t key[2];                 // the text's first sixteen bytes, those past its zero cleared
  // db, when the stored name is as long as the text and its field holds 16 bytes or more: then the
  // key's masks tell the bytes of the name, and `held` is compared with the record under them.
  const DrawingDatabase* quickDb;
  const TableDescriptor* table;    // db's descriptor of the table
  int32_t index;
  int32_t at;                      // where the entry's name lies in the table's records
  uint64_t held[2];                // the stored name's first sixteen bytes, those past its zero cleared
  uint32_t changes;                // zeb_tableNameChanges when found
};
static_assert(sizeof(NameSlot) == 64);
// What only the out-of-line path reads.
struct NameText {
  const DrawingDatabase* db;   // null: a free slot
  int32_t length;              // of the text
  int32_t compared;            // bytes of stored that tell the entry's name: its zero included
  char text[kDxfValueBuffer];  // the text as read (for texts longer than kShortName)
  char stored[kStoredName];    // the name as the name field stores it
};
struct NameCache {
  NameSlot slots[kNameSlots];
};
NameCache g_nameCache[kTableCount + 1];
NameText g_nameTexts[kTableCount + 1][kNameSlots];
int32_t g_nextName[kTableCount + 1];  // of the ways, the one a name goes to when all are taken

// A slot's descriptor lies in its db and is read only when that db is the one asked about, so slots
// of closed drawings are safe to leave behind.
void forgetNames() { zeb_TableNamesChanged(); }

// Of the first sixteen bytes of a text of n < 16 characters, those up to and with its zero: masks of
// the first word and of the second.
constexpr auto kKeyMasks = [] {
  std::array<std::array<uint64_t, kShortName + 1>, 2> masks{};
  for (int32_t n = 0; n <= kShortName; ++n)
    for (int32_t i = 0; i <= n; ++i) masks[i / 8][n] |= uint64_t{0xFF} << (8 * (i % 8));
  return masks;
}();

int32_t slotOf(uint64_t w0, uint64_t w1) {
  return static_cast<int32_t>(((w0 ^ w1) * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(uint32_t{kNameSlots})));
}

// Where a table's records keep their names.
struct NameField {
  int32_t recordSize, offset, capacity;
  ValueKind kind;
};
const NameField& nameField(int32_t tableId) {
  static NameField fields[kTableCount + 1];
  NameField& f = fields[tableId];
  if (f.recordSize == 0) {
    const int32_t id = zeb_TableKind(tableId)->nameField;
    const TableFieldDef* row = zeb_TableFieldDef(id);
    f = {zeb_TableRecordSize(tableId), zeb_TableFieldOffset(id), row->capacity, row->kind};
  }
  return f;
}

// The entry's name in the records of a resident table, nullptr when the slot's entry is not held.
[[gnu::always_inline]] inline const char* heldRecordName(const NameSlot& slot) {
  const TableDescriptor* table = slot.table;
  if (table->state != kTableResident || !table->records || slot.index >= table->windowCount) return nullptr;
  return reinterpret_cast<const char*>(table->records) + slot.at;
}

// Whether the entry the slot names still holds the stored name: the first `compared` bytes of both,
// which is what comparing them up to the field's capacity or a zero tells.
bool heldName(const NameSlot& slot, const NameText& text) {
  if (slot.changes != zeb_tableNameChanges) return false;
  const char* held = heldRecordName(slot);
  if (!held) return false;
  for (int32_t i = 0; i < text.compared; ++i)
    if (held[i] != text.stored[i]) return false;
  return true;
}

// The entry of the table named `text`: the text's kept slot among its ways, else the table's
// look-up, kept in a slot when found.
[[gnu::noinline]] int32_t findName(DrawingDatabase* db, int32_t tableId, const char* text, int32_t length) {
  NameSlot* slots = g_nameCache[tableId].slots;
  NameText* texts = g_nameTexts[tableId];
  const bool keyed = length >= 0 && length < kDxfValueBuffer;
  uint64_t key[2];
  std::memcpy(key, text, 16);
  if (keyed && length <= kShortName) key[0] &= kKeyMasks[0][length], key[1] &= kKeyMasks[1][length];
  // The kept slot of the text, among its ways.
  const int32_t home = slotOf(key[0], key[1]);
  int32_t free = -1;
  for (int32_t way = 0; keyed && way < kNameWays; ++way) {
    const int32_t at = (home + way) & (kNameSlots - 1);
    NameSlot& slot = slots[at];
    if (!texts[at].db || slot.changes != zeb_tableNameChanges) {
      if (free < 0) free = at;
      continue;
    }
    if (texts[at].db != db || texts[at].length != length || slot.key[0] != key[0] || slot.key[1] != key[1]) continue;
    if (length > kShortName && std::memcmp(texts[at].text + 16, text + 16, length - 16 + 1) != 0) continue;
    if (heldName(slot, texts[at])) return slot.index;
    slot.quickDb = texts[at].db = nullptr;
    if (free < 0) free = at;
    break;  // a text has at most one live slot
  }
  const NameField& f = nameField(tableId);
  char name[kDxfValueBuffer];
  int32_t n = 0;
  for (; text[n] != '\0' && n < kDxfValueBuffer - 1; ++n) name[n] = text[n] == ' ' ? '_' : text[n];
  name[n] = '\0';  // formed as formName forms it
  const TableKindDef* kind = zeb_TableKind(tableId);
  const int32_t index = zeb_FindTableName(db, name, kind->countId, kind->nameField);
  const TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (index < 0 || f.capacity >= kStoredName || !table || !keyed || n != length) return index;
  // The first of its ways no live name holds, else each in turn.
  int32_t at = free;
  if (at < 0) {
    at = (home + g_nextName[tableId]) & (kNameSlots - 1);
    g_nextName[tableId] = (g_nextName[tableId] + 1) & (kNameWays - 1);
  }
  NameSlot& slot = slots[at];
  NameText& kept = texts[at];
  slot.key[0] = key[0];
  slot.key[1] = key[1];
  kept.length = length;
  if (length > kShortName) std::memcpy(kept.text, text, static_cast<std::size_t>(length) + 1);
  kept.db = db;
  slot.changes = zeb_tableNameChanges;
  slot.table = table;
  slot.index = index;
  slot.at = index * f.recordSize + f.offset;
  zeb_StoreText(kept.stored, f.capacity, f.kind, name);
  const auto stored = static_cast<int32_t>(strnlen(kept.stored, static_cast<std::size_t>(f.capacity)));
  kept.compared = stored < f.capacity ? stored + 1 : f.capacity;
  std::memcpy(slot.held, kept.stored, 16);
  const bool quick = length <= kShortName && f.capacity >= 16 && kept.compared == length + 1;
  if (quick) slot.held[0] &= kKeyMasks[0][length], slot.held[1] &= kKeyMasks[1][length];
  slot.quickDb = quick ? db : nullptr;
  return index;
}

int32_t tableOf(const NameCache* cache) { return static_cast<int32_t>(cache - g_nameCache); }

// namedIndex for texts of 8 to 15 characters, found by their two words.
[[gnu::noinline]] int32_t namedByTwoWords(DrawingDatabase* db, const NameCache* cache, const char* text,
                                          int32_t length) {
  uint64_t key[2];
  std::memcpy(key, text, 16);
  const uint64_t mask = kKeyMasks[1][static_cast<uint32_t>(length) & kShortName];
  key[1] &= mask;
  const NameSlot& slot = cache->slots[slotOf(key[0], key[1])];
  if (slot.key[0] == key[0] && slot.key[1] == key[1] && slot.quickDb == db && slot.changes == zeb_tableNameChanges) {
    const char* held = heldRecordName(slot);
    uint64_t a[2];
    if (held && (std::memcpy(a, held, 16), ((a[0] ^ slot.held[0]) | ((a[1] & mask) ^ slot.held[1])) == 0))
      return slot.index;
  }
  return findName(db, tableOf(cache), text, length);
}

// The entry of the table whose slots are `cache` named `text` (of `length` characters), -1 when
// none. `text` has sixteen bytes to read (it lies in a group buffer) and its zero at `length`. A text
// of at most seven characters found in its own slot is answered here by one word, one of at most
// fifteen by two; the rest goes out of line.
[[gnu::noinline]] int32_t namedIndex(DrawingDatabase* db, const NameCache* cache, const char* text, int32_t length) {
  static_assert(kDxfValueBuffer >= 16 && (kNameSlots & (kNameSlots - 1)) == 0);
  const auto n = static_cast<uint32_t>(length);
  if (n > 7) {
    if (n <= kShortName) return namedByTwoWords(db, cache, text, length);
    return findName(db, tableOf(cache), text, length);
  }
  uint64_t word;
  std::memcpy(&word, text, 8);
  const uint64_t mask = kKeyMasks[0][n];
  word &= mask;
  const NameSlot& slot = cache->slots[slotOf(word, 0)];
  if (slot.key[0] == word && slot.quickDb == db && slot.changes == zeb_tableNameChanges) {
    const char* held = heldRecordName(slot);
    uint64_t a;
    if (held && (std::memcpy(&a, held, 8), ((a & mask) ^ slot.held[0]) == 0)) return slot.index;
  }
  return findName(db, tableOf(cache), text, length);
}

// The entry of the table named by the group's text, -1 when none; see namedIndex.
[[gnu::always_inline]] inline int32_t tableIndex(DrawingDatabase* db, int32_t tableId, const DxfGroups& g) {
  return namedIndex(db, &g_nameCache[tableId], g.text, g.length);
}

// False when no memory was left for the text.
bool setText(char** field, const char* text, int32_t length, int32_t limit) {
  zeb_Free(*field);
  *field = nullptr;
  if (length > limit) length = limit;
  auto* copy = static_cast<char*>(zeb_Alloc(static_cast<std::size_t>(length) + 1));
  if (!copy) return false;
  std::memcpy(copy, text, static_cast<std::size_t>(length));
  copy[length] = '\0';
  *field = copy;
  return true;
}

// False when a text of the entity could not be kept.
bool storeEntityField(DxfEntityRead* r, const EntityField& f, int32_t axis, const DxfGroups& g) {
  EntityRecord* rec = r->record;
  void* at = zeb_EntityFieldAddress(rec, &f);
  switch (f.kind) {
    case FieldKind::Point:
    case FieldKind::Normal: (&static_cast<Vec3*>(at)->x)[axis] = zeb_DxfReal(&g); break;
    case FieldKind::Real:
      *static_cast<double*>(at) = f.dxfCodec == FieldCodec::Magnitude ? std::fabs(zeb_DxfReal(&g)) : zeb_DxfReal(&g);
      break;
    case FieldKind::Angle:
      *static_cast<double*>(at) =
          zeb_DxfReal(&g) * (f.dxfCodec == FieldCodec::TangentDegrees ? kDegree : kEntityDegree);
      break;
    case FieldKind::UShort: *static_cast<uint16_t*>(at) = static_cast<uint16_t>(zeb_DxfInteger(&g)); break;
    case FieldKind::Short: {
      int32_t value = zeb_DxfInteger(&g);
      switch (f.dxfCodec) {
        case FieldCodec::StyleName: value = tableIndex(r->db, kStyleTable, g); break;
        case FieldCodec::BlockName: value = tableIndex(r->db, kBlockTable, g); break;
        case FieldCodec::DimstyleName: value = tableIndex(r->db, kDimstyleTable, g); break;
        case FieldCodec::ShapeName: {
          // The shape's number and style from the shape files; the name is kept either way.
          int32_t number = -1, style = -1;
          zeb_FindShapeByName(r->db, g.text, &number, &style);
          rec->body.Shape.Number = static_cast<int16_t>(number);
          rec->body.Shape.Style = static_cast<int16_t>(style);
          return setText(&rec->body.Shape.Name, g.text, g.length, 255);
        }
        default: break;
      }
      *static_cast<int16_t*>(at) = static_cast<int16_t>(value);
      break;
    }
    case FieldKind::Text:
      if (!setText(static_cast<char**>(at), g.text, g.length, f.aux)) return false;
      break;
  }
  rec->OptionalBits |= f.bit;
  return true;
}

// An extended-data group; a point may take up to two following groups for its other coordinates.
bool readXdata(DxfEntityRead* r, DxfGroups* g) {
  EntityRecord* rec = r->record;
  const int32_t code = g->code;
  if (!rec->Xdata) {
    rec->Xdata = zeb_NewXdataBuffer(100);
    if (!rec->Xdata) return false;
    zeb_MarkCommon(*rec, CommonField::Xdata);
  }
  XdataBuffer* x = rec->Xdata;
  // Room for the largest item first: a put that fails does not say why.
  const bool puts = code <= 1005 || (code >= 1010 && code <= 1071);
  if (puts && !zeb_ReserveXdata(x, 2 + kXdataMaxValue + 1)) return false;
  // An application not yet in the table is added to it, which can fail too.
  if (code == 1001 && r->db->release >= zeb_TableKind(kAppidTable)->minRelease &&
      zeb_AppidIndex(r->db, g->text, true) < 0)
    return false;
  if (code <= 1001) {
    zeb_PutXdataString(x, g->text, code, kXdataAppend, r->db);
  } else if (code == 1002) {
    zeb_PutXdataControl(x, g->text[0], code, kXdataAppend);
  } else if (code == 1003) {
    zeb_PutXdataLayer(x, tableIndex(r->db, kLayerTable, *g), code, kXdataAppend);
  } else if (code == 1004) {
    uint8_t bytes[256];
    const int32_t n = zeb_DxfBytes(g, bytes, kXdataMaxValue);
    zeb_PutXdataRawData(x, n, bytes, code, kXdataAppend);
  } else if (code == 1005) {
    uint8_t handle[8];
    rightAlignedHandle(*g, handle);
    zeb_PutXdataHandle(x, handle, code, kXdataAppend);
  } else if (code >= 1010 && code <= 1039) {
    double p[3] = {0, 0, 0};
    bool taken[3] = {false, false, false};
    int32_t axis = (code - 1000) / 10 - 1;
    p[axis] = zeb_DxfReal(g);
    taken[axis] = true;
    for (int32_t more = 0; more < 2; ++more) {
      const int32_t next = zeb_DxfNextCode(g);
      if (next == kDxfEndOfData) return false;
      axis = (next - 1000) / 10 - 1;
      if (next < 1010 || next > 1039 || taken[axis]) {
        zeb_DxfPushBack(g);
        break;
      }
      if (!zeb_DxfReadValue(g)) return false;
      p[axis] = zeb_DxfReal(g);
      taken[axis] = true;
    }
    zeb_PutXdataPoint(x, p, code, kXdataAppend);
  } else if (code >= 1040 && code <= 1059) {
    zeb_PutXdataReal(x, zeb_DxfReal(g), code, kXdataAppend);
  } else if (code >= 1060 && code <= 1070) {
    zeb_PutXdataShort(x, static_cast<int16_t>(zeb_DxfInteger(g)), code, kXdataAppend);
  } else if (code == 1071) {
    zeb_PutXdataLong(x, zeb_DxfInteger(g), code, kXdataAppend);
  }
  return true;  // 1006..1009 and 1072..1099 are read and dropped
}

// What the z groups of an entity were.
struct ZGroups {
  uint16_t seen = 0;   // bit k: group 30 + k was read
  double first[10];    // read only where `seen` has the bit
};

// The common field of each group code that carries one (entity_record.h), else -1.
constexpr auto kCommonOfGroup = [] {
  std::array<int8_t, kFieldCodes> field{};
  field.fill(-1);
  for (const CommonFieldRow& row : kCommonFields)
    if (row.dxfGroup < kFieldCodes) field[static_cast<std::size_t>(row.dxfGroup)] = static_cast<int8_t>(row.field);
  return field;
}();

// The groups every entity may carry, by code: asked for every group read.
constexpr auto kCommonGroups = [] {
  std::array<bool, kFieldCodes> common{};
  for (std::size_t code = 0; code < common.size(); ++code) common[code] = kCommonOfGroup[code] >= 0;
  return common;
}();

void storeCommonGroup(DxfEntityRead* r, const DxfGroups& g) {
  EntityRecord* rec = r->record;
  const int8_t common = g.code >= 0 && g.code < kFieldCodes ? kCommonOfGroup[static_cast<std::size_t>(g.code)] : -1;
  if (common < 0) return;
  const auto field = static_cast<CommonField>(common);
  switch (field) {
    case CommonField::Handle: {
      uint8_t bytes[8];
      const int32_t n = zeb_DxfHexBytes(g.text, g.length, bytes, 8);
      std::memset(rec->Handle, 0, sizeof rec->Handle);
      std::memcpy(rec->Handle, bytes, static_cast<std::size_t>(n));
      rec->HandleLength = static_cast<int16_t>(n);
      break;
    }
    case CommonField::LineType:
      if (strcasecmp(g.text, "BYBLOCK") == 0) rec->LineType = kLineTypeByBlock;
      else if (strcasecmp(g.text, "BYLAYER") == 0) rec->LineType = kLineTypeByLayer;
      else rec->LineType = static_cast<int16_t>(tableIndex(r->db, kLtypeTable, g));
      break;
    case CommonField::Layer: rec->Layer = static_cast<int16_t>(tableIndex(r->db, kLayerTable, g)); break;
    case CommonField::Elevation: rec->Elevation = zeb_DxfReal(&g); break;
    case CommonField::Thickness: rec->Thickness = zeb_DxfReal(&g); break;
    case CommonField::Color: {
      // 256 (by layer) is held as 65535, as every record of the engine holds it.
      const auto color = static_cast<uint16_t>(zeb_DxfInteger(&g));
      rec->Color = color == 256 ? kColorByLayer : color;
      break;
    }
    case CommonField::Space: rec->Space = static_cast<int16_t>(zeb_DxfInteger(&g)); break;
    case CommonField::Xdata: return;  // its groups are read on their own
  }
  zeb_MarkCommon(*rec, field);
}

// The point rows of a type, which the z rules walk: their body offsets and the z groups they take
// (bit k: group 30 + k).
struct ZPoints {
  uint16_t offset[8];
  int32_t count = 0;
  uint16_t groups = 0;
};

ZPoints zPointsOf(const EntityLayout* layout) {
  ZPoints points;
  for (int i = 0; layout->fields && i < layout->fieldCount && points.count < 8; ++i) {
    const EntityField& f = layout->fields[i];
    if (f.kind != FieldKind::Point) continue;
    points.offset[points.count++] = f.offset;
    if (f.dxfGroup >= 10 && f.dxfGroup < 20) points.groups = static_cast<uint16_t>(points.groups | 1 << (f.dxfGroup - 10));
  }
  return points;
}

// How a group of a code below 256 (binary) or 240 (ASCII) is taken by the entity loop straight from
// the stream buffer: its value stored as storeEntityField or storeCommonGroup stores it, or passed
// over. Generic groups (the other common groups, extended data, the Shape 71 rule, shape names) go
// through the group layer, and so do ASCII texts (carets).
enum class Direct : uint8_t {
  Generic,
  End,       // the group 0 that ends the record
  Skip,      // passed over
  SkipZ,     // passed over, a z group (30..39) whose first value the z rules take
  Point,     // a point's x (10..19), stored as Real; its y and z groups follow it mostly
  Real,
  RealZ,     // a point's z: stored and noted as SkipZ
  Magnitude,
  Degrees,
  TangentDegrees,
  Short,
  UShort,
  Follows,   // INSERT 66: 1 says attributes follow
  // Binary texts, read where they lie; every kind from here on is a text.
  SkipText,  // passed over
  Layer,     // group 8: the layer's entry
  Text,      // kept in a text field of at most `aux` characters
  Named,     // a short that takes the entry of table `aux` of that name
};
struct DirectSlot {
  Direct how;
  uint8_t size;     // binary numbers: code byte and value
  uint16_t offset;  // within the body, the coordinate included
  uint16_t bit;
  uint16_t aux;     // Text: the longest text kept; Named: the table; Point, SkipZ, RealZ: the z group - 30
};

bool isText(Direct how) { return how >= Direct::SkipText; }

int32_t namedTable(FieldCodec codec) {
  switch (codec) {
    case FieldCodec::StyleName: return kStyleTable;
    case FieldCodec::BlockName: return kBlockTable;
    case FieldCodec::DimstyleName: return kDimstyleTable;
    default: return -1;
  }
}

DirectSlot directSlot(int type, const EntityLayout* layout, const FieldSlot* fields, int32_t code) {
  constexpr DirectSlot kGeneric = {Direct::Generic, 0, 0, 0, 0};
  if (code == 0) return {Direct::End, 1, 0, 0, 0};
  if (code == 255) return kGeneric;  // a 16-bit code follows
  const DxfValueType value = zeb_DxfValueType(code);
  const bool z = code >= 30 && code <= 39;
  const auto zIndex = static_cast<uint16_t>(code - 30);
  const uint8_t size = value == DxfValueType::Real ? 9 : value == DxfValueType::Int16 ? 3 : 5;
  // No field takes these, and the tables below end before them.
  if (code >= kFieldCodes)
    return value == DxfValueType::String ? DirectSlot{Direct::SkipText, 0, 0, 0, 0}
                                         : DirectSlot{Direct::Skip, size, 0, 0, 0};
  if (code == zeb_CommonGroup(CommonField::Layer)) return {Direct::Layer, 0, 0, 0, 0};
  if (type == kEntityInsert && code == 66) return {Direct::Follows, size, 0, 0, 0};
  if (kCommonGroups[static_cast<std::size_t>(code)] || (type == kEntityShape && code == 71)) return kGeneric;
  const FieldSlot slot = fields[code];
  if (slot.field == 0) {
    if (value == DxfValueType::String) return {Direct::SkipText, 0, 0, 0, 0};
    return z ? DirectSlot{Direct::SkipZ, size, 0, 0, zIndex} : DirectSlot{Direct::Skip, size, 0, 0, 0};
  }
  const EntityField& f = layout->fields[slot.field - 1];
  const auto offset = static_cast<uint16_t>(f.offset + 8 * slot.axis);
  Direct how = Direct::Generic;
  uint16_t aux = 0;
  if (value == DxfValueType::String) {
    if (f.kind == FieldKind::Text) {
      how = Direct::Text;
      aux = f.aux;
    } else if (f.kind == FieldKind::Short && namedTable(f.dxfCodec) >= 0) {
      how = Direct::Named;
      aux = static_cast<uint16_t>(namedTable(f.dxfCodec));
    }
  } else if (value == DxfValueType::Real) {
    switch (f.kind) {
      case FieldKind::Point:
      case FieldKind::Normal:
        how = z ? Direct::RealZ : Direct::Real;
        if (z) aux = zIndex;
        break;
      case FieldKind::Real: how = f.dxfCodec == FieldCodec::Magnitude ? Direct::Magnitude : Direct::Real; break;
      case FieldKind::Angle:
        how = f.dxfCodec == FieldCodec::TangentDegrees ? Direct::TangentDegrees : Direct::Degrees;
        break;
      default: break;
    }
    // The group layer notes the z groups of every other kind.
    if (z && how != Direct::RealZ) how = Direct::Generic;
  } else if (value == DxfValueType::Int16) {
    if (f.kind == FieldKind::Short && namedTable(f.dxfCodec) < 0 && f.dxfCodec != FieldCodec::ShapeName)
      how = Direct::Short;
    if (f.kind == FieldKind::UShort) how = Direct::UShort;
  }
  if (how == Direct::Generic) return kGeneric;
  return {how, isText(how) ? uint8_t{0} : size, offset, f.bit, aux};
}

// Everything the entity loop decides once per type.
struct TypePlan {
  const EntityLayout* layout;
  bool held;                // whether the engine keeps records of the type
  const FieldSlot* fields;  // the family's field of each code
  ZPoints points;
  ElevationRule elevation;  // the layout's z rules
  GivenZBits givenZ;
  bool flatZ;
  int32_t result;           // what a step that read one answers
  uint32_t resetBytes;      // what a reset copies: the header and the body, in whole 32-byte blocks
  DirectSlot slots[256];
  EntityRecord prototype;   // the record every entity of the type starts from
};

TypePlan makePlan(int type) {
  TypePlan plan{};
  const EntityLayout* layout = zeb_EntityLayout(type);
  plan.layout = layout;
  plan.held = layout->held;
  plan.fields = familyLookup().slots[static_cast<int>(layout->family)];
  plan.points = zPointsOf(layout);
  plan.elevation = layout->elevation;
  plan.givenZ = layout->givenZ;
  plan.flatZ = layout->flatZ;
  plan.result = type == kEntityBlock    ? kStepBlock
                : type == kEntityEndblk ? kStepLast
                : type == kEntityInsert ? kStepInsert
                                        : kStepEntity;
  for (int32_t code = 0; code < 256; ++code) plan.slots[code] = directSlot(type, layout, plan.fields, code);
  // The points whose y and z groups the next two codes' slots store beside x: writers put the three
  // groups together, and the loop takes them so when they come so.
  for (int32_t code = 10; code < 20; ++code) {
    DirectSlot& x = plan.slots[code];
    const DirectSlot& y = plan.slots[code + 10];
    const DirectSlot& z = plan.slots[code + 20];
    if (x.how == Direct::Real && y.how == Direct::Real && z.how == Direct::RealZ && y.offset == x.offset + 8 &&
        z.offset == x.offset + 16 && x.bit == y.bit && x.bit == z.bit) {
      x.how = Direct::Point;
      x.aux = z.aux;
    }
  }
  static_assert(sizeof(EntityRecord) % 32 == 0);
  plan.resetBytes = static_cast<uint32_t>((zeb_RecordExtent(layout->family) + 31) / 32 * 32);
  EntityRecord* rec = &plan.prototype;
  std::memset(rec, 0, sizeof *rec);
  zeb_ApplyEntitySettings(rec, nullptr);
  zeb_EntityDefaults(type, rec);
  // A reference whose group 2 is missing names no block (not the first one).
  if (type == kEntityInsert) rec->body.Insert.BlockNumber = -1;
  if (type == kEntityDimension) rec->body.Dimension.BlockNumber = -1;
  return plan;
}

[[gnu::always_inline]] inline const TypePlan& typePlan(int type) {
  static const TypePlan* plans = [] {
    auto* all = new TypePlan[kEntityTypeCount];  // kept for the process, as the layouts are
    for (int t = 0; t < kEntityTypeCount; ++t) all[t] = makePlan(t);
    return all;
  }();
  return plans[type];
}

double& pointZ(EntityRecord* rec, uint16_t offset) {
  return reinterpret_cast<Vec3*>(reinterpret_cast<char*>(&rec->body) + offset)->z;
}

bool pointsAtZero(EntityRecord* rec, const ZPoints& points) {
  for (int32_t i = 0; i < points.count; ++i)
    if (pointZ(rec, points.offset[i]) != 0) return false;
  return true;
}

void setPointsZ(EntityRecord* rec, const ZPoints& points, double z) {
  for (int32_t i = 0; i < points.count; ++i) pointZ(rec, points.offset[i]) = z;
}

// Keeps DXF records identical to what the DWG reader builds from the same drawing: the type's
// elevation rule (entity_layouts.h) over its point rows.
[[gnu::always_inline]] inline void applyZRules(DxfEntityRead* r, const ZGroups& z, const TypePlan& plan) {
  EntityRecord* rec = r->record;
  EntityBody& b = rec->body;
  const int32_t release = r->db->release;
  const ZPoints& points = plan.points;
  const bool z30 = (z.seen & 1) != 0;
  const bool pointZRead = (z.seen & points.groups) != 0;
  if (release >= 10 && plan.elevation == ElevationRule::FirstZ) {  // the most of the types
    if (z30 && z.first[0] != 0) {
      rec->Elevation = z.first[0];
      rec->EntityFlags |= kFlagElevation;
    }
  } else if (release >= 10) {
    switch (plan.elevation) {
      case ElevationRule::FlatWhenZero:
        if (pointZRead && pointsAtZero(rec, points)) rec->EntityFlags |= kFlagElevation;
        break;
      case ElevationRule::FirstZZero:
        if (z30 && z.first[0] == 0) rec->EntityFlags |= kFlagElevation;
        break;
      case ElevationRule::FirstCorner:
        if (pointZRead) {
          rec->Elevation = z.first[std::countr_zero(z.seen)];
          setPointsZ(rec, points, rec->Elevation);
          rec->EntityFlags |= kFlagElevation;
        }
        break;
      default: break;
    }
  }
  if (plan.givenZ == GivenZBits::Always || (plan.givenZ == GivenZBits::Below10 && release < 10))
    rec->OptionalBits |= static_cast<uint16_t>(z.seen & points.groups);
  if (release < 11) {
    if (plan.flatZ && release == 10) {
      int32_t flatland = 0;
      zeb_AccessHeaderShort(kRead, r->db, hv::Flatland, &flatland);
      if (flatland == 1) rec->EntityFlags |= kFlagElevation;
    }
    const double e = rec->Elevation;
    const bool flagged = (rec->EntityFlags & kFlagElevation) != 0;
    if (plan.elevation == ElevationRule::Dimension) {
      if (flagged) {
        if (b.Dimension.First.z == 0) b.Dimension.First.z = e;
        b.Dimension.Group12.z = e;
        if (b.Dimension.Second.z == 0) b.Dimension.Second.z = e;
      } else {
        rec->Elevation = b.Dimension.Second.z;
      }
    } else if (flagged && plan.elevation != ElevationRule::Kept) {
      setPointsZ(rec, points, e);
    }
  } else if (plan.elevation == ElevationRule::Dimension) {
    rec->Elevation = b.Dimension.Second.z;
  }
  if (r->type == kEntityVertex) b.Vertex.Normal = polylineNormal(r->reader);
  if (r->type == kEntityPolyline) keepPolylineNormal(r->reader, b.Polyline.Normal);
}

// The record as the type's prototype, over the header and the type's body only: the bytes after
// them belong to no field of the type.
void resetRecord(DxfEntityRead* r, const TypePlan& plan) {
  EntityRecord* rec = r->record;
  auto* out = reinterpret_cast<unsigned char*>(rec);
  const auto* in = reinterpret_cast<const unsigned char*>(&plan.prototype);
  // The header and the smaller bodies in one copy, the larger ones' rest in blocks of 32 bytes.
  constexpr uint32_t kFirst = 128;
  static_assert(kFirst <= sizeof(EntityRecord));
  std::memcpy(out, in, kFirst);
  for (const unsigned char* end = in + plan.resetBytes; in + kFirst < end; in += 32, out += 32)
    std::memcpy(out + kFirst, in + kFirst, 32);
  rec->Layer = static_cast<int16_t>(r->db->layer0 >= 0 ? r->db->layer0 : 0);
}

// Counts `n` lines as n calls of the group layer would: only while the counter is 0 or more, and
// never past its largest value.
void countLines(int32_t* line, int32_t n) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  if (const int32_t now = *line; now >= 0) *line = now > kMost - n ? kMost : now + n;
}

// What the direct loops answer when they stop before a group they leave to the group layer, and
// when a text could not be kept.
constexpr int32_t kNoDirectGroup = -2;
constexpr int32_t kTextLost = -3;

void storeDouble(char* body, const DirectSlot& slot, double v) { std::memcpy(body + slot.offset, &v, 8); }

// Stores a number into the slot's field as storeEntityField does; false for a slot passed over.
bool storeReal(const DirectSlot& slot, char* body, double v) {
  switch (slot.how) {
    case Direct::Point:
    case Direct::Real:
    case Direct::RealZ: storeDouble(body, slot, v); return true;
    case Direct::Magnitude: storeDouble(body, slot, std::fabs(v)); return true;
    case Direct::Degrees: storeDouble(body, slot, v * kEntityDegree); return true;
    case Direct::TangentDegrees: storeDouble(body, slot, v * kDegree); return true;
    default: return false;
  }
}

// Notes the first value of z group 30 + k.
void noteZ(ZGroups* z, uint32_t k, double v) {
  if (!(z->seen & (1u << k))) {
    z->seen = static_cast<uint16_t>(z->seen | 1u << k);
    z->first[k] = v;
  }
}

// The real of the binary group at p, a value that is no finite number read as 0 as the group layer
// reads it.
double binaryReal(const uint8_t* p) {
  double v;
  std::memcpy(&v, p + 1, 8);
  return std::isfinite(v) ? v : 0;
}

// A binary text group's value, in g->text, into the record as the slot says; false when a text
// could not be kept.
bool storeText(DxfEntityRead* r, const DirectSlot& slot, const DxfGroups& g, uint16_t* bits) {
  EntityRecord* rec = r->record;
  char* const body = reinterpret_cast<char*>(&rec->body);
  switch (slot.how) {
    case Direct::Layer: rec->Layer = static_cast<int16_t>(tableIndex(r->db, kLayerTable, g)); return true;
    case Direct::Text:
      if (!setText(reinterpret_cast<char**>(body + slot.offset), g.text, g.length, slot.aux)) return false;
      break;
    case Direct::Named: {
      const auto index = static_cast<int16_t>(tableIndex(r->db, slot.aux, g));
      std::memcpy(body + slot.offset, &index, 2);
      break;
    }
    default: return true;
  }
  *bits = static_cast<uint16_t>(*bits | slot.bit);
  return true;
}

// Takes the binary groups of one-byte codes that lie whole in the stream buffer and need nothing of
// the group layer, each counted as one line like every binary group; `g` lends its text buffer and
// need not be started. Answers 0 when it has taken the group 0 that ends the record (its code read,
// the stream at its value, as zeb_DxfNextCode leaves it), kNoDirectGroup before a group it leaves to
// the group layer, kTextLost when a text could not be kept.
int32_t directGroups(DxfEntityRead* r, DxfGroups* g, const DirectSlot* slots, ZGroups* z) {
  BinaryStream* s = r->stream;
  const int16_t& fatal = r->db->dxfFatal;
  // The largest number group, a code and a real, lies whole in the buffer from every position the
  // loop is at: up to `last`.
  if (s->fill - s->position < 9) return kNoDirectGroup;
  const uint8_t* p = s->buffer + s->position;
  const uint8_t* last = s->buffer + s->fill - 9;
  EntityRecord* const rec = r->record;
  char* const body = reinterpret_cast<char*>(&rec->body);
  uint16_t bits = 0;
  int32_t lines = 0;
  int32_t taken = kNoDirectGroup;
  // Every group taken is counted by the loop's step; one taken as the loop ends counts itself.
  for (; p <= last; ++lines) {
    const uint8_t code = p[0];
    const DirectSlot& slot = slots[code];
    double v = 0;
    int16_t n = 0;
    switch (slot.how) {
      case Direct::Generic: break;
      case Direct::End:
        p += 1;
        ++lines;
        taken = 0;
        break;
      case Direct::Skip: p += slot.size; continue;
      case Direct::SkipZ:
        noteZ(z, slot.aux, binaryReal(p));
        p += 9;
        continue;
      case Direct::Point:
        if (last - p >= 18 && p[9] == code + 10 && p[18] == code + 20) {
          double xyz[3] = {binaryReal(p), binaryReal(p + 9), binaryReal(p + 18)};
          std::memcpy(body + slot.offset, xyz, sizeof xyz);
          noteZ(z, slot.aux, xyz[2]);
          bits = static_cast<uint16_t>(bits | slot.bit);
          lines += 2;
          p += 27;
          continue;
        }
        [[fallthrough]];
      case Direct::Real:
        storeDouble(body, slot, binaryReal(p));
        bits = static_cast<uint16_t>(bits | slot.bit);
        p += 9;
        continue;
      case Direct::RealZ:
        v = binaryReal(p);
        storeDouble(body, slot, v);
        noteZ(z, slot.aux, v);
        p += 9;
        continue;
      case Direct::Magnitude:
        storeDouble(body, slot, std::fabs(binaryReal(p)));
        bits = static_cast<uint16_t>(bits | slot.bit);
        p += 9;
        continue;
      case Direct::Degrees:
        storeDouble(body, slot, binaryReal(p) * kEntityDegree);
        bits = static_cast<uint16_t>(bits | slot.bit);
        p += 9;
        continue;
      case Direct::TangentDegrees:
        storeDouble(body, slot, binaryReal(p) * kDegree);
        bits = static_cast<uint16_t>(bits | slot.bit);
        p += 9;
        continue;
      case Direct::Short:
      case Direct::UShort:
        std::memcpy(body + slot.offset, p + 1, 2);  // an int16_t or its uint16_t bits
        bits = static_cast<uint16_t>(bits | slot.bit);
        p += 3;
        continue;
      case Direct::Follows:
        std::memcpy(&n, p + 1, 2);
        if (n == 1) rec->EntityFlags |= kFlagFollows;
        p += 3;
        continue;
      case Direct::SkipText:
      case Direct::Layer:
      case Direct::Text:
      case Direct::Named: {
        const auto span = static_cast<int32_t>(last - p) + 8;  // the bytes after the code
        const int32_t length = zeb_DxfShortString(p + 1, span < kDxfValueBuffer ? span : kDxfValueBuffer, g->text);
        if (length < 0) break;  // its zero lies beyond the buffer
        p += length + 2;
        if (slot.how == Direct::SkipText) continue;
        g->text[length] = '\0';
        g->length = length;
        // A look-up in a table loaded on first use (no layer, no text) reads the table through the
        // stream: the loop goes on from where the stream stands then.
        if (slot.how == Direct::Named) s->position = static_cast<int32_t>(p - s->buffer);
        if (!storeText(r, slot, *g, &bits)) {
          ++lines;
          taken = kTextLost;
          break;
        }
        if (slot.how != Direct::Named) continue;
        p = s->buffer + s->position;
        if (fatal || s->fill - s->position < 9) {
          ++lines;
          break;
        }
        last = s->buffer + s->fill - 9;
        continue;
      }
      default: __builtin_unreachable();  // every kind is listed
    }
    break;
  }
  s->position = static_cast<int32_t>(p - s->buffer);
  rec->OptionalBits |= bits;
  countLines(&r->db->dxfLine, lines);
  return taken;
}

// The ASCII form of directGroups, over groups of codes below 240 whose code line and value line lie
// whole in the buffer, each counted as its two lines; texts are left to the group layer. A code line
// is read as the group layer reads it: blanks, then at most four digits.
int32_t directAsciiGroups(DxfEntityRead* r, const DirectSlot* slots, ZGroups* z) {
  BinaryStream* s = r->stream;
  const uint8_t* const buffer = s->buffer;
  const uint8_t* const end = buffer + s->fill;
  const uint8_t* at = buffer + s->position;
  EntityRecord* const rec = r->record;
  char* const body = reinterpret_cast<char*>(&rec->body);
  uint16_t bits = 0;
  int32_t lines = 0;
  int32_t taken = kNoDirectGroup;
  for (;;) {
    const uint8_t* p = at;
    while (p < end && *p == ' ') ++p;
    int32_t code = 0, digits = 0;
    for (; p < end && *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) code = code * 10 + (*p - '0');
    if (digits == 0 || code >= kFieldCodes || p + 1 >= end || (*p != '\n' && *p != '\r')) break;
    p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
    const DirectSlot& slot = slots[code];
    if (slot.how == Direct::End) {
      at = p;
      ++lines;
      taken = 0;
      break;
    }
    if (slot.how == Direct::Generic || isText(slot.how)) break;
    const uint8_t* q = zeb_DxfLineEnd(p, end);
    // The line end, and the LF after a CR, must be in the buffer too; a long value takes the line reader.
    if (q + 1 >= end || q - p > kDxfValueBuffer - 1) break;
    const char* text = reinterpret_cast<const char*>(p);
    if (slot.how == Direct::Short || slot.how == Direct::UShort) {
      const auto v = static_cast<int16_t>(zeb_DxfParseInteger(text));
      std::memcpy(body + slot.offset, &v, 2);  // an int16_t or its uint16_t bits
      bits = static_cast<uint16_t>(bits | slot.bit);
    } else if (slot.how == Direct::Follows) {
      if (zeb_DxfParseInteger(text) == 1) rec->EntityFlags |= kFlagFollows;
    } else if (slot.how != Direct::Skip) {
      const double v = zeb_DxfParseReal(text, static_cast<int32_t>(q - p));
      if (slot.how == Direct::SkipZ || slot.how == Direct::RealZ) noteZ(z, slot.aux, v);
      if (storeReal(slot, body, v)) bits = static_cast<uint16_t>(bits | slot.bit);
    }
    at = q + ((q[0] == '\r' && q[1] == '\n') ? 2 : 1);
    lines += 2;
  }
  s->position = static_cast<int32_t>(at - buffer);
  rec->OptionalBits |= bits;
  countLines(&r->db->dxfLine, lines);
  return taken;
}

// The group layer over an entity step's stream, started when a group first needs it: the most of
// a binary drawing's entities are read without it.
class StepGroups {
 public:
  StepGroups(DrawingDatabase* db, BinaryStream* stream) : db_(db), stream_(stream) {
    // Names are looked up by the text buffer's first sixteen bytes, those past the text's zero
    // masked off: they must hold values even before a longer text has been there.
    std::memset(g_.text, 0, 16);
  }
  DxfGroups* started() {
    if (!started_) startGroups(&g_, db_, stream_, &db_->dxfLine, true);
    started_ = true;
    return &g_;
  }
  // Whether a group is pushed back, to be read through the layer again.
  bool pushedBack() const { return started_ && g_.pushedBack; }
  // The text buffer, which the direct loops use whether the layer is started or not.
  DxfGroups* buffer() { return &g_; }

 private:
  DrawingDatabase* db_;
  BinaryStream* stream_;
  bool started_ = false;
  DxfGroups g_;
};

// The groups of the entity up to the next group 0, whose code is read (the stream at its value: the
// next entity's name).
bool readEntityGroups(DxfEntityRead* r, StepGroups& groups, const TypePlan& plan, ZGroups* z) {
  const int32_t format = r->db->binaryDxf;  // 2: binary with 16-bit codes, which no direct loop reads
  // Nothing is pushed back at the first group; a group the layer reads may push one back.
  for (bool first = true;; first = false) {
    int32_t code = kNoDirectGroup;
    if (format != 2 && !r->db->dxfFatal && (first || !groups.pushedBack()))
      code = format == 1 ? directGroups(r, groups.buffer(), plan.slots, z) : directAsciiGroups(r, plan.slots, z);
    if (code == 0) return true;
    if (code == kTextLost) return false;
    DxfGroups* g = groups.started();
    code = recordGroup(g);
    if (code == 0) {
      zeb_DxfNextCode(g);
      return true;
    }
    if (code == kDxfEndOfData) return false;
    if (code >= kFieldCodes) {
      if (code >= 1000 && !readXdata(r, g)) return false;
      continue;
    }
    if (kCommonGroups[static_cast<std::size_t>(code)]) {
      storeCommonGroup(r, *g);
      continue;
    }
    if (code >= 30 && code <= 39 && !(z->seen & (1 << (code - 30)))) {
      z->seen = static_cast<uint16_t>(z->seen | 1 << (code - 30));
      z->first[code - 30] = zeb_DxfReal(g);
    }
    if (r->type == kEntityInsert && code == 66) {
      if (zeb_DxfInteger(g) == 1) r->record->EntityFlags |= kFlagFollows;
      continue;
    }
    if (r->type == kEntityShape && code == 71) {
      r->record->OptionalBits = static_cast<uint16_t>(zeb_DxfInteger(g));
      continue;
    }
    const FieldSlot slot = plan.fields[code];
    if (slot.field != 0 && !storeEntityField(r, plan.layout->fields[slot.field - 1], slot.axis, *g)) return false;
  }
}

}  // namespace

int32_t zeb_DxfReadEntity(DxfEntityRead* r) {
  r->type = kEntityNone;
  DrawingDatabase* db = r->db;
  if (!db || !r->stream || !r->record || db->dxfFatal) return kStepFailed;
  const int32_t end = r->nested ? kStepLast : kStepEnd;
  StepGroups groups(db, r->stream);
  for (;;) {
    if (zeb_TellStream(r->stream) >= r->rangeEnd) return end;
    // The stream stands at the value of a group 0: the entity's name.
    int type = -1;
    if (uint64_t name[2]; db->binaryDxf && binaryEntityName(r->stream, name)) {
      if ((name[0] & lowBytes(3)) == kEofWord) return end;
      type = typeNames().find(name);
    } else {
      DxfGroups* g = groups.started();
      g->code = 0;
      g->valueRead = false;
      if (!zeb_DxfReadValue(g)) return kStepFailed;
      if (std::strncmp(g->text, "EOF", 3) == 0) return end;
      type = entityType(*g);
    }
    if (type == kEntityTemp) return kStepFailed;
    const TypePlan* plan = type >= 0 ? &typePlan(type) : nullptr;
    if (!plan || !plan->held) {
      // Not a record the engine keeps: its groups are passed over. The name "NONE" and the unnamed
      // types are reported; an unknown name is not, the next entity is read instead.
      DxfGroups* g = groups.started();
      if (!skipToZero(g)) return kStepFailed;
      zeb_DxfNextCode(g);
      if (type >= 0) return kStepSkipped;
      continue;
    }
    r->type = type;
    resetRecord(r, *plan);
    ZGroups z;
    if (!readEntityGroups(r, groups, *plan, &z)) return kStepFailed;
    applyZRules(r, z, *plan);
    EntityRecord* rec = r->record;
    if (rec->Xdata) zeb_RewindXdata(rec->Xdata);
    zeb_ApplyDrawingPresenceRules(type, rec, db, r->inBlock);
    return plan->result;
  }
}

namespace {

// The entity step as the cursor calls it: over the cursor's current stream and range, into its record.
int32_t cursorStep(EntityCursor* c) {
  DxfEntityRead read{c->database, c->current, c->rangeEnd, c->parent != nullptr,
                     std::abs(c->mode) == kCursorBlock, c, c->record, kEntityNone};
  const int32_t result = zeb_DxfReadEntity(&read);
  c->type = static_cast<int16_t>(read.type);
  if (c->record) {
    c->flags = c->record->EntityFlags;
    c->optionalBits = c->record->OptionalBits;
    c->layer = c->record->Layer;
  }
  return result;
}

}  // namespace

int32_t zeb_DxfLoadTable(DrawingDatabase* db, int32_t tableId) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!table || !kind || table->state != kTableInFile) return table && table->state == kTableResident ? 1 : 0;
  if (!zeb_ReopenDrawingStream(db) || db->dxfFatal) return 0;
  const char* name = nullptr;
  for (const TableName& t : kTableNames)
    if (t.tableId == tableId) name = t.name;
  if (!name) return 0;
  BinaryStream* s = db->stream;
  const int32_t back = zeb_TellStream(s);
  const int32_t at = headerLong(db, kind->addressId);
  table->state = kTableLoading;
  int32_t noCount = -1;  // a load on demand does not move the drawing's line counter
  DxfGroups g;
  startGroups(&g, db, s, &noCount);
  const bool ok = zeb_SeekStream(s, at) >= 0 && readTableEntries(&g, db, tableId, name);
  zeb_SeekStream(s, back);
  if (!ok) {
    // The table stays empty rather than half read.
    zeb_SetTableCount(db, tableId, 0);
    table->state = kTableResident;
    return 0;
  }
  forgetNames();
  return 1;
}

DrawingDatabase* zeb_OpenDxf(FileName* name, DrawingDatabase* db) {
  if (!db) return nullptr;
  forgetNames();
  zeb_SetEntityStep(kAsciiDxfFormat, cursorStep);
  zeb_SetEntityStep(kBinaryDxfFormat, cursorStep);
  if (!zeb_NewDrawingInMemory(db, 10)) {
    zeb_SetGlobalError(kErrNoMemory);
    zeb_DiscardDrawingDatabase(db);
    return nullptr;
  }
  db->fileName = zeb_CopyFileName(name);
  db->stream = db->fileName ? zeb_OpenStreamSized(db->fileName, kStreamReadOnly, kOpenBuffer) : nullptr;
  if (!db->stream) {
    zeb_SetGlobalError(kErrOpenFile);
    zeb_DiscardDrawingDatabase(db);
    return nullptr;
  }
  BinaryStream* s = db->stream;
  const int32_t size = zeb_StreamEnd(s);
  zeb_SeekStream(s, 0);
  uint8_t head[kDxfSentinelLength + 2] = {};
  const int32_t got = zeb_ReadStream(s, head, kDxfSentinelLength);
  if (got != kDxfSentinelLength) {
    zeb_SetDxfErrorLine(0);
    zeb_SetGlobalError(kErrTruncated);
    zeb_DiscardDrawingDatabase(db);
    return nullptr;
  }
  if (std::memcmp(head, kDxfBinarySentinel, kDxfSentinelTextLength) == 0) {
    // Codes of release 13 and later files are 16-bit; the first code (0 of "SECTION") tells which,
    // and binaryDxf keeps it: 1 one-byte codes, 2 16-bit codes.
    uint8_t first[2] = {1, 1};
    zeb_ReadStream(s, first, 2);
    db->binaryDxf = first[0] == 0 && first[1] == 0 ? 2 : 1;
    zeb_SeekStream(s, kDxfSentinelLength);
  } else {
    zeb_SeekStream(s, 0);
  }
  db->format = db->binaryDxf ? kBinaryDxfFormat : kAsciiDxfFormat;
  db->dxfLine = 0;
  db->dxfFatal = 0;
  db->dxfEntityStart = db->dxfEntityEnd = size;
  db->reader = &kDxfTableReader;

  DxfGroups g;
  startGroups(&g, db, s, &db->dxfLine);
  NameReferences* refs = static_cast<NameReferences*>(zeb_Calloc(sizeof(NameReferences)));
  bool ok = refs && scanSections(&g, db, refs) && !db->dxfFatal;
  if (!refs) zeb_SetGlobalError(kErrNoMemory);
  if (ok) {
    resolveNames(db, refs);
    finishOpen(db);
    ok = !db->dxfFatal;
  }
  zeb_Free(refs);
  forgetNames();
  if (!ok) {
    zeb_DiscardDrawingDatabase(db);
    return nullptr;
  }
  return db;
}
