// The DXF reader: sections, header variables, tables and the block index at open, then one entity
// at a time on demand. Header variables, table fields and entity fields are read through their
// description tables (kDxfHeaderVars, kTableFields, the entity layouts); nothing here lists a field.
#pragma once

#include <cstdint>

#include "cursor.h"

struct BinaryStream;
struct DrawingDatabase;
struct EntityRecord;
struct FileName;

// Reads the drawing named by `name` into the fresh database `db`: its HEADER, TABLES (VPORT, UCS,
// DIMSTYLE and APPID only counted), the BLOCKS index, and the start of the ENTITIES section. Answers
// db, or none with the database discarded and the cause in the process-wide last error.
DrawingDatabase* zeb_OpenDxf(FileName* name, DrawingDatabase* db);

// One entity step over a file range. `stream` stands at the value of a group 0 (the entity's name).
struct DxfEntityRead {
  DrawingDatabase* db;
  BinaryStream* stream;
  int32_t rangeEnd;
  bool nested;         // a nested cursor reports the end of its range as 4
  bool inBlock;        // the range is a block definition
  const void* reader;  // whose VERTEX records take the normal of its last POLYLINE
  EntityRecord* record;
  int32_t type;        // set before anything is stored in the record
};

// Reads the next entity of the range into read->record (reset to the type's defaults first; the data
// the record owned must have been freed by the caller) and answers an EntityStepResult (cursor.h).
int32_t zeb_DxfReadEntity(DxfEntityRead* read);

// Loads every entry of a table that the open only counted; 1 on success.
int32_t zeb_DxfLoadTable(DrawingDatabase* db, int32_t tableId);
