// The output spool of a drawing being written: the entity, block and table spool files that records
// go to as the caller hands them over, and the new output file that the assembly fills at close.
//
// Saving never destroys the previous file: the output is written to a file created exclusively beside
// the target and renamed over it only when the whole assembly succeeded. Every spool file and the new
// output file are created exclusively, so no existing name is truncated and no link is followed.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct EntityCursor;
struct FileName;

inline constexpr int32_t kSpoolMagic = 31253;

struct SpoolFile {
  FileName* name;
  BinaryStream* stream;
};

struct OutputSpool {
  int32_t magic;
  int32_t binary;
  DrawingDatabase* drawing;
  SpoolFile entity;  // ".ent": the entity section
  SpoolFile block;   // ".blk": block definitions
  SpoolFile table;   // ".tab": DWG tables, written at assembly
  SpoolFile output;  // the new output file, beside the target
  int32_t finished;  // 0 not yet assembled, 1 assembled and in place, -1 the assembly failed
};

inline constexpr const char* kDefaultSpoolPattern = "$ZEB????";

OutputSpool* zeb_CreateOutputSpool(DrawingDatabase* db);
int32_t zeb_IsOutputSpool(const void* pointer);
void zeb_SetSpoolBinary(OutputSpool* spool, int32_t binary);
int32_t zeb_SpoolIsBinary(const OutputSpool* spool);
DrawingDatabase* zeb_SpoolDrawing(const OutputSpool* spool);
// The three spool files beside `place` (its name part replaced); 1 when all three are open. With `crc`
// (DWG output) each stream runs the CRC that the DWG writer reads record by record.
int32_t zeb_OpenSpools(OutputSpool* spool, const FileName* place, const char* pattern, bool crc);
// The new output file beside the target (named by the default pattern); 1 when it was created.
int32_t zeb_OpenSpoolOutput(OutputSpool* spool, const FileName* target);
BinaryStream* zeb_EntitySpoolStream(const OutputSpool* spool);
BinaryStream* zeb_BlockSpoolStream(const OutputSpool* spool);
BinaryStream* zeb_TableSpoolStream(const OutputSpool* spool);
// Closes the spool file, copies it to the output and deletes it; 1 when every byte was copied.
int32_t zeb_CopySpool(BinaryStream* output, SpoolFile* file);
// HEADER, TABLES and the spooled sections in order; 1 when the whole output was written.
int32_t zeb_AssembleOutput(BinaryStream* output, OutputSpool* spool, bool dwg);
// Assembles into the new output file, closes it and renames it over the target (the database's file
// name). 1 on success; on failure the target is untouched and no spool or partial file is left.
int32_t zeb_FinishOutput(DrawingDatabase* db, OutputSpool* spool, bool dwg);
// Closes and deletes whatever files the spool still holds, clears the magic and frees the record.
void zeb_FreeOutputSpool(OutputSpool* spool);
// Marks the output failed before it is assembled: the close keeps the old file and reports error 20.
void zeb_FailOutput(OutputSpool* spool);

// The DWG writer's entry points; until it is installed, DWG records and DWG output fail.
struct DwgWriterHooks {
  int32_t (*writeEntity)(EntityCursor* cursor, BinaryStream* stream);  // a DwgWriteResult
  // 1 when written, 0 when refused, kDwgNoMemory when memory ran out.
  int32_t (*writeBlockStart)(EntityCursor* cursor, BinaryStream* stream, int32_t blockIndex);
  int32_t (*writeEndblk)(EntityCursor* cursor, BinaryStream* stream);
  int32_t (*assemble)(BinaryStream* output, OutputSpool* spool);
};
void zeb_SetDwgWriter(const DwgWriterHooks* hooks);
const DwgWriterHooks* zeb_DwgWriter();
