// Entity accessor exports that any entity answers: the common header fields, the extended data, and
// the colour conversions.
#include <cstring>

#include "accessors.h"
#include "accessors_entity.h"
#include "colors.h"
#include "database.h"
#include "entity_record.h"
#include "errors.h"
#include "grip.h"
#include "iterator.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

// Reads and writes the parts of an entity record that do not depend on its type, walks and edits
// its extended data, and converts colour indexes to RGB. Apart from the colour conversions, the
// exports first resolve the grip to a record or item buffer and return a failure value when there
// is none. Setters for optional header fields store the value and then update its bit in
// EntityFlags, so value and flag must change together. Normals are passed on to the accessors of
// the entity's own type through a lookup by type. Extended data works on one current item per
// entity: the position calls move it, the getters read it, and the setters write at it according
// to their mode.
bool nullArgument(Grip* grip, const void* p) { return zeb_NullArgument(grip, p); }

// Sets or clears the given bits and keeps the others. The bit operators work on int, so the result
// is cast back to the 16-bit field.
void setFlag(EntityRecord* r, uint16_t flag, bool on) {
  r->EntityFlags = static_cast<uint16_t>(on ? r->EntityFlags | flag : r->EntityFlags & ~flag);
}


// Gives -1 for a failed lookup, so callers can tell failure from an empty name, which gives 0. The
// text is not looked at when ok is 0.
int32_t nameLength(int32_t ok, const char* name) { return ok ? static_cast<int32_t>(std::strlen(name)) : -1; }

}  // namespace

ZEB_API int32_t ZEB_GetEntityColor(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return -1;
  // By-layer has its own stored value in the record but is reported as 256, the same number the
  // setter accepts for it.
  return r->Color == kColorByLayer ? 256 : r->Color;
}

ZEB_API int32_t ZEB_SetEntityColor(Grip* entity, int32_t color) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  // Both -1 and 256 mean by layer. The stored value becomes kColorByLayer and the flag is cleared,
  // because a by-layer entity carries no colour of its own.
  if (color == -1 || color == 256) {
    r->Color = kColorByLayer;
    setFlag(r, kFlagColor, false);
    return 1;
  }
  // Other values outside 0 to 255 are refused before the record is touched, so 300 returns 0 and
  // leaves colour and flag as they were.
  if (color < 0 || color > 255) return 0;
  r->Color = static_cast<uint16_t>(color);
  setFlag(r, kFlagColor, true);
  return 1;
}

ZEB_API int32_t ZEB_GetEntityLayer(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  return r ? r->Layer : -2;
}

ZEB_API int32_t ZEB_SetEntityLayer(Grip* entity, int32_t layer) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  // The index is stored as given, with no lookup in the layer table; ZEB_SetEntityLayerName does
  // go through the table. No flag is set, unlike for line type or thickness.
  r->Layer = static_cast<int16_t>(layer);
  return 1;
}

ZEB_API int32_t ZEB_GetEntityLayerName(Grip* entity, char* name) {
  // The caller's text is emptied before anything can fail, so a failed call leaves an empty string
  // instead of old contents.
  if (name) name[0] = '\0';
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, name)) return 0;
  return ZEB_GetLayerName(entity, r->Layer, name);
}

ZEB_API int32_t ZEB_GetEntityLayerNameLength(Grip* entity) {
  // The buffer needs no initial value, since the getter empties it first. Its size is the
  // interface's text limit plus one for the terminator.
  char name[kInterfaceTextLimit + 1];
  return nameLength(ZEB_GetEntityLayerName(entity, name), name);
}

ZEB_API int32_t ZEB_SetEntityLayerName(Grip* entity, const char* name) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, name)) return 0;
  // The name is turned into a table index, because the record holds only the index. An unknown
  // name gives a negative index, the lookup sets the error, and the entity keeps its layer.
  const int32_t index = zeb_FindEntryName(entity, hv::LayerCount, tf::LayerName, name);
  if (index < 0) return 0;
  r->Layer = static_cast<int16_t>(index);
  return 1;
}

ZEB_API int32_t ZEB_GetEntityLineType(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  return r ? r->LineType : -2;
}

ZEB_API int32_t ZEB_SetEntityLineType(Grip* entity, int32_t linetype) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  r->LineType = static_cast<int16_t>(linetype);
  // The flag is set whatever the line type is, by layer included. This differs from colour, where
  // choosing by layer clears the flag.
  setFlag(r, kFlagLineType, true);
  return 1;
}

ZEB_API int32_t ZEB_GetEntityLineTypeName(Grip* entity, char* name) {
  if (name) name[0] = '\0';
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, name)) return 0;
  return ZEB_GetLineTypeName(entity, r->LineType, name);
}

ZEB_API int32_t ZEB_GetEntityLineTypeNameLength(Grip* entity) {
  char name[kInterfaceTextLimit + 1];
  return nameLength(ZEB_GetEntityLineTypeName(entity, name), name);
}

ZEB_API int32_t ZEB_SetEntityLineTypeName(Grip* entity, const char* name) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, name)) return 0;
  int32_t index = -1;
  // The two reserved names are tested before the table search and map to fixed constants. The
  // comparison is exact, so "ByLayer" is not taken as reserved and is searched for as an ordinary
  // table entry.
  if (std::strcmp(name, "BYBLOCK") == 0) index = kLineTypeByBlock;
  else if (std::strcmp(name, "BYLAYER") == 0) index = kLineTypeByLayer;
  else index = zeb_FindEntryName(entity, hv::LtypeCount, tf::LtypeName, name);
  if (index < 0) return 0;
  r->LineType = static_cast<int16_t>(index);
  setFlag(r, kFlagLineType, true);
  return 1;
}

ZEB_API double ZEB_GetEntityThickness(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  return r ? r->Thickness : 0.0;
}

ZEB_API int32_t ZEB_SetEntityThickness(Grip* entity, double thickness) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  r->Thickness = thickness;
  // The flag is set even for a thickness of 0, so an explicit zero is still marked as present.
  setFlag(r, kFlagThickness, true);
  return 1;
}

ZEB_API double ZEB_GetEntityElevation(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  return r ? r->Elevation : 0.0;
}

ZEB_API int32_t ZEB_SetEntityElevation(Grip* entity, double elevation) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  r->Elevation = elevation;
  setFlag(r, kFlagElevation, true);
  return 1;
}

ZEB_API int32_t ZEB_GetEntitySpace(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  return r ? r->Space : -2;
}

ZEB_API int32_t ZEB_SetEntitySpace(Grip* entity, int32_t space) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  r->Space = static_cast<int16_t>(space);
  // Two marks go together here: the space bit in ExtraFlags, and the bit in EntityFlags that marks
  // the extra flags as present.
  if (space >= 1) {
    setFlag(r, kFlagExtra, true);
    r->ExtraFlags |= kExtraSpace;
  }
  return 1;
}

// ---- The type's own normal ----

namespace {

using NormalGetter = int32_t (*)(Grip*, double*);
using NormalSetter = int32_t (*)(Grip*, const double*);
// The getter and setter for one entity type. Both are null for a type with a fixed normal and for
// an unknown type; the separate fixed flag of normalOf tells these two cases apart.
struct NormalAccess {
  NormalGetter get;
  NormalSetter set;
};

// By EntityType; types whose normal is always (0, 0, 1) are marked `fixed`.
NormalAccess normalOf(int32_t type, bool* fixed) {
  *fixed = false;
  // Types that share accessors share a case: a 3D line uses the line's, a solid the trace's, and
  // an attribute those of the attribute definition.
  switch (type) {
    case kEntityLine:
    case kEntity3dLine: return {ZEB_GetLineNormal, ZEB_SetLineNormal};
    case kEntityPoint: return {ZEB_GetPointNormal, ZEB_SetPointNormal};
    case kEntityCircle: return {ZEB_GetCircleNormal, ZEB_SetCircleNormal};
    case kEntityShape: return {ZEB_GetShapeNormal, ZEB_SetShapeNormal};
    case kEntityText: return {ZEB_GetTextNormal, ZEB_SetTextNormal};
    case kEntityArc: return {ZEB_GetArcNormal, ZEB_SetArcNormal};
    case kEntityTrace:
    case kEntitySolid: return {ZEB_GetTraceNormal, ZEB_SetTraceNormal};
    case kEntityInsert: return {ZEB_GetInsertNormal, ZEB_SetInsertNormal};
    case kEntityAttdef:
    case kEntityAttrib: return {ZEB_GetAttdefNormal, ZEB_SetAttdefNormal};
    case kEntityPolyline: return {ZEB_GetPolylineNormal, ZEB_SetPolylineNormal};
    case kEntityVertex: return {ZEB_GetVertexNormal, ZEB_SetVertexNormal};
    case kEntityDimension: return {ZEB_GetDimensionNormal, ZEB_SetDimensionNormal};
    case kEntityViewport: return {ZEB_GetViewportEntityNormal, ZEB_SetViewportEntityNormal};
    case kEntityBlock:
    case kEntityEndblk:
    case kEntitySeqend:
    // These types store no normal that could be changed, so there is nothing to call and only the
    // flag is raised.
    case kEntity3dFace: *fixed = true; return {nullptr, nullptr};
    default: return {nullptr, nullptr};
  }
}

}  // namespace

ZEB_API int32_t ZEB_GetEntityNormal(Grip* entity, double* xyz) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, xyz)) return 0;
  bool fixed = false;
  const NormalAccess access = normalOf(ZEB_GetEntityType(entity), &fixed);
  if (access.get) return access.get(entity, xyz);
  // No getter and not fixed means the type is not in the table, which is reported as a bad grip
  // without writing to xyz.
  if (!fixed) {
    zeb_SetError(entity, kErrBadGrip);
    return 0;
  }
  xyz[0] = 0;
  xyz[1] = 0;
  xyz[2] = 1;
  return 0;
}

ZEB_API int32_t ZEB_SetEntityNormal(Grip* entity, const double* xyz) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, xyz)) return 0;
  bool fixed = false;
  const NormalAccess access = normalOf(ZEB_GetEntityType(entity), &fixed);
  if (access.set) {
    // The input is const, so the snapping works on a copy. The type's setter then receives the
    // cleaned normal, while the caller's array stays as it was.
    double snapped[3] = {xyz[0], xyz[1], xyz[2]};
    zeb_SnapNormal(snapped);
    return access.set(entity, snapped);
  }
  // For a type with a fixed normal the call is accepted and returns 1, but the values passed in
  // are not stored. Only an unknown type is an error.
  if (!fixed) {
    zeb_SetError(entity, kErrBadGrip);
    return 0;
  }
  return 1;
}

// ---- Handles ----

ZEB_API int32_t ZEB_GetEntityHandleLength(Grip* entity) { return zeb_AnyEntityRecord(entity) ? 8 : 0; }

ZEB_API int32_t ZEB_GetEntityHandle(Grip* entity, unsigned char* handle) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, handle)) return 0;
  // All eight bytes are cleared first. They are the result when the entity has no handle, and the
  // leading padding when its handle is shorter than eight bytes.
  std::memset(handle, 0, 8);
  if (!(r->EntityFlags & kFlagHandle)) return 0;
  // The stored length is clamped to 0 to 8, so the copy below stays inside the caller's eight
  // bytes whatever the record says.
  const int32_t n = r->HandleLength < 0 ? 0 : r->HandleLength > 8 ? 8 : r->HandleLength;
  // The handle is right-aligned, most significant bytes first. With a length of 2 and bytes 1A 2B,
  // n is 2, the copy starts at offset 6, and the result is six zero bytes followed by 1A 2B.
  std::memcpy(handle + 8 - n, r->Handle, static_cast<std::size_t>(n));
  return 1;
}

ZEB_API int32_t ZEB_SetEntityHandle(Grip* entity, const unsigned char* handle) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr || nullArgument(entity, handle)) return 0;
  zeb_SetHandleBytes(r, handle);
  // Without this flag ZEB_GetEntityHandle would report no handle, even with the bytes in place.
  setFlag(r, kFlagHandle, true);
  return 1;
}

ZEB_API int32_t ZEB_AttributesFollowEntity(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  // The condition groups as (r && flag) ? 1 : 0, so a grip without a record also answers 0.
  return r && (r->EntityFlags & kFlagFollows) ? 1 : 0;
}

ZEB_API int32_t ZEB_SetAttributesFollowEntity(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  setFlag(r, kFlagFollows, true);
  return 1;
}

ZEB_API int32_t ZEB_ClearAttributesFollowEntity(Grip* entity) {
  EntityRecord* r = zeb_AnyEntityRecord(entity);
  if (r == nullptr) return 0;
  setFlag(r, kFlagFollows, false);
  return 1;
}

// ---- Extended data ----

namespace {

// Kinds of item by group, as the type export reports them.
int32_t itemKind(int32_t group) {
  // Groups 1000 and 1001 count as one kind, so a replace may switch between them.
  if (group == 1000 || group == 1001) return 1;
  // These four groups map straight to kinds 2 to 5; for example 1004 gives 4.
  if (group >= 1002 && group <= 1005) return group - 1000;
  if (group >= 1006 && group <= 1039) return 6;
  if (group >= 1040 && group <= 1059) return 7;
  if (group >= 1060 && group <= 1070) return 8;
  if (group == 1071) return 9;
  // 0 stands for no kind. It also covers group 0, which ZEB_GetExtendedDataGroup returns when
  // there is no current item.
  return 0;
}

// Lookup for reading and moving. Passing false asks for an existing buffer only, so looking at an
// entity does not give it extended data.
XdataBuffer* items(Grip* entity) { return zeb_AnyEntityRecord(entity) ? zeb_EntityXdata(entity, false) : nullptr; }

// The buffer a setter writes to (made on the first call), after checking the group against the
// setter's range and, for a replace, the kind of the current item.
XdataBuffer* target(Grip* entity, int32_t group, int32_t low, int32_t high, int32_t mode) {
  if (zeb_AnyEntityRecord(entity) == nullptr) return nullptr;
  // The range is checked before the buffer is requested, so a wrong group does not leave a new,
  // empty buffer on the entity.
  if (group < low || group > high) {
    zeb_SetError(entity, kErrXdataGroup);
    return nullptr;
  }
  XdataBuffer* buffer = zeb_EntityXdata(entity, true);
  if (buffer == nullptr) {
    zeb_SetError(entity, kErrNoMemory);
    return nullptr;
  }
  // A replace must keep the kind of the current item: 1040 may become 1041, as both are kind 7,
  // but 1040 may not become 1070, which is kind 8. At the end of the data there is no current item
  // to compare, so the test is skipped.
  if (mode == kXdataReplace && !zeb_IsXdataEnd(buffer) && itemKind(zeb_GetXdataGroup(buffer)) != itemKind(group)) {
    zeb_SetError(entity, kErrXdataKind);
    return nullptr;
  }
  return buffer;
}

// The put functions return a byte count; the exports return 1 or 0. Zero and negative counts both
// mean that nothing was written.
int32_t written(int32_t bytes) { return bytes > 0 ? 1 : 0; }

// Finds the drawing's database through the parent grip and returns null, setting no error itself,
// when there is none. It reads entity directly, so callers use it only after items or target has
// returned a buffer.
DrawingDatabase* quietDatabase(Grip* entity) {
  DrawingObject* object = entity->parent ? static_cast<DrawingObject*>(entity->parent->object) : nullptr;
  // The kind test comes before the address is formed, so object is used as a DrawingObject only
  // once the grip is known to belong to a drawing.
  return zeb_DrawingKindOfGrip(entity) && object ? &object->db : nullptr;
}

}  // namespace

ZEB_API int32_t ZEB_GetExtendedDataGroup(Grip* entity) {
  XdataBuffer* b = items(entity);
  // 0 answers both for an entity without extended data and for a position past the last item.
  return b && !zeb_IsXdataEnd(b) ? zeb_GetXdataGroup(b) : 0;
}
ZEB_API int32_t ZEB_GetExtendedDataType(Grip* entity) { return itemKind(ZEB_GetExtendedDataGroup(entity)); }
ZEB_API int32_t ZEB_HasExtendedData(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b && zeb_GetXdataSize(b) > 0 ? 1 : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataString(Grip* entity, char* text) {
  if (text) text[0] = '\0';
  XdataBuffer* b = items(entity);
  if (b == nullptr || nullArgument(entity, text)) return 0;
  // The value is read into a local buffer and copied only on success, so on failure the caller
  // still has the empty string set above.
  char value[kXdataMaxValue + 2];
  if (!zeb_GetXdataString(b, value, quietDatabase(entity))) return 0;
  std::memcpy(text, value, std::strlen(value) + 1);
  return 1;
}
ZEB_API int32_t ZEB_GetExtendedDataStringLength(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataStringLength(b, quietDatabase(entity)) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataString(Grip* entity, int32_t group, const char* text, int32_t mode) {
  // The text is checked before target runs, because target may create the buffer; a null text
  // therefore leaves the entity unchanged.
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, text)) return 0;
  XdataBuffer* b = target(entity, group, 1000, 1001, mode);
  if (b == nullptr) return 0;
  if (!written(zeb_PutXdataString(b, text, group, mode, quietDatabase(entity)))) return 0;
  // An item holds at most 255 characters; a longer text was cut.
  if (group == 1000 && strnlen(text, kXdataMaxValue + 1) > kXdataMaxValue) zeb_SetError(entity, kErrStringCut);
  // A cut text still counts as success. The caller learns of the cut only from the error code, not
  // from the return value.
  return 1;
}

ZEB_API int32_t ZEB_GetExtendedDataControl(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataControl(b) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataControl(Grip* entity, int32_t group, int32_t control, int32_t mode) {
  XdataBuffer* b = target(entity, group, 1002, 1002, mode);
  if (b == nullptr) return 0;
  // Both '{' and 0 open a group; any other value closes one. So 0 stores '{' and 1 stores '}'.
  const char c = control == '{' || control == 0 ? '{' : '}';
  return written(zeb_PutXdataControl(b, c, group, mode));
}

ZEB_API int32_t ZEB_GetExtendedDataLayer(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataLayer(b) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataLayer(Grip* entity, int32_t group, int32_t layer, int32_t mode) {
  XdataBuffer* b = target(entity, group, 1003, 1003, mode);
  return b ? written(zeb_PutXdataLayer(b, layer, group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataRawData(Grip* entity, int32_t* length, unsigned char* bytes) {
  XdataBuffer* b = items(entity);
  if (b == nullptr || nullArgument(entity, length) || nullArgument(entity, bytes)) return 0;
  // The count starts at 0 and is handed to the caller even when the read fails, so length is
  // written in both cases.
  int n = 0;
  const int32_t ok = zeb_GetXdataRawData(b, &n, bytes);
  *length = n;
  return ok;
}
ZEB_API int32_t ZEB_GetExtendedDataRawDataLength(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataRawDataLength(b) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataRawData(Grip* entity, int32_t group, int32_t length, const unsigned char* bytes,
                                           int32_t mode) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, bytes)) return 0;
  XdataBuffer* b = target(entity, group, 1004, 1004, mode);
  return b ? written(zeb_PutXdataRawData(b, length, bytes, group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataHandle(Grip* entity, unsigned char* handle) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, handle)) return 0;
  // The bytes are cleared before the buffer is looked up, so an entity without extended data gives
  // eight zero bytes along with the 0 result.
  std::memset(handle, 0, 8);
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataHandle(b, handle) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataHandle(Grip* entity, int32_t group, const unsigned char* handle, int32_t mode) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, handle)) return 0;
  XdataBuffer* b = target(entity, group, 1005, 1005, mode);
  return b ? written(zeb_PutXdataHandle(b, handle, group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataVector(Grip* entity, double* xyz) {
  XdataBuffer* b = items(entity);
  if (b == nullptr || nullArgument(entity, xyz)) return 0;
  return zeb_GetXdataPoint(b, xyz);
}
ZEB_API int32_t ZEB_SetExtendedDataVector(Grip* entity, int32_t group, const double* xyz, int32_t mode) {
  if (zeb_AnyEntityRecord(entity) == nullptr || nullArgument(entity, xyz)) return 0;
  // The accepted range starts at 1010, narrower than the kind it belongs to, which itemKind starts
  // at 1006.
  XdataBuffer* b = target(entity, group, 1010, 1039, mode);
  return b ? written(zeb_PutXdataPoint(b, xyz, group, mode)) : 0;
}

ZEB_API double ZEB_GetExtendedDataDouble(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataReal(b) : 0.0;
}
ZEB_API int32_t ZEB_SetExtendedDataDouble(Grip* entity, int32_t group, double value, int32_t mode) {
  XdataBuffer* b = target(entity, group, 1040, 1059, mode);
  return b ? written(zeb_PutXdataReal(b, value, group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataShort(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataShort(b) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataShort(Grip* entity, int32_t group, int32_t value, int32_t mode) {
  XdataBuffer* b = target(entity, group, 1060, 1070, mode);
  return b ? written(zeb_PutXdataShort(b, static_cast<int16_t>(value), group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataLong(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataLong(b) : 0;
}
ZEB_API int32_t ZEB_SetExtendedDataLong(Grip* entity, int32_t group, int32_t value, int32_t mode) {
  XdataBuffer* b = target(entity, group, 1071, 1071, mode);
  return b ? written(zeb_PutXdataLong(b, value, group, mode)) : 0;
}

ZEB_API int32_t ZEB_GetExtendedDataPosition(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_GetXdataPosition(b) : -1;
}
ZEB_API int32_t ZEB_SetExtendedDataPosition(Grip* entity, int32_t n) {
  XdataBuffer* b = items(entity);
  if (b == nullptr) return -1;
  // Movement is forward only, so every seek restarts at the first item and takes n steps. The loop
  // ends early at the end of the data, and n of 0 or less stays at the start.
  zeb_RewindXdata(b);
  for (int32_t i = 0; i < n && zeb_NextXdata(b); ++i) {
  }
  // Returns the position actually reached, so a caller can notice that the data ended before n
  // steps.
  return zeb_GetXdataPosition(b);
}
ZEB_API int32_t ZEB_NextExtendedData(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_NextXdata(b) : 0;
}
ZEB_API int32_t ZEB_RemoveExtendedData(Grip* entity) {
  XdataBuffer* b = items(entity);
  return b ? zeb_RemoveXdataItem(b) : 0;
}

// ---- Colour conversion ----

namespace {
// Shared front of both conversions, which differ only in the function passed in. That parameter
// hides this function's own name, so the call inside runs the converter and is not recursion.
int32_t convert(void (*convert)(int32_t, int32_t, int16_t*, int16_t*, int16_t*), int32_t index, int32_t light,
                int16_t* red, int16_t* green, int16_t* blue) {
  // An index outside 0 to 255, such as the 256 used for by layer, is refused and the outputs are
  // left untouched.
  if (index < 0 || index > 255) return 0;
  int16_t r = 0, g = 0, b = 0;
  convert(index, light, &r, &g, &b);
  // Each output is optional; a caller that needs one component can pass null for the others.
  if (red) *red = r;
  if (green) *green = g;
  if (blue) *blue = b;
  return 1;
}
}  // namespace

ZEB_API int32_t ZEB_AcadColor2RGB(int32_t index, int32_t light, int16_t* red, int16_t* green, int16_t* blue) {
  return convert(zeb_ColorToRgb, index, light, red, green, blue);
}
ZEB_API int32_t ZEB_AcadColor2RGB16(int32_t index, int32_t light, int16_t* red, int16_t* green, int16_t* blue) {
  return convert(zeb_ColorToRgb16, index, light, red, green, blue);
}
