/*
 * Reads and writes single fields of the drawing's table records, each field named by a FieldId
 * whose row gives its kind, its place in a packed record and the first release that has it. An
 * accessor first passes gate(), which settles the release and the kind, then findEntry(), which
 * brings the record into memory, and only then moves the bytes. Loading goes through
 * zeb_LoadTableWindow, which keeps a table whole or as a window of records, so a record address
 * holds only until another access moves that window. The name search, the anonymous-block
 * renumbering and the entity range are built on these accessors and share their status codes.
 */
#include "table_fields.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database.h"

namespace {

using K = ValueKind;

// The lookup slots span the ids of the rows.
constexpr int32_t kFirstField = tf::kFirstId, kLastField = tf::kLastId;

// Lookup data derived once from kTableFields, so that an access needs no search through the rows.
struct Layout {
  // Maps an id to its row number, -1 where an id in the span has no row. LayerName is 1003 and the
  // lowest id is 1000, so slot 3 holds row 1.
  int16_t row[kLastField - kFirstField + 1];
  int32_t offset[kTableFieldCount];
  // For each accessor family, the latest first release among the fields it takes; gate() needs it
  // for ids that have no usable row.
  int32_t highestFrom[kAccKindCount];
  Layout() : row{}, offset{}, highestFrom{} {
    std::fill(std::begin(row), std::end(row), static_cast<int16_t>(-1));
    int32_t table = 0, at = 0;
    for (std::size_t i = 0; i < kTableFieldCount; ++i) {
      const TableFieldDef& def = kTableFields[i];
      // Offsets restart at 0 with each table. This works only while the rows of a table stand
      // together, which the header asserts.
      if (zeb_FieldTable(def.id) != table) table = zeb_FieldTable(def.id), at = 0;
      row[def.id - kFirstField] = static_cast<int16_t>(i);
      // A Length field is computed from a text and has no bytes of its own, hence no offset.
      offset[i] = def.kind == K::Length ? -1 : at;
      at += zeb_StoredSize(def.kind, def.capacity);
      for (int f = 0; f < kAccKindCount; ++f)
        if (zeb_AccessorTakes(static_cast<AccKind>(f), def.kind)) highestFrom[f] = std::max<int32_t>(highestFrom[f], def.from);
    }
  }
};

const Layout& layout() {
  static const Layout instance;
  return instance;
}

// The release and FieldId tests come before the entry is looked up, so that a field of a table the
// release does not have answers "not in this release".
int32_t gate(AccKind family, DrawingDatabase* db, int32_t fieldId, const TableFieldDef** out) {
  // kAccessDone has to be zero: callers return early on any other status.
  if (!db) return kAccessUnknown;
  const TableFieldDef* row = zeb_TableFieldDef(fieldId);
  if (row && zeb_AccessorTakes(family, row->kind)) {
    if (db->release < row->from) return kAccessNotInRelease;
    *out = row;
    return kAccessDone;
  }
  // No row fits, so the family decides. The latest Long fields come with release 11: an unknown id
  // asked of a release 10 drawing answers "not in this release", of a release 11 drawing
  // "unknown".
  return db->release < layout().highestFrom[static_cast<int>(family)] ? kAccessNotInRelease : kAccessUnknown;
}

// A record found for one access. The address points into the table's own array and must not be
// kept across another access to that table.
struct Entry {
  unsigned char* record = nullptr;
  int32_t crcMark = 0;
};

// May load the table or move its window, so it runs only after the gate has accepted the field.
int32_t findEntry(DrawingDatabase* db, int32_t fieldId, int32_t index, Entry* entry) {
  entry->record = zeb_TableRecordAddress(fieldId, index, db, &entry->crcMark);
  return entry->record ? kAccessDone : kAccessNoEntry;
}

// A failed CRC is reported as a warning after the value has been copied; it does not withhold the
// data.
int32_t readDone(const Entry& entry) { return entry.crcMark ? kAccessCrcWarning : kAccessDone; }

// Valid for stored fields only: a Length field has offset -1 and would point before the record.
unsigned char* fieldOf(const Entry& entry, int32_t fieldId) { return entry.record + zeb_TableFieldOffset(fieldId); }

// Records are packed, and the one-byte flags at their start put later fields at odd addresses, so
// values are copied rather than read through a typed pointer.
int16_t loadShort(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool isFlagsField(int32_t fieldId) {
  const TableKindDef* kind = zeb_TableKind(zeb_FieldTable(fieldId));
  return kind && kind->flagsField == fieldId;
}

// Moves a fixed-size value (points, reals, longs) between the record and the caller.
template <AccKind F, int N>
int32_t accessPlain(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, void* buffer) {
  // Cleared before any test, so a read that fails leaves zeros and not the caller's old value.
  if (dir == kRead && buffer) std::memset(buffer, 0, N);
  const TableFieldDef* row = nullptr;
  if (int32_t status = gate(F, db, fieldId, &row)) return status;
  // Tested after the gate, so a null buffer still gets the release answer first.
  if (!buffer) return kAccessUnknown;
  Entry entry;
  if (int32_t status = findEntry(db, fieldId, index, &entry)) return status;
  if (dir == kRead) {
    std::memcpy(buffer, fieldOf(entry, fieldId), N);
    return readDone(entry);
  }
  std::memcpy(fieldOf(entry, fieldId), buffer, N);
  return kAccessDone;
}

}  // namespace

const TableFieldDef* zeb_TableFieldDef(int32_t fieldId) {
  // The span has gaps as well: 1050 passes this test but has no row and answers null through the
  // -1 slot.
  if (fieldId < kFirstField || fieldId > kLastField) return nullptr;
  const int16_t i = layout().row[fieldId - kFirstField];
  return i < 0 ? nullptr : &kTableFields[i];
}

int32_t zeb_TableFieldOffset(int32_t fieldId) {
  const TableFieldDef* row = zeb_TableFieldDef(fieldId);
  return row ? layout().offset[row - kTableFields] : -1;
}

int32_t zeb_TableRecordSize(int32_t tableId) {
  // Asked for at every entry access: worked out once from the rows.
  static constexpr auto kSizes = [] {
    // Slot 0 stays unused so that a table id indexes the array directly.
    std::array<int32_t, kTableCount + 1> sizes{};
    for (int32_t id = 1; id <= kTableCount; ++id) sizes[id] = tf::recordSize(id);
    return sizes;
  }();
  return (tableId >= 1 && tableId <= kTableCount) ? kSizes[tableId] : 0;
}

// Writes a whole record: zeros, then the row defaults, then the generated name. `db` may be null,
// as it serves only to note layer 0.
void zeb_FillDefaultRecord(DrawingDatabase* db, int32_t tableId, unsigned char* record, int32_t index) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!kind || !record) return;
  // The old name is about to vanish, so names looked up earlier must be searched again.
  zeb_TableNamesChanged();
  // Texts without a default stay empty because of this, and a CRC mark left by the previous record
  // is cleared.
  std::memset(record, 0, static_cast<std::size_t>(zeb_TableRecordSize(tableId)));
  for (std::size_t i = 0; i < kTableFieldCount; ++i) {
    const TableFieldDef& row = kTableFields[i];
    if (zeb_FieldTable(row.id) != tableId || row.kind == K::Length) continue;
    unsigned char* p = record + layout().offset[i];
    switch (row.kind) {
      case K::Point3: std::memcpy(p, row.def, 24); break;
      case K::Point2: std::memcpy(p, row.def, 16); break;
      case K::Real: std::memcpy(p, row.def, 8); break;
      case K::Short: {
        const auto v = static_cast<int16_t>(row.def[0]);
        std::memcpy(p, &v, 2);
        break;
      }
      case K::Long: {
        const auto v = static_cast<int32_t>(row.def[0]);
        std::memcpy(p, &v, 4);
        break;
      }
      case K::Byte: *p = static_cast<unsigned char>(static_cast<int32_t>(row.def[0])); break;
      default:
        // Only text kinds get here, since the header's assertion keeps the other kinds out of the
        // table rows.
        if (row.defText) zeb_StoreText(reinterpret_cast<char*>(p), row.capacity, row.kind, row.defText);
        break;
    }
  }
  // Comes after the row loop so that the generated name replaces any default text. Entry 0 may
  // have a fixed name; the others get their index through the pattern.
  if (kind->namePattern) {
    char name[40];
    if (index == 0 && kind->firstName) std::snprintf(name, sizeof name, "%s", kind->firstName);
    else std::snprintf(name, sizeof name, kind->namePattern, static_cast<int>(index));
    const TableFieldDef* nameRow = zeb_TableFieldDef(kind->nameField);
    zeb_StoreText(reinterpret_cast<char*>(record + zeb_TableFieldOffset(kind->nameField)), nameRow->capacity,
                  K::Name, name);
  }
  // Keeps the remembered index in step when the first layer is reset, as a write of the name "0"
  // does in zeb_AccessTableString.
  if (tableId == kLayerTable && index == 0 && db) db->layer0 = 0;
}

// The field id serves only to pick the table; the result is the start of the record, not of the
// field.
unsigned char* zeb_TableRecordAddress(int32_t fieldId, int32_t index, DrawingDatabase* db, int32_t* crcMark) {
  if (crcMark) *crcMark = 0;
  const int32_t tableId = zeb_FieldTable(fieldId);
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table) return nullptr;
  // The slot equals the index in a resident table but is relative to the window in a windowed one,
  // so the address must be built from the slot.
  const int32_t slot = zeb_LoadTableWindow(db, tableId, index, zeb_TableCount(db, tableId));
  if (slot < 0) return nullptr;
  unsigned char* record = table->records + slot * zeb_TableRecordSize(tableId);
  if (crcMark) *crcMark = (record[0] & kCrcMarkFlag) ? 1 : 0;  // every record begins with its flags
  return record;
}

namespace {

// Where each table keeps its entries' names: worked out once from the rows.
struct NameFields {
  // An offset of -1 marks a table without a text name field, for which zeb_TableEntryName answers
  // 0.
  struct Field {
    int32_t offset = -1, capacity = 0, from = 0;
  } field[kTableCount + 1];
  NameFields() {
    for (int32_t id = 1; id <= kTableCount; ++id) {
      const TableFieldDef* row = zeb_TableFieldDef(zeb_TableKind(id)->nameField);
      if (row && zeb_AccessorTakes(AccKind::String, row->kind))
        field[id] = {zeb_TableFieldOffset(row->id), row->capacity, row->from};
    }
  }
};

}  // namespace

// The text lies inside the record array: use it before the window moves or the entry is rewritten,
// and go by the returned length. A CRC mark is not reported here.
int32_t zeb_TableEntryName(DrawingDatabase* db, int32_t tableId, int32_t index, const char** text) {
  static const NameFields names;
  *text = "";
  if (!db || tableId < 1 || tableId > kTableCount) return 0;
  const NameFields::Field& name = names.field[tableId];
  if (name.offset < 0 || db->release < name.from) return 0;
  // Writers ask for a name at every record: a resident table is read in place, the rest as any access.
  const TableDescriptor& table = db->tables[zeb_TableKind(tableId)->slot];
  const unsigned char* record = nullptr;
  if (table.state >= kTableResident && table.records) {
    // Both bounds are needed, since the count may exceed the records actually held. Outside them
    // the record stays null and the answer is 0.
    if (index >= 0 && index < table.windowCount && index < zeb_TableCount(db, tableId))
      record = table.records + static_cast<std::ptrdiff_t>(index) * zeb_TableRecordSize(tableId);
  } else {
    record = zeb_TableRecordAddress(zeb_TableKind(tableId)->nameField, index, db, nullptr);
  }
  if (!record) return 0;
  *text = reinterpret_cast<const char*>(record + name.offset);
  return zeb_StoredTextLength(*text, name.capacity);
}

// Three cases: a table still in the file is loaded first, a resident one uses the index as its
// slot, and a windowed one is re-read when the entry lies outside the window.
int32_t zeb_LoadTableWindow(DrawingDatabase* db, int32_t tableId, int32_t index, int32_t count) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table || index < 0 || index >= count) return -1;
  if (table->state == kTableAbsent) return -1;
  if (table->state == kTableInFile) {
    if (!db->reader || !db->reader->loadTable || !db->reader->loadTable(db, tableId)) return -1;
    // The loader must itself have moved the table to one of these states; its success alone is not
    // enough.
    if (table->state != kTableResident && table->state != kTableWindowed) return -1;
  }
  // The count comes from the file; an index must also lie inside the records actually held.
  if (table->state >= kTableResident) return (table->records && index < table->windowCount) ? index : -1;
  if (!table->records || table->windowCount <= 0) return -1;
  // With 8 records held from entry 16, entry 19 is slot 3, while entry 24 or entry 5 causes a
  // re-read that starts at that entry.
  if (table->windowFirst >= 0 && index - table->windowFirst >= 0 && index - table->windowFirst < table->windowCount)
    return index - table->windowFirst;
  if (!db->reader || !db->reader->readWindow || !zeb_ReopenDrawingStream(db)) return -1;
  // Until the re-read succeeds the window holds no entry, so a failed read is never taken for data.
  table->windowFirst = -1;
  const int32_t size = zeb_TableRecordSize(tableId);
  // Whatever the read leaves untouched is then a default entry named for its own index, not an
  // entry of the previous window.
  for (int32_t k = 0; k < table->windowCount; ++k)
    zeb_FillDefaultRecord(db, tableId, table->records + k * size, index + k);
  // On failure windowFirst stays -1, so the next access tries the read again.
  if (!db->reader->readWindow(db, tableId, index)) return -1;
  table->windowFirst = index;
  return 0;
}

// The byte count given here and in the next three accessors is what the caller's buffer must hold:
// 24 for three doubles, 16 for two, 8 for one and 4 for one 32-bit integer.
int32_t zeb_AccessTablePoint3(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* xyz) {
  return accessPlain<AccKind::Point3, 24>(dir, db, fieldId, index, xyz);
}

int32_t zeb_AccessTablePoint2(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* xy) {
  return accessPlain<AccKind::Point2, 16>(dir, db, fieldId, index, xy);
}

int32_t zeb_AccessTableReal(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* value) {
  return accessPlain<AccKind::Real, 8>(dir, db, fieldId, index, value);
}

int32_t zeb_AccessTableLong(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int32_t* value) {
  return accessPlain<AccKind::Long, 4>(dir, db, fieldId, index, value);
}

// Fields are 16 bits in the record and 32 bits for the caller. This accessor also answers the
// computed text lengths.
int32_t zeb_AccessTableShort(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int32_t* value) {
  if (dir == kRead && value) *value = 0;
  const TableFieldDef* row = nullptr;
  if (int32_t status = gate(AccKind::Short, db, fieldId, &row)) return status;
  if (!value) return kAccessUnknown;
  if (dir == kWrite && row->kind == K::Length) return kAccessUnknown;  // computed, cannot be set
  Entry entry;
  if (int32_t status = findEntry(db, fieldId, index, &entry)) return status;
  if (dir == kRead) {
    if (row->kind == K::Length) {
      // The capacity of a Length row is the id of the text it measures: LayerNameLength leads to
      // 1003, the layer name.
      const TableFieldDef* text = zeb_TableFieldDef(row->capacity);
      *value = zeb_StoredTextLength(reinterpret_cast<char*>(fieldOf(entry, text->id)), text->capacity);
      return readDone(entry);
    }
    int32_t v = loadShort(fieldOf(entry, fieldId));
    // Reads repair an out-of-range colour or linetype only in the answer; the record and the
    // status stay as they are. A write reports the same repair as kAccessCorrected.
    if (fieldId == tf::LayerColor && (v < -255 || v > 255)) v = 7;
    if (fieldId == tf::LayerLinetype && v < 0) v = 0;
    *value = v;
    return readDone(entry);
  }
  int32_t v = *value;
  int32_t status = kAccessDone;
  if (fieldId == tf::LayerColor && (v < -255 || v > 255)) v = 7, status = kAccessCorrected;
  // Tested as the 16-bit value that will be stored: 40000 would become -25536, so it is replaced
  // by 0. The -1 of an unknown linetype name takes the same path.
  if (fieldId == tf::LayerLinetype && static_cast<int16_t>(v) < 0) v = 0, status = kAccessCorrected;
  // Only the low 16 bits are kept, so 65535 is stored and later read as -1.
  const auto stored = static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
  std::memcpy(fieldOf(entry, fieldId), &stored, 2);
  return status;
}

// Only a flags field is treated specially. With 0x09 held, a read answers 0x01 with a CRC warning,
// and a write of 0x44 stores 0x4C. Other bytes pass unchanged, those above 127 arriving negative.
int32_t zeb_AccessTableByte(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int8_t* value) {
  if (dir == kRead && value) *value = 0;
  const TableFieldDef* row = nullptr;
  if (int32_t status = gate(AccKind::Byte, db, fieldId, &row)) return status;
  if (!value) return kAccessUnknown;
  Entry entry;
  if (int32_t status = findEntry(db, fieldId, index, &entry)) return status;
  unsigned char* p = fieldOf(entry, fieldId);
  const bool flags = isFlagsField(fieldId);
  if (dir == kRead) {
    *value = static_cast<int8_t>(flags ? (*p & ~kCrcMarkFlag) : *p);
    return readDone(entry);
  }
  // The CRC mark belongs to the engine: a caller's flags never set or clear it.
  const auto v = static_cast<unsigned char>(*value);
  *p = flags ? static_cast<unsigned char>((v & ~kCrcMarkFlag) | (*p & kCrcMarkFlag)) : v;
  return kAccessDone;
}

// `size` limits reads only; a write is limited by the field's capacity.
int32_t zeb_AccessTableString(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, char* text,
                              int32_t size) {
  if (dir == kRead && text && size > 0) text[0] = '\0';
  const TableFieldDef* row = nullptr;
  if (int32_t status = gate(AccKind::String, db, fieldId, &row)) return status;
  if (!text) return kAccessUnknown;
  Entry entry;
  if (int32_t status = findEntry(db, fieldId, index, &entry)) return status;
  char* field = reinterpret_cast<char*>(fieldOf(entry, fieldId));
  if (dir == kRead) {
    zeb_DeliverText(text, size, field, row->capacity);
    return readDone(entry);
  }
  zeb_StoreText(field, row->capacity, row->kind, text);
  // Counted for every text field, not just names: at worst a name is looked up again without need.
  zeb_TableNamesChanged();
  // Compared after storing, so the test sees the name in its stored form.
  if (fieldId == tf::LayerName) {  // the layers the engine itself looks for
    if (std::strcmp(field, "0") == 0) db->layer0 = index;
    if (std::strcmp(field, "DEFPOINTS") == 0) db->layerDefpoints = index;
  }
  return kAccessDone;
}

int32_t zeb_AccessTableNameRef(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, char* text,
                               int32_t size) {
  if (dir == kRead && text && size > 0) text[0] = '\0';
  // The one table field moved as a name: a layer's linetype, stored as the LTYPE entry's index.
  if (fieldId != tf::LayerLinetype) return kAccessUnknown;
  if (!text) return kAccessUnknown;
  const TableKindDef* ltype = zeb_TableKind(kLtypeTable);
  if (dir == kRead) {
    int32_t linetype = 0;
    // The release and entry tests happen in this call, and its status is the one the caller gets.
    const int32_t status = zeb_AccessTableShort(kRead, db, fieldId, index, &linetype);
    if (!zeb_Delivered(status)) return status;
    // An index that leads to no LTYPE entry gives an empty text, yet the layer's own status is
    // still returned, because the layer was read.
    const int32_t named = zeb_AccessTableString(kRead, db, ltype->nameField, linetype, text, size);
    if (!zeb_Delivered(named) && size > 0) text[0] = '\0';
    return status;
  }
  // A name that is not found gives -1, which the write below turns into linetype 0 and reports as
  // kAccessCorrected.
  int32_t linetype = zeb_FindTableName(db, text, ltype->countId, ltype->nameField);
  return zeb_AccessTableShort(kWrite, db, fieldId, index, &linetype);
}

// Unlike the accessors above, it leaves the buffer untouched even on a read.
int32_t zeb_AccessTableAbsent(int32_t, DrawingDatabase*, int32_t, int32_t, void*) { return kAccessUnknown; }

// Reads the entries one by one, so on a windowed table it can move the window and make record
// addresses taken earlier stale.
int32_t zeb_FindTableName(DrawingDatabase* db, const char* name, int32_t countId, int32_t nameField) {
  if (!db || !name) return -1;
  const TableFieldDef* row = zeb_TableFieldDef(nameField);
  if (!row || !zeb_AccessorTakes(AccKind::String, row->kind)) return -1;
  int32_t count = 0;
  const int32_t status = zeb_AccessHeaderLong(kRead, db, countId, &count);
  if (!zeb_Delivered(status) || count < 1) return -1;
  // Compare in the form a write of the name would store.
  char wanted[72];
  // Both buffers must stay larger than the longest text row, now 63 characters.
  zeb_StoreText(wanted, row->capacity, row->kind, name);
  char held[72];
  for (int32_t i = 0; i < count; ++i) {
    const int32_t read = zeb_AccessTableString(kRead, db, nameField, i, held, sizeof held);
    if (read == kAccessNoEntry) break;  // a count from a file may claim more entries than it holds
    // An entry that cannot be read is passed over; later entries may still match.
    if (!zeb_Delivered(read)) continue;
    if (strcasecmp(held, wanted) == 0) return i;
  }
  return -1;
}

// Changes the name only when a digit is found: "*U" answers -1 and stays whole. Anything behind
// the first run of digits is cut off too, so "*U12x" also becomes "*U".
int32_t zeb_AnonymousBlockNumber(char* name) {
  if (!name || name[0] != '*') return -1;
  char* digit = name + 1;
  while (*digit && !(*digit >= '0' && *digit <= '9')) ++digit;
  if (!*digit) return -1;
  int64_t number = 0;
  // Capped at each step, so a long run of digits ends at 2147483647 and cannot overflow the 64-bit
  // sum.
  for (const char* p = digit; *p >= '0' && *p <= '9'; ++p) number = std::min<int64_t>(number * 10 + (*p - '0'), INT32_MAX);
  *digit = '\0';
  return static_cast<int32_t>(number);
}

// In 33 bytes "*U" with 12 becomes "*U12". In 5 bytes "*ABC" with 123 keeps only one character and
// becomes "*123". The name must be terminated.
int32_t zeb_RenumberAnonymousBlock(char* name, int32_t size, int32_t number) {
  if (!name || name[0] != '*' || number < 0) return 0;
  char digits[12];
  const int32_t n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  if (size < n + 2) return 0;  // the asterisk, the digits and the terminator
  // The letter part gives way to the number: the index alone keeps renumbered names unique.
  const int32_t keep = std::min<int32_t>(static_cast<int32_t>(std::strlen(name)), size - 1 - n);
  std::memcpy(name + keep, digits, static_cast<std::size_t>(n) + 1);
  return 1;
}

bool zeb_RenumberAnonymousBlocks(DrawingDatabase* db) {
  const TableKindDef* block = zeb_TableKind(kBlockTable);
  const int32_t capacity = zeb_TableFieldDef(block->nameField)->capacity;
  const int32_t count = zeb_TableCount(db, kBlockTable);
  char name[40];
  for (int32_t i = 0; i < count; ++i) {
    // One byte more than the field, so that a name filling it still gets its terminator; the local
    // buffer must have room for that.
    const int32_t status = zeb_AccessTableString(kRead, db, block->nameField, i, name, capacity + 1);
    // A table that could not be loaded at all had no room for its records.
    if (status == kAccessNoEntry) return zeb_TableDescriptorOf(db, kBlockTable)->state != kTableInFile;
    if (!zeb_Delivered(status) || name[0] != '*') continue;
    // Called for the cut alone, its number being dropped: "*U12" at index 3 becomes "*U" and then
    // "*U3".
    zeb_AnonymousBlockNumber(name);
    if (zeb_RenumberAnonymousBlock(name, capacity + 1, i))
      zeb_AccessTableString(kWrite, db, block->nameField, i, name, capacity + 1);
  }
  return true;
}

// From 0x40000000 up the top four bits are dropped, so 0x40000123 gives 0x123. Smaller and
// negative values pass unchanged, which keeps "no address" recognisable.
int32_t zeb_MaskRecordAddress(int32_t address) { return address < 0x40000000 ? address : (address & 0x0FFFFFFF); }

int32_t zeb_GetEntityRange(DrawingDatabase* db, int32_t* start, int32_t* end, int32_t blockIndex) {
  if (!db || !start || !end) return 0;
  // The format decides where the bounds come from: the DWG file header image, or positions noted
  // in the database for both DXF forms.
  const bool dwg = db->format == kDwgFormat;
  const bool dxf = db->format == kAsciiDxfFormat || db->format == kBinaryDxfFormat;
  if (!dwg && !dxf) return 0;
  if (dwg && !db->fileHeader) return 0;
  if (blockIndex < 0) {
    if (dwg) {
      *start = zeb_ImageLong(db->fileHeader, 20);
      *end = zeb_ImageLong(db->fileHeader, 24);
    } else {
      *start = db->dxfEntityStart;
      *end = db->dxfEntityEnd;
      db->dxfLine = db->entitiesLine;
    }
    return 1;
  }
  if (blockIndex >= zeb_TableCount(db, kBlockTable)) return 0;
  int32_t address = 0;
  int32_t status = zeb_AccessTableLong(kRead, db, tf::BlockAddress, blockIndex, &address);
  // A negative address means the block has no definition, hence no range.
  if (!zeb_Delivered(status) || address < 0) return 0;
  // Stored as a complement, so that it is negative even for block 0: block 0 gives -1 and block 3
  // gives -4.
  db->dxfLine = ~blockIndex;
  // DWG: the block section runs from its start to the extra section.
  const int32_t sectionStart = dwg ? zeb_ImageLong(db->fileHeader, 28) : db->dxfBlocksStart;
  const int32_t sectionEnd = dwg ? zeb_ImageLong(db->fileHeader, 36) : db->dxfBlocksEnd;
  // Wide: a section start and a record address from a file may add up beyond 32 bits.
  const int64_t first = int64_t{sectionStart} + zeb_MaskRecordAddress(address);
  if (first < 0 || first > INT32_MAX) return 0;
  *start = static_cast<int32_t>(first);
  *end = sectionEnd;
  const int32_t count = zeb_TableCount(db, kBlockTable);
  // The range ends where a later definition starts, or else at the section end. With the section
  // at 1000 to 5000, block 2 at 200, block 3 an external reference and block 4 at 700, block 2
  // covers 1200 to 1700.
  for (int32_t next = blockIndex + 1; next < count; ++next) {
    int8_t flags = 0;
    status = zeb_AccessTableByte(kRead, db, tf::BlockFlags, next, &flags);
    // The start and end are already written by now, so a caller must go by the returned 0 and not
    // by their values.
    if (!zeb_Delivered(status)) return 0;
    if (static_cast<uint8_t>(flags) & 0x84) continue;  // purged or external reference
    status = zeb_AccessTableLong(kRead, db, tf::BlockAddress, next, &address);
    if (!zeb_Delivered(status)) return 0;
    const int64_t at = int64_t{sectionStart} + zeb_MaskRecordAddress(address);
    // Passes over later entries that share this start or lie before it, including those with a
    // negative address, so the range is never empty through them.
    if (at > *start && at <= INT32_MAX) {
      *end = static_cast<int32_t>(at);
      break;
    }
  }
  return 1;
}
