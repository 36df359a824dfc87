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
// The row of a real that is an angle.
constexpr TableFieldDef angle(TableFieldDef row) {
  row.angle = true;
  return row;
}
constexpr TableFieldDef length(int id, int from, int target) {
  return {static_cast<int16_t>(id), K::Length, static_cast<int16_t>(target), static_cast<int8_t>(from),
          static_cast<int8_t>(from), 0, {0, 0, 0}, nullptr};
}
}  // namespace tf

inline constexpr TableFieldDef kTableFields[] = {
    // LAYER
    tf::f(1004, tf::K::Byte, 7, 70),               // flags (0x01 frozen)
    tf::text(1003, tf::K::Name, 32, 7, 2),         // name
    tf::length(1000, 7, 1003),
    tf::f(1001, tf::K::Short, 7, 62, 7),           // colour, negative = off
    tf::f(1002, tf::K::Short, 7, 6),               // LTYPE index (a name in DXF)
    // LTYPE
    tf::f(1107, tf::K::Byte, 7, 70),
    tf::text(1105, tf::K::Name, 31, 7, 2),
    tf::length(1101, 7, 1105),
    tf::text(1106, tf::K::String, 48, 7, 3, "Solid line"),
    tf::length(1102, 7, 1106),
    tf::f(1103, tf::K::Byte, 7, 72, 'A'),          // alignment
    tf::f(1104, tf::K::Byte, 7, 73),               // number of dash items
    tf::f(1100, tf::K::Real, 7, 40),               // pattern length
    tf::f(1108, tf::K::Real, 7, 49), tf::f(1109, tf::K::Real, 7, 49), tf::f(1110, tf::K::Real, 7, 49),
    tf::f(1111, tf::K::Real, 7, 49), tf::f(1112, tf::K::Real, 7, 49), tf::f(1113, tf::K::Real, 7, 49),
    tf::f(1114, tf::K::Real, 7, 49), tf::f(1115, tf::K::Real, 7, 49), tf::f(1116, tf::K::Real, 7, 49),
    tf::f(1117, tf::K::Real, 7, 49), tf::f(1118, tf::K::Real, 7, 49), tf::f(1119, tf::K::Real, 7, 49),
    // STYLE
    tf::f(1210, tf::K::Byte, 7, 70),
    tf::text(1207, tf::K::Name, 32, 7, 2),
    tf::length(1204, 7, 1207),
    tf::f(1200, tf::K::Real, 7, 40),               // fixed height
    tf::f(1201, tf::K::Real, 7, 41, 1.0),          // width factor
    tf::angle(tf::f(1202, tf::K::Real, 7, 50)),    // oblique angle
    tf::f(1211, tf::K::Byte, 7, 71),               // generation flags (2 backwards, 4 upside down)
    tf::f(1203, tf::K::Real, 7, 42, 0.2),          // last height used
    tf::text(1208, tf::K::Word, 63, 7, 3, "txt"),  // font file
    tf::length(1205, 7, 1208),
    tf::text(1209, tf::K::Word, 63, 7, 4),         // big-font file
    tf::length(1206, 7, 1209),
    // BLOCK
    tf::f(1302, tf::K::Byte, 7, 70),               // flags (0x01 anonymous, 0x04 external reference)
    tf::text(1301, tf::K::Name, 32, 7, 2),
    tf::length(1300, 7, 1301),
    tf::f(1303, tf::K::Long, 7, 0),                // block definition address, negative = none
    tf::f(1304, tf::K::Long, 11, 0),               // second address
    // VIEW
    tf::f(1412, tf::K::Byte, 7, 70),
    tf::text(1411, tf::K::Name, 32, 7, 2),
    tf::length(1409, 7, 1411),
    tf::f(1402, tf::K::Real, 7, 40, 9.0),          // height
    tf::f(1403, tf::K::Point2, 7, 10, 6.0, 4.5),   // centre
    tf::f(1404, tf::K::Real, 7, 41, 12.0),         // width
    tf::f(1400, tf::K::Point3, 7, 11, 0, 0, 1),    // view direction
    tf::late(1401, tf::K::Point3, 10, 12),         // target
    tf::late(1405, tf::K::Real, 10, 42, 50.0),     // lens length
    tf::angle(tf::late(1406, tf::K::Real, 10, 50)),  // twist angle
    tf::late(1407, tf::K::Real, 10, 43),           // front clip
    tf::late(1408, tf::K::Real, 10, 44),           // back clip
    tf::late(1410, tf::K::Short, 10, 71),          // view mode
    // VPORT
    tf::f(1525, tf::K::Byte, 10, 70),
    tf::text(1524, tf::K::Name, 32, 10, 2),
    tf::length(1515, 10, 1524),
    tf::f(1502, tf::K::Point2, 10, 10),            // lower-left corner
    tf::f(1503, tf::K::Point2, 10, 11, 1.0, 1.0),  // upper-right corner
    tf::f(1500, tf::K::Point3, 10, 17),            // target
    tf::f(1501, tf::K::Point3, 10, 16, 0, 0, 1),   // view direction
    tf::angle(tf::f(1504, tf::K::Real, 10, 51)),   // twist angle
    tf::f(1505, tf::K::Real, 10, 40, 9.0),         // height
    tf::f(1506, tf::K::Point2, 10, 12, 6.0, 4.5),  // view centre
    tf::f(1507, tf::K::Real, 10, 41, 1.0),         // aspect ratio
    tf::f(1508, tf::K::Real, 10, 42, 50.0),        // lens length
    tf::f(1509, tf::K::Real, 10, 43),              // front clip
    tf::f(1510, tf::K::Real, 10, 44),              // back clip
    tf::f(1516, tf::K::Short, 10, 71),             // view mode
    tf::f(1517, tf::K::Short, 10, 72, 100),        // circle zoom percent
    tf::f(1518, tf::K::Short, 10, 73, 1),          // fast zoom
    tf::f(1519, tf::K::Short, 10, 74, 1),          // UCS icon
    tf::f(1520, tf::K::Short, 10, 75),             // snap mode
    tf::f(1521, tf::K::Short, 10, 76),             // grid mode
    tf::f(1522, tf::K::Short, 10, 77),             // snap style
    tf::f(1523, tf::K::Short, 10, 78),             // snap isometric pair
    tf::angle(tf::f(1511, tf::K::Real, 10, 50)),   // snap angle
    tf::f(1512, tf::K::Point2, 10, 13),            // snap base
    tf::f(1513, tf::K::Point2, 10, 14, 1.0, 1.0),  // snap spacing
    tf::f(1514, tf::K::Point2, 10, 15),            // grid spacing
    // UCS
    tf::f(1605, tf::K::Byte, 10, 70),
    tf::text(1604, tf::K::Name, 32, 10, 2),
    tf::length(1603, 10, 1604),
    tf::f(1600, tf::K::Point3, 10, 10),            // origin
    tf::f(1601, tf::K::Point3, 10, 11, 1, 0, 0),   // X axis
    tf::f(1602, tf::K::Point3, 10, 12, 0, 1, 0),   // Y axis
    // DIMSTYLE; the same ids are the drawing's current dimension variables.
    tf::f(1746, tf::K::Byte, 11, 70),
    tf::text(1740, tf::K::Name, 31, 11, 2),
    tf::length(1717, 11, 1740),
    tf::text(1741, tf::K::String, 16, 11, 3),      // DIMPOST
    tf::length(1718, 11, 1741),
    tf::text(1742, tf::K::String, 16, 11, 4),      // DIMAPOST
    tf::length(1719, 11, 1742),
    tf::text(1743, tf::K::Name, 32, 11, 5),        // DIMBLK
    tf::text(1744, tf::K::Name, 32, 11, 6),        // DIMBLK1
    tf::text(1745, tf::K::Name, 32, 11, 7),        // DIMBLK2
    tf::length(1720, 11, 1743), tf::length(1721, 11, 1744), tf::length(1722, 11, 1745),
    tf::f(1700, tf::K::Real, 11, 40, 1.0),         // DIMSCALE
    tf::f(1701, tf::K::Real, 11, 41, 0.18),        // DIMASZ
    tf::f(1702, tf::K::Real, 11, 42, 0.0625),      // DIMEXO
    tf::f(1703, tf::K::Real, 11, 43, 0.38),        // DIMDLI
    tf::f(1704, tf::K::Real, 11, 44, 0.18),        // DIMEXE
    tf::f(1705, tf::K::Real, 11, 45),              // DIMRND
    tf::f(1706, tf::K::Real, 11, 46),              // DIMDLE
    tf::f(1707, tf::K::Real, 11, 47),              // DIMTP
    tf::f(1708, tf::K::Real, 11, 48),              // DIMTM
    tf::f(1723, tf::K::Short, 11, 176),            // DIMCLRD
    tf::f(1724, tf::K::Short, 11, 177),            // DIMCLRE
    tf::f(1725, tf::K::Short, 11, 178),            // DIMCLRT
    tf::f(1726, tf::K::Byte, 11, 71),              // DIMTOL
    tf::f(1727, tf::K::Byte, 11, 72),              // DIMLIM
    tf::f(1728, tf::K::Byte, 11, 73, 1),           // DIMTIH
    tf::f(1729, tf::K::Byte, 11, 74, 1),           // DIMTOH
    tf::f(1730, tf::K::Byte, 11, 75),              // DIMSE1
    tf::f(1731, tf::K::Byte, 11, 76),              // DIMSE2
    tf::f(1732, tf::K::Byte, 11, 77),              // DIMTAD
    tf::f(1733, tf::K::Byte, 11, 78),              // DIMZIN
    tf::f(1709, tf::K::Real, 11, 140, 0.18),       // DIMTXT
    tf::f(1710, tf::K::Real, 11, 141, 0.09),       // DIMCEN
    tf::f(1711, tf::K::Real, 11, 142),             // DIMTSZ
    tf::f(1712, tf::K::Real, 11, 143, 25.4),       // DIMALTF
    tf::f(1713, tf::K::Real, 11, 144, 1.0),        // DIMLFAC
    tf::f(1714, tf::K::Real, 11, 145),             // DIMTVP
    tf::f(1734, tf::K::Byte, 11, 170),             // DIMALT
    tf::f(1735, tf::K::Byte, 11, 171, 2),          // DIMALTD
    tf::f(1736, tf::K::Byte, 11, 172),             // DIMTOFL
    tf::f(1737, tf::K::Byte, 11, 173),             // DIMSAH
    tf::f(1738, tf::K::Byte, 11, 174),             // DIMTIX
    tf::f(1739, tf::K::Byte, 11, 175),             // DIMSOXD
    tf::f(1715, tf::K::Real, 11, 146, 1.0),        // DIMTFAC
    tf::f(1716, tf::K::Real, 11, 147, 0.09),       // DIMGAP
    // APPID
    tf::f(1802, tf::K::Byte, 11, 70),
    tf::text(1801, tf::K::Name, 31, 11, 2),
    tf::length(1800, 11, 1801),
    // VPENT
    tf::f(1900, tf::K::Byte, 11, 0),
    tf::text(1902, tf::K::Name, 32, 11, 0),
    tf::f(1903, tf::K::Long, 11, 0, -1),           // entity address, -1 = none
    tf::f(1901, tf::K::Short, 11, 0),
};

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
}  // namespace tf
static_assert(tf::groupedByTable(), "table field rows must be grouped by table");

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
#define ZEB_REC(table, id, codec, size, from) {table, id, DwgCodec::codec, size, from},
#define ZEB_REAL(table, id, from) ZEB_REC(table, id, Real, 8, from)
    // BLOCK
    ZEB_REC(4, 1302, Byte, 1, 7) ZEB_REC(4, 1301, Text, 32, 7) ZEB_REC(4, 0, Int16, 2, 11)
    ZEB_REC(4, 1303, Int32, 4, 7) ZEB_REC(4, 1304, Int32, 4, 11)
    // LAYER
    ZEB_REC(1, 1004, Byte, 1, 7) ZEB_REC(1, 1003, Text, 32, 7) ZEB_REC(1, 0, Int16, 2, 11)
    ZEB_REC(1, 1001, Int16, 2, 7) ZEB_REC(1, 1002, Int16, 2, 7)
    // STYLE
    ZEB_REC(3, 1210, Byte, 1, 7) ZEB_REC(3, 1207, Text, 32, 7) ZEB_REC(3, 0, Int16, 2, 11)
    ZEB_REAL(3, 1200, 7) ZEB_REAL(3, 1201, 7) ZEB_REAL(3, 1202, 7) ZEB_REC(3, 1211, Byte, 1, 7) ZEB_REAL(3, 1203, 7)
    ZEB_REC(3, 1208, Text, 64, 7) ZEB_REC(3, 1209, Text, 64, 7)
    // LTYPE
    ZEB_REC(2, 1107, Byte, 1, 7) ZEB_REC(2, 1105, Text, 32, 7) ZEB_REC(2, 0, Int16, 2, 11)
    ZEB_REC(2, 1106, Text, 48, 7) ZEB_REC(2, 1103, Byte, 1, 7) ZEB_REC(2, 1104, Byte, 1, 7) ZEB_REAL(2, 1100, 7)
    ZEB_REAL(2, 1108, 7) ZEB_REAL(2, 1109, 7) ZEB_REAL(2, 1110, 7) ZEB_REAL(2, 1111, 7) ZEB_REAL(2, 1112, 7)
    ZEB_REAL(2, 1113, 7) ZEB_REAL(2, 1114, 7) ZEB_REAL(2, 1115, 7) ZEB_REAL(2, 1116, 7) ZEB_REAL(2, 1117, 7)
    ZEB_REAL(2, 1118, 7) ZEB_REAL(2, 1119, 7)
    // VIEW
    ZEB_REC(5, 1412, Byte, 1, 7) ZEB_REC(5, 1411, Text, 32, 7) ZEB_REC(5, 0, Int16, 2, 11) ZEB_REAL(5, 1402, 7)
    ZEB_REC(5, 1403, Point2, 16, 7) ZEB_REAL(5, 1404, 7) ZEB_REC(5, 1400, Point3, 24, 7) ZEB_REC(5, 0, Int16, 2, 7)
    ZEB_REC(5, 1401, Point3, 24, 10) ZEB_REAL(5, 1405, 10) ZEB_REAL(5, 1406, 10) ZEB_REAL(5, 1407, 10)
    ZEB_REAL(5, 1408, 10) ZEB_REC(5, 1410, Int16, 2, 10)
    // UCS
    ZEB_REC(7, 1605, Byte, 1, 10) ZEB_REC(7, 1604, Text, 32, 10) ZEB_REC(7, 0, Int16, 2, 11)
    ZEB_REC(7, 1600, Point3, 24, 10) ZEB_REC(7, 1601, Point3, 24, 10) ZEB_REC(7, 1602, Point3, 24, 10)
    // VPORT
    ZEB_REC(6, 1525, Byte, 1, 10) ZEB_REC(6, 1524, Text, 32, 10) ZEB_REC(6, 0, Int16, 2, 11)
    ZEB_REC(6, 1502, Point2, 16, 10) ZEB_REC(6, 1503, Point2, 16, 10) ZEB_REC(6, 1500, Point3, 24, 10)
    ZEB_REC(6, 1501, Point3, 24, 10) ZEB_REAL(6, 1504, 10) ZEB_REAL(6, 1505, 10) ZEB_REC(6, 1506, Point2, 16, 10)
    ZEB_REAL(6, 1507, 10) ZEB_REAL(6, 1508, 10) ZEB_REAL(6, 1509, 10) ZEB_REAL(6, 1510, 10)
    ZEB_REC(6, 1516, Int16, 2, 10) ZEB_REC(6, 1517, Int16, 2, 10) ZEB_REC(6, 1518, Int16, 2, 10)
    ZEB_REC(6, 1519, Int16, 2, 10) ZEB_REC(6, 1520, Int16, 2, 10) ZEB_REC(6, 1521, Int16, 2, 10)
    ZEB_REC(6, 1522, Int16, 2, 10) ZEB_REC(6, 1523, Int16, 2, 10) ZEB_REAL(6, 1511, 10)
    ZEB_REC(6, 1512, Point2, 16, 10) ZEB_REC(6, 1513, Point2, 16, 10) ZEB_REC(6, 1514, Point2, 16, 10)
    // APPID
    ZEB_REC(9, 1802, Byte, 1, 11) ZEB_REC(9, 1801, Text, 32, 11) ZEB_REC(9, 0, Int16, 2, 11)
    // DIMSTYLE
    ZEB_REC(8, 1746, Byte, 1, 11) ZEB_REC(8, 1740, Text, 32, 11) ZEB_REC(8, 0, Int16, 2, 11)
    ZEB_REAL(8, 1700, 11) ZEB_REAL(8, 1701, 11) ZEB_REAL(8, 1702, 11) ZEB_REAL(8, 1703, 11) ZEB_REAL(8, 1704, 11)
    ZEB_REAL(8, 1705, 11) ZEB_REAL(8, 1706, 11) ZEB_REAL(8, 1707, 11) ZEB_REAL(8, 1708, 11) ZEB_REAL(8, 1709, 11)
    ZEB_REAL(8, 1710, 11) ZEB_REAL(8, 1711, 11) ZEB_REAL(8, 1712, 11) ZEB_REAL(8, 1713, 11) ZEB_REAL(8, 1714, 11)
    ZEB_REC(8, 1726, Byte, 1, 11) ZEB_REC(8, 1727, Byte, 1, 11) ZEB_REC(8, 1728, Byte, 1, 11)
    ZEB_REC(8, 1729, Byte, 1, 11) ZEB_REC(8, 1730, Byte, 1, 11) ZEB_REC(8, 1731, Byte, 1, 11)
    ZEB_REC(8, 1732, Byte, 1, 11) ZEB_REC(8, 1733, Byte, 1, 11) ZEB_REC(8, 1734, Byte, 1, 11)
    ZEB_REC(8, 1735, Byte, 1, 11) ZEB_REC(8, 1736, Byte, 1, 11) ZEB_REC(8, 1737, Byte, 1, 11)
    ZEB_REC(8, 1738, Byte, 1, 11) ZEB_REC(8, 1739, Byte, 1, 11)
    ZEB_REC(8, 1741, Text, 16, 11) ZEB_REC(8, 1742, Text, 16, 11) ZEB_REC(8, 1743, Text, 33, 11)
    ZEB_REC(8, 1744, Text, 33, 11) ZEB_REC(8, 1745, Text, 33, 11) ZEB_REC(8, 1723, Int16, 2, 11)
    ZEB_REC(8, 1724, Int16, 2, 11) ZEB_REC(8, 1725, Int16, 2, 11) ZEB_REAL(8, 1715, 11) ZEB_REAL(8, 1716, 11)
    // VPENT
    ZEB_REC(10, 1900, Byte, 1, 11) ZEB_REC(10, 1902, Text, 32, 11) ZEB_REC(10, 0, Int16, 2, 11)
    ZEB_REC(10, 1903, Int32, 4, 11) ZEB_REC(10, 1901, Int16, 2, 11)
#undef ZEB_REAL
#undef ZEB_REC
};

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

// Anonymous block names: "*U12" -> cuts to "*U" and answers 12 (-1 without digits or without '*').
int32_t zeb_AnonymousBlockNumber(char* name);
// Appends the number to a '*' name held in a buffer of `size` bytes, shortening the letter part so the
// number always fits. Answers 1 when renumbered.
int32_t zeb_RenumberAnonymousBlock(char* name, int32_t size, int32_t number);
// Gives every BLOCK entry whose name begins with '*' its letter part followed by its own index.
void zeb_RenumberAnonymousBlocks(DrawingDatabase* db);

// File range [start, end) of the entity section (block index below 0) or of one block definition.
int32_t zeb_GetEntityRange(DrawingDatabase* db, int32_t* start, int32_t* end, int32_t blockIndex);
int32_t zeb_MaskRecordAddress(int32_t address);
