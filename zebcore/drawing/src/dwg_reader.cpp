/*
 * Reads DWG drawings of releases 7 to 11. Opening reads the file header, settles the release and
 * loads the header variables; after that, tables are read through the installed TableReader and
 * entities come one at a time from the step function. All later work leans on what the open leaves
 * in the database: the release, the corrected file-header image and the stream. Table reads put
 * the stream position back when they finish. Entity records are read whole into a buffer and then
 * taken apart through a bounded view, so a wrong length inside one cannot lead outside it.
 */
#include "dwg_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "filename.h"
#include "stream.h"
#include "table_fields.h"
#include "xdata.h"

static_assert(std::endian::native == std::endian::little, "DWG values are copied as little-endian bytes");

namespace {

// The running checksum restarts from this value at the file header, at each table record and at
// each entity, so one damaged record does not spoil the check of the next.
constexpr uint16_t kCrcSeed = 0xC0C1;
constexpr uint16_t kStreamReadMode = 0x42;
// An entity head holds the type in byte 0, the flags in byte 1, the record length in bytes 2-3,
// the layer in 4-5 and the optional bits in 6-7. The length counts the head too.
constexpr int32_t kHeadBytes = 8;
constexpr int32_t kMaxRecord = 0x7FFF;  // a record length is a signed 16-bit count

// Offsets in the 94-byte file header.
constexpr int32_t kEntityStart = 20, kEntityEnd = 24, kBlockStart = 28, kFileSize = 32, kExtraStart = 36;
constexpr int32_t kMaintenanceByte = 17;
constexpr int32_t kLocatorCounts[] = {46, 56, 66, 76, 86};

// A bounded view of bytes already in memory: a read past the end delivers zeros and marks the view
// overrun, so no length or count from the file can take a read outside it.
struct View {
  // The view does not own these bytes. The position counts from p, so an entity's view starts at
  // 8, just past the head that shares its buffer.
  const uint8_t* p;
  int32_t n;
  int32_t at = 0;
  // Once set this is not cleared, so callers may read many fields in a row and test it once at the
  // end.
  bool over = false;
  bool noMemory = false;  // a text or the extended data of the record could not be kept

  bool take(void* out, int32_t k) {
    // Compared as k > n - at because at + k could overflow for a huge k. After a failure the
    // position goes to the end, so each later read of one byte or more fails as well.
    if (k < 0 || k > n - at) {
      over = true;
      at = n;
      if (k > 0) std::memset(out, 0, static_cast<std::size_t>(k));
      return false;
    }
    std::memcpy(out, p + at, static_cast<std::size_t>(k));
    at += k;
    return true;
  }
  bool skip(int32_t k) {
    if (k < 0 || k > n - at) {
      over = true;
      at = n;
      return false;
    }
    at += k;
    return true;
  }
  template <typename T> T get() {
    T v{};
    take(&v, sizeof v);
    return v;
  }
  Vec3 xy(double z) {
    // Braces evaluate left to right, so x is read before y. Parenthesised arguments would leave
    // that order open.
    Vec3 v{get<double>(), get<double>(), z};
    return v;
  }
  Vec3 xyz() {
    Vec3 v{get<double>(), get<double>(), get<double>()};
    return v;
  }
};

// ---- version check ----

int32_t releaseOf(const unsigned char* text, int32_t* error) {
  struct Known {
    const char* text;
    int32_t release, error;
  };
  // Releases that are recognised but not read carry an error code: "AC1009" answers 11, "AC1014"
  // answers 0 with error 33. An unlisted text such as "AC1099" gives kErrUnknownVersion, and one
  // that does not begin with "AC10" gives kErrNotDrawing.
  static constexpr Known kKnown[] = {
      {"AC1002", 7, 0},  {"AC1003", 8, 0},   {"AC1004", 9, 0},   {"AC1006", 10, 0},
      {"AC1009", 11, 0}, {"AC1012", 13, 32}, {"AC1013", 14, 33}, {"AC1014", 14, 33},
  };
  for (const Known& k : kKnown) {
    if (std::memcmp(text, k.text, 6) == 0) {
      *error = k.error;
      return k.error ? 0 : k.release;
    }
  }
  *error = std::memcmp(text, "AC10", 4) == 0 ? kErrUnknownVersion : kErrNotDrawing;
  return 0;
}

// ---- header variables ----

int32_t maintenance(const DrawingDatabase* db) { return db->fileHeader->bytes[kMaintenanceByte]; }

// Stores the `size` bytes of a value as the file holds them into its in-memory place of `kind`. A
// text is a fixed, zero-padded field: kept up to its first zero or the capacity, whichever comes first.
void storeValue(unsigned char* p, ValueKind kind, int32_t capacity, DwgCodec codec, const uint8_t* bytes,
                int32_t size) {
  const int32_t room = zeb_StoredSize(kind, capacity);
  if (codec == DwgCodec::Text) {
    int32_t k = 0;
    while (k < capacity && k < size && bytes[k] != 0) ++k;
    // The whole field is cleared first so that no tail of a longer default text survives. For
    // "WALL", a zero and leftover bytes, k stops at 4 and the rest of the field stays zero.
    std::memset(p, 0, static_cast<std::size_t>(room));
    std::memcpy(p, bytes, static_cast<std::size_t>(k));
    return;
  }
  // The two sizes may differ. Little-endian order puts the low bytes first, so a shorter file
  // value replaces only those and a longer one is cut to the room in memory.
  std::memcpy(p, bytes, static_cast<std::size_t>(std::min(room, size)));
}

// A slot whose id has no place in the header record is dropped here. Its bytes have already been
// read, so the slots after it stay aligned.
void storeHeaderSlot(DrawingDatabase* db, const DwgHeaderSlot& slot, const uint8_t* bytes) {
  const HeaderVarDef* row = zeb_HeaderVarDef(slot.id);
  const int32_t offset = zeb_HeaderVarOffset(slot.id);
  if (row && offset >= 0) storeValue(db->header->data + offset, row->kind, row->capacity, slot.codec, bytes, slot.size);
}

void setHeaderShort(DrawingDatabase* db, int32_t id, int16_t value) {
  if (const int32_t offset = zeb_HeaderVarOffset(id); offset >= 0) std::memcpy(db->header->data + offset, &value, 2);
}
void setHeaderReal(DrawingDatabase* db, int32_t id, double value) {
  if (const int32_t offset = zeb_HeaderVarOffset(id); offset >= 0) std::memcpy(db->header->data + offset, &value, 8);
}
int16_t headerShort(const DrawingDatabase* db, int32_t id) {
  int16_t v;
  std::memcpy(&v, db->header->data + zeb_HeaderVarOffset(id), 2);
  return v;
}

// Worked out from the slot list at compile time, so the read buffer grows by itself when a larger
// slot is added.
constexpr int32_t kLargestSlot = [] {
  int32_t largest = 0;
  for (const DwgHeaderSlot& slot : kDwgHeaderSlots) largest = std::max<int32_t>(largest, slot.size);
  return largest;
}();

// Reads the slots of the release from offset 94, only those that end before the entity section the
// file gives (some files end their header early; the rest keep their defaults). Answers 0 on a
// stream error.
int32_t readHeaderVariables(DrawingDatabase* db) {
  BinaryStream* s = db->stream;
  const int32_t release = db->release;
  const bool visretain = maintenance(db) >= 205;
  // Wide: the entity start comes from the file and may be anything.
  const int64_t limit = int64_t{zeb_ImageLong(db->fileHeader, kEntityStart)} - kDwgFileHeaderSize;
  int64_t at = 0;
  uint8_t bytes[kLargestSlot];
  for (std::size_t i = 0; i < std::size(kDwgHeaderSlots); ++i) {
    const DwgHeaderSlot& slot = kDwgHeaderSlots[i];
    // A slot of a later release takes no bytes in this file, so it is passed over without reading.
    if (slot.from > release) continue;
    // This slot is in the file only from maintenance value 205 on. Reading it from an older file
    // would shift every variable after it.
    if (static_cast<int32_t>(i) == kDwgVisretainSlot && !visretain) continue;
    // This ends the loop instead of trying smaller slots, because the slots lie in a fixed order.
    // With 6 bytes before the entity section and 4 of them used, an 8-byte slot stops the reading
    // even if a 2-byte one follows. A negative limit stops it at the first slot.
    if (slot.size > limit - at) break;
    if (zeb_ReadStream(s, bytes, slot.size) != slot.size) return 0;
    storeHeaderSlot(db, slot, bytes);
    at += slot.size;
  }
  // The loop relies on the ids running without a gap from Useri1 to Userr5, with the shorts first
  // and the reals after Useri5.
  if (release == 7 && maintenance(db) < 114)
    for (int32_t id = hv::Useri1; id <= hv::Userr5; ++id)
      id <= hv::Useri5 ? setHeaderShort(db, id, 0) : setHeaderReal(db, id, 0);
  if (release < 9) {
    setHeaderReal(db, hv::Dimaltf, 0);
    setHeaderReal(db, hv::Dimlfac, 0);
  }
  if (release < 11) {
    // The value is fetched once before both tests, so the result of the first replacement cannot
    // be changed again by the second.
    const int16_t linetype = headerShort(db, hv::Celtype);
    if (linetype == 256) setHeaderShort(db, hv::Celtype, kLineTypeByLayer);
    if (linetype == 255) setHeaderShort(db, hv::Celtype, kLineTypeByBlock);
  }
  if (release >= 11) {
    // Taken before the stored checksum is read, since those two bytes must not count towards it. A
    // mismatch only marks the header record; the open goes on.
    const uint16_t computed = zeb_GetStreamCrc(s);
    uint16_t stored = 0;
    if (zeb_ReadStream(s, &stored, 2) != 2) return 0;
    db->header->crc = stored;
    if (zeb_IsCrcOn(s) && stored != computed) db->header->crcMismatch = 1;
  }
  return 1;
}

// ---- tables ----

struct TableLayout {
  int32_t address, count, size;
};

TableLayout tableLayout(DrawingDatabase* db, int32_t tableId) {
  const TableDescriptor* t = zeb_TableDescriptorOf(db, tableId);
  int32_t address = 0, size = 0;
  // Address and record size come from the header variables, not from kTableKinds, so the reader
  // steps through the file by the size recorded for this drawing. A variable that cannot be read
  // leaves 0.
  zeb_AccessHeaderLong(kRead, db, t->addressId, &address);
  zeb_AccessHeaderShort(kRead, db, t->sizeId, &size);
  return {address, zeb_TableCount(db, tableId), size};
}

const unsigned char* sentinelOf(int32_t tableId) {
  // Ordered by TableId, with LAYER first, and not by descriptor slot, where BLOCK is first. The
  // index is not checked, so the id must be 1 to 10.
  static constexpr unsigned char kSentinels[kTableCount][16] = {
      {0x0E, 0xC4, 0x64, 0x6F, 0xBB, 0x1D, 0xD3, 0x8B, 0x00, 0x49, 0xC2, 0xEF, 0x18, 0xEA, 0x6F, 0xFB},  // LAYER
      {0xAC, 0x90, 0x1A, 0xCA, 0x1C, 0xBD, 0x95, 0x15, 0x16, 0x16, 0x4C, 0x14, 0xCE, 0x18, 0x88, 0xAF},  // LTYPE
      {0xE2, 0x3E, 0xC1, 0x82, 0x43, 0x9F, 0x61, 0x77, 0x50, 0xAB, 0xC7, 0x66, 0x96, 0x00, 0x06, 0x18},  // STYLE
      {0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E, 0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB},  // BLOCK
      {0xC1, 0x3C, 0xAA, 0x56, 0x68, 0xF4, 0xB4, 0x1E, 0x4B, 0x74, 0xF4, 0x08, 0x42, 0x4D, 0xBF, 0xA5},  // VIEW
      {0xF6, 0xED, 0x44, 0x61, 0x2A, 0xDC, 0xE4, 0x7B, 0x4E, 0xB9, 0x2B, 0xBB, 0x66, 0x60, 0x63, 0x8D},  // VPORT
      {0x60, 0x4A, 0xFA, 0x3D, 0x84, 0x90, 0xCC, 0x5B, 0xEF, 0xE7, 0xD6, 0xA5, 0x7F, 0x1E, 0x61, 0xCD},  // UCS
      {0xB4, 0x18, 0x3E, 0x42, 0xC9, 0x9F, 0xFF, 0xE5, 0xB6, 0xE2, 0xCB, 0xB3, 0x75, 0xC3, 0xC3, 0xB0},  // DIMSTYLE
      {0xE1, 0x25, 0xC2, 0x50, 0x36, 0x68, 0x6C, 0x0C, 0x3B, 0xD3, 0x5D, 0x56, 0xC1, 0x79, 0x1C, 0x3A},  // APPID
      {0xE0, 0xCA, 0x36, 0x7C, 0xCE, 0xE7, 0x58, 0x6F, 0x2B, 0x7D, 0x74, 0x55, 0x05, 0xF1, 0x44, 0x7F},  // VPENT
  };
  return kSentinels[tableId - 1];
}

// Reads one table record of `size` bytes at the stream position into `record` (an in-memory record,
// already holding the default entry). Answers 0 when the record cannot be read or its fields run past
// its size.
int32_t readTableRecord(DrawingDatabase* db, int32_t tableId, int32_t size, unsigned char* record) {
  BinaryStream* s = db->stream;
  const bool withCrc = db->release >= 11;
  uint8_t bytes[1024];
  // The record size comes from the file: it must have room for the checksum where there is one,
  // and must fit the buffer.
  if (size < (withCrc ? 2 : 0) || size > static_cast<int32_t>(sizeof bytes)) return 0;
  zeb_SetStreamCrc(s, kCrcSeed);
  // From release 11 the size includes a trailing 2-byte checksum: a LAYER record of 41 bytes has
  // 39 bytes of fields.
  const int32_t body = size - (withCrc ? 2 : 0);
  if (body > 0 && zeb_ReadStream(s, bytes, body) != body) return 0;
  const uint16_t computed = zeb_GetStreamCrc(s);
  uint16_t stored = 0;
  if (withCrc && zeb_ReadStream(s, &stored, 2) != 2) return 0;
  View v{bytes, body};
  // The fields must be listed in file order, because each one starts where the previous one ended.
  // A field with id 0 is stepped over and not stored. Bytes left after the last field are ignored.
  for (const DwgTableField& field : kDwgTableFields) {
    if (field.table != tableId || field.from > db->release) continue;
    const uint8_t* value = v.p + v.at;
    if (!v.skip(field.size)) return 0;
    const TableFieldDef* row = field.fieldId ? zeb_TableFieldDef(field.fieldId) : nullptr;
    const int32_t offset = field.fieldId ? zeb_TableFieldOffset(field.fieldId) : -1;
    if (row && offset >= 0) storeValue(record + offset, row->kind, row->capacity, field.codec, value, field.size);
  }
  // A mismatch keeps the record and marks it in its flags. This has to come after the loop, where
  // storing the flags field would overwrite the mark.
  if (withCrc && zeb_IsCrcOn(s) && stored != computed) {
    const int32_t flags = zeb_TableFieldOffset(zeb_TableKind(tableId)->flagsField);
    record[flags] |= kCrcMarkFlag;
  }
  return 1;
}

// Reads records first .. first + n - 1 of the table into consecutive in-memory records; answers how
// many were read before the first that failed.
int32_t readTableRecords(DrawingDatabase* db, int32_t tableId, const TableLayout& at, int32_t first, int32_t n,
                         unsigned char* records) {
  BinaryStream* s = db->stream;
  // Two strides are in use: this one moves through the records in memory, at.size through the
  // records in the file.
  const int32_t recordSize = zeb_TableRecordSize(tableId);
  // Computed in 64 bits because address and count come from the file. For address 1000, record 5
  // and size 41 the read starts at 1205.
  const int64_t start = int64_t{at.address} + int64_t{first} * at.size;
  if (at.address < 0 || start > INT32_MAX || zeb_SeekStream(s, static_cast<int32_t>(start)) < 0) return 0;
  int32_t done = 0;
  for (; done < n; ++done)
    if (!readTableRecord(db, tableId, at.size, records + int64_t{done} * recordSize)) break;
  return done;
}

int32_t loadTable(DrawingDatabase* db, int32_t tableId) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table || !db->stream || !db->fileHeader) return 0;
  TableLayout at = tableLayout(db, tableId);
  const int32_t fileSize = zeb_ImageLong(db->fileHeader, kFileSize);
  // The file holds no more records than fit between the table's address and its end.
  const int32_t room = at.address >= 0 && at.size > 0 && at.address < fileSize ? (fileSize - at.address) / at.size : 0;
  // With 100 bytes left in the file and 41-byte records, room is 2, so a count of 50 becomes 2.
  // This also bounds the memory asked for below.
  at.count = std::min(at.count, room);
  // An empty table still has to become resident, otherwise it would stay marked as in the file.
  // zeb_InitTable answers 0 on success, so the result is turned round.
  if (at.count <= 0) return zeb_InitTable(db, tableId, 0) == 0 ? 1 : 0;
  BinaryStream* s = db->stream;
  // A table may be asked for while this stream is being read for something else, so its position
  // is remembered here and put back once the records are read.
  const int32_t saved = zeb_TellStream(s);
  if (zeb_InitTable(db, tableId, at.count) != 0) return 0;
  // The begin sentinel is not checked: a difference there never affects the load.
  int32_t read = readTableRecords(db, tableId, at, 0, at.count, table->records);
  if (read == at.count && db->release >= 11) {
    unsigned char end[16];
    const unsigned char* begin = sentinelOf(tableId);
    bool matches = zeb_ReadStream(s, end, 16) == 16;
    // The end sentinel is the begin sentinel with every bit inverted: 0x0E at the start needs 0xF1
    // at the end. The cast is needed because ~ works on an int and would give a negative number.
    for (int32_t k = 0; matches && k < 16; ++k) matches = end[k] == static_cast<unsigned char>(~begin[k]);
    if (!matches) read = -1;  // records read, but the table does not end where it should
  }
  zeb_SeekStream(s, saved);
  if (read != at.count) {
    // Not every record could be read: the records are re-read window by window on demand.
    if (zeb_SizeTableWindow(db, tableId, 0) != 0) return 0;
    zeb_SetTableCount(db, tableId, at.count);
    // With no window held, the first access to a record has to fetch its window through
    // readWindow. The table then stays usable up to the damaged part, at the cost of reading
    // again.
    table->state = kTableWindowed;
    table->windowFirst = -1;
  }
  zeb_RefreshTableExtras(db, tableId);
  return 1;
}

int32_t readWindow(DrawingDatabase* db, int32_t tableId, int32_t first) {
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  if (!table || !db->stream || !table->records || first < 0) return 0;
  const TableLayout at = tableLayout(db, tableId);
  // The last window is cut at the end of the table: with 32 slots, 100 entries and first 90, only
  // 10 records are read. A start past the end reads none and counts as success.
  const int32_t n = first < at.count ? std::min(table->windowCount, at.count - first) : 0;
  BinaryStream* s = db->stream;
  const int32_t saved = zeb_TellStream(s);
  const int32_t read = n > 0 ? readTableRecords(db, tableId, at, first, n, table->records) : 0;
  zeb_SeekStream(s, saved);
  return read == n ? 1 : 0;
}

constexpr TableReader kReader = {loadTable, readWindow};

// ---- open ----

DrawingDatabase* openDwg(FileName* name, DrawingDatabase* db, bool checked) {
  if (!name || !db) return nullptr;
  // Cleared before anything can fail, because every failure below closes the database, however
  // little of it has been filled.
  zeb_ResetDrawingDatabase(db);
  zeb_SetEntityStep(kDwgFormat, zeb_DwgEntityStep);
  db->fileName = zeb_CopyFileName(name);
  // If the name cannot be copied there is no stream either, so that case is reported like a file
  // that does not open.
  if (db->fileName) db->stream = zeb_OpenStream(db->fileName, kStreamReadMode);
  // Error 0 closes the database without touching the global error.
  auto fail = [db](int32_t error) -> DrawingDatabase* {
    if (error) zeb_SetGlobalError(error);
    zeb_CloseDrawingDatabase(db);
    return nullptr;
  };
  if (!db->stream) return fail(kErrOpenFile);
  // Release 10 only serves to make the image. The read below replaces all 94 bytes, and the
  // version text in them decides the release.
  if (!zeb_NewDwgFileHeader(db, 10)) return fail(kErrNoMemory);
  BinaryStream* s = db->stream;
  zeb_StartStreamCrc(s);
  // Seeded before the file header is read and not again before the header variables, so the
  // checksum compared after those variables starts from here.
  zeb_SetStreamCrc(s, kCrcSeed);
  DwgFileHeader* image = db->fileHeader;
  // A file shorter than its header, or whose header variables are cut off, is a cut file.
  if (zeb_ReadStream(s, image->bytes, kDwgFileHeaderSize) != kDwgFileHeaderSize) return fail(kErrTruncated);
  const int32_t fileSize = zeb_StreamEnd(s);
  if (fileSize < 0 || zeb_SeekStream(s, kDwgFileHeaderSize) < 0) return fail(0);
  // The real length replaces the one recorded in the file, because table room, jump ranges and the
  // limit on entity heads are all worked out from this field.
  zeb_SetImageLong(image, kFileSize, fileSize);
  // A start of 0 means there is no extra section. Moving it to the end of the file makes that
  // section empty and lets the block section, which ends where the extra one starts, run to the
  // end.
  if (zeb_ImageLong(image, kExtraStart) == 0) zeb_SetImageLong(image, kExtraStart, fileSize);
  // Only the low 16 bits are the count: 0x00030005 becomes 5.
  for (int32_t offset : kLocatorCounts) zeb_SetImageLong(image, offset, zeb_ImageLong(image, offset) & 0xFFFF);
  int32_t error = 0;
  const int32_t release = releaseOf(image->bytes, &error);
  if (release == 0) return fail(error);
  // Records below release 11 have no checksum, so there is nothing to compare even in a checked
  // open.
  if (!(checked && release >= 11)) zeb_StopStreamCrc(s);
  db->release = static_cast<int16_t>(release);
  for (const TableKindDef& kind : kTableKinds) {
    TableDescriptor* table = zeb_TableDescriptorOf(db, kind.id);
    // Release 10, for example, has VPORT and UCS in the file, while DIMSTYLE, APPID and VPENT,
    // which need 11, are marked absent.
    table->state = kind.minRelease <= release ? kTableInFile : kTableAbsent;
  }
  if (!zeb_AllocHeaderRecord(db, release)) return fail(kErrNoMemory);
  // Must be installed before the steps below that look into tables, such as the search for the
  // special layers, since tables still in the file are filled through it.
  db->reader = &kReader;
  db->format = kDwgFormat;
  if (!readHeaderVariables(db)) return fail(kErrTruncated);
  zeb_LoadDrawingExtents(db);
  zeb_FindSpecialLayers(db);
  if (!zeb_RenumberAnonymousBlocks(db)) return fail(kErrNoMemory);
  return db;
}

// ---- entity step ----

// Each type's body fields in file order.
struct BodyOrder {
  // Holds at most 24 stored fields for a type; further ones would be left out. Raise this size
  // together with the bound in the loop below.
  std::array<std::array<const EntityField*, 24>, kEntityTypeCount> fields{};
  std::array<int32_t, kEntityTypeCount> count{};
  BodyOrder() {
    for (int type = 0; type < kEntityTypeCount; ++type) {
      const EntityLayout* layout = zeb_EntityLayout(type);
      if (!layout || !layout->fields) continue;
      int32_t n = 0;
      for (int i = 0; i < layout->fieldCount && n < 24; ++i)
        if (layout->fields[i].dwgSlot >= 0) fields[type][n++] = &layout->fields[i];
      // The layouts need not list fields in file order. Slots 2, 0, -1, 1 give three entries, read
      // as 0, 1, 2.
      std::sort(fields[type].begin(), fields[type].begin() + n,
                [](const EntityField* a, const EntityField* b) { return a->dwgSlot < b->dwgSlot; });
      count[type] = n;
    }
  }
};

const BodyOrder& bodyOrder() {
  // Built on the first call, so it does not depend on the order in which global objects are
  // initialised.
  static const BodyOrder order;
  return order;
}

// Types whose z values come from the flags (bit 0x04: all z are 0) from release 10 on.

char* readString(View& v, int32_t keep) {
  int32_t n = v.get<int16_t>();
  if (n < 0) n = 0;
  // A length beyond the remaining bytes is not cut down: the skip marks the view overrun and the
  // text is null. A length of 0 gives an allocated empty text instead.
  if (v.over || n > v.n - v.at) {
    v.skip(n);
    return nullptr;
  }
  // A text of 300 bytes with a limit of 255 is cut to 255, but the view still moves on by all 300,
  // so the next field starts in the right place.
  const int32_t kept = std::min(n, keep);
  auto* text = static_cast<char*>(zeb_Alloc(static_cast<std::size_t>(kept) + 1));
  if (text) {
    std::memcpy(text, v.p + v.at, static_cast<std::size_t>(kept));
    text[kept] = '\0';
  } else {
    // Kept apart from an overrun, because a VIEWPORT may survive an overrun but not a lack of
    // memory.
    v.noMemory = true;
  }
  v.skip(n);
  return text;
}

void storeNumber(EntityRecord* r, const EntityField& f, int32_t value) {
  void* p = zeb_EntityFieldAddress(r, &f);
  if (f.kind == FieldKind::Short) *static_cast<int16_t*>(p) = static_cast<int16_t>(value);
  else if (f.kind == FieldKind::UShort) *static_cast<uint16_t*>(p) = static_cast<uint16_t>(value);
}

// These sizes must match what readBody writes for each kind, since it puts back that many bytes of
// a default value.
std::size_t fieldBytes(FieldKind kind) {
  switch (kind) {
    case FieldKind::Point:
    case FieldKind::Normal: return sizeof(Vec3);
    case FieldKind::Real:
    case FieldKind::Angle: return sizeof(double);
    case FieldKind::Short:
    case FieldKind::UShort: return sizeof(int16_t);
    case FieldKind::Text: return sizeof(char*);
  }
  return 0;
}

void readBody(View& v, int type, EntityRecord* r, int32_t release) {
  const double elevation = r->Elevation;
  // Only a VIEWPORT is read on when its record is too short; it keeps defaults for what it lacks.
  const bool viewport = type == kEntityViewport;
  EntityBody defaults;
  // The body must already hold the type's defaults at this point; the step function sets them
  // before calling.
  if (viewport) defaults = r->body;
  int32_t count = 0;
  const EntityField* const* fields = zeb_DwgBodyFields(type, &count);
  for (int32_t i = 0; i < count; ++i) {
    const EntityField& f = *fields[i];
    if (f.fromRelease > release) continue;
    void* p = zeb_EntityFieldAddress(r, &f);
    // The answer depends on the file's own entity flags and optional bits, so both must be in the
    // record before the body is read.
    const DwgStoredField stored = zeb_DwgStored(type, f, r->OptionalBits, r->EntityFlags, release);
    if (stored.stored) {
      switch (f.dwgCodec) {
        case DwgFieldCodec::None: break;
        case DwgFieldCodec::Real: *static_cast<double*>(p) = v.get<double>(); break;
        case DwgFieldCodec::Byte: storeNumber(r, f, v.get<uint8_t>()); break;
        case DwgFieldCodec::Short: storeNumber(r, f, v.get<int16_t>()); break;
        case DwgFieldCodec::String:
        case DwgFieldCodec::AttdefString: *static_cast<char**>(p) = readString(v, f.aux); break;
        default: {  // a point or a vector
          Vec3& point = *static_cast<Vec3*>(p);
          // The entity's elevation stands in as z for a point stored with two coordinates. A
          // stored z follows y in the file and replaces it.
          point = v.xy(elevation);
          if (stored.z) point.z = v.get<double>();
          break;
        }
      }
    }
    // Once the view has overrun, this field and each one after it get their defaults back. A point
    // cut off after its x is therefore restored whole, not left with a zero y.
    if (viewport && v.over) {
      const auto offset = static_cast<const unsigned char*>(p) - reinterpret_cast<const unsigned char*>(&r->body);
      std::memcpy(p, reinterpret_cast<const unsigned char*>(&defaults) + offset, fieldBytes(f.kind));
    }
  }
  // A point the body does not carry but the header elevation gives (the POLYLINE start).
  const EntityLayout* layout = zeb_EntityLayout(type);
  for (int i = 0; i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    if (f.kind == FieldKind::Point && f.dwgCodec == DwgFieldCodec::None && f.traits == FieldTraits::LevelZ)
      *static_cast<Vec3*>(zeb_EntityFieldAddress(r, &f)) = Vec3{0, 0, elevation};
  }
}

// The common fields after the head, in the order of their list (entity_record.h).
void readCommon(View& v, int type, EntityRecord* r, int32_t release) {
  // Read ahead of the loop because the question of which common fields the record holds is
  // answered from the record itself.
  if (r->EntityFlags & kFlagExtra) r->ExtraFlags = v.get<uint8_t>();
  for (const CommonFieldRow& row : kCommonFields) {
    const bool held = zeb_HoldsCommon(*r, row.field);
    switch (row.field) {
      case CommonField::Xdata: {
        if (!held) break;
        int32_t n = v.get<int16_t>();
        if (n < 0 || n > kXdataLimit) n = 0;
        if (n > 0 && n <= v.n - v.at) {
          r->Xdata = zeb_NewXdataBuffer(n);
          if (r->Xdata) {
            std::memcpy(r->Xdata->data, v.p + v.at, static_cast<std::size_t>(n));
            r->Xdata->used = static_cast<int16_t>(n);
          } else {
            v.noMemory = true;
          }
        }
        // When the length reaches past the record nothing was copied above, and this skip then
        // marks the overrun.
        v.skip(n);
        break;
      }
      case CommonField::Color: r->Color = held ? v.get<uint8_t>() : kColorByLayer; break;
      case CommonField::LineType:
        r->LineType = kLineTypeByLayer;
        if (!held) break;
        if (release >= 11) {
          r->LineType = v.get<int16_t>();
        } else {
          // Before release 11 the linetype is a single byte, which has no room for the by-block
          // constant, so 255 stands for it.
          const uint8_t b = v.get<uint8_t>();
          r->LineType = b == 255 ? kLineTypeByBlock : b;
        }
        break;
      case CommonField::Elevation:
        // For these types from release 10 on, the flag means that all z values are 0 and no number
        // follows. Reading one would swallow the start of the next field.
        if (held && !(release >= 10 && zeb_FlatZType(type))) r->Elevation = v.get<double>();
        break;
      case CommonField::Thickness:
        if (held) r->Thickness = v.get<double>();
        break;
      case CommonField::Handle: {
        if (!held) break;
        const int32_t n = v.get<uint8_t>();
        // At most 8 bytes are kept. A handle of 10 bytes stores 8 and skips 2, so the fields
        // behind it stay aligned.
        const int32_t kept = std::min(n, 8);
        v.take(r->Handle, kept);
        v.skip(n - kept);
        r->HandleLength = static_cast<int16_t>(kept);
        break;
      }
      case CommonField::Space:
        if (held) r->Space = v.get<int16_t>();
        break;
      case CommonField::Layer: break;  // in the head
    }
  }
}

// False when the viewport's VPENT entry could not be loaded for want of memory.
bool viewportStatus(DrawingDatabase* db, EntityRecord* r) {
  ViewportBody& vp = r->body.Viewport;
  int32_t status = 0;
  int8_t flags = 0;
  if (!zeb_Delivered(zeb_AccessTableShort(kRead, db, tf::VpentStatus, vp.Number, &status)) ||
      !zeb_Delivered(zeb_AccessTableByte(kRead, db, tf::VpentFlags, vp.Number, &flags))) {
    // A failed read has two meanings. If the table is still in the file and the number is valid,
    // loading it failed, which is an error. A missing table or a number out of range simply gives
    // status 0.
    if (zeb_TableDescriptorOf(db, kVpentTable)->state == kTableInFile && vp.Number >= 0 &&
        vp.Number < zeb_TableCount(db, kVpentTable))
      return false;
    status = 0;
    flags = 0;
  }
  // An entry with flags but no status counts as status 1.
  if (status == 0 && flags != 0) status = 1;
  vp.Status = static_cast<int16_t>(status);
  vp.VpentFlags = static_cast<uint8_t>(flags);
  return true;
}

// Follows a jump record: the target section, its range end and the cursor's stream for it.
int32_t followJump(EntityCursor* c, int32_t address) {
  DrawingDatabase* db = c->database;
  const DwgFileHeader* image = db->fileHeader;
  const int32_t fileSize = zeb_ImageLong(image, kFileSize);
  // Unsigned, so the top bit can be tested. The two highest bits choose the section and the low 28
  // give the offset in it: 0x40000100 leads 256 bytes into the block section, 0x80000020 leads 32
  // bytes into the extra one.
  const auto bits = static_cast<uint32_t>(address);
  const int32_t offset = static_cast<int32_t>(bits & 0x0FFFFFFF);
  int64_t target;
  BinaryStream* stream;
  if (bits & 0x80000000u) {
    target = int64_t{zeb_ImageLong(image, kExtraStart)} + offset;
    c->rangeEnd = fileSize;
    stream = c->auxStream;
  } else if (bits & 0x40000000u) {
    target = int64_t{zeb_ImageLong(image, kBlockStart)} + offset;
    c->rangeEnd = zeb_ImageLong(image, kExtraStart);
    stream = c->blockStream;
  } else {
    // With neither bit set, the address counts from the start of the file, not from a section.
    target = address;
    c->rangeEnd = zeb_ImageLong(image, kEntityEnd);
    stream = c->entityStream;
  }
  if (!stream || target < 0 || target > INT32_MAX) return kStepFailed;
  c->current = stream;
  if (zeb_SeekStream(stream, static_cast<int32_t>(target)) < 0) return kStepFailed;
  // The caller's local stream may no longer be the current one, so control returns here, and the
  // next step picks up the new stream and range.
  return kStepSkipped;
}

int32_t step(EntityCursor* c) {
  DrawingDatabase* db = c->database;
  BinaryStream* s = c->current;
  if (!db || !s || !db->fileHeader) return kStepFailed;
  const int32_t release = db->release;
  // As large as the largest positive 16-bit length, so no record length read below can overrun it.
  uint8_t record[kMaxRecord];
  for (;;) {
    // A nested cursor that reaches its range end finishes its block, while the outermost one ends
    // the walk.
    if (zeb_TellStream(s) >= c->rangeEnd) return c->parent ? kStepLast : kStepEnd;
    // A walk reads each record once, so it reads no more heads than the file could hold: more means
    // jumps that lead round in a circle.
    if (++c->dwgHeads > zeb_ImageLong(db->fileHeader, kFileSize) / kHeadBytes + 1) return kStepFailed;
    zeb_SetStreamCrc(s, kCrcSeed);
    if (zeb_ReadStream(s, record, kHeadBytes) != kHeadBytes) return kStepFailed;
    const int type = record[0];
    int16_t length;
    std::memcpy(&length, record + 2, 2);
    if (length < 1) return kStepFailed;
    // Deleted records are passed over inside this call, whereas unknown types below are reported
    // as skipped.
    if (type >= 128) {  // deleted
      if (length < kHeadBytes || zeb_SkipStream(s, length - kHeadBytes) < 0) return kStepFailed;
      continue;
    }
    c->type = static_cast<int16_t>(type);
    if (type == kEntityNone) return kStepSkipped;  // only its head is passed over
    if (type == kEntityTemp) {
      int32_t address;
      // In a jump record the address takes the place of the layer and the optional bits.
      std::memcpy(&address, record + 4, 4);
      return followJump(c, address);
    }
    const EntityLayout* layout = zeb_EntityLayout(type);
    if (!layout || !layout->held) {
      if (length < kHeadBytes || zeb_SkipStream(s, length - kHeadBytes) < 0) return kStepFailed;
      return kStepSkipped;
    }
    const bool withCrc = release >= 11;
    const int32_t tail = withCrc ? 2 : 0;
    if (length < kHeadBytes + tail) return kStepFailed;
    // For a 40-byte record of release 11, 8 bytes of head are already read, 30 follow here and the
    // last 2 are the checksum.
    const int32_t rest = length - kHeadBytes - tail;
    if (rest > 0 && zeb_ReadStream(s, record + kHeadBytes, rest) != rest) return kStepFailed;
    const uint16_t computed = zeb_GetStreamCrc(s);
    uint16_t stored = 0;
    if (withCrc && zeb_ReadStream(s, &stored, 2) != 2) return kStepFailed;

    EntityRecord* r = c->record;
    // Fields the file leaves out, such as the elevation, must read as 0. This frees nothing:
    // pointers left from the previous entity are simply overwritten.
    std::memset(r, 0, sizeof *r);
    r->EntityFlags = record[1];
    std::memcpy(&r->Layer, record + 4, 2);
    std::memcpy(&r->OptionalBits, record + 6, 2);
    // Ends before the checksum, so those two bytes cannot be taken for field data.
    View v{record, length - tail, kHeadBytes};
    readCommon(v, type, r, release);
    // Setting the defaults may replace the flags, and readBody needs the file's flags to know
    // which coordinates are stored.
    const uint16_t flags = r->EntityFlags;
    zeb_EntityDefaults(type, r);
    r->EntityFlags = flags;  // the file's flags, not a new record's
    if (type == kEntitySeqend) v.skip(4);  // the owner's address, not kept
    else readBody(v, type, r, release);
    // Copied before the failure tests, so the cursor describes the record even when the step
    // fails.
    c->flags = r->EntityFlags;
    c->optionalBits = r->OptionalBits;
    c->layer = r->Layer;

    if ((v.over && type != kEntityViewport) || v.noMemory) return kStepFailed;
    if (type == kEntityPolyline) {
      const Vec3& n = r->body.Polyline.Normal;
      // Vertices take their normal from the polyline before them, so it is kept in the cursor from
      // one step to the next. An all-zero one becomes 0, 0, 1.
      c->dwgPolylineNormal[0] = n.x, c->dwgPolylineNormal[1] = n.y, c->dwgPolylineNormal[2] = n.z;
    } else if (type == kEntityVertex) {
      VertexBody& vx = r->body.Vertex;
      // A vertex without an end width of its own has the same width at both ends.
      if (!(r->OptionalBits & kVertexFields[VertexField::EndWidth].bit)) vx.EndWidth = vx.StartWidth;
      const double* n = c->dwgPolylineNormal;
      vx.Normal = (n[0] == 0 && n[1] == 0 && n[2] == 0) ? Vec3{0, 0, 1} : Vec3{n[0], n[1], n[2]};
    } else if (type == kEntityViewport && !viewportStatus(db, r)) {
      return kStepFailed;
    }
    const bool crcBad = withCrc && zeb_IsCrcOn(s) && stored != computed;
    if (db->dxfFatal) return kStepFailed;
    switch (type) {
      // A bad checksum stops the walk at a block, its end or an insert, the records that change
      // where reading goes on. Other entities are still delivered, with a warning.
      case kEntityBlock: return crcBad ? kStepFailed : kStepBlock;
      case kEntityEndblk: return crcBad ? kStepFailed : kStepLast;
      case kEntityInsert: return crcBad ? kStepFailed : kStepInsert;
      default: return crcBad ? kStepWarning : kStepEntity;
    }
  }
}

}  // namespace

int32_t zeb_DwgRelease(const unsigned char* versionText, int32_t* error) {
  // Callers may pass null when they do not want the error. The text needs at least six readable
  // bytes but no terminator.
  int32_t ignored = 0;
  if (!error) error = &ignored;
  if (!versionText) {
    *error = kErrNotDrawing;
    return 0;
  }
  return releaseOf(versionText, error);
}

DrawingDatabase* zeb_OpenDwgChecked(FileName* name, DrawingDatabase* db) { return openDwg(name, db, true); }
// Unchecked only means that mismatches go unnoticed; the checksum bytes of release 11 are still
// read and passed over.
DrawingDatabase* zeb_OpenDwgUnchecked(FileName* name, DrawingDatabase* db) { return openDwg(name, db, false); }

int32_t zeb_DwgEntityStep(EntityCursor* cursor) {
  if (!cursor || !cursor->record) return kStepFailed;
  return step(cursor);
}

const TableReader* zeb_DwgTableReader() { return &kReader; }

const EntityField* const* zeb_DwgBodyFields(int32_t type, int32_t* count) {
  // An unknown type answers null with count 0. Otherwise the array belongs to the shared order,
  // lives until the program ends and must not be freed.
  const bool known = type >= 0 && type < kEntityTypeCount;
  *count = known ? bodyOrder().count[static_cast<std::size_t>(type)] : 0;
  return known ? bodyOrder().fields[static_cast<std::size_t>(type)].data() : nullptr;
}

DwgStoredField zeb_DwgStored(int32_t type, const EntityField& f, uint16_t opt, uint16_t entityFlags,
                             int32_t release) {
  if (f.fromRelease > release) return {false, false};
  // A field with no bit is in every record of its type.
  const bool present = f.bit == 0 || (opt & f.bit) != 0;
  const bool flat = (entityFlags & kFlagElevation) != 0;
  // The bit the row's aux names: below release 10 whether a corner's z is there (for the types that
  // say so, entity_layouts.h), or that a point is absent.
  const bool auxSet = (opt & f.aux) != 0;
  const EntityLayout* layout = zeb_EntityLayout(type);
  const bool givenZ = layout && layout->givenZ != GivenZBits::None && auxSet;
  switch (f.dwgCodec) {
    case DwgFieldCodec::None: return {false, false};
    case DwgFieldCodec::XY: return {present, false};
    case DwgFieldCodec::XYZ:
    case DwgFieldCodec::Vector: return {present, true};
    // From release 10 a clear flag means x, y and z are stored, 24 bytes, and a set flag means x
    // and y only, 16 bytes. Release 9 asks the optional bit instead.
    case DwgFieldCodec::XYFlatZ: return {true, release >= 10 ? !flat : givenZ};
    case DwgFieldCodec::XYOptZ: return {true, auxSet};
    case DwgFieldCodec::XYZFrom10: return {present, release >= 10};
    case DwgFieldCodec::XYUnlessBit: return {!auxSet, false};
    case DwgFieldCodec::AttdefString: return {present && type == kEntityAttdef, false};
    case DwgFieldCodec::Real:
    case DwgFieldCodec::Byte:
    case DwgFieldCodec::Short:
    case DwgFieldCodec::String: return {present, false};
  }
  return {false, false};
}

const unsigned char* zeb_DwgTableSentinel(int32_t tableId) {
  // sentinelOf does not check its index, so an unknown id is turned away here.
  return zeb_TableKind(tableId) ? sentinelOf(tableId) : nullptr;
}
