/* The drawing engine's exported C interface.
 *
 * Every object the engine hands out is reached through a grip. Strings and values are copied in and
 * out: the caller owns its buffers, the engine owns everything behind a grip. Each grip is freed once,
 * by ZEB_ReleaseGrip or by the matching close call. Failures answer a status (0, -1 or a null grip) and
 * leave an error code in the grip and in the process-wide last error (ZEB_GetError). The comment
 * "ordinal N" after a prototype gives the export's fixed ordinal. */
#ifndef ZEBCORE_H
#define ZEBCORE_H

#include <stdint.h>

#ifdef __cplusplus
#define ZEB_EXTERN_C extern "C"
#else
#define ZEB_EXTERN_C
#endif
#define ZEB_API ZEB_EXTERN_C __attribute__((visibility("default")))

typedef struct Grip Grip;

/* Called for every non-zero error code with the grip concerned (possibly null or invalid). */
typedef void (*ErrorHandler)(Grip* grip, int32_t code);

/* ---- Grips and errors ---- */
/* The grip's kind (1..21), or -1 with error 3 when it is not a valid grip. */
ZEB_API int32_t ZEB_GetGripType(Grip* grip); /* ordinal 15 */
/* Number of grips made and not yet released. */
ZEB_API int32_t ZEB_GetGripCount(void); /* ordinal 907 */
/* The grip's last error; the process-wide last error for a null grip (an invalid grip raises 3 first). */
ZEB_API int32_t ZEB_GetError(Grip* grip); /* ordinal 14 */
/* Clears the grip's error (valid grips only) and the process-wide last error; calls no handler. */
ZEB_API void ZEB_ClearError(Grip* grip); /* ordinal 3 */
/* The DXF line counter of the grip's drawing; the line of the last DXF read error for null or invalid grips. */
ZEB_API int32_t ZEB_GetDXFLineNumber(Grip* grip); /* ordinal 1188 */
/* Installs the error handler; null removes it. */
ZEB_API void ZEB_SetErrorHandler(ErrorHandler handler); /* ordinal 965 */
/* Frees any grip and what it owns: a drawing as by its close call, a display as by its close call. */
ZEB_API void ZEB_ReleaseGrip(Grip* grip); /* ordinal 23 */

/* ---- Iterators, entities and tables ---- */
/* A new iterator grip over the drawing's entity section; release it with ZEB_ReleaseGrip. */
ZEB_API Grip* ZEB_OpenEntitySection(Grip* drawing); /* ordinal 22 */
/* A new iterator grip over one block definition (BLOCK index); none with error 16 for a purged or absent block. */
ZEB_API Grip* ZEB_OpenBlock(Grip* drawing, int32_t blockIndex); /* ordinal 20 */
/* A new entity grip holding a copy of the next entity, which stays valid after the iterator moves on or
 * is released; none at the end (twice without error, then with error 7) or on a read failure (error 7). */
ZEB_API Grip* ZEB_GetNextEntity(Grip* iterator); /* ordinal 16 */
/* The entity's type (0..24), or -1. */
ZEB_API int32_t ZEB_GetEntityType(Grip* entity); /* ordinal 13 */
/* The drawing grip the grip belongs to (itself for a drawing), or none with error 1. */
ZEB_API Grip* ZEB_GetEntityDrawing(Grip* grip); /* ordinal 12 */
/* A new entity grip of the drawing holding a copy of the entity with a new handle of that drawing. */
ZEB_API Grip* ZEB_DuplicateEntity(Grip* entity, Grip* drawing); /* ordinal 960 */
/* A new table grip of the drawing for a table kind 6..16 (any other kind: a grip every call refuses
 * with error 3); it owns nothing and is released with ZEB_ReleaseGrip. */
ZEB_API Grip* ZEB_GetTable(Grip* grip, int32_t kind); /* ordinal 17 */
/* Index of the named entry (ignoring case) in the table of kind 7..15, or -1. */
ZEB_API int32_t ZEB_GetTableNumber(Grip* grip, int32_t kind, const char* name); /* ordinal 18 */
/* Appends count default entries to the table; 1, or 0 on failure. */
ZEB_API int32_t ZEB_AddToTable(Grip* table, int32_t count); /* ordinal 2 */
/* Index of the named entry, appended when absent; -1 on failure. */
ZEB_API int32_t ZEB_AddTableEntry(Grip* table, const char* name); /* ordinal 897 */

/* ---- Opening and closing drawings ---- */
/* Opens a DWG or DXF (ASCII or binary) drawing: a drawing grip of kind 1, 2 or 21, or null with the
 * cause in the process-wide last error (ZEB_GetError(NULL)). Closed by ZEB_CloseDrawing. */
ZEB_API Grip* ZEB_OpenDrawing(const char* path); /* ordinal 21 */
/* Finishes a drawing being written, then frees the drawing with its grip. */
ZEB_API void ZEB_CloseDrawing(Grip* grip); /* ordinal 4 */
/* Raises the release of the grip's drawing (never lowers it); 1 when the drawing was found. */
ZEB_API int32_t zeb_ChangeDrawingRelease(Grip* grip, int32_t release); /* ordinal 986 */
/* Closes the file behind an open drawing, and opens it again; the grip stays valid in between. */
ZEB_API void zeb_CloseDrawingsFileHandle(Grip* grip); /* ordinal 987 */
ZEB_API void zeb_OpenDrawingsFileHandle(Grip* grip);  /* ordinal 988 */

/* ---- Creating and saving drawings ---- */
/* A new drawing being written to `path` in release 7..12: ASCII DXF (kind 17), binary DXF (18) or DWG
 * (19); none with error 18 (release), 2 (memory), 4 (path or output file) or 21 (spool files). The file
 * at `path` is replaced only when the drawing is closed and its output was written in full. */
ZEB_API Grip* ZEB_CreateDXFDrawing(const char* path, int32_t release);       /* ordinal 10 */
ZEB_API Grip* ZEB_CreateBinaryDXFDrawing(const char* path, int32_t release); /* ordinal 8 */
ZEB_API Grip* ZEB_CreateDWGDrawing(const char* path, int32_t release);       /* ordinal 9 */
/* Format 2 or 17: ASCII DXF; 18 or 21: binary DXF; any other: DWG. The spool files go beside
 * `spoolPlace` (beside the output when null), named by `pattern` ("$ZEB????" when null). */
ZEB_API Grip* ZEB_CreateDrawing(const char* path, int32_t release, int32_t format, const char* spoolPlace,
                                const char* pattern); /* ordinal 942 */
/* Decimals (2..16) of the reals the drawing's DXF output carries; other values are ignored. */
ZEB_API void ZEB_SetDXFPrecision(Grip* grip, int32_t decimals); /* ordinal 876 */
/* A new entity grip of the type with its defaults and a new handle; release it with ZEB_ReleaseGrip. */
ZEB_API Grip* ZEB_NewEntity(Grip* grip, int32_t type); /* ordinal 19 */
/* Writes the entity into the drawing being written (through its drawing grip, an iterator grip of it or
 * its block-writing grip); 1 when written or passed over as the release demands. The entity stays the
 * caller's. */
ZEB_API int32_t ZEB_WriteEntity(Grip* target, Grip* entity); /* ordinal 27 */
/* The block-writing grip of a drawing being written; release it with ZEB_ReleaseGrip. */
ZEB_API Grip* ZEB_StartBlockSection(Grip* drawing); /* ordinal 25 */
/* Starts the named block definition (appended to the BLOCK table when absent; an anonymous name is
 * numbered by its index, error 18 when that changed it); 1 when its BLOCK record was written. */
ZEB_API int32_t ZEB_StartBlock(Grip* blockWriter, Grip* blockEntity, const char* name); /* ordinal 24 */
/* Ends the block definition with an ENDBLK (made from any other entity given); 1 when written. */
ZEB_API int32_t ZEB_EndBlock(Grip* blockWriter, Grip* entity); /* ordinal 11 */
/* Copy the header variables, the tables, or the block definitions of one drawing into another. */
ZEB_API void ZEB_CopyHeader(Grip* source, Grip* destination); /* ordinal 6 */
ZEB_API void ZEB_CopyTables(Grip* source, Grip* destination); /* ordinal 7 */
ZEB_API void ZEB_CopyBlocks(Grip* source, Grip* destination); /* ordinal 5 */
/* Percent (0..100) of the iterator's range read; 0 when there is none. */
ZEB_API int32_t ZEB_GetProgressPercent(Grip* iterator); /* ordinal 957 */
/* The engine's own record behind a drawing, iterator or entity grip; none for other grips. */
ZEB_API void* ZEB_GetPrivatePointer(Grip* grip); /* ordinal 954 */

#include "zebcore_accessors.h"
#include "zebcore_entity_accessors.h"

#endif
