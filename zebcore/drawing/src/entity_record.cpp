#include "entity_record.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine_memory.h"
#include "entity_drawing.h"
#include "xdata.h"

namespace {

EntityRecord g_scratch;
int g_scratchType = kEntityNone;

const EntityLayout* heldLayout(int type) {
  const EntityLayout* layout = zeb_EntityLayout(type);
  return layout != nullptr && layout->held ? layout : nullptr;
}

// A row's presence rule joined with its kind, decided once: a rule on a kind that holds no number
// reads that number as 0, so it comes out the same for every record.
enum class RowTest : uint8_t {
  Keep, Clear, On, From10, NotZeroReal, NotZeroShort, NotZeroUShort, NotOneReal, NotOneShort, NotOneUShort,
  Normal, TextNotEmpty, XYNotZero, LengthNotZero, NotMinusOneReal, NotMinusOneShort, NotMinusOneUShort,
};

RowTest rowTest(const EntityField& f) {
  const int k = f.kind == FieldKind::Real || f.kind == FieldKind::Angle ? 0
                : f.kind == FieldKind::Short                              ? 1
                : f.kind == FieldKind::UShort                             ? 2
                                                                          : -1;
  auto byKind = [k](RowTest real, RowTest otherwise) {
    return k < 0 ? otherwise : static_cast<RowTest>(static_cast<int>(real) + k);
  };
  switch (f.presence) {
    case PresenceRule::Keep: case PresenceRule::Custom: return RowTest::Keep;
    case PresenceRule::NotZero: return byKind(RowTest::NotZeroReal, RowTest::Clear);  // 0 != 0
    case PresenceRule::NotOne: return byKind(RowTest::NotOneReal, RowTest::On);       // 0 != 1
    case PresenceRule::Normal: return RowTest::Normal;
    case PresenceRule::TextNotEmpty: return RowTest::TextNotEmpty;
    case PresenceRule::XYNotZero: return RowTest::XYNotZero;
    case PresenceRule::LengthNotZero: return RowTest::LengthNotZero;
    case PresenceRule::NotMinusOneFrom10: return byKind(RowTest::NotMinusOneReal, RowTest::From10);  // 0 != -1
    default: return RowTest::Clear;
  }
}

// The rows of the largest family: what any type's gathered rows fit in.
constexpr int kMostRows = std::max({0
#define ZEB_ROW_COUNT(family, body, fields) , static_cast<int>(family##Field::Count)
                                    ZEB_ENTITY_FAMILIES(ZEB_ROW_COUNT)
#undef ZEB_ROW_COUNT
});

// A row's test with its release already decided, for the rows whose bit depends on the record.
struct RowCheck {
  uint16_t offset;  // within the body
  uint16_t bit;
  RowTest test;
};
// The most common checks, a number against the one value that leaves the bit off.
struct RealCheck {
  uint16_t offset;
  uint16_t bit;
  double off;
};
struct ShortCheck {
  uint16_t offset;
  uint16_t bit;
  uint16_t off;  // as the field's bytes hold it, signed or not
};

// What the rows with a bit make of the optional bits in one release: the bits they leave, the bits
// they set, and the rows whose bit the record decides.
struct ReleaseRules {
  uint16_t keep = 0xFFFF;
  uint16_t on = 0;
  int realCount = 0, shortCount = 0, checkCount = 0;
  RealCheck reals[kMostRows];
  ShortCheck shorts[kMostRows];
  RowCheck checks[kMostRows];  // the rest: texts and points
};

// Releases that the rows tell apart: up to 6 (before any row's first release), 7, 8, 9, 10, 11 on.
constexpr int kFirstRuleRelease = 6;
constexpr int kRuleReleases = 6;

int ruleRelease(int release) {
  return std::clamp(release, kFirstRuleRelease, kFirstRuleRelease + kRuleReleases - 1) - kFirstRuleRelease;
}

// The rows of each held type that the presence rules and the text walks visit, gathered once:
// every entity read or freed visits them, and most rows have neither a bit nor text.
struct TypeRows {
  const EntityLayout* layout = nullptr;
  ReleaseRules rules[kRuleReleases];
  int textCount = 0;
  uint16_t textOffsets[kMostRows];  // body offsets of the Text rows, in layout order
};

// Decides the rows' rules for one release (the bits of one family are distinct, so their order does
// not matter).
void gatherRules(const EntityLayout& layout, int release, ReleaseRules& rules) {
  for (int i = 0; i < layout.fieldCount; ++i) {
    const EntityField& f = layout.fields[i];
    if (f.bit == 0) continue;
    RowTest test = release < f.fromRelease ? RowTest::Clear : rowTest(f);  // not in this release: cleared
    const bool from10 = release >= 10;
    switch (test) {
      case RowTest::From10: test = from10 ? RowTest::On : RowTest::Clear; break;
      case RowTest::NotMinusOneUShort: test = from10 ? RowTest::On : RowTest::Clear; break;  // never -1
      case RowTest::Normal: case RowTest::NotMinusOneReal: case RowTest::NotMinusOneShort:
        if (!from10) test = RowTest::Clear;
        break;
      default: break;
    }
    if (test == RowTest::Keep) continue;
    rules.keep = static_cast<uint16_t>(rules.keep & ~f.bit);
    if (test == RowTest::On) rules.on = static_cast<uint16_t>(rules.on | f.bit);
    const auto real = [&](uint16_t offset, double off) { rules.reals[rules.realCount++] = {offset, f.bit, off}; };
    const auto word = [&](int off) { rules.shorts[rules.shortCount++] = {f.offset, f.bit, static_cast<uint16_t>(off)}; };
    switch (test) {
      case RowTest::On: case RowTest::Clear: break;
      case RowTest::NotZeroReal: real(f.offset, 0); break;
      case RowTest::NotOneReal: real(f.offset, 1); break;
      case RowTest::NotMinusOneReal: real(f.offset, -1); break;
      case RowTest::Normal: real(static_cast<uint16_t>(f.offset + offsetof(Vec3, z)), 1); break;
      case RowTest::NotZeroShort: case RowTest::NotZeroUShort: word(0); break;
      case RowTest::NotOneShort: case RowTest::NotOneUShort: word(1); break;
      case RowTest::NotMinusOneShort: word(-1); break;
      default: rules.checks[rules.checkCount++] = {f.offset, f.bit, test}; break;
    }
  }
}

[[gnu::always_inline]] inline const TypeRows* typeRows(int type) {
  // Static storage with nothing to destroy: records may be freed from other libraries' static
  // destructors.
  static const TypeRows* rows = [] {
    static TypeRows all[kEntityTypeCount];
    for (int t = 0; t < kEntityTypeCount; ++t) {
      const EntityLayout* layout = heldLayout(t);
      if (layout == nullptr) continue;
      TypeRows& r = all[t];
      r.layout = layout;
      for (int k = 0; k < kRuleReleases; ++k) gatherRules(*layout, kFirstRuleRelease + k, r.rules[k]);
      for (int i = 0; i < layout->fieldCount; ++i) {
        const EntityField& f = layout->fields[i];
        if (f.kind == FieldKind::Text) r.textOffsets[r.textCount++] = f.offset;
      }
    }
    return all;
  }();
  return type >= 0 && type < kEntityTypeCount && rows[type].layout != nullptr ? &rows[type] : nullptr;
}

template <typename T>
T& at(EntityRecord* record, const EntityField& f) {
  return *static_cast<T*>(zeb_EntityFieldAddress(record, &f));
}

template <typename Fn>
void forEachText(int type, EntityRecord* record, Fn fn) {
  const TypeRows* rows = typeRows(type);
  if (rows == nullptr) return;
  char* body = reinterpret_cast<char*>(&record->body);
  for (int i = 0; i < rows->textCount; ++i) fn(*reinterpret_cast<char**>(body + rows->textOffsets[i]));
}

void setFlag(uint16_t& word, uint16_t bit, bool on) {
  word = static_cast<uint16_t>(on ? (word | bit) : (word & ~bit));
}

template <typename T>
const T& valueAt(const char* at) {
  return *reinterpret_cast<const T*>(at);
}

// The generic rules of each row with a bit.
void applyRowRules(const TypeRows* rows, EntityRecord* r, int release) {
  const ReleaseRules& rules = rows->rules[ruleRelease(release)];
  uint16_t bits = static_cast<uint16_t>((r->OptionalBits & rules.keep) | rules.on);
  const char* body = reinterpret_cast<const char*>(&r->body);
  for (int i = 0; i < rules.realCount; ++i) {
    const RealCheck& c = rules.reals[i];
    if (valueAt<double>(body + c.offset) != c.off) bits = static_cast<uint16_t>(bits | c.bit);
  }
  for (int i = 0; i < rules.shortCount; ++i) {
    const ShortCheck& c = rules.shorts[i];
    if (valueAt<uint16_t>(body + c.offset) != c.off) bits = static_cast<uint16_t>(bits | c.bit);
  }
  for (int i = 0; i < rules.checkCount; ++i) {
    const RowCheck& c = rules.checks[i];
    const char* at = body + c.offset;
    bool on = false;
    switch (c.test) {
      case RowTest::TextNotEmpty: {
        const char* text = valueAt<char*>(at);
        on = text != nullptr && text[0] != '\0';
        break;
      }
      case RowTest::XYNotZero: on = valueAt<Vec3>(at).x != 0 || valueAt<Vec3>(at).y != 0; break;
      case RowTest::LengthNotZero: {
        const Vec3& p = valueAt<Vec3>(at);
        on = p.x != 0 || p.y != 0 || p.z != 0;
        break;
      }
      default: break;  // the other tests were decided when the rules were gathered
    }
    if (on) bits = static_cast<uint16_t>(bits | c.bit);
  }
  r->OptionalBits = bits;
}

// The rules that the rows cannot say.
void applyTypeRules(int type, EntityRecord* r, int release) {
  EntityBody& b = r->body;
  switch (type) {
    case kEntityLine: case kEntity3dLine:
      if (release >= 10) {
        setFlag(r->EntityFlags, kFlagElevation, b.Line.First.z == 0 && b.Line.Second.z == 0);
      } else if (type == kEntity3dLine) {
        setFlag(r->EntityFlags, kFlagElevation, false);
        setFlag(r->OptionalBits, 0x0001, b.Line.First.z != 0);
        setFlag(r->OptionalBits, 0x0002, b.Line.Second.z != 0);
      } else {
        r->OptionalBits &= static_cast<uint16_t>(~0x0003);
        setFlag(r->EntityFlags, kFlagElevation, b.Line.First.z != 0);
      }
      break;
    case kEntityPoint:
      if (release >= 10) {
        setFlag(r->EntityFlags, kFlagElevation, b.Point.Point.z == 0);
      } else {
        r->OptionalBits = 0;
        setFlag(r->EntityFlags, kFlagElevation, b.Point.Point.z != 0);
      }
      break;
    case kEntityVertex:
      setFlag(r->OptionalBits, 0x0010, (b.Vertex.VertexFlags & 2) != 0);
      // A polyface face record has no location, however it was made: readers of the format take its
      // corners right after the head.
      if ((b.Vertex.VertexFlags & 192) == 128) r->OptionalBits |= 0x4000;
      break;
    case kEntity3dFace: {
      setFlag(r->EntityFlags, kFlagElevation, false);
      r->OptionalBits &= 0x00F0;
      const Vec3* corners[4] = {&b.Face3d.Point1, &b.Face3d.Point2, &b.Face3d.Point3, &b.Face3d.Point4};
      for (int i = 0; i < 4; ++i) setFlag(r->OptionalBits, static_cast<uint16_t>(1u << i), corners[i]->z != 0);
      if (release >= 10) {
        if ((r->OptionalBits & 0x000F) == 0) r->EntityFlags |= kFlagElevation;
        r->OptionalBits &= static_cast<uint16_t>(~0x000F);
        setFlag(r->OptionalBits, 0x0001, b.Face3d.InvisibleEdges != 0);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

void* zeb_EntityFieldAddress(EntityRecord* record, const EntityField* field) {
  return reinterpret_cast<char*>(&record->body) + field->offset;
}

EntityRecord* zeb_ScratchRecord() { return &g_scratch; }
int& zeb_ScratchType() { return g_scratchType; }

void zeb_EntityDefaults(int type, EntityRecord* record) {
  const EntityLayout* layout = heldLayout(type);
  if (layout == nullptr || record == nullptr) return;
  std::memset(&record->body, 0, sizeof record->body);
  record->EntityFlags |= layout->defaultFlags;
  for (int i = 0; i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    switch (f.kind) {
      case FieldKind::Point:
        if (f.traits == FieldTraits::DefaultZ) at<Vec3>(record, f).z = record->Elevation;
        break;
      case FieldKind::Normal: at<Vec3>(record, f) = Vec3{0, 0, 1}; break;
      case FieldKind::Real: case FieldKind::Angle: at<double>(record, f) = f.defaultValue; break;
      case FieldKind::Short: at<int16_t>(record, f) = static_cast<int16_t>(f.defaultValue); break;
      case FieldKind::UShort: at<uint16_t>(record, f) = static_cast<uint16_t>(f.defaultValue); break;
      case FieldKind::Text: break;
    }
  }
}

void zeb_ApplyEntitySettings(EntityRecord* record, const EntitySettings* settings) {
  if (settings != nullptr) {
    record->Layer = settings->layer;
    record->Color = settings->color;
    record->Thickness = settings->thickness;
    record->Elevation = settings->elevation;
    record->LineType = settings->lineType;
  } else {
    record->Layer = 0;
    record->Color = kColorByLayer;
    record->Thickness = 0;
    record->Elevation = 0;
    record->LineType = kLineTypeByLayer;
  }
}

void zeb_SetCommonDefaults(EntityRecord* record, DrawingDatabase* database, bool newHandle) {
  if (record == nullptr) return;
  EntitySettings settings;
  bool fromDrawing = database != nullptr && zeb_ReadEntitySettings(database, &settings);
  zeb_ApplyEntitySettings(record, fromDrawing ? &settings : nullptr);
  if (newHandle) zeb_AssignHandle(record, database);
}

void zeb_SetHandleBytes(EntityRecord* record, const uint8_t handle[8]) {
  int zeros = 0;
  while (zeros < 8 && handle[zeros] == 0) ++zeros;
  record->HandleLength = static_cast<int16_t>(8 - zeros);
  std::memset(record->Handle, 0, sizeof record->Handle);
  std::memcpy(record->Handle, handle + zeros, static_cast<std::size_t>(8 - zeros));
}

void zeb_IncrementHandleSeed(uint8_t seed[8]) {
  for (int i = 7; i >= 0; --i) {
    if (seed[i] != 255) {
      ++seed[i];
      return;
    }
    seed[i] = 0;  // carries into the byte before; all 255 wraps to 0
  }
}

void zeb_AssignHandle(EntityRecord* record, DrawingDatabase* database) {
  if (record == nullptr || zeb_DrawingHandling(database) == 0) return;
  uint8_t seed[8];
  if (!zeb_ReadHandleSeed(database, seed)) return;
  zeb_SetHandleBytes(record, seed);
  record->EntityFlags |= kFlagHandle;
  zeb_IncrementHandleSeed(seed);
  zeb_WriteHandleSeed(database, seed);
}

void zeb_FreeEntityRecordData(int type, EntityRecord* record) {
  if (record == nullptr) return;
  forEachText(type, record, [](char*& text) {
    zeb_Free(text);
    text = nullptr;
  });
  zeb_FreeXdataBuffer(record->Xdata);
  record->Xdata = nullptr;
}

bool zeb_OwnEntityRecordData(int type, EntityRecord* record) {
  bool ok = true;
  forEachText(type, record, [&ok](char*& text) {
    if (text == nullptr) return;
    text = ok ? zeb_Strdup(text) : nullptr;
    ok = ok && text != nullptr;
  });
  if (record->Xdata != nullptr) {
    record->Xdata = ok ? zeb_CloneXdataBuffer(record->Xdata) : nullptr;
    ok = ok && record->Xdata != nullptr;
  }
  if (!ok) {
    // Free the copies already made; the rest still pointed at the source and were cleared above.
    zeb_FreeEntityRecordData(type, record);
  }
  return ok;
}

EntityRecord* zeb_NewEntityRecord(int type, const EntityRecord* source, DrawingDatabase* database, bool newHandle) {
  if (heldLayout(type) == nullptr) return nullptr;
  auto* record = static_cast<EntityRecord*>(zeb_Calloc(sizeof(EntityRecord)));
  if (record == nullptr) return nullptr;
  if (source != nullptr) {
    std::memcpy(record, source, sizeof *record);
    if (!zeb_OwnEntityRecordData(type, record)) {
      zeb_Free(record);
      return nullptr;
    }
    if (newHandle) zeb_AssignHandle(record, database);
  } else {
    zeb_SetCommonDefaults(record, database, newHandle);
    zeb_EntityDefaults(type, record);
  }
  return record;
}

void zeb_FreeEntityRecord(int type, EntityRecord* record) {
  if (record == nullptr) return;
  zeb_FreeEntityRecordData(type, record);
  zeb_Free(record);
}

int zeb_ApplyPresenceRules(int type, EntityRecord* r, int release, int handling, bool inBlock) {
  if (r == nullptr) return 0;
  if (release < 10) r->EntityFlags &= static_cast<uint16_t>(~kFlagHandle);
  if (release > 12) r->EntityFlags |= kFlagHandle;
  if (release < 11) r->ExtraFlags = 0;
  const TypeRows* rows = typeRows(type);
  if (rows == nullptr) return 0;

  if (type == kEntityViewport) {
    // A viewport inside a block definition belongs to no paper space.
    r->Space = inBlock ? 0 : 1;
    r->body.Viewport.VpentFlags = inBlock ? 0 : 1;
    r->ExtraFlags = static_cast<uint8_t>(inBlock ? (r->ExtraFlags & ~kExtraSpace) : (r->ExtraFlags | kExtraSpace));
  }
  if (type == kEntityVertex && r->body.Vertex.Tangent != 0) r->body.Vertex.VertexFlags |= 2;

  setFlag(r->EntityFlags, kFlagColor, r->Color != kColorByLayer);
  setFlag(r->EntityFlags, kFlagThickness, r->Thickness != 0);
  setFlag(r->EntityFlags, kFlagElevation, r->Elevation != 0);
  setFlag(r->EntityFlags, kFlagLineType, r->LineType != kLineTypeByLayer);
  if (handling == 0) r->EntityFlags &= static_cast<uint16_t>(~kFlagHandle);
  if (r->Space >= 1 && release > 10) {
    r->Space = 1;
    r->EntityFlags |= kFlagExtra;
    r->ExtraFlags |= kExtraSpace;
  }
  if (release >= 11) {
    // Extended data set through the interface must reach the file: keep its bits in step.
    bool hasXdata = zeb_GetXdataSize(r->Xdata) > 0;
    r->ExtraFlags = static_cast<uint8_t>(hasXdata ? (r->ExtraFlags | kExtraXdata) : (r->ExtraFlags & ~kExtraXdata));
    if (r->ExtraFlags != 0) r->EntityFlags |= kFlagExtra;
  } else {
    r->EntityFlags &= static_cast<uint16_t>(~kFlagExtra);
  }

  applyRowRules(rows, r, release);
  applyTypeRules(type, r, release);
  return 1;
}
