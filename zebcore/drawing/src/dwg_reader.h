// The DWG reader of releases 7 to 12: the file header and its version check, the header variables,
// the tables (loaded on first access, or window by window) and the entity step the cursor walks with.
//
// Every layout comes from the rows of header_vars.h (kDwgHeaderSlots), table_fields.h
// (kDwgTableFields) and entity_layouts.h (the dwg slot and codec columns).
#pragma once

#include <cstdint>

struct DrawingDatabase;
struct EntityCursor;
struct EntityField;
struct FileName;
struct TableReader;

// The release of a version text (its first 20 bytes as the file holds them), or 0 with the error the
// open reports in `error`: 32 "AC1012", 33 "AC1013"/"AC1014", 31 any other "AC10", 30 anything else.
int32_t zeb_DwgRelease(const unsigned char* versionText, int32_t* error);

// Open a DWG file into a fresh database: the checked form keeps the CRC checks of release 11 and
// later, the unchecked one (externally referenced drawings) never checks. Both answer the filled
// database, or null with the database closed and the cause (if the reader knows one) as last error.
DrawingDatabase* zeb_OpenDwgChecked(FileName* name, DrawingDatabase* db);
DrawingDatabase* zeb_OpenDwgUnchecked(FileName* name, DrawingDatabase* db);

// The entity step of DWG drawings (installed for format 1 by the opens).
int32_t zeb_DwgEntityStep(EntityCursor* cursor);

// How DWG tables are loaded and re-read window by window.
const TableReader* zeb_DwgTableReader();

// The 16 bytes before a table of release 11 and later (TableId 1..10, else null); the bytes after
// the table are their complement.
const unsigned char* zeb_DwgTableSentinel(int32_t tableId);

// The fields of a type's DWG record body in file order (count 0 for types without a body); the
// writer encodes what the reader decodes from the same rows.
const EntityField* const* zeb_DwgBodyFields(int32_t type, int32_t* count);

// What a record body holds of one field row, decided from the record's bits alone so that the reader
// and the writer lay the body out alike: whether the field is there at all, and for a point whether
// its z follows its x and y.
struct DwgStoredField {
  bool stored;
  bool z;
};
DwgStoredField zeb_DwgStored(int32_t type, const EntityField& field, uint16_t optionalBits, uint16_t entityFlags,
                             int32_t release);
