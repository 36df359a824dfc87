// Typed helpers behind the header, table and entity accessor exports: each finds the grip's drawing,
// calls the header or table accessor and turns its status into the error left on the grip.
#pragma once

#include <cstdint>

#include "zebcore.h"

struct DrawingDatabase;
struct DateTimeRecord;

// Longest text any accessor export delivers, without its terminator.
constexpr int32_t kInterfaceTextLimit = 256;

// The database of any grip of a drawing; none with error 12 on the grip (error 3 for an invalid grip).
DrawingDatabase* zeb_DatabaseOfGrip(Grip* grip);
// True, with error 10 on the grip, for a null argument.
bool zeb_NullArgument(Grip* grip, const void* p);
// The index of the named entry (ignoring case) in the grip's drawing, or -1 with error 16 (12 when the
// grip leads to no drawing).
int32_t zeb_FindEntryName(Grip* grip, int32_t countId, int32_t nameField, const char* name);
// 1 for a delivered or written value (statuses 0 and 4), else 0; raises the status's error.
int32_t zeb_AccessResult(Grip* grip, int32_t status);

// Direction 1 read into the buffer, 2 write from it; 1 or 0.
int32_t zeb_HeaderPoint3(int32_t dir, Grip* grip, int32_t id, double* xyz);
int32_t zeb_HeaderPoint2(int32_t dir, Grip* grip, int32_t id, double* xy);
int32_t zeb_HeaderReal(int32_t dir, Grip* grip, int32_t id, double* value);
int32_t zeb_HeaderShort(int32_t dir, Grip* grip, int32_t id, int32_t* value);
int32_t zeb_HeaderLong(int32_t dir, Grip* grip, int32_t id, int32_t* value);
int32_t zeb_HeaderByte(int32_t dir, Grip* grip, int32_t id, int8_t* value);
int32_t zeb_HeaderString(int32_t dir, Grip* grip, int32_t id, char* text);
int32_t zeb_HeaderNameRef(int32_t dir, Grip* grip, int32_t id, char* text);
int32_t zeb_HeaderTime(int32_t dir, Grip* grip, int32_t id, DateTimeRecord* record);
int32_t zeb_HeaderDate(int32_t dir, Grip* grip, int32_t id, int32_t* fields);  // six fields

// An index below 0 addresses the header variable of the same id.
int32_t zeb_TablePoint3(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* xyz);
int32_t zeb_TablePoint2(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* xy);
int32_t zeb_TableReal(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* value);
int32_t zeb_TableShort(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, int32_t* value);
int32_t zeb_TableByte(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, int8_t* value);
int32_t zeb_TableString(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, char* text);

// Keeps the layer's shown flag, which the display reads, in step with its record: not frozen and colour >= 0.
void zeb_UpdateLayerShown(Grip* grip, int32_t layer, int32_t color, int32_t frozen);
