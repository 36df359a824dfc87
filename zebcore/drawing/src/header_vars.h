// Header variables: one row per HeaderVarId, the DXF name table and the DWG header slot order.
//
// Everything that touches header variables walks these rows: the record layout and its defaults, the
// accessors and their release gates, the DXF reader and writer (kDxfHeaderVars) and the DWG header
// reader and writer (kDwgHeaderSlots).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "value_kinds.h"

struct DrawingDatabase;

enum class HvStore : uint8_t {
  Record,  // in the HeaderRecord
  Image,   // in the DwgFileHeader image, at `aux`
  None,    // computed (release, lengths, $MENU) or inert
};

struct HeaderVarDef {
  int16_t id;
  ValueKind kind;
  int16_t capacity;  // texts and raw bytes
  int8_t from;       // first release in which the accessors accept the id
  HvStore store;
  int16_t aux;       // Image: byte offset; Length: the id measured; TableIndex: the TableId named
  double def[3];     // default of a new drawing (numbers and points)
  const char* defText;
  bool angle = false;  // a real that is an angle: radians in the record, degrees in DXF files
};

namespace hv {
using K = ValueKind;
constexpr HeaderVarDef num(int id, K kind, int from, double a = 0, double b = 0, double c = 0) {
  return {static_cast<int16_t>(id), kind, 0, static_cast<int8_t>(from), HvStore::Record, 0, {a, b, c}, nullptr};
}
constexpr HeaderVarDef text(int id, K kind, int cap, int from, const char* def = nullptr) {
  return {static_cast<int16_t>(id), kind, static_cast<int16_t>(cap), static_cast<int8_t>(from), HvStore::Record, 0,
          {0, 0, 0}, def};
}
constexpr HeaderVarDef image(int id, K kind, int from, int offset) {
  return {static_cast<int16_t>(id), kind, 0, static_cast<int8_t>(from), HvStore::Image, static_cast<int16_t>(offset),
          {0, 0, 0}, nullptr};
}
constexpr HeaderVarDef length(int id, int from, int target) {
  return {static_cast<int16_t>(id), K::Length, 0, static_cast<int8_t>(from), HvStore::None,
          static_cast<int16_t>(target), {0, 0, 0}, nullptr};
}
constexpr HeaderVarDef index(int id, int from, int tableId, double def = 0) {
  return {static_cast<int16_t>(id), K::TableIndex, 0, static_cast<int8_t>(from), HvStore::Record,
          static_cast<int16_t>(tableId), {def, 0, 0}, nullptr};
}
constexpr HeaderVarDef computed(int id, K kind, int cap, int from) {
  return {static_cast<int16_t>(id), kind, static_cast<int16_t>(cap), static_cast<int8_t>(from), HvStore::None, 0,
          {0, 0, 0}, nullptr};
}
// The row of a real that is an angle.
constexpr HeaderVarDef angle(HeaderVarDef row) {
  row.angle = true;
  return row;
}
constexpr double kHuge = 1e20;
}  // namespace hv

// Every header variable, by id (ascending). Defaults not given are 0 or empty; the release-dependent
// defaults ($DWGCODEPAGE, $HANDLING, the DWG record sizes 132..136) are set by zeb_HeaderDefaults.
inline constexpr HeaderVarDef kHeaderVars[] = {
    hv::computed(0, hv::K::Release, 0, 7),  // $ACADVER
    hv::num(1, hv::K::Point3, 7),           // $INSBASE
    hv::num(2, hv::K::Point3, 7, hv::kHuge, hv::kHuge, hv::kHuge),     // $EXTMIN
    hv::num(3, hv::K::Point3, 7, -hv::kHuge, -hv::kHuge, -hv::kHuge),  // $EXTMAX
    hv::num(4, hv::K::Point3, 7, 6.0, 4.5),    // $VIEWCTR
    hv::num(5, hv::K::Point3, 7, 0, 0, 1),     // $VIEWDIR
    hv::num(6, hv::K::Point3, 10),             // $UCSORG
    hv::num(7, hv::K::Point3, 10, 1, 0, 0),    // $UCSXDIR
    hv::num(8, hv::K::Point3, 10, 0, 1, 0),    // $UCSYDIR
    hv::num(9, hv::K::Point3, 11),             // $PUCSORG
    hv::num(10, hv::K::Point3, 11, 1, 0, 0),   // $PUCSXDIR
    hv::num(11, hv::K::Point3, 11, 0, 1, 0),   // $PUCSYDIR
    hv::num(12, hv::K::Point3, 11, hv::kHuge, hv::kHuge, hv::kHuge),     // $PEXTMIN
    hv::num(13, hv::K::Point3, 11, -hv::kHuge, -hv::kHuge, -hv::kHuge),  // $PEXTMAX
    hv::num(14, hv::K::Point3, 11),            // $PINSBASE
    hv::num(15, hv::K::Point2, 7),             // $LIMMIN
    hv::num(16, hv::K::Point2, 7, 12.0, 9.0),  // $LIMMAX
    hv::num(17, hv::K::Point2, 7, 1.0, 1.0),   // $SNAPUNIT
    hv::num(18, hv::K::Point2, 7),             // $SNAPBASE
    hv::num(19, hv::K::Point2, 7),             // $GRIDUNIT
    hv::num(20, hv::K::Point2, 7),             // $AXISUNIT
    hv::num(21, hv::K::Point2, 11),            // $PLIMMIN
    hv::num(22, hv::K::Point2, 11, 12.0, 9.0), // $PLIMMAX
    hv::num(23, hv::K::Real, 7, 9.0),          // $VIEWSIZE
    hv::angle(hv::num(24, hv::K::Real, 7)),    // $SNAPANG
    hv::num(25, hv::K::Real, 7, 1.0),          // $LTSCALE
    hv::num(26, hv::K::Real, 7, 0.2),          // $TEXTSIZE
    hv::num(27, hv::K::Real, 7, 0.05),         // $TRACEWID
    hv::num(28, hv::K::Real, 7, 0.1),          // $SKETCHINC
    hv::num(29, hv::K::Real, 7),               // $FILLETRAD
    hv::num(30, hv::K::Short, 7), hv::num(31, hv::K::Short, 7), hv::num(32, hv::K::Short, 7),  // $USERI1..3
    hv::num(33, hv::K::Short, 7), hv::num(34, hv::K::Short, 7),                                // $USERI4..5
    hv::num(35, hv::K::Real, 7), hv::num(36, hv::K::Real, 7), hv::num(37, hv::K::Real, 7),     // $USERR1..3
    hv::num(38, hv::K::Real, 7), hv::num(39, hv::K::Real, 7),                                  // $USERR4..5
    hv::num(40, hv::K::Real, 7),               // $ELEVATION
    hv::num(41, hv::K::Real, 7),               // $THICKNESS
    hv::num(42, hv::K::Point3, 10),            // view target
    hv::num(43, hv::K::Real, 10, 50.0),        // view lens length
    hv::num(44, hv::K::Real, 7),               // $ANGBASE
    hv::angle(hv::num(45, hv::K::Real, 10)),   // view twist angle
    hv::num(46, hv::K::Short, 7, 1),           // $FASTZOOM
    hv::num(47, hv::K::Real, 9),               // $CHAMFERA
    hv::num(48, hv::K::Real, 9),               // $CHAMFERB
    hv::num(49, hv::K::Real, 10),              // view front clip
    hv::num(50, hv::K::Real, 10),              // view back clip
    hv::num(51, hv::K::Short, 10),             // view mode
    hv::num(52, hv::K::Real, 11),              // $PELEVATION
    hv::num(53, hv::K::Short, 7),              // $SNAPMODE
    hv::num(54, hv::K::Short, 7),              // $SNAPSTYLE
    hv::num(55, hv::K::Short, 7),              // $SNAPISOPAIR
    hv::num(56, hv::K::Short, 7),              // $GRIDMODE
    hv::num(57, hv::K::Short, 7),              // $ORTHOMODE
    hv::num(58, hv::K::Short, 7, 1),           // $REGENMODE
    hv::num(59, hv::K::Short, 7, 1),           // $FILLMODE
    hv::num(60, hv::K::Short, 7),              // $QTEXTMODE
    hv::num(61, hv::K::Short, 7, 2),           // $DRAGMODE
    hv::index(62, 7, 1),                       // $CLAYER (LAYER)
    hv::num(63, hv::K::Short, 7, 2),           // $LUNITS
    hv::num(64, hv::K::Short, 7, 4),           // $LUPREC
    hv::num(65, hv::K::Short, 7),              // $AXISMODE
    hv::num(66, hv::K::Short, 7),              // $AUNITS
    hv::num(67, hv::K::Short, 7),              // $AUPREC
    hv::num(68, hv::K::Short, 7, 1),           // $ATTMODE
    hv::length(69, 7, 119),                    // length of $MENU
    hv::num(70, hv::K::Short, 7),              // $OSMODE
    hv::num(71, hv::K::DateTime, 7),           // $TDCREATE
    hv::num(72, hv::K::DateTime, 7),           // $TDUPDATE
    hv::num(73, hv::K::DateTime, 7),           // $TDINDWG
    hv::num(74, hv::K::DateTime, 7),           // $TDUSRTIMER
    hv::num(75, hv::K::Short, 10, 6),          // $SPLINETYPE
    hv::num(76, hv::K::Short, 11, 1),          // UCS icon
    hv::num(77, hv::K::Short, 7),              // $LIMCHECK
    hv::text(78, hv::K::Word, 14, 7, "acad"),  // $MENU, first part
    hv::num(79, hv::K::Short, 7, 1),           // $BLIPMODE
    hv::num(80, hv::K::Short, 7, 1),           // $COORDS
    hv::length(81, 7, 1743),                   // length of $DIMBLK
    hv::num(82, hv::K::Short, 7, 256),         // $CECOLOR (256 = by layer)
    hv::index(83, 7, 2, 32767),                // $CELTYPE (LTYPE; 32767 BYLAYER, 32766 BYBLOCK)
    hv::num(84, hv::K::Short, 7, 1),           // $USRTIMER
    hv::num(85, hv::K::Short, 7),              // $ANGDIR
    hv::num(86, hv::K::Short, 7),              // $PDMODE
    hv::num(87, hv::K::Real, 7),               // $PDSIZE
    hv::num(88, hv::K::Real, 7),               // $PLINEWID
    hv::num(89, hv::K::Short, 7),              // $SKPOLY
    hv::num(90, hv::K::Byte, 8, 1),            // $DIMASO
    hv::num(91, hv::K::Byte, 8, 1),            // $DIMSHO
    hv::index(92, 10, 7, -1),                  // $UCSNAME (UCS; -1 none)
    hv::length(93, 11, 121),                   // length of DWG header text 1
    hv::num(94, hv::K::Short, 9, 8),           // $SPLINESEGS
    hv::num(95, hv::K::Short, 9),              // $SPLFRAME
    hv::num(96, hv::K::Short, 9, 1),           // $ATTREQ
    hv::num(97, hv::K::Short, 9),              // $ATTDIA
    hv::num(98, hv::K::Short, 9, 1),           // $MIRRTEXT
    hv::length(99, 10, 1744),                  // length of $DIMBLK1
    hv::length(100, 10, 1745),                 // length of $DIMBLK2
    hv::length(101, 11, 122),                  // length of DWG header text 2
    hv::length(102, 11, 123),                  // length of DWG header text 3
    hv::num(103, hv::K::Short, 11),            // $UNITMODE
    hv::num(104, hv::K::Short, 10),            // $HANDLING
    hv::num(105, hv::K::Short, 10, 6),         // $SURFTAB1
    hv::num(106, hv::K::Short, 10, 6),         // $SURFTAB2
    hv::num(107, hv::K::Short, 10, 6),         // $SURFTYPE
    hv::num(108, hv::K::Short, 10, 6),         // $SURFU
    hv::num(109, hv::K::Short, 10, 6),         // $SURFV
    hv::num(110, hv::K::Short, 10),            // $FLATLAND
    hv::index(111, 11, 8, -1),                 // $DIMSTYLE (DIMSTYLE; -1 reads "*UNNAMED")
    hv::num(112, hv::K::Short, 11, 3),         // $SHADEDGE
    hv::num(113, hv::K::Short, 11, 70),        // $SHADEDIF
    hv::num(114, hv::K::Short, 10, 1),         // $WORLDVIEW
    hv::index(115, 11, 7, -1),                 // $PUCSNAME (UCS)
    hv::num(116, hv::K::Short, 11, 1),         // $TILEMODE
    hv::num(117, hv::K::Short, 11),            // $PLIMCHECK
    hv::num(118, hv::K::Short, 11, 16),        // $MAXACTVP
    hv::computed(119, hv::K::Menu, 59, 7),     // $MENU: part 78 followed by part 120
    hv::text(120, hv::K::Word, 45, 7),         // $MENU, second part
    hv::text(121, hv::K::String, 32, 11),      // DWG header text 1
    hv::text(122, hv::K::String, 32, 11),      // DWG header text 2
    hv::text(123, hv::K::String, 32, 11),      // DWG header text 3
    hv::text(124, hv::K::String, 32, 11),      // DWG header text 4
    hv::length(125, 11, 124),                  // length of DWG header text 4
    // DWG record sizes; the first five live in the table locators of the file-header image.
    hv::image(127, hv::K::Short, 7, 54),       // LAYER
    hv::image(128, hv::K::Short, 7, 44),       // BLOCK
    hv::image(129, hv::K::Short, 7, 84),       // VIEW
    hv::image(130, hv::K::Short, 7, 74),       // LTYPE
    hv::image(131, hv::K::Short, 7, 64),       // STYLE
    hv::num(132, hv::K::Short, 10),            // UCS
    hv::num(133, hv::K::Short, 10),            // VPORT
    hv::num(134, hv::K::Short, 11),            // DIMSTYLE
    hv::num(135, hv::K::Short, 10),            // APPID
    hv::num(136, hv::K::Short, 11),            // VPENT
    hv::index(137, 7, 3),                      // $TEXTSTYLE (STYLE)
    // Table entry counts.
    hv::image(138, hv::K::Long, 7, 56),        // LAYER
    hv::image(139, hv::K::Long, 7, 46),        // BLOCK
    hv::image(140, hv::K::Long, 7, 86),        // VIEW
    hv::image(141, hv::K::Long, 7, 76),        // LTYPE
    hv::image(142, hv::K::Long, 7, 66),        // STYLE
    hv::num(143, hv::K::Long, 10),             // UCS
    hv::num(144, hv::K::Long, 10),             // VPORT
    hv::num(145, hv::K::Long, 11),             // DIMSTYLE
    hv::num(146, hv::K::Long, 10),             // APPID
    hv::num(147, hv::K::Long, 11),             // VPENT
    hv::num(148, hv::K::Short, 7, 100),        // circle precision
    hv::num(149, hv::K::Long, 10),             // always 0 (DXF: DWGMGR entries counted here)
    // Table file addresses.
    hv::image(150, hv::K::Long, 7, 60),        // LAYER
    hv::image(151, hv::K::Long, 7, 50),        // BLOCK
    hv::image(152, hv::K::Long, 7, 90),        // VIEW
    hv::image(153, hv::K::Long, 7, 80),        // LTYPE
    hv::image(154, hv::K::Long, 7, 70),        // STYLE
    hv::num(155, hv::K::Long, 10),             // UCS
    hv::num(156, hv::K::Long, 10),             // VPORT
    hv::num(157, hv::K::Long, 11),             // DIMSTYLE
    hv::num(158, hv::K::Long, 10),             // APPID
    hv::num(159, hv::K::Long, 11),             // VPENT
    hv::image(160, hv::K::Long, 7, 20),        // entity section start
    hv::image(161, hv::K::Long, 7, 24),        // entity section end
    hv::num(162, hv::K::Short, 11),            // DWG header value
    hv::num(163, hv::K::Short, 11),            // $VISRETAIN
    hv::num(164, hv::K::Short, 11, 1),         // DWG header value
    hv::num(165, hv::K::Short, 11),            // $PLINEGEN
    hv::num(166, hv::K::Short, 11, 1),         // $PSLTSCALE
    hv::num(167, hv::K::Short, 11, 3020),      // $TREEDEPTH
    hv::num(168, hv::K::Handle, 10),           // $HANDSEED
    hv::num(169, hv::K::CodePage, 11),         // $DWGCODEPAGE
    hv::num(170, hv::K::Real, 11, 1.0),        // DWG header value
    hv::num(171, hv::K::Real, 11, 1.0),        // DWG header value
    hv::num(172, hv::K::Real, 11, 1.0),        // DWG header value
    hv::num(173, hv::K::Short, 11, 5),         // DWG header value
    hv::num(174, hv::K::Real, 7, 1.0),         // aspect
    hv::num(175, hv::K::Short, 11),            // current viewport
    hv::num(176, hv::K::Byte, 11),             // DWG header value
    hv::num(177, hv::K::Short, 11),            // DWG header value
    hv::num(178, hv::K::Real, 11, 412148564080.0),  // DWG header value
    hv::num(179, hv::K::Short, 7), hv::num(180, hv::K::Short, 7), hv::num(181, hv::K::Short, 7),  // DWG values
    hv::num(182, hv::K::Short, 7), hv::num(183, hv::K::Short, 7), hv::num(184, hv::K::Short, 7),
    hv::num(185, hv::K::Short, 7),
    hv::text(901, hv::K::Bytes, 10, 7),        // DWG header bytes 1
    hv::text(902, hv::K::Bytes, 2, 7),         // DWG header bytes 2
    hv::text(903, hv::K::Bytes, 146, 7),       // DWG header bytes 3
    hv::text(904, hv::K::Bytes, 33, 10),       // DWG header bytes 4
    // The current dimension variables; the same ids are the DIMSTYLE fields.
    hv::num(1700, hv::K::Real, 7, 1.0),        // $DIMSCALE
    hv::num(1701, hv::K::Real, 7, 0.18),       // $DIMASZ
    hv::num(1702, hv::K::Real, 7, 0.0625),     // $DIMEXO
    hv::num(1703, hv::K::Real, 7, 0.38),       // $DIMDLI
    hv::num(1704, hv::K::Real, 7, 0.18),       // $DIMEXE
    hv::num(1705, hv::K::Real, 7),             // $DIMRND
    hv::num(1706, hv::K::Real, 7),             // $DIMDLE
    hv::num(1707, hv::K::Real, 7),             // $DIMTP
    hv::num(1708, hv::K::Real, 7),             // $DIMTM
    hv::num(1709, hv::K::Real, 7, 0.18),       // $DIMTXT
    hv::num(1710, hv::K::Real, 7, 0.09),       // $DIMCEN
    hv::num(1711, hv::K::Real, 7),             // $DIMTSZ
    hv::num(1712, hv::K::Real, 9, 25.4),       // $DIMALTF
    hv::num(1713, hv::K::Real, 9, 1.0),        // $DIMLFAC
    hv::num(1714, hv::K::Real, 10),            // $DIMTVP
    hv::num(1715, hv::K::Real, 11, 1.0),       // $DIMTFAC
    hv::num(1716, hv::K::Real, 11, 0.09),      // $DIMGAP
    hv::length(1718, 8, 1741),                 // length of $DIMPOST
    hv::length(1719, 8, 1742),                 // length of $DIMAPOST
    hv::num(1723, hv::K::Short, 11),           // $DIMCLRD
    hv::num(1724, hv::K::Short, 11),           // $DIMCLRE
    hv::num(1725, hv::K::Short, 11),           // $DIMCLRT
    hv::num(1726, hv::K::Byte, 7),             // $DIMTOL
    hv::num(1727, hv::K::Byte, 7),             // $DIMLIM
    hv::num(1728, hv::K::Byte, 7, 1),          // $DIMTIH
    hv::num(1729, hv::K::Byte, 7, 1),          // $DIMTOH
    hv::num(1730, hv::K::Byte, 7),             // $DIMSE1
    hv::num(1731, hv::K::Byte, 7),             // $DIMSE2
    hv::num(1732, hv::K::Byte, 7),             // $DIMTAD
    hv::num(1733, hv::K::Byte, 7),             // $DIMZIN
    hv::num(1734, hv::K::Byte, 8),             // $DIMALT
    hv::num(1735, hv::K::Byte, 8, 2),          // $DIMALTD
    hv::num(1736, hv::K::Byte, 10),            // $DIMTOFL
    hv::num(1737, hv::K::Byte, 10),            // $DIMSAH
    hv::num(1738, hv::K::Byte, 10),            // $DIMTIX
    hv::num(1739, hv::K::Byte, 10),            // $DIMSOXD
    {1740, hv::K::Inert, 0, 11, HvStore::None, static_cast<int16_t>(hv::K::String), {0, 0, 0}, nullptr},
    hv::text(1741, hv::K::String, 16, 8),      // $DIMPOST
    hv::text(1742, hv::K::String, 16, 8),      // $DIMAPOST
    hv::text(1743, hv::K::Name, 33, 7),        // $DIMBLK
    hv::text(1744, hv::K::Name, 32, 10),       // $DIMBLK1
    hv::text(1745, hv::K::Name, 32, 10),       // $DIMBLK2
    {1746, hv::K::Inert, 0, 10, HvStore::None, static_cast<int16_t>(hv::K::Byte), {0, 0, 0}, nullptr},
};
// 1740 (a name, current style is $DIMSTYLE) and 1746 (a byte) are accepted and deliver nothing: `aux`
// holds the kind whose accessor accepts them.

inline constexpr std::size_t kHeaderVarCount = std::size(kHeaderVars);

// The row of an id, or null.
const HeaderVarDef* zeb_HeaderVarDef(int32_t id);

// Byte offset of a Record variable in HeaderRecord::data, -1 for others.
int32_t zeb_HeaderVarOffset(int32_t id);

namespace hv {
constexpr int32_t recordBytes() {
  int32_t total = 0;
  for (const HeaderVarDef& row : kHeaderVars)
    if (row.store == HvStore::Record) total += zeb_StoredSize(row.kind, row.capacity);
  return total;
}
constexpr bool sortedById() {
  for (std::size_t i = 1; i < kHeaderVarCount; ++i)
    if (kHeaderVars[i - 1].id >= kHeaderVars[i].id) return false;
  return true;
}
}  // namespace hv
static_assert(hv::sortedById(), "header variable rows must be ordered by id");

inline constexpr int32_t kHeaderDataSize = hv::recordBytes();

// One per drawing: every Record variable by id, then the header CRC read from a DWG file and the
// mismatch flag (while set every header read answers the warning status).
struct HeaderRecord {
  unsigned char data[kHeaderDataSize];
  uint16_t crc;
  int16_t crcMismatch;
};

// DXF value kinds of the HeaderVariableTable.
enum class DxfHvKind : uint8_t {
  String = 1, Short = 2, Real = 3, Point3 = 4, Point2 = 5, Handle = 6, Name = 7, Date = 8, Version = 9, Byte = 10
};

struct DxfHeaderVar {
  DxfHvKind kind;
  int16_t group;
  const char* name;
  int8_t first, last;  // releases; 99 = no upper limit
  int16_t id;
};

// The DXF names of the header variables, in the order the writer emits them. A variable with two rows
// has exactly one that applies to a release.
inline constexpr DxfHeaderVar kDxfHeaderVars[] = {
#define ZEB_DXF(name, kind, group, first, last, id) {DxfHvKind::kind, group, name, first, last, id},
    ZEB_DXF("$ACADVER", Version, 1, 7, 99, 0)
    ZEB_DXF("$INSBASE", Point3, 10, 10, 99, 1)
    ZEB_DXF("$INSBASE", Point2, 10, 7, 9, 1)
    ZEB_DXF("$EXTMIN", Point3, 10, 11, 99, 2)
    ZEB_DXF("$EXTMIN", Point2, 10, 7, 10, 2)
    ZEB_DXF("$EXTMAX", Point3, 10, 11, 99, 3)
    ZEB_DXF("$EXTMAX", Point2, 10, 7, 10, 3)
    ZEB_DXF("$LIMMIN", Point2, 10, 7, 99, 15)
    ZEB_DXF("$LIMMAX", Point2, 10, 7, 99, 16)
    ZEB_DXF("$VIEWCTR", Point2, 10, 7, 9, 4)
    ZEB_DXF("$VIEWSIZE", Real, 40, 7, 9, 23)
    ZEB_DXF("$SNAPMODE", Short, 70, 7, 9, 53)
    ZEB_DXF("$SNAPUNIT", Point2, 10, 7, 9, 17)
    ZEB_DXF("$SNAPBASE", Point2, 10, 7, 9, 18)
    ZEB_DXF("$SNAPANG", Real, 50, 7, 9, 24)
    ZEB_DXF("$SNAPSTYLE", Short, 70, 7, 9, 54)
    ZEB_DXF("$SNAPISOPAIR", Short, 70, 7, 9, 55)
    ZEB_DXF("$GRIDMODE", Short, 70, 7, 9, 56)
    ZEB_DXF("$GRIDUNIT", Point2, 10, 7, 9, 19)
    ZEB_DXF("$ORTHOMODE", Short, 70, 7, 99, 57)
    ZEB_DXF("$REGENMODE", Short, 70, 7, 99, 58)
    ZEB_DXF("$FILLMODE", Short, 70, 7, 99, 59)
    ZEB_DXF("$QTEXTMODE", Short, 70, 7, 99, 60)
    ZEB_DXF("$MIRRTEXT", Short, 70, 10, 99, 98)
    ZEB_DXF("$DRAGMODE", Short, 70, 7, 99, 61)
    ZEB_DXF("$LTSCALE", Real, 40, 7, 99, 25)
    ZEB_DXF("$OSMODE", Short, 70, 7, 99, 70)
    ZEB_DXF("$ATTMODE", Short, 70, 7, 99, 68)
    ZEB_DXF("$TEXTSIZE", Real, 40, 7, 99, 26)
    ZEB_DXF("$TRACEWID", Real, 40, 7, 99, 27)
    ZEB_DXF("$TEXTSTYLE", Name, 7, 7, 99, 137)
    ZEB_DXF("$CLAYER", Name, 8, 7, 99, 62)
    ZEB_DXF("$CELTYPE", Name, 6, 7, 99, 83)
    ZEB_DXF("$CECOLOR", Short, 62, 7, 99, 82)
    ZEB_DXF("$DIMSCALE", Real, 40, 7, 99, 1700)
    ZEB_DXF("$DIMASZ", Real, 40, 7, 99, 1701)
    ZEB_DXF("$DIMEXO", Real, 40, 7, 99, 1702)
    ZEB_DXF("$DIMDLI", Real, 40, 7, 99, 1703)
    ZEB_DXF("$DIMRND", Real, 40, 7, 99, 1705)
    ZEB_DXF("$DIMDLE", Real, 40, 7, 99, 1706)
    ZEB_DXF("$DIMEXE", Real, 40, 7, 99, 1704)
    ZEB_DXF("$DIMTP", Real, 40, 7, 99, 1707)
    ZEB_DXF("$DIMTM", Real, 40, 7, 99, 1708)
    ZEB_DXF("$DIMTXT", Real, 40, 7, 99, 1709)
    ZEB_DXF("$DIMCEN", Real, 40, 7, 99, 1710)
    ZEB_DXF("$DIMTSZ", Real, 40, 7, 99, 1711)
    ZEB_DXF("$DIMTOL", Byte, 70, 7, 99, 1726)
    ZEB_DXF("$DIMLIM", Byte, 70, 7, 99, 1727)
    ZEB_DXF("$DIMTIH", Byte, 70, 7, 99, 1728)
    ZEB_DXF("$DIMTOH", Byte, 70, 7, 99, 1729)
    ZEB_DXF("$DIMSE1", Byte, 70, 7, 99, 1730)
    ZEB_DXF("$DIMSE2", Byte, 70, 7, 99, 1731)
    ZEB_DXF("$DIMTAD", Byte, 70, 7, 99, 1732)
    ZEB_DXF("$DIMZIN", Byte, 70, 7, 99, 1733)
    ZEB_DXF("$DIMBLK", String, 1, 7, 99, 1743)
    ZEB_DXF("$DIMASO", Byte, 70, 8, 99, 90)
    ZEB_DXF("$DIMSHO", Byte, 70, 8, 99, 91)
    ZEB_DXF("$DIMPOST", String, 1, 8, 99, 1741)
    ZEB_DXF("$DIMAPOST", String, 1, 8, 99, 1742)
    ZEB_DXF("$DIMALT", Byte, 70, 8, 99, 1734)
    ZEB_DXF("$DIMALTD", Byte, 70, 8, 99, 1735)
    ZEB_DXF("$DIMALTF", Real, 40, 8, 99, 1712)
    ZEB_DXF("$DIMLFAC", Real, 40, 8, 99, 1713)
    ZEB_DXF("$DIMTOFL", Byte, 70, 10, 99, 1736)
    ZEB_DXF("$DIMTVP", Real, 40, 10, 99, 1714)
    ZEB_DXF("$DIMTIX", Byte, 70, 10, 99, 1738)
    ZEB_DXF("$DIMSOXD", Byte, 70, 10, 99, 1739)
    ZEB_DXF("$DIMSAH", Byte, 70, 10, 99, 1737)
    ZEB_DXF("$DIMBLK1", String, 1, 10, 99, 1744)
    ZEB_DXF("$DIMBLK2", String, 1, 10, 99, 1745)
    ZEB_DXF("$DIMSTYLE", Name, 2, 11, 99, 111)
    ZEB_DXF("$DIMCLRD", Short, 70, 11, 99, 1723)
    ZEB_DXF("$DIMCLRE", Short, 70, 11, 99, 1724)
    ZEB_DXF("$DIMCLRT", Short, 70, 11, 99, 1725)
    ZEB_DXF("$DIMTFAC", Real, 40, 11, 99, 1715)
    ZEB_DXF("$DIMGAP", Real, 40, 11, 99, 1716)
    ZEB_DXF("$LUNITS", Short, 70, 7, 99, 63)
    ZEB_DXF("$LUPREC", Short, 70, 7, 99, 64)
    ZEB_DXF("$AXISMODE", Short, 70, 7, 11, 65)
    ZEB_DXF("$AXISUNIT", Point2, 10, 7, 11, 20)
    ZEB_DXF("$SKETCHINC", Real, 40, 7, 99, 28)
    ZEB_DXF("$FILLETRAD", Real, 40, 7, 99, 29)
    ZEB_DXF("$AUNITS", Short, 70, 7, 99, 66)
    ZEB_DXF("$AUPREC", Short, 70, 7, 99, 67)
    ZEB_DXF("$MENU", String, 1, 7, 99, 119)
    ZEB_DXF("$ELEVATION", Real, 40, 7, 99, 40)
    ZEB_DXF("$PELEVATION", Real, 40, 11, 99, 52)
    ZEB_DXF("$THICKNESS", Real, 40, 7, 99, 41)
    ZEB_DXF("$VIEWDIR", Point3, 10, 7, 9, 5)
    ZEB_DXF("$LIMCHECK", Short, 70, 7, 99, 77)
    ZEB_DXF("$BLIPMODE", Short, 70, 7, 99, 79)
    ZEB_DXF("$CHAMFERA", Real, 40, 7, 99, 47)
    ZEB_DXF("$CHAMFERB", Real, 40, 7, 99, 48)
    ZEB_DXF("$FASTZOOM", Short, 70, 7, 9, 46)
    ZEB_DXF("$SKPOLY", Short, 70, 7, 99, 89)
    ZEB_DXF("$TDCREATE", Date, 40, 7, 99, 71)
    ZEB_DXF("$TDUPDATE", Date, 40, 7, 99, 72)
    ZEB_DXF("$TDINDWG", Date, 40, 7, 99, 73)
    ZEB_DXF("$TDUSRTIMER", Date, 40, 7, 99, 74)
    ZEB_DXF("$USRTIMER", Short, 70, 7, 99, 84)
    ZEB_DXF("$ANGBASE", Real, 50, 7, 99, 44)
    ZEB_DXF("$ANGDIR", Short, 70, 7, 99, 85)
    ZEB_DXF("$PDMODE", Short, 70, 7, 99, 86)
    ZEB_DXF("$PDSIZE", Real, 40, 7, 99, 87)
    ZEB_DXF("$PLINEWID", Real, 40, 7, 99, 88)
    ZEB_DXF("$COORDS", Short, 70, 7, 99, 80)
    ZEB_DXF("$SPLFRAME", Short, 70, 9, 99, 95)
    ZEB_DXF("$SPLINETYPE", Short, 70, 10, 99, 75)
    ZEB_DXF("$SPLINESEGS", Short, 70, 9, 99, 94)
    ZEB_DXF("$ATTDIA", Short, 70, 9, 99, 97)
    ZEB_DXF("$ATTREQ", Short, 70, 9, 99, 96)
    ZEB_DXF("$HANDLING", Short, 70, 10, 99, 104)
    ZEB_DXF("$HANDSEED", Handle, 5, 10, 99, 168)
    ZEB_DXF("$SURFTAB1", Short, 70, 10, 99, 105)
    ZEB_DXF("$SURFTAB2", Short, 70, 10, 99, 106)
    ZEB_DXF("$SURFTYPE", Short, 70, 10, 99, 107)
    ZEB_DXF("$SURFU", Short, 70, 10, 99, 108)
    ZEB_DXF("$SURFV", Short, 70, 10, 99, 109)
    ZEB_DXF("$FLATLAND", Short, 70, 10, 10, 110)
    ZEB_DXF("$UCSNAME", Name, 2, 10, 99, 92)
    ZEB_DXF("$UCSORG", Point3, 10, 10, 99, 6)
    ZEB_DXF("$UCSXDIR", Point3, 10, 10, 99, 7)
    ZEB_DXF("$UCSYDIR", Point3, 10, 10, 99, 8)
    ZEB_DXF("$PUCSNAME", Name, 2, 11, 99, 115)
    ZEB_DXF("$PUCSORG", Point3, 10, 11, 99, 9)
    ZEB_DXF("$PUCSXDIR", Point3, 10, 11, 99, 10)
    ZEB_DXF("$PUCSYDIR", Point3, 10, 11, 99, 11)
    ZEB_DXF("$USERI1", Short, 70, 7, 99, 30)
    ZEB_DXF("$USERI2", Short, 70, 7, 99, 31)
    ZEB_DXF("$USERI3", Short, 70, 7, 99, 32)
    ZEB_DXF("$USERI4", Short, 70, 7, 99, 33)
    ZEB_DXF("$USERI5", Short, 70, 7, 99, 34)
    ZEB_DXF("$USERR1", Real, 40, 7, 99, 35)
    ZEB_DXF("$USERR2", Real, 40, 7, 99, 36)
    ZEB_DXF("$USERR3", Real, 40, 7, 99, 37)
    ZEB_DXF("$USERR4", Real, 40, 7, 99, 38)
    ZEB_DXF("$USERR5", Real, 40, 7, 99, 39)
    ZEB_DXF("$WORLDVIEW", Short, 70, 10, 99, 114)
    ZEB_DXF("$SHADEDGE", Short, 70, 11, 99, 112)
    ZEB_DXF("$SHADEDIF", Short, 70, 11, 99, 113)
    ZEB_DXF("$TILEMODE", Short, 70, 11, 99, 116)
    ZEB_DXF("$MAXACTVP", Short, 70, 11, 99, 118)
    ZEB_DXF("$PINSBASE", Point3, 10, 11, 99, 14)
    ZEB_DXF("$PLIMCHECK", Short, 70, 11, 99, 117)
    ZEB_DXF("$PEXTMIN", Point3, 10, 11, 99, 12)
    ZEB_DXF("$PEXTMAX", Point3, 10, 11, 99, 13)
    ZEB_DXF("$PLIMMIN", Point2, 10, 11, 99, 21)
    ZEB_DXF("$PLIMMAX", Point2, 10, 11, 99, 22)
    ZEB_DXF("$UNITMODE", Short, 70, 11, 99, 103)
    ZEB_DXF("$VISRETAIN", Short, 70, 11, 99, 163)
    ZEB_DXF("$PLINEGEN", Short, 70, 12, 99, 165)
    ZEB_DXF("$PSLTSCALE", Short, 70, 12, 99, 166)
    ZEB_DXF("$TREEDEPTH", Short, 70, 12, 99, 167)
    ZEB_DXF("$DWGCODEPAGE", Name, 3, 12, 12, 169)
#undef ZEB_DXF
};
static_assert(std::size(kDxfHeaderVars) == 154);

// The row of a DXF variable name (compared case-sensitively) that applies to the release; when no row
// of that name applies, its first row. Null for names not in the table.
const DxfHeaderVar* zeb_FindDxfHeaderVar(const char* name, int32_t release);

// Header ids whose rows are angles: radians in the record, degrees in DXF files.
inline bool zeb_IsAngleVar(int32_t id) {
  const HeaderVarDef* row = zeb_HeaderVarDef(id);
  return row && row->angle;
}

struct DwgHeaderSlot {
  int16_t id;
  DwgCodec codec;
  int16_t size;  // bytes in the file
  int8_t from;   // first release whose files carry the slot
};

// The header-variable section of a DWG file, slot by slot in file order.
inline constexpr DwgHeaderSlot kDwgHeaderSlots[] = {
#define ZEB_SLOT(id, codec, size, from) {id, DwgCodec::codec, size, from},
    ZEB_SLOT(1, Point3, 24, 7) ZEB_SLOT(165, Int16, 2, 7) ZEB_SLOT(2, Point3, 24, 7) ZEB_SLOT(3, Point3, 24, 7)
    ZEB_SLOT(15, Point2, 16, 7) ZEB_SLOT(16, Point2, 16, 7) ZEB_SLOT(4, Point3, 24, 7) ZEB_SLOT(23, Real, 8, 7)
    ZEB_SLOT(53, Int16, 2, 7) ZEB_SLOT(17, Point2, 16, 7) ZEB_SLOT(18, Point2, 16, 7) ZEB_SLOT(24, Real, 8, 7)
    ZEB_SLOT(54, Int16, 2, 7) ZEB_SLOT(55, Int16, 2, 7) ZEB_SLOT(56, Int16, 2, 7) ZEB_SLOT(19, Point2, 16, 7)
    ZEB_SLOT(57, Int16, 2, 7) ZEB_SLOT(58, Int16, 2, 7) ZEB_SLOT(59, Int16, 2, 7) ZEB_SLOT(60, Int16, 2, 7)
    ZEB_SLOT(61, Int16, 2, 7) ZEB_SLOT(25, Real, 8, 7) ZEB_SLOT(26, Real, 8, 7) ZEB_SLOT(27, Real, 8, 7)
    ZEB_SLOT(62, Int16, 2, 7) ZEB_SLOT(901, Raw, 10, 7) ZEB_SLOT(166, Int16, 2, 7) ZEB_SLOT(167, Int16, 2, 7)
    ZEB_SLOT(902, Raw, 2, 7) ZEB_SLOT(174, Real, 8, 7) ZEB_SLOT(63, Int16, 2, 7) ZEB_SLOT(64, Int16, 2, 7)
    ZEB_SLOT(65, Int16, 2, 7) ZEB_SLOT(20, Point2, 16, 7) ZEB_SLOT(28, Real, 8, 7) ZEB_SLOT(29, Real, 8, 7)
    ZEB_SLOT(66, Int16, 2, 7) ZEB_SLOT(67, Int16, 2, 7) ZEB_SLOT(137, Int16, 2, 7) ZEB_SLOT(70, Int16, 2, 7)
    ZEB_SLOT(68, Int16, 2, 7) ZEB_SLOT(78, Text, 15, 7) ZEB_SLOT(1700, Real, 8, 7) ZEB_SLOT(1701, Real, 8, 7)
    ZEB_SLOT(1702, Real, 8, 7) ZEB_SLOT(1703, Real, 8, 7) ZEB_SLOT(1704, Real, 8, 7) ZEB_SLOT(1707, Real, 8, 7)
    ZEB_SLOT(1708, Real, 8, 7) ZEB_SLOT(1709, Real, 8, 7) ZEB_SLOT(1710, Real, 8, 7) ZEB_SLOT(1711, Real, 8, 7)
    ZEB_SLOT(1726, Byte, 1, 7) ZEB_SLOT(1727, Byte, 1, 7) ZEB_SLOT(1728, Byte, 1, 7) ZEB_SLOT(1729, Byte, 1, 7)
    ZEB_SLOT(1730, Byte, 1, 7) ZEB_SLOT(1731, Byte, 1, 7) ZEB_SLOT(1732, Byte, 1, 7) ZEB_SLOT(77, Int16, 2, 7)
    ZEB_SLOT(120, Text, 45, 7) ZEB_SLOT(40, Real, 8, 7) ZEB_SLOT(41, Real, 8, 7) ZEB_SLOT(5, Point3, 24, 7)
    ZEB_SLOT(903, Raw, 146, 7) ZEB_SLOT(79, Int16, 2, 7) ZEB_SLOT(1733, Byte, 1, 7) ZEB_SLOT(1705, Real, 8, 7)
    ZEB_SLOT(1706, Real, 8, 7) ZEB_SLOT(1743, Text, 33, 7) ZEB_SLOT(148, Int16, 2, 7) ZEB_SLOT(80, Int16, 2, 7)
    ZEB_SLOT(82, Int16, 2, 7) ZEB_SLOT(83, Int16, 2, 7) ZEB_SLOT(71, Date, 8, 7) ZEB_SLOT(72, Date, 8, 7)
    ZEB_SLOT(73, Date, 8, 7) ZEB_SLOT(74, Date, 8, 7) ZEB_SLOT(84, Int16, 2, 7) ZEB_SLOT(46, Int16, 2, 7)
    ZEB_SLOT(89, Int16, 2, 7) ZEB_SLOT(179, Int16, 2, 7) ZEB_SLOT(180, Int16, 2, 7) ZEB_SLOT(181, Int16, 2, 7)
    ZEB_SLOT(182, Int16, 2, 7) ZEB_SLOT(183, Int16, 2, 7) ZEB_SLOT(184, Int16, 2, 7) ZEB_SLOT(185, Int16, 2, 7)
    ZEB_SLOT(44, Real, 8, 7) ZEB_SLOT(85, Int16, 2, 7) ZEB_SLOT(86, Int16, 2, 7) ZEB_SLOT(87, Real, 8, 7)
    ZEB_SLOT(88, Real, 8, 7) ZEB_SLOT(30, Int16, 2, 7) ZEB_SLOT(31, Int16, 2, 7) ZEB_SLOT(32, Int16, 2, 7)
    ZEB_SLOT(33, Int16, 2, 7) ZEB_SLOT(34, Int16, 2, 7) ZEB_SLOT(35, Real, 8, 7) ZEB_SLOT(36, Real, 8, 7)
    ZEB_SLOT(37, Real, 8, 7) ZEB_SLOT(38, Real, 8, 7) ZEB_SLOT(39, Real, 8, 7) ZEB_SLOT(1734, Byte, 1, 8)
    ZEB_SLOT(1735, Byte, 1, 8) ZEB_SLOT(90, Byte, 1, 8) ZEB_SLOT(91, Byte, 1, 8) ZEB_SLOT(1741, Text, 16, 8)
    ZEB_SLOT(1742, Text, 16, 8) ZEB_SLOT(1712, Real, 8, 9) ZEB_SLOT(1713, Real, 8, 9) ZEB_SLOT(94, Int16, 2, 9)
    ZEB_SLOT(95, Int16, 2, 9) ZEB_SLOT(96, Int16, 2, 9) ZEB_SLOT(97, Int16, 2, 9) ZEB_SLOT(47, Real, 8, 9)
    ZEB_SLOT(48, Real, 8, 9) ZEB_SLOT(98, Int16, 2, 9) ZEB_SLOT(132, Int16, 2, 10) ZEB_SLOT(143, Int32, 4, 10)
    ZEB_SLOT(155, Int32, 4, 10) ZEB_SLOT(169, Int16, 2, 10) ZEB_SLOT(6, Point3, 24, 10) ZEB_SLOT(7, Point3, 24, 10)
    ZEB_SLOT(8, Point3, 24, 10) ZEB_SLOT(42, Point3, 24, 10) ZEB_SLOT(43, Real, 8, 10) ZEB_SLOT(45, Real, 8, 10)
    ZEB_SLOT(49, Real, 8, 10) ZEB_SLOT(50, Real, 8, 10) ZEB_SLOT(51, Int16, 2, 10) ZEB_SLOT(1736, Byte, 1, 10)
    ZEB_SLOT(1744, Text, 33, 10) ZEB_SLOT(1745, Text, 33, 10) ZEB_SLOT(1737, Byte, 1, 10) ZEB_SLOT(1738, Byte, 1, 10)
    ZEB_SLOT(1739, Byte, 1, 10) ZEB_SLOT(1714, Real, 8, 10) ZEB_SLOT(904, Raw, 33, 10) ZEB_SLOT(104, Int16, 2, 10)
    ZEB_SLOT(168, Raw, 8, 10) ZEB_SLOT(108, Int16, 2, 10) ZEB_SLOT(109, Int16, 2, 10) ZEB_SLOT(107, Int16, 2, 10)
    ZEB_SLOT(105, Int16, 2, 10) ZEB_SLOT(106, Int16, 2, 10) ZEB_SLOT(133, Int16, 2, 10) ZEB_SLOT(144, Int32, 4, 10)
    ZEB_SLOT(156, Int32, 4, 10) ZEB_SLOT(110, Int16, 2, 10) ZEB_SLOT(75, Int16, 2, 10) ZEB_SLOT(76, Int16, 2, 10)
    ZEB_SLOT(92, Int16, 2, 10) ZEB_SLOT(135, Int16, 2, 10) ZEB_SLOT(146, Int32, 4, 10) ZEB_SLOT(158, Int32, 4, 10)
    ZEB_SLOT(114, Int16, 2, 10) ZEB_SLOT(173, Int16, 2, 11) ZEB_SLOT(164, Int16, 2, 11) ZEB_SLOT(134, Int16, 2, 11)
    ZEB_SLOT(145, Int32, 4, 11) ZEB_SLOT(157, Int32, 4, 11) ZEB_SLOT(111, Int16, 2, 11) ZEB_SLOT(176, Byte, 1, 11)
    ZEB_SLOT(162, Int16, 2, 11) ZEB_SLOT(1723, Int16, 2, 11) ZEB_SLOT(1724, Int16, 2, 11) ZEB_SLOT(1725, Int16, 2, 11)
    ZEB_SLOT(112, Int16, 2, 11) ZEB_SLOT(113, Int16, 2, 11) ZEB_SLOT(177, Int16, 2, 11) ZEB_SLOT(103, Int16, 2, 11)
    ZEB_SLOT(178, Real, 8, 11) ZEB_SLOT(170, Real, 8, 11) ZEB_SLOT(171, Real, 8, 11) ZEB_SLOT(172, Real, 8, 11)
    ZEB_SLOT(121, Text, 32, 11) ZEB_SLOT(122, Text, 32, 11) ZEB_SLOT(123, Text, 32, 11) ZEB_SLOT(124, Text, 32, 11)
    ZEB_SLOT(1715, Real, 8, 11) ZEB_SLOT(9, Point3, 24, 11) ZEB_SLOT(10, Point3, 24, 11) ZEB_SLOT(11, Point3, 24, 11)
    ZEB_SLOT(115, Int16, 2, 11) ZEB_SLOT(116, Int16, 2, 11) ZEB_SLOT(117, Int16, 2, 11) ZEB_SLOT(175, Int16, 2, 11)
    ZEB_SLOT(12, Point3, 24, 11) ZEB_SLOT(13, Point3, 24, 11) ZEB_SLOT(21, Point2, 16, 11) ZEB_SLOT(22, Point2, 16, 11)
    ZEB_SLOT(14, Point3, 24, 11) ZEB_SLOT(136, Int16, 2, 11) ZEB_SLOT(147, Int32, 4, 11) ZEB_SLOT(159, Int32, 4, 11)
    ZEB_SLOT(118, Int16, 2, 11) ZEB_SLOT(1716, Real, 8, 11) ZEB_SLOT(52, Real, 8, 11) ZEB_SLOT(163, Int16, 2, 11)
#undef ZEB_SLOT
};
static_assert(std::size(kDwgHeaderSlots) == 200);
// The last slot ($VISRETAIN) is absent from files whose maintenance byte is below 205.
inline constexpr int32_t kDwgVisretainSlot = 199;

// Bytes of the header-variable section for a release, counting every slot the release carries.
constexpr int32_t zeb_DwgHeaderBytes(int32_t release) {
  int32_t total = 0;
  for (const DwgHeaderSlot& slot : kDwgHeaderSlots)
    if (slot.from <= release) total += slot.size;
  return total;
}

static_assert(zeb_DwgHeaderBytes(7) == 835 && zeb_DwgHeaderBytes(8) == 871 && zeb_DwgHeaderBytes(9) == 913 &&
              zeb_DwgHeaderBytes(10) == 1216 && zeb_DwgHeaderBytes(11) == 1631,
              "the header slots must add up to the section sizes of each release");

// Accessors: direction 1 read into the buffer, 2 write from it; the answer is an AccessStatus.
int32_t zeb_AccessHeaderPoint3(int32_t dir, DrawingDatabase* db, int32_t id, double* xyz);
int32_t zeb_AccessHeaderPoint2(int32_t dir, DrawingDatabase* db, int32_t id, double* xy);
int32_t zeb_AccessHeaderReal(int32_t dir, DrawingDatabase* db, int32_t id, double* value);
int32_t zeb_AccessHeaderShort(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* value);
// The value a read through zeb_AccessHeaderShort delivers, or `fallback` when it delivers none.
int32_t zeb_HeaderShortOr(DrawingDatabase* db, int32_t id, int32_t fallback);
int32_t zeb_AccessHeaderString(int32_t dir, DrawingDatabase* db, int32_t id, char* text, int32_t size);
// 901..904 move exactly their size; 168 ($HANDSEED) moves its 8 handle bytes for the file formats.
int32_t zeb_AccessHeaderBytes(int32_t dir, DrawingDatabase* db, int32_t id, unsigned char* bytes, int32_t size);
int32_t zeb_AccessHeaderLong(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* value);
int32_t zeb_AccessHeaderByte(int32_t dir, DrawingDatabase* db, int32_t id, int8_t* value);
int32_t zeb_AccessHeaderTimeRaw(int32_t dir, DrawingDatabase* db, int32_t id, int32_t* dayAndMs);

// Day, month, year, hours, minutes, whole seconds. $TDINDWG and $TDUSRTIMER put their day count in `day`.
struct DateTimeRecord {
  int32_t day, month, year, hours, minutes, seconds;
};
int32_t zeb_AccessHeaderTime(int32_t dir, DrawingDatabase* db, int32_t id, DateTimeRecord* record);
int32_t zeb_AccessHeaderNameRef(int32_t dir, DrawingDatabase* db, int32_t id, char* text, int32_t size);

// Clears the record and sets the defaults of a new drawing of the release.
void zeb_ApplyHeaderDefaults(HeaderRecord* record, int32_t release);

// Julian day numbers and calendar dates, exact for every day.
void zeb_JulianToDate(int32_t julian, int32_t* month, int32_t* day, int32_t* year);
int32_t zeb_DateToJulian(int32_t month, int32_t day, int32_t year);
// The form every writer uses: converts, converts back and corrects a result that does not round-trip.
int32_t zeb_DateToJulianChecked(int32_t month, int32_t day, int32_t year);
void zeb_MillisecondsToTime(int32_t ms, int32_t* hours, int32_t* minutes, int32_t* seconds);
int32_t zeb_TimeToMilliseconds(int32_t hours, int32_t minutes, int32_t seconds);

// Code pages: number 1..29 by name (ignoring case; 0 when unknown or none), and the name appended to a buffer.
// The double-byte code pages (dos932, big5, johab, ksc5601, gb2312), whose DXF texts carry carets as
// plain characters: a caret there may be half of a character.
constexpr bool zeb_IsDoubleByteCodePage(int32_t number) {
  return number == 22 || number == 25 || (number >= 27 && number <= 29);
}
int32_t zeb_CodePageFromName(const char* name);
int32_t zeb_CodePageName(int32_t number, char* buffer, int32_t size);

// Hexadecimal text of 8 handle bytes, without leading zeros ("0" for none); and back. The parse answers 0
// for text that is empty, longer than 16 digits or holds anything but hex digits and surrounding blanks.
void zeb_HandleToHex(const unsigned char* handle, char* text, int32_t size);
int32_t zeb_HandleFromHex(const char* text, unsigned char* handle);
