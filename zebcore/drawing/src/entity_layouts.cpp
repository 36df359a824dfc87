#include "entity_layouts.h"

#include <cstring>

#include "entity_record.h"

namespace {

// Whether a row reads the DXF group (a point reads its code, +10 and +20).
constexpr bool takesGroup(const EntityField& f, int code) {
  const int spread = f.kind == FieldKind::Point || f.kind == FieldKind::Normal ? 3 : 1;
  for (int i = 0; f.dxfGroup >= 0 && i < spread; ++i)
    if (f.dxfGroup + 10 * i == code) return true;
  return false;
}

// Whether two rows read the same DXF group.
constexpr bool groupsOverlap(const EntityField& a, const EntityField& b) {
  const int spread = b.kind == FieldKind::Point || b.kind == FieldKind::Normal ? 3 : 1;
  for (int j = 0; b.dxfGroup >= 0 && j < spread; ++j)
    if (takesGroup(a, b.dxfGroup + 10 * j)) return true;
  return false;
}

// Checks that hold for every row, so that a slip in a list fails the build.
template <std::size_t N>
constexpr bool rowsAreSound(const EntityField (&rows)[N]) {
  bool slotSeen[N] = {};
  int stored = 0;
  for (const EntityField& f : rows) {
    if ((f.bit == 0) != (f.presence == PresenceRule::None)) return false;  // a bit needs a rule, a rule a bit
    if ((f.bit & (f.bit - 1)) != 0) return false;                    // one bit per field
    if ((f.dwgSlot < 0) != (f.dwgCodec == DwgFieldCodec::None)) return false;
    if ((f.dxfGroup < 0) != (f.dxfCodec == DxfFieldCodec::None)) return false;
    // Texts have a longest length and are strings in DWG, unless they are held only in memory.
    const bool textCodec = f.aux > 0 && f.dwgCodec >= DwgFieldCodec::String;
    if (f.kind == FieldKind::Text ? !(f.aux > 0 && (textCodec || f.dwgSlot < 0)) : textCodec) return false;
    if (f.fromRelease < 7 || f.fromRelease > 11) return false;
    if (f.traits != FieldTraits::None && f.kind != FieldKind::Point) return false;
    // The bit that says a point's z is stored is the one its z group sets in DXF (group 30 + k: bit k).
    if (f.dwgCodec == DwgFieldCodec::XYFlatZ && f.aux != 0 && f.aux != 1 << (f.dxfGroup - 10)) return false;
    if (f.dwgSlot >= 0) {
      if (f.dwgSlot >= static_cast<int>(N) || slotSeen[f.dwgSlot]) return false;
      slotSeen[f.dwgSlot] = true;
      ++stored;
    }
  }
  for (int i = 0; i < stored; ++i) {
    if (!slotSeen[i]) return false;  // DWG slots number the stored fields 0..n-1
  }
  for (const EntityField& f : rows) {
    for (const CommonFieldRow& common : kCommonFields)
      if (takesGroup(f, common.dxfGroup)) return false;  // the group is read as the common field
  }
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (rows[i].bit != 0 && rows[i].bit == rows[j].bit) return false;
      if (groupsOverlap(rows[i], rows[j]) && rows[i].dxfCodec != DxfFieldCodec::ShapeName) return false;
    }
  }
  return true;
}

#define ZEB_CHECK_TABLE(family, body, fields) \
  static_assert(rowsAreSound(k##family##Fields), #family " field list");
ZEB_ENTITY_FAMILIES(ZEB_CHECK_TABLE)
#undef ZEB_CHECK_TABLE

#define ZEB_COUNT_CHECK(family, body, fields) \
  static_assert(sizeof(k##family##Fields) / sizeof(EntityField) == family##Field::Count);
ZEB_ENTITY_FAMILIES(ZEB_COUNT_CHECK)
#undef ZEB_COUNT_CHECK

constexpr EntityLayout kNotHeld(const char* name) { return {name, false, EntityFamily::None, nullptr, 0, 0}; }

#define ZEB_LAYOUT(name, family, flags, ...)                                                                    \
  EntityLayout{name, true, EntityFamily::family, k##family##Fields, sizeof(k##family##Fields) / sizeof(EntityField), \
               flags, __VA_ARGS__}
using Z = ElevationRule;
using Given = GivenZBits;

// Indexed by EntityType.
constexpr EntityLayout kLayouts[kEntityTypeCount] = {
    kNotHeld("NONE"),
    ZEB_LAYOUT("LINE", Line, 0, Z::FlatWhenZero, true),
    ZEB_LAYOUT("POINT", Point, 0, Z::FirstZZero, true),
    ZEB_LAYOUT("CIRCLE", Circle, 0, Z::FirstZ),
    ZEB_LAYOUT("SHAPE", Shape, 0, Z::FirstZ),
    kNotHeld("TYPE5"),
    kNotHeld("TYPE6"),
    ZEB_LAYOUT("TEXT", Text, 0, Z::Level),
    ZEB_LAYOUT("ARC", Arc, 0, Z::FirstZ),
    ZEB_LAYOUT("TRACE", Trace, 0, Z::FlatWhenZero),
    kNotHeld("TYPE10"),
    ZEB_LAYOUT("SOLID", Trace, 0, Z::FirstCorner),
    ZEB_LAYOUT("BLOCK", Block, 0, Z::FirstZ),
    EntityLayout{"ENDBLK", true, EntityFamily::HeaderOnly, nullptr, 0, 0},
    ZEB_LAYOUT("INSERT", Insert, 0, Z::FirstZ),
    ZEB_LAYOUT("ATTDEF", Attdef, 0, Z::Level),
    ZEB_LAYOUT("ATTRIB", Attdef, 0, Z::Level),
    EntityLayout{"SEQEND", true, EntityFamily::HeaderOnly, nullptr, 0, 0},
    kNotHeld("TEMP"),  // in DWG the jump record
    ZEB_LAYOUT("POLYLINE", Polyline, kFlagFollows, Z::FirstZ),
    ZEB_LAYOUT("VERTEX", Vertex, 0, Z::FirstZ),
    ZEB_LAYOUT("3DLINE", Line, 0, Z::FlatWhenZero, true, Given::Always),
    ZEB_LAYOUT("3DFACE", Face3d, 0, Z::Level, true, Given::Below10),
    ZEB_LAYOUT("DIMENSION", Dimension, 0, Z::Dimension),
    ZEB_LAYOUT("VIEWPORT", Viewport, 0, Z::Kept),
};
#undef ZEB_LAYOUT

}  // namespace

const EntityLayout* zeb_EntityLayout(int type) {
  return type >= 0 && type < kEntityTypeCount ? &kLayouts[type] : nullptr;
}

const EntityField* zeb_FindEntityField(int type, const char* name) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  if (layout == nullptr || name == nullptr) return nullptr;
  for (int i = 0; i < layout->fieldCount; ++i) {
    if (std::strcmp(layout->fields[i].name, name) == 0) return &layout->fields[i];
  }
  return nullptr;
}

bool zeb_FlatZType(int type) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  return layout != nullptr && layout->flatZ;
}

int zeb_EntityTypeFromName(const char* name) {
  if (name == nullptr) return -1;
  for (int t = 0; t < kEntityTypeCount; ++t) {
    if (std::strcmp(kLayouts[t].name, name) == 0) return t;
  }
  return -1;
}
