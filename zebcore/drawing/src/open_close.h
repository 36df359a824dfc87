// Opening and closing drawings: the entry and exit of every drawing grip.
#pragma once

#include <cstdint>

struct DrawingDatabase;
struct FileName;
struct Grip;
struct OutputSpool;

// A format's open: fills the fresh database from the named file and answers it, or none (the
// database then discarded and the cause left in the process-wide last error).
using DrawingOpen = DrawingDatabase* (*)(FileName* name, DrawingDatabase* db);
// The open DWG files go through: the checked DWG open unless a test installs another.
void zeb_SetDwgOpen(DrawingOpen open);

// Builds the output file of a drawing being written from its spool (as DWG when `dwg`); 1 on success.
// The writers install it; until they do, finishing an output drawing fails with error 20.
using OutputAssembly = int32_t (*)(DrawingDatabase* db, OutputSpool* spool, bool dwg);
void zeb_SetOutputAssembly(OutputAssembly assemble);
// Installs how drawing grips are released (ZEB_ReleaseGrip); every call that makes one calls it.
void zeb_InstallDrawingRelease();
