/* Header-variable and table-entry accessors of the drawing engine.
 *
 * Every export takes a grip first: any grip of the drawing (drawing, table, iterator or entity grip).
 * Table exports then take the entry's 0-based index; an index below 0 addresses the header variable of
 * the same id instead (so the DIMSTYLE exports read and write the drawing's current dimension settings).
 *
 * Values by kind:
 *   Point3, Point2  the caller's array of 3 or 2 doubles; result 1 or 0
 *   Real            getter: the value (0.0 on failure); setter: 1 or 0
 *   Short, Long     getter: the value (0 on failure); setter: 1 or 0
 *   Byte            getter: the 8-bit value (0 on failure); setter: 1 or 0
 *   String, NameRef the caller's buffer of at least 257 bytes (no more than 256 characters and the
 *                   terminator are ever written); the setter copies the text; 1 or 0
 *   Date            six 32-bit integers: day, month, year, hours, minutes, seconds; 1 or 0
 *
 * Errors left on the grip: 10 null buffer, 12 no drawing, 13 unknown id or field, 14 not in the
 * drawing's release, 11 index outside the table, 18 value corrected (the call fails), 23 header CRC
 * warning (the value is delivered or written and the call succeeds). */
#ifndef ZEBCORE_ACCESSORS_H
#define ZEBCORE_ACCESSORS_H

/* The header-variable and table-field exports that follow one form each: one prototype per export, made by
 * the build from drawing/src/accessors_lists.h. */
#include "zebcore_variable_accessors.h"

/* ---- Members with rules of their own ---- */
/* n 1..5 selects $USERI1..5 / $USERR1..5; any other n answers 0 and raises nothing. */
ZEB_API int32_t ZEB_GetUserInteger(Grip* grip, int32_t n);
ZEB_API int32_t ZEB_SetUserInteger(Grip* grip, int32_t n, int32_t value);
ZEB_API double ZEB_GetUserReal(Grip* grip, int32_t n);
ZEB_API int32_t ZEB_SetUserReal(Grip* grip, int32_t n, double value);
/* Elapsed times as four 32-bit integers: days, hours, minutes, seconds. */
ZEB_API int32_t ZEB_GetTimeInDrawing(Grip* grip, int32_t* elapsed);
ZEB_API int32_t ZEB_SetTimeInDrawing(Grip* grip, const int32_t* elapsed);
ZEB_API int32_t ZEB_GetTimeUserTimer(Grip* grip, int32_t* elapsed);
ZEB_API int32_t ZEB_SetTimeUserTimer(Grip* grip, const int32_t* elapsed);
/* The view centre as two doubles (x, y); the setter keeps the stored z. */
ZEB_API int32_t ZEB_GetHeaderViewCenter(Grip* grip, double* xy);
ZEB_API int32_t ZEB_SetHeaderViewCenter(Grip* grip, const double* xy);
/* Length of the name the matching name getter delivers. */
ZEB_API int32_t ZEB_GetHeaderUCSNameLength(Grip* grip);
ZEB_API int32_t ZEB_GetPUCSNameLength(Grip* grip);

/* Table kind 7..16: the grip's own kind when it is a table grip, else the argument. Another kind raises
 * error 3 and answers -1; no drawing answers 0 (-1 for the name exports). */
ZEB_API int32_t ZEB_GetTableCount(Grip* grip, int32_t kind);
ZEB_API int32_t ZEB_GetTableFlags(Grip* grip, int32_t kind, int32_t index);
/* Writes the flags byte and answers the byte written. */
ZEB_API int32_t ZEB_SetTableFlags(Grip* grip, int32_t kind, int32_t index, int32_t flags);
/* 128 / 64 when the purged / referenced bit is set, else 0. */
ZEB_API int32_t ZEB_GetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_GetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_SetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on);
ZEB_API int32_t ZEB_SetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on);
/* Kind 7..15 (the argument). */
ZEB_API int32_t ZEB_GetTableEntryName(Grip* grip, int32_t kind, int32_t index, char* name);
ZEB_API int32_t ZEB_GetTableEntryNameLength(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_SetTableEntryName(Grip* grip, int32_t kind, int32_t index, const char* name);
/* Table entries carry no handles here: both do nothing and answer 0. */
ZEB_API int32_t ZEB_GetTableHandle(Grip* grip, int32_t kind, int32_t index, unsigned char* handle);
ZEB_API int32_t ZEB_SetTableHandle(Grip* grip, int32_t kind, int32_t index, const unsigned char* handle);

/* LAYER flags bit 0x01; setting it also tells the display whether the layer is shown. */
ZEB_API int32_t ZEB_GetLayerFrozenFlag(Grip* grip, int32_t index);
ZEB_API int32_t ZEB_SetLayerFrozenFlag(Grip* grip, int32_t index, int32_t frozen);
/* A colour outside -255..255 is stored as 0; a negative colour switches the layer off. */
ZEB_API int32_t ZEB_SetLayerColor(Grip* grip, int32_t index, int32_t color);
/* BLOCK flags bit 0x04 (4 or 0). */
ZEB_API int32_t ZEB_BlockIsXref(Grip* grip, int32_t index);
/* A name beginning with '*' also marks the block anonymous. */
ZEB_API int32_t ZEB_SetBlockName(Grip* grip, int32_t index, const char* name);
/* Index 32766 is "BYBLOCK", 32767 "BYLAYER". */
ZEB_API int32_t ZEB_GetLineTypeName(Grip* grip, int32_t index, char* name);
ZEB_API int32_t ZEB_GetLineTypeNameLength(Grip* grip, int32_t index);
/* Dash item n 1..12. */
ZEB_API double ZEB_GetLineTypeDashItem(Grip* grip, int32_t index, int32_t n);
ZEB_API int32_t ZEB_SetLineTypeDashItem(Grip* grip, int32_t index, int32_t n, double value);
/* Negative when the style's generation flags mirror the text (upside down / backwards); a negative
 * value given to the setter sets that flag and is stored as its absolute value. */
ZEB_API double ZEB_GetStyleHeight(Grip* grip, int32_t index);
ZEB_API double ZEB_GetStyleXScale(Grip* grip, int32_t index);
ZEB_API int32_t ZEB_SetStyleHeight(Grip* grip, int32_t index, double value);
ZEB_API int32_t ZEB_SetStyleXScale(Grip* grip, int32_t index, double value);
/* A colour outside 0..256 is stored as 0. */
ZEB_API int32_t ZEB_SetDimCLRD(Grip* grip, int32_t index, int32_t color);
ZEB_API int32_t ZEB_SetDimCLRE(Grip* grip, int32_t index, int32_t color);
ZEB_API int32_t ZEB_SetDimCLRT(Grip* grip, int32_t index, int32_t color);

/* The interface revision: 2.8. */
ZEB_API void ZEB_GetRev(int32_t* major, int32_t* minor);
/* A fixed text that identifies the library. */
ZEB_API const char* ZEB_GetWho(int32_t value);

#endif
