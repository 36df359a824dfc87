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
  bool flat = false;   // a Point3 also moved as a Point2: earlier releases' DXF files carry x and y
  bool fullDecimals = false;  // written to DXF files with every decimal
};

// Whether an accessor of kind `k` reaches the row (an inert row: the kind it answers to).
constexpr bool zeb_HeaderRowTakes(AccKind k, const HeaderVarDef& row) {
  return zeb_AccessorTakes(k, row.kind == ValueKind::Inert ? static_cast<ValueKind>(row.aux) : row.kind, row.flat);
}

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
// Accepted by the accessors of kind `answers`, delivers nothing.
constexpr HeaderVarDef inert(int id, int from, K answers) {
  return {static_cast<int16_t>(id), K::Inert, 0, static_cast<int8_t>(from), HvStore::None,
          static_cast<int16_t>(answers), {0, 0, 0}, nullptr};
}
// Traits of a row.
using row_traits::angle;
using row_traits::fullDecimals;
// The row of a point that is also moved as a Point2.
constexpr HeaderVarDef flat(HeaderVarDef row) {
  row.flat = true;
  return row;
}
constexpr double kHuge = 1e20;
}  // namespace hv

// Every header variable, by id (ascending): X(name, row). Defaults not given are 0 or empty; the
// release-dependent defaults ($DWGCODEPAGE, $HANDLING, the DWG record sizes) are set by
// zeb_ApplyHeaderDefaults. A variable with a DXF name is named after it ($FILLMODE: hv::Fillmode).
// DimstyleName and DimstyleFlags are the DIMSTYLE name and flags fields: accepted and deliver nothing.
// clang-format off
#define ZEB_HEADER_VARS(X) \
  X(Acadver,          computed(0, K::Release, 0, 7)) \
  X(Insbase,          flat(num(1, K::Point3, 7))) \
  X(Extmin,           flat(num(2, K::Point3, 7, kHuge, kHuge, kHuge))) \
  X(Extmax,           flat(num(3, K::Point3, 7, -kHuge, -kHuge, -kHuge))) \
  X(Viewctr,          flat(num(4, K::Point3, 7, 6.0, 4.5))) \
  X(Viewdir,          num(5, K::Point3, 7, 0, 0, 1)) \
  X(Ucsorg,           fullDecimals(num(6, K::Point3, 10))) \
  X(Ucsxdir,          fullDecimals(num(7, K::Point3, 10, 1, 0, 0))) \
  X(Ucsydir,          fullDecimals(num(8, K::Point3, 10, 0, 1, 0))) \
  X(Pucsorg,          fullDecimals(num(9, K::Point3, 11))) \
  X(Pucsxdir,         fullDecimals(num(10, K::Point3, 11, 1, 0, 0))) \
  X(Pucsydir,         fullDecimals(num(11, K::Point3, 11, 0, 1, 0))) \
  X(Pextmin,          num(12, K::Point3, 11, kHuge, kHuge, kHuge)) \
  X(Pextmax,          num(13, K::Point3, 11, -kHuge, -kHuge, -kHuge)) \
  X(Pinsbase,         num(14, K::Point3, 11)) \
  X(Limmin,           num(15, K::Point2, 7)) \
  X(Limmax,           num(16, K::Point2, 7, 12.0, 9.0)) \
  X(Snapunit,         num(17, K::Point2, 7, 1.0, 1.0)) \
  X(Snapbase,         num(18, K::Point2, 7)) \
  X(Gridunit,         num(19, K::Point2, 7)) \
  X(Axisunit,         num(20, K::Point2, 7)) \
  X(Plimmin,          num(21, K::Point2, 11)) \
  X(Plimmax,          num(22, K::Point2, 11, 12.0, 9.0)) \
  X(Viewsize,         num(23, K::Real, 7, 9.0)) \
  X(Snapang,          angle(num(24, K::Real, 7))) \
  X(Ltscale,          num(25, K::Real, 7, 1.0)) \
  X(Textsize,         num(26, K::Real, 7, 0.2)) \
  X(Tracewid,         num(27, K::Real, 7, 0.05)) \
  X(Sketchinc,        num(28, K::Real, 7, 0.1)) \
  X(Filletrad,        num(29, K::Real, 7)) \
  X(Useri1,           num(30, K::Short, 7)) \
  X(Useri2,           num(31, K::Short, 7)) \
  X(Useri3,           num(32, K::Short, 7)) \
  X(Useri4,           num(33, K::Short, 7)) \
  X(Useri5,           num(34, K::Short, 7)) \
  X(Userr1,           num(35, K::Real, 7)) \
  X(Userr2,           num(36, K::Real, 7)) \
  X(Userr3,           num(37, K::Real, 7)) \
  X(Userr4,           num(38, K::Real, 7)) \
  X(Userr5,           num(39, K::Real, 7)) \
  X(Elevation,        num(40, K::Real, 7)) \
  X(Thickness,        num(41, K::Real, 7)) \
  X(ViewTarget,       num(42, K::Point3, 10)) \
  X(LensLength,       num(43, K::Real, 10, 50.0)) \
  X(Angbase,          num(44, K::Real, 7)) \
  X(ViewTwist,        angle(num(45, K::Real, 10))) \
  X(Fastzoom,         num(46, K::Short, 7, 1)) \
  X(Chamfera,         num(47, K::Real, 9)) \
  X(Chamferb,         num(48, K::Real, 9)) \
  X(FrontClip,        num(49, K::Real, 10)) \
  X(BackClip,         num(50, K::Real, 10)) \
  X(ViewMode,         num(51, K::Short, 10)) \
  X(Pelevation,       num(52, K::Real, 11)) \
  X(Snapmode,         num(53, K::Short, 7)) \
  X(Snapstyle,        num(54, K::Short, 7)) \
  X(Snapisopair,      num(55, K::Short, 7)) \
  X(Gridmode,         num(56, K::Short, 7)) \
  X(Orthomode,        num(57, K::Short, 7)) \
  X(Regenmode,        num(58, K::Short, 7, 1)) \
  X(Fillmode,         num(59, K::Short, 7, 1)) \
  X(Qtextmode,        num(60, K::Short, 7)) \
  X(Dragmode,         num(61, K::Short, 7, 2)) \
  X(Clayer,           index(62, 7, 1)) /* LAYER */ \
  X(Lunits,           num(63, K::Short, 7, 2)) \
  X(Luprec,           num(64, K::Short, 7, 4)) \
  X(Axismode,         num(65, K::Short, 7)) \
  X(Aunits,           num(66, K::Short, 7)) \
  X(Auprec,           num(67, K::Short, 7)) \
  X(Attmode,          num(68, K::Short, 7, 1)) \
  X(MenuLength,       length(69, 7, 119)) \
  X(Osmode,           num(70, K::Short, 7)) \
  X(Tdcreate,         num(71, K::DateTime, 7)) \
  X(Tdupdate,         num(72, K::DateTime, 7)) \
  X(Tdindwg,          num(73, K::DateTime, 7)) \
  X(Tdusrtimer,       num(74, K::DateTime, 7)) \
  X(Splinetype,       num(75, K::Short, 10, 6)) \
  X(UcsIcon,          num(76, K::Short, 11, 1)) \
  X(Limcheck,         num(77, K::Short, 7)) \
  X(MenuFirst,        text(78, K::Word, 14, 7, "acad")) /* $MENU, first part */ \
  X(Blipmode,         num(79, K::Short, 7, 1)) \
  X(Coords,           num(80, K::Short, 7, 1)) \
  X(DimblkLength,     length(81, 7, 1743)) \
  X(Cecolor,          num(82, K::Short, 7, 256)) /* 256 = by layer */ \
  X(Celtype,          index(83, 7, 2, 32767)) /* LTYPE; 32767 BYLAYER, 32766 BYBLOCK */ \
  X(Usrtimer,         num(84, K::Short, 7, 1)) \
  X(Angdir,           num(85, K::Short, 7)) \
  X(Pdmode,           num(86, K::Short, 7)) \
  X(Pdsize,           num(87, K::Real, 7)) \
  X(Plinewid,         num(88, K::Real, 7)) \
  X(Skpoly,           num(89, K::Short, 7)) \
  X(Dimaso,           num(90, K::Byte, 8, 1)) \
  X(Dimsho,           num(91, K::Byte, 8, 1)) \
  X(Ucsname,          index(92, 10, 7, -1)) /* UCS; -1 none */ \
  X(HeaderText1Length, length(93, 11, 121)) \
  X(Splinesegs,       num(94, K::Short, 9, 8)) \
  X(Splframe,         num(95, K::Short, 9)) \
  X(Attreq,           num(96, K::Short, 9, 1)) \
  X(Attdia,           num(97, K::Short, 9)) \
  X(Mirrtext,         num(98, K::Short, 9, 1)) \
  X(Dimblk1Length,    length(99, 10, 1744)) \
  X(Dimblk2Length,    length(100, 10, 1745)) \
  X(HeaderText2Length, length(101, 11, 122)) \
  X(HeaderText3Length, length(102, 11, 123)) \
  X(Unitmode,         num(103, K::Short, 11)) \
  X(Handling,         num(104, K::Short, 10)) \
  X(Surftab1,         num(105, K::Short, 10, 6)) \
  X(Surftab2,         num(106, K::Short, 10, 6)) \
  X(Surftype,         num(107, K::Short, 10, 6)) \
  X(Surfu,            num(108, K::Short, 10, 6)) \
  X(Surfv,            num(109, K::Short, 10, 6)) \
  X(Flatland,         num(110, K::Short, 10)) \
  X(Dimstyle,         index(111, 11, 8, -1)) /* DIMSTYLE; -1 reads "*UNNAMED" */ \
  X(Shadedge,         num(112, K::Short, 11, 3)) \
  X(Shadedif,         num(113, K::Short, 11, 70)) \
  X(Worldview,        num(114, K::Short, 10, 1)) \
  X(Pucsname,         index(115, 11, 7, -1)) /* UCS */ \
  X(Tilemode,         num(116, K::Short, 11, 1)) \
  X(Plimcheck,        num(117, K::Short, 11)) \
  X(Maxactvp,         num(118, K::Short, 11, 16)) \
  X(Menu,             computed(119, K::Menu, 59, 7)) /* $MENU: part 78 followed by part 120 */ \
  X(MenuSecond,       text(120, K::Word, 45, 7)) /* $MENU, second part */ \
  X(HeaderText1,      text(121, K::String, 32, 11)) \
  X(HeaderText2,      text(122, K::String, 32, 11)) \
  X(HeaderText3,      text(123, K::String, 32, 11)) \
  X(HeaderText4,      text(124, K::String, 32, 11)) \
  X(HeaderText4Length, length(125, 11, 124)) \
  /* DWG record sizes; the first five live in the table locators of the file-header image. */ \
  X(LayerRecordSize,  image(127, K::Short, 7, 54)) \
  X(BlockRecordSize,  image(128, K::Short, 7, 44)) \
  X(ViewRecordSize,   image(129, K::Short, 7, 84)) \
  X(LtypeRecordSize,  image(130, K::Short, 7, 74)) \
  X(StyleRecordSize,  image(131, K::Short, 7, 64)) \
  X(UcsRecordSize,    num(132, K::Short, 10)) \
  X(VportRecordSize,  num(133, K::Short, 10)) \
  X(DimstyleRecordSize, num(134, K::Short, 11)) \
  X(AppidRecordSize,  num(135, K::Short, 10)) \
  X(VpentRecordSize,  num(136, K::Short, 11)) \
  X(Textstyle,        index(137, 7, 3)) /* STYLE */ \
  /* Table entry counts. */ \
  X(LayerCount,       image(138, K::Long, 7, 56)) \
  X(BlockCount,       image(139, K::Long, 7, 46)) \
  X(ViewCount,        image(140, K::Long, 7, 86)) \
  X(LtypeCount,       image(141, K::Long, 7, 76)) \
  X(StyleCount,       image(142, K::Long, 7, 66)) \
  X(UcsCount,         num(143, K::Long, 10)) \
  X(VportCount,       num(144, K::Long, 10)) \
  X(DimstyleCount,    num(145, K::Long, 11)) \
  X(AppidCount,       num(146, K::Long, 10)) \
  X(VpentCount,       num(147, K::Long, 11)) \
  X(CirclePrecision,  num(148, K::Short, 7, 100)) \
  X(DwgmgrCount,      num(149, K::Long, 10)) \
  /* Table file addresses. */ \
  X(LayerAddress,     image(150, K::Long, 7, 60)) \
  X(BlockAddress,     image(151, K::Long, 7, 50)) \
  X(ViewAddress,      image(152, K::Long, 7, 90)) \
  X(LtypeAddress,     image(153, K::Long, 7, 80)) \
  X(StyleAddress,     image(154, K::Long, 7, 70)) \
  X(UcsAddress,       num(155, K::Long, 10)) \
  X(VportAddress,     num(156, K::Long, 10)) \
  X(DimstyleAddress,  num(157, K::Long, 11)) \
  X(AppidAddress,     num(158, K::Long, 10)) \
  X(VpentAddress,     num(159, K::Long, 11)) \
  X(EntitiesStart,    image(160, K::Long, 7, 20)) \
  X(EntitiesEnd,      image(161, K::Long, 7, 24)) \
  X(DwgValue162,      num(162, K::Short, 11)) \
  X(Visretain,        num(163, K::Short, 11)) \
  X(DwgValue164,      num(164, K::Short, 11, 1)) \
  X(Plinegen,         num(165, K::Short, 11)) \
  X(Psltscale,        num(166, K::Short, 11, 1)) \
  X(Treedepth,        num(167, K::Short, 11, 3020)) \
  X(Handseed,         num(168, K::Handle, 10)) \
  X(Dwgcodepage,      num(169, K::CodePage, 11)) \
  X(DwgValue170,      num(170, K::Real, 11, 1.0)) \
  X(DwgValue171,      num(171, K::Real, 11, 1.0)) \
  X(DwgValue172,      num(172, K::Real, 11, 1.0)) \
  X(DwgValue173,      num(173, K::Short, 11, 5)) \
  X(Aspect,           num(174, K::Real, 7, 1.0)) \
  X(CurrentViewport,  num(175, K::Short, 11)) \
  X(DwgValue176,      num(176, K::Byte, 11)) \
  X(DwgValue177,      num(177, K::Short, 11)) \
  X(DwgValue178,      num(178, K::Real, 11, 412148564080.0)) \
  X(DwgValue179,      num(179, K::Short, 7)) \
  X(DwgValue180,      num(180, K::Short, 7)) \
  X(DwgValue181,      num(181, K::Short, 7)) \
  X(DwgValue182,      num(182, K::Short, 7)) \
  X(DwgValue183,      num(183, K::Short, 7)) \
  X(DwgValue184,      num(184, K::Short, 7)) \
  X(DwgValue185,      num(185, K::Short, 7)) \
  X(HeaderBytes1,     text(901, K::Bytes, 10, 7)) \
  X(HeaderBytes2,     text(902, K::Bytes, 2, 7)) \
  X(HeaderBytes3,     text(903, K::Bytes, 146, 7)) \
  X(HeaderBytes4,     text(904, K::Bytes, 33, 10)) \
  /* The current dimension variables; the same ids are the DIMSTYLE fields. */ \
  X(Dimscale,         num(1700, K::Real, 7, 1.0)) \
  X(Dimasz,           num(1701, K::Real, 7, 0.18)) \
  X(Dimexo,           num(1702, K::Real, 7, 0.0625)) \
  X(Dimdli,           num(1703, K::Real, 7, 0.38)) \
  X(Dimexe,           num(1704, K::Real, 7, 0.18)) \
  X(Dimrnd,           num(1705, K::Real, 7)) \
  X(Dimdle,           num(1706, K::Real, 7)) \
  X(Dimtp,            num(1707, K::Real, 7)) \
  X(Dimtm,            num(1708, K::Real, 7)) \
  X(Dimtxt,           num(1709, K::Real, 7, 0.18)) \
  X(Dimcen,           num(1710, K::Real, 7, 0.09)) \
  X(Dimtsz,           num(1711, K::Real, 7)) \
  X(Dimaltf,          num(1712, K::Real, 9, 25.4)) \
  X(Dimlfac,          num(1713, K::Real, 9, 1.0)) \
  X(Dimtvp,           num(1714, K::Real, 10)) \
  X(Dimtfac,          num(1715, K::Real, 11, 1.0)) \
  X(Dimgap,           num(1716, K::Real, 11, 0.09)) \
  X(DimpostLength,    length(1718, 8, 1741)) \
  X(DimapostLength,   length(1719, 8, 1742)) \
  X(Dimclrd,          num(1723, K::Short, 11)) \
  X(Dimclre,          num(1724, K::Short, 11)) \
  X(Dimclrt,          num(1725, K::Short, 11)) \
  X(Dimtol,           num(1726, K::Byte, 7)) \
  X(Dimlim,           num(1727, K::Byte, 7)) \
  X(Dimtih,           num(1728, K::Byte, 7, 1)) \
  X(Dimtoh,           num(1729, K::Byte, 7, 1)) \
  X(Dimse1,           num(1730, K::Byte, 7)) \
  X(Dimse2,           num(1731, K::Byte, 7)) \
  X(Dimtad,           num(1732, K::Byte, 7)) \
  X(Dimzin,           num(1733, K::Byte, 7)) \
  X(Dimalt,           num(1734, K::Byte, 8)) \
  X(Dimaltd,          num(1735, K::Byte, 8, 2)) \
  X(Dimtofl,          num(1736, K::Byte, 10)) \
  X(Dimsah,           num(1737, K::Byte, 10)) \
  X(Dimtix,           num(1738, K::Byte, 10)) \
  X(Dimsoxd,          num(1739, K::Byte, 10)) \
  X(DimstyleName,     inert(1740, 11, K::String)) \
  X(Dimpost,          text(1741, K::String, 16, 8)) \
  X(Dimapost,         text(1742, K::String, 16, 8)) \
  X(Dimblk,           text(1743, K::Name, 33, 7)) \
  X(Dimblk1,          text(1744, K::Name, 32, 10)) \
  X(Dimblk2,          text(1745, K::Name, 32, 10)) \
  X(DimstyleFlags,    inert(1746, 10, K::Byte))
// clang-format on

namespace hv {
// The named ids: hv::Fillmode is 59.
enum Id : int32_t {
#define ZEB_HV_ID(name, row) name = row.id,
  ZEB_HEADER_VARS(ZEB_HV_ID)
#undef ZEB_HV_ID
};
inline constexpr HeaderVarDef kHeaderVars[] = {
#define ZEB_HV_ROW(name, row) row,
    ZEB_HEADER_VARS(ZEB_HV_ROW)
#undef ZEB_HV_ROW
};
}  // namespace hv
using hv::kHeaderVars;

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
// Where a Record variable lies in HeaderRecord::data (the rows' order), -1 for others.
constexpr int32_t recordOffset(int32_t id) {
  int32_t at = 0;
  for (const HeaderVarDef& row : kHeaderVars) {
    if (row.id == id) return row.store == HvStore::Record ? at : -1;
    if (row.store == HvStore::Record) at += zeb_StoredSize(row.kind, row.capacity);
  }
  return -1;
}
// The row of an id at compile time, or null; whether it has one.
constexpr const HeaderVarDef* row(int32_t id) { return row_traits::find(kHeaderVars, id); }
constexpr bool known(int32_t id) { return row_traits::has(kHeaderVars, id); }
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
#define ZEB_DXF(name, kind, group, first, last, id) {DxfHvKind::kind, group, name, first, last, hv::id},
    ZEB_DXF("$ACADVER", Version, 1, 7, 99, Acadver)
    ZEB_DXF("$INSBASE", Point3, 10, 10, 99, Insbase)
    ZEB_DXF("$INSBASE", Point2, 10, 7, 9, Insbase)
    ZEB_DXF("$EXTMIN", Point3, 10, 11, 99, Extmin)
    ZEB_DXF("$EXTMIN", Point2, 10, 7, 10, Extmin)
    ZEB_DXF("$EXTMAX", Point3, 10, 11, 99, Extmax)
    ZEB_DXF("$EXTMAX", Point2, 10, 7, 10, Extmax)
    ZEB_DXF("$LIMMIN", Point2, 10, 7, 99, Limmin)
    ZEB_DXF("$LIMMAX", Point2, 10, 7, 99, Limmax)
    ZEB_DXF("$VIEWCTR", Point2, 10, 7, 9, Viewctr)
    ZEB_DXF("$VIEWSIZE", Real, 40, 7, 9, Viewsize)
    ZEB_DXF("$SNAPMODE", Short, 70, 7, 9, Snapmode)
    ZEB_DXF("$SNAPUNIT", Point2, 10, 7, 9, Snapunit)
    ZEB_DXF("$SNAPBASE", Point2, 10, 7, 9, Snapbase)
    ZEB_DXF("$SNAPANG", Real, 50, 7, 9, Snapang)
    ZEB_DXF("$SNAPSTYLE", Short, 70, 7, 9, Snapstyle)
    ZEB_DXF("$SNAPISOPAIR", Short, 70, 7, 9, Snapisopair)
    ZEB_DXF("$GRIDMODE", Short, 70, 7, 9, Gridmode)
    ZEB_DXF("$GRIDUNIT", Point2, 10, 7, 9, Gridunit)
    ZEB_DXF("$ORTHOMODE", Short, 70, 7, 99, Orthomode)
    ZEB_DXF("$REGENMODE", Short, 70, 7, 99, Regenmode)
    ZEB_DXF("$FILLMODE", Short, 70, 7, 99, Fillmode)
    ZEB_DXF("$QTEXTMODE", Short, 70, 7, 99, Qtextmode)
    ZEB_DXF("$MIRRTEXT", Short, 70, 10, 99, Mirrtext)
    ZEB_DXF("$DRAGMODE", Short, 70, 7, 99, Dragmode)
    ZEB_DXF("$LTSCALE", Real, 40, 7, 99, Ltscale)
    ZEB_DXF("$OSMODE", Short, 70, 7, 99, Osmode)
    ZEB_DXF("$ATTMODE", Short, 70, 7, 99, Attmode)
    ZEB_DXF("$TEXTSIZE", Real, 40, 7, 99, Textsize)
    ZEB_DXF("$TRACEWID", Real, 40, 7, 99, Tracewid)
    ZEB_DXF("$TEXTSTYLE", Name, 7, 7, 99, Textstyle)
    ZEB_DXF("$CLAYER", Name, 8, 7, 99, Clayer)
    ZEB_DXF("$CELTYPE", Name, 6, 7, 99, Celtype)
    ZEB_DXF("$CECOLOR", Short, 62, 7, 99, Cecolor)
    ZEB_DXF("$DIMSCALE", Real, 40, 7, 99, Dimscale)
    ZEB_DXF("$DIMASZ", Real, 40, 7, 99, Dimasz)
    ZEB_DXF("$DIMEXO", Real, 40, 7, 99, Dimexo)
    ZEB_DXF("$DIMDLI", Real, 40, 7, 99, Dimdli)
    ZEB_DXF("$DIMRND", Real, 40, 7, 99, Dimrnd)
    ZEB_DXF("$DIMDLE", Real, 40, 7, 99, Dimdle)
    ZEB_DXF("$DIMEXE", Real, 40, 7, 99, Dimexe)
    ZEB_DXF("$DIMTP", Real, 40, 7, 99, Dimtp)
    ZEB_DXF("$DIMTM", Real, 40, 7, 99, Dimtm)
    ZEB_DXF("$DIMTXT", Real, 40, 7, 99, Dimtxt)
    ZEB_DXF("$DIMCEN", Real, 40, 7, 99, Dimcen)
    ZEB_DXF("$DIMTSZ", Real, 40, 7, 99, Dimtsz)
    ZEB_DXF("$DIMTOL", Byte, 70, 7, 99, Dimtol)
    ZEB_DXF("$DIMLIM", Byte, 70, 7, 99, Dimlim)
    ZEB_DXF("$DIMTIH", Byte, 70, 7, 99, Dimtih)
    ZEB_DXF("$DIMTOH", Byte, 70, 7, 99, Dimtoh)
    ZEB_DXF("$DIMSE1", Byte, 70, 7, 99, Dimse1)
    ZEB_DXF("$DIMSE2", Byte, 70, 7, 99, Dimse2)
    ZEB_DXF("$DIMTAD", Byte, 70, 7, 99, Dimtad)
    ZEB_DXF("$DIMZIN", Byte, 70, 7, 99, Dimzin)
    ZEB_DXF("$DIMBLK", String, 1, 7, 99, Dimblk)
    ZEB_DXF("$DIMASO", Byte, 70, 8, 99, Dimaso)
    ZEB_DXF("$DIMSHO", Byte, 70, 8, 99, Dimsho)
    ZEB_DXF("$DIMPOST", String, 1, 8, 99, Dimpost)
    ZEB_DXF("$DIMAPOST", String, 1, 8, 99, Dimapost)
    ZEB_DXF("$DIMALT", Byte, 70, 8, 99, Dimalt)
    ZEB_DXF("$DIMALTD", Byte, 70, 8, 99, Dimaltd)
    ZEB_DXF("$DIMALTF", Real, 40, 8, 99, Dimaltf)
    ZEB_DXF("$DIMLFAC", Real, 40, 8, 99, Dimlfac)
    ZEB_DXF("$DIMTOFL", Byte, 70, 10, 99, Dimtofl)
    ZEB_DXF("$DIMTVP", Real, 40, 10, 99, Dimtvp)
    ZEB_DXF("$DIMTIX", Byte, 70, 10, 99, Dimtix)
    ZEB_DXF("$DIMSOXD", Byte, 70, 10, 99, Dimsoxd)
    ZEB_DXF("$DIMSAH", Byte, 70, 10, 99, Dimsah)
    ZEB_DXF("$DIMBLK1", String, 1, 10, 99, Dimblk1)
    ZEB_DXF("$DIMBLK2", String, 1, 10, 99, Dimblk2)
    ZEB_DXF("$DIMSTYLE", Name, 2, 11, 99, Dimstyle)
    ZEB_DXF("$DIMCLRD", Short, 70, 11, 99, Dimclrd)
    ZEB_DXF("$DIMCLRE", Short, 70, 11, 99, Dimclre)
    ZEB_DXF("$DIMCLRT", Short, 70, 11, 99, Dimclrt)
    ZEB_DXF("$DIMTFAC", Real, 40, 11, 99, Dimtfac)
    ZEB_DXF("$DIMGAP", Real, 40, 11, 99, Dimgap)
    ZEB_DXF("$LUNITS", Short, 70, 7, 99, Lunits)
    ZEB_DXF("$LUPREC", Short, 70, 7, 99, Luprec)
    ZEB_DXF("$AXISMODE", Short, 70, 7, 11, Axismode)
    ZEB_DXF("$AXISUNIT", Point2, 10, 7, 11, Axisunit)
    ZEB_DXF("$SKETCHINC", Real, 40, 7, 99, Sketchinc)
    ZEB_DXF("$FILLETRAD", Real, 40, 7, 99, Filletrad)
    ZEB_DXF("$AUNITS", Short, 70, 7, 99, Aunits)
    ZEB_DXF("$AUPREC", Short, 70, 7, 99, Auprec)
    ZEB_DXF("$MENU", String, 1, 7, 99, Menu)
    ZEB_DXF("$ELEVATION", Real, 40, 7, 99, Elevation)
    ZEB_DXF("$PELEVATION", Real, 40, 11, 99, Pelevation)
    ZEB_DXF("$THICKNESS", Real, 40, 7, 99, Thickness)
    ZEB_DXF("$VIEWDIR", Point3, 10, 7, 9, Viewdir)
    ZEB_DXF("$LIMCHECK", Short, 70, 7, 99, Limcheck)
    ZEB_DXF("$BLIPMODE", Short, 70, 7, 99, Blipmode)
    ZEB_DXF("$CHAMFERA", Real, 40, 7, 99, Chamfera)
    ZEB_DXF("$CHAMFERB", Real, 40, 7, 99, Chamferb)
    ZEB_DXF("$FASTZOOM", Short, 70, 7, 9, Fastzoom)
    ZEB_DXF("$SKPOLY", Short, 70, 7, 99, Skpoly)
    ZEB_DXF("$TDCREATE", Date, 40, 7, 99, Tdcreate)
    ZEB_DXF("$TDUPDATE", Date, 40, 7, 99, Tdupdate)
    ZEB_DXF("$TDINDWG", Date, 40, 7, 99, Tdindwg)
    ZEB_DXF("$TDUSRTIMER", Date, 40, 7, 99, Tdusrtimer)
    ZEB_DXF("$USRTIMER", Short, 70, 7, 99, Usrtimer)
    ZEB_DXF("$ANGBASE", Real, 50, 7, 99, Angbase)
    ZEB_DXF("$ANGDIR", Short, 70, 7, 99, Angdir)
    ZEB_DXF("$PDMODE", Short, 70, 7, 99, Pdmode)
    ZEB_DXF("$PDSIZE", Real, 40, 7, 99, Pdsize)
    ZEB_DXF("$PLINEWID", Real, 40, 7, 99, Plinewid)
    ZEB_DXF("$COORDS", Short, 70, 7, 99, Coords)
    ZEB_DXF("$SPLFRAME", Short, 70, 9, 99, Splframe)
    ZEB_DXF("$SPLINETYPE", Short, 70, 10, 99, Splinetype)
    ZEB_DXF("$SPLINESEGS", Short, 70, 9, 99, Splinesegs)
    ZEB_DXF("$ATTDIA", Short, 70, 9, 99, Attdia)
    ZEB_DXF("$ATTREQ", Short, 70, 9, 99, Attreq)
    ZEB_DXF("$HANDLING", Short, 70, 10, 99, Handling)
    ZEB_DXF("$HANDSEED", Handle, 5, 10, 99, Handseed)
    ZEB_DXF("$SURFTAB1", Short, 70, 10, 99, Surftab1)
    ZEB_DXF("$SURFTAB2", Short, 70, 10, 99, Surftab2)
    ZEB_DXF("$SURFTYPE", Short, 70, 10, 99, Surftype)
    ZEB_DXF("$SURFU", Short, 70, 10, 99, Surfu)
    ZEB_DXF("$SURFV", Short, 70, 10, 99, Surfv)
    ZEB_DXF("$FLATLAND", Short, 70, 10, 10, Flatland)
    ZEB_DXF("$UCSNAME", Name, 2, 10, 99, Ucsname)
    ZEB_DXF("$UCSORG", Point3, 10, 10, 99, Ucsorg)
    ZEB_DXF("$UCSXDIR", Point3, 10, 10, 99, Ucsxdir)
    ZEB_DXF("$UCSYDIR", Point3, 10, 10, 99, Ucsydir)
    ZEB_DXF("$PUCSNAME", Name, 2, 11, 99, Pucsname)
    ZEB_DXF("$PUCSORG", Point3, 10, 11, 99, Pucsorg)
    ZEB_DXF("$PUCSXDIR", Point3, 10, 11, 99, Pucsxdir)
    ZEB_DXF("$PUCSYDIR", Point3, 10, 11, 99, Pucsydir)
    ZEB_DXF("$USERI1", Short, 70, 7, 99, Useri1)
    ZEB_DXF("$USERI2", Short, 70, 7, 99, Useri2)
    ZEB_DXF("$USERI3", Short, 70, 7, 99, Useri3)
    ZEB_DXF("$USERI4", Short, 70, 7, 99, Useri4)
    ZEB_DXF("$USERI5", Short, 70, 7, 99, Useri5)
    ZEB_DXF("$USERR1", Real, 40, 7, 99, Userr1)
    ZEB_DXF("$USERR2", Real, 40, 7, 99, Userr2)
    ZEB_DXF("$USERR3", Real, 40, 7, 99, Userr3)
    ZEB_DXF("$USERR4", Real, 40, 7, 99, Userr4)
    ZEB_DXF("$USERR5", Real, 40, 7, 99, Userr5)
    ZEB_DXF("$WORLDVIEW", Short, 70, 10, 99, Worldview)
    ZEB_DXF("$SHADEDGE", Short, 70, 11, 99, Shadedge)
    ZEB_DXF("$SHADEDIF", Short, 70, 11, 99, Shadedif)
    ZEB_DXF("$TILEMODE", Short, 70, 11, 99, Tilemode)
    ZEB_DXF("$MAXACTVP", Short, 70, 11, 99, Maxactvp)
    ZEB_DXF("$PINSBASE", Point3, 10, 11, 99, Pinsbase)
    ZEB_DXF("$PLIMCHECK", Short, 70, 11, 99, Plimcheck)
    ZEB_DXF("$PEXTMIN", Point3, 10, 11, 99, Pextmin)
    ZEB_DXF("$PEXTMAX", Point3, 10, 11, 99, Pextmax)
    ZEB_DXF("$PLIMMIN", Point2, 10, 11, 99, Plimmin)
    ZEB_DXF("$PLIMMAX", Point2, 10, 11, 99, Plimmax)
    ZEB_DXF("$UNITMODE", Short, 70, 11, 99, Unitmode)
    ZEB_DXF("$VISRETAIN", Short, 70, 11, 99, Visretain)
    ZEB_DXF("$PLINEGEN", Short, 70, 12, 99, Plinegen)
    ZEB_DXF("$PSLTSCALE", Short, 70, 12, 99, Psltscale)
    ZEB_DXF("$TREEDEPTH", Short, 70, 12, 99, Treedepth)
    ZEB_DXF("$DWGCODEPAGE", Name, 3, 12, 12, Dwgcodepage)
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
#define ZEB_SLOT(id, codec, size, from) {hv::id, DwgCodec::codec, size, from},
    ZEB_SLOT(Insbase, Point3, 24, 7) ZEB_SLOT(Plinegen, Int16, 2, 7) ZEB_SLOT(Extmin, Point3, 24, 7)
    ZEB_SLOT(Extmax, Point3, 24, 7) ZEB_SLOT(Limmin, Point2, 16, 7) ZEB_SLOT(Limmax, Point2, 16, 7)
    ZEB_SLOT(Viewctr, Point3, 24, 7) ZEB_SLOT(Viewsize, Real, 8, 7) ZEB_SLOT(Snapmode, Int16, 2, 7)
    ZEB_SLOT(Snapunit, Point2, 16, 7) ZEB_SLOT(Snapbase, Point2, 16, 7) ZEB_SLOT(Snapang, Real, 8, 7)
    ZEB_SLOT(Snapstyle, Int16, 2, 7) ZEB_SLOT(Snapisopair, Int16, 2, 7) ZEB_SLOT(Gridmode, Int16, 2, 7)
    ZEB_SLOT(Gridunit, Point2, 16, 7) ZEB_SLOT(Orthomode, Int16, 2, 7) ZEB_SLOT(Regenmode, Int16, 2, 7)
    ZEB_SLOT(Fillmode, Int16, 2, 7) ZEB_SLOT(Qtextmode, Int16, 2, 7) ZEB_SLOT(Dragmode, Int16, 2, 7)
    ZEB_SLOT(Ltscale, Real, 8, 7) ZEB_SLOT(Textsize, Real, 8, 7) ZEB_SLOT(Tracewid, Real, 8, 7)
    ZEB_SLOT(Clayer, Int16, 2, 7) ZEB_SLOT(HeaderBytes1, Raw, 10, 7) ZEB_SLOT(Psltscale, Int16, 2, 7)
    ZEB_SLOT(Treedepth, Int16, 2, 7) ZEB_SLOT(HeaderBytes2, Raw, 2, 7) ZEB_SLOT(Aspect, Real, 8, 7)
    ZEB_SLOT(Lunits, Int16, 2, 7) ZEB_SLOT(Luprec, Int16, 2, 7) ZEB_SLOT(Axismode, Int16, 2, 7)
    ZEB_SLOT(Axisunit, Point2, 16, 7) ZEB_SLOT(Sketchinc, Real, 8, 7) ZEB_SLOT(Filletrad, Real, 8, 7)
    ZEB_SLOT(Aunits, Int16, 2, 7) ZEB_SLOT(Auprec, Int16, 2, 7) ZEB_SLOT(Textstyle, Int16, 2, 7)
    ZEB_SLOT(Osmode, Int16, 2, 7) ZEB_SLOT(Attmode, Int16, 2, 7) ZEB_SLOT(MenuFirst, Text, 15, 7)
    ZEB_SLOT(Dimscale, Real, 8, 7) ZEB_SLOT(Dimasz, Real, 8, 7) ZEB_SLOT(Dimexo, Real, 8, 7)
    ZEB_SLOT(Dimdli, Real, 8, 7) ZEB_SLOT(Dimexe, Real, 8, 7) ZEB_SLOT(Dimtp, Real, 8, 7) ZEB_SLOT(Dimtm, Real, 8, 7)
    ZEB_SLOT(Dimtxt, Real, 8, 7) ZEB_SLOT(Dimcen, Real, 8, 7) ZEB_SLOT(Dimtsz, Real, 8, 7) ZEB_SLOT(Dimtol, Byte, 1, 7)
    ZEB_SLOT(Dimlim, Byte, 1, 7) ZEB_SLOT(Dimtih, Byte, 1, 7) ZEB_SLOT(Dimtoh, Byte, 1, 7) ZEB_SLOT(Dimse1, Byte, 1, 7)
    ZEB_SLOT(Dimse2, Byte, 1, 7) ZEB_SLOT(Dimtad, Byte, 1, 7) ZEB_SLOT(Limcheck, Int16, 2, 7)
    ZEB_SLOT(MenuSecond, Text, 45, 7) ZEB_SLOT(Elevation, Real, 8, 7) ZEB_SLOT(Thickness, Real, 8, 7)
    ZEB_SLOT(Viewdir, Point3, 24, 7) ZEB_SLOT(HeaderBytes3, Raw, 146, 7) ZEB_SLOT(Blipmode, Int16, 2, 7)
    ZEB_SLOT(Dimzin, Byte, 1, 7) ZEB_SLOT(Dimrnd, Real, 8, 7) ZEB_SLOT(Dimdle, Real, 8, 7) ZEB_SLOT(Dimblk, Text, 33, 7)
    ZEB_SLOT(CirclePrecision, Int16, 2, 7) ZEB_SLOT(Coords, Int16, 2, 7) ZEB_SLOT(Cecolor, Int16, 2, 7)
    ZEB_SLOT(Celtype, Int16, 2, 7) ZEB_SLOT(Tdcreate, Date, 8, 7) ZEB_SLOT(Tdupdate, Date, 8, 7)
    ZEB_SLOT(Tdindwg, Date, 8, 7) ZEB_SLOT(Tdusrtimer, Date, 8, 7) ZEB_SLOT(Usrtimer, Int16, 2, 7)
    ZEB_SLOT(Fastzoom, Int16, 2, 7) ZEB_SLOT(Skpoly, Int16, 2, 7) ZEB_SLOT(DwgValue179, Int16, 2, 7)
    ZEB_SLOT(DwgValue180, Int16, 2, 7) ZEB_SLOT(DwgValue181, Int16, 2, 7) ZEB_SLOT(DwgValue182, Int16, 2, 7)
    ZEB_SLOT(DwgValue183, Int16, 2, 7) ZEB_SLOT(DwgValue184, Int16, 2, 7) ZEB_SLOT(DwgValue185, Int16, 2, 7)
    ZEB_SLOT(Angbase, Real, 8, 7) ZEB_SLOT(Angdir, Int16, 2, 7) ZEB_SLOT(Pdmode, Int16, 2, 7)
    ZEB_SLOT(Pdsize, Real, 8, 7) ZEB_SLOT(Plinewid, Real, 8, 7) ZEB_SLOT(Useri1, Int16, 2, 7)
    ZEB_SLOT(Useri2, Int16, 2, 7) ZEB_SLOT(Useri3, Int16, 2, 7) ZEB_SLOT(Useri4, Int16, 2, 7)
    ZEB_SLOT(Useri5, Int16, 2, 7) ZEB_SLOT(Userr1, Real, 8, 7) ZEB_SLOT(Userr2, Real, 8, 7) ZEB_SLOT(Userr3, Real, 8, 7)
    ZEB_SLOT(Userr4, Real, 8, 7) ZEB_SLOT(Userr5, Real, 8, 7) ZEB_SLOT(Dimalt, Byte, 1, 8) ZEB_SLOT(Dimaltd, Byte, 1, 8)
    ZEB_SLOT(Dimaso, Byte, 1, 8) ZEB_SLOT(Dimsho, Byte, 1, 8) ZEB_SLOT(Dimpost, Text, 16, 8)
    ZEB_SLOT(Dimapost, Text, 16, 8) ZEB_SLOT(Dimaltf, Real, 8, 9) ZEB_SLOT(Dimlfac, Real, 8, 9)
    ZEB_SLOT(Splinesegs, Int16, 2, 9) ZEB_SLOT(Splframe, Int16, 2, 9) ZEB_SLOT(Attreq, Int16, 2, 9)
    ZEB_SLOT(Attdia, Int16, 2, 9) ZEB_SLOT(Chamfera, Real, 8, 9) ZEB_SLOT(Chamferb, Real, 8, 9)
    ZEB_SLOT(Mirrtext, Int16, 2, 9) ZEB_SLOT(UcsRecordSize, Int16, 2, 10) ZEB_SLOT(UcsCount, Int32, 4, 10)
    ZEB_SLOT(UcsAddress, Int32, 4, 10) ZEB_SLOT(Dwgcodepage, Int16, 2, 10) ZEB_SLOT(Ucsorg, Point3, 24, 10)
    ZEB_SLOT(Ucsxdir, Point3, 24, 10) ZEB_SLOT(Ucsydir, Point3, 24, 10) ZEB_SLOT(ViewTarget, Point3, 24, 10)
    ZEB_SLOT(LensLength, Real, 8, 10) ZEB_SLOT(ViewTwist, Real, 8, 10) ZEB_SLOT(FrontClip, Real, 8, 10)
    ZEB_SLOT(BackClip, Real, 8, 10) ZEB_SLOT(ViewMode, Int16, 2, 10) ZEB_SLOT(Dimtofl, Byte, 1, 10)
    ZEB_SLOT(Dimblk1, Text, 33, 10) ZEB_SLOT(Dimblk2, Text, 33, 10) ZEB_SLOT(Dimsah, Byte, 1, 10)
    ZEB_SLOT(Dimtix, Byte, 1, 10) ZEB_SLOT(Dimsoxd, Byte, 1, 10) ZEB_SLOT(Dimtvp, Real, 8, 10)
    ZEB_SLOT(HeaderBytes4, Raw, 33, 10) ZEB_SLOT(Handling, Int16, 2, 10) ZEB_SLOT(Handseed, Raw, 8, 10)
    ZEB_SLOT(Surfu, Int16, 2, 10) ZEB_SLOT(Surfv, Int16, 2, 10) ZEB_SLOT(Surftype, Int16, 2, 10)
    ZEB_SLOT(Surftab1, Int16, 2, 10) ZEB_SLOT(Surftab2, Int16, 2, 10) ZEB_SLOT(VportRecordSize, Int16, 2, 10)
    ZEB_SLOT(VportCount, Int32, 4, 10) ZEB_SLOT(VportAddress, Int32, 4, 10) ZEB_SLOT(Flatland, Int16, 2, 10)
    ZEB_SLOT(Splinetype, Int16, 2, 10) ZEB_SLOT(UcsIcon, Int16, 2, 10) ZEB_SLOT(Ucsname, Int16, 2, 10)
    ZEB_SLOT(AppidRecordSize, Int16, 2, 10) ZEB_SLOT(AppidCount, Int32, 4, 10) ZEB_SLOT(AppidAddress, Int32, 4, 10)
    ZEB_SLOT(Worldview, Int16, 2, 10) ZEB_SLOT(DwgValue173, Int16, 2, 11) ZEB_SLOT(DwgValue164, Int16, 2, 11)
    ZEB_SLOT(DimstyleRecordSize, Int16, 2, 11) ZEB_SLOT(DimstyleCount, Int32, 4, 11)
    ZEB_SLOT(DimstyleAddress, Int32, 4, 11) ZEB_SLOT(Dimstyle, Int16, 2, 11) ZEB_SLOT(DwgValue176, Byte, 1, 11)
    ZEB_SLOT(DwgValue162, Int16, 2, 11) ZEB_SLOT(Dimclrd, Int16, 2, 11) ZEB_SLOT(Dimclre, Int16, 2, 11)
    ZEB_SLOT(Dimclrt, Int16, 2, 11) ZEB_SLOT(Shadedge, Int16, 2, 11) ZEB_SLOT(Shadedif, Int16, 2, 11)
    ZEB_SLOT(DwgValue177, Int16, 2, 11) ZEB_SLOT(Unitmode, Int16, 2, 11) ZEB_SLOT(DwgValue178, Real, 8, 11)
    ZEB_SLOT(DwgValue170, Real, 8, 11) ZEB_SLOT(DwgValue171, Real, 8, 11) ZEB_SLOT(DwgValue172, Real, 8, 11)
    ZEB_SLOT(HeaderText1, Text, 32, 11) ZEB_SLOT(HeaderText2, Text, 32, 11) ZEB_SLOT(HeaderText3, Text, 32, 11)
    ZEB_SLOT(HeaderText4, Text, 32, 11) ZEB_SLOT(Dimtfac, Real, 8, 11) ZEB_SLOT(Pucsorg, Point3, 24, 11)
    ZEB_SLOT(Pucsxdir, Point3, 24, 11) ZEB_SLOT(Pucsydir, Point3, 24, 11) ZEB_SLOT(Pucsname, Int16, 2, 11)
    ZEB_SLOT(Tilemode, Int16, 2, 11) ZEB_SLOT(Plimcheck, Int16, 2, 11) ZEB_SLOT(CurrentViewport, Int16, 2, 11)
    ZEB_SLOT(Pextmin, Point3, 24, 11) ZEB_SLOT(Pextmax, Point3, 24, 11) ZEB_SLOT(Plimmin, Point2, 16, 11)
    ZEB_SLOT(Plimmax, Point2, 16, 11) ZEB_SLOT(Pinsbase, Point3, 24, 11) ZEB_SLOT(VpentRecordSize, Int16, 2, 11)
    ZEB_SLOT(VpentCount, Int32, 4, 11) ZEB_SLOT(VpentAddress, Int32, 4, 11) ZEB_SLOT(Maxactvp, Int16, 2, 11)
    ZEB_SLOT(Dimgap, Real, 8, 11) ZEB_SLOT(Pelevation, Real, 8, 11) ZEB_SLOT(Visretain, Int16, 2, 11)
#undef ZEB_SLOT
};
static_assert(std::size(kDwgHeaderSlots) == 200);

namespace hv {
// Each DXF row reads and writes its variable in a form that fits the variable's kind.
constexpr bool dxfKindFits(DxfHvKind dxf, const HeaderVarDef& var) {
  switch (dxf) {
    case DxfHvKind::String: return var.kind == K::String || var.kind == K::Name || var.kind == K::Menu;
    case DxfHvKind::Short: return var.kind == K::Short;
    case DxfHvKind::Real: return var.kind == K::Real;
    case DxfHvKind::Point3: return var.kind == K::Point3;
    case DxfHvKind::Point2: return zeb_HeaderRowTakes(AccKind::Point2, var);
    case DxfHvKind::Handle: return var.kind == K::Handle;
    case DxfHvKind::Name: return var.kind == K::TableIndex || var.kind == K::CodePage;
    case DxfHvKind::Date: return var.kind == K::DateTime;
    case DxfHvKind::Version: return var.kind == K::Release;
    case DxfHvKind::Byte: return var.kind == K::Byte;
  }
  return false;
}
constexpr bool dxfRowsFit() {
  for (const DxfHeaderVar& dxf : kDxfHeaderVars)
    if (!known(dxf.id) || !dxfKindFits(dxf.kind, *row(dxf.id))) return false;
  return true;
}
// Each DWG slot holds a variable in a form that fits its kind, and no variable has two slots.
constexpr bool dwgCodecFits(DwgCodec codec, const HeaderVarDef& var) {
  switch (codec) {
    case DwgCodec::Point3: return var.kind == K::Point3;
    case DwgCodec::Point2: return var.kind == K::Point2;
    case DwgCodec::Real: return var.kind == K::Real;
    case DwgCodec::Int16: return var.kind == K::Short || var.kind == K::TableIndex || var.kind == K::CodePage;
    case DwgCodec::Int32: return var.kind == K::Long;
    case DwgCodec::Byte: return var.kind == K::Byte;
    case DwgCodec::Text: return var.kind == K::Word || var.kind == K::String || var.kind == K::Name;
    case DwgCodec::Raw: return var.kind == K::Bytes || var.kind == K::Handle;
    case DwgCodec::Date: return var.kind == K::DateTime;
  }
  return false;
}
constexpr bool dwgSlotsFit() {
  for (std::size_t i = 0; i < std::size(kDwgHeaderSlots); ++i) {
    const DwgHeaderSlot& slot = kDwgHeaderSlots[i];
    if (!known(slot.id) || !dwgCodecFits(slot.codec, *row(slot.id))) return false;
    for (std::size_t j = i + 1; j < std::size(kDwgHeaderSlots); ++j)
      if (kDwgHeaderSlots[j].id == slot.id) return false;
  }
  return true;
}
}  // namespace hv
namespace hv {
// A point is flat exactly when a DXF row carries it as a Point2.
constexpr bool flatRowsFit() {
  for (const HeaderVarDef& var : kHeaderVars) {
    bool twoD = false;
    for (const DxfHeaderVar& dxf : kDxfHeaderVars) twoD = twoD || (dxf.id == var.id && dxf.kind == DxfHvKind::Point2);
    if ((var.kind == K::Point3 && twoD) != var.flat) return false;
  }
  return true;
}
}  // namespace hv
static_assert(hv::dxfRowsFit(), "a DXF header row names a variable of another kind");
static_assert(hv::flatRowsFit(), "a point carried by a DXF row as two coordinates must be flat, and only then");
static_assert(hv::dwgSlotsFit(), "a DWG header slot holds a variable of another kind, or a second time");
// The last slot ($VISRETAIN) is absent from files whose maintenance byte is below 205.
inline constexpr int32_t kDwgVisretainSlot = static_cast<int32_t>(std::size(kDwgHeaderSlots)) - 1;
static_assert(kDwgHeaderSlots[kDwgVisretainSlot].id == hv::Visretain);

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
