// The one error routine of the engine. Every failure is a number: it goes to the grip concerned, to
// the process-wide last error and to the caller's ErrorHandler. Nothing is logged or thrown.
#pragma once

#include <cstdint>

#include "zebcore.h"

enum ErrorCode : int32_t {
  kErrNone = 0,
  kErrWrongKind = 1,        // wrong kind of grip for the call, or no drawing to be found
  kErrNoMemory = 2,
  kErrBadGrip = 3,          // not a valid grip, kind out of range, no object, reading/writing mismatch
  kErrOpenFile = 4,
  kErrNotEntity = 6,        // ZEB_WriteEntity given something that is not an entity grip
  kErrNextEntity = 7,       // the reader failed, or the iterator was called past its end
  kErrTruncated = 8,        // the file ended before the data was complete
  kErrEntityType = 9,
  kErrNullArgument = 10,
  kErrTableIndex = 11,
  kErrNoDrawing = 12,
  kErrUnknownId = 13,
  kErrNotInRelease = 14,
  kErrDisplayIncomplete = 15,
  kErrNoSuchEntry = 16,
  kErrDisplayNoDrawing = 17,
  kErrBadValue = 18,
  kErrXdataGroup = 19,
  kErrFinishOutput = 20,
  kErrCreateOutput = 21,
  kErrStringCut = 22,
  kErrWarning = 23,
  kErrEmptyView = 25,
  kErrViewportXdata = 26,
  kErrShapeName = 27,
  kErrMeshVertex = 28,
  kErrXdataKind = 29,
  kErrNotDrawing = 30,
  kErrUnknownVersion = 31,
  kErrVersion12 = 32,
  kErrVersion13 = 33,
  kErrDxfStructure = 35,
};

// Stores `code` as the last error (also 0), in the grip when it is a valid grip, and calls the handler
// for a non-zero code with the grip exactly as given.
void zeb_SetError(Grip* grip, int32_t code);
inline void zeb_SetGlobalError(int32_t code) { zeb_SetError(nullptr, code); }
void zeb_SetDxfErrorLine(int32_t line);
int32_t zeb_GetGlobalError();
