// Grips: the handle records behind every object the engine hands out.
//
// Grips live in an arena whose memory is never handed back to the system, so any pointer a caller
// passes can be checked against the arena before it is read: a released or forged grip is found
// invalid without touching freed or foreign memory. A released slot keeps kind -1 until it is reused.
#pragma once

#include <cstdint>

#include "zebcore.h"

struct Grip {
  int8_t kind;    // GripKind 1..21 while live; 0 until the creator sets it; -1 after release
  int8_t error;   // last ErrorCode raised on this grip, 0 = none
  void* object;   // DrawingObject, EntityIterator, EntityWrapper or ZebvDisplay; none for table grips
  Grip* parent;   // the drawing grip this grip belongs to; none for drawing grips
};

enum GripKind : int32_t {
  kGripDwgRead = 1,         // DWG drawing opened for reading
  kGripDxfRead = 2,         // ASCII DXF drawing opened for reading
  kGripEntity = 3,
  kGripEntityIterator = 4,  // over the entity section
  kGripBlockIterator = 5,   // over one block definition, or the block writer of an output drawing
  kGripNoTable = 6,         // table grip that no table maps to
  kGripLayerTable = 7,
  kGripBlockTable = 8,
  kGripViewTable = 9,
  kGripStyleTable = 10,
  kGripUcsTable = 11,
  kGripDimstyleTable = 12,
  kGripLtypeTable = 13,
  kGripVportTable = 14,
  kGripAppidTable = 15,
  kGripVpentTable = 16,
  kGripDxfWrite = 17,       // new ASCII DXF drawing being written
  kGripBinaryDxfWrite = 18,
  kGripDwgWrite = 19,
  kGripDisplay = 20,
  kGripBinaryDxfRead = 21,
  kGripKindLast = 21,
};

enum class GripClass : int32_t { None = 0, Drawing = 1, Table = 2, Iterator = 3, Entity = 4, Display = 5 };

// One row per kind: its class and, for table kinds, the TableId it maps to (0 = none).
struct GripKindInfo {
  GripClass cls;
  int8_t tableId;
};
// Indexed by kind; row 0 stands for every invalid kind.
inline constexpr GripKindInfo kGripKinds[kGripKindLast + 1] = {
    {GripClass::None, 0},     {GripClass::Drawing, 0},  {GripClass::Drawing, 0},  {GripClass::Entity, 0},
    {GripClass::Iterator, 0}, {GripClass::Iterator, 0}, {GripClass::Table, 0},    {GripClass::Table, 1},
    {GripClass::Table, 4},    {GripClass::Table, 5},    {GripClass::Table, 3},    {GripClass::Table, 7},
    {GripClass::Table, 8},    {GripClass::Table, 2},    {GripClass::Table, 6},    {GripClass::Table, 9},
    {GripClass::Table, 10},   {GripClass::Drawing, 0},  {GripClass::Drawing, 0},  {GripClass::Drawing, 0},
    {GripClass::Display, 0},  {GripClass::Drawing, 0},
};

constexpr bool zeb_IsGripKind(int32_t kind) { return kind >= 1 && kind <= kGripKindLast; }
constexpr GripClass zeb_ClassOfKind(int32_t kind) {
  return zeb_IsGripKind(kind) ? kGripKinds[kind].cls : GripClass::None;
}
// TableId of a table kind 7..16, 0 for any other kind.
constexpr int32_t zeb_TableIdOfKind(int32_t kind) { return zeb_IsGripKind(kind) ? kGripKinds[kind].tableId : 0; }

// The arena slot that `pointer` designates when it is a grip that has not been released (kind 0 or
// 1..21), else none. Reads no memory outside the arena.
Grip* zeb_FindGrip(const void* pointer);

// A zero-filled grip (kind 0), counted as live; none when memory runs out.
Grip* zeb_NewGrip();
// Marks the grip released (kind -1, other fields cleared), returns its slot and uncounts it.
// None, or anything that is not a live grip, is left alone.
void zeb_FreeGrip(Grip* grip);

// 1 when the grip is live with a kind 1..21; else error 3 with no grip, and 0.
int32_t zeb_IsGrip(const Grip* grip);
// Stores a kind 1..21; any other kind raises error 3 on the grip and answers 0.
int32_t zeb_SetGripKind(Grip* grip, int32_t kind);

// Class tests; each validates through ZEB_GetGripType, so an invalid grip also raises error 3.
int32_t zeb_IsDrawingGrip(Grip* grip);
int32_t zeb_IsOutputDrawingGrip(Grip* grip);
int32_t zeb_IsTableGrip(Grip* grip);
int32_t zeb_IsIteratorGrip(Grip* grip);
int32_t zeb_IsEntityGrip(Grip* grip);  // a valid grip of another kind raises error 1 with no grip
GripClass zeb_GripClass(Grip* grip);

// The grip itself for a drawing grip, its parent for the other classes; none, with error 1 on the
// grip, for anything else.
Grip* zeb_DrawingGripOf(Grip* grip);
struct DrawingObject;
DrawingObject* zeb_DrawingOfGrip(Grip* grip);
// Kind of the grip's drawing grip, 0 when there is none. Raises nothing.
int32_t zeb_DrawingKindOfGrip(Grip* grip);

// Release of the objects behind drawing, iterator, entity and display grips: the code that makes
// grips of a class installs the operation that frees them (it must free the grip too, with
// zeb_FreeGrip). A class without one has only its grip freed.
using GripRelease = void (*)(Grip* grip);
void zeb_SetGripRelease(GripClass cls, GripRelease release);
GripRelease zeb_GetGripRelease(GripClass cls);

// The DXF line counter of a drawing (ZEB_GetDXFLineNumber); installed by the DXF reader.
using DxfLineSource = int32_t (*)(Grip* drawingGrip);
void zeb_SetDxfLineSource(DxfLineSource source);
DxfLineSource zeb_GetDxfLineSource();
