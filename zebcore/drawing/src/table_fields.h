// Table-record fields: one row per FieldId, in record order within each table.
//
// FieldId = (TableId + 9) x 100 + n. The rows give the record layout and default entries, the accessors'
// release gates and the DXF groups that the table readers and writers use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "value_kinds.h"

struct DrawingDatabase;

struct TableFieldDef {
  int16_t id;
  ValueKind kind;
  int16_t capacity;  // texts; Length: the FieldId measured
  int8_t from;       // first release in which the accessors accept the field
  int8_t fileFrom;   // first release whose files carry the field (DWG records and DXF entries)
  int16_t dxfGroup;  // first DXF group code of the field (x of a point); 0 = not in DXF
  double def[3];     // default entry
  const char* defText;
  bool angle = false;  // a real that is an angle: radians in the record, degrees in DXF files
  bool fullDecimals = false;  // written to DXF files with every decimal
};

namespace tf {
using K = ValueKind;
constexpr TableFieldDef f(int id, K kind, int from, int dxf, double a = 0, double b = 0, double c = 0) {
  return {static_cast<int16_t>(id), kind, 0, static_cast<int8_t>(from), static_cast<int8_t>(from),
          static_cast<int16_t>(dxf), {a, b, c}, nullptr};
}
// A field the files carry only from a later release than the accessors accept it.
constexpr TableFieldDef late(int id, K kind, int fileFrom, int dxf, double a = 0) {
  return {static_cast<int16_t>(id), kind, 0, 7, static_cast<int8_t>(fileFrom), static_cast<int16_t>(dxf), {a, 0, 0},
          nullptr};
}
constexpr TableFieldDef text(int id, K kind, int cap, int from, int dxf, const char* def = nullptr) {
  return {static_cast<int16_t>(id), kind, static_cast<int16_t>(cap), static_cast<int8_t>(from),
          static_cast<int8_t>(from), static_cast<int16_t>(dxf), {0, 0, 0}, def};
}
// Traits of a row.
using row_traits::angle;
using row_traits::fullDecimals;
constexpr TableFieldDef length(int id, int from, int target) {
  return {static_cast<int16_t>(id), K::Length, static_cast<int16_t>(target), static_cast<int8_t>(from),
          static_cast<int8_t>(from), 0, {0, 0, 0}, nullptr};
}
}  // namespace tf

// Every table field, grouped by table and in record order: X(name, row). The DIMSTYLE fields that are
// also dimension variables carry the variable's name (DIMSCALE: tf::Dimscale).
// clang-format off
#define ZEB_TABLE_FIELDS(X) \
  /* LAYER */ \
  X(LayerFlags,            f(1004, K::Byte, 7, 70)) /* flags (0x01 frozen) */ \
  X(LayerName,             text(1003, K::Name, 32, 7, 2)) /* name */ \
  X(LayerNameLength,       length(1000, 7, 1003)) \
  X(LayerColor,            f(1001, K::Short, 7, 62, 7)) /* colour, negative = off */ \
  X(LayerLinetype,         f(1002, K::Short, 7, 6)) /* LTYPE index (a name in DXF) */ \
  /* LTYPE */ \
  X(LtypeFlags,            f(1107, K::Byte, 7, 70)) \
  X(LtypeName,             text(1105, K::Name, 31, 7, 2)) \
  X(LtypeNameLength,       length(1101, 7, 1105)) \
  X(LtypeDescription,      text(1106, K::String, 48, 7, 3, "Solid line")) \
  X(LtypeDescriptionLength, length(1102, 7, 1106)) \
  X(LtypeAlignment,        f(1103, K::Byte, 7, 72, 'A')) /* alignment */ \
  X(LtypeDashCount,        f(1104, K::Byte, 7, 73)) /* number of dash items */ \
  X(LtypePatternLength,    f(1100, K::Real, 7, 40)) /* pattern length */ \
  X(LtypeDash1,            f(1108, K::Real, 7, 49)) \
  X(LtypeDash2,            f(1109, K::Real, 7, 49)) \
  X(LtypeDash3,            f(1110, K::Real, 7, 49)) \
  X(LtypeDash4,            f(1111, K::Real, 7, 49)) \
  X(LtypeDash5,            f(1112, K::Real, 7, 49)) \
  X(LtypeDash6,            f(1113, K::Real, 7, 49)) \
  X(LtypeDash7,            f(1114, K::Real, 7, 49)) \
  X(LtypeDash8,            f(1115, K::Real, 7, 49)) \
  X(LtypeDash9,            f(1116, K::Real, 7, 49)) \
  X(LtypeDash10,           f(1117, K::Real, 7, 49)) \
  X(LtypeDash11,           f(1118, K::Real, 7, 49)) \
  X(LtypeDash12,           f(1119, K::Real, 7, 49)) \
  /* STYLE */ \
  X(StyleFlags,            f(1210, K::Byte, 7, 70)) \
  X(StyleName,             text(1207, K::Name, 32, 7, 2)) \
  X(StyleNameLength,       length(1204, 7, 1207)) \
  X(StyleHeight,           f(1200, K::Real, 7, 40)) /* fixed height */ \
  X(StyleWidthFactor,      f(1201, K::Real, 7, 41, 1.0)) /* width factor */ \
  X(StyleOblique,          angle(f(1202, K::Real, 7, 50))) /* oblique angle */ \
  X(StyleGeneration,       f(1211, K::Byte, 7, 71)) /* generation flags (2 backwards, 4 upside down) */ \
  X(StyleLastHeight,       f(1203, K::Real, 7, 42, 0.2)) /* last height used */ \
  X(StyleFont,             text(1208, K::Word, 63, 7, 3, "txt")) /* font file */ \
  X(StyleFontLength,       length(1205, 7, 1208)) \
  X(StyleBigFont,          text(1209, K::Word, 63, 7, 4)) /* big-font file */ \
  X(StyleBigFontLength,    length(1206, 7, 1209)) \
  /* BLOCK */ \
  X(BlockFlags,            f(1302, K::Byte, 7, 70)) /* flags (0x01 anonymous, 0x04 external reference) */ \
  X(BlockName,             text(1301, K::Name, 32, 7, 2)) \
  X(BlockNameLength,       length(1300, 7, 1301)) \
  X(BlockAddress,          f(1303, K::Long, 7, 0)) /* block definition address, negative = none */ \
  X(BlockAddress2,         f(1304, K::Long, 11, 0)) /* second address */ \
  /* VIEW */ \
  X(ViewFlags,             f(1412, K::Byte, 7, 70)) \
  X(ViewName,              text(1411, K::Name, 32, 7, 2)) \
  X(ViewNameLength,        length(1409, 7, 1411)) \
  X(ViewHeight,            f(1402, K::Real, 7, 40, 9.0)) /* height */ \
  X(ViewCentre,            f(1403, K::Point2, 7, 10, 6.0, 4.5)) /* centre */ \
  X(ViewWidth,             f(1404, K::Real, 7, 41, 12.0)) /* width */ \
  X(ViewDirection,         f(1400, K::Point3, 7, 11, 0, 0, 1)) /* view direction */ \
  X(ViewTarget,            late(1401, K::Point3, 10, 12)) /* target */ \
  X(ViewLens,              late(1405, K::Real, 10, 42, 50.0)) /* lens length */ \
  X(ViewTwist,             angle(late(1406, K::Real, 10, 50))) /* twist angle */ \
  X(ViewFrontClip,         late(1407, K::Real, 10, 43)) /* front clip */ \
  X(ViewBackClip,          late(1408, K::Real, 10, 44)) /* back clip */ \
  X(ViewMode,              late(1410, K::Short, 10, 71)) /* view mode */ \
  /* VPORT */ \
  X(VportFlags,            f(1525, K::Byte, 10, 70)) \
  X(VportName,             text(1524, K::Name, 32, 10, 2)) \
  X(VportNameLength,       length(1515, 10, 1524)) \
  X(VportLowerLeft,        f(1502, K::Point2, 10, 10)) /* lower-left corner */ \
  X(VportUpperRight,       f(1503, K::Point2, 10, 11, 1.0, 1.0)) /* upper-right corner */ \
  X(VportTarget,           f(1500, K::Point3, 10, 17)) /* target */ \
  X(VportDirection,        f(1501, K::Point3, 10, 16, 0, 0, 1)) /* view direction */ \
  X(VportTwist,            angle(f(1504, K::Real, 10, 51))) /* twist angle */ \
  X(VportHeight,           f(1505, K::Real, 10, 40, 9.0)) /* height */ \
  X(VportCentre,           f(1506, K::Point2, 10, 12, 6.0, 4.5)) /* view centre */ \
  X(VportAspect,           f(1507, K::Real, 10, 41, 1.0)) /* aspect ratio */ \
  X(VportLens,             f(1508, K::Real, 10, 42, 50.0)) /* lens length */ \
  X(VportFrontClip,        f(1509, K::Real, 10, 43)) /* front clip */ \
  X(VportBackClip,         f(1510, K::Real, 10, 44)) /* back clip */ \
  X(VportViewMode,         f(1516, K::Short, 10, 71)) /* view mode */ \
  X(VportCircleZoom,       f(1517, K::Short, 10, 72, 100)) /* circle zoom percent */ \
  X(VportFastZoom,         f(1518, K::Short, 10, 73, 1)) /* fast zoom */ \
  X(VportUcsIcon,          f(1519, K::Short, 10, 74, 1)) /* UCS icon */ \
  X(VportSnapMode,         f(1520, K::Short, 10, 75)) /* snap mode */ \
  X(VportGridMode,         f(1521, K::Short, 10, 76)) /* grid mode */ \
  X(VportSnapStyle,        f(1522, K::Short, 10, 77)) /* snap style */ \
  X(VportSnapIsoPair,      f(1523, K::Short, 10, 78)) /* snap isometric pair */ \
  X(VportSnapAngle,        angle(f(1511, K::Real, 10, 50))) /* snap angle */ \
  X(VportSnapBase,         f(1512, K::Point2, 10, 13)) /* snap base */ \
  X(VportSnapSpacing,      f(1513, K::Point2, 10, 14, 1.0, 1.0)) /* snap spacing */ \
  X(VportGridSpacing,      f(1514, K::Point2, 10, 15)) /* grid spacing */ \
  /* UCS */ \
  X(UcsFlags,              f(1605, K::Byte, 10, 70)) \
  X(UcsName,               text(1604, K::Name, 32, 10, 2)) \
  X(UcsNameLength,         length(1603, 10, 1604)) \
  X(UcsOrigin,             fullDecimals(f(1600, K::Point3, 10, 10))) /* origin */ \
  X(UcsXAxis,              fullDecimals(f(1601, K::Point3, 10, 11, 1, 0, 0))) /* X axis */ \
  X(UcsYAxis,              fullDecimals(f(1602, K::Point3, 10, 12, 0, 1, 0))) /* Y axis */ \
  /* DIMSTYLE; the same ids are the drawing's current dimension variables. */ \
  X(DimstyleFlags,         f(1746, K::Byte, 11, 70)) \
  X(DimstyleName,          text(1740, K::Name, 31, 11, 2)) \
  X(DimstyleNameLength,    length(1717, 11, 1740)) \
  X(Dimpost,               text(1741, K::String, 16, 11, 3)) /* DIMPOST */ \
  X(DimpostLength,         length(1718, 11, 1741)) \
  X(Dimapost,              text(1742, K::String, 16, 11, 4)) /* DIMAPOST */ \
  X(DimapostLength,        length(1719, 11, 1742)) \
  X(Dimblk,                text(1743, K::Name, 32, 11, 5)) /* DIMBLK */ \
  X(Dimblk1,               text(1744, K::Name, 32, 11, 6)) /* DIMBLK1 */ \
  X(Dimblk2,               text(1745, K::Name, 32, 11, 7)) /* DIMBLK2 */ \
  X(DimblkLength,          length(1720, 11, 1743)) \
  X(Dimblk1Length,         length(1721, 11, 1744)) \
  X(Dimblk2Length,         length(1722, 11, 1745)) \
  X(Dimscale,              f(1700, K::Real, 11, 40, 1.0)) \
  X(Dimasz,                f(1701, K::Real, 11, 41, 0.18)) \
  X(Dimexo,                f(1702, K::Real, 11, 42, 0.0625)) \
  X(Dimdli,                f(1703, K::Real, 11, 43, 0.38)) \
  X(Dimexe,                f(1704, K::Real, 11, 44, 0.18)) \
  X(Dimrnd,                f(1705, K::Real, 11, 45)) \
  X(Dimdle,                f(1706, K::Real, 11, 46)) \
  X(Dimtp,                 f(1707, K::Real, 11, 47)) \
  X(Dimtm,                 f(1708, K::Real, 11, 48)) \
  X(Dimclrd,               f(1723, K::Short, 11, 176)) \
  X(Dimclre,               f(1724, K::Short, 11, 177)) \
  X(Dimclrt,               f(1725, K::Short, 11, 178)) \
  X(Dimtol,                f(1726, K::Byte, 11, 71)) \
  X(Dimlim,                f(1727, K::Byte, 11, 72)) \
  X(Dimtih,                f(1728, K::Byte, 11, 73, 1)) \
  X(Dimtoh,                f(1729, K::Byte, 11, 74, 1)) \
  X(Dimse1,                f(1730, K::Byte, 11, 75)) \
  X(Dimse2,                f(1731, K::Byte, 11, 76)) \
  X(Dimtad,                f(1732, K::Byte, 11, 77)) \
  X(Dimzin,                f(1733, K::Byte, 11, 78)) \
  X(Dimtxt,                f(1709, K::Real, 11, 140, 0.18)) \
  X(Dimcen,                f(1710, K::Real, 11, 141, 0.09)) \
  X(Dimtsz,                f(1711, K::Real, 11, 142)) \
  X(Dimaltf,               f(1712, K::Real, 11, 143, 25.4)) \
  X(Dimlfac,               f(1713, K::Real, 11, 144, 1.0)) \
  X(Dimtvp,                f(1714, K::Real, 11, 145)) \
  X(Dimalt,                f(1734, K::Byte, 11, 170)) \
  X(Dimaltd,               f(1735, K::Byte, 11, 171, 2)) \
  X(Dimtofl,               f(1736, K::Byte, 11, 172)) \
  X(Dimsah,                f(1737, K::Byte, 11, 173)) \
  X(Dimtix,                f(1738, K::Byte, 11, 174)) \
  X(Dimsoxd,               f(1739, K::Byte, 11, 175)) \
  X(Dimtfac,               f(1715, K::Real, 11, 146, 1.0)) \
  X(Dimgap,                f(1716, K::Real, 11, 147, 0.09)) \
  /* APPID */ \
  X(AppidFlags,            f(1802, K::Byte, 11, 70)) \
  X(AppidName,             text(1801, K::Name, 31, 11, 2)) \
  X(AppidNameLength,       length(1800, 11, 1801)) \
  /* VPENT */ \
  X(VpentFlags,            f(1900, K::Byte, 11, 0)) \
  X(VpentName,             text(1902, K::Name, 32, 11, 0)) \
  X(VpentAddress,          f(1903, K::Long, 11, 0, -1)) /* entity address, -1 = none */ \
  X(VpentStatus,           f(1901, K::Short, 11, 0))
// clang-format on

namespace tf {
// The named ids: tf::LayerColor is 1001.
enum Id : int32_t {
#define ZEB_TF_ID(name, row) name = row.id,
  ZEB_TABLE_FIELDS(ZEB_TF_ID)
#undef ZEB_TF_ID
};
inline constexpr TableFieldDef kTableFields[] = {
#define ZEB_TF_ROW(name, row) row,
    ZEB_TABLE_FIELDS(ZEB_TF_ROW)
#undef ZEB_TF_ROW
};
}  // namespace tf
using tf::kTableFields;

inline constexpr std::size_t kTableFieldCount = std::size(kTableFields);

constexpr int32_t zeb_FieldTable(int32_t fieldId) { return fieldId / 100 - 9; }

namespace tf {
constexpr bool groupedByTable() {
  for (std::size_t i = 1; i < kTableFieldCount; ++i)
    if (zeb_FieldTable(kTableFields[i - 1].id) > zeb_FieldTable(kTableFields[i].id)) return false;
  return true;
}
// Bytes of one record of the table, the fields laid out in row order.
constexpr int32_t recordSize(int32_t tableId) {
  int32_t total = 0;
  for (const TableFieldDef& row : kTableFields)
    if (zeb_FieldTable(row.id) == tableId) total += zeb_StoredSize(row.kind, row.capacity);
  return total;
}
// The ids the lookup spans, and whether each id has one row.
constexpr int32_t kFirstId = [] {
  int32_t first = kTableFields[0].id;
  for (const TableFieldDef& row : kTableFields) first = row.id < first ? row.id : first;
  return first;
}();
constexpr int32_t kLastId = [] {
  int32_t last = kTableFields[0].id;
  for (const TableFieldDef& row : kTableFields) last = row.id > last ? row.id : last;
  return last;
}();
constexpr bool uniqueIds() {
  for (std::size_t i = 0; i < kTableFieldCount; ++i)
    for (std::size_t j = i + 1; j < kTableFieldCount; ++j)
      if (kTableFields[i].id == kTableFields[j].id) return false;
  return true;
}
// The row of an id at compile time, or null; whether it has one.
constexpr const TableFieldDef* row(int32_t id) { return row_traits::find(kTableFields, id); }
constexpr bool known(int32_t id) { return row_traits::has(kTableFields, id); }
}  // namespace tf
static_assert(tf::groupedByTable(), "table field rows must be grouped by table");
static_assert(tf::uniqueIds(), "each table field id has one row");
namespace tf {
// Table fields hold only kinds the table accessors move as they are stored (no names of other tables'
// entries, code pages or handles), so the one kind map reaches them by their own kind alone.
constexpr bool plainKinds() {
  for (const TableFieldDef& r : kTableFields)
    if (r.kind == K::TableIndex || r.kind == K::CodePage || r.kind == K::Release || r.kind == K::Handle ||
        r.kind == K::Menu || r.kind == K::Bytes || r.kind == K::DateTime || r.kind == K::Inert)
      return false;
  return true;
}
}  // namespace tf
static_assert(tf::plainKinds(), "a table field of a kind the table accessors do not move");
static_assert(zeb_FieldTable(tf::kFirstId) >= 1 && zeb_FieldTable(tf::kLastId) <= 10, "field ids of tables 1..10");

// The records of each table in a DWG file, field by field in file order. A field id of 0 is read and
// dropped; `from` is the first release whose records carry the field. From release 11 every record
// ends with its 16-bit CRC.
struct DwgTableField {
  int8_t table;
  int16_t fieldId;
  DwgCodec codec;
  int16_t size;
  int8_t from;
};

inline constexpr DwgTableField kDwgTableFields[] = {
#define ZEB_REC(table, id, codec, size, from) {table, tf::id, DwgCodec::codec, size, from},
#define ZEB_SKIP(table, from) {table, 0, DwgCodec::Int16, 2, from},  // two bytes read and dropped
#define ZEB_REAL(table, id, from) ZEB_REC(table, id, Real, 8, from)
    // BLOCK
    ZEB_REC(4, BlockFlags, Byte, 1, 7) ZEB_REC(4, BlockName, Text, 32, 7) ZEB_SKIP(4, 11)
    ZEB_REC(4, BlockAddress, Int32, 4, 7) ZEB_REC(4, BlockAddress2, Int32, 4, 11)
    // LAYER
    ZEB_REC(1, LayerFlags, Byte, 1, 7) ZEB_REC(1, LayerName, Text, 32, 7) ZEB_SKIP(1, 11)
    ZEB_REC(1, LayerColor, Int16, 2, 7) ZEB_REC(1, LayerLinetype, Int16, 2, 7)
    // STYLE
    ZEB_REC(3, StyleFlags, Byte, 1, 7) ZEB_REC(3, StyleName, Text, 32, 7) ZEB_SKIP(3, 11) ZEB_REAL(3, StyleHeight, 7)
    ZEB_REAL(3, StyleWidthFactor, 7) ZEB_REAL(3, StyleOblique, 7) ZEB_REC(3, StyleGeneration, Byte, 1, 7)
    ZEB_REAL(3, StyleLastHeight, 7) ZEB_REC(3, StyleFont, Text, 64, 7) ZEB_REC(3, StyleBigFont, Text, 64, 7)
    // LTYPE
    ZEB_REC(2, LtypeFlags, Byte, 1, 7) ZEB_REC(2, LtypeName, Text, 32, 7) ZEB_SKIP(2, 11)
    ZEB_REC(2, LtypeDescription, Text, 48, 7) ZEB_REC(2, LtypeAlignment, Byte, 1, 7)
    ZEB_REC(2, LtypeDashCount, Byte, 1, 7) ZEB_REAL(2, LtypePatternLength, 7) ZEB_REAL(2, LtypeDash1, 7)
    ZEB_REAL(2, LtypeDash2, 7) ZEB_REAL(2, LtypeDash3, 7) ZEB_REAL(2, LtypeDash4, 7) ZEB_REAL(2, LtypeDash5, 7)
    ZEB_REAL(2, LtypeDash6, 7) ZEB_REAL(2, LtypeDash7, 7) ZEB_REAL(2, LtypeDash8, 7) ZEB_REAL(2, LtypeDash9, 7)
    ZEB_REAL(2, LtypeDash10, 7) ZEB_REAL(2, LtypeDash11, 7) ZEB_REAL(2, LtypeDash12, 7)
    // VIEW
    ZEB_REC(5, ViewFlags, Byte, 1, 7) ZEB_REC(5, ViewName, Text, 32, 7) ZEB_SKIP(5, 11) ZEB_REAL(5, ViewHeight, 7)
    ZEB_REC(5, ViewCentre, Point2, 16, 7) ZEB_REAL(5, ViewWidth, 7) ZEB_REC(5, ViewDirection, Point3, 24, 7)
    ZEB_SKIP(5, 7) ZEB_REC(5, ViewTarget, Point3, 24, 10) ZEB_REAL(5, ViewLens, 10) ZEB_REAL(5, ViewTwist, 10)
    ZEB_REAL(5, ViewFrontClip, 10) ZEB_REAL(5, ViewBackClip, 10) ZEB_REC(5, ViewMode, Int16, 2, 10)
    // UCS
    ZEB_REC(7, UcsFlags, Byte, 1, 10) ZEB_REC(7, UcsName, Text, 32, 10) ZEB_SKIP(7, 11)
    ZEB_REC(7, UcsOrigin, Point3, 24, 10) ZEB_REC(7, UcsXAxis, Point3, 24, 10) ZEB_REC(7, UcsYAxis, Point3, 24, 10)
    // VPORT
    ZEB_REC(6, VportFlags, Byte, 1, 10) ZEB_REC(6, VportName, Text, 32, 10) ZEB_SKIP(6, 11)
    ZEB_REC(6, VportLowerLeft, Point2, 16, 10) ZEB_REC(6, VportUpperRight, Point2, 16, 10)
    ZEB_REC(6, VportTarget, Point3, 24, 10) ZEB_REC(6, VportDirection, Point3, 24, 10) ZEB_REAL(6, VportTwist, 10)
    ZEB_REAL(6, VportHeight, 10) ZEB_REC(6, VportCentre, Point2, 16, 10) ZEB_REAL(6, VportAspect, 10)
    ZEB_REAL(6, VportLens, 10) ZEB_REAL(6, VportFrontClip, 10) ZEB_REAL(6, VportBackClip, 10)
    ZEB_REC(6, VportViewMode, Int16, 2, 10) ZEB_REC(6, VportCircleZoom, Int16, 2, 10)
    ZEB_REC(6, VportFastZoom, Int16, 2, 10) ZEB_REC(6, VportUcsIcon, Int16, 2, 10)
    ZEB_REC(6, VportSnapMode, Int16, 2, 10) ZEB_REC(6, VportGridMode, Int16, 2, 10)
    ZEB_REC(6, VportSnapStyle, Int16, 2, 10) ZEB_REC(6, VportSnapIsoPair, Int16, 2, 10) ZEB_REAL(6, VportSnapAngle, 10)
    ZEB_REC(6, VportSnapBase, Point2, 16, 10) ZEB_REC(6, VportSnapSpacing, Point2, 16, 10)
    ZEB_REC(6, VportGridSpacing, Point2, 16, 10)
    // APPID
    ZEB_REC(9, AppidFlags, Byte, 1, 11) ZEB_REC(9, AppidName, Text, 32, 11) ZEB_SKIP(9, 11)
    // DIMSTYLE
    ZEB_REC(8, DimstyleFlags, Byte, 1, 11) ZEB_REC(8, DimstyleName, Text, 32, 11) ZEB_SKIP(8, 11)
    ZEB_REAL(8, Dimscale, 11) ZEB_REAL(8, Dimasz, 11) ZEB_REAL(8, Dimexo, 11) ZEB_REAL(8, Dimdli, 11)
    ZEB_REAL(8, Dimexe, 11) ZEB_REAL(8, Dimrnd, 11) ZEB_REAL(8, Dimdle, 11) ZEB_REAL(8, Dimtp, 11)
    ZEB_REAL(8, Dimtm, 11) ZEB_REAL(8, Dimtxt, 11) ZEB_REAL(8, Dimcen, 11) ZEB_REAL(8, Dimtsz, 11)
    ZEB_REAL(8, Dimaltf, 11) ZEB_REAL(8, Dimlfac, 11) ZEB_REAL(8, Dimtvp, 11) ZEB_REC(8, Dimtol, Byte, 1, 11)
    ZEB_REC(8, Dimlim, Byte, 1, 11) ZEB_REC(8, Dimtih, Byte, 1, 11) ZEB_REC(8, Dimtoh, Byte, 1, 11)
    ZEB_REC(8, Dimse1, Byte, 1, 11) ZEB_REC(8, Dimse2, Byte, 1, 11) ZEB_REC(8, Dimtad, Byte, 1, 11)
    ZEB_REC(8, Dimzin, Byte, 1, 11) ZEB_REC(8, Dimalt, Byte, 1, 11) ZEB_REC(8, Dimaltd, Byte, 1, 11)
    ZEB_REC(8, Dimtofl, Byte, 1, 11) ZEB_REC(8, Dimsah, Byte, 1, 11) ZEB_REC(8, Dimtix, Byte, 1, 11)
    ZEB_REC(8, Dimsoxd, Byte, 1, 11) ZEB_REC(8, Dimpost, Text, 16, 11) ZEB_REC(8, Dimapost, Text, 16, 11)
    ZEB_REC(8, Dimblk, Text, 33, 11) ZEB_REC(8, Dimblk1, Text, 33, 11) ZEB_REC(8, Dimblk2, Text, 33, 11)
    ZEB_REC(8, Dimclrd, Int16, 2, 11) ZEB_REC(8, Dimclre, Int16, 2, 11) ZEB_REC(8, Dimclrt, Int16, 2, 11)
    ZEB_REAL(8, Dimtfac, 11) ZEB_REAL(8, Dimgap, 11)
    // VPENT
    ZEB_REC(10, VpentFlags, Byte, 1, 11) ZEB_REC(10, VpentName, Text, 32, 11) ZEB_SKIP(10, 11)
    ZEB_REC(10, VpentAddress, Int32, 4, 11) ZEB_REC(10, VpentStatus, Int16, 2, 11)
#undef ZEB_SKIP
#undef ZEB_REAL
#undef ZEB_REC
};

namespace tf {
// Each DWG record row names a field of its own table, stored in a form that fits the field's kind.
constexpr bool dwgCodecFits(DwgCodec codec, ValueKind kind) {
  switch (codec) {
    case DwgCodec::Point3: return kind == K::Point3;
    case DwgCodec::Point2: return kind == K::Point2;
    case DwgCodec::Real: return kind == K::Real;
    case DwgCodec::Int16: return kind == K::Short;
    case DwgCodec::Int32: return kind == K::Long;
    case DwgCodec::Byte: return kind == K::Byte;
    case DwgCodec::Text: return kind == K::String || kind == K::Word || kind == K::Name;
    default: return false;
  }
}
constexpr bool dwgRowsFit() {
  for (const DwgTableField& field : kDwgTableFields) {
    if (field.fieldId == 0) continue;
    if (!known(field.fieldId) || zeb_FieldTable(field.fieldId) != field.table ||
        !dwgCodecFits(field.codec, row(field.fieldId)->kind))
      return false;
  }
  return true;
}
}  // namespace tf
static_assert(tf::dwgRowsFit(), "a DWG record row names a field of another table or of another kind");

// Bytes the DWG record layout of a table takes in a release, its CRC included; 0 when it carries no field.
constexpr int32_t zeb_DwgTableLayoutBytes(int32_t tableId, int32_t release) {
  int32_t total = 0;
  for (const DwgTableField& field : kDwgTableFields)
    if (field.table == tableId && field.from <= release) total += field.size;
  return total == 0 ? 0 : total + (release >= 11 ? 2 : 0);
}

// The row of a FieldId, or null; and its byte offset in the table's record (-1 for computed fields).
const TableFieldDef* zeb_TableFieldDef(int32_t fieldId);
int32_t zeb_TableFieldOffset(int32_t fieldId);
// Bytes of one in-memory record of a TableId 1..10, 0 otherwise.
int32_t zeb_TableRecordSize(int32_t tableId);

// Bit 0x08 of an entry's flags marks a record whose CRC did not match; reads never show it.
inline constexpr uint8_t kCrcMarkFlag = 0x08;

// Accessors: direction 1 read, 2 write; statuses as for the header (3 = no such entry).
int32_t zeb_AccessTablePoint3(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* xyz);
int32_t zeb_AccessTablePoint2(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* xy);
int32_t zeb_AccessTableReal(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, double* value);
int32_t zeb_AccessTableShort(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int32_t* value);
int32_t zeb_AccessTableString(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, char* text,
                              int32_t size);
int32_t zeb_AccessTableLong(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int32_t* value);
int32_t zeb_AccessTableByte(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, int8_t* value);
int32_t zeb_AccessTableNameRef(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, char* text,
                               int32_t size);
int32_t zeb_AccessTableAbsent(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, void* buffer);

// The entry's record after it was made resident, or null; `crcMark` receives whether its CRC failed.
unsigned char* zeb_TableRecordAddress(int32_t fieldId, int32_t index, DrawingDatabase* db, int32_t* crcMark);
// The name of entry `index` of a table where it is stored, for writers that need no copy: answers its
// length (0: no entry, or no name) and points `text` at it. A name that fills its field has no terminator.
int32_t zeb_TableEntryName(DrawingDatabase* db, int32_t tableId, int32_t index, const char** text);
// The slot of entry `index` in the table's record array, loading or re-reading as needed; -1 on failure.
int32_t zeb_LoadTableWindow(DrawingDatabase* db, int32_t tableId, int32_t index, int32_t count);
// Fills one record with the table's default entry for entry `index`.
void zeb_FillDefaultRecord(DrawingDatabase* db, int32_t tableId, unsigned char* record, int32_t index);

// Index of the first entry with the name, compared in the form the name field stores (cut at the first
// blank, capped, ignoring case); -1 when none or on bad arguments.
int32_t zeb_FindTableName(DrawingDatabase* db, const char* name, int32_t countId, int32_t nameField);

// Counts the changes that may change what zeb_FindTableName answers for a name (an entry's name
// written or reset, a table's count set), so that names found before one are looked up again.
inline uint32_t zeb_tableNameChanges = 0;
inline void zeb_TableNamesChanged() { ++zeb_tableNameChanges; }

// Anonymous block names: "*U12" -> cuts to "*U" and answers 12 (-1 without digits or without '*').
int32_t zeb_AnonymousBlockNumber(char* name);
// Appends the number to a '*' name held in a buffer of `size` bytes, shortening the letter part so the
// number always fits. Answers 1 when renumbered.
int32_t zeb_RenumberAnonymousBlock(char* name, int32_t size, int32_t number);
// Gives every BLOCK entry whose name begins with '*' its letter part followed by its own index; false
// when the BLOCK table could not be loaded for want of memory.
bool zeb_RenumberAnonymousBlocks(DrawingDatabase* db);

// File range [start, end) of the entity section (block index below 0) or of one block definition.
int32_t zeb_GetEntityRange(DrawingDatabase* db, int32_t* start, int32_t* end, int32_t blockIndex);
int32_t zeb_MaskRecordAddress(int32_t address);
