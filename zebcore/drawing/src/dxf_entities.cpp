// Entity, BLOCK and ENDBLK records in DXF. Each type is one list of steps over the rows of its
// field list (entity_layouts.h): a step names the row, the releases it is written in and how its z
// is decided; the row itself gives the group, the kind, the codec and the optional bit the step
// needs. Each list is checked against its rows when it is built.
#include <array>
#include <cmath>
#include <cstring>

#include "constants.h"
#include "cursor.h"
#include "database.h"
#include "dxf_writer.h"
#include "entity_drawing.h"
#include "entity_record.h"
#include "errors.h"
#include "header_vars.h"
#include "stream.h"
#include "shape_names.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

constexpr int32_t kShapeNameSize = 256;

enum class Op : uint8_t {
  Field,      // the row's groups
  Subclass,   // 100 with the step's text
  Thickness,  // 39, where release 13 and later put it among the type's groups
  Follows,    // 66 1 when EntityFlags b7
  Always66,   // 66 1
  InsertSubclass,
  AttSubclass,
  PolylineSubclass,
  VertexSubclass,
  PolylineElevation,
  PolylineFlags,
  ShapeName,
};

// How the z of a point is decided ("usual": from release 10, unless $FLATLAND is 1).
enum class Z : uint8_t { Usual, Always, Never, LinePair, NonZeroPoint, FaceCorner, Vertex };

// One line of a DXF record, as a value: the modifiers below each return a changed copy, so a list
// can be spelled as chained calls and still be built at compile time. The conditions combine with
// "and": stepApplies lets a step through only when release, bits, type, value and dimension mask
// all agree.
struct Step {
  Op op = Op::Field;
  int8_t field = -1;  // the row the step writes (an op other than Field may name one too)
  int8_t from = 0, to = 99;
  uint16_t bits = 0;      // every one of these optional bits must be set (the row's bit, filled in)
  bool anyBit = false;    // written whether or not the row's bit is set
  int8_t withBitOf = -1;  // a row whose bit must be set as well
  Z z = Z::Usual;
  int8_t ifNonZero = -1;  // a row whose value must not be 0
  uint16_t dimTypes = 0;  // DIMENSION from release 13: the low four type bits it serves (0: all)
  int8_t onlyType = 0;    // an EntityType this step is limited to
  const char* text = nullptr;

  constexpr Step since(int r) const { Step s = *this; s.from = static_cast<int8_t>(r); return s; }
  constexpr Step upTo(int r) const { Step s = *this; s.to = static_cast<int8_t>(r); return s; }
  // withRowBits then leaves the row's own bit out of the step's bits, so the group goes out even
  // when the record does not mark the field as present. A bit added with alsoBitOf still counts.
  constexpr Step whateverBit() const { Step s = *this; s.anyBit = true; return s; }
  constexpr Step alsoBitOf(int row) const { Step s = *this; s.withBitOf = static_cast<int8_t>(row); return s; }
  constexpr Step zRule(Z rule) const { Step s = *this; s.z = rule; return s; }
  // This tests the stored value, not the optional bit. isZeroValue answers false for points,
  // normals and texts, so on a row of those kinds the condition holds nothing back.
  constexpr Step whenSet(int row) const { Step s = *this; s.ifNonZero = static_cast<int8_t>(row); return s; }
  // Collects the types into a mask with one bit per type: dims({2, 5}) gives 4 + 32 = 36. Types
  // must stay within 0 to 15, the range of the four bits tested and of the 16-bit mask.
  constexpr Step dims(std::initializer_list<int> types) const {
    Step s = *this;
    for (int t : types) s.dimTypes = static_cast<uint16_t>(s.dimTypes | 1u << t);
    return s;
  }
  constexpr Step only(int type) const { Step s = *this; s.onlyType = static_cast<int8_t>(type); return s; }
};

constexpr Step F(int row) { Step s; s.field = static_cast<int8_t>(row); return s; }
// Subclass markers exist in DXF from release 13 only, so the limit is built in here; a dims()
// chained behind it keeps that limit.
constexpr Step Sub(const char* marker) { Step s; s.op = Op::Subclass; s.text = marker; return s.since(13); }
// Naming a row with an op has two effects: the row's optional bit becomes a condition of the step,
// and stepsFitRows counts the row's group as written.
constexpr Step Do(Op op, int row = -1) { Step s = F(row); s.op = op; return s; }
// Starts where writeCommonGroups stops writing the thickness (release 12), so a record never
// carries group 39 twice. A list without this step writes no thickness from release 13 on.
constexpr Step Thick13() { return Do(Op::Thickness).since(13); }
constexpr Step Normal(int row) { return F(row).since(10); }

using L = LineField;
// The order of steps is the order of the groups in the file. The two pairs of point steps cover
// releases that do not overlap, so each end point is written once: flat up to 9, and from 10 with
// the z decided for both ends together.
constexpr Step kLine[] = {
    Sub("AcDbLine"), Thick13(),
    F(L::First).upTo(9).zRule(Z::Never), F(L::Second).upTo(9).zRule(Z::Never),
    F(L::First).since(10).zRule(Z::LinePair), F(L::Second).since(10).zRule(Z::LinePair),
    Normal(L::Normal)};
constexpr Step k3dLine[] = {Sub("AcDbLine"), F(L::First).zRule(Z::Always), F(L::Second).zRule(Z::Always),
                            Normal(L::Normal)};

using P = PointField;
constexpr Step kPoint[] = {Sub("AcDbPoint"), F(P::Point).zRule(Z::NonZeroPoint), Thick13(), Normal(P::Normal),
                           F(P::Rotation).since(10)};

using C = CircleField;
constexpr Step kCircle[] = {Sub("AcDbCircle"), Thick13(), F(C::Center), F(C::Radius), Normal(C::Normal)};

using A = ArcField;
// The normal has two places: from release 13 it belongs to the circle part and must precede the
// AcDbArc marker, while releases 10 to 12 have it last. The release ranges keep it from being
// written twice.
constexpr Step kArc[] = {Sub("AcDbCircle"), Thick13(), F(A::Center), F(A::Radius), F(A::Normal).since(13),
                         Sub("AcDbArc"), F(A::StartAngle), F(A::EndAngle), F(A::Normal).since(10).upTo(12)};

using S = ShapeField;
// The shape number itself is never written. Its row is named so that its bit and its group are
// accounted for, while the step writes the name looked up beforehand.
constexpr Step kShape[] = {Sub("AcDbShape"), F(S::InsertPoint), Thick13(), F(S::Size), Do(Op::ShapeName, S::Number),
                           F(S::Rotation), F(S::XScale), F(S::ObliqueAngle), Normal(S::Normal)};

using T = TextField;
// Up to release 12 a rotation goes out only when the record holds one; from 13 it is written
// regardless. The second AcDbText marker is intended: from release 13 the vertical justification
// stands in a subclass section of its own.
constexpr Step kText[] = {Sub("AcDbText"), F(T::Start), Thick13(), F(T::Height), F(T::String),
                          F(T::Rotation).upTo(12), F(T::Rotation).since(13).whateverBit(), F(T::XScale),
                          F(T::ObliqueAngle), F(T::Style), F(T::GenerationFlags), F(T::HorzJust), F(T::AlignPoint),
                          Normal(T::Normal), Sub("AcDbText"), F(T::VertJust).since(11)};

using D = AttdefField;
// Shared by ATTDEF and ATTRIB, with the prompt limited to ATTDEF. Prompt, tag and flags change
// places with the release: behind the string up to 12, behind the attribute's own subclass marker
// from 13. An alignment point also needs the bit of the horizontal justification, so one held
// alone is not written.
constexpr Step kAttdef[] = {
    Sub("AcDbText"), F(D::Start), Thick13(), F(D::Height), F(D::String),
    F(D::Prompt).upTo(12).only(kEntityAttdef), F(D::Tag).upTo(12), F(D::AttributeFlags).upTo(12),
    F(D::FieldLength), F(D::Rotation), F(D::XScale), F(D::ObliqueAngle), F(D::Style), F(D::GenerationFlags),
    F(D::HorzJust), F(D::AlignPoint).alsoBitOf(D::HorzJust), Normal(D::Normal), Do(Op::AttSubclass).since(13),
    F(D::Prompt).since(13).only(kEntityAttdef), F(D::Tag).since(13), F(D::AttributeFlags).since(13)};

using R = TraceField;
constexpr Step kTrace[] = {Sub("AcDbTrace"), F(R::Point1), F(R::Point2), F(R::Point3), F(R::Point4), Thick13(),
                           Normal(R::Normal)};

using G = Face3dField;
// The edge flags are decided by their value instead of their bit: a record that marks them present
// but holds 0 gets no group.
constexpr Step kFace[] = {Sub("AcDbFace"), F(G::Point1).zRule(Z::FaceCorner), F(G::Point2).zRule(Z::FaceCorner),
                          F(G::Point3).zRule(Z::FaceCorner), F(G::Point4).zRule(Z::FaceCorner),
                          F(G::InvisibleEdges).since(10).whateverBit().whenSet(G::InvisibleEdges)};

using I = InsertField;
// The z scale moves from behind the rotation (up to release 12) to before it (from 13), which is
// why both fields appear twice with ranges that do not overlap.
constexpr Step kInsert[] = {
    Do(Op::InsertSubclass).since(13), Do(Op::Follows), F(I::BlockNumber), F(I::Point), F(I::ScaleX), F(I::ScaleY),
    F(I::ScaleZ).since(13), F(I::Rotation).upTo(12), F(I::Rotation).since(13).whateverBit(), F(I::ScaleZ).upTo(12),
    F(I::Columns), F(I::Rows), F(I::ColumnSpace), F(I::RowSpace), Normal(I::Normal)};

using Y = PolylineField;
constexpr Step kPolyline[] = {
    Do(Op::PolylineSubclass).since(13), Do(Op::Always66), Do(Op::PolylineElevation, Y::Start), Thick13(),
    Do(Op::PolylineFlags, Y::PolylineFlags), F(Y::StartWidth), F(Y::EndWidth), F(Y::ColumnCount).since(10),
    F(Y::RowCount).since(10), F(Y::ColumnDensity).since(10), F(Y::RowDensity).since(10), Normal(Y::Normal),
    F(Y::SmoothType).since(10)};

using V = VertexField;
constexpr Step kVertex[] = {Sub("AcDbVertex"), Do(Op::VertexSubclass).since(13), F(V::Point).zRule(Z::Vertex),
                            F(V::StartWidth), F(V::EndWidth), F(V::Bulge), F(V::VertexFlags), F(V::Tangent),
                            F(V::Corner1).since(11), F(V::Corner2).since(11), F(V::Corner3).since(11),
                            F(V::Corner4).since(11)};

using M = DimensionField;
// An example for release 13, given that the record holds the fields: type 0 gets the aligned
// marker, Group12 to Group14, then the rotated marker with the two angles; type 1 gets the same up
// to Group14 and ends there. Since the markers open sections, a group moved across one would land
// in another subclass.
constexpr Step kDimension[] = {
    Sub("AcDbDimension"), F(M::BlockNumber), F(M::First), F(M::Second), F(M::Group12).upTo(12),
    F(M::DimensionType), F(M::Text), F(M::Group13).upTo(12), F(M::Group14).upTo(12), F(M::Group15).upTo(12),
    F(M::Group16).upTo(12), F(M::LeaderLength).upTo(12), F(M::Angle).upTo(12), F(M::ObliqueAngle).upTo(12),
    F(M::TextAngle), F(M::Group54).upTo(12), F(M::HorizontalAngle), Normal(M::Normal), F(M::Style).since(11),
    // From release 13 the subclass groups, by the low four bits of the dimension type.
    Sub("AcDbAlignedDimension").dims({0, 1}), Sub("AcDb3PointAngularDimension").dims({2, 5}),
    Sub("AcDbDiametricDimension").dims({3}), Sub("AcDbRadialDimension").dims({4}),
    Sub("AcDbOrdinateDimension").dims({6}), F(M::Group12).since(13).dims({0, 1}),
    F(M::Group13).since(13).dims({0, 1, 2, 5, 6}), F(M::Group14).since(13).dims({0, 1, 2, 5, 6}),
    F(M::Group15).since(13).dims({2, 5, 3, 4}), F(M::Group16).since(13).dims({2, 5}),
    F(M::LeaderLength).since(13).dims({3, 4}), Sub("AcDbRotatedDimension").dims({0}),
    F(M::Angle).since(13).dims({0}), F(M::ObliqueAngle).since(13).dims({0})};

using W = ViewportField;
// The normal needs no release limit here, because zeb_WriteDxfEntity passes viewports over before
// release 11. The status changes its place at release 13 and is written only while VpentFlags is
// not 0.
constexpr Step kViewport[] = {Sub("AcDbViewport"), F(W::Status).upTo(12).whenSet(W::VpentFlags),
                              F(W::Center).zRule(Z::Always), F(W::Width), F(W::Height),
                              F(W::Status).since(13).whenSet(W::VpentFlags), F(W::Number), F(W::Normal)};

using B = BlockField;
constexpr Step kBlock[] = {F(B::BasePoint).whateverBit(), F(B::XrefPath).since(11), F(B::XrefName).since(11)};

constexpr Step kSeqend[] = {Sub("")};  // never walked: a SEQEND has nothing beyond the common groups

// What makes a list wrong for its rows: a row out of range, a step that waives or adds a bit where
// there is none to waive or add, or a row with a DXF group that no step writes (nor a step of a row
// sharing its group).
template <std::size_t N, std::size_t M>
constexpr bool stepsFitRows(const Step (&list)[N], const EntityField (&rows)[M]) {
  // A row of -1 stands for "none". This test has to come first, since the checks behind it use the
  // same numbers as indexes into the rows.
  auto inRange = [](int row) { return row >= -1 && row < static_cast<int>(M); };
  for (const Step& s : list) {
    if (!inRange(s.field) || !inRange(s.withBitOf) || !inRange(s.ifNonZero)) return false;
    if (s.bits != 0) return false;  // bits come from the rows
    if (s.anyBit && (s.field < 0 || rows[s.field].bit == 0)) return false;
    if (s.withBitOf >= 0 && (s.field < 0 || rows[s.withBitOf].bit == 0 || s.withBitOf == s.field)) return false;
    if (s.op == Op::Field && s.field < 0) return false;
  }
  for (const EntityField& row : rows) {
    // A negative group marks a row that has no place in DXF, so no step is demanded for it.
    if (row.dxfGroup < 0) continue;
    bool written = false;
    for (const Step& s : list) written = written || (s.field >= 0 && rows[s.field].dxfGroup == row.dxfGroup);
    if (!written) return false;
  }
  return true;
}

// The list with each step's bits taken from its rows.
template <std::size_t N, std::size_t M>
constexpr std::array<Step, N> withRowBits(const Step (&list)[N], const EntityField (&rows)[M]) {
  // For example, the alignment point of an ATTDEF ends up with its own bit and the bit of
  // HorzJust, and stepApplies asks for both. Taking the bits from the rows keeps the lists right
  // when a row's bit changes.
  std::array<Step, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    Step s = list[i];
    if (s.field >= 0 && !s.anyBit) s.bits = rows[s.field].bit;
    if (s.withBitOf >= 0) s.bits = static_cast<uint16_t>(s.bits | rows[s.withBitOf].bit);
    out[i] = s;
  }
  return out;
}

// A null `steps` means the type has no writer. A count of 0 with a pointer that is not null is a
// valid type without groups of its own.
struct TypeSteps {
  const Step* steps;
  int32_t count;
};

// The list and its rows are template arguments so that the check runs at compile time: a field row
// added without a step for its group stops the build.
template <const auto& List, const auto& Rows>
TypeSteps steps() {
  static_assert(stepsFitRows(List, Rows), "a DXF step list does not fit its field rows");
  // Static, because the caller keeps a pointer into the array after this function has returned.
  static constexpr auto resolved = withRowBits(List, Rows);
  return {resolved.data(), static_cast<int32_t>(resolved.size())};
}

// The writers by EntityType; a type without steps has no writer.
TypeSteps stepsOf(int32_t type) {
  // The rows named here must be the ones zeb_EntityLayout gives for the same type, in the same
  // order: bits are resolved from these, but writeField reads through the layout with the same
  // index.
  switch (type) {
    case kEntityLine: return steps<kLine, kLineFields>();
    case kEntityPoint: return steps<kPoint, kPointFields>();
    case kEntityCircle: return steps<kCircle, kCircleFields>();
    case kEntityShape: return steps<kShape, kShapeFields>();
    case kEntityText: return steps<kText, kTextFields>();
    case kEntityArc: return steps<kArc, kArcFields>();
    case kEntityTrace:
    case kEntitySolid: return steps<kTrace, kTraceFields>();
    case kEntityInsert: return steps<kInsert, kInsertFields>();
    case kEntityAttdef:
    case kEntityAttrib: return steps<kAttdef, kAttdefFields>();
    // The pointer only has to be other than null, so that zeb_WriteDxfEntity does not take SEQEND
    // for an unknown type; the count of 0 keeps the list from being walked.
    case kEntitySeqend: return {kSeqend, 0};
    case kEntityPolyline: return steps<kPolyline, kPolylineFields>();
    case kEntityVertex: return steps<kVertex, kVertexFields>();
    // The same rows as LINE with another list: here both ends carry a z in every release.
    case kEntity3dLine: return steps<k3dLine, kLineFields>();
    case kEntity3dFace: return steps<kFace, kFace3dFields>();
    case kEntityDimension: return steps<kDimension, kDimensionFields>();
    case kEntityViewport: return steps<kViewport, kViewportFields>();
    default: return {nullptr, 0};
  }
}

// Everything one call needs for one record. It is built by startWriter, passed down by reference
// and dropped at the end of the call; what must last between calls is kept in the cursor.
struct Writer {
  DxfSink out;
  DrawingDatabase* db;
  EntityCursor* cursor;
  int32_t type;
  EntityRecord* record;
  const EntityLayout* layout;
  int32_t flatland;
  char shapeName[kShapeNameSize] = {};  // a SHAPE's name, found before the record is written
};

// The name of a table entry as stored: empty when there is none.
struct Name {
  const char* text;
  int32_t length;
  explicit operator bool() const { return length > 0; }
};

// The text starts as an empty string so that it can be used even when the lookup finds nothing.
// Callers go by the length.
Name entryName(DrawingDatabase* db, int32_t tableId, int32_t index) {
  Name name{"", 0};
  name.length = zeb_TableEntryName(db, tableId, index, &name.text);
  return name;
}

// The entry's name, or `fallback` when it has none.
void writeName(DxfSink& out, int32_t code, Name name, const char* fallback = "") {
  if (name) zeb_DxfText(out, code, name.text, name.length);
  else zeb_DxfString(out, code, fallback);
}

bool usualZ(const Writer& w) { return w.out.release >= 10 && w.flatland != 1; }

bool writesZ(const Writer& w, Z rule, const Vec3& p) {
  switch (rule) {
    case Z::Usual: return usualZ(w);
    case Z::Always: return true;
    case Z::Never: return false;
    // Both ends get the same answer. With $FLATLAND 1 and z values of 0 and 5, both points are
    // written with three coordinates, including the one at 0. The release is not tested, as the
    // steps using this rule start at 10.
    case Z::LinePair: {
      const LineBody& line = w.record->body.Line;
      return !(line.First.z == 0 && line.Second.z == 0 && w.flatland == 1);
    }
    // From release 10 a z other than 0 is written even with $FLATLAND 1, so a point off the plane
    // does not lose its height.
    case Z::NonZeroPoint: return w.out.release >= 10 && (p.z != 0 || w.flatland != 1);
    // Decided corner by corner and, for a z other than 0, in any release: with $FLATLAND 1 a
    // corner at z 3 gets three coordinates and its neighbour at z 0 gets two.
    case Z::FaceCorner: return p.z != 0 || usualZ(w);
    case Z::Vertex:
      // The flags count only when their optional bit is set. A vertex with 32 or 64 then keeps its
      // z even before release 10 or with $FLATLAND 1.
      return ((w.record->OptionalBits & kVertexFields[V::VertexFlags].bit) && (w.record->body.Vertex.VertexFlags & (32 | 64))) ||
             usualZ(w);
  }
  return true;
}

bool isZeroValue(const Writer& w, const EntityField& row) {
  const void* at = zeb_EntityFieldAddress(w.record, &row);
  switch (row.kind) {
    case FieldKind::Short: return *static_cast<const int16_t*>(at) == 0;
    case FieldKind::UShort: return *static_cast<const uint16_t*>(at) == 0;
    case FieldKind::Real:
    case FieldKind::Angle: return *static_cast<const double*>(at) == 0;
    default: return false;
  }
}

// The row's kind decides how the bytes at the field's address are read, so a row with the wrong
// kind would misread the record. All kinds but Short are finished inside the first switch; Short
// goes on to the codec, because the number may be an index into a table.
void writeField(Writer& w, const Step& step) {
  const EntityField& row = w.layout->fields[step.field];
  const void* at = zeb_EntityFieldAddress(w.record, &row);
  const int32_t group = row.dxfGroup;
  switch (row.kind) {
    case FieldKind::Point: {
      const Vec3& p = *static_cast<const Vec3*>(at);
      const double xyz[3] = {p.x, p.y, p.z};
      zeb_DxfPoint(w.out, group, xyz, writesZ(w, step.z, p) ? 3 : 2, w.out.entityPrecision);
      return;
    }
    case FieldKind::Normal: {
      const Vec3& n = *static_cast<const Vec3*>(at);
      // An exact comparison: a normal that differs from (0, 0, 1) only by rounding is still
      // written, and with full decimals, since a shortened direction would tilt the entity's
      // plane.
      if (n.x == 0 && n.y == 0 && n.z == 1) return;  // the default extrusion is never written
      const double xyz[3] = {n.x, n.y, n.z};
      zeb_DxfPoint(w.out, group, xyz, 3, kDxfFullDecimals);
      return;
    }
    case FieldKind::Real: zeb_DxfReal(w.out, group, *static_cast<const double*>(at), w.out.precision); return;
    // Angles are held in radians and written in degrees: a stored pi/2 goes out as 90.
    case FieldKind::Angle: zeb_DxfReal(w.out, group, *static_cast<const double*>(at) * kRadToDeg, w.out.precision); return;
    case FieldKind::UShort: zeb_DxfShort(w.out, group, *static_cast<const uint16_t*>(at)); return;
    // The field holds a pointer to the text, not the text, hence the extra level of indirection.
    case FieldKind::Text: zeb_DxfString(w.out, group, *static_cast<char* const*>(at)); return;
    case FieldKind::Short: break;
  }
  const int16_t value = *static_cast<const int16_t*>(at);
  switch (row.dxfCodec) {
    // The value is an index into the table, while DXF refers to entries by name. A style without a
    // name becomes TXT; a block or dimension style without one is written as an empty name.
    case DxfFieldCodec::StyleName: writeName(w.out, group, entryName(w.db, kStyleTable, value), "TXT"); return;
    case DxfFieldCodec::BlockName: writeName(w.out, group, entryName(w.db, kBlockTable, value)); return;
    case DxfFieldCodec::DimstyleName: writeName(w.out, group, entryName(w.db, kDimstyleTable, value)); return;
    default: zeb_DxfShort(w.out, group, value); return;
  }
}

const char* polylineSubclass(uint16_t flags) {
  if (flags & 8) return "AcDb3dPolyline";
  if (flags & 16) return "AcDbPolygonMesh";
  if (flags & 64) return "AcDbPolyFace";
  return "AcDb2dPolyline";
}

const char* vertexSubclass(uint16_t flags) {
  if (flags & 32) return "AcDb3dVertex";
  if (flags & 64) return "AcDbPolygonMeshVertex";
  if (flags & 128) return "AcDbPolyFaceVertex";
  return "AcDb2dVertex";
}

// Release 12 and later write the start point as it is. Release 11 writes it for a mesh (16) or a
// record flagged with an elevation, writes the origin for a polyface (64) and nothing otherwise.
// Release 10 needs a z other than 0 and $FLATLAND 0, so z 2.5 with $FLATLAND 1 gives no group
// here. Earlier releases never get one.
void writePolylineElevation(Writer& w) {
  const PolylineBody& pl = w.record->body.Polyline;
  const double start[3] = {pl.Start.x, pl.Start.y, pl.Start.z};
  const double origin[3] = {0, 0, 0};
  const double* point = nullptr;
  if (w.out.release >= 12) {
    point = start;
  } else if (w.out.release == 11) {
    if ((pl.PolylineFlags & 16) || (w.record->EntityFlags & kFlagElevation)) point = start;
    else if (pl.PolylineFlags & 64) point = origin;
  } else if (w.out.release == 10 && pl.Start.z != 0 && w.flatland == 0) {
    point = start;
  }
  if (point) zeb_DxfPoint(w.out, 10, point, 3, w.out.entityPrecision);
}

void writeStep(Writer& w, const Step& step) {
  const EntityRecord& r = *w.record;
  switch (step.op) {
    case Op::Field: writeField(w, step); return;
    case Op::Subclass: zeb_DxfString(w.out, 100, step.text); return;
    case Op::Thickness:
      if (zeb_HoldsCommon(r, CommonField::Thickness))
        zeb_DxfReal(w.out, zeb_CommonGroup(CommonField::Thickness), r.Thickness, w.out.precision);
      return;
    case Op::Follows:
      if (r.EntityFlags & kFlagFollows) zeb_DxfShort(w.out, 66, 1);
      return;
    case Op::Always66: zeb_DxfShort(w.out, 66, 1); return;
    case Op::InsertSubclass:
      // Either bit is enough: an INSERT with only a column count is already a multiple insert.
      zeb_DxfString(w.out, 100, r.OptionalBits & (kInsertFields[I::Columns].bit | kInsertFields[I::Rows].bit)
                                    ? "AcDbMInsertBlock"
                                    : "AcDbBlockReference");
      return;
    case Op::AttSubclass:
      zeb_DxfString(w.out, 100, w.type == kEntityAttdef ? "AcDbAttributeDefinition" : "AcDbAttribute");
      return;
    case Op::PolylineSubclass: zeb_DxfString(w.out, 100, polylineSubclass(r.body.Polyline.PolylineFlags)); return;
    case Op::VertexSubclass: zeb_DxfString(w.out, 100, vertexSubclass(r.body.Vertex.VertexFlags)); return;
    case Op::PolylineElevation: writePolylineElevation(w); return;
    case Op::PolylineFlags: {
      int32_t flags = r.body.Polyline.PolylineFlags;
      // Older releases get only the low flag bits: a value of 133 (128 + 4 + 1) goes out as 1
      // before release 9, as 5 in release 9 and whole from release 10.
      if (w.out.release < 9) flags &= 0x3;
      else if (w.out.release == 9) flags &= 0xF;
      zeb_DxfShort(w.out, 70, flags);
      return;
    }
    // The name was put into the writer by zeb_WriteDxfEntity before the first group went out, so
    // this step can no longer fail on an unknown shape.
    case Op::ShapeName: zeb_DxfString(w.out, 2, w.shapeName); return;
  }
}

bool stepApplies(const Writer& w, const Step& step) {
  if (w.out.release < step.from || w.out.release > step.to) return false;
  // A step without bits passes, since masking with 0 gives 0. With several bits, all of them must
  // be set.
  if ((w.record->OptionalBits & step.bits) != step.bits) return false;
  if (step.onlyType && step.onlyType != w.type) return false;
  if (step.ifNonZero >= 0 && isZeroValue(w, w.layout->fields[step.ifNonZero])) return false;
  // Only the low four bits choose the subclass: type 37 (32 + 5) counts as 5 and passes a mask of
  // {2, 5}. The mask is tested first, and only the DIMENSION list sets one, so no other type's
  // body is read as a dimension.
  if (step.dimTypes && !(step.dimTypes & 1u << (w.record->body.Dimension.DimensionType & 0xF))) return false;
  return true;
}

void writeSteps(Writer& w, TypeSteps list) {
  for (int32_t i = 0; i < list.count; ++i)
    if (stepApplies(w, list.steps[i])) writeStep(w, list.steps[i]);
}

using CF = CommonField;

void writeEntityHandle(Writer& w) {
  zeb_DxfHandle(w.out, zeb_CommonGroup(CF::Handle), w.record->Handle, w.record->HandleLength);
}

// The common fields (entity_record.h) in the order and the releases DXF has them.
void writeCommonGroups(Writer& w) {
  const EntityRecord& r = *w.record;
  const int32_t release = w.out.release;
  const int32_t space = zeb_CommonGroup(CF::Space), linetype = zeb_CommonGroup(CF::LineType);
  if (release >= 13) {
    // From release 13 the handle group is written even without a handle, then with an empty value;
    // earlier releases leave the group out.
    if (r.HandleLength > 0) writeEntityHandle(w);
    else zeb_DxfString(w.out, zeb_CommonGroup(CF::Handle), "");
    zeb_DxfString(w.out, 100, "AcDbEntity");
    if (r.Space != 0) zeb_DxfShort(w.out, space, r.Space);
  }
  writeName(w.out, zeb_CommonGroup(CF::Layer), entryName(w.db, kLayerTable, r.Layer), "0");
  if (zeb_HoldsCommon(r, CF::LineType)) {
    // BYBLOCK is a special value and not an index, so it is tested before the range. An index
    // outside the table writes no group, which DXF readers take as BYLAYER; an entry in range but
    // without a name becomes CONTINUOUS.
    if (r.LineType == kLineTypeByBlock) {
      zeb_DxfString(w.out, linetype, "BYBLOCK");
    } else if (r.LineType >= 0 && r.LineType < zeb_TableCount(w.db, kLtypeTable)) {
      writeName(w.out, linetype, entryName(w.db, kLtypeTable, r.LineType), "CONTINUOUS");
    }
  }
  if (zeb_HoldsCommon(r, CF::Color))
    zeb_DxfShort(w.out, zeb_CommonGroup(CF::Color), r.Color == kColorByLayer ? 256 : r.Color);
  // Before release 10 any elevation other than 0 is written. Release 10 writes it only with
  // $FLATLAND 1 and for types zeb_FlatZType does not name; otherwise the points can carry the z
  // themselves. From release 11 the group is not written here at all.
  if (release < 11 && zeb_HoldsCommon(r, CF::Elevation) && r.Elevation != 0) {
    if (release != 10 || (w.flatland == 1 && !zeb_FlatZType(w.type)))
      zeb_DxfReal(w.out, zeb_CommonGroup(CF::Elevation), r.Elevation, w.out.entityPrecision);
  }
  if (release < 13 && zeb_HoldsCommon(r, CF::Thickness))
    zeb_DxfReal(w.out, zeb_CommonGroup(CF::Thickness), r.Thickness, w.out.precision);
  if (release >= 10 && release <= 12 && zeb_HoldsCommon(r, CF::Handle)) writeEntityHandle(w);
  if ((release == 11 || release == 12) && r.Space != 0) zeb_DxfShort(w.out, space, r.Space);
}

// The group number alone chooses the form of the value. A group outside the ranges tested here
// writes nothing.
void writeXdataItem(Writer& w, XdataBuffer* x, const XdataItem& item) {
  DxfSink& out = w.out;
  const int32_t g = item.group;
  if (g == 1000 || g == 1001) {
    char text[kXdataMaxValue + 2];
    // The string is taken from the buffer, not from the decoded item, so the buffer must still
    // stand on this item: the call has to come before zeb_NextXdata.
    zeb_GetXdataString(x, text, w.db);
    zeb_DxfString(out, g, text);
  } else if (g == 1002) {
    const char control[2] = {item.control, '\0'};
    zeb_DxfString(out, g, control);
  } else if (g == 1003) {
    writeName(out, g, entryName(w.db, kLayerTable, item.layer), "0");
  } else if (g == 1004) {
    zeb_DxfChunk(out, item.bytes, item.valueLength);
  } else if (g == 1005) {
    // Handle references are left out while the drawing's handling is off, as no entity would carry
    // a handle for them to match.
    if (zeb_DrawingHandling(w.db) != 0) zeb_DxfHandle(out, g, item.handle, 8);
  } else if (g >= 1010 && g <= 1039) {
    zeb_DxfPoint(out, g, item.point, 3, out.precision);
  } else if (g >= 1040 && g <= 1059) {
    zeb_DxfReal(out, g, item.real, out.precision);
  } else if (g >= 1060 && g <= 1070) {
    zeb_DxfShort(out, g, item.shortValue);
  } else if (g == 1071) {
    zeb_DxfLong(out, g, item.longValue);
  }
}

void writeXdata(Writer& w) {
  XdataBuffer* x = w.record->Xdata;
  if (w.out.release < 11 || !x || zeb_GetXdataSize(x) == 0) return;
  zeb_MarkCommon(*w.record, CommonField::Xdata);
  // The buffer keeps its own reading position, which an earlier user may have left anywhere;
  // without the rewind, items at the front could be missed.
  zeb_RewindXdata(x);
  XdataItem item;
  while (!zeb_IsXdataEnd(x) && zeb_XdataDecodeItem(x, &item)) {
    writeXdataItem(w, x, item);
    if (!zeb_NextXdata(x)) break;
  }
}

Writer startWriter(EntityCursor* cursor, BinaryStream* stream, bool binary) {
  Writer w{zeb_DxfSink(stream, cursor->database, binary), cursor->database, cursor, cursor->type, cursor->record,
           zeb_EntityLayout(cursor->type), 0};
  w.flatland = zeb_HeaderShortOr(w.db, hv::Flatland, 0);
  // Run as soon as the sink has supplied the release and before any caller looks at the record's
  // flags, since what is written depends on them.
  zeb_ApplyCursorFlags(cursor, w.out.release);
  return w;
}

// The single writes are not checked one by one; the stream's error state after the last group
// decides for the whole record.
DxfEntityResult finish(const Writer& w) { return {zeb_GetStreamError(w.out.stream) == kStreamOk ? 1 : 0, 0}; }

// Polyface meshes cannot be held before release 11: the mesh, its face vertices and its SEQEND are
// passed over. The mark lives in the cursor so that it carries from call to call.
constexpr int32_t kPolyfaceMark = -2;

// The POLYLINE sets the mark, its vertices with flag 128 are passed over while it stands, and the
// SEQEND clears it. This works only if the caller uses one cursor for the whole sequence and
// leaves positionMark alone in between.
bool passPolyface(EntityCursor* cursor, int32_t release) {
  if (release >= 11) return false;
  EntityRecord* r = cursor->record;
  switch (cursor->type) {
    case kEntityPolyline:
      if (r->body.Polyline.PolylineFlags & 64) {
        cursor->positionMark = kPolyfaceMark;
        return true;
      }
      return false;
    case kEntityVertex: return cursor->positionMark == kPolyfaceMark && (r->body.Vertex.VertexFlags & 128);
    case kEntitySeqend:
      if (cursor->positionMark != kPolyfaceMark) return false;
      // Cleared here so that the SEQEND of the next ordinary polyline or INSERT is written again.
      cursor->positionMark = 0;
      return true;
    default: return false;
  }
}

bool ready(EntityCursor* cursor, BinaryStream* stream) {
  return cursor && cursor->record && cursor->database && cursor->database->header && stream;
}

}  // namespace

DxfEntityResult zeb_WriteDxfEntity(EntityCursor* cursor, BinaryStream* stream, bool binary) {
  // An erased or empty slot counts as done. This comes before ready(), so such a cursor needs
  // neither a record nor a stream.
  if (cursor && cursor->type == kEntityNone) return {1, 0};
  if (!ready(cursor, stream)) return {0, 0};
  const TypeSteps list = stepsOf(cursor->type);
  if (!list.steps) return {0, kErrEntityType};
  Writer w = startWriter(cursor, stream, binary);
  const int32_t release = w.out.release;
  // Releases before 11 have no paper space. Such entities and viewports are skipped with a result
  // of 1, so the caller goes on as if they had been written.
  if (release < 11 && (w.record->Space != 0 || w.type == kEntityViewport)) return {1, 0};
  if (passPolyface(cursor, release)) return {1, 0};
  // Checked before anything goes out, so no half record is spooled.
  if (w.type == kEntityInsert) {
    if (!entryName(w.db, kBlockTable, w.record->body.Insert.BlockNumber)) return {0, kErrNoSuchEntry};
  }
  if (w.type == kEntityShape) {  // DXF names a shape: one with no name known cannot be written
    const ShapeBody& shape = w.record->body.Shape;
    if (!zeb_ShapeName(w.db, shape.Style, shape.Number, shape.Name, w.shapeName, sizeof w.shapeName))
      return {0, kErrShapeName};
  }
  // From release 11 a 3DLINE goes out under the name LINE; its own step list still gives both
  // points a z.
  zeb_DxfString(w.out, 0, w.type == kEntity3dLine && release >= 11 ? "LINE" : w.layout->name);
  writeCommonGroups(w);
  writeSteps(w, list);
  writeXdata(w);
  return finish(w);
}

DxfEntityResult zeb_WriteDxfBlock(EntityCursor* cursor, BinaryStream* stream, bool binary, int32_t blockIndex) {
  if (!ready(cursor, stream)) return {0, 0};
  Writer w = startWriter(cursor, stream, binary);
  if (w.out.release < 11 && w.record->Space != 0) return {1, 0};
  int8_t flags = 0;
  // The flags start at 0, so a lookup that stores nothing leads to a plain group 70 with 0.
  zeb_AccessTableByte(kRead, w.db, tf::BlockFlags, blockIndex, &flags);
  zeb_DxfString(w.out, 0, "BLOCK");
  writeCommonGroups(w);
  writeName(w.out, 2, entryName(w.db, kBlockTable, blockIndex));
  // Widened as unsigned: a flag byte of 0xC0 must go out as 192, not as -64.
  zeb_DxfShort(w.out, 70, static_cast<uint8_t>(flags));
  // Switched only now: the common groups above still go by the cursor's own type, while the steps
  // index the rows of the layout and need those of BLOCK. Without the switch they would read the
  // fields through the wrong rows.
  w.layout = zeb_EntityLayout(kEntityBlock);
  w.type = kEntityBlock;
  writeSteps(w, steps<kBlock, kBlockFields>());
  return finish(w);
}

DxfEntityResult zeb_WriteDxfEndblk(EntityCursor* cursor, BinaryStream* stream, bool binary) {
  if (!ready(cursor, stream)) return {0, 0};
  Writer w = startWriter(cursor, stream, binary);
  zeb_DxfString(w.out, 0, "ENDBLK");
  writeCommonGroups(w);
  // An ENDBLK has no step list; beyond the common groups this marker is all it carries, and it
  // must follow them because it closes the AcDbEntity section.
  if (w.out.release >= 13) zeb_DxfString(w.out, 100, "AcDbBlockEnd");
  return finish(w);
}
