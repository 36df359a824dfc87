// The drawing in memory: the database, its ten table stores and the DWG file-header image.
#pragma once

#include <cstdint>

#include "header_vars.h"
#include "table_fields.h"

struct FileName;
struct BinaryStream;
struct EngineSettings;
struct EntityCursor;
struct OutputSpool;
struct DrawingDatabase;

// TableIds, as the table fields' hundreds count them (FieldId = (TableId + 9) x 100 + n).
enum TableId : int32_t {
  kLayerTable = 1, kLtypeTable = 2, kStyleTable = 3, kBlockTable = 4, kViewTable = 5,
  kVportTable = 6, kUcsTable = 7, kDimstyleTable = 8, kAppidTable = 9, kVpentTable = 10,
};
inline constexpr int32_t kTableCount = 10;

enum TableState : int16_t {
  kTableAbsent = -3,   // the table does not exist in this drawing
  kTableWindowed = -1, // too large to hold: a window of records re-read on demand
  kTableInFile = 0,    // in the file, not yet loaded
  kTableResident = 1,  // every record in memory
  kTableLoading = 2,
};

struct TableDescriptor {
  unsigned char* records;  // windowCount records of the table's record size, or none
  int16_t state;
  int32_t windowFirst;     // index of the first record held when windowed, -1 none
  int32_t windowCount;     // records the array holds
  int16_t addressId, countId, sizeId;  // header ids of the table's file offset, count and DWG record size
};

// The seam through which a format reader (DWG or DXF) fills a table. The reader of an opened drawing
// installs itself in the database; tests install a fake.
struct TableReader {
  // Reads the whole table (state 0) into the store. On return the table is resident, or windowed with
  // its window sized by zeb_SizeTableWindow; 1 on success, 0 when it could not be read at all.
  int32_t (*loadTable)(DrawingDatabase* db, int32_t tableId);
  // Re-reads entries first .. first + windowCount - 1 into window slots 0, 1, ...; slots beyond the
  // table's end are left as default entries. 1 when every entry asked for was read, else 0.
  int32_t (*readWindow)(DrawingDatabase* db, int32_t tableId, int32_t first);
};

inline constexpr int32_t kDwgFileHeaderSize = 94;
struct DwgFileHeader {
  unsigned char bytes[kDwgFileHeaderSize];
};

enum DrawingFormat : int16_t { kNoFormat = 0, kDwgFormat = 1, kAsciiDxfFormat = 2, kBinaryDxfFormat = 3 };

struct DrawingDatabase {
  FileName* fileName;
  BinaryStream* stream;
  DwgFileHeader* fileHeader;
  HeaderRecord* header;
  int16_t release;
  double extMin[3], extMax[3];
  TableDescriptor tables[kTableCount];  // BLOCK, LAYER, LTYPE, STYLE, VIEW, UCS, VPORT, DIMSTYLE, APPID, VPENT
  EngineSettings* settings;             // held (reference-counted), or none
  int16_t dxfFatal;
  int16_t binaryDxf;
  int32_t dxfLine;
  int32_t entitiesLine;
  int32_t* blockOffsets;                // DXF: one file offset per BLOCK entry
  unsigned char* layerShown;            // one byte per LAYER entry, 1 shown
  unsigned char* blockShown;            // one byte per BLOCK entry, 1 shown
  unsigned char* styleLoaded;           // one byte per STYLE entry, 0 font not yet loaded
  int32_t extrasCount[kTableCount];     // entries the side array of each table holds (by descriptor slot)
  int32_t layer0;
  int32_t layerDefpoints;
  int16_t format;
  int16_t paperspaceCapable;
  // DXF file ranges kept by the DXF reader: the entity section and the BLOCKS section.
  int32_t dxfEntityStart, dxfEntityEnd, dxfBlocksStart, dxfBlocksEnd;
  const TableReader* reader;
  // Set while the drawing is being written: its file name is the target of the save, which does not
  // hold the drawing (nor exist, maybe) until the close.
  bool beingWritten;
};

struct DrawingObject {
  DrawingDatabase db;
  OutputSpool* spool;    // none for drawings opened for reading
  EntityCursor* cursor;
};

// Static description of a table kind.
struct TableKindDef {
  int32_t id;
  const char* name;
  int8_t slot;           // position among the database's descriptors
  int16_t addressId, countId, sizeId;
  int8_t minRelease;
  const char* firstName; // name of entry 0 of a default table, or none
  const char* namePattern;  // "%d" is the entry's index; none: no name
  int16_t nameField, flagsField, lengthField;
  int16_t dwgSizes[8];   // DWG record size for releases 7..14, -1 = the table does not exist
};

inline constexpr TableKindDef kTableKinds[kTableCount] = {
    {kLayerTable, "LAYER", 1, hv::LayerAddress, hv::LayerCount, hv::LayerRecordSize, 5, "0", "$ZEB_LAYER_%d",
     tf::LayerName, tf::LayerFlags, tf::LayerNameLength, {37, 37, 37, 37, 41, 41, 41, 41}},
    {kLtypeTable, "LTYPE", 2, hv::LtypeAddress, hv::LtypeCount, hv::LtypeRecordSize, 5, "CONTINUOUS",
     "$ZEB_LINETYPE_%d", tf::LtypeName, tf::LtypeFlags, tf::LtypeNameLength, {187, 187, 187, 187, 191, 191, 191, 191}},
    {kStyleTable, "STYLE", 3, hv::StyleAddress, hv::StyleCount, hv::StyleRecordSize, 5, "STANDARD", "$ZEB_STYLE_%d",
     tf::StyleName, tf::StyleFlags, tf::StyleNameLength, {194, 194, 194, 194, 198, 198, 198, 198}},
    {kBlockTable, "BLOCK", 0, hv::BlockAddress, hv::BlockCount, hv::BlockRecordSize, 5, nullptr, "$ZEB_BLOCK_%d",
     tf::BlockName, tf::BlockFlags, tf::BlockNameLength, {37, 37, 37, 37, 45, 45, 45, 45}},
    {kViewTable, "VIEW", 4, hv::ViewAddress, hv::ViewCount, hv::ViewRecordSize, 5, nullptr, "$ZEB_VIEW_%d",
     tf::ViewName, tf::ViewFlags, tf::ViewNameLength, {91, 91, 91, 149, 153, 153, 153, 153}},
    {kVportTable, "VPORT", 6, hv::VportAddress, hv::VportCount, hv::VportRecordSize, 10, nullptr, "$ZEB_VPORT_%d",
     tf::VportName, tf::VportFlags, tf::VportNameLength, {-1, -1, -1, 249, 253, 253, 253, 253}},
    {kUcsTable, "UCS", 5, hv::UcsAddress, hv::UcsCount, hv::UcsRecordSize, 10, nullptr, "$ZEB_UCS_%d",
     tf::UcsName, tf::UcsFlags, tf::UcsNameLength, {-1, -1, -1, 105, 109, 109, 109, 109}},
    {kDimstyleTable, "DIMSTYLE", 7, hv::DimstyleAddress, hv::DimstyleCount, hv::DimstyleRecordSize, 11, nullptr,
     "$ZEB_DIMSTYLE_%d", tf::DimstyleName, tf::DimstyleFlags, tf::DimstyleNameLength,
     {-1, -1, -1, -1, 324, 324, 324, 324}},
    {kAppidTable, "APPID", 8, hv::AppidAddress, hv::AppidCount, hv::AppidRecordSize, 11, "ACAD", "$ZEB_APPID_%d",
     tf::AppidName, tf::AppidFlags, tf::AppidNameLength, {-1, -1, -1, 33, 37, 37, 37, 37}},
    {kVpentTable, "VPENT", 9, hv::VpentAddress, hv::VpentCount, hv::VpentRecordSize, 11, nullptr, nullptr,
     tf::VpentName, tf::VpentFlags, 0, {-1, -1, -1, -1, 43, 43, 43, 43}},
};
constexpr bool zeb_TableKindsNameOwnFields() {
  for (const TableKindDef& kind : kTableKinds)
    if (zeb_FieldTable(kind.nameField) != kind.id || zeb_FieldTable(kind.flagsField) != kind.id ||
        (kind.lengthField != 0 && zeb_FieldTable(kind.lengthField) != kind.id))
      return false;
  return true;
}
static_assert(zeb_TableKindsNameOwnFields(), "a table kind names a field of another table");

// The kind of a TableId 1..10, or null.
const TableKindDef* zeb_TableKind(int32_t tableId);
// The descriptor of a TableId in the database, or null.
TableDescriptor* zeb_TableDescriptorOf(DrawingDatabase* db, int32_t tableId);

// What zeb_DescribeTable answers.
typedef void (*DefaultEntryFn)(DrawingDatabase* db, int32_t index);
struct TableDescription {
  int32_t tableId;
  int32_t minRelease;
  int32_t recordSize;
  DefaultEntryFn defaultEntry;
  TableDescriptor* descriptor;
};

DrawingObject* zeb_NewDrawingObject();
// Frees, in this order, the object's cursor, its database and its spool, then the object.
void zeb_FreeDrawingObject(DrawingObject* object);
// The cursor and spool modules install how their objects are freed (a null keeps what is installed).
using CursorRelease = void (*)(EntityCursor* cursor);
using SpoolRelease = void (*)(OutputSpool* spool);
void zeb_SetDrawingObjectReleases(CursorRelease freeCursor, SpoolRelease freeSpool);

DrawingDatabase* zeb_AllocDrawingDatabase();
void zeb_ResetDrawingDatabase(DrawingDatabase* db);
int32_t zeb_NewDrawingForWrite(FileName* name, DrawingDatabase* db, int32_t release);
// Steps of zeb_NewDrawingForWrite that make the tables and header of a new drawing, without a file.
int32_t zeb_NewDrawingInMemory(DrawingDatabase* db, int32_t release);
void zeb_CloseDrawingDatabase(DrawingDatabase* db);
void zeb_DiscardDrawingDatabase(DrawingDatabase* db);
void zeb_CloseDrawingStream(DrawingDatabase* db);
int32_t zeb_ReopenDrawingStream(DrawingDatabase* db);
// Steps both readers take after an open: the extents from $EXTMIN and $EXTMAX, each axis put in
// ascending order; the LAYER indexes of "0" and "DEFPOINTS" (-1 when absent).
void zeb_LoadDrawingExtents(DrawingDatabase* db);
void zeb_FindSpecialLayers(DrawingDatabase* db);
// Adopts a settings record for a drawing that holds none (holding it); a drawing that has one keeps it.
void zeb_AdoptDrawingSettings(DrawingDatabase* db, EngineSettings* record);

int32_t zeb_NewDwgFileHeader(DrawingDatabase* db, int32_t release);
void zeb_FillDwgFileHeader(DrawingDatabase* db, int32_t release);
void zeb_SetDwgRecordSizes(DrawingDatabase* db, int32_t release);
int32_t zeb_VersionText(int32_t release, unsigned char* buffer20);
int32_t zeb_VersionFromText(unsigned char* buffer20);
void zeb_FreeDwgFileHeader(DrawingDatabase* db);
// Little-endian fields of the file-header image.
int32_t zeb_ImageLong(const DwgFileHeader* image, int32_t offset);
void zeb_SetImageLong(DwgFileHeader* image, int32_t offset, int32_t value);
int16_t zeb_ImageShort(const DwgFileHeader* image, int32_t offset);
void zeb_SetImageShort(DwgFileHeader* image, int32_t offset, int16_t value);

int32_t zeb_AllocHeaderRecord(DrawingDatabase* db, int32_t release);
void zeb_HeaderDefaults(DrawingDatabase* db, int32_t release);
void zeb_FreeHeaderRecord(DrawingDatabase* db);

int32_t zeb_DescribeTable(DrawingDatabase* db, int32_t tableId, TableDescription* out);
int32_t zeb_InitTable(DrawingDatabase* db, int32_t tableId, int32_t n);
int32_t zeb_AppendTableRecords(DrawingDatabase* db, int32_t tableId, int32_t n);
// 1 when copied (or nothing to copy), 0 when the table is not copied, -2 when memory ran out.
int32_t zeb_CopyTable(DrawingDatabase* source, int32_t tableId, DrawingDatabase* target);
void zeb_FreeTable(DrawingDatabase* db, int32_t tableId);
int32_t zeb_AllocTableRecords(DrawingDatabase* db, TableDescription* table, int32_t n);
void zeb_FreeTableRecords(DrawingDatabase* db, TableDescription* table);
int32_t zeb_AllocTableExtras(DrawingDatabase* db, int32_t tableId, int32_t n);
int32_t zeb_GrowTableExtras(DrawingDatabase* db, int32_t tableId, int32_t n);
void zeb_FreeTableExtras(DrawingDatabase* db, int32_t tableId);
int32_t zeb_SizeTableWindow(DrawingDatabase* db, int32_t tableId, int32_t n);
int32_t zeb_DwgTableRecordSize(int32_t tableId, int32_t release);
// Marks resident and empty every table that a release adds over a lower one.
void zeb_AddReleaseTables(DrawingDatabase* db, int32_t fromRelease, int32_t toRelease);

// The side arrays the display reads follow every table record read or added (layer shown, style font
// not yet loaded, block shown); the table readers call these once a table is in memory.
void zeb_RefreshRecordExtras(DrawingDatabase* db, int32_t tableId, int32_t index);
void zeb_RefreshTableExtras(DrawingDatabase* db, int32_t tableId);
// Shows or hides a layer; answers 1 when its flag changed.
int32_t zeb_SetLayerShown(DrawingDatabase* db, int32_t layer, int32_t shown);

// The table's entry count (from its count variable), and setting it.
int32_t zeb_TableCount(DrawingDatabase* db, int32_t tableId);
void zeb_SetTableCount(DrawingDatabase* db, int32_t tableId, int32_t count);

void zeb_DefaultLayerRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultLinetypeRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultStyleRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultBlockRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultViewRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultVportRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultUcsRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultDimstyleRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultAppidRecord(DrawingDatabase* db, int32_t index);
void zeb_DefaultVpentRecord(DrawingDatabase* db, int32_t index);
