/* Entity accessors of the drawing engine: the common fields of any entity, the fields of each entity
 * type, the entity's extended data, colour conversion, and stubs for entity kinds the engine does not
 * hold.
 *
 * Every export takes an entity grip first. A per-type export given an entity of another type raises
 * error 9 (unless the grip already carries an error) and fails. Points and vectors are arrays of three
 * doubles; angles are radians; handles are 8 bytes. Text getters write at most 256 characters and the
 * terminator (the buffer's first byte is cleared first, so a failed call leaves an empty text); text
 * setters keep at most 256 characters (74 for the block's external-reference texts), raise error 22
 * when they cut, and never change the caller's text. Setters answer 1 or 0. */
#ifndef ZEBCORE_ENTITY_ACCESSORS_H
#define ZEBCORE_ENTITY_ACCESSORS_H

/* The per-type fields that follow one form each, and the stubs: one prototype per export, made by the
 * build from drawing/src/accessors_lists.h. */
#include "zebcore_entity_fields.h"

/* ---- Common fields of any entity ---- */
/* 0..255, or 256 for "by layer"; -1 on failure. The setter takes -1 or 256 for by layer and 0..255; any
 * other value fails without an error. */
ZEB_API int32_t ZEB_GetEntityColor(Grip* entity);
ZEB_API int32_t ZEB_SetEntityColor(Grip* entity, int32_t color);
/* LAYER and LTYPE indexes (-2 on failure) and names; name setters look the name up ignoring case
 * (error 16 when absent); the linetype setter takes "BYBLOCK" and "BYLAYER" as written. */
ZEB_API int32_t ZEB_GetEntityLayer(Grip* entity);
ZEB_API int32_t ZEB_SetEntityLayer(Grip* entity, int32_t layer);
ZEB_API int32_t ZEB_GetEntityLayerName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetEntityLayerNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetEntityLayerName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_GetEntityLineType(Grip* entity);
ZEB_API int32_t ZEB_SetEntityLineType(Grip* entity, int32_t linetype);
ZEB_API int32_t ZEB_GetEntityLineTypeName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetEntityLineTypeNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetEntityLineTypeName(Grip* entity, const char* name);
ZEB_API double ZEB_GetEntityThickness(Grip* entity);
ZEB_API int32_t ZEB_SetEntityThickness(Grip* entity, double thickness);
ZEB_API double ZEB_GetEntityElevation(Grip* entity);
ZEB_API int32_t ZEB_SetEntityElevation(Grip* entity, double elevation);
/* 0 model space, 1 paper space; -2 on failure. */
ZEB_API int32_t ZEB_GetEntitySpace(Grip* entity);
ZEB_API int32_t ZEB_SetEntitySpace(Grip* entity, int32_t space);
/* The type's own normal; BLOCK, ENDBLK, SEQEND and 3DFACE answer (0, 0, 1) and 0. The setter makes a
 * vector within 1e-12 of (0, 0, 1) exactly that. */
ZEB_API int32_t ZEB_GetEntityNormal(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetEntityNormal(Grip* entity, const double* xyz);
/* Handles: 8 bytes, the significant ones right-aligned; the getter answers 0 for an entity without one. */
ZEB_API int32_t ZEB_GetEntityHandleLength(Grip* entity);
ZEB_API int32_t ZEB_GetEntityHandle(Grip* entity, unsigned char* handle);
ZEB_API int32_t ZEB_SetEntityHandle(Grip* entity, const unsigned char* handle);
/* Attributes (INSERT) or vertices (POLYLINE) follow the entity. */
ZEB_API int32_t ZEB_AttributesFollowEntity(Grip* entity);
ZEB_API int32_t ZEB_SetAttributesFollowEntity(Grip* entity);
ZEB_API int32_t ZEB_ClearAttributesFollowEntity(Grip* entity);

/* ---- Extended data: the current item of the entity's items ----
 * Getters answer 0 when the entity has none. A setter's group must lie in its range (else error 19);
 * mode 0 appends, 1 inserts before the current item, 2 replaces it (an item of the same kind only,
 * else error 29). */
ZEB_API int32_t ZEB_GetExtendedDataGroup(Grip* entity);
/* 1 string or application, 2 control, 3 layer, 4 binary, 5 handle, 6 point, 7 real, 8 short, 9 long. */
ZEB_API int32_t ZEB_GetExtendedDataType(Grip* entity);
ZEB_API int32_t ZEB_HasExtendedData(Grip* entity);
ZEB_API int32_t ZEB_GetExtendedDataString(Grip* entity, char* text);
ZEB_API int32_t ZEB_GetExtendedDataStringLength(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataString(Grip* entity, int32_t group, const char* text, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataControl(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataControl(Grip* entity, int32_t group, int32_t control, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataLayer(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataLayer(Grip* entity, int32_t group, int32_t layer, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataRawData(Grip* entity, int32_t* length, unsigned char* bytes);
ZEB_API int32_t ZEB_GetExtendedDataRawDataLength(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataRawData(Grip* entity, int32_t group, int32_t length, const unsigned char* bytes,
                                           int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataHandle(Grip* entity, unsigned char* handle);
ZEB_API int32_t ZEB_SetExtendedDataHandle(Grip* entity, int32_t group, const unsigned char* handle, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataVector(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetExtendedDataVector(Grip* entity, int32_t group, const double* xyz, int32_t mode);
ZEB_API double ZEB_GetExtendedDataDouble(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataDouble(Grip* entity, int32_t group, double value, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataShort(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataShort(Grip* entity, int32_t group, int32_t value, int32_t mode);
ZEB_API int32_t ZEB_GetExtendedDataLong(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataLong(Grip* entity, int32_t group, int32_t value, int32_t mode);
/* Item number of the current item; the setter rewinds and steps n items (-1 without items). */
ZEB_API int32_t ZEB_GetExtendedDataPosition(Grip* entity);
ZEB_API int32_t ZEB_SetExtendedDataPosition(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_NextExtendedData(Grip* entity);
ZEB_API int32_t ZEB_RemoveExtendedData(Grip* entity);

/* ---- Per-type members with rules of their own ---- */
/* Alignment points: the getter answers the point's presence bit; Set marks it present, Clear absent. */
ZEB_API int32_t ZEB_GetTextAlignPoint(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetTextAlignPoint(Grip* entity, const double* xyz);
ZEB_API int32_t ZEB_ClearTextAlignPoint(Grip* entity);
ZEB_API int32_t ZEB_GetAttdefAlignPoint(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetAttdefAlignPoint(Grip* entity, const double* xyz);
ZEB_API int32_t ZEB_ClearAttdefAlignPoint(Grip* entity);
ZEB_API int32_t ZEB_GetAttribAlignPoint(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetAttribAlignPoint(Grip* entity, const double* xyz);
ZEB_API int32_t ZEB_ClearAttribAlignPoint(Grip* entity);
/* Height and width factor are negative for mirrored text (upside down, backwards). */
ZEB_API double ZEB_GetTextHeight(Grip* entity);
ZEB_API int32_t ZEB_SetTextHeight(Grip* entity, double height);
ZEB_API double ZEB_GetTextXScale(Grip* entity);
ZEB_API int32_t ZEB_SetTextXScale(Grip* entity, double scale);
ZEB_API double ZEB_GetAttdefHeight(Grip* entity);
ZEB_API int32_t ZEB_SetAttdefHeight(Grip* entity, double height);
ZEB_API double ZEB_GetAttdefXScale(Grip* entity);
ZEB_API int32_t ZEB_SetAttdefXScale(Grip* entity, double scale);
ZEB_API double ZEB_GetAttribHeight(Grip* entity);
ZEB_API int32_t ZEB_SetAttribHeight(Grip* entity, double height);
ZEB_API double ZEB_GetAttribXScale(Grip* entity);
ZEB_API int32_t ZEB_SetAttribXScale(Grip* entity, double scale);
/* The STYLE entry's name and font, and whether it writes vertically (4 or 0). */
ZEB_API int32_t ZEB_GetTextStyleName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetTextStyleNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetTextStyleName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_GetTextFontName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetTextFontNameLength(Grip* entity);
ZEB_API int32_t ZEB_TextIsVertical(Grip* entity);
ZEB_API int32_t ZEB_GetAttdefStyleName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetAttdefStyleNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetAttdefStyleName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_AttdefIsVertical(Grip* entity);
ZEB_API int32_t ZEB_GetAttribStyleName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetAttribStyleNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetAttribStyleName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_AttribIsVertical(Grip* entity);
/* Shape names come from the shape files of the STYLE table, else they are the names the shapes were read
   with; length -1 when there is none. */
ZEB_API int32_t ZEB_GetShapeName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetShapeNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetShapeName(Grip* entity, const char* name);
/* Corners 1..4 (any other number: 0). */
ZEB_API int32_t ZEB_GetTracePoint(Grip* entity, int32_t n, double* xyz);
ZEB_API int32_t ZEB_SetTracePoint(Grip* entity, int32_t n, const double* xyz);
ZEB_API int32_t ZEB_GetSolidPoint(Grip* entity, int32_t n, double* xyz);
ZEB_API int32_t ZEB_SetSolidPoint(Grip* entity, int32_t n, const double* xyz);
/* External-reference texts of a BLOCK: the getters answer 2 (path) or 4 (name) when present. */
ZEB_API int32_t ZEB_GetBlockXrefPath(Grip* entity, char* path);
ZEB_API int32_t ZEB_GetBlockXrefPathLength(Grip* entity);
ZEB_API int32_t ZEB_SetBlockXrefPath(Grip* entity, const char* path);
ZEB_API int32_t ZEB_GetBlockXrefName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetBlockXrefNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetBlockXrefName(Grip* entity, const char* name);
/* INSERT: the block's name, the three scale factors, and whether the block is an external reference. */
ZEB_API int32_t ZEB_GetInsertBlockName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetInsertBlockNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetInsertBlockName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_GetInsertScale(Grip* entity, double* xyz);
ZEB_API int32_t ZEB_SetInsertScale(Grip* entity, const double* xyz);
ZEB_API int32_t ZEB_InsertIsXReference(Grip* entity);
/* POLYLINE kinds: 1 3D polyline, 2 polygon mesh, 3 polyface mesh, 0 other. */
ZEB_API int32_t ZEB_GetPolylineType(Grip* entity);
ZEB_API int32_t ZEB_SetPolylineType(Grip* entity, int32_t type);
ZEB_API int32_t ZEB_PolylineIs3D(Grip* entity);
ZEB_API int32_t ZEB_PolylineIsMesh(Grip* entity);
ZEB_API int32_t ZEB_PolylineIsPolyface(Grip* entity);
ZEB_API int32_t ZEB_SetPolyline3D(Grip* entity);
ZEB_API int32_t ZEB_SetPolylineMesh(Grip* entity);
ZEB_API int32_t ZEB_SetPolylinePolyface(Grip* entity);
/* Mesh sizes: the densities of a smoothed (spline) mesh, else the counts. */
ZEB_API int32_t ZEB_GetPolymeshRowSize(Grip* entity);
ZEB_API int32_t ZEB_SetPolymeshRowSize(Grip* entity, int32_t size);
ZEB_API int32_t ZEB_GetPolymeshColumnSize(Grip* entity);
ZEB_API int32_t ZEB_SetPolymeshColumnSize(Grip* entity, int32_t size);
/* VERTEX: tangent, widths and their presence flags, kind, and polyface corners 1..4. */
ZEB_API double ZEB_GetVertexTangent(Grip* entity);
ZEB_API int32_t ZEB_SetVertexTangent(Grip* entity, double angle);
ZEB_API int32_t ZEB_GetVertexTangentFlag(Grip* entity);
ZEB_API int32_t ZEB_ClearVertexTangentFlag(Grip* entity);
ZEB_API double ZEB_GetVertexStartWidth(Grip* entity);
ZEB_API int32_t ZEB_SetVertexStartWidth(Grip* entity, double width);
ZEB_API int32_t ZEB_GetVertexStartWidthFlag(Grip* entity);
ZEB_API int32_t ZEB_SetVertexStartWidthFlag(Grip* entity, int32_t on);
ZEB_API double ZEB_GetVertexEndWidth(Grip* entity);
ZEB_API int32_t ZEB_SetVertexEndWidth(Grip* entity, double width);
ZEB_API int32_t ZEB_GetVertexEndWidthFlag(Grip* entity);
ZEB_API int32_t ZEB_SetVertexEndWidthFlag(Grip* entity, int32_t on);
/* 1 3D polyline vertex, 2 mesh vertex, 3 polyface face record, 4 polyface mesh vertex, 0 other. */
ZEB_API int32_t ZEB_GetVertexType(Grip* entity);
ZEB_API int32_t ZEB_SetVertexType(Grip* entity, int32_t type);
ZEB_API int32_t ZEB_VertexIs3D(Grip* entity);
ZEB_API int32_t ZEB_VertexIsPolymesh(Grip* entity);
ZEB_API int32_t ZEB_VertexIsPolyface(Grip* entity);
ZEB_API int32_t ZEB_SetVertex3D(Grip* entity);
ZEB_API int32_t ZEB_SetVertexPolymesh(Grip* entity);
ZEB_API int32_t ZEB_SetVertexPolyface(Grip* entity);
ZEB_API int32_t ZEB_GetVertexPolyfaceCorner(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_SetVertexPolyfaceCorner(Grip* entity, int32_t n, int32_t vertex);
ZEB_API int32_t ZEB_VertexPolyfaceEdgeIsVisible(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_SetVertexPolyfaceEdgeVisible(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_SetVertexPolyfaceEdgeInvisible(Grip* entity, int32_t n);
/* 3DFACE corners and edges 1..4. */
ZEB_API int32_t ZEB_GetFacePoint(Grip* entity, int32_t n, double* xyz);
ZEB_API int32_t ZEB_SetFacePoint(Grip* entity, int32_t n, const double* xyz);
ZEB_API int32_t ZEB_FaceEdgeVisible(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_SetFaceEdgeVisible(Grip* entity, int32_t n);
ZEB_API int32_t ZEB_SetFaceEdgeInvisible(Grip* entity, int32_t n);
/* DIMENSION: block and style names, the measurement text (present only when set), the text height of
 * its style, and the picture's scale and rotation. */
ZEB_API int32_t ZEB_GetDimensionBlockName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetDimensionBlockNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetDimensionBlockName(Grip* entity, const char* name);
ZEB_API int32_t ZEB_GetDimensionText(Grip* entity, char* text);
ZEB_API int32_t ZEB_GetDimensionTextLength(Grip* entity);
ZEB_API int32_t ZEB_SetDimensionText(Grip* entity, const char* text);
ZEB_API int32_t ZEB_GetDimensionStyleName(Grip* entity, char* name);
ZEB_API int32_t ZEB_GetDimensionStyleNameLength(Grip* entity);
ZEB_API int32_t ZEB_SetDimensionStyleName(Grip* entity, const char* name);
ZEB_API double ZEB_GetDimensionTextHeight(Grip* entity);
ZEB_API int32_t zeb_GetDimensionScale(Grip* entity, double* xyz);
ZEB_API int32_t zeb_SetDimensionScale(Grip* entity, const double* xyz);
ZEB_API double zeb_GetDimensionRotationAngle(Grip* entity);
ZEB_API int32_t zeb_SetDimensionRotationAngle(Grip* entity, double angle);

/* ---- Colour conversion ----
 * Index 0..255 to red, green and blue (each stored when its pointer is given); 0 for other indexes. */
ZEB_API int32_t ZEB_AcadColor2RGB(int32_t index, int32_t lightBackground, int16_t* red, int16_t* green,
                                  int16_t* blue);
ZEB_API int32_t ZEB_AcadColor2RGB16(int32_t index, int32_t lightBackground, int16_t* red, int16_t* green,
                                    int16_t* blue);

#endif
