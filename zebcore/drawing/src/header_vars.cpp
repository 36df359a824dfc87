/*
 * Reads and writes a drawing's header variables by id, with one accessor for each family of
 * values. An accessor first passes gate, which checks the id's row against the family and the
 * drawing's release, and then moves the value to or from the header record, the file header image
 * or the database itself. Name references are built on the short accessor and split times on the
 * raw time accessor, so they share its checks and corrections. The rest fills a new record with
 * defaults and converts dates, times, code page names and hexadecimal handles.
 */
#include "header_vars.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "database.h"
#include "table_fields.h"

namespace {

using K = ValueKind;

// The highest first release among the ids a family knows: below it an unknown id may still belong to a
// later release, so it answers "not in this release" rather than "unknown".
int32_t highestFrom(AccKind family) {
  // Filled on the first call for a family; 0 means not worked out yet.
  static int32_t cache[kAccKindCount] = {};
  int32_t& value = cache[static_cast<int>(family)];
  if (value == 0)
    for (const HeaderVarDef& row : kHeaderVars)
      if (zeb_HeaderRowTakes(family, row)) value = std::max<int32_t>(value, row.from);
  return value;
}

// Steps shared by every accessor: the header must exist, the id must be known to the family and
// accepted in the drawing's release.
int32_t gate(AccKind family, DrawingDatabase* db, int32_t id, const HeaderVarDef** out) {
  // The row is handed out only together with kAccessDone. That code is 0, which lets callers
  // return early on a nonzero status and use the row without a null test.
  if (!db || !db->header) return kAccessUnknown;
  const HeaderVarDef* row = zeb_HeaderVarDef(id);
  if (row && zeb_HeaderRowTakes(family, *row)) {
    if (db->release < row->from) return kAccessNotInRelease;
    // Image values live in the file header, which a database may lack even when it has a header
    // record.
    if (row->store == HvStore::Image && !db->fileHeader) return kAccessUnknown;
    *out = row;
    return kAccessDone;
  }
  // An id that belongs to another family also ends here. If the newest id of the family starts at
  // release 13, an unknown id gives kAccessNotInRelease in a release 12 drawing and kAccessUnknown
  // in release 13.
  return db->release < highestFrom(family) ? kAccessNotInRelease : kAccessUnknown;
}

// Called after the value has been copied out: a checksum mismatch changes the status of a read but
// does not withhold the value.
int32_t readDone(DrawingDatabase* db) { return db->header->crcMismatch ? kAccessCrcWarning : kAccessDone; }

// Needs a header that gate has already checked. The result is null for an id with no offset in the
// record.
unsigned char* slot(DrawingDatabase* db, int32_t id) {
  const int32_t offset = zeb_HeaderVarOffset(id);
  return offset < 0 ? nullptr : db->header->data + offset;
}
char* textSlot(DrawingDatabase* db, int32_t id) { return reinterpret_cast<char*>(slot(db, id)); }

// Copying the bytes puts no alignment demand on the offsets in the record.
int16_t loadShort(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void storeShort(unsigned char* p, int32_t value) {
  // Keeps the low 16 bits, so 65535 is stored as -1 and 40000 as -25536.
  const int16_t v = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
  std::memcpy(p, &v, 2);
}

int32_t storedLength(DrawingDatabase* db, int32_t target) {
  if (target == hv::Menu) {  // the first part, and the second when the first is full
    const int32_t first = zeb_StoredTextLength(textSlot(db, hv::MenuFirst), 14);
    return first + (first == 14 ? zeb_StoredTextLength(textSlot(db, hv::MenuSecond), 45) : 0);
  }
  const HeaderVarDef* row = zeb_HeaderVarDef(target);
  return zeb_StoredTextLength(textSlot(db, target), row->capacity);
}

// Where each id held in the record lies in it, worked out at compile time from the rows.
constexpr auto kOffsets = [] {
  std::array<int32_t, kHeaderVarCount> offsets{};
  for (std::size_t i = 0; i < kHeaderVarCount; ++i) offsets[i] = hv::recordOffset(kHeaderVars[i].id);
  return offsets;
}();

// Valid only for a row inside kHeaderVars, such as zeb_HeaderVarDef returns.
std::size_t rowIndex(const HeaderVarDef* row) { return static_cast<std::size_t>(row - kHeaderVars); }

}  // namespace

const HeaderVarDef* zeb_HeaderVarDef(int32_t id) {
  // Every header access and table count starts here: one slot per id, made from the rows at compile time.
  static constexpr int32_t kLastId = kHeaderVars[kHeaderVarCount - 1].id;
  static constexpr auto kRowOfId = [] {
    std::array<int16_t, kLastId + 1> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < kHeaderVarCount; ++i) rows[kHeaderVars[i].id] = static_cast<int16_t>(i);
    return rows;
  }();
  // The range tests must come first, since they guard the array index. A -1 in the array marks an
  // id without a row.
  if (id < 0 || id > kLastId || kRowOfId[id] < 0) return nullptr;
  return &kHeaderVars[kRowOfId[id]];
}

// A name can have several rows, each for a span of releases. When none covers the release, the
// first row of that name is returned, so a result alone does not prove that the variable exists in
// that release. Case matters in the comparison.
const DxfHeaderVar* zeb_FindDxfHeaderVar(const char* name, int32_t release) {
  if (!name) return nullptr;
  const DxfHeaderVar* first = nullptr;
  for (const DxfHeaderVar& row : kDxfHeaderVars) {
    if (std::strcmp(row.name, name) != 0) continue;
    if (release >= row.first && release <= row.last) return &row;
    if (!first) first = &row;
  }
  return first;
}

int32_t zeb_HeaderVarOffset(int32_t id) {
  const HeaderVarDef* row = zeb_HeaderVarDef(id);
  return row ? kOffsets[rowIndex(row)] : -1;
}

namespace {

// Moves a fixed-size value kept in the record (points, reals, date/time counts). Point2 access to the
// ids stored with room for z moves x and y and keeps z.
template <AccKind F, int N>
int32_t accessPlain(int32_t dir, DrawingDatabase* db, int32_t id, void* buffer) {
  // Cleared before the checks, so a failed read leaves zeros rather than old contents.
  if (dir == kRead && buffer) std::memset(buffer, 0, N);
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(F, db, id, &row)) return status;
  // Tested after the gate, so a call without a buffer still learns whether the id is too new for
  // the drawing.
  if (!buffer) return kAccessUnknown;
  if (dir == kRead) {
    std::memcpy(buffer, slot(db, id), N);
    return readDone(db);
  }
  std::memcpy(slot(db, id), buffer, N);
  return kAccessDone;
}

}  // namespace

int32_t zeb_AccessHeaderPoint3(int32_t dir, DrawingDatabase* db, int32_t id, double* xyz) {
  return accessPlain<AccKind::Point3, 24>(dir, db, id, xyz);
}

int32_t zeb_AccessHeaderPoint2(int32_t dir, DrawingDatabase* db, int32_t id, double* xy) {
  return accessPlain<AccKind::Point2, 16>(dir, db, id, xy);
}

int32_t zeb_AccessHeaderReal(int32_t dir, DrawingDatabase* db, int32_t id, double* value) {
  return accessPlain<AccKind::Real, 8>(dir, db, id, value);
}

int32_t zeb_AccessHeaderTimeRaw(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* dayAndMs) {
  return accessPlain<AccKind::Date, 8>(dir, db, id, dayAndMs);
}

int32_t zeb_HeaderShortOr(DrawingDatabase* db, int32_t id, int32_t fallback) {
  // Writers ask for a few settings at every record: a short held in the record is read straight.
  const HeaderVarDef* row = zeb_HeaderVarDef(id);
  // Only kinds stored as a plain short qualify. Release, Length and image values go through the
  // accessor below, which knows where to get them.
  if (db && db->header && row && row->store == HvStore::Record && db->release >= row->from &&
      (row->kind == K::Short || row->kind == K::TableIndex || row->kind == K::CodePage))
    return loadShort(db->header->data + kOffsets[rowIndex(row)]);
  int32_t value = 0;
  return zeb_Delivered(zeb_AccessHeaderShort(kRead, db, id, &value)) ? value : fallback;
}

int32_t zeb_AccessHeaderShort(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* value) {
  if (dir == kRead && value) *value = 0;
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::Short, db, id, &row)) return status;
  if (!value) return kAccessUnknown;
  if (dir == kRead) {
    // Kind is tested before store, because Release and Length are not read as shorts from either
    // place.
    if (row->kind == K::Release) *value = db->release;
    else if (row->kind == K::Length) *value = storedLength(db, row->aux);
    else if (row->store == HvStore::Image) *value = zeb_ImageShort(db->fileHeader, row->aux);
    else *value = loadShort(slot(db, id));
    return readDone(db);
  }
  if (row->kind == K::Length) return kAccessUnknown;  // computed, cannot be set
  if (row->kind == K::Release) {
    // This changes what gate accepts in later calls; the values already in the record are not
    // converted here.
    db->release = static_cast<int16_t>(*value);
    return kAccessDone;
  }
  int32_t v = *value;
  int32_t status = kAccessDone;
  if (id == hv::Handling && db->release >= 13) v = 1;  // always on in the raised releases
  // Both -1 and 300 are stored as 256, and kAccessCorrected tells the caller that the stored value
  // differs from the one given.
  if (id == hv::Cecolor && (v < 0 || v > 256)) {       // outside 0..256 becomes by layer
    v = 256;
    status = kAccessCorrected;
  }
  // The test looks at the 16-bit value that would be stored, so 40000 counts as negative (-25536)
  // and becomes 0 as well.
  if ((id == hv::Clayer || id == hv::Celtype || id == hv::Textstyle) && static_cast<int16_t>(v) < 0) {
    v = 0;
    status = kAccessCorrected;
  }
  if (row->store == HvStore::Image) zeb_SetImageShort(db->fileHeader, row->aux, static_cast<int16_t>(v));
  else storeShort(slot(db, id), v);
  return status;
}

int32_t zeb_AccessHeaderString(int32_t dir, DrawingDatabase* db, int32_t id, char* text, int32_t size) {
  if (dir == kRead && text && size > 0) text[0] = '\0';
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::String, db, id, &row)) return status;
  if (!text) return kAccessUnknown;
  if (dir == kRead) {
    if (row->kind == K::Menu) {
      // Room for 14 and 45 characters and the terminator.
      char whole[60];
      const int32_t first = zeb_StoredTextLength(textSlot(db, hv::MenuFirst), 14);
      std::memcpy(whole, textSlot(db, hv::MenuFirst), static_cast<std::size_t>(first));
      const int32_t second = zeb_StoredTextLength(textSlot(db, hv::MenuSecond), 45);
      std::memcpy(whole + first, textSlot(db, hv::MenuSecond), static_cast<std::size_t>(second));
      whole[first + second] = '\0';
      zeb_DeliverText(text, size, whole, 59);
    } else if (row->kind == K::Handle) {
      zeb_HandleToHex(slot(db, id), text, size);
    } else if (row->store == HvStore::Record) {
      zeb_DeliverText(text, size, textSlot(db, id), row->capacity);
    }
    return readDone(db);
  }
  switch (row->kind) {
    case K::Menu: {
      // The first 14 characters are the first part; the rest (at most 45) the second.
      zeb_StoreText(textSlot(db, hv::MenuFirst), 14, K::Word, text);
      // Without this test, text + 14 would point beyond the terminator of a shorter text.
      const bool longer = std::strlen(text) > 14;
      // Written even when the text fits the first part, so the tail of an earlier, longer value is
      // not joined on at the next read.
      zeb_StoreText(textSlot(db, hv::MenuSecond), 45, K::Word, longer ? text + 14 : "");
      return kAccessDone;
    }
    case K::Handle: {
      // Parsed into a local first, so text that is not a handle leaves the stored one unchanged.
      unsigned char handle[8];
      if (!zeb_HandleFromHex(text, handle)) return kAccessUnknown;
      std::memcpy(slot(db, id), handle, 8);
      return kAccessDone;
    }
    default:
      if (row->store == HvStore::Record) zeb_StoreText(textSlot(db, id), row->capacity, row->kind, text);
      return kAccessDone;
  }
}

int32_t zeb_AccessHeaderBytes(int32_t dir, DrawingDatabase* db, int32_t id, unsigned char* bytes, int32_t size) {
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::Bytes, db, id, &row)) return status;
  const int32_t n = zeb_StoredSize(row->kind, row->capacity);
  // The whole stored field is moved or nothing is; a larger buffer is accepted and only its first
  // n bytes are used.
  if (!bytes || size < n) return kAccessUnknown;
  if (dir == kRead) {
    std::memcpy(bytes, slot(db, id), static_cast<std::size_t>(n));
    return readDone(db);
  }
  std::memcpy(slot(db, id), bytes, static_cast<std::size_t>(n));
  return kAccessDone;
}

int32_t zeb_AccessHeaderLong(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* value) {
  if (dir == kRead && value) *value = 0;
  // Applies to every long, even one kept in the record. A null database passes on to gate, which
  // gives the same answer.
  if (db && !db->fileHeader) return kAccessUnknown;
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::Long, db, id, &row)) return status;
  if (!value) return kAccessUnknown;
  if (dir == kRead) {
    if (row->store == HvStore::Image) *value = zeb_ImageLong(db->fileHeader, row->aux);
    else std::memcpy(value, slot(db, id), 4);
    return readDone(db);
  }
  zeb_TableNamesChanged();  // the tables' counts are among them
  if (row->store == HvStore::Image) zeb_SetImageLong(db->fileHeader, row->aux, *value);
  else std::memcpy(slot(db, id), value, 4);
  return kAccessDone;
}

int32_t zeb_AccessHeaderByte(int32_t dir, DrawingDatabase* db, int32_t id, int8_t* value) {
  if (dir == kRead && value) *value = 0;
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::Byte, db, id, &row)) return status;
  if (!value) return kAccessUnknown;
  // Null for an id without a place in the record: a read then leaves the 0 set above, and a write
  // stores nothing.
  unsigned char* p = slot(db, id);
  if (dir == kRead) {
    if (p) std::memcpy(value, p, 1);
    return readDone(db);
  }
  if (p) std::memcpy(p, value, 1);
  return kAccessDone;
}

int32_t zeb_AccessHeaderTime(int32_t dir, DrawingDatabase* db, int32_t id, DateTimeRecord* record) {
  if (dir == kRead && record) *record = DateTimeRecord{};
  if (!record) {
    // The gate still runs without a record, so an id too new for the drawing is reported as such.
    const HeaderVarDef* row = nullptr;
    int32_t status = gate(AccKind::Date, db, id, &row);
    return status ? status : kAccessUnknown;
  }
  const bool calendar = id == hv::Tdcreate || id == hv::Tdupdate;  // the others are elapsed times
  int32_t raw[2] = {0, 0};
  if (dir == kRead) {
    const int32_t status = zeb_AccessHeaderTimeRaw(kRead, db, id, raw);
    if (!zeb_Delivered(status)) return status;
    if (calendar) zeb_JulianToDate(raw[0], &record->month, &record->day, &record->year);
    else record->day = raw[0];
    // Reading rounds to whole seconds, so a value read and written back can change: 1499 ms reads
    // as 1 second and is stored as 1000.
    zeb_MillisecondsToTime(raw[1], &record->hours, &record->minutes, &record->seconds);
    return status;
  }
  // For elapsed times the day field holds a count of days, and month and year are ignored.
  raw[0] = calendar ? zeb_DateToJulianChecked(record->month, record->day, record->year) : record->day;
  raw[1] = zeb_TimeToMilliseconds(record->hours, record->minutes, record->seconds);
  return zeb_AccessHeaderTimeRaw(kWrite, db, id, raw);
}

namespace {

// An entry's position plus one is the number stored in the drawing: "ascii" is 1 and "ansi_1252"
// is 24. Inserting or reordering names would change the meaning of stored numbers, so a new name
// belongs at the end.
const char* const kCodePages[] = {
    "ascii",  "iso8859-1", "iso8859-2", "iso8859-3", "iso8859-4", "iso8859-5", "iso8859-6", "iso8859-7",
    "iso8859-8", "iso8859-9", "dos437", "dos850", "dos852", "dos855", "dos857", "dos860", "dos861",
    "dos863", "dos864", "dos865", "dos869", "dos932", "mac-roman", "ansi_1252", "big5", "dos866", "johab",
    "ksc5601", "gb2312"};
constexpr int32_t kCodePageCount = static_cast<int32_t>(std::size(kCodePages));

// Reads the name of entry `index` of the table whose name field is given; empty when there is none.
void entryName(DrawingDatabase* db, int32_t tableId, int32_t index, char* text, int32_t size) {
  const TableKindDef* table = zeb_TableKind(tableId);
  const int32_t status = zeb_AccessTableString(kRead, db, table->nameField, index, text, size);
  if (!zeb_Delivered(status) && size > 0) text[0] = '\0';
}

// Cuts a value that is too long to size - 1 characters and still terminates it.
void deliver(char* text, int32_t size, const char* value) {
  if (size <= 0) return;
  std::snprintf(text, static_cast<std::size_t>(size), "%s", value);
}

}  // namespace

int32_t zeb_AccessHeaderNameRef(int32_t dir, DrawingDatabase* db, int32_t id, char* text, int32_t size) {
  if (dir == kRead && text && size > 0) text[0] = '\0';
  const HeaderVarDef* row = nullptr;
  if (int32_t status = gate(AccKind::NameRef, db, id, &row)) return status;
  if (!text) return kAccessUnknown;
  const int32_t tableId = row->kind == K::TableIndex ? row->aux : 0;
  // Null for a row that is not a table index. Such an id must be caught by its own branch before
  // the branches that use a table.
  const TableKindDef* table = tableId ? zeb_TableKind(tableId) : nullptr;

  if (dir == kRead) {
    int32_t index = 0;
    // The id must also be accepted by the short family. The status is kept and returned with the
    // name, so a checksum warning on the index reaches the caller.
    const int32_t status = zeb_AccessHeaderShort(kRead, db, id, &index);
    if (!zeb_Delivered(status)) return status;
    if (id == hv::Dwgcodepage) {
      // zeb_CodePageName appends to the buffer, so this relies on the text having been emptied on
      // entry.
      zeb_CodePageName(index, text, size);
    } else if (id == hv::Celtype && (index == 32766 || index == 32767)) {
      // These two indexes stand for names that are not entries of the table, so they must not
      // reach the table lookup.
      deliver(text, size, index == 32766 ? "BYBLOCK" : "BYLAYER");
    } else if (id == hv::Dimstyle && index < 0) {
      deliver(text, size, "*UNNAMED");
    } else if (index >= 0) {
      // Another negative index refers to no entry and leaves the text empty.
      entryName(db, tableId, index, text, size);
    }
    return status;
  }

  int32_t value = 0;
  if (id == hv::Dwgcodepage) {
    value = zeb_CodePageFromName(text);
  } else if (id == hv::Celtype && (strcasecmp(text, "BYBLOCK") == 0 || strcasecmp(text, "BYLAYER") == 0)) {
    value = strcasecmp(text, "BYBLOCK") == 0 ? 32766 : 32767;
  } else if (id == hv::Dimstyle && strcasecmp(text, "*UNNAMED") == 0) {
    value = -1;
  } else if ((id == hv::Ucsname || id == hv::Pucsname) && text[0] == '\0') {
    value = -1;
  } else {
    value = zeb_FindTableName(db, text, table->countId, table->nameField);
    // A name not found in the table falls back by id: the current linetype to BYLAYER, the current
    // layer and text style to entry 0, the others to -1. The status does not tell the caller about
    // this.
    if (value < 0) value = id == hv::Celtype ? 32767 : (id == hv::Clayer || id == hv::Textstyle) ? 0 : -1;
  }
  return zeb_AccessHeaderShort(kWrite, db, id, &value);
}

void zeb_ApplyHeaderDefaults(HeaderRecord* record, int32_t release) {
  // Clearing first gives zeros to kinds the switch does not handle, such as handles and dates.
  std::memset(record, 0, sizeof(HeaderRecord));
  for (const HeaderVarDef& row : kHeaderVars) {
    const int32_t offset = zeb_HeaderVarOffset(row.id);
    if (offset < 0) continue;
    unsigned char* p = record->data + offset;
    switch (row.kind) {
      case K::Point3: std::memcpy(p, row.def, 24); break;
      case K::Point2: std::memcpy(p, row.def, 16); break;
      case K::Real: std::memcpy(p, row.def, 8); break;
      case K::Short:
      case K::TableIndex: storeShort(p, static_cast<int32_t>(row.def[0])); break;
      case K::Long: {
        const int32_t v = static_cast<int32_t>(row.def[0]);
        std::memcpy(p, &v, 4);
        break;
      }
      // The step through int32_t matters for a negative default, because converting a negative
      // double directly to unsigned char is undefined.
      case K::Byte: *p = static_cast<unsigned char>(static_cast<int32_t>(row.def[0])); break;
      case K::String:
      case K::Word:
      case K::Name:
        if (row.defText) zeb_StoreText(reinterpret_cast<char*>(p), row.capacity, row.kind, row.defText);
        break;
      default: break;
    }
  }
  // These depend on the release and must follow the loop, which would otherwise overwrite them
  // with the row defaults.
  storeShort(record->data + zeb_HeaderVarOffset(hv::Dwgcodepage), release <= 12 ? 1 : 24);  // "ascii" / "ansi_1252"
  storeShort(record->data + zeb_HeaderVarOffset(hv::Handling), release <= 12 ? 0 : 1);
  // The stored record sizes come from each table's layout in the given release, not from the rows.
  static constexpr int32_t kSizeIds[][2] = {{hv::UcsRecordSize, kUcsTable},
                                            {hv::VportRecordSize, kVportTable},
                                            {hv::DimstyleRecordSize, kDimstyleTable},
                                            {hv::AppidRecordSize, kAppidTable},
                                            {hv::VpentRecordSize, kVpentTable}};
  for (const auto& [id, table] : kSizeIds)
    storeShort(record->data + zeb_HeaderVarOffset(id), zeb_DwgTableRecordSize(table, release));
}

// Calendar conversions in integers, exact for every day of the Gregorian calendar.
void zeb_JulianToDate(int32_t julian, int32_t* month, int32_t* day, int32_t* year) {
  // Years are counted from March, so the leap day comes last; n counts centuries, i years and j
  // months. Day 2451545 gives n = 68, i = 99 and j = 11, hence day 1, month 11 + 2 - 12 = 1 and
  // year 100 * 19 + 99 + 1 = 2000. A null output pointer is skipped.
  int64_t l = static_cast<int64_t>(julian) + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  const int64_t d = l - 2447 * j / 80;
  l = j / 11;
  if (day) *day = static_cast<int32_t>(d);
  if (month) *month = static_cast<int32_t>(j + 2 - 12 * l);
  if (year) *year = static_cast<int32_t>(100 * (n - 49) + i + l);
}

int32_t zeb_DateToJulian(int32_t month, int32_t day, int32_t year) {
  const int64_t m = month, d = day, y = year;
  // Relies on division truncating toward zero: a is -1 for January and February, which count with
  // the previous year, and 0 from March on. For 1 January 2000 the sum is 2483334 + 336 - 51 + 1 -
  // 32075 = 2451545.
  const int64_t a = (m - 14) / 12;
  const int64_t j = (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 - (3 * ((y + 4900 + a) / 100)) / 4 +
                    d - 32075;
  return static_cast<int32_t>(j);
}

int32_t zeb_DateToJulianChecked(int32_t month, int32_t day, int32_t year) {
  // The integer conversion round-trips every valid date; a date that does not exist (30 February)
  // becomes the day it counts to, as the arithmetic gives it.
  return zeb_DateToJulian(month, day, year);
}

void zeb_MillisecondsToTime(int32_t ms, int32_t* hours, int32_t* minutes, int32_t* seconds) {
  // To the nearest whole second, in integers so a whole-second time reads back as exactly that second;
  // the last half second of a day stays in that day.
  int64_t total = (static_cast<int64_t>(ms) + 500) / 1000;
  // 86399999 ms rounds to 86400 seconds and is held at 86399, which is 23:59:59. A negative total
  // becomes 0.
  total = std::clamp<int64_t>(total, 0, 86399);
  if (hours) *hours = static_cast<int32_t>(total / 3600);
  if (minutes) *minutes = static_cast<int32_t>(total / 60 % 60);
  if (seconds) *seconds = static_cast<int32_t>(total % 60);
}

int32_t zeb_TimeToMilliseconds(int32_t hours, int32_t minutes, int32_t seconds) {
  // Computed in 64 bits because 597 hours already exceed an int32_t; the result is then held at
  // the limit instead of wrapping.
  const int64_t ms = (static_cast<int64_t>(hours) * 60 + minutes) * 60000 + static_cast<int64_t>(seconds) * 1000;
  return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

// Ignores case. Numbers start at 1, which leaves 0 to mean that the name is not known.
int32_t zeb_CodePageFromName(const char* name) {
  if (!name) return 0;
  for (int32_t i = 0; i < kCodePageCount; ++i)
    if (strcasecmp(name, kCodePages[i]) == 0) return i + 1;
  return 0;
}

int32_t zeb_CodePageName(int32_t number, char* buffer, int32_t size) {
  if (number < 1 || number > kCodePageCount || !buffer || size <= 0) return 0;
  // The name goes after the text already in the buffer, so the caller must terminate the buffer
  // first. If no terminator lies within size, nothing is written and the answer is 0; a name that
  // does not fit is cut and still answers 1.
  const std::size_t used = strnlen(buffer, static_cast<std::size_t>(size));
  if (used >= static_cast<std::size_t>(size)) return 0;
  std::snprintf(buffer + used, static_cast<std::size_t>(size) - used, "%s", kCodePages[number - 1]);
  return 1;
}

void zeb_HandleToHex(const unsigned char* handle, char* text, int32_t size) {
  if (!text || size <= 0) return;
  // Eight bytes make at most 16 digits, plus the terminator.
  char hex[17];
  int32_t n = 0;
  for (int32_t i = 0; i < 8; ++i) {
    // Zero bytes are dropped only before the first digit; later ones print as two digits. Bytes
    // ending in 01 0A give "10A", and a handle of zeros gives "0".
    if (n == 0 && handle[i] == 0) continue;
    n += std::snprintf(hex + n, sizeof hex - static_cast<std::size_t>(n), n == 0 ? "%X" : "%02X", handle[i]);
  }
  if (n == 0) hex[n++] = '0';
  hex[n] = '\0';
  std::snprintf(text, static_cast<std::size_t>(size), "%s", hex);
}

int32_t zeb_HandleFromHex(const char* text, unsigned char* handle) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  std::size_t n = 0;
  while (std::isxdigit(static_cast<unsigned char>(text[n]))) ++n;
  std::size_t rest = n;
  while (text[rest] == ' ') ++rest;
  // Spaces may surround the digits but not split them. The output is cleared only after this test,
  // so rejected text leaves the caller's bytes as they were.
  if (n == 0 || n > 16 || text[rest] != '\0') return 0;
  std::memset(handle, 0, 8);
  for (std::size_t k = 0; k < n; ++k) {  // right-aligned: the last digit is the low nibble of byte 7
    const char c = text[n - 1 - k];
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
    // Even k fills the low half of a byte and odd k the high half. In "10A", A and 0 make byte 7
    // equal to 0A, and 1 makes byte 6 equal to 01.
    handle[7 - k / 2] |= static_cast<unsigned char>(digit << (4 * (k % 2)));
  }
  return 1;
}
