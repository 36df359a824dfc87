#include "dwg_writer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "dwg_reader.h"
#include "engine_array.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "header_vars.h"
#include "shape_names.h"
#include "spool.h"
#include "stream.h"
#include "table_fields.h"
#include "xdata.h"

static_assert(std::endian::native == std::endian::little, "DWG values are copied as little-endian bytes");

namespace {

constexpr uint16_t kCrcSeed = 0xC0C1;
constexpr int32_t kMaxRecord = 0x7FFF;  // a record length is a signed 16-bit count
constexpr int32_t kBlockBit = 0x40000000;
constexpr int32_t kExtraBit = static_cast<int32_t>(0x80000000u);

// Offsets in the 94-byte file header.
constexpr int32_t kEntityStart = 20, kEntityEnd = 24, kBlockStart = 28, kBlockSize = 32, kExtraStart = 36,
                  kExtraEnd = 40;

constexpr bool startsMatchLayout() {
  for (int32_t release = 7; release <= 12; ++release)
    if (zeb_DwgEntitySectionStart(release) !=
        kDwgFileHeaderSize + zeb_DwgHeaderBytes(release) + (release >= 11 ? 18 : 0))
      return false;
  return true;
}
static_assert(startsMatchLayout(), "the entity section follows the file header, the variables and their sentinel");

constexpr unsigned char kHeaderSentinel[16] = {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30,
                                               0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01};
constexpr unsigned char kTablesBegin[16] = {0x3B, 0x91, 0x97, 0xAB, 0x07, 0x91, 0xCC, 0xCF,
                                            0x9C, 0xC1, 0x3E, 0x7A, 0xD5, 0x23, 0x6B, 0xFE};
constexpr unsigned char kTablesEnd[16] = {0x72, 0x2B, 0x7D, 0xEC, 0x3E, 0x8C, 0x88, 0x6C,
                                          0x7A, 0x72, 0x0A, 0xFD, 0xC8, 0x6C, 0x84, 0x26};
// What closes the block section in real files of release 11 and later.
constexpr unsigned char kBlocksEnd[32] = {0x8D, 0xD4, 0x82, 0x13, 0xC1, 0x73, 0x77, 0x93, 0x85, 0x8D, 0xF5,
                                          0x02, 0x37, 0x93, 0x7B, 0xD9, 0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9,
                                          0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17};
constexpr unsigned char kAuxBegin[32] = {0x2A, 0x06, 0x2C, 0x44, 0xF5, 0x56, 0x96, 0x59, 0x32, 0xE3, 0x78,
                                         0x38, 0x11, 0x7F, 0xB4, 0xE8, 0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73,
                                         0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19};
constexpr unsigned char kAuxEnd[16] = {0xD6, 0x72, 0x2E, 0xB6, 0x56, 0x8C, 0xE0, 0x15,
                                       0x66, 0x21, 0xCD, 0x06, 0xB2, 0xF5, 0x1F, 0xE6};
constexpr int32_t kAuxBytes = 138;

// Tables in file order, with the number the auxiliary header gives each.
struct TableOrder {
  int32_t tableId, auxNumber;
};
constexpr TableOrder kTableOrder[] = {
    {kBlockTable, 1}, {kLayerTable, 2}, {kStyleTable, 3},    {kLtypeTable, 5}, {kViewTable, 6},
    {kUcsTable, 7},   {kVportTable, 8}, {kAppidTable, 9}, {kDimstyleTable, 10}, {kVpentTable, 11},
};

// Little-endian bytes of one record or section being made, on the engine's heap. A failed buffer is
// never written out, so a record is never written short.
struct Out : EngineArray<uint8_t> {
  void bytes(const void* p, std::size_t n) { append(static_cast<const uint8_t*>(p), n); }
  // Zero bytes up to `end` (nothing when the buffer already reaches it).
  void padTo(std::size_t end) {
    if (end <= count || !reserve(end - count)) return;
    std::memset(items + count, 0, end - count);
    count = end;
  }
  template <typename T> void put(T v) { bytes(&v, sizeof v); }
  void xy(const Vec3& v) { put(v.x), put(v.y); }
  void xyz(const Vec3& v) { put(v.x), put(v.y), put(v.z); }
  void crc(std::size_t from) {
    if (!failed) put(zeb_Crc16(kCrcSeed, items + from, static_cast<int32_t>(count - from)));
  }
  int32_t size() const { return static_cast<int32_t>(count); }
  void patch(std::size_t at, const void* p, std::size_t n) {
    if (!failed && at + n <= count) std::memcpy(items + at, p, n);
  }
};

bool writeAll(BinaryStream* s, const void* p, int32_t n) { return n == 0 || zeb_WriteStream(s, p, n) == n; }
bool writeOut(BinaryStream* s, const Out& o) { return !o.failed && writeAll(s, o.items, o.size()); }

// ---- entity records ----

void putString(Out& o, const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  o.put(static_cast<int16_t>(std::min<std::size_t>(n, kMaxRecord)));
  o.bytes(text, std::min<std::size_t>(n, kMaxRecord));
}

int32_t numberOf(EntityRecord* r, const EntityField& f) {
  const void* p = zeb_EntityFieldAddress(r, &f);
  if (f.kind == FieldKind::UShort) return *static_cast<const uint16_t*>(p);
  return *static_cast<const int16_t*>(p);
}

// The body as the reader decodes it, field row by field row.
void putBody(Out& o, int type, EntityRecord* r, int32_t release) {
  int32_t count = 0;
  const EntityField* const* fields = zeb_DwgBodyFields(type, &count);
  for (int32_t i = 0; i < count; ++i) {
    const EntityField& f = *fields[i];
    const DwgStoredField stored = zeb_DwgStored(type, f, r->OptionalBits, r->EntityFlags, release);
    if (!stored.stored) continue;
    const void* p = zeb_EntityFieldAddress(r, &f);
    switch (f.dwgCodec) {
      case DwgFieldCodec::None: break;
      case DwgFieldCodec::Real: o.put(*static_cast<const double*>(p)); break;
      case DwgFieldCodec::Byte: o.put(static_cast<uint8_t>(numberOf(r, f))); break;
      case DwgFieldCodec::Short: o.put(static_cast<int16_t>(numberOf(r, f))); break;
      case DwgFieldCodec::String:
      case DwgFieldCodec::AttdefString: putString(o, *static_cast<char* const*>(p)); break;
      default: {  // a point or a vector
        Vec3 point;
        std::memcpy(&point, p, sizeof point);
        o.xy(point);
        if (stored.z) o.put(point.z);
        break;
      }
    }
  }
}

// The common fields after the head, as the reader decodes them.
void putCommon(Out& o, int type, const EntityRecord* r, int32_t release) {
  if (r->EntityFlags & kFlagExtra) o.put(r->ExtraFlags);
  for (const CommonFieldRow& row : kCommonFields) {
    if (!zeb_HoldsCommon(*r, row.field)) continue;
    switch (row.field) {
      case CommonField::Xdata: {
        const int32_t n = zeb_GetXdataSize(r->Xdata);
        o.put(static_cast<int16_t>(n));
        if (n > 0) o.bytes(r->Xdata->data, static_cast<std::size_t>(n));
        break;
      }
      case CommonField::Color: o.put(static_cast<uint8_t>(r->Color)); break;
      case CommonField::LineType:
        if (release >= 11) o.put(r->LineType);
        else o.put(static_cast<uint8_t>(r->LineType == kLineTypeByBlock ? 255 : r->LineType));
        break;
      case CommonField::Elevation:
        if (!(release >= 10 && zeb_FlatZType(type))) o.put(r->Elevation);
        break;
      case CommonField::Thickness: o.put(r->Thickness); break;
      case CommonField::Handle: {
        const auto n = static_cast<uint8_t>(std::clamp<int16_t>(r->HandleLength, 0, 8));
        o.put(n);
        o.bytes(r->Handle, n);
        break;
      }
      case CommonField::Space: o.put(r->Space); break;
      case CommonField::Layer: break;  // in the head
    }
  }
}

// A DWG record holds the z of its plane points once, as the elevation: a record made from DXF may
// carry it in the points alone.
void elevationFromPoints(int type, EntityRecord* r) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  for (int i = 0; layout && layout->fields && i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    if (f.kind != FieldKind::Point || f.traits != FieldTraits::LevelZ) continue;
    r->Elevation = static_cast<const Vec3*>(zeb_EntityFieldAddress(r, &f))->z;
    return;
  }
}

// The record of the cursor's current entity: head, common fields, body, and from release 11 the CRC.
int32_t writeRecord(EntityCursor* c, BinaryStream* s, int32_t seqendValue) {
  DrawingDatabase* db = c->database;
  EntityRecord* r = c->record;
  const int type = c->type;
  const int32_t release = db->release;
  elevationFromPoints(type, r);
  if (zeb_GetXdataSize(r->Xdata) > 0) {
    zeb_MarkCommon(*r, CommonField::Xdata);
  }
  zeb_ApplyCursorFlags(c, release);
  // A colour given in its interface form (256) is by layer too: a colour byte of 0 would mean by block.
  if (r->Color == 256) r->EntityFlags &= static_cast<uint16_t>(~kFlagColor);

  Out o;
  o.put(static_cast<uint8_t>(type));
  o.put(static_cast<uint8_t>(r->EntityFlags));
  o.put(int16_t{0});  // length, filled in below
  o.put(r->Layer);
  o.put(r->OptionalBits);
  putCommon(o, type, r, release);
  if (type == kEntitySeqend) o.put(seqendValue);
  else putBody(o, type, r, release);
  const int32_t length = o.size() + (release >= 11 ? 2 : 0);
  if (length > kMaxRecord) return kDwgBadLength;  // refused whole: its length could not say where it ends
  const auto n = static_cast<int16_t>(length);
  o.patch(2, &n, 2);
  if (release >= 11) o.crc(0);
  if (o.failed) return kDwgNoMemory;
  if (o.size() != length) return kDwgBadLength;
  return writeOut(s, o) ? kDwgWritten : kDwgWriteFailed;
}

bool passedOverType(int type) {
  return type == kEntityNone || type == kEntityType5 || type == kEntityType6 || type == kEntityType10 ||
         type == kEntityBlock || type == kEntityTemp || type > kEntityViewport || type < 0;
}

// Gives a viewport of the entity section its VPENT entry: kDwgWritten, kDwgPassedOver when the table
// cannot take one more, kDwgNoMemory when it could not grow.
int32_t registerViewport(EntityCursor* c, BinaryStream* s) {
  DrawingDatabase* db = c->database;
  ViewportBody& vp = c->record->body.Viewport;
  const int32_t count = zeb_TableCount(db, kVpentTable);
  const int32_t index = count <= 0 ? 1 : count;
  if (index >= 65535) return kDwgPassedOver;
  if (zeb_AppendTableRecords(db, kVpentTable, count <= 0 ? 2 : 1) != 0) return kDwgNoMemory;
  int32_t status = vp.Status;
  int32_t address = zeb_DwgEntitySectionStart(db->release) + zeb_TellStream(s);
  auto flags = static_cast<int8_t>(vp.VpentFlags);
  zeb_AccessTableShort(kWrite, db, tf::VpentStatus, index, &status);
  zeb_AccessTableLong(kWrite, db, tf::VpentAddress, index, &address);
  zeb_AccessTableByte(kWrite, db, tf::VpentFlags, index, &flags);
  vp.Number = static_cast<int16_t>(index);
  return kDwgWritten;
}

// DWG holds a shape by its number alone. A shape read by a name that no shape file held then has none;
// the number is looked up again (the file may be found now), and without one the shape is refused
// rather than written as a number that names another shape or none.
bool shapeNumberKnown(DrawingDatabase* db, ShapeBody& shape) {
  if (shape.Number >= 0) return true;
  int32_t number = -1, style = -1;
  if (shape.Name == nullptr || !zeb_FindShapeByName(db, shape.Name, &number, &style)) return false;
  shape.Number = static_cast<int16_t>(number);
  shape.Style = static_cast<int16_t>(style);
  return true;
}

int32_t writeEntity(EntityCursor* c, BinaryStream* s) {
  const int type = c->type;
  EntityRecord* r = c->record;
  DrawingDatabase* db = c->database;
  const int32_t release = db->release;
  if (passedOverType(type)) return kDwgPassedOver;
  // Inside a polyface mesh that the release cannot hold: its vertices and its SEQEND go too.
  if (c->mode < 0) {
    if (type == kEntityVertex && (r->body.Vertex.VertexFlags & 128)) return kDwgPassedOver;
    if (type == kEntitySeqend) {
      c->mode = static_cast<int16_t>(-c->mode);
      return kDwgPassedOver;
    }
  }
  if (release < 11) {
    if (r->Space != 0 || type == kEntityViewport) return kDwgPassedOver;
    if (type == kEntityPolyline && (r->body.Polyline.PolylineFlags & 64)) {
      c->mode = static_cast<int16_t>(-std::abs(c->mode));
      return kDwgPassedOver;
    }
  }
  if (type == kEntityInsert) {
    const int32_t block = r->body.Insert.BlockNumber;
    if (block < 0 || block >= zeb_TableCount(db, kBlockTable)) return kDwgNoSuchBlock;
  }
  if (type == kEntityShape && !shapeNumberKnown(db, r->body.Shape)) return kDwgNoShapeNumber;
  int32_t seqend = 0;
  if (type == kEntitySeqend) {
    if (c->mode == kCursorEntities) seqend = zeb_DwgEntitySectionStart(release) + c->positionMark;
    else if (c->mode == kCursorBlock) seqend = c->positionMark | kBlockBit;
    else return kDwgPassedOver;
  }
  if (type == kEntityViewport) {
    zeb_ApplyCursorFlags(c, release);  // decides the viewport's space and flags first
    c->positionMark = zeb_TellStream(s);
    if (c->mode == kCursorEntities) {
      const int32_t registered = registerViewport(c, s);
      if (registered != kDwgWritten) return registered;
    }
  }
  // A SEQEND names where its owner's record starts, as real files have it.
  const int32_t start = zeb_TellStream(s);
  const int32_t result = writeRecord(c, s, seqend);
  if (result == kDwgWritten && (type == kEntityInsert || type == kEntityPolyline)) c->positionMark = start;
  return result;
}

bool usable(const EntityCursor* c, const BinaryStream* s) {
  return c && s && c->record && c->database && c->database->release >= 7 && c->database->release <= 12;
}

// ---- tables and header variables ----

// A stored value as a fixed-size field of `size` zeroed bytes: a text up to its first zero, never past
// its capacity; any other value as its bytes.
void fixedField(uint8_t* value, DwgCodec codec, int32_t size, const unsigned char* stored, int32_t room,
                int32_t capacity) {
  int32_t k = 0;
  if (codec == DwgCodec::Text) {
    while (k < capacity && k < size && stored[k] != 0) ++k;
  } else {
    k = std::min(room, size);
  }
  std::memcpy(value, stored, static_cast<std::size_t>(k));
}

// One record of a table as its DWG field list lays it out; false when it would not fill the record.
bool putTableRecord(Out& o, DrawingDatabase* db, int32_t tableId, const unsigned char* record) {
  const int32_t release = db->release;
  const std::size_t start = o.count;
  const int32_t flagsField = zeb_TableKind(tableId)->flagsField;
  for (const DwgTableField& field : kDwgTableFields) {
    if (field.table != tableId || field.from > release) continue;
    uint8_t value[64] = {};
    const TableFieldDef* row = field.fieldId ? zeb_TableFieldDef(field.fieldId) : nullptr;
    const int32_t offset = row ? zeb_TableFieldOffset(field.fieldId) : -1;
    if (row && offset >= 0 && field.size <= static_cast<int32_t>(sizeof value)) {
      fixedField(value, field.codec, field.size, record + offset, zeb_StoredSize(row->kind, row->capacity),
                 row->capacity);
      // The mark of a record read with a bad CRC is the reader's, not the drawing's.
      if (field.fieldId == flagsField) value[0] &= static_cast<uint8_t>(~kCrcMarkFlag);
    }
    o.bytes(value, static_cast<std::size_t>(field.size));
  }
  const int32_t size = zeb_DwgTableRecordSize(tableId, release);
  const int32_t body = size - (release >= 11 ? 2 : 0);
  const auto written = static_cast<int32_t>(o.count - start);
  if (written > body) return false;
  o.padTo(start + static_cast<std::size_t>(body));  // room the record size leaves is padding
  if (release >= 11) o.crc(start);
  return true;
}

// Anonymous names lose their number (the reader numbers them by index); block addresses are block
// section offsets.
void prepareBlockTable(DrawingDatabase* db) {
  const int32_t count = zeb_TableCount(db, kBlockTable);
  for (int32_t i = 0; i < count; ++i) {
    char name[64] = {};
    if (zeb_Delivered(zeb_AccessTableString(kRead, db, tf::BlockName, i, name, sizeof name)) && name[0] == '*') {
      zeb_AnonymousBlockNumber(name);
      zeb_AccessTableString(kWrite, db, tf::BlockName, i, name, sizeof name);
    }
    int32_t address = 0;
    if (zeb_Delivered(zeb_AccessTableLong(kRead, db, tf::BlockAddress, i, &address)) && !(address & kBlockBit)) {
      address |= kBlockBit;
      zeb_AccessTableLong(kWrite, db, tf::BlockAddress, i, &address);
    }
  }
}

// The tables into the table spool, each table's locator set to where it lands.
bool writeTables(DrawingDatabase* db, BinaryStream* s, int32_t entityEnd) {
  const int32_t release = db->release;
  prepareBlockTable(db);
  Out o;
  if (release >= 11) o.bytes(kTablesBegin, 16);
  for (const TableOrder& t : kTableOrder) {
    const TableKindDef* kind = zeb_TableKind(t.tableId);
    if (kind->minRelease > release) continue;
    const unsigned char* sentinel = zeb_DwgTableSentinel(t.tableId);
    if (release >= 11) o.bytes(sentinel, 16);
    int32_t address = entityEnd + o.size();
    int32_t size = zeb_DwgTableRecordSize(t.tableId, release);
    zeb_AccessHeaderLong(kWrite, db, kind->addressId, &address);
    zeb_AccessHeaderShort(kWrite, db, kind->sizeId, &size);
    const int32_t count = zeb_TableCount(db, t.tableId);
    const TableDescriptor* table = zeb_TableDescriptorOf(db, t.tableId);
    const int32_t recordSize = zeb_TableRecordSize(t.tableId);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t slot = zeb_LoadTableWindow(db, t.tableId, i, count);
      if (slot < 0 || !putTableRecord(o, db, t.tableId, table->records + int64_t{slot} * recordSize)) return false;
    }
    if (release >= 11)
      for (int k = 0; k < 16; ++k) o.put(static_cast<uint8_t>(~sentinel[k]));
  }
  if (release >= 11) o.bytes(kTablesEnd, 16);
  return writeOut(s, o);
}


void putHeaderVariables(Out& o, DrawingDatabase* db) {
  const int32_t release = db->release;
  const int32_t appidCount = zeb_TableKind(kAppidTable)->countId;
  for (const DwgHeaderSlot& slot : kDwgHeaderSlots) {
    if (slot.from > release) continue;
    uint8_t value[256] = {};
    const HeaderVarDef* row = zeb_HeaderVarDef(slot.id);
    const int32_t offset = zeb_HeaderVarOffset(slot.id);
    if (row && offset >= 0 && slot.size <= static_cast<int32_t>(sizeof value)) {
      fixedField(value, slot.codec, slot.size, db->header->data + offset, zeb_StoredSize(row->kind, row->capacity),
                 row->capacity);
    }
    if (release < 11 && slot.id == hv::Celtype) {
      // Older files say by layer and by block as 256 and 255; the drawing keeps its own values.
      int16_t linetype;
      std::memcpy(&linetype, value, 2);
      if (linetype == kLineTypeByLayer) linetype = 256;
      else if (linetype == kLineTypeByBlock) linetype = 255;
      std::memcpy(value, &linetype, 2);
    }
    const std::size_t size = std::min(static_cast<std::size_t>(slot.size), sizeof value);
    if (release < 11 && slot.id == appidCount) std::memset(value, 0, size);
    o.bytes(value, size);
  }
}

void putAuxHeader(Out& o, DrawingDatabase* db) {
  const DwgFileHeader* image = db->fileHeader;
  const std::size_t start = o.count;
  o.bytes("\x10\x00\x8A\x00", 4);
  for (int32_t offset : {kEntityStart, kEntityEnd, kBlockStart, kExtraStart}) o.put(zeb_ImageLong(image, offset));
  o.bytes("\0\0\0\0\0\0\0\0\0\0\x0A\0", 12);
  for (const TableOrder& t : kTableOrder) {
    const TableKindDef* kind = zeb_TableKind(t.tableId);
    int32_t size = 0, address = 0;
    zeb_AccessHeaderShort(kRead, db, kind->sizeId, &size);
    zeb_AccessHeaderLong(kRead, db, kind->addressId, &address);
    o.put(static_cast<int16_t>(t.auxNumber));
    o.put(static_cast<int16_t>(size));
    o.put(static_cast<int16_t>(zeb_TableCount(db, t.tableId)));
    o.put(address);
  }
  o.put(zeb_ImageLong(image, kExtraStart) + 16);
  o.crc(start);
}

}  // namespace

int32_t zeb_DwgWriteEntity(EntityCursor* cursor, BinaryStream* stream) {
  return usable(cursor, stream) ? writeEntity(cursor, stream) : kDwgWriteFailed;
}

int32_t zeb_DwgWriteBlockStart(EntityCursor* cursor, BinaryStream* stream, int32_t blockIndex) {
  if (!usable(cursor, stream) || blockIndex < 0 || blockIndex >= zeb_TableCount(cursor->database, kBlockTable))
    return kDwgWriteFailed;
  cursor->type = kEntityBlock;
  cursor->mode = kCursorBlock;
  return writeRecord(cursor, stream, 0);
}

int32_t zeb_DwgWriteEndblk(EntityCursor* cursor, BinaryStream* stream) {
  if (!usable(cursor, stream)) return kDwgWriteFailed;
  cursor->type = kEntityEndblk;
  return writeRecord(cursor, stream, 0);
}

int32_t zeb_DwgAssembleHead(BinaryStream* output, DrawingDatabase* db, BinaryStream* entities,
                            BinaryStream* blocks, BinaryStream* tables) {
  if (!output || !db || !db->header || !entities || !blocks || !tables) return 0;
  const int32_t release = db->release;
  if (release < 7 || release > 12) return 0;
  if (!db->fileHeader && !zeb_NewDwgFileHeader(db, release)) return 0;
  DwgFileHeader* image = db->fileHeader;
  zeb_VersionText(release, image->bytes);
  zeb_SetDwgRecordSizes(db, release);

  const int32_t entityStart = zeb_DwgEntitySectionStart(release);
  const int32_t entityEnd = entityStart + zeb_TellStream(entities);
  zeb_SetImageLong(image, kEntityStart, entityStart);
  zeb_SetImageLong(image, kEntityEnd, entityEnd);
  if (!writeTables(db, tables, entityEnd)) return 0;
  const int32_t blockStart = entityEnd + zeb_TellStream(tables);
  const int32_t blockBytes = zeb_TellStream(blocks);
  zeb_SetImageLong(image, kBlockStart, blockStart);
  // As real files have it: the size of the block records, as a block section offset.
  zeb_SetImageLong(image, kBlockSize, blockBytes | kBlockBit);
  if (release >= 11 && !writeAll(blocks, kBlocksEnd, 32)) return 0;
  zeb_SetImageLong(image, kExtraStart, blockStart + zeb_TellStream(blocks));
  if (zeb_ImageLong(image, kExtraEnd) == 0) zeb_SetImageLong(image, kExtraEnd, kExtraBit);
  if (release >= 11) {
    Out aux;
    aux.bytes(kAuxBegin, 32);
    putAuxHeader(aux, db);
    if (aux.size() != 32 + kAuxBytes) return 0;
    aux.bytes(kAuxEnd, 16);
    if (!writeOut(blocks, aux)) return 0;
  }

  Out head;
  head.bytes(image->bytes, kDwgFileHeaderSize);
  putHeaderVariables(head, db);
  if (head.size() != kDwgFileHeaderSize + zeb_DwgHeaderBytes(release)) return 0;
  if (release >= 11) {
    head.crc(0);
    head.bytes(kHeaderSentinel, 16);
  }
  if (head.size() != entityStart) return 0;
  return writeOut(output, head) && zeb_GetStreamError(output) == 0 ? 1 : 0;
}

namespace {

int32_t done(int32_t result) { return result == kDwgWritten || result == kDwgPassedOver ? 1 : 0; }

// The caller turns the refusals into error codes, so it gets the result itself.
int32_t hookEntity(EntityCursor* cursor, BinaryStream* stream) { return zeb_DwgWriteEntity(cursor, stream); }
// A block's records answer 1 or 0, or kDwgNoMemory, which the caller reports.
int32_t hookBlockStart(EntityCursor* cursor, BinaryStream* stream, int32_t blockIndex) {
  const int32_t result = zeb_DwgWriteBlockStart(cursor, stream, blockIndex);
  return result == kDwgNoMemory ? result : result == kDwgWritten ? 1 : 0;
}
int32_t hookEndblk(EntityCursor* cursor, BinaryStream* stream) {
  const int32_t result = zeb_DwgWriteEndblk(cursor, stream);
  return result == kDwgNoMemory ? result : done(result);
}

int32_t hookAssemble(BinaryStream* output, OutputSpool* spool) {
  if (!output || !zeb_IsOutputSpool(spool)) return 0;
  if (!zeb_DwgAssembleHead(output, spool->drawing, spool->entity.stream, spool->block.stream, spool->table.stream))
    return 0;
  return zeb_CopySpool(output, &spool->entity) && zeb_CopySpool(output, &spool->table) &&
                 zeb_CopySpool(output, &spool->block)
             ? 1
             : 0;
}

constexpr DwgWriterHooks kHooks = {hookEntity, hookBlockStart, hookEndblk, hookAssemble};

}  // namespace

const DwgWriterHooks* zeb_DwgWriterHooks() { return &kHooks; }
