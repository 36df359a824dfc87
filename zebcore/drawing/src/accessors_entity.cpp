// The entity accessor exports: per-type fields generated from their list over the entity field rows,
// the common fields, and the members with rules of their own.
#include <cmath>
#include <cstring>

#include "accessors.h"
#include "accessors_entity.h"
#include "colors.h"
#include "constants.h"
#include "database.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "grip.h"
#include "iterator.h"
#include "shape_names.h"
#include "table_fields.h"

// Adds or takes off whole turns of kTwoPi. A negative angle gets one turn more than trunc counts,
// because trunc rounds toward zero: -1 gives trunc 0, so one turn is added and 5.283 results; -7
// gives trunc -1, so two turns are added and 5.566 results. On the positive side 7 loses one turn
// and becomes 0.717.
double zeb_NormalizeAngle(double a) {
  if (a < 0) return a + (1 - std::trunc(a * kInverseTwoPi)) * kTwoPi;
  if (a < kTwoPi) return a;
  return a - std::trunc(a * kInverseTwoPi) * kTwoPi;
}

// Works in place and reacts only to a z within 1e-12 of +1, where the leftover x and y are
// rounding noise. A normal pointing down, z = -1, is left as it is, and no length is checked or
// corrected.
void zeb_SnapNormal(double* xyz) {
  if (std::fabs(xyz[2] - 1.0) < 1e-12) {
    xyz[0] = 0;
    xyz[1] = 0;
    xyz[2] = 1;
  }
}

namespace {

// A field of the record behind an entity grip.
struct Target {
  // Null when the grip led to no record of the wanted kind; row is then null too, so a helper has
  // to test record before it calls at, bit or setBit.
  EntityRecord* record = nullptr;
  const EntityField* row = nullptr;
  // The cast is unchecked: T has to be the type that the row's kind stands for. For the generated
  // exports the static_asserts further down tie the accessor's form to the row.
  template <typename T>
  T& at() const {
    return *static_cast<T*>(zeb_EntityFieldAddress(record, row));
  }
  // False for a row that has no bit of its own, so a getter that depends on the bit would report
  // such a field as absent.
  bool bit() const { return row->bit && (record->OptionalBits & row->bit); }
  void setBit(bool on) const {
    // Does nothing for a row without a bit, so callers may call it for such rows too. The cast is
    // needed because the bitwise operators widen the 16-bit operands to int.
    if (row->bit) record->OptionalBits = static_cast<uint16_t>(on ? record->OptionalBits | row->bit
                                                                  : record->OptionalBits & ~row->bit);
  }
};

using RecordAccess = EntityRecord* (*)(Grip*);

// The access function decides whether the grip is acceptable, but the row is taken from the layout
// of the entity's actual type. The field number must therefore mean the same field in the layout
// of each type that the access function lets through.
Target target(Grip* grip, RecordAccess access, int field) {
  Target t;
  t.record = access(grip);
  if (t.record) t.row = &zeb_EntityLayout(zeb_EntityOfGrip(grip)->type)->fields[field];
  return t;
}

bool nullArgument(Grip* grip, const void* p) { return zeb_NullArgument(grip, p); }

// Widens the numeric kinds to double so that keepBit can compare them in one way. Points, normals
// and texts fall to the default and give 0, so their presence rules must not go through here.
double scalar(const Target& t) {
  switch (t.row->kind) {
    case FieldKind::Real:
    case FieldKind::Angle: return t.at<double>();
    case FieldKind::Short: return t.at<int16_t>();
    case FieldKind::UShort: return t.at<uint16_t>();
    default: return 0;
  }
}

// Keeps the field's presence bit in step with the value just stored; the rules the presence code
// derives at write time stay its own.
void keepBit(const Target& t) {
  // Has to run after the store, because it looks at the value in the record and not at the
  // caller's argument. Under NotOne, for instance, storing 1 clears the bit and storing 0.8 sets
  // it. Rules not listed leave the bit as it was.
  switch (t.row->presence) {
    case PresenceRule::NotZero: t.setBit(scalar(t) != 0); break;
    case PresenceRule::NotOne: t.setBit(scalar(t) != 1); break;
    // Only the comparison with -1 is made here; the drawing's release plays no part at this point.
    case PresenceRule::NotMinusOneFrom10: t.setBit(scalar(t) != -1); break;
    case PresenceRule::Normal: t.setBit(t.at<Vec3>().z != 1.0); break;
    // A null pointer and an empty string both count as no text.
    case PresenceRule::TextNotEmpty: t.setBit(t.at<char*>() && t.at<char*>()[0]); break;
    case PresenceRule::XYNotZero: t.setBit(t.at<Vec3>().x != 0 || t.at<Vec3>().y != 0); break;
    case PresenceRule::LengthNotZero: {
      const Vec3& p = t.at<Vec3>();
      // The squared length is enough for a test against zero, so no root is taken.
      t.setBit(p.x * p.x + p.y * p.y + p.z * p.z != 0);
      break;
    }
    default: break;
  }
}

// On failure the caller's buffer is left untouched. The record is tested first, so a null buffer
// raises error 10 only when the grip did lead to a record.
int32_t getPoint(Grip* grip, const Target& t, double* xyz) {
  if (!t.record || nullArgument(grip, xyz)) return 0;
  const Vec3& p = t.at<Vec3>();
  xyz[0] = p.x;
  xyz[1] = p.y;
  xyz[2] = p.z;
  return 1;
}

int32_t setPoint(Grip* grip, const Target& t, const double* xyz) {
  if (!t.record || nullArgument(grip, xyz)) return 0;
  t.at<Vec3>() = Vec3{xyz[0], xyz[1], xyz[2]};
  // For such a row the z is held twice, in the point and in the record's Elevation; both are
  // written together so that they can't drift apart.
  if (t.row->traits == FieldTraits::LevelZ) t.record->Elevation = xyz[2];
  keepBit(t);
  return 1;
}

// The coordinates are delivered even when the bit is clear. A result of 0 can thus mean a field
// that is not marked present, with the buffer filled, as well as a failure.
int32_t getFlagged(Grip* grip, const Target& t, double* xyz) { return getPoint(grip, t, xyz) && t.bit() ? 1 : 0; }

int32_t setNormal(Grip* grip, const Target& t, const double* xyz) {
  if (!setPoint(grip, t, xyz)) return 0;
  // Decides the bit from z alone, whatever rule the row carries: (0, 0, 1) clears it, (0, 0, -1)
  // sets it. The comparison is exact, so a z that is off by rounding counts as a normal of its
  // own.
  t.setBit(xyz[2] != 1.0);
  return 1;
}

int32_t setGroupPoint(Grip* grip, const Target& t, const double* xyz) {
  if (!setPoint(grip, t, xyz)) return 0;
  // Overrides what keepBit did inside setPoint: a point at the origin clears the bit, while (0, 0,
  // 5) gives 25 and sets it.
  t.setBit(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2] != 0);
  return 1;
}

// A result of 0.0 may be a stored zero or a missing record; the value alone does not tell them
// apart.
double getReal(const Target& t) { return t.record ? t.at<double>() : 0.0; }

enum class RealForm { AsGiven, Absolute, Normalized };

// The form is applied before the store, so keepBit judges the value that was really kept: -1 in
// Absolute form is stored as 1 and treated as 1.
int32_t setReal(const Target& t, double value, RealForm form) {
  if (!t.record) return 0;
  if (form == RealForm::Absolute) value = std::fabs(value);
  if (form == RealForm::Normalized) value = zeb_NormalizeAngle(value);
  t.at<double>() = value;
  keepBit(t);
  return 1;
}

// The row's kind decides how the 16 bits are read: with all bits set, a UShort row gives 65535 and
// a Short row gives -1. The failure value is chosen by the caller.
int32_t getShort(const Target& t, int32_t failure) {
  if (!t.record) return failure;
  return t.row->kind == FieldKind::UShort ? t.at<uint16_t>() : t.at<int16_t>();
}

int32_t setShort(const Target& t, int32_t value) {
  if (!t.record) return 0;
  // The value is narrowed without a range check, so 70000 stored in a UShort row becomes 4464 and
  // the result is still 1. keepBit then sees the narrowed value.
  if (t.row->kind == FieldKind::UShort) t.at<uint16_t>() = static_cast<uint16_t>(value);
  else t.at<int16_t>() = static_cast<int16_t>(value);
  keepBit(t);
  return 1;
}

// The setter of every 16-bit entity field. A SHAPE's number and style are what its kept name was
// read as; a new one would leave the name naming the old shape, so the name is dropped and found
// from the shape file again.
int32_t setShortField(const Target& t, int32_t value) {
  // The record test must come first, because row is null without a record. Comparing after the
  // cast to 16 bits means that writing the number already stored keeps the name. The pointer is
  // cleared after the free so that the freed text can't be used or freed again.
  if (t.record && t.row->dxfCodec == DxfFieldCodec::ShapeName && getShort(t, 0) != static_cast<int16_t>(value)) {
    ShapeBody& shape = t.record->body.Shape;
    zeb_Free(shape.Name);
    shape.Name = nullptr;
  }
  return setShort(t, value);
}

// Gives the bit's own value, not 1: testing bit 4 yields 4 or 0. Callers should compare with zero.
int32_t getBit(const Target& t, int32_t bit) { return t.record ? getShort(t, 0) & bit : 0; }

int32_t setFlag(const Target& t, int32_t bit, int32_t on) {
  if (!t.record) return 0;
  // Reads, changes one bit and writes back, so the other flags survive: 5 with bit 4 switched off
  // becomes 1. The write goes through setShort, which also updates the field's presence bit.
  const int32_t flags = getShort(t, 0);
  return setShort(t, on ? flags | bit : flags & ~bit);
}

// Texts: the caller's buffer never receives more than the interface's limit.
void deliver(char* buffer, const char* text) {
  // The buffer needs room for 257 characters, the limit plus the terminator. A null text is
  // delivered as an empty string, and the copy is skipped for length 0 so that memcpy is not
  // handed that null pointer.
  const std::size_t n = text ? strnlen(text, kInterfaceTextLimit) : 0;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

int32_t getText(Grip* grip, const Target& t, char* buffer) {
  // Emptied before the checks, so a caller who ignores a result of 0 finds an empty string and not
  // what the buffer held before.
  if (buffer) buffer[0] = '\0';
  if (!t.record || nullArgument(grip, buffer)) return 0;
  deliver(buffer, t.at<char*>());
  return 1;
}

// Counts no further than the limit, so the result matches what getText delivers even if the stored
// text is longer. No record gives -1, no text gives 0.
int32_t textLength(const Target& t) {
  if (!t.record) return -1;
  const char* text = t.at<char*>();
  return text ? static_cast<int32_t>(strnlen(text, kInterfaceTextLimit)) : 0;
}

int32_t setText(Grip* grip, const Target& t, const char* text) {
  if (!t.record || nullArgument(grip, text)) return 0;
  // A row may set its own limit in aux; zero there means the interface's limit.
  const std::size_t limit = t.row->aux ? t.row->aux : kInterfaceTextLimit;
  // Looking one character past the limit is enough to tell a text that fits from one that doesn't.
  // With a limit of 256, a text of 300 gives n = 257, is marked as cut and keeps 256 characters.
  const std::size_t n = strnlen(text, limit + 1);
  const bool cut = n > limit;
  const std::size_t kept = cut ? limit : n;
  char* copy = static_cast<char*>(zeb_Alloc(kept + 1));
  if (copy == nullptr) {
    zeb_SetError(grip, kErrNoMemory);
    return 0;
  }
  std::memcpy(copy, text, kept);
  copy[kept] = '\0';
  // The old text is freed only once the copy is complete. A failed allocation thus leaves the
  // field as it was, and a caller may pass a text that points into the old one.
  zeb_Free(t.at<char*>());
  t.at<char*>() = copy;
  keepBit(t);
  // A shortened text is still stored and still returns 1; only the error on the grip tells the
  // caller that characters were lost.
  if (cut) zeb_SetError(grip, kErrStringCut);
  return 1;
}

}  // namespace

// ---- The generated per-type exports ----

#define ZEB_TARGET(family, field) target(entity, zeb_##family##Record, family##Field::field)
// The grip parameter must be called entity in these macros, because ZEB_TARGET expands to that
// name.
#define ZEB_DEFINE_POINT(family, field, name)                                                                    \
  ZEB_API int32_t ZEB_Get##name(Grip* entity, double* xyz) { return getPoint(entity, ZEB_TARGET(family, field), xyz); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, const double* xyz) {                                               \
    return setPoint(entity, ZEB_TARGET(family, field), xyz);                                                     \
  }
#define ZEB_DEFINE_NORMAL(family, field, name)                                                                     \
  ZEB_API int32_t ZEB_Get##name(Grip* entity, double* xyz) { return getFlagged(entity, ZEB_TARGET(family, field), xyz); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, const double* xyz) {                                                 \
    return setNormal(entity, ZEB_TARGET(family, field), xyz);                                                      \
  }
#define ZEB_DEFINE_GROUP_POINT(family, field, name)                                                                \
  ZEB_API int32_t ZEB_Get##name(Grip* entity, double* xyz) { return getFlagged(entity, ZEB_TARGET(family, field), xyz); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, const double* xyz) {                                                 \
    return setGroupPoint(entity, ZEB_TARGET(family, field), xyz);                                                  \
  }
// The form is pasted behind RealForm::, so it has to be the bare name of an enumerator. It affects
// the setter only; the getter returns the stored value unchanged.
#define ZEB_DEFINE_REAL_FORM(family, field, name, form)                                   \
  ZEB_API double ZEB_Get##name(Grip* entity) { return getReal(ZEB_TARGET(family, field)); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, double value) {                             \
    return setReal(ZEB_TARGET(family, field), value, RealForm::form);                     \
  }
#define ZEB_DEFINE_REAL(family, field, name) ZEB_DEFINE_REAL_FORM(family, field, name, AsGiven)
#define ZEB_DEFINE_ABSOLUTE(family, field, name) ZEB_DEFINE_REAL_FORM(family, field, name, Absolute)
#define ZEB_DEFINE_ANGLE(family, field, name) ZEB_DEFINE_REAL_FORM(family, field, name, Normalized)
// The list entry supplies the value that the getter returns when there is no record. The setter
// goes through setShortField, not setShort, so that a changed shape number or style also drops the
// kept shape name.
#define ZEB_DEFINE_SHORT(family, field, name, failure)                                                 \
  ZEB_API int32_t ZEB_Get##name(Grip* entity) { return getShort(ZEB_TARGET(family, field), failure); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, int32_t value) { return setShortField(ZEB_TARGET(family, field), value); }
// Makes three exports from one entry. The length export leaves out the terminator, so a caller's
// buffer needs one character more than it reports.
#define ZEB_DEFINE_TEXT(family, field, name)                                                                        \
  ZEB_API int32_t ZEB_Get##name(Grip* entity, char* text) { return getText(entity, ZEB_TARGET(family, field), text); } \
  ZEB_API int32_t ZEB_Get##name##Length(Grip* entity) { return textLength(ZEB_TARGET(family, field)); }              \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, const char* text) {                                                   \
    return setText(entity, ZEB_TARGET(family, field), text);                                                        \
  }
#define ZEB_DEFINE_BIT(family, field, name, bit)                                                     \
  ZEB_API int32_t ZEB_Get##name(Grip* entity) { return getBit(ZEB_TARGET(family, field), bit); } \
  ZEB_API int32_t ZEB_Set##name(Grip* entity, int32_t on) { return setFlag(ZEB_TARGET(family, field), bit, on); }
// The macros are matched to the list by position. The seventh place takes the plain real form here
// but the angle check below: it is for angle rows whose value is stored as given, without being
// brought into one turn.
ZEB_ENTITY_FIELD_ACCESSORS(ZEB_DEFINE_POINT, ZEB_DEFINE_NORMAL, ZEB_DEFINE_GROUP_POINT, ZEB_DEFINE_REAL,
                           ZEB_DEFINE_ABSOLUTE, ZEB_DEFINE_ANGLE, ZEB_DEFINE_REAL, ZEB_DEFINE_SHORT, ZEB_DEFINE_TEXT,
                           ZEB_DEFINE_BIT)

// Each generated accessor's form checked against its row: a list entry that names a row of another
// kind, or a flagged form on a row without a bit, fails the build.
namespace {
constexpr bool isNumber(const EntityField& f) { return f.kind == FieldKind::Short || f.kind == FieldKind::UShort; }
// Subtracting one flips the lowest set bit and those below it, so a single bit leaves nothing in
// common: 4 & 3 is 0 and passes, 6 & 5 is 4 and fails. Zero and negative values are refused first.
constexpr bool isOneBit(int32_t bit) { return bit > 0 && (bit & (bit - 1)) == 0; }
}  // namespace
// The row tables must stay constexpr, since these checks read them during the build.
#define ZEB_ROW(family, field) k##family##Fields[family##Field::field]
// Brings its own semicolon, so the list entries and ZEB_ENTRY_NAME_MEMBERS can use it without
// adding one.
#define ZEB_FORM(name, test) static_assert(test, "ZEB_Get" #name ": the accessor's form does not fit its row");
#define ZEB_CHECK_POINT(family, field, name) ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Point)
#define ZEB_CHECK_NORMAL(family, field, name) ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Normal)
#define ZEB_CHECK_GROUP_POINT(family, field, name) \
  ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Point && ZEB_ROW(family, field).bit != 0)
#define ZEB_CHECK_REAL(family, field, name) ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Real)
// Besides the kind, the row's codec must be Magnitude, so that dropping the sign in the setter
// agrees with how the row is declared.
#define ZEB_CHECK_ABSOLUTE(family, field, name)                                 \
  ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Real &&             \
                     ZEB_ROW(family, field).dxfCodec == DxfFieldCodec::Magnitude)
#define ZEB_CHECK_ANGLE(family, field, name) ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Angle)
#define ZEB_CHECK_SHORT(family, field, name, failure) ZEB_FORM(name, isNumber(ZEB_ROW(family, field)))
#define ZEB_CHECK_TEXT(family, field, name) ZEB_FORM(name, ZEB_ROW(family, field).kind == FieldKind::Text)
#define ZEB_CHECK_BIT(family, field, name, bit) ZEB_FORM(name, isNumber(ZEB_ROW(family, field)) && isOneBit(bit))
// Expands the same list a second time, now to static_asserts. The order of the arguments has to
// follow the first expansion, or entries would be checked against the wrong form.
ZEB_ENTITY_FIELD_ACCESSORS(ZEB_CHECK_POINT, ZEB_CHECK_NORMAL, ZEB_CHECK_GROUP_POINT, ZEB_CHECK_REAL,
                           ZEB_CHECK_ABSOLUTE, ZEB_CHECK_ANGLE, ZEB_CHECK_ANGLE, ZEB_CHECK_SHORT, ZEB_CHECK_TEXT,
                           ZEB_CHECK_BIT)
#undef ZEB_CHECK_POINT
#undef ZEB_CHECK_NORMAL
#undef ZEB_CHECK_GROUP_POINT
#undef ZEB_CHECK_REAL
#undef ZEB_CHECK_ABSOLUTE
#undef ZEB_CHECK_ANGLE
#undef ZEB_CHECK_SHORT
#undef ZEB_CHECK_TEXT
#undef ZEB_CHECK_BIT

#define ZEB_DEFINE_INT_STUB(name) \
  ZEB_API int32_t ZEB_##name(Grip*, ...) { return 0; }
#define ZEB_DEFINE_DOUBLE_STUB(name) \
  ZEB_API double ZEB_##name(Grip*, ...) { return 0.0; }
ZEB_ENTITY_STUBS(ZEB_DEFINE_INT_STUB, ZEB_DEFINE_DOUBLE_STUB)

// ---- Per-type members with rules of their own ----

namespace {

// Table lookups of the entity's drawing; names are compared ignoring case.
struct NamedTable {
  // count is the id of the header variable that holds the number of entries, name the id of the
  // table field that holds their names; zeb_FindEntryName needs both.
  int32_t count, name;
};
constexpr NamedTable kStyles{hv::StyleCount, tf::StyleName};
constexpr NamedTable kBlocks{hv::BlockCount, tf::BlockName};
constexpr NamedTable kDimstyles{hv::DimstyleCount, tf::DimstyleName};

// The entry's index, or -1 with error 16 (12 for an entity without a drawing, 10 for no name).
int32_t lookUp(Grip* grip, NamedTable table, const char* name) {
  return nullArgument(grip, name) ? -1 : zeb_FindEntryName(grip, table.count, table.name, name);
}

// The name of the entry that a field indexes.
int32_t entryName(Grip* grip, const Target& t, int32_t nameField, char* buffer) {
  if (buffer) buffer[0] = '\0';
  if (!t.record || nullArgument(grip, buffer)) return 0;
  return zeb_TableString(kRead, grip, nameField, getShort(t, 0), buffer);
}

int32_t entryNameLength(Grip* grip, const Target& t, int32_t nameField) {
  // The length is found by fetching the name itself, so both exports agree. Failure gives -1,
  // which keeps it apart from an empty name of length 0.
  char name[kInterfaceTextLimit + 1];
  return entryName(grip, t, nameField, name) ? static_cast<int32_t>(std::strlen(name)) : -1;
}

int32_t setByName(Grip* grip, const Target& t, NamedTable table, const char* name) {
  if (!t.record) return 0;
  const int32_t index = lookUp(grip, table, name);
  // Index 0 is a valid entry, so only a negative result counts as not found; the field then keeps
  // its old index.
  return index < 0 ? 0 : setShort(t, index);
}

int8_t entryFlags(Grip* grip, int32_t flagsField, int32_t index) {
  int8_t flags = 0;
  // A failed read counts as no flags set, so callers can mask the result without testing for
  // failure.
  return zeb_TableByte(kRead, grip, flagsField, index, &flags) ? flags : int8_t{0};
}

constexpr uint16_t kUpsideDown = 0x04;
constexpr uint16_t kBackwards = 0x02;

// Mirrored text: the generation flags carry the sign of height and width factor.
double getMirrored(const Target& value, const Target& flags, uint16_t bit) {
  // Testing the value's record is enough, because both targets come from the same grip through the
  // same access function. A stored height of 2.5 with the bit set reads as -2.5.
  if (!value.record) return 0.0;
  const double v = value.at<double>();
  return (getShort(flags, 0) & bit) ? -v : v;
}

int32_t setMirrored(const Target& value, const Target& flags, uint16_t bit, double v) {
  if (!value.record) return 0;
  // The sign has to go into the flag before it is lost: -2.5 sets the bit and stores 2.5, a later
  // 2.5 clears the bit again. Zero counts as not mirrored.
  setFlag(flags, bit, v < 0);
  return setReal(value, v, RealForm::Absolute);
}

int32_t setAlign(Grip* grip, const Target& t, const double* xyz) {
  if (!setPoint(grip, t, xyz)) return 0;
  // Sets the bit whatever the point is, so an alignment point at the origin also counts as
  // present.
  t.setBit(true);
  return 1;
}

int32_t clearAlign(const Target& t) {
  if (!t.record) return 0;
  // Only the bit changes. The old coordinates stay in the record, and the getter still delivers
  // them, but with a result of 0.
  t.setBit(false);
  return 1;
}

int32_t styleVertical(Grip* grip, const Target& style) {
  if (!style.record) return 0;
  // Follows the style index to the flags of that style's table entry. The result is 4 or 0, not 1
  // or 0.
  return entryFlags(grip, tf::StyleFlags, getShort(style, 0)) & 0x04;
}

}  // namespace

namespace {
// The name codec of a row that indexes the table.
constexpr DxfFieldCodec nameCodec(const NamedTable& table) {
  // The tables are told apart by address, not by content, so the argument must be one of the three
  // constants itself. A copy of kStyles would fall through to DimstyleName and fail the
  // static_assert.
  return &table == &kStyles   ? DxfFieldCodec::StyleName
         : &table == &kBlocks ? DxfFieldCodec::BlockName
                              : DxfFieldCodec::DimstyleName;
}
}  // namespace

// The name of the table entry that a field indexes: getter, length and setter by name.
#define ZEB_ENTRY_NAME_MEMBERS(family, field, member, table)                                     \
  ZEB_FORM(member, ZEB_ROW(family, field).kind == FieldKind::Short &&                          \
                       ZEB_ROW(family, field).dxfCodec == nameCodec(table))                    \
  ZEB_API int32_t ZEB_Get##member(Grip* entity, char* text) {                                    \
    return entryName(entity, ZEB_TARGET(family, field), table.name, text);                     \
  }                                                                                            \
  ZEB_API int32_t ZEB_Get##member##Length(Grip* entity) {                                        \
    return entryNameLength(entity, ZEB_TARGET(family, field), table.name);                     \
  }                                                                                            \
  ZEB_API int32_t ZEB_Set##member(Grip* entity, const char* text) {                              \
    return setByName(entity, ZEB_TARGET(family, field), table, text);                          \
  }

// Leaves out the setter of the width factor, because the one for text has an extra step; the
// setters follow one by one below.
#define ZEB_MIRROR_MEMBERS(family, prefix)                                                                    \
  ZEB_API int32_t ZEB_Get##prefix##AlignPoint(Grip* entity, double* xyz) {                                     \
    return getFlagged(entity, ZEB_TARGET(family, AlignPoint), xyz);                                            \
  }                                                                                                          \
  ZEB_API int32_t ZEB_Set##prefix##AlignPoint(Grip* entity, const double* xyz) {                               \
    return setAlign(entity, ZEB_TARGET(family, AlignPoint), xyz);                                              \
  }                                                                                                          \
  ZEB_API int32_t ZEB_Clear##prefix##AlignPoint(Grip* entity) { return clearAlign(ZEB_TARGET(family, AlignPoint)); } \
  ZEB_API double ZEB_Get##prefix##Height(Grip* entity) {                                                       \
    return getMirrored(ZEB_TARGET(family, Height), ZEB_TARGET(family, GenerationFlags), kUpsideDown);         \
  }                                                                                                          \
  ZEB_API int32_t ZEB_Set##prefix##Height(Grip* entity, double v) {                                            \
    return setMirrored(ZEB_TARGET(family, Height), ZEB_TARGET(family, GenerationFlags), kUpsideDown, v);      \
  }                                                                                                          \
  ZEB_API double ZEB_Get##prefix##XScale(Grip* entity) {                                                       \
    return getMirrored(ZEB_TARGET(family, XScale), ZEB_TARGET(family, GenerationFlags), kBackwards);          \
  }                                                                                                          \
  ZEB_ENTRY_NAME_MEMBERS(family, Style, prefix##StyleName, kStyles)
// The third expansion gives the Attrib exports the Attdef access function and field numbers, so a
// change to the Attdef rows or fields reaches both families.
ZEB_MIRROR_MEMBERS(Text, Text)
ZEB_MIRROR_MEMBERS(Attdef, Attdef)
ZEB_MIRROR_MEMBERS(Attdef, Attrib)

ZEB_API int32_t ZEB_SetTextXScale(Grip* entity, double v) {
  const Target scale = ZEB_TARGET(Text, XScale);
  if (!setMirrored(scale, ZEB_TARGET(Text, GenerationFlags), kBackwards, v)) return 0;
  // Raised after setMirrored, so that keepBit, which runs inside it, can't clear it again. The
  // record is known to exist here, because setMirrored returns 0 without one.
  scale.record->OptionalBits |= 0x0002;
  return 1;
}
ZEB_API int32_t ZEB_SetAttdefXScale(Grip* entity, double v) {
  return setMirrored(ZEB_TARGET(Attdef, XScale), ZEB_TARGET(Attdef, GenerationFlags), kBackwards, v);
}
ZEB_API int32_t ZEB_SetAttribXScale(Grip* entity, double v) { return ZEB_SetAttdefXScale(entity, v); }

ZEB_API int32_t ZEB_GetTextFontName(Grip* entity, char* name) {
  if (name) name[0] = '\0';
  const Target style = ZEB_TARGET(Text, Style);
  if (!style.record || nullArgument(entity, name)) return 0;
  // The font belongs to the style, not to the text: the field gives the index, the style table the
  // font's name.
  return zeb_TableString(kRead, entity, tf::StyleFont, getShort(style, 0), name);
}
ZEB_API int32_t ZEB_GetTextFontNameLength(Grip* entity) {
  char name[kInterfaceTextLimit + 1];
  return ZEB_GetTextFontName(entity, name) ? static_cast<int32_t>(std::strlen(name)) : -1;
}
ZEB_API int32_t ZEB_TextIsVertical(Grip* entity) { return styleVertical(entity, ZEB_TARGET(Text, Style)); }
ZEB_API int32_t ZEB_AttdefIsVertical(Grip* entity) { return styleVertical(entity, ZEB_TARGET(Attdef, Style)); }
ZEB_API int32_t ZEB_AttribIsVertical(Grip* entity) { return ZEB_AttdefIsVertical(entity); }

// ---- Shapes: names live in the shape files ----

ZEB_API int32_t ZEB_GetShapeName(Grip* entity, char* name) {
  if (name) name[0] = '\0';
  // Number is looked up only to reach the record; the shape's style, number and kept name are then
  // read from the body directly.
  const Target number = ZEB_TARGET(Shape, Number);
  if (!number.record || nullArgument(entity, name)) return 0;
  DrawingDatabase* db = zeb_DatabaseOfGrip(entity);
  if (db == nullptr) return 0;
  const ShapeBody& shape = number.record->body.Shape;
  // The name is built in a local buffer first, so the caller's buffer stays empty when no name is
  // found.
  char found[kInterfaceTextLimit + 1];
  if (!zeb_ShapeName(db, shape.Style, shape.Number, shape.Name, found, sizeof found)) return 0;
  deliver(name, found);
  return 1;
}

ZEB_API int32_t ZEB_GetShapeNameLength(Grip* entity) {
  char name[kInterfaceTextLimit + 1];
  return ZEB_GetShapeName(entity, name) ? static_cast<int32_t>(std::strlen(name)) : -1;
}

ZEB_API int32_t ZEB_SetShapeName(Grip* entity, const char* name) {
  const Target number = ZEB_TARGET(Shape, Number);
  if (!number.record || nullArgument(entity, name)) return 0;
  DrawingDatabase* db = zeb_DatabaseOfGrip(entity);
  if (db == nullptr) return 0;
  int32_t style = -1, shape = -1;
  // The search supplies both the number and the style, and nothing in the record has been touched
  // yet; an unknown name raises the error and leaves the shape as it was.
  if (!zeb_FindShapeByName(db, name, &shape, &style)) {
    zeb_SetError(entity, kErrBadValue);
    return 0;
  }
  ShapeBody& body = number.record->body.Shape;
  zeb_Free(body.Name);
  body.Name = zeb_Strdup(name);
  // Uses setShort on purpose: setShortField would see a changed number or style and drop the name
  // that was just stored.
  setShort(number, shape);
  return setShort(ZEB_TARGET(Shape, Style), style);
}

// ---- Corners ----

namespace {

// Corners are numbered from 1, so n = 3 is Point1 + 2. This relies on the four points following
// each other in the enumeration.
int32_t cornerField(int32_t n) { return n >= 1 && n <= 4 ? TraceField::Point1 + n - 1 : -1; }

int32_t getCorner(Grip* entity, RecordAccess access, int32_t n, double* xyz) {
  const int32_t field = cornerField(n);
  // A corner outside 1 to 4 returns 0 before the grip is looked at, so it raises no error and
  // leaves the buffer alone.
  return field < 0 ? 0 : getPoint(entity, target(entity, access, field), xyz);
}

int32_t setCorner(Grip* entity, RecordAccess access, int32_t n, const double* xyz) {
  const int32_t field = cornerField(n);
  return field < 0 ? 0 : setPoint(entity, target(entity, access, field), xyz);
}

// cornerField counts in TraceField numbers but serves 3D faces as well, so the first and last
// points must have the same numbers in both enumerations.
static_assert(int{Face3dField::Point1} == int{TraceField::Point1} && int{Face3dField::Point4} == int{TraceField::Point4});

}  // namespace

ZEB_API int32_t ZEB_GetTracePoint(Grip* entity, int32_t n, double* xyz) {
  return getCorner(entity, zeb_TraceRecord, n, xyz);
}
ZEB_API int32_t ZEB_SetTracePoint(Grip* entity, int32_t n, const double* xyz) {
  return setCorner(entity, zeb_TraceRecord, n, xyz);
}
// Solids use the trace's access function and fields, so a change to the trace exports changes
// these too.
ZEB_API int32_t ZEB_GetSolidPoint(Grip* entity, int32_t n, double* xyz) { return ZEB_GetTracePoint(entity, n, xyz); }
ZEB_API int32_t ZEB_SetSolidPoint(Grip* entity, int32_t n, const double* xyz) {
  return ZEB_SetTracePoint(entity, n, xyz);
}
ZEB_API int32_t ZEB_GetFacePoint(Grip* entity, int32_t n, double* xyz) {
  return getCorner(entity, zeb_Face3dRecord, n, xyz);
}
ZEB_API int32_t ZEB_SetFacePoint(Grip* entity, int32_t n, const double* xyz) {
  return setCorner(entity, zeb_Face3dRecord, n, xyz);
}

ZEB_API int32_t ZEB_FaceEdgeVisible(Grip* entity, int32_t n) {
  const Target edges = ZEB_TARGET(Face3d, InvisibleEdges);
  if (!edges.record) return 0;
  if (n < 1 || n > 4) return 1;
  // A set bit means hidden, hence the swapped result. Edge 3 is bit 4, so flags of 5 hide edges 1
  // and 3. An edge number outside 1 to 4 was already answered as visible above.
  return (getShort(edges, 0) & (1 << (n - 1))) ? 0 : 1;
}
ZEB_API int32_t ZEB_SetFaceEdgeVisible(Grip* entity, int32_t n) {
  // Making an edge visible means clearing its bit, which is why the last argument is 0.
  return n >= 1 && n <= 4 ? setFlag(ZEB_TARGET(Face3d, InvisibleEdges), 1 << (n - 1), 0) : 0;
}
ZEB_API int32_t ZEB_SetFaceEdgeInvisible(Grip* entity, int32_t n) {
  return n >= 1 && n <= 4 ? setFlag(ZEB_TARGET(Face3d, InvisibleEdges), 1 << (n - 1), 1) : 0;
}

// ---- BLOCK external-reference texts: present only while their bit is set ----

namespace {

int32_t getPresentText(Grip* grip, const Target& t, char* buffer) {
  if (buffer) buffer[0] = '\0';
  if (!t.record || nullArgument(grip, buffer)) return 0;
  if (!t.bit()) return 0;
  deliver(buffer, t.at<char*>());
  // Returns the field's presence bit, not 1, so success is any nonzero value; a caller that needs
  // exactly 1 has to convert it, as ZEB_GetDimensionText does.
  return t.row->bit;
}

int32_t presentTextLength(const Target& t, int32_t failure) {
  if (!t.record) return failure;
  // A text kept in the record while its bit is clear counts as length 0, in step with
  // getPresentText, which delivers an empty string then.
  return t.bit() ? textLength(t) : 0;
}

int32_t setPresentText(Grip* grip, const Target& t, const char* text) {
  if (!setText(grip, t, text)) return 0;
  // Settles the bit from the text itself, whatever rule the row carries: an empty text is stored
  // but marked absent.
  t.setBit(text[0] != '\0');
  return 1;
}

}  // namespace

ZEB_API int32_t ZEB_GetBlockXrefPath(Grip* entity, char* path) {
  return getPresentText(entity, ZEB_TARGET(Block, XrefPath), path);
}
// With 0 as the failure value, a missing record and an absent path look alike here; the dimension
// text uses -1 instead.
ZEB_API int32_t ZEB_GetBlockXrefPathLength(Grip* entity) { return presentTextLength(ZEB_TARGET(Block, XrefPath), 0); }
ZEB_API int32_t ZEB_SetBlockXrefPath(Grip* entity, const char* path) {
  return setPresentText(entity, ZEB_TARGET(Block, XrefPath), path);
}
ZEB_API int32_t ZEB_GetBlockXrefName(Grip* entity, char* name) {
  return getPresentText(entity, ZEB_TARGET(Block, XrefName), name);
}
ZEB_API int32_t ZEB_GetBlockXrefNameLength(Grip* entity) { return presentTextLength(ZEB_TARGET(Block, XrefName), 0); }
ZEB_API int32_t ZEB_SetBlockXrefName(Grip* entity, const char* name) {
  return setPresentText(entity, ZEB_TARGET(Block, XrefName), name);
}

// ---- INSERT ----

namespace {

int32_t getScale(Grip* grip, const Target& x, const Target& y, const Target& z, double* xyz) {
  // One record test covers the three factors, because the callers build the targets from the same
  // grip and the same access function.
  if (!x.record || nullArgument(grip, xyz)) return 0;
  xyz[0] = x.at<double>();
  xyz[1] = y.at<double>();
  xyz[2] = z.at<double>();
  return 1;
}

int32_t setScale(Grip* grip, const Target& x, const Target& y, const Target& z, const double* xyz) {
  if (!x.record || nullArgument(grip, xyz)) return 0;
  // Each factor is stored through setReal, so each keeps its own presence bit.
  setReal(x, xyz[0], RealForm::AsGiven);
  setReal(y, xyz[1], RealForm::AsGiven);
  return setReal(z, xyz[2], RealForm::AsGiven);
}

}  // namespace

ZEB_ENTRY_NAME_MEMBERS(Insert, BlockNumber, InsertBlockName, kBlocks)
ZEB_API int32_t ZEB_GetInsertScale(Grip* entity, double* xyz) {
  return getScale(entity, ZEB_TARGET(Insert, ScaleX), ZEB_TARGET(Insert, ScaleY), ZEB_TARGET(Insert, ScaleZ), xyz);
}
ZEB_API int32_t ZEB_SetInsertScale(Grip* entity, const double* xyz) {
  return setScale(entity, ZEB_TARGET(Insert, ScaleX), ZEB_TARGET(Insert, ScaleY), ZEB_TARGET(Insert, ScaleZ), xyz);
}
ZEB_API int32_t ZEB_InsertIsXReference(Grip* entity) {
  const Target block = ZEB_TARGET(Insert, BlockNumber);
  // The external reference mark sits on the block's table entry, not on the insert. The result is
  // 4 or 0.
  return block.record ? entryFlags(entity, tf::BlockFlags, getShort(block, 0)) & 0x04 : 0;
}

// ---- POLYLINE ----

namespace {
constexpr int32_t kPolylineKinds[] = {8, 16, 64};  // 3D polyline, mesh, polyface
}

ZEB_API int32_t ZEB_GetPolylineType(Grip* entity) {
  const int32_t flags = getShort(ZEB_TARGET(Polyline, PolylineFlags), 0);
  // The first matching kind wins, so flags holding both 8 and 16 report type 1. Type 0 means none
  // of the three bits, and is also the answer when there is no record.
  for (int32_t t = 1; t <= 3; ++t)
    if (flags & kPolylineKinds[t - 1]) return t;
  return 0;
}
ZEB_API int32_t ZEB_SetPolylineType(Grip* entity, int32_t type) {
  const Target flags = ZEB_TARGET(Polyline, PolylineFlags);
  if (!flags.record) return 0;
  // The three kind bits are removed before one is added, so the kinds exclude each other while the
  // other flags stay: 9 with type 2 becomes 17. A type outside 1 to 3 leaves no kind bit.
  int32_t v = getShort(flags, 0) & ~(8 | 16 | 64);
  if (type >= 1 && type <= 3) v |= kPolylineKinds[type - 1];
  setShort(flags, v);
  // Raised after setShort, so the flags count as present even when they have become 0.
  flags.record->OptionalBits |= 0x0001;
  return 1;
}
ZEB_API int32_t ZEB_PolylineIs3D(Grip* entity) { return ZEB_GetPolylineType(entity) == 1; }
ZEB_API int32_t ZEB_PolylineIsMesh(Grip* entity) { return ZEB_GetPolylineType(entity) == 2; }
ZEB_API int32_t ZEB_PolylineIsPolyface(Grip* entity) { return ZEB_GetPolylineType(entity) == 3; }
ZEB_API int32_t ZEB_SetPolyline3D(Grip* entity) { return ZEB_SetPolylineType(entity, 1); }
ZEB_API int32_t ZEB_SetPolylineMesh(Grip* entity) { return ZEB_SetPolylineType(entity, 2); }
ZEB_API int32_t ZEB_SetPolylinePolyface(Grip* entity) { return ZEB_SetPolylineType(entity, 3); }

namespace {
// A smoothed mesh (spline bit) keeps its sizes in the densities, any other in the counts.
Target meshSize(Grip* entity, int count, int density) {
  // The flags choose the field on each call, so the spline bit must be settled before a size is
  // written; changing it later makes the getter read the other field. Without a record the empty
  // target is passed on, and getShort and setShort answer 0.
  const Target flags = ZEB_TARGET(Polyline, PolylineFlags);
  if (!flags.record) return flags;
  return target(entity, zeb_PolylineRecord, (getShort(flags, 0) & 4) ? density : count);
}
}  // namespace

ZEB_API int32_t ZEB_GetPolymeshRowSize(Grip* entity) {
  return getShort(meshSize(entity, PolylineField::RowCount, PolylineField::RowDensity), 0);
}
ZEB_API int32_t ZEB_SetPolymeshRowSize(Grip* entity, int32_t size) {
  return setShort(meshSize(entity, PolylineField::RowCount, PolylineField::RowDensity), size);
}
ZEB_API int32_t ZEB_GetPolymeshColumnSize(Grip* entity) {
  return getShort(meshSize(entity, PolylineField::ColumnCount, PolylineField::ColumnDensity), 0);
}
ZEB_API int32_t ZEB_SetPolymeshColumnSize(Grip* entity, int32_t size) {
  return setShort(meshSize(entity, PolylineField::ColumnCount, PolylineField::ColumnDensity), size);
}

// ---- VERTEX ----

namespace {

// A tangent is marked in two places, by this bit in the vertex flags and by the field's presence
// bit. The setter and the clearing export change both.
constexpr int32_t kTangentFlag = 2;

// Once the bit is clear the width reads as 0.0, even if another value is still stored.
double presentWidth(const Target& t) { return t.record && t.bit() ? t.at<double>() : 0.0; }

int32_t setPresence(const Target& t, int32_t on) {
  if (!t.record) return 0;
  // Changes the mark and leaves the value alone, so a width that was hidden can be shown again.
  // Setting the width afterwards may change the mark again through keepBit, so the flag has to be
  // set last.
  t.setBit(on != 0);
  return 1;
}

int32_t cornerIndex(int32_t n) { return n >= 1 && n <= 4 ? VertexField::Corner1 + n - 1 : -1; }

}  // namespace

ZEB_API double ZEB_GetVertexTangent(Grip* entity) { return getReal(ZEB_TARGET(Vertex, Tangent)); }
ZEB_API int32_t ZEB_SetVertexTangent(Grip* entity, double angle) {
  const Target t = ZEB_TARGET(Vertex, Tangent);
  if (!t.record) return 0;
  t.at<double>() = zeb_NormalizeAngle(angle);
  // The value is stored directly and the bit set by hand, so that a tangent of angle 0 also counts
  // as present.
  t.setBit(true);
  return setFlag(ZEB_TARGET(Vertex, VertexFlags), kTangentFlag, 1);
}
ZEB_API int32_t ZEB_GetVertexTangentFlag(Grip* entity) {
  const Target t = ZEB_TARGET(Vertex, Tangent);
  if (!t.record) return 0;
  // Either mark is enough, so a vertex that carries just one of the two still reports its tangent.
  return t.bit() || (getShort(ZEB_TARGET(Vertex, VertexFlags), 0) & kTangentFlag) ? 1 : 0;
}
ZEB_API int32_t ZEB_ClearVertexTangentFlag(Grip* entity) {
  const Target t = ZEB_TARGET(Vertex, Tangent);
  if (!t.record) return 0;
  // The angle itself stays in the record, and ZEB_GetVertexTangent, which looks at neither mark,
  // still returns it.
  t.setBit(false);
  return setFlag(ZEB_TARGET(Vertex, VertexFlags), kTangentFlag, 0);
}
ZEB_API double ZEB_GetVertexStartWidth(Grip* entity) { return presentWidth(ZEB_TARGET(Vertex, StartWidth)); }
ZEB_API int32_t ZEB_SetVertexStartWidth(Grip* entity, double width) {
  return setReal(ZEB_TARGET(Vertex, StartWidth), width, RealForm::AsGiven);
}
ZEB_API int32_t ZEB_GetVertexStartWidthFlag(Grip* entity) {
  const Target t = ZEB_TARGET(Vertex, StartWidth);
  return t.record && t.bit() ? 1 : 0;
}
ZEB_API int32_t ZEB_SetVertexStartWidthFlag(Grip* entity, int32_t on) {
  return setPresence(ZEB_TARGET(Vertex, StartWidth), on);
}
ZEB_API double ZEB_GetVertexEndWidth(Grip* entity) { return presentWidth(ZEB_TARGET(Vertex, EndWidth)); }
ZEB_API int32_t ZEB_SetVertexEndWidth(Grip* entity, double width) {
  return setReal(ZEB_TARGET(Vertex, EndWidth), width, RealForm::AsGiven);
}
ZEB_API int32_t ZEB_GetVertexEndWidthFlag(Grip* entity) {
  const Target t = ZEB_TARGET(Vertex, EndWidth);
  return t.record && t.bit() ? 1 : 0;
}
ZEB_API int32_t ZEB_SetVertexEndWidthFlag(Grip* entity, int32_t on) {
  return setPresence(ZEB_TARGET(Vertex, EndWidth), on);
}

ZEB_API int32_t ZEB_GetVertexType(Grip* entity) {
  const int32_t flags = getShort(ZEB_TARGET(Vertex, VertexFlags), 0);
  if (flags & 32) return 1;
  // Type 4 is 64 and 128 together, so it must be tested before either bit alone; otherwise 192
  // would be reported as type 3.
  if ((flags & 192) == 192) return 4;
  if (flags & 128) return 3;
  if (flags & 64) return 2;
  return 0;
}
ZEB_API int32_t ZEB_SetVertexType(Grip* entity, int32_t type) {
  const Target flags = ZEB_TARGET(Vertex, VertexFlags);
  if (!flags.record) return 0;
  constexpr int32_t kKinds[] = {32, 64, 128, 192};
  // Keeps these four flags and drops the rest, the old kind bits among them: 34 with type 3
  // becomes 2 + 128 = 130. A type outside 1 to 4 leaves the vertex without a kind.
  int32_t v = getShort(flags, 0) & (1 | 2 | 8 | 16);
  if (type >= 1 && type <= 4) v |= kKinds[type - 1];
  setShort(flags, v);
  // Raised only for flags other than 0; for 0 the bit stays as setShort left it.
  if (v) flags.record->OptionalBits |= 0x0008;
  return 1;
}
ZEB_API int32_t ZEB_VertexIs3D(Grip* entity) { return ZEB_GetVertexType(entity) == 1; }
// A vertex with both 64 and 128 is type 4, so this and the polyface test below both answer 0 for
// it.
ZEB_API int32_t ZEB_VertexIsPolymesh(Grip* entity) { return ZEB_GetVertexType(entity) == 2; }
ZEB_API int32_t ZEB_VertexIsPolyface(Grip* entity) { return ZEB_GetVertexType(entity) == 3; }
ZEB_API int32_t ZEB_SetVertex3D(Grip* entity) { return ZEB_SetVertexType(entity, 1); }
ZEB_API int32_t ZEB_SetVertexPolymesh(Grip* entity) { return ZEB_SetVertexType(entity, 2); }
ZEB_API int32_t ZEB_SetVertexPolyface(Grip* entity) { return ZEB_SetVertexType(entity, 3); }

ZEB_API int32_t ZEB_GetVertexPolyfaceCorner(Grip* entity, int32_t n) {
  const int32_t field = cornerIndex(n);
  // The sign only says whether the edge is visible, so it is removed here: a stored -7 is vertex
  // 7.
  return field < 0 ? 0 : std::abs(getShort(target(entity, zeb_VertexRecord, field), 0));
}
ZEB_API int32_t ZEB_SetVertexPolyfaceCorner(Grip* entity, int32_t n, int32_t vertex) {
  const int32_t field = cornerIndex(n);
  if (field < 0) return 0;
  const Target t = target(entity, zeb_VertexRecord, field);
  if (!setShort(t, vertex)) return 0;
  // The number is stored with its sign, so a negative one also hides the edge. This bit is raised
  // after setShort, even for vertex 0.
  t.record->OptionalBits |= 0x4000;
  return 1;
}
ZEB_API int32_t ZEB_VertexPolyfaceEdgeIsVisible(Grip* entity, int32_t n) {
  const int32_t field = cornerIndex(n);
  // A corner that holds 0 counts as not visible, as do a missing record and a corner number
  // outside 1 to 4.
  return field >= 0 && getShort(target(entity, zeb_VertexRecord, field), 0) > 0 ? 1 : 0;
}

namespace {
int32_t setEdge(Grip* entity, int32_t n, bool visible) {
  const int32_t field = cornerIndex(n);
  if (field < 0) return 0;
  const Target t = target(entity, zeb_VertexRecord, field);
  if (!t.record) return 0;
  const int32_t v = getShort(t, 0);
  // Taking the absolute value first makes repeated calls harmless: 5 becomes -5 and stays -5. A
  // corner of 0 has no sign to carry, so it can't be made visible.
  return setShort(t, visible ? std::abs(v) : -std::abs(v));
}
}  // namespace

ZEB_API int32_t ZEB_SetVertexPolyfaceEdgeVisible(Grip* entity, int32_t n) { return setEdge(entity, n, true); }
ZEB_API int32_t ZEB_SetVertexPolyfaceEdgeInvisible(Grip* entity, int32_t n) { return setEdge(entity, n, false); }

// ---- DIMENSION ----

ZEB_ENTRY_NAME_MEMBERS(Dimension, BlockNumber, DimensionBlockName, kBlocks)
ZEB_API int32_t ZEB_GetDimensionText(Grip* entity, char* text) {
  return getPresentText(entity, ZEB_TARGET(Dimension, Text), text) ? 1 : 0;
}
ZEB_API int32_t ZEB_GetDimensionTextLength(Grip* entity) {
  return presentTextLength(ZEB_TARGET(Dimension, Text), -1);
}
ZEB_API int32_t ZEB_SetDimensionText(Grip* entity, const char* text) {
  // Unlike the block's texts, this one leaves the presence bit to the row's own rule, through
  // keepBit in setText.
  return setText(entity, ZEB_TARGET(Dimension, Text), text);
}
ZEB_API int32_t ZEB_GetDimensionStyleName(Grip* entity, char* name) {
  return entryName(entity, ZEB_TARGET(Dimension, Style), kDimstyles.name, name);
}
ZEB_API int32_t ZEB_GetDimensionStyleNameLength(Grip* entity) {
  return entryNameLength(entity, ZEB_TARGET(Dimension, Style), kDimstyles.name);
}
// An absent style is stored as none (-1), without an error.
ZEB_API int32_t ZEB_SetDimensionStyleName(Grip* entity, const char* name) {
  const Target style = ZEB_TARGET(Dimension, Style);
  if (!style.record || nullArgument(entity, name)) return 0;
  DrawingDatabase* db = zeb_DatabaseOfGrip(entity);
  if (db == nullptr) return 0;
  // Stores the result of the search unchecked, unlike setByName, which keeps the old index when
  // the name is not found.
  return setShort(style, zeb_FindTableName(db, name, kDimstyles.count, kDimstyles.name));
}

// Below release 11 the current $DIMTXT; from 11 on the DIMTXT of the dimension's style.
ZEB_API double ZEB_GetDimensionTextHeight(Grip* entity) {
  const Target style = ZEB_TARGET(Dimension, Style);
  if (!style.record) return 0.0;
  DrawingDatabase* db = zeb_DatabaseOfGrip(entity);
  if (db == nullptr) return 0.0;
  double height = 0.0;
  // An index of -1 makes zeb_TableReal read the header variable of the same id. A dimension whose
  // stored style is -1 therefore gets the current value in later releases too.
  const int32_t index = db->release < 11 ? -1 : getShort(style, -1);
  return zeb_TableReal(kRead, entity, tf::Dimtxt, index, &height) ? height : 0.0;
}

ZEB_API int32_t zeb_GetDimensionScale(Grip* entity, double* xyz) {
  const Target x = ZEB_TARGET(Dimension, ScaleX);
  if (!getScale(entity, x, ZEB_TARGET(Dimension, ScaleY), ZEB_TARGET(Dimension, ScaleZ), xyz)) return 0;
  // The buffer is filled either way; 0 also tells the caller that the scale is 1, 1, 1 and has no
  // effect.
  return xyz[0] == 1.0 && xyz[1] == 1.0 && xyz[2] == 1.0 ? 0 : 1;
}
ZEB_API int32_t zeb_SetDimensionScale(Grip* entity, const double* xyz) {
  return setScale(entity, ZEB_TARGET(Dimension, ScaleX), ZEB_TARGET(Dimension, ScaleY), ZEB_TARGET(Dimension, ScaleZ),
                  xyz);
}
ZEB_API double zeb_GetDimensionRotationAngle(Grip* entity) { return getReal(ZEB_TARGET(Dimension, RotationAngle)); }
ZEB_API int32_t zeb_SetDimensionRotationAngle(Grip* entity, double angle) {
  // Stored as given, without bringing the angle into one turn, so the getter returns exactly what
  // was set.
  return setReal(ZEB_TARGET(Dimension, RotationAngle), angle, RealForm::AsGiven);
}
