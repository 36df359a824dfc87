/*
 * Builds, grows, copies and frees what one drawing holds in memory: the DWG file header image, the
 * header record, the tables and their side arrays. A table id leads through its kind to a slot in
 * the drawing and to the header variable that stores its count, so both headers have to exist
 * before tables are filled. A new drawing is therefore reset, given its headers, then empty
 * tables, then first entries, and a stream last if it has a file. zeb_InitTable,
 * zeb_AppendTableRecords and zeb_CopyTable allocate everything before they install anything, so
 * failed memory leaves the old records in place.
 */
#include "database.h"

#include <algorithm>
#include <cstring>

#include "engine_memory.h"
#include "errors.h"
#include "filename.h"
#include "iterator.h"
#include "stream.h"
#include "settings.h"
#include "table_fields.h"

namespace {

constexpr int32_t kStreamWriteMode = 0x55;
constexpr int32_t kStreamReadMode = 0x42;

// One release can own several rows: 14 has two, and zeb_VersionFromText accepts either, while
// versionFor picks the last one for writing.
struct VersionEntry {
  int16_t release;
  unsigned char prefix[20];
};

// Version text, six zero bytes, then the eight bytes of that version's file header.
constexpr VersionEntry kVersions[] = {
    {7, {'A', 'C', '1', '0', '0', '2', 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0x00, 0x05, 0x00, 0x72, 0x00, 0x00}},
    {8, {'A', 'C', '1', '0', '0', '3', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0x78, 0x00, 0x00}},
    {9, {'A', 'C', '1', '0', '0', '4', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0x81, 0x00, 0x00}},
    {10, {'A', 'C', '1', '0', '0', '6', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0xA0, 0x00, 0x00}},
    {11, {'A', 'C', '1', '0', '0', '9', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0xCD, 0x00, 0x00}},
    {13, {'A', 'C', '1', '0', '1', '2', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0xCD, 0x00, 0x00}},
    {14, {'A', 'C', '1', '0', '1', '3', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0xCD, 0x00, 0x00}},
    {14, {'A', 'C', '1', '0', '1', '4', 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0x00, 0x05, 0x00, 0xCD, 0x00, 0x00}},
};

// Release 12 shares the row of 11, and the default row serves 10 as well as anything above 14. The
// cases are positions in kVersions, so inserting a row there shifts them.
const VersionEntry* versionFor(int32_t release) {
  switch (release) {
    case 7: return &kVersions[0];
    case 8: return &kVersions[1];
    case 9: return &kVersions[2];
    case 11:
    case 12: return &kVersions[4];
    case 13: return &kVersions[5];
    case 14: return &kVersions[7];
    default: return &kVersions[3];
  }
}

// Indexed by table id minus 1 in zeb_DescribeTable, so the order has to follow the table ids and
// not the slots.
constexpr DefaultEntryFn kDefaultEntries[kTableCount] = {
    zeb_DefaultLayerRecord, zeb_DefaultLinetypeRecord, zeb_DefaultStyleRecord, zeb_DefaultBlockRecord,
    zeb_DefaultViewRecord,  zeb_DefaultVportRecord,    zeb_DefaultUcsRecord,   zeb_DefaultDimstyleRecord,
    zeb_DefaultAppidRecord, zeb_DefaultVpentRecord};

// The side arrays of a table: LAYER and BLOCK shown flags, STYLE font flags, DXF block offsets.
struct Extras {
  // These point at the drawing's own pointer fields, so that resizeExtras can swap in a new array;
  // null means the table has no such array.
  unsigned char** flags = nullptr;
  // Value of a fresh flag: 1 (shown) for layers and blocks, 0 for styles.
  unsigned char fill = 0;
  int32_t** offsets = nullptr;
};

// Maps a table to its side arrays. Block offsets are offered only while the drawing's format is
// one of the two DXF formats, so the format must be set before the block table is sized.
Extras extrasOf(DrawingDatabase* db, int32_t tableId) {
  switch (tableId) {
    case kLayerTable: return {&db->layerShown, 1, nullptr};
    case kStyleTable: return {&db->styleLoaded, 0, nullptr};
    case kBlockTable:
      return {&db->blockShown, 1,
              (db->format == kAsciiDxfFormat || db->format == kBinaryDxfFormat) ? &db->blockOffsets : nullptr};
    default: return {};
  }
}

// The id must already be known to be valid, because the kind is used without a null check.
int32_t& extrasCountOf(DrawingDatabase* db, int32_t tableId) { return db->extrasCount[zeb_TableKind(tableId)->slot]; }

// New side arrays of n entries: the first `keep` copied from the old ones, the rest fresh. The old
// arrays are replaced only when every allocation succeeded.
int32_t resizeExtras(DrawingDatabase* db, int32_t tableId, int32_t n, int32_t keep) {
  Extras extras = extrasOf(db, tableId);
  // Tables without side arrays succeed at once, and their count of extras is left untouched.
  if (!extras.flags) return 0;
  // At least one element is allocated, so an empty table still gets a real array and a null
  // pointer can only mean failure.
  const std::size_t size = static_cast<std::size_t>(std::max(n, 1));
  auto* flags = static_cast<unsigned char*>(zeb_Alloc(size));
  int32_t* offsets = extras.offsets ? static_cast<int32_t*>(zeb_Calloc(size * sizeof(int32_t))) : nullptr;
  if (!flags || (extras.offsets && !offsets)) {
    zeb_Free(flags);
    zeb_Free(offsets);
    return -2;
  }
  std::memset(flags, extras.fill, size);
  // Shrinking keeps only what fits. The caller in turn must not ask to keep more entries than the
  // old arrays hold, since that is not checked here.
  keep = std::min(keep, n);
  if (*extras.flags && keep > 0) std::memcpy(flags, *extras.flags, static_cast<std::size_t>(keep));
  if (extras.offsets && *extras.offsets && keep > 0)
    std::memcpy(offsets, *extras.offsets, static_cast<std::size_t>(keep) * sizeof(int32_t));
  zeb_Free(*extras.flags);
  *extras.flags = flags;
  if (extras.offsets) {
    zeb_Free(*extras.offsets);
    *extras.offsets = offsets;
  }
  // Records the logical count, which may be 0 although one element was allocated;
  // zeb_RefreshRecordExtras uses it as its bound.
  extrasCountOf(db, tableId) = n;
  return 0;
}

unsigned char* allocRecords(int32_t tableId, int32_t n) {
  return static_cast<unsigned char*>(
      zeb_Calloc(static_cast<std::size_t>(n) * static_cast<std::size_t>(zeb_TableRecordSize(tableId))));
}

// `first` is the table index of the first record in `records`. When two entries are appended to a
// table of three, the pointer starts at the fourth record and the defaults are made for indexes 3
// and 4.
void fillDefaults(DrawingDatabase* db, int32_t tableId, unsigned char* records, int32_t first, int32_t n) {
  const int32_t size = zeb_TableRecordSize(tableId);
  for (int32_t k = 0; k < n; ++k) zeb_FillDefaultRecord(db, tableId, records + k * size, first + k);
}

// Replaces the table's records by `records` (n of them), resident.
void installRecords(DrawingDatabase* db, int32_t tableId, unsigned char* records, int32_t n) {
  // Takes ownership of `records`, which may be null when n is 0. The old array is freed here, so
  // whatever is to be kept from it has to be copied before the call.
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  zeb_Free(table->records);
  table->records = records;
  table->windowCount = n;
  table->windowFirst = -1;
  table->state = kTableResident;
  zeb_SetTableCount(db, tableId, n);
}

// Makes the drawing database of a new drawing without touching any file.
int32_t newDrawingInMemory(DrawingDatabase* db, int32_t release) {
  // The headers come first because zeb_SetTableCount stores counts in them and silently drops a
  // count that has no home.
  if (!zeb_NewDwgFileHeader(db, release) || !zeb_AllocHeaderRecord(db, release)) return 0;
  db->release = static_cast<int16_t>(release);
  // Makes every table the release knows resident with no entries. It must precede the calls below,
  // since run afterwards it would empty LAYER, STYLE and LTYPE again.
  zeb_AddReleaseTables(db, 0, release);
  if (zeb_InitTable(db, kLayerTable, 1) || zeb_InitTable(db, kStyleTable, 1) || zeb_InitTable(db, kLtypeTable, 1))
    return 0;
  if (release >= 11 && zeb_InitTable(db, kAppidTable, 1)) return 0;
  db->layerDefpoints = -1;
  return 1;
}

// Releases for objects that other modules create. They are installed at run time, as zeb_NewCursor
// does for its own, so this module needs no direct call to them.
CursorRelease g_freeCursor = nullptr;
SpoolRelease g_freeSpool = nullptr;

}  // namespace

// Ids run from 1 to kTableCount; anything else gives null, which the callers use as their validity
// test. kTableKinds must stay ordered by id for this lookup to hold.
const TableKindDef* zeb_TableKind(int32_t tableId) {
  return (tableId >= 1 && tableId <= kTableCount) ? &kTableKinds[tableId - 1] : nullptr;
}

// The slot, not the id, is the position in db->tables, so code should reach a table through this
// function.
TableDescriptor* zeb_TableDescriptorOf(DrawingDatabase* db, int32_t tableId) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  return (db && kind) ? &db->tables[kind->slot] : nullptr;
}

DrawingObject* zeb_NewDrawingObject() {
  auto* object = static_cast<DrawingObject*>(zeb_Calloc(sizeof(DrawingObject)));
  if (object) zeb_ResetDrawingDatabase(&object->db);
  return object;
}

// The order matters: freeing a cursor can still write the saved DXF line back into its drawing, so
// the cursor goes before the database is closed, and the memory that contains the database goes
// last.
void zeb_FreeDrawingObject(DrawingObject* object) {
  if (!object) return;
  zeb_ForgetDrawing(object);  // its iterators and entities may outlive it
  if (object->cursor && g_freeCursor) g_freeCursor(object->cursor);
  zeb_CloseDrawingDatabase(&object->db);
  if (object->spool && g_freeSpool) g_freeSpool(object->spool);
  zeb_Free(object);
}

// A null argument leaves the earlier release in place, so each module can install its own without
// knowing the other.
void zeb_SetDrawingObjectReleases(CursorRelease freeCursor, SpoolRelease freeSpool) {
  if (freeCursor) g_freeCursor = freeCursor;
  if (freeSpool) g_freeSpool = freeSpool;
}

// The memory is only zeroed. The table ids and the -1 markers come from zeb_ResetDrawingDatabase,
// which has to run before the tables are used.
DrawingDatabase* zeb_AllocDrawingDatabase() {
  return static_cast<DrawingDatabase*>(zeb_Calloc(sizeof(DrawingDatabase)));
}

// Overwrites every pointer without freeing it, so it is meant for a database that owns nothing: a
// new one, or one already closed.
void zeb_ResetDrawingDatabase(DrawingDatabase* db) {
  if (!db) return;
  std::memset(db, 0, sizeof(DrawingDatabase));
  for (const TableKindDef& kind : kTableKinds) {
    TableDescriptor& table = db->tables[kind.slot];
    table.state = kTableAbsent;
    table.windowFirst = -1;
    table.windowCount = -1;
    table.addressId = kind.addressId;
    table.countId = kind.countId;
    table.sizeId = kind.sizeId;
  }
  db->layer0 = -1;
  db->layerDefpoints = -1;
}

// Resets `db` first, so it must own nothing on entry. The stream is opened only after all the
// memory is in place. On 0 the parts already made stay in `db`, and zeb_CloseDrawingDatabase frees
// them.
int32_t zeb_NewDrawingForWrite(FileName* name, DrawingDatabase* db, int32_t release) {
  if (!db) return 0;
  zeb_ResetDrawingDatabase(db);
  db->fileName = zeb_CopyFileName(name);
  if (!db->fileName || !newDrawingInMemory(db, release)) return 0;
  db->stream = zeb_OpenStream(db->fileName, kStreamWriteMode);
  return db->stream ? 1 : 0;
}

int32_t zeb_NewDrawingInMemory(DrawingDatabase* db, int32_t release) {
  if (!db) return 0;
  zeb_ResetDrawingDatabase(db);
  return newDrawingInMemory(db, release);
}

// Frees what the database owns but not the DrawingDatabase itself, which may be embedded in a
// DrawingObject. The freed pointers are cleared, while the table states and fields such as the
// release keep their values; a reset is needed before reuse.
void zeb_CloseDrawingDatabase(DrawingDatabase* db) {
  if (!db) return;
  zeb_CloseDrawingStream(db);
  zeb_FreeFileName(db->fileName);
  db->fileName = nullptr;
  for (int32_t id = 1; id <= kTableCount; ++id) zeb_FreeTable(db, id);
  zeb_FreeHeaderRecord(db);
  zeb_FreeDwgFileHeader(db);
  zeb_FreeSettings(db->settings);
  db->settings = nullptr;
  db->layer0 = -1;
  db->layerDefpoints = -1;
  db->format = kNoFormat;
  db->paperspaceCapable = 0;
}

void zeb_DiscardDrawingDatabase(DrawingDatabase* db) {
  if (db) zeb_CloseDrawingDatabase(db);
}

void zeb_CloseDrawingStream(DrawingDatabase* db) {
  if (!db || !db->stream) return;
  zeb_CloseStream(db->stream);
  db->stream = nullptr;
}

// Answers 1 when a stream is already open. Error 4 is set only when there is no file name or
// opening fails; null and a drawing being written answer 0 without an error.
int32_t zeb_ReopenDrawingStream(DrawingDatabase* db) {
  if (!db) return 0;
  if (db->stream) return 1;
  // A drawing being written has no file to read until its close; an older file at its target is not
  // its own.
  if (db->beingWritten) return 0;
  db->stream = db->fileName ? zeb_OpenStream(db->fileName, kStreamReadMode) : nullptr;
  if (db->stream) return 1;
  zeb_SetError(nullptr, 4);
  return 0;
}

// Both corners must be readable, otherwise the old extents stay. Each axis is sorted by itself: a
// low x of 5 with a high x of 2 is stored as 2 to 5.
void zeb_LoadDrawingExtents(DrawingDatabase* db) {
  double low[3], high[3];
  if (!db || !zeb_Delivered(zeb_AccessHeaderPoint3(kRead, db, hv::Extmin, low)) ||
      !zeb_Delivered(zeb_AccessHeaderPoint3(kRead, db, hv::Extmax, high)))
    return;
  for (int32_t axis = 0; axis < 3; ++axis) {
    db->extMin[axis] = std::min(low[axis], high[axis]);
    db->extMax[axis] = std::max(low[axis], high[axis]);
  }
}

// The indexes are a snapshot. Changing the layer table through zeb_AppendTableRecords or
// zeb_CopyTable does not update them, so the search has to be repeated after such a change.
void zeb_FindSpecialLayers(DrawingDatabase* db) {
  if (!db) return;
  const TableKindDef* layer = zeb_TableKind(kLayerTable);
  db->layer0 = zeb_FindTableName(db, "0", layer->countId, layer->nameField);
  db->layerDefpoints = zeb_FindTableName(db, "DEFPOINTS", layer->countId, layer->nameField);
}

// The first settings win: later calls do nothing until zeb_CloseDrawingDatabase has cleared the
// pointer.
void zeb_AdoptDrawingSettings(DrawingDatabase* db, EngineSettings* record) {
  if (db && !db->settings) db->settings = zeb_RetainSettings(record);
}

// Reads four bytes, lowest first, whatever the machine's byte order or the alignment of the
// offset: 10 27 00 00 (hex) gives 10000. The bytes are widened to unsigned before shifting, so a
// high top byte does not shift into the sign of an int. The offset is not checked.
int32_t zeb_ImageLong(const DwgFileHeader* image, int32_t offset) {
  const unsigned char* p = image->bytes + offset;
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void zeb_SetImageLong(DwgFileHeader* image, int32_t offset, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int32_t k = 0; k < 4; ++k) image->bytes[offset + k] = static_cast<unsigned char>(v >> (8 * k));
}

// The two bytes are read as signed, so FF FF gives -1 and not 65535.
int16_t zeb_ImageShort(const DwgFileHeader* image, int32_t offset) {
  const unsigned char* p = image->bytes + offset;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

void zeb_SetImageShort(DwgFileHeader* image, int32_t offset, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  image->bytes[offset] = static_cast<unsigned char>(v);
  image->bytes[offset + 1] = static_cast<unsigned char>(v >> 8);
}

// An existing image is reused, but its contents are rewritten in full.
int32_t zeb_NewDwgFileHeader(DrawingDatabase* db, int32_t release) {
  if (!db) return 0;
  if (!db->fileHeader) db->fileHeader = static_cast<DwgFileHeader*>(zeb_Calloc(sizeof(DwgFileHeader)));
  if (!db->fileHeader) return 0;
  zeb_FillDwgFileHeader(db, release);
  return 1;
}

// Clears the whole image, including table counts that are stored in it, so it belongs before the
// tables are set up. Releases 13 and 14 get the version text but no record sizes.
void zeb_FillDwgFileHeader(DrawingDatabase* db, int32_t release) {
  if (!db || !db->fileHeader) return;
  std::memset(db->fileHeader, 0, sizeof(DwgFileHeader));
  zeb_VersionText(release, db->fileHeader->bytes);
  if (release >= 7 && release <= 12) zeb_SetDwgRecordSizes(db, release);
}

void zeb_SetDwgRecordSizes(DrawingDatabase* db, int32_t release) {
  if (!db || !db->fileHeader) return;
  // The first field of each of the five table locators of the file header.
  static constexpr int32_t kLocators[][2] = {
      {kBlockTable, 44}, {kLayerTable, 54}, {kStyleTable, 64}, {kLtypeTable, 74}, {kViewTable, 84}};
  // Only the size field of each locator is written. A release outside 7 to 14 would store -1, the
  // answer of zeb_DwgTableRecordSize.
  for (const auto& [table, offset] : kLocators)
    zeb_SetImageShort(db->fileHeader, offset, static_cast<int16_t>(zeb_DwgTableRecordSize(table, release)));
}

// Writes exactly 20 bytes, which the buffer must have room for. A release below 7 answers 0 and
// leaves the buffer alone.
int32_t zeb_VersionText(int32_t release, unsigned char* buffer20) {
  if (release < 7 || !buffer20) return 0;
  std::memcpy(buffer20, versionFor(release)->prefix, 20);
  return 1;
}

// Only the six characters of the version decide. On a match all 20 bytes are replaced by the known
// prefix, so the bytes after the text become the standard ones; without a match the buffer is
// unchanged and the answer is 0.
int32_t zeb_VersionFromText(unsigned char* buffer20) {
  if (!buffer20) return 0;
  for (const VersionEntry& entry : kVersions) {
    if (std::memcmp(buffer20, entry.prefix, 6) == 0) {
      std::memcpy(buffer20, entry.prefix, 20);
      return entry.release;
    }
  }
  return 0;
}

void zeb_FreeDwgFileHeader(DrawingDatabase* db) {
  if (!db) return;
  zeb_Free(db->fileHeader);
  db->fileHeader = nullptr;
}

int32_t zeb_AllocHeaderRecord(DrawingDatabase* db, int32_t release) {
  if (!db) return 0;
  if (!db->header) db->header = static_cast<HeaderRecord*>(zeb_Calloc(sizeof(HeaderRecord)));
  if (!db->header) return 0;
  zeb_HeaderDefaults(db, release);
  return 1;
}

void zeb_HeaderDefaults(DrawingDatabase* db, int32_t release) {
  if (db && db->header) zeb_ApplyHeaderDefaults(db->header, release);
}

void zeb_FreeHeaderRecord(DrawingDatabase* db) {
  if (!db) return;
  zeb_Free(db->header);
  db->header = nullptr;
}

// The count lives either in the file header image or in the header record, as the row of its
// header variable says. A missing store reads as 0, just like an empty table.
int32_t zeb_TableCount(DrawingDatabase* db, int32_t tableId) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!db || !kind) return 0;
  const HeaderVarDef* row = zeb_HeaderVarDef(kind->countId);
  if (row->store == HvStore::Image) return db->fileHeader ? zeb_ImageLong(db->fileHeader, row->aux) : 0;
  if (!db->header) return 0;
  int32_t count;
  // Copied bytewise because the offset within the record data need not suit an int32_t.
  std::memcpy(&count, db->header->data + zeb_HeaderVarOffset(kind->countId), 4);
  return count;
}

// installRecords and zeb_AllocTableRecords both come through here, so replacing a table's records
// also reports through zeb_TableNamesChanged, even where no header can take the count.
void zeb_SetTableCount(DrawingDatabase* db, int32_t tableId, int32_t count) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!db || !kind) return;
  zeb_TableNamesChanged();
  const HeaderVarDef* row = zeb_HeaderVarDef(kind->countId);
  if (row->store == HvStore::Image) {
    if (db->fileHeader) zeb_SetImageLong(db->fileHeader, row->aux, count);
  } else if (db->header) {
    std::memcpy(db->header->data + zeb_HeaderVarOffset(kind->countId), &count, 4);
  }
}

// With a null drawing this still answers 1 but leaves the descriptor null, which is why the
// functions taking a description test that field.
int32_t zeb_DescribeTable(DrawingDatabase* db, int32_t tableId, TableDescription* out) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!kind || !out) return 0;
  *out = {tableId, kind->minRelease, zeb_TableRecordSize(tableId), kDefaultEntries[tableId - 1],
          zeb_TableDescriptorOf(db, tableId)};
  return 1;
}

// Replaces the whole table by n default entries, dropping the old ones. A negative n counts as 0
// and gives a resident table without an array. Answers 0, -1 for a bad drawing or id, -2 without
// memory.
int32_t zeb_InitTable(DrawingDatabase* db, int32_t tableId, int32_t n) {
  if (!db || !zeb_TableKind(tableId)) return -1;
  n = std::max(n, 0);
  unsigned char* records = n > 0 ? allocRecords(tableId, n) : nullptr;
  if (n > 0 && !records) return -2;
  if (resizeExtras(db, tableId, n, 0) != 0) {
    zeb_Free(records);
    return -2;
  }
  installRecords(db, tableId, records, n);
  fillDefaults(db, tableId, records, 0, n);
  return 0;
}

// With 3 entries and n = 2, an array of 5 is made, records 0 to 2 are copied and 3 and 4 get
// defaults. The array moves, so pointers into the old records are invalid afterwards. Answers -3
// for n below 1.
int32_t zeb_AppendTableRecords(DrawingDatabase* db, int32_t tableId, int32_t n) {
  if (n < 1) return -3;
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table) return -1;
  int32_t count = zeb_TableCount(db, tableId);
  // A table still in the file is loaded first, so that growing it keeps its entries.
  if (table->state == kTableInFile && count > 0 && zeb_LoadTableWindow(db, tableId, 0, count) < 0) return -2;
  // A windowed table has only part of its entries in memory, and growing from that part would lose
  // the rest.
  if (table->state == kTableWindowed) return -2;
  if (count <= 0 || !table->records) return zeb_InitTable(db, tableId, n);
  // The stored count may exceed what the array holds; the smaller number keeps the copy below
  // inside the old array.
  count = std::min(count, table->windowCount);
  if (n > INT32_MAX - count) return -2;
  unsigned char* records = allocRecords(tableId, count + n);
  if (!records) return -2;
  if (resizeExtras(db, tableId, count + n, count) != 0) {
    zeb_Free(records);
    return -2;
  }
  const int32_t size = zeb_TableRecordSize(tableId);
  std::memcpy(records, table->records, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  fillDefaults(db, tableId, records + count * size, count, n);
  installRecords(db, tableId, records, count + n);
  return 0;
}

// Answers 1 when copied or when there is nothing to copy, 0 when refused and -2 when memory or
// loading failed. Since -2 is nonzero too, callers have to compare with 1. An empty source leaves
// the target's table as it was.
int32_t zeb_CopyTable(DrawingDatabase* source, int32_t tableId, DrawingDatabase* target) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!source || !target || !kind) return 0;
  if (tableId == kVpentTable) return 1;
  const int32_t count = zeb_TableCount(source, tableId);
  if (count <= 0) return 1;
  if (source->release < kind->minRelease || target->release < kind->minRelease) return 0;
  TableDescriptor* from = zeb_TableDescriptorOf(source, tableId);
  if (from->state == kTableInFile && zeb_LoadTableWindow(source, tableId, 0, count) < 0) return -2;
  // The complete table must be in memory; a partial window is refused rather than copied short.
  if ((from->state != kTableResident && from->state != kTableLoading) || !from->records ||
      from->windowCount < count)
    return 0;
  unsigned char* records = allocRecords(tableId, count);
  if (!records) return -2;
  // Side arrays are not copied: the target's start fresh, one entry per record.
  if (resizeExtras(target, tableId, count, 0) != 0) {
    zeb_Free(records);
    return -2;
  }
  std::memcpy(records, from->records,
              static_cast<std::size_t>(count) * static_cast<std::size_t>(zeb_TableRecordSize(tableId)));
  installRecords(target, tableId, records, count);
  return 1;
}

// The count in the header and the table's state are not changed here.
void zeb_FreeTable(DrawingDatabase* db, int32_t tableId) {
  TableDescription table;
  if (!db || !zeb_DescribeTable(db, tableId, &table)) return;
  zeb_FreeTableExtras(db, tableId);
  zeb_FreeTableRecords(db, &table);
}

// Unlike zeb_InitTable it frees the old records first, leaves the records zeroed without defaults,
// and touches neither the state nor the side arrays. The count is set to 0 before allocating, so a
// failure leaves an empty table and not a count without records.
int32_t zeb_AllocTableRecords(DrawingDatabase* db, TableDescription* table, int32_t n) {
  if (!db || !table || !table->descriptor) return 0;
  zeb_FreeTableRecords(db, table);
  zeb_SetTableCount(db, table->tableId, 0);
  if (n < 1) return 0;
  unsigned char* records = allocRecords(table->tableId, n);
  if (!records) return 0;
  table->descriptor->records = records;
  table->descriptor->windowCount = n;
  zeb_SetTableCount(db, table->tableId, n);
  return 1;
}

void zeb_FreeTableRecords(DrawingDatabase* db, TableDescription* table) {
  if (!db || !table || !table->descriptor) return;
  zeb_Free(table->descriptor->records);
  table->descriptor->records = nullptr;
  table->descriptor->windowFirst = -1;
  table->descriptor->windowCount = 0;
}

// Here n is the total and nothing is kept, whereas zeb_GrowTableExtras adds n to the present
// entries and keeps them.
int32_t zeb_AllocTableExtras(DrawingDatabase* db, int32_t tableId, int32_t n) {
  if (!db || !zeb_TableKind(tableId)) return -1;
  return resizeExtras(db, tableId, n, 0);
}

int32_t zeb_GrowTableExtras(DrawingDatabase* db, int32_t tableId, int32_t n) {
  if (!db || !zeb_TableKind(tableId)) return -1;
  const int32_t held = extrasCountOf(db, tableId);
  return resizeExtras(db, tableId, held + n, held);
}

void zeb_FreeTableExtras(DrawingDatabase* db, int32_t tableId) {
  if (!db || !zeb_TableKind(tableId)) return;
  Extras extras = extrasOf(db, tableId);
  if (extras.flags) {
    zeb_Free(*extras.flags);
    *extras.flags = nullptr;
  }
  if (tableId == kBlockTable) {  // offsets exist only for DXF drawings, but free whatever is held
    zeb_Free(db->blockOffsets);
    db->blockOffsets = nullptr;
  }
  extrasCountOf(db, tableId) = 0;
}

// The bound is the number of side entries, not the table count, so an index the arrays have not
// grown to is ignored.
void zeb_RefreshRecordExtras(DrawingDatabase* db, int32_t tableId, int32_t index) {
  if (db == nullptr || !zeb_TableKind(tableId) || index < 0 || index >= extrasCountOf(db, tableId)) return;
  switch (tableId) {
    case kLayerTable: {
      if (db->layerShown == nullptr) return;
      // A negative colour marks a layer that is off; flag 1 a frozen one.
      int32_t color = 0;
      // An unreadable field falls back to a value that shows the layer: colour 7, flags 0. Colour
      // 3 with flags 4 is shown, colour -3 or flags 1 is not.
      if (!zeb_Delivered(zeb_AccessTableShort(kRead, db, tf::LayerColor, index, &color))) color = 7;
      int8_t flags = 0;
      if (!zeb_Delivered(zeb_AccessTableByte(kRead, db, tf::LayerFlags, index, &flags))) flags = 0;
      db->layerShown[index] = color >= 0 && (flags & 1) == 0 ? 1 : 0;
      break;
    }
    case kStyleTable:
      if (db->styleLoaded) db->styleLoaded[index] = 0;
      break;
    case kBlockTable:
      if (db->blockShown) db->blockShown[index] = 1;
      break;
    default: break;
  }
}

// Recomputes layer flags from the records, so changes made through zeb_SetLayerShown are lost.
void zeb_RefreshTableExtras(DrawingDatabase* db, int32_t tableId) {
  if (db == nullptr || (tableId != kLayerTable && tableId != kStyleTable && tableId != kBlockTable)) return;
  const int32_t count = zeb_TableCount(db, tableId);
  for (int32_t i = 0; i < count; ++i) zeb_RefreshRecordExtras(db, tableId, i);
}

// Answers 1 only when the flag really flipped; 0 means either a bad argument or no change. The
// layer's record is left as it is.
int32_t zeb_SetLayerShown(DrawingDatabase* db, int32_t layer, int32_t shown) {
  if (!db || !db->layerShown || layer < 0 || layer >= zeb_TableCount(db, kLayerTable)) return 0;
  if ((db->layerShown[layer] != 0) == (shown != 0)) return 0;
  db->layerShown[layer] = db->layerShown[layer] ? 0 : 1;
  return 1;
}

// Gives the table an array of n default records to serve as a window. If memory is short it
// settles for fewer, so the caller has to read windowCount for the size obtained.
int32_t zeb_SizeTableWindow(DrawingDatabase* db, int32_t tableId, int32_t n) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table) return -2;
  if (n < 1) {
    const int32_t c = zeb_TableCount(db, tableId);
    // Without a given size, takes the largest 50k + 1 that does not exceed the count, between 1
    // and 1701: 120 entries give 101, 100 give 51, and an empty table gives 1.
    if (c >= 1702) n = 1701;
    else n = (c % 50 == 0) ? 50 * (c / 50 - 1) + 1 : 50 * (c / 50) + 1;
    n = std::max(n, 1);
  }
  table->windowFirst = -1;  // whatever the array held is no longer a window of the file
  // An array of the right size is reused. Otherwise each failed try asks for 50 fewer, so 101 goes
  // to 51, then 1, then gives up. The old array is freed only once a new one exists.
  while (!(table->records && table->windowCount == n)) {
    unsigned char* records = allocRecords(tableId, n);
    if (records) {
      zeb_Free(table->records);
      table->records = records;
      table->windowCount = n;
      break;
    }
    n -= 50;
    if (n < 1) {
      table->windowCount = 0;
      return -2;
    }
  }
  // Runs for a reused array too, so no record from an earlier window remains.
  fillDefaults(db, tableId, table->records, 0, n);
  return 0;
}

// The sizes start at release 7, so release 7 reads entry 0 and 14 reads entry 7.
int32_t zeb_DwgTableRecordSize(int32_t tableId, int32_t release) {
  const TableKindDef* kind = zeb_TableKind(tableId);
  if (!kind || release < 7 || release > 14) return -1;
  return kind->dwgSizes[release - 7];
}

// The lower bound is exclusive and the upper inclusive: from 10 to 12 adds tables that begin with
// 11 or 12. Starting at 0 takes in all up to the target.
void zeb_AddReleaseTables(DrawingDatabase* db, int32_t fromRelease, int32_t toRelease) {
  if (!db) return;
  for (const TableKindDef& kind : kTableKinds)
    if (kind.minRelease > fromRelease && kind.minRelease <= toRelease) zeb_InitTable(db, kind.id, 0);
}

// Each function resets one record in place. The index is checked against the records in memory,
// not the table count, and does nothing when it lies outside them.
#define ZEB_DEFAULT_ENTRY(Fn, Table)                                                                  \
  void Fn(DrawingDatabase* db, int32_t index) {                                                       \
    TableDescriptor* table = zeb_TableDescriptorOf(db, Table);                                        \
    if (table && table->records && index >= 0 && index < table->windowCount)                          \
      zeb_FillDefaultRecord(db, Table, table->records + index * zeb_TableRecordSize(Table), index);   \
  }
ZEB_DEFAULT_ENTRY(zeb_DefaultLayerRecord, kLayerTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultLinetypeRecord, kLtypeTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultStyleRecord, kStyleTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultBlockRecord, kBlockTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultViewRecord, kViewTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultVportRecord, kVportTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultUcsRecord, kUcsTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultDimstyleRecord, kDimstyleTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultAppidRecord, kAppidTable)
ZEB_DEFAULT_ENTRY(zeb_DefaultVpentRecord, kVpentTable)
