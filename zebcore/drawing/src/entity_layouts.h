// The per-type bodies of entity records, described once.
//
// Each ZEB_FIELDS_<FAMILY> list names the fields of one body in their in-memory order; the body
// structs, the field tables that the defaults, the presence rules, the file readers and writers and
// the accessors walk, and the field index constants are all expanded from these lists.
//
// A row: F(Body, name, kind, default, bit, presence, dxf group, dxf codec, dwg slot, dwg codec,
//          from release, aux, traits)
//   kind        C type and meaning of the value (FieldKind)
//   default     value of a new record (points: 0,0,0, or 0,0,Elevation with DefaultZ; Normal: 0,0,1)
//   bit         the field's bit in OptionalBits (0: none)
//   presence    how the presence rules derive that bit (PresenceRule)
//   dxf group   group code (points: the x code, y and z follow at +10 and +20); -1 not in DXF
//   dxf codec   how the group's value becomes the field (DxfFieldCodec)
//   dwg slot    position in the type's DWG record body; -1 not stored there
//   dwg codec   how the DWG body stores it (DwgFieldCodec); optional fields are present when their bit is set
//   from        first release in which the field is stored in DWG and its bit may be set
//   aux         text fields: longest text kept; XYFlatZ: the bit that gives z below release 10;
//               XYOptZ: the bit that gives z; XYUnlessBit: the bit that drops the point
//   traits      LevelZ: the point's z is the header Elevation (readers fill it from there, setters
//               copy it there); DefaultZ: a new record's z is the Elevation
#pragma once

#include <cstddef>
#include <cstdint>

struct Vec3 {
  double x, y, z;
};

enum class FieldKind : uint8_t {
  Point,      // three doubles
  Normal,     // extrusion vector, default (0, 0, 1); its z equal to 1.0 counts as default
  Real,
  Angle,      // double, radians
  Short,      // int16_t
  UShort,     // uint16_t
  Text,       // owned zero-terminated text or null
};

enum class FieldTraits : uint8_t { None = 0, LevelZ = 1, DefaultZ = 2 };

enum class PresenceRule : uint8_t {
  None,               // no bit
  NotZero,            // bit := value != 0
  NotOne,             // bit := value != 1
  Normal,             // bit := z != 1.0, from release 10 only
  Keep,               // the bit stays as it was
  Clear,              // the bit is always cleared
  TextNotEmpty,       // bit := text present and not empty
  XYNotZero,          // bit := x or y != 0
  LengthNotZero,      // bit := the point's length != 0
  NotMinusOneFrom10,  // bit := value != -1, from release 10 only
  Custom,             // derived by the type's own rule in the presence code
};

enum class DxfFieldCodec : uint8_t {
  Value,
  Magnitude,       // a length that is never negative: the value's magnitude
  Degrees,         // degrees in the file: x 0.01745329251988889
  TangentDegrees,  // VERTEX tangent: x 0.017453292519888888
  StyleName,       // STYLE entry name -> index
  BlockName,       // BLOCK entry name -> index
  DimstyleName,    // DIMSTYLE entry name -> index
  ShapeName,       // shape name -> Number and Style (searched in the STYLE table's shape files)
  None,
};

enum class DwgFieldCodec : uint8_t {
  None,          // not in the DWG body (derived or held only in memory)
  XY,            // two doubles, z = Elevation
  XYZ,           // three doubles
  XYFlatZ,       // x, y, and z from release 10 when EntityFlags b2 is clear; below 10 when bit aux, for
                 // the types whose layout says so (givenZ), else never
  XYOptZ,        // x, y, and z when bit aux is set
  XYZFrom10,     // x, y, and z from release 10
  XYUnlessBit,   // x, y unless bit aux is set (the point is then absent)
  Vector,        // three doubles
  Real,          // one double
  Byte,          // one byte
  Short,         // signed 16-bit
  String,        // signed 16-bit length (negative: 0), then the bytes
  AttdefString,  // as String, in ATTDEF records only
};

// clang-format off
#define ZEB_FIELDS_LINE(F, B) \
  F(B, First,  Point,  0, 0,      None,   10,  Value, 0, XYFlatZ, 7,  0x0001, None) \
  F(B, Second, Point,  0, 0,      None,   11,  Value, 1, XYFlatZ, 7,  0x0002, None) \
  F(B, Normal, Normal, 0, 0x0001, Normal, 210, Value, 2, Vector,  10, 0, None)

#define ZEB_FIELDS_POINT(F, B) \
  F(B, Point,    Point,  0, 0,      None,    10,  Value,   0, XYFlatZ, 7,  0, None) \
  F(B, Normal,   Normal, 0, 0x0001, Normal,  210, Value,   1, Vector,  7,  0, None) \
  F(B, Rotation, Angle,  0, 0x0002, NotZero, 50,  Degrees, 2, Real,    10, 0, None)

#define ZEB_FIELDS_CIRCLE(F, B) \
  F(B, Center, Point,  0,   0,      None,   10,  Value, 0, XY,     7, 0, LevelZ) \
  F(B, Radius, Real,   1.0, 0,      None,   40,  Magnitude, 1, Real,   7, 0, None) \
  F(B, Normal, Normal, 0,   0x0001, Normal, 210, Value, 2, Vector, 7, 0, None)

// Name: the DXF name of the shape, kept so that a shape whose shape file is not at hand is still
// written back under its name.
#define ZEB_FIELDS_SHAPE(F, B) \
  F(B, InsertPoint,  Point,  0,   0,      None,    10,  Value,     0, XY,     7, 0, LevelZ) \
  F(B, Size,         Real,   0,   0,      None,    40,  Value,     1, Real,   7, 0, None) \
  F(B, Number,       Short,  -1,  0,      None,    2,   ShapeName, 2, Byte,   7, 0, None) \
  F(B, Rotation,     Angle,  0,   0x0001, NotZero, 50,  Degrees,   3, Real,   7, 0, None) \
  F(B, Style,        Short,  -1,  0x0002, NotZero, 2,   ShapeName, 4, Byte,   7, 0, None) \
  F(B, XScale,       Real,   1.0, 0x0004, NotOne,  41,  Value,     5, Real,   7, 0, None) \
  F(B, ObliqueAngle, Angle,  0,   0x0008, NotZero, 51,  Degrees,   6, Real,   7, 0, None) \
  F(B, Normal,       Normal, 0,   0x0010, Normal,  210, Value,     7, Vector, 7, 0, None) \
  F(B, Name,         Text,   0,   0,      None,    -1,  None,      -1, None,  7, 255, None)

#define ZEB_FIELDS_TEXT(F, B) \
  F(B, Start,           Point,  0,    0,      None,    10,  Value,     0,  XY,     7, 0, LevelZ) \
  F(B, Height,          Real,   0.18, 0,      None,    40,  Value,     1,  Real,   7, 0, None) \
  F(B, Rotation,        Angle,  0,    0x0001, NotZero, 50,  Degrees,   3,  Real,   7, 0, None) \
  F(B, String,          Text,   0,    0,      None,    1,   Value,     2,  String, 7, 256, None) \
  F(B, XScale,          Real,   1.0,  0x0002, NotOne,  41,  Value,     4,  Real,   7, 0, None) \
  F(B, ObliqueAngle,    Angle,  0,    0x0004, NotZero, 51,  Degrees,   5,  Real,   7, 0, None) \
  F(B, Style,           Short,  0,    0x0008, NotZero, 7,   StyleName, 6,  Byte,   7, 0, None) \
  F(B, GenerationFlags, Short,  0,    0x0010, NotZero, 71,  Value,     7,  Byte,   7, 0, None) \
  F(B, HorzJust,        Short,  0,    0x0020, NotZero, 72,  Value,     8,  Byte,   7, 0, None) \
  F(B, AlignPoint,      Point,  0,    0x0040, Keep,    11,  Value,     9,  XY,     7, 0, None) \
  F(B, Normal,          Normal, 0,    0x0080, Normal,  210, Value,     10, Vector, 7, 0, None) \
  F(B, VertJust,        Short,  0,    0x0100, NotZero, 73,  Value,     11, Byte,   7, 0, None)

#define ZEB_FIELDS_ARC(F, B) \
  F(B, Center,     Point,  0,   0,      None,   10,  Value,   0, XY,     7, 0, LevelZ) \
  F(B, Radius,     Real,   1.0, 0,      None,   40,  Magnitude, 1, Real, 7, 0, None) \
  F(B, Normal,     Normal, 0,   0x0001, Normal, 210, Value,   4, Vector, 7, 0, None) \
  F(B, StartAngle, Angle,  0,   0,      None,   50,  Degrees, 2, Real,   7, 0, None) \
  F(B, EndAngle,   Angle,  0,   0,      None,   51,  Degrees, 3, Real,   7, 0, None)

// TRACE and SOLID.
#define ZEB_FIELDS_TRACE(F, B) \
  F(B, Point1, Point,  0, 0,      None,   10,  Value, 0, XY,     7, 0, LevelZ) \
  F(B, Point2, Point,  0, 0,      None,   11,  Value, 1, XY,     7, 0, LevelZ) \
  F(B, Point3, Point,  0, 0,      None,   12,  Value, 2, XY,     7, 0, LevelZ) \
  F(B, Point4, Point,  0, 0,      None,   13,  Value, 3, XY,     7, 0, LevelZ) \
  F(B, Normal, Normal, 0, 0x0001, Normal, 210, Value, 4, Vector, 7, 0, None)

// The block's name lives in its BLOCK table entry, not here.
#define ZEB_FIELDS_BLOCK(F, B) \
  F(B, BasePoint, Point, 0, 0x0001, Clear, 10, Value, 0, XYOptZ, 7,  0x0001, LevelZ) \
  F(B, XrefPath,  Text,  0, 0x0002, Keep,  1,  Value, 1, String, 11, 74, None) \
  F(B, XrefName,  Text,  0, 0x0004, Keep,  3,  Value, 2, String, 11, 74, None)

// EntityFlags b7 on an INSERT: attributes follow.
#define ZEB_FIELDS_INSERT(F, B) \
  F(B, BlockNumber, Short,  0,   0,      None,    2,   BlockName, 0,  Short,  7, 0, None) \
  F(B, Point,       Point,  0,   0,      None,    10,  Value,     1,  XY,     7, 0, LevelZ) \
  F(B, ScaleX,      Real,   1.0, 0x0001, NotOne,  41,  Value,     2,  Real,   7, 0, None) \
  F(B, ScaleY,      Real,   1.0, 0x0002, NotOne,  42,  Value,     3,  Real,   7, 0, None) \
  F(B, ScaleZ,      Real,   1.0, 0x0008, NotOne,  43,  Value,     5,  Real,   7, 0, None) \
  F(B, Rotation,    Angle,  0,   0x0004, NotZero, 50,  Degrees,   4,  Real,   7, 0, None) \
  F(B, Normal,      Normal, 0,   0x0100, Normal,  210, Value,     10, Vector, 7, 0, None) \
  F(B, Columns,     Short,  1,   0x0010, NotOne,  70,  Value,     6,  Short,  7, 0, None) \
  F(B, Rows,        Short,  1,   0x0020, NotOne,  71,  Value,     7,  Short,  7, 0, None) \
  F(B, ColumnSpace, Real,   0,   0x0040, NotZero, 44,  Value,     8,  Real,   7, 0, None) \
  F(B, RowSpace,    Real,   0,   0x0080, NotZero, 45,  Value,     9,  Real,   7, 0, None)

// ATTDEF and ATTRIB (an ATTRIB has no Prompt). VertJust is DWG only: DXF group 74 is not read.
#define ZEB_FIELDS_ATTDEF(F, B) \
  F(B, Start,           Point,  0,   0,      None,    10,  Value,     0,  XY,           7, 0, LevelZ) \
  F(B, Height,          Real,   1.0, 0,      None,    40,  Value,     1,  Real,         7, 0, None) \
  F(B, Rotation,        Angle,  0,   0x0002, NotZero, 50,  Degrees,   7,  Real,         7, 0, None) \
  F(B, String,          Text,   0,   0,      None,    1,   Value,     2,  String,       7, 256, None) \
  F(B, XScale,          Real,   1.0, 0x0004, NotOne,  41,  Value,     8,  Real,         7, 0, None) \
  F(B, ObliqueAngle,    Angle,  0,   0x0008, NotZero, 51,  Degrees,   9,  Real,         7, 0, None) \
  F(B, Style,           Short,  0,   0x0010, NotZero, 7,   StyleName, 10, Byte,         7, 0, None) \
  F(B, GenerationFlags, Short,  0,   0x0020, NotZero, 71,  Value,     11, Byte,         7, 0, None) \
  F(B, HorzJust,        Short,  0,   0x0040, NotZero, 72,  Value,     12, Byte,         7, 0, None) \
  F(B, VertJust,        Short,  0,   0x0200, NotZero, -1,  None,      15, Byte,         7, 0, None) \
  F(B, AlignPoint,      Point,  0,   0x0080, Keep,    11,  Value,     13, XY,           7, 0, None) \
  F(B, Normal,          Normal, 0,   0x0100, Normal,  210, Value,     14, Vector,       7, 0, None) \
  F(B, Prompt,          Text,   0,   0,      None,    3,   Value,     3,  AttdefString, 7, 256, None) \
  F(B, Tag,             Text,   0,   0,      None,    2,   Value,     4,  String,       7, 256, None) \
  F(B, AttributeFlags,  Short,  0,   0,      None,    70,  Value,     5,  Byte,         7, 0, None) \
  F(B, FieldLength,     Short,  0,   0x0001, NotZero, 73,  Value,     6,  Byte,         7, 0, None)

// EntityFlags b7 on a POLYLINE: vertices follow. Start is (0, 0, Elevation) and not in the DWG body.
#define ZEB_FIELDS_POLYLINE(F, B) \
  F(B, Start,         Point,  0, 0,      None,    10,  Value, -1, None,   7, 0, LevelZ) \
  F(B, PolylineFlags, UShort, 0, 0x0001, NotZero, 70,  Value, 0,  Byte,   7, 0, None) \
  F(B, StartWidth,    Real,   0, 0x0002, NotZero, 40,  Value, 1,  Real,   7, 0, None) \
  F(B, EndWidth,      Real,   0, 0x0004, NotZero, 41,  Value, 2,  Real,   7, 0, None) \
  F(B, Normal,        Normal, 0, 0x0008, Normal,  210, Value, 3,  Vector, 7, 0, None) \
  F(B, RowCount,      Short,  0, 0x0020, Keep,    72,  Value, 5,  Short,  7, 0, None) \
  F(B, ColumnCount,   Short,  0, 0x0010, Keep,    71,  Value, 4,  Short,  7, 0, None) \
  F(B, RowDensity,    Short,  0, 0x0080, Keep,    74,  Value, 7,  Short,  7, 0, None) \
  F(B, ColumnDensity, Short,  0, 0x0040, Keep,    73,  Value, 6,  Short,  7, 0, None) \
  F(B, SmoothType,    Short,  0, 0x0100, NotZero, 75,  Value, 8,  Short,  7, 0, None)

// Bit 0x4000 marks a polyface face record without a location. A DWG EndWidth that is absent equals
// StartWidth. Normal is the owning POLYLINE's, copied by the reader.
#define ZEB_FIELDS_VERTEX(F, B) \
  F(B, Point,       Point,  0, 0,      None,    10, Value,          0,  XYUnlessBit, 7, 0x4000, LevelZ) \
  F(B, Bulge,       Real,   0, 0x0004, NotZero, 42, Value,          3,  Real,        7, 0, None) \
  F(B, VertexFlags, UShort, 0, 0x0008, NotZero, 70, Value,          4,  Byte,        7, 0, None) \
  F(B, Tangent,     Angle,  0, 0x0010, Custom,  50, TangentDegrees, 5,  Real,        7, 0, None) \
  F(B, StartWidth,  Real,   0, 0x0001, Keep,    40, Value,          1,  Real,        7, 0, None) \
  F(B, EndWidth,    Real,   0, 0x0002, Keep,    41, Value,          2,  Real,        7, 0, None) \
  F(B, Normal,      Normal, 0, 0,      None,    -1, None,           -1, None,        7, 0, None) \
  F(B, Corner1,     Short,  0, 0x0020, NotZero, 71, Value,          6,  Short,       7, 0, None) \
  F(B, Corner2,     Short,  0, 0x0040, NotZero, 72, Value,          7,  Short,       7, 0, None) \
  F(B, Corner3,     Short,  0, 0x0080, NotZero, 73, Value,          8,  Short,       7, 0, None) \
  F(B, Corner4,     Short,  0, 0x0100, NotZero, 74, Value,          9,  Short,       7, 0, None)

// Normal is always (0, 0, 1) and stored in neither format.
#define ZEB_FIELDS_FACE3D(F, B) \
  F(B, Point1,         Point,  0, 0,      None,   10, Value, 0,  XYFlatZ, 7,  0x0001, None) \
  F(B, Point2,         Point,  0, 0,      None,   11, Value, 1,  XYFlatZ, 7,  0x0002, None) \
  F(B, Point3,         Point,  0, 0,      None,   12, Value, 2,  XYFlatZ, 7,  0x0004, None) \
  F(B, Point4,         Point,  0, 0,      None,   13, Value, 3,  XYFlatZ, 7,  0x0008, None) \
  F(B, Normal,         Normal, 0, 0,      None,   -1, None,  -1, None,  7,  0, None) \
  F(B, InvisibleEdges, UShort, 0, 0x0001, Custom, 70, Value, 4,  Short, 10, 0, None)

// Bit 0x0800 is never used. Scale and RotationAngle describe the dimension's picture and are held
// only in memory.
#define ZEB_FIELDS_DIMENSION(F, B) \
  F(B, DimensionType,   Short,     0,  0x0002, NotZero,           70,  Value,        4,  Byte,      7, 0, None) \
  F(B, BlockNumber,     Short,     0,  0,      None,              2,   BlockName,    0,  Short,     7, 0, None) \
  F(B, First,           Point,     0,  0,      None,              10,  Value,        1,  XYZFrom10, 7, 0, DefaultZ) \
  F(B, Second,          Point,     0,  0,      None,              11,  Value,        2,  XY,        7, 0, DefaultZ) \
  F(B, Text,            Text,      0,  0x0004, TextNotEmpty,      1,   Value,        5,  String,    7, 256, None) \
  F(B, Group12,         Point,     0,  0x0001, XYNotZero,         12,  Value,        3,  XY,        7, 0, DefaultZ) \
  F(B, Group13,         Point,     0,  0x0008, LengthNotZero,     13,  Value,        6,  XYZFrom10, 7, 0, None) \
  F(B, Group14,         Point,     0,  0x0010, LengthNotZero,     14,  Value,        7,  XYZFrom10, 7, 0, None) \
  F(B, Group15,         Point,     0,  0x0020, LengthNotZero,     15,  Value,        8,  XYZFrom10, 7, 0, None) \
  F(B, Group16,         Point,     0,  0x0040, LengthNotZero,     16,  Value,        9,  XY,        7, 0, None) \
  F(B, LeaderLength,    Real,      0,  0x0080, NotZero,           40,  Value,        10, Real,      7, 0, None) \
  F(B, Angle,           Angle,     0,  0x0100, NotZero,           50,  Degrees,      11, Real,      7, 0, None) \
  F(B, ObliqueAngle,    Angle,     0,  0x0200, NotZero,           52,  Degrees,      12, Real,      7, 0, None) \
  F(B, TextAngle,       Angle,     0,  0x0400, NotZero,           53,  Degrees,      13, Real,      7, 0, None) \
  F(B, Group54,         Angle,     0,  0x1000, NotZero,           54,  Degrees,      14, Real,      7, 0, None) \
  F(B, HorizontalAngle, Angle,     0,  0x2000, NotZero,           51,  Degrees,      15, Real,      7, 0, None) \
  F(B, Normal,          Normal,    0,  0x4000, Normal,            210, Value,        16, Vector,    7, 0, None) \
  F(B, Style,           Short,     -1, 0x8000, NotMinusOneFrom10, 3,   DimstyleName, 17, Short,     7, 0, None) \
  F(B, ScaleX,          Real,      1,  0,      None,              -1,  None,         -1, None,      7, 0, None) \
  F(B, ScaleY,          Real,      1,  0,      None,              -1,  None,         -1, None,      7, 0, None) \
  F(B, ScaleZ,          Real,      1,  0,      None,              -1,  None,         -1, None,      7, 0, None) \
  F(B, RotationAngle,   Angle,     0,  0,      None,              -1,  None,         -1, None,      7, 0, None)

// Status and VpentFlags come from the viewport's VPENT entry in DWG; the other view parameters
// travel as extended data of the application "ACAD".
#define ZEB_FIELDS_VIEWPORT(F, B) \
  F(B, Center,     Point,  0, 0,      None,   10,  Value, 0,  XYZ,    7, 0, None) \
  F(B, Width,      Real,   0, 0,      None,   40,  Value, 1,  Real,   7, 0, None) \
  F(B, Height,     Real,   0, 0,      None,   41,  Value, 2,  Real,   7, 0, None) \
  F(B, Number,     Short,  0, 0,      None,   69,  Value, 3,  Short,  7, 0, None) \
  F(B, Status,     Short,  0, 0,      None,   68,  Value, -1, None,   7, 0, None) \
  F(B, Normal,     Normal, 0, 0x0001, Normal, 210, Value, 4,  Vector, 7, 0, None) \
  F(B, VpentFlags, Short,  1, 0,      None,   -1,  None,  -1, None,   7, 0, None)

// Family, body struct, field list.
#define ZEB_ENTITY_FAMILIES(X) \
  X(Line, LineBody, ZEB_FIELDS_LINE) \
  X(Point, PointBody, ZEB_FIELDS_POINT) \
  X(Circle, CircleBody, ZEB_FIELDS_CIRCLE) \
  X(Shape, ShapeBody, ZEB_FIELDS_SHAPE) \
  X(Text, TextBody, ZEB_FIELDS_TEXT) \
  X(Arc, ArcBody, ZEB_FIELDS_ARC) \
  X(Trace, TraceBody, ZEB_FIELDS_TRACE) \
  X(Block, BlockBody, ZEB_FIELDS_BLOCK) \
  X(Insert, InsertBody, ZEB_FIELDS_INSERT) \
  X(Attdef, AttdefBody, ZEB_FIELDS_ATTDEF) \
  X(Polyline, PolylineBody, ZEB_FIELDS_POLYLINE) \
  X(Vertex, VertexBody, ZEB_FIELDS_VERTEX) \
  X(Face3d, Face3dBody, ZEB_FIELDS_FACE3D) \
  X(Dimension, DimensionBody, ZEB_FIELDS_DIMENSION) \
  X(Viewport, ViewportBody, ZEB_FIELDS_VIEWPORT)
// clang-format on

template <FieldKind K> struct FieldCType;
template <> struct FieldCType<FieldKind::Point> { using type = Vec3; };
template <> struct FieldCType<FieldKind::Normal> { using type = Vec3; };
template <> struct FieldCType<FieldKind::Real> { using type = double; };
template <> struct FieldCType<FieldKind::Angle> { using type = double; };
template <> struct FieldCType<FieldKind::Short> { using type = int16_t; };
template <> struct FieldCType<FieldKind::UShort> { using type = uint16_t; };
template <> struct FieldCType<FieldKind::Text> { using type = char*; };

#define ZEB_FIELD_MEMBER(B, name, kind, ...) FieldCType<FieldKind::kind>::type name;
#define ZEB_BODY_STRUCT(family, body, fields) struct body { fields(ZEB_FIELD_MEMBER, body) };
ZEB_ENTITY_FAMILIES(ZEB_BODY_STRUCT)
#undef ZEB_BODY_STRUCT

// Field indexes, e.g. TextField::Height, for code that addresses one row.
#define ZEB_FIELD_INDEX(B, name, ...) name,
#define ZEB_FIELD_ENUM(family, body, fields) \
  struct family##Field {                     \
    enum : int { fields(ZEB_FIELD_INDEX, body) Count };  \
  };
ZEB_ENTITY_FAMILIES(ZEB_FIELD_ENUM)
#undef ZEB_FIELD_ENUM
#undef ZEB_FIELD_INDEX

struct EntityField {
  const char* name;
  FieldKind kind;
  uint16_t offset;  // within the body
  double defaultValue;
  uint16_t bit;
  PresenceRule presence;
  int16_t dxfGroup;
  DxfFieldCodec dxfCodec;
  int8_t dwgSlot;
  DwgFieldCodec dwgCodec;
  int8_t fromRelease;
  uint16_t aux;
  FieldTraits traits;
};

// The field rows of each family, e.g. kTextFields, indexed by TextField; constant, so that the passes
// over them can check their own lists against the rows when they are built.
#define ZEB_FIELD_ROW(B, name, kind, def, bit, presence, dxf, dxfCodec, slot, dwgCodec, from, aux, traits) \
  EntityField{#name, FieldKind::kind, static_cast<uint16_t>(offsetof(B, name)), def, bit,                  \
              PresenceRule::presence, dxf, DxfFieldCodec::dxfCodec, slot, DwgFieldCodec::dwgCodec, from, aux, \
              FieldTraits::traits},
#define ZEB_FIELD_TABLE(family, body, fields) \
  inline constexpr EntityField k##family##Fields[] = {fields(ZEB_FIELD_ROW, body)};
ZEB_ENTITY_FAMILIES(ZEB_FIELD_TABLE)
#undef ZEB_FIELD_TABLE
#undef ZEB_FIELD_ROW

enum class EntityFamily : uint8_t {
  None,
#define ZEB_FAMILY_NAME(family, body, fields) family,
  ZEB_ENTITY_FAMILIES(ZEB_FAMILY_NAME)
#undef ZEB_FAMILY_NAME
  HeaderOnly,  // ENDBLK, SEQEND
};

// How the z groups of a DXF record give its elevation and the z of its points, so that it becomes the
// record the DWG reader builds from the same drawing. Below release 11 every rule but Kept and
// Dimension also makes a flagged elevation the z of every point.
enum class ElevationRule : uint8_t {
  Kept,          // the points keep their z
  Level,         // the rule below release 11 alone
  FirstZ,        // from release 10 a group 30 other than 0 is the elevation
  FlatWhenZero,  // from release 10 flagged when a point's z group was read and every point's z is 0
  FirstZZero,    // from release 10 flagged when the first group 30 read is 0
  FirstCorner,   // from release 10 the first z read of a corner is the elevation and every corner's z
  Dimension,     // below release 11 a flagged elevation fills the definition points' z; otherwise the
                 // elevation is the second point's z
};

// When the z groups of a DXF record set the aux bits of its points (the z is given).
enum class GivenZBits : uint8_t { None, Always, Below10 };

struct EntityLayout {
  const char* name;  // the EntityNameTable entry, used verbatim as the DXF entity name
  bool held;         // whether the engine keeps records of this type
  EntityFamily family;
  const EntityField* fields;
  int fieldCount;
  uint16_t defaultFlags;  // EntityFlags bits a new record starts with
  ElevationRule elevation = ElevationRule::Kept;
  // From release 10 its z values come from EntityFlags b2 (all z are 0): no elevation is stored.
  bool flatZ = false;
  // Below release 10 the aux bits of its points say which z are stored.
  GivenZBits givenZ = GivenZBits::None;
};

constexpr int kEntityTypeCount = 25;

// The layout of an EntityType 0..24; null for any other code.
const EntityLayout* zeb_EntityLayout(int type);
// The row of a field by name, or null.
const EntityField* zeb_FindEntityField(int type, const char* name);
// Whether the type's z values come from EntityFlags b2 from release 10 (EntityLayout::flatZ).
bool zeb_FlatZType(int type);
// The EntityType of a DXF entity name (case-sensitive), or -1.
int zeb_EntityTypeFromName(const char* name);
