// The header-variable accessor exports and the typed helpers that every accessor family shares.
#include <cstring>

#include "accessors.h"
#include "accessors_kinds.h"
#include "database.h"
#include "errors.h"
#include "grip.h"
#include "header_vars.h"
#include "table_fields.h"

// Gives typed access to a drawing's header variables and holds the helpers for database lookup,
// null checks, name search and status translation that other accessors build on. A call goes from
// a grip to its drawing's database, then to the access function for the value's type, and the
// status that comes back becomes a 1 or 0 result plus an error on the grip. One direction argument
// selects reading or writing, so both share the same path. Most exports are generated from a macro
// list; those that need an index check or a change of layout are written out at the end.
DrawingDatabase* zeb_DatabaseOfGrip(Grip* grip) {
  const int32_t kind = ZEB_GetGripType(grip);
  // A negative kind ends the lookup at once, without the no-drawing error set further down.
  if (kind < 0) return nullptr;
  // A grip is either the drawing itself or a direct child of one; only one step up is taken.
  Grip* drawing = zeb_ClassOfKind(kind) == GripClass::Drawing ? grip : grip->parent;
  // The candidate is looked up with zeb_FindGrip before its kind and object are read, so a parent
  // that is no longer registered is not used.
  if (drawing && zeb_FindGrip(drawing) && zeb_ClassOfKind(drawing->kind) == GripClass::Drawing && drawing->object)
    return &static_cast<DrawingObject*>(drawing->object)->db;
  zeb_SetError(grip, kErrNoDrawing);
  return nullptr;
}

// Returns true when the pointer is missing, so callers can chain it with || after their record
// check and leave at once with the error already set.
bool zeb_NullArgument(Grip* grip, const void* p) {
  if (p) return false;
  zeb_SetError(grip, kErrNullArgument);
  return true;
}

// Returns the entry's index, or -1 when the grip has no database. The error is set in both failing
// cases: by the database lookup, or here when the name is not found.
int32_t zeb_FindEntryName(Grip* grip, int32_t countId, int32_t nameField, const char* name) {
  DrawingDatabase* db = zeb_DatabaseOfGrip(grip);
  if (db == nullptr) return -1;
  const int32_t index = zeb_FindTableName(db, name, countId, nameField);
  if (index < 0) zeb_SetError(grip, kErrNoSuchEntry);
  return index;
}

int32_t zeb_AccessResult(Grip* grip, int32_t status) {
  switch (status) {
    case kAccessDone: return 1;
    // A checksum warning still counts as success: the result is 1, but an error code is left for
    // callers that look for it.
    case kAccessCrcWarning: zeb_SetError(grip, kErrWarning); return 1;
    case kAccessNotInRelease: zeb_SetError(grip, kErrNotInRelease); return 0;
    case kAccessNoEntry: zeb_SetError(grip, kErrTableIndex); return 0;
    // A corrected value counts as failure for the caller, unlike the warning above.
    case kAccessCorrected: zeb_SetError(grip, kErrBadValue); return 0;
    default: zeb_SetError(grip, kErrUnknownId); return 0;
  }
}

namespace {

// Common path of the typed helpers: check the buffer, find the database, run the access function,
// translate its status. The access function is reached only with a non-null buffer and database.
template <typename T, typename Accessor>
int32_t header(int32_t dir, Grip* grip, int32_t id, T* buffer, Accessor access) {
  if (buffer == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return 0;
  }
  DrawingDatabase* db = zeb_DatabaseOfGrip(grip);
  if (db == nullptr) return 0;
  return zeb_AccessResult(grip, access(dir, db, id, buffer));
}

// Texts move through a buffer of the interface's limit, so no stored text, whatever its capacity,
// writes more than that into the caller's buffer.
template <typename Accessor>
int32_t headerText(int32_t dir, Grip* grip, int32_t id, char* text, Accessor access) {
  // The lambda adapts a text access function, which also takes a capacity, to the four-argument
  // form that header calls. The capacity includes the terminator.
  return header(dir, grip, id, text, [&](int32_t d, DrawingDatabase* db, int32_t i, char* t) {
    return access(d, db, i, t, kInterfaceTextLimit + 1);
  });
}

}  // namespace

int32_t zeb_HeaderPoint3(int32_t dir, Grip* grip, int32_t id, double* xyz) {
  return header(dir, grip, id, xyz, zeb_AccessHeaderPoint3);
}
int32_t zeb_HeaderPoint2(int32_t dir, Grip* grip, int32_t id, double* xy) {
  return header(dir, grip, id, xy, zeb_AccessHeaderPoint2);
}
int32_t zeb_HeaderReal(int32_t dir, Grip* grip, int32_t id, double* value) {
  return header(dir, grip, id, value, zeb_AccessHeaderReal);
}
int32_t zeb_HeaderShort(int32_t dir, Grip* grip, int32_t id, int32_t* value) {
  return header(dir, grip, id, value, zeb_AccessHeaderShort);
}
int32_t zeb_HeaderLong(int32_t dir, Grip* grip, int32_t id, int32_t* value) {
  return header(dir, grip, id, value, zeb_AccessHeaderLong);
}
int32_t zeb_HeaderByte(int32_t dir, Grip* grip, int32_t id, int8_t* value) {
  return header(dir, grip, id, value, zeb_AccessHeaderByte);
}
int32_t zeb_HeaderString(int32_t dir, Grip* grip, int32_t id, char* text) {
  return headerText(dir, grip, id, text, zeb_AccessHeaderString);
}
int32_t zeb_HeaderNameRef(int32_t dir, Grip* grip, int32_t id, char* text) {
  return headerText(dir, grip, id, text, zeb_AccessHeaderNameRef);
}
int32_t zeb_HeaderTime(int32_t dir, Grip* grip, int32_t id, DateTimeRecord* record) {
  return header(dir, grip, id, record, zeb_AccessHeaderTime);
}

// The interface's date record: day, month, year, hours, minutes, seconds.
int32_t zeb_HeaderDate(int32_t dir, Grip* grip, int32_t id, int32_t* fields) {
  // A null array is passed on as a null record, so the null error is raised in the shared path.
  // This must come before the fields are read below.
  if (fields == nullptr) return zeb_HeaderTime(dir, grip, id, nullptr);
  DateTimeRecord r{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
  const int32_t ok = zeb_HeaderTime(dir, grip, id, &r);
  // Only a read copies the record back; after a write the caller's array is unchanged.
  if (dir == kRead) {
    const int32_t out[6] = {r.day, r.month, r.year, r.hours, r.minutes, r.seconds};
    std::memcpy(fields, out, sizeof out);
  }
  return ok;
}

// ---- The generated header exports ----

namespace {

// Compile-time check that an export's kind suits the row with the same id. An id without a row
// gives false too, so it stops the build just as a wrong kind does.
template <AccKind K, int32_t Id>
constexpr bool headerRowFits() {
  for (const HeaderVarDef& row : kHeaderVars)
    if (row.id == Id) return zeb_HeaderRowTakes(K, row);
  return false;
}

}  // namespace

#define ZEB_HEADER_GET_BODY(kind, id)                                                        \
  static_assert(headerRowFits<AccKind::kind, hv::id>(), "export kind differs from its row"); \
  ZEB_ACCESSOR_GET_##kind(zeb_Header, (grip, hv::id))
#define ZEB_DEFINE_HEADER_GET(kind, name, id) \
  ZEB_API ZEB_GR_##kind ZEB_Get##name(Grip* grip ZEB_GA_##kind) { ZEB_HEADER_GET_BODY(kind, id) }
#define ZEB_DEFINE_HEADER_SET(kind, name, id) \
  ZEB_API int32_t ZEB_Set##name(Grip* grip ZEB_SA_##kind) { ZEB_ACCESSOR_SET_##kind(zeb_Header, (grip, hv::id)) }
// The setter carries no check of its own; in a pair, the getter's static_assert covers the same
// kind and id.
#define ZEB_DEFINE_HEADER_PAIR(kind, name, id) \
  ZEB_DEFINE_HEADER_GET(kind, name, id) ZEB_DEFINE_HEADER_SET(kind, name, id)
// Expands the list into functions: entries using the first macro get a getter and a setter,
// entries using the second only a getter.
ZEB_HEADER_ACCESSORS(ZEB_DEFINE_HEADER_PAIR, ZEB_DEFINE_HEADER_GET)

// ---- Header members with rules of their own ----

namespace {

// User variables are numbered from 1 to 5. Callers test this before computing an id, since another
// number would reach a different header variable.
bool userIndex(int32_t n) { return n >= 1 && n <= 5; }

// Elapsed times are read and written as date records whose day field holds the day count.
int32_t getElapsed(Grip* grip, int32_t id, int32_t* elapsed) {
  if (elapsed == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return 0;
  }
  // The record starts as all zeros, so fields the read does not fill come back as 0.
  DateTimeRecord r{};
  const int32_t ok = zeb_HeaderTime(kRead, grip, id, &r);
  elapsed[0] = r.day;
  elapsed[1] = r.hours;
  elapsed[2] = r.minutes;
  elapsed[3] = r.seconds;
  return ok;
}

int32_t setElapsed(Grip* grip, int32_t id, const int32_t* elapsed) {
  if (elapsed == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return 0;
  }
  // Month and year are unused and set to 0. An elapsed time of 2 days 3:04:05 arrives as {2, 3, 4,
  // 5} and becomes {2, 0, 0, 3, 4, 5}.
  DateTimeRecord r{elapsed[0], 0, 0, elapsed[1], elapsed[2], elapsed[3]};
  return zeb_HeaderTime(kWrite, grip, id, &r);
}

// Measures a name by reading it into a local buffer. A failed read gives 0, the same as an empty
// name.
int32_t nameLength(Grip* grip, int32_t id) {
  char name[kInterfaceTextLimit + 1] = "";
  return zeb_HeaderNameRef(kRead, grip, id, name) ? static_cast<int32_t>(std::strlen(name)) : 0;
}

}  // namespace

ZEB_API int32_t ZEB_GetUserInteger(Grip* grip, int32_t n) {
  int32_t value = 0;
  // The five ids are consecutive, so n = 3 reads hv::Useri1 + 2. A number out of range returns 0
  // without setting an error.
  return userIndex(n) && zeb_HeaderShort(kRead, grip, hv::Useri1 + n - 1, &value) ? value : 0;
}
ZEB_API int32_t ZEB_SetUserInteger(Grip* grip, int32_t n, int32_t value) {
  return userIndex(n) ? zeb_HeaderShort(kWrite, grip, hv::Useri1 + n - 1, &value) : 0;
}
ZEB_API double ZEB_GetUserReal(Grip* grip, int32_t n) {
  double value = 0.0;
  return userIndex(n) && zeb_HeaderReal(kRead, grip, hv::Userr1 + n - 1, &value) ? value : 0.0;
}
ZEB_API int32_t ZEB_SetUserReal(Grip* grip, int32_t n, double value) {
  return userIndex(n) ? zeb_HeaderReal(kWrite, grip, hv::Userr1 + n - 1, &value) : 0;
}

ZEB_API int32_t ZEB_GetTimeInDrawing(Grip* grip, int32_t* elapsed) { return getElapsed(grip, hv::Tdindwg, elapsed); }
ZEB_API int32_t ZEB_SetTimeInDrawing(Grip* grip, const int32_t* elapsed) {
  return setElapsed(grip, hv::Tdindwg, elapsed);
}
ZEB_API int32_t ZEB_GetTimeUserTimer(Grip* grip, int32_t* elapsed) { return getElapsed(grip, hv::Tdusrtimer, elapsed); }
ZEB_API int32_t ZEB_SetTimeUserTimer(Grip* grip, const int32_t* elapsed) {
  return setElapsed(grip, hv::Tdusrtimer, elapsed);
}

// The view centre is stored with three coordinates; the interface passes two.
ZEB_API int32_t ZEB_GetHeaderViewCenter(Grip* grip, double* xy) {
  double xyz[3] = {0, 0, 0};
  if (xy == nullptr) return zeb_HeaderPoint3(kRead, grip, hv::Viewctr, nullptr);
  const int32_t ok = zeb_HeaderPoint3(kRead, grip, hv::Viewctr, xyz);
  xy[0] = xyz[0];
  xy[1] = xyz[1];
  return ok;
}
ZEB_API int32_t ZEB_SetHeaderViewCenter(Grip* grip, const double* xy) {
  double xyz[3] = {0, 0, 0};
  if (xy == nullptr) return zeb_HeaderPoint3(kWrite, grip, hv::Viewctr, nullptr);
  // The stored point is read first to keep its third coordinate, and a failed read stops the
  // write. With (1, 2, 7) stored, setting (5, 6) writes (5, 6, 7).
  if (!zeb_HeaderPoint3(kRead, grip, hv::Viewctr, xyz)) return 0;
  xyz[0] = xy[0];
  xyz[1] = xy[1];
  return zeb_HeaderPoint3(kWrite, grip, hv::Viewctr, xyz);
}

ZEB_API int32_t ZEB_GetHeaderUCSNameLength(Grip* grip) { return nameLength(grip, 92); }
ZEB_API int32_t ZEB_GetPUCSNameLength(Grip* grip) { return nameLength(grip, 115); }

ZEB_API void ZEB_GetRev(int32_t* major, int32_t* minor) {
  // Both pointers are required; if either is null, neither value is written.
  if (major == nullptr || minor == nullptr) return;
  *major = 2;
  *minor = 8;
}

// The results are string literals, which live as long as the program, so the caller must not free
// or change them.
ZEB_API const char* ZEB_GetWho(int32_t value) {
  if (value == 0) return "Zebcore drawing engine";
  if (value == 0x5A4542) return "Zebcore drawing engine, interface 2.8";
  return "Zebcore";
}
