#include "entity_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "database.h"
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

constexpr RowTest rowTest(const EntityField& f) {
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
  uint16_t offset = 0;  // within the body
  uint16_t bit = 0;
  RowTest test = RowTest::Keep;
};
// The most common checks, a number against the one value that leaves the bit off.
struct RealCheck {
  uint16_t offset = 0;
  uint16_t bit = 0;
  double off = 0;
};
struct ShortCheck {
  uint16_t offset = 0;
  uint16_t bit = 0;
  uint16_t off = 0;  // as the field's bytes hold it, signed or not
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

// Decides the rows' rules for one release (the bits of one family are distinct, so their order does
// not matter).
constexpr ReleaseRules gatherRules(const EntityField* fields, int count, int release) {
  ReleaseRules rules;
  for (int i = 0; i < count; ++i) {
    const EntityField& f = fields[i];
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
  return rules;
}

// The rules a type follows: its family's rows and, for the few types that have them, rules of its
// own. LINE and 3DLINE share a family but not their z rules, so 3DLINE has a set of its own.
constexpr int kFamilySets = static_cast<int>(EntityFamily::HeaderOnly) + 1;
constexpr int kLine3dSet = kFamilySets;
constexpr int kRuleSets = kFamilySets + 1;

constexpr int familySet(EntityFamily family) { return static_cast<int>(family); }
constexpr EntityFamily setFamily(int set) {
  return set == kLine3dSet ? EntityFamily::Line : static_cast<EntityFamily>(set);
}

struct FamilyRows {
  const EntityField* rows = nullptr;
  int count = 0;
};

constexpr FamilyRows setRows(int set) {
  switch (setFamily(set)) {
#define ZEB_FAMILY_ROWS(family, body, fields) \
  case EntityFamily::family: return {k##family##Fields, family##Field::Count};
    ZEB_ENTITY_FAMILIES(ZEB_FAMILY_ROWS)
#undef ZEB_FAMILY_ROWS
    default: return {};
  }
}

// Releases that the rules tell apart: up to 6 (before any row's first release), 7, 8, 9, 10, 11,
// 12 and 13 on (handles always). The rows themselves end at 11.
constexpr int kFirstRuleRelease = 6;
constexpr int kRuleReleases = 8;

template <int Set, int Release>
constexpr ReleaseRules kRules = gatherRules(setRows(Set).rows, setRows(Set).count, std::min(Release, 11));

template <typename T>
T& at(EntityRecord* record, const EntityField& f) {
  return *static_cast<T*>(zeb_EntityFieldAddress(record, &f));
}

void setFlag(uint16_t& word, uint16_t bit, bool on) {
  word = static_cast<uint16_t>(on ? (word | bit) : (word & ~bit));
}

template <typename T>
const T& valueAt(const char* at) {
  return *reinterpret_cast<const T*>(at);
}

template <typename T>
[[gnu::always_inline]] inline T bitsAt(const char* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Whether a double differs from a constant, told by its bits: both zeros equal 0, any other value
// equals only its own bits, and no NaN equals anything. The constant comes as its bits, since not
// every compiler we build with takes a double as a template argument.
template <uint64_t OffBits>
[[gnu::always_inline]] inline bool realDiffers(const char* at) {
  const uint64_t v = bitsAt<uint64_t>(at);
  if constexpr (OffBits == 0) return (v << 1) != 0;
  else return v != OffBits;
}
constexpr uint64_t kZeroBits = 0;

// Sets the bit when the row's value differs from the one that leaves it off. Most values read leave
// it off: a branch taken now and then costs less than forming every bit.
template <typename T>
[[gnu::always_inline]] inline void setWhen(bool on, T& bits, T bit) {
  if (__builtin_expect_with_probability(on, 0, 0.0)) bits = static_cast<T>(bits | bit);
}

template <int Set, int Release, std::size_t... I>
[[gnu::always_inline]] inline void realBits(const char* body, uint16_t& bits, std::index_sequence<I...>) {
  constexpr const ReleaseRules& rules = kRules<Set, Release>;
  (setWhen(realDiffers<std::bit_cast<uint64_t>(rules.reals[I].off)>(body + rules.reals[I].offset), bits,
           rules.reals[I].bit),
   ...);
}

// The short checks in runs: up to four adjacent shorts whose bits are off at 0 are read as one word
// first, and looked at one by one only when it is not 0 (polyface corners, text flags).
struct ShortRuns {
  int count = 0;
  struct {
    uint8_t first = 0, size = 0;
  } runs[kMostRows];
};

constexpr ShortRuns shortRuns(const ReleaseRules& rules) {
  ShortRuns out;
  for (int i = 0; i < rules.shortCount;) {
    int n = 1;
    const auto joins = [&](int k) {
      const ShortCheck& c = rules.shorts[k];
      return c.off == 0 && rules.shorts[i].off == 0 && c.offset == rules.shorts[k - 1].offset + 2 &&
             rules.shorts[i].offset + 8 <= static_cast<int>(sizeof(EntityBody));
    };
    while (n < 4 && i + n < rules.shortCount && joins(i + n)) ++n;
    out.runs[out.count++] = {static_cast<uint8_t>(i), static_cast<uint8_t>(n)};
    i += n;
  }
  return out;
}

template <int Set, int Release>
constexpr ShortRuns kShortRuns = shortRuns(kRules<Set, Release>);

static_assert(std::endian::native == std::endian::little, "a run's first shorts are the word's low bytes");

template <int Set, int Release, std::size_t First, std::size_t... K>
[[gnu::always_inline]] inline void shortRun(const char* body, uint16_t& bits, std::index_sequence<K...>) {
  constexpr const ReleaseRules& rules = kRules<Set, Release>;
  if constexpr (sizeof...(K) > 1) {
    using Word = std::conditional_t<sizeof...(K) == 2, uint32_t, uint64_t>;
    Word word = bitsAt<Word>(body + rules.shorts[First].offset);
    if constexpr (sizeof...(K) == 3) word &= 0xFFFFFFFFFFFFull;
    if (__builtin_expect_with_probability(word == 0, 1, 1.0)) return;
  }
  (setWhen(bitsAt<uint16_t>(body + rules.shorts[First + K].offset) != rules.shorts[First + K].off, bits,
           rules.shorts[First + K].bit),
   ...);
}

template <int Set, int Release, std::size_t... R>
[[gnu::always_inline]] inline void shortBits([[maybe_unused]] const char* body, [[maybe_unused]] uint16_t& bits,
                                             std::index_sequence<R...>) {
  (shortRun<Set, Release, kShortRuns<Set, Release>.runs[R].first>(
       body, bits, std::make_index_sequence<kShortRuns<Set, Release>.runs[R].size>{}),
   ...);
}

template <RowTest Test>
[[gnu::always_inline]] inline bool rowOn(const char* at) {
  if constexpr (Test == RowTest::TextNotEmpty) {
    const char* text = valueAt<char*>(at);
    return text != nullptr && text[0] != '\0';
  } else if constexpr (Test == RowTest::XYNotZero) {
    return valueAt<Vec3>(at).x != 0 || valueAt<Vec3>(at).y != 0;
  } else {
    static_assert(Test == RowTest::LengthNotZero, "the other tests are decided when the rules are gathered");
    const Vec3& p = valueAt<Vec3>(at);
    return p.x != 0 || p.y != 0 || p.z != 0;
  }
}

template <int Set, int Release, std::size_t... I>
[[gnu::always_inline]] inline void checkBits(const char* body, uint16_t& bits, std::index_sequence<I...>) {
  constexpr const ReleaseRules& rules = kRules<Set, Release>;
  (setWhen(rowOn<rules.checks[I].test>(body + rules.checks[I].offset), bits, rules.checks[I].bit), ...);
}

// The generic rules of each row with a bit, unrolled for the set and release.
template <int Set, int Release>
[[gnu::always_inline]] inline uint16_t rowBits(const EntityRecord* r, uint16_t bits) {
  constexpr const ReleaseRules& rules = kRules<Set, Release>;
  constexpr std::size_t reals = rules.realCount, checks = rules.checkCount;
  constexpr std::size_t shortRunCount = kShortRuns<Set, Release>.count;
  const char* body = reinterpret_cast<const char*>(&r->body);
  bits = static_cast<uint16_t>((bits & rules.keep) | rules.on);
  realBits<Set, Release>(body, bits, std::make_index_sequence<reals>{});
  shortBits<Set, Release>(body, bits, std::make_index_sequence<shortRunCount>{});
  checkBits<Set, Release>(body, bits, std::make_index_sequence<checks>{});
  return bits;
}

// The rules that the rows cannot say.
template <int Set, int Release>
[[gnu::always_inline]] inline void typeRules(const EntityRecord* r, uint16_t& flags, uint16_t& bits) {
  const EntityBody& b = r->body;
  constexpr EntityFamily family = setFamily(Set);
  if constexpr (family == EntityFamily::Line) {
    if constexpr (Release >= 10) {
      setFlag(flags, kFlagElevation, b.Line.First.z == 0 && b.Line.Second.z == 0);
    } else if constexpr (Set == kLine3dSet) {
      setFlag(flags, kFlagElevation, false);
      setFlag(bits, 0x0001, b.Line.First.z != 0);
      setFlag(bits, 0x0002, b.Line.Second.z != 0);
    } else {
      bits &= static_cast<uint16_t>(~0x0003);
      setFlag(flags, kFlagElevation, b.Line.First.z != 0);
    }
  } else if constexpr (family == EntityFamily::Point) {
    if constexpr (Release >= 10) {
      setFlag(flags, kFlagElevation, b.Point.Point.z == 0);
    } else {
      bits = 0;
      setFlag(flags, kFlagElevation, b.Point.Point.z != 0);
    }
  } else if constexpr (family == EntityFamily::Vertex) {
    setFlag(bits, 0x0010, (b.Vertex.VertexFlags & 2) != 0);
    // A polyface face record has no location, however it was made: readers of the format take its
    // corners right after the head.
    if ((b.Vertex.VertexFlags & 192) == 128) bits |= 0x4000;
  } else if constexpr (family == EntityFamily::Face3d) {
    setFlag(flags, kFlagElevation, false);
    bits &= 0x00F0;
    const Vec3* corners[4] = {&b.Face3d.Point1, &b.Face3d.Point2, &b.Face3d.Point3, &b.Face3d.Point4};
    for (int i = 0; i < 4; ++i) setFlag(bits, static_cast<uint16_t>(1u << i), corners[i]->z != 0);
    if constexpr (Release >= 10) {
      if ((bits & 0x000F) == 0) flags |= kFlagElevation;
      bits &= static_cast<uint16_t>(~0x000F);
      setFlag(bits, 0x0001, b.Face3d.InvisibleEdges != 0);
    }
  }
}

// Without handling no record keeps a handle. Last of the rules, so that the lookup in the drawing is
// left for the few records that hold one.
[[gnu::noinline]] int keepHandleByHandling(EntityRecord* r, DrawingDatabase* drawing, int handling) {
  if ((drawing != nullptr ? zeb_DrawingHandling(drawing) : handling) == 0)
    r->EntityFlags = static_cast<uint16_t>(r->EntityFlags & ~kFlagHandle);
  return 1;
}

// The presence rules of one set in one release, every choice the set and release make taken when
// they are built. handling is $HANDLING, or, with a drawing given, the drawing's, looked up only for
// a record that holds a handle (the rules only ever clear that bit by it).
template <int Set, int Release>
int applyRules(EntityRecord* r, DrawingDatabase* drawing, int handling, bool inBlock) {
  constexpr EntityFamily family = setFamily(Set);
  uint16_t flags = r->EntityFlags;
  uint8_t extra = r->ExtraFlags;
  if constexpr (Release < 10) flags &= static_cast<uint16_t>(~kFlagHandle);
  if constexpr (Release > 12) flags |= kFlagHandle;
  if constexpr (Release < 11) extra = 0;
  if constexpr (family == EntityFamily::None) {  // not held: no rules
    r->EntityFlags = flags;
    r->ExtraFlags = extra;
    return 0;
  } else {
    int16_t space = r->Space;
    if constexpr (family == EntityFamily::Viewport) {
      // A viewport inside a block definition belongs to no paper space.
      space = inBlock ? 0 : 1;
      r->Space = space;
      r->body.Viewport.VpentFlags = inBlock ? 0 : 1;
      extra = static_cast<uint8_t>(inBlock ? (extra & ~kExtraSpace) : (extra | kExtraSpace));
    }
    if constexpr (family == EntityFamily::Vertex) {
      const char* tangent = reinterpret_cast<const char*>(&r->body.Vertex.Tangent);
      if (realDiffers<kZeroBits>(tangent)) r->body.Vertex.VertexFlags |= 2;
    }
    flags &= static_cast<uint16_t>(~(kFlagColor | kFlagThickness | kFlagElevation | kFlagLineType));
    setWhen(r->Color != kColorByLayer, flags, kFlagColor);
    setWhen(realDiffers<kZeroBits>(reinterpret_cast<const char*>(&r->Thickness)), flags, kFlagThickness);
    setWhen(realDiffers<kZeroBits>(reinterpret_cast<const char*>(&r->Elevation)), flags, kFlagElevation);
    setWhen(r->LineType != kLineTypeByLayer, flags, kFlagLineType);
    if constexpr (Release >= 11) {
      // A record in model space with no extra flags and no extended data keeps them as they are,
      // which most records are: one test for them.
      const auto plain =
          static_cast<uintptr_t>(extra) | static_cast<uint16_t>(space) | reinterpret_cast<uintptr_t>(r->Xdata);
      if (family == EntityFamily::Viewport || plain != 0) [[unlikely]] {
        if (space >= 1) {
          r->Space = 1;
          flags |= kFlagExtra;
          extra |= kExtraSpace;
        }
        // Extended data set through the interface must reach the file: keep its bits in step.
        extra &= static_cast<uint8_t>(~kExtraXdata);
        setWhen(r->Xdata != nullptr && zeb_GetXdataSize(r->Xdata) > 0, extra, kExtraXdata);
        if (extra != 0) flags |= kFlagExtra;
        r->ExtraFlags = extra;
      }
    } else {
      flags &= static_cast<uint16_t>(~kFlagExtra);
      r->ExtraFlags = extra;
    }
    uint16_t bits = rowBits<Set, Release>(r, r->OptionalBits);
    typeRules<Set, Release>(r, flags, bits);
    r->EntityFlags = flags;
    r->OptionalBits = bits;
    if ((flags & kFlagHandle) != 0) [[unlikely]]
      return keepHandleByHandling(r, drawing, handling);
    return 1;
  }
}

using ApplyRules = int (*)(EntityRecord*, DrawingDatabase*, int, bool);

// The release whose rules the class k follows: 12 follows 11 (only 13 on differs).
constexpr int classRelease(std::size_t k) {
  const int release = kFirstRuleRelease + static_cast<int>(k);
  return release == 12 ? 11 : release;
}

template <int Set, std::size_t... K>
constexpr std::array<ApplyRules, kRuleReleases> setReleases(std::index_sequence<K...>) {
  return {&applyRules<Set, classRelease(K)>...};
}

template <std::size_t... S>
constexpr std::array<std::array<ApplyRules, kRuleReleases>, kRuleSets> allSets(std::index_sequence<S...>) {
  return {setReleases<static_cast<int>(S)>(std::make_index_sequence<kRuleReleases>{})...};
}

// Each type's rules for each release.
using RulesTable = std::array<std::array<ApplyRules, kRuleReleases>, kEntityTypeCount>;

RulesTable buildRulesTable() {
  constexpr auto kSets = allSets(std::make_index_sequence<kRuleSets>{});
  RulesTable all{};
  for (int t = 0; t < kEntityTypeCount; ++t) {
    const EntityLayout* layout = heldLayout(t);
    const int set = layout == nullptr    ? familySet(EntityFamily::None)
                    : t == kEntity3dLine ? kLine3dSet
                                         : familySet(layout->family);
    all[t] = kSets[set];
  }
  return all;
}

// Filled when the library is loaded, so that the rules of every record read take no guard; nothing
// to destroy, so records may still be written from other libraries' static destructors.
const RulesTable kRulesTable = buildRulesTable();

// The texts of the family with the most of them: what any type's texts fit in.
constexpr int kMostTexts = std::max({0
#define ZEB_TEXT_COUNT(family, body, fields)                                                     \
  , static_cast<int>(std::count_if(std::begin(k##family##Fields), std::end(k##family##Fields), \
                                   [](const EntityField& f) { return f.kind == FieldKind::Text; }))
                                     ZEB_ENTITY_FAMILIES(ZEB_TEXT_COUNT)
#undef ZEB_TEXT_COUNT
});

// The body offsets of a type's texts, in layout order.
struct TypeTexts {
  uint16_t count = 0;
  uint16_t offsets[kMostTexts] = {};
};

// Each type's texts (none for a type that is not held).
using TextsTable = std::array<TypeTexts, kEntityTypeCount>;

TextsTable buildTextsTable() {
  TextsTable all{};
  for (int t = 0; t < kEntityTypeCount; ++t) {
    const EntityLayout* layout = heldLayout(t);
    for (int i = 0; layout != nullptr && i < layout->fieldCount; ++i) {
      const EntityField& f = layout->fields[i];
      if (f.kind == FieldKind::Text) all[t].offsets[all[t].count++] = f.offset;
    }
  }
  return all;
}

// Filled when the library is loaded, like the rules: every record read is freed, and most hold no
// text, so finding that out should take no guard. Nothing to destroy, so records may still be freed
// from other libraries' static destructors.
const TextsTable kTextsTable = buildTextsTable();

// Bit t set when type t has texts.
uint64_t typesWithTexts() {
  static_assert(kEntityTypeCount <= 64);
  uint64_t types = 0;
  for (int t = 0; t < kEntityTypeCount; ++t)
    if (kTextsTable[t].count != 0) types |= uint64_t{1} << t;
  return types;
}

const uint64_t kTypesWithTexts = typesWithTexts();

template <typename Fn>
[[gnu::always_inline]] inline void forEachText(int type, EntityRecord* record, Fn fn) {
  if (static_cast<unsigned>(type) >= kEntityTypeCount) return;
  const TypeTexts& texts = kTextsTable[type];
  char* body = reinterpret_cast<char*>(&record->body);
  for (int i = 0, n = texts.count; i < n; ++i) fn(*reinterpret_cast<char**>(body + texts.offsets[i]));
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
  // Most records hold neither texts nor extended data: told by a bit and a test. A code that is no
  // type may find a bit by its low bits; the walk then finds no texts for it.
  const bool texts = (kTypesWithTexts >> (static_cast<unsigned>(type) & 63)) & 1;
  if (!texts && record->Xdata == nullptr) return;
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

namespace {

[[gnu::always_inline]] inline ApplyRules rulesOf(int type, int release) {
  const int t = type >= 0 && type < kEntityTypeCount ? type : kEntityNone;  // other codes: no rules, as NONE
  unsigned k = static_cast<unsigned>(release - kFirstRuleRelease);
  if (k >= kRuleReleases) [[unlikely]]
    k = release < kFirstRuleRelease ? 0 : kRuleReleases - 1;
  return kRulesTable[t][k];
}

}  // namespace

int zeb_ApplyPresenceRules(int type, EntityRecord* r, int release, int handling, bool inBlock) {
  return r != nullptr ? rulesOf(type, release)(r, nullptr, handling, inBlock) : 0;
}

int zeb_ApplyDrawingPresenceRules(int type, EntityRecord* r, DrawingDatabase* db, bool inBlock) {
  return r != nullptr && db != nullptr ? rulesOf(type, db->release)(r, db, 0, inBlock) : 0;
}
