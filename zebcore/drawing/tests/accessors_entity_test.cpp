// Entity accessor exports over entities of in-memory drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "accessors.h"
#include "accessors_entity.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "iterator.h"
#include "zebcore.h"

namespace {

// Cut to twelve digits like the constant the setters must use: later tests compare stored angles
// with kTwoPi - 0.5 exactly, so a more precise value here would make them fail.
constexpr double kTwoPi = 6.28318530716;

// Every generated per-type export as a row.
enum class Form { P, N, G, R, RA, A, O, S, T, B };
// The export pointers are kept as void* so that differing signatures fit one table. The form
// decides which signature they are cast back to, so a wrong form would call a function through the
// wrong type.
struct Row {
  const char* name;
  const char* family;
  Form form;
  int32_t extra;  // failure value (S) or bit (B)
  void* get;
  void* set;
  void* length;
};

// Pastes the name into ZEB_Get and ZEB_Set and drops the record field, which the rows don't need.
// The length pointer stays null here; ROW_T below fills it for texts.
#define ROW2(form, family, name, extra) \
  {#name, #family, Form::form, extra, reinterpret_cast<void*>(&ZEB_Get##name), reinterpret_cast<void*>(&ZEB_Set##name), nullptr},
#define ROW_P(f, field, name) ROW2(P, f, name, 0)
#define ROW_N(f, field, name) ROW2(N, f, name, 0)
#define ROW_G(f, field, name) ROW2(G, f, name, 0)
#define ROW_R(f, field, name) ROW2(R, f, name, 0)
#define ROW_RA(f, field, name) ROW2(RA, f, name, 0)
#define ROW_A(f, field, name) ROW2(A, f, name, 0)
#define ROW_O(f, field, name) ROW2(O, f, name, 0)
#define ROW_S(f, field, name, failure) ROW2(S, f, name, failure)
#define ROW_B(f, field, name, bit) ROW2(B, f, name, bit)
#define ROW_T(f, field, name)                                                                             \
  {#name, #f, Form::T, 0, reinterpret_cast<void*>(&ZEB_Get##name), reinterpret_cast<void*>(&ZEB_Set##name), \
   reinterpret_cast<void*>(&ZEB_Get##name##Length)},
// The accessor list is expanded with the row macros, so a field added to that list is tested
// without touching this file, as long as typeOf knows its family.
const Row kRows[] = {ZEB_ENTITY_FIELD_ACCESSORS(ROW_P, ROW_N, ROW_G, ROW_R, ROW_RA, ROW_A, ROW_O, ROW_S, ROW_T, ROW_B)};

// The entity type a row is tried on: the family's first type, or the twin its name says.
int32_t typeOf(const Row& row) {
  const std::string name = row.name, family = row.family;
  // The prefixes are tested before the family because these names need a type other than the one
  // the map gives for their family. rfind with position 0 matches only at the start of the name.
  if (name.rfind("Attrib", 0) == 0) return kEntityAttrib;
  if (name.rfind("Solid", 0) == 0) return kEntitySolid;
  static const std::map<std::string, int32_t> types = {
      {"Line", kEntityLine},     {"Point", kEntityPoint},       {"Circle", kEntityCircle},
      {"Shape", kEntityShape},   {"Text", kEntityText},         {"Arc", kEntityArc},
      {"Trace", kEntityTrace},   {"Block", kEntityBlock},       {"Insert", kEntityInsert},
      {"Attdef", kEntityAttdef}, {"Polyline", kEntityPolyline}, {"Vertex", kEntityVertex},
      {"Dimension", kEntityDimension}, {"Viewport", kEntityViewport}};
  // at() throws for a family missing from the map, so a new family stops the test instead of being
  // tried on a wrong entity type.
  return types.at(family);
}

using PointGet = int32_t (*)(Grip*, double*);
using PointSet = int32_t (*)(Grip*, const double*);
using RealGet = double (*)(Grip*);
using RealSet = int32_t (*)(Grip*, double);
using IntGet = int32_t (*)(Grip*);
using IntSet = int32_t (*)(Grip*, int32_t);
using TextGet = int32_t (*)(Grip*, char*);
using TextSet = int32_t (*)(Grip*, const char*);

// Writes the row's own value (from its position i) and answers what the getters must then say.
struct Expect {
  double point[3] = {0, 0, 0};
  // Compared for the point forms only; the other forms have their return values checked against
  // fixed numbers or against the value itself.
  int32_t result = 1;
  double real = 0;
  int32_t integer = 0;
  std::string text;
};

// The first switch picks a value that depends on i, so two rows of one entity don't expect the
// same number, and writes the points at once. The second switch writes the remaining forms, some
// of them deliberately altered so that the setter's conversion shows.
Expect write(const Row& row, Grip* e, std::size_t i) {
  Expect x;
  const double n = static_cast<double>(i);
  switch (row.form) {
    case Form::P:
    case Form::N:
    case Form::G: {
      const double p[3] = {n + 0.25, n + 0.5, n + 0.75};
      std::memcpy(x.point, p, sizeof p);
      // VertexNormal is the exception among the point rows: its getter must answer 0 even after a
      // successful set, yet the vector it delivers is still compared.
      x.result = row.form == Form::P || std::string(row.name) != "VertexNormal" ? 1 : 0;
      EXPECT_EQ(reinterpret_cast<PointSet>(row.set)(e, p), 1) << row.name;
      break;
    }
    case Form::R: x.real = n + 1.5; break;
    case Form::RA: x.real = n + 1.5; break;
    // Stays well inside one turn, while the setter is given a full turn more. Row 100 writes 0.6 +
    // kTwoPi and must read back 0.6.
    case Form::A: x.real = 0.5 + n / 1000; break;
    // Negative on purpose: an angle of this form must come back as given, so a setter that
    // normalized it would return about kTwoPi - 0.5 and fail.
    case Form::O: x.real = -0.5 - n / 1000; break;
    case Form::S: x.integer = static_cast<int32_t>(i) + 2; break;
    // The setter takes 1 but the getter answers the bit itself, so a flag with bit 8 must read 8,
    // not 1.
    case Form::B: x.integer = row.extra; break;
    case Form::T: x.text = "T" + std::to_string(i); break;
  }
  switch (row.form) {
    case Form::R:
    case Form::O: EXPECT_EQ(reinterpret_cast<RealSet>(row.set)(e, x.real), 1) << row.name; break;
    // Written negative and expected positive: for row 7 the setter gets -8.5 and the getter must
    // answer 8.5.
    case Form::RA: EXPECT_EQ(reinterpret_cast<RealSet>(row.set)(e, -x.real), 1) << row.name; break;
    case Form::A: EXPECT_EQ(reinterpret_cast<RealSet>(row.set)(e, x.real + kTwoPi), 1) << row.name; break;
    case Form::S: EXPECT_EQ(reinterpret_cast<IntSet>(row.set)(e, x.integer), 1) << row.name; break;
    case Form::B: EXPECT_EQ(reinterpret_cast<IntSet>(row.set)(e, 1), 1) << row.name; break;
    case Form::T: EXPECT_EQ(reinterpret_cast<TextSet>(row.set)(e, x.text.c_str()), 1) << row.name; break;
    default: break;
  }
  return x;
}

void check(const Row& row, Grip* e, const Expect& x) {
  switch (row.form) {
    case Form::P:
    case Form::N:
    case Form::G: {
      // The expected coordinates are 0.25 or more, so a getter that leaves the array untouched
      // can't pass with these -1 values.
      double p[3] = {-1, -1, -1};
      EXPECT_EQ(reinterpret_cast<PointGet>(row.get)(e, p), x.result) << row.name;
      EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(x.point, x.point + 3)) << row.name;
      break;
    }
    // Adding kTwoPi and taking it off again rounds the last digits, so exact comparison would be
    // too strict here.
    case Form::A: EXPECT_NEAR(reinterpret_cast<RealGet>(row.get)(e), x.real, 1e-9) << row.name; break;
    case Form::R:
    case Form::RA:
    case Form::O: EXPECT_EQ(reinterpret_cast<RealGet>(row.get)(e), x.real) << row.name; break;
    case Form::S:
    case Form::B: EXPECT_EQ(reinterpret_cast<IntGet>(row.get)(e), x.integer) << row.name; break;
    case Form::T: {
      char text[kInterfaceTextLimit + 1] = "?";
      EXPECT_EQ(reinterpret_cast<TextGet>(row.get)(e, text), 1) << row.name;
      EXPECT_EQ(x.text, text) << row.name;
      // The length export must agree with the text actually delivered, without the terminator.
      EXPECT_EQ(reinterpret_cast<IntGet>(row.length)(e), static_cast<int32_t>(x.text.size())) << row.name;
      break;
    }
  }
}

// What a getter answers when the record cannot be reached.
void checkRefused(const Row& row, Grip* e) {
  // Integer fields answer a failure value of their own, carried in the row, because 0 may be a
  // valid value for them. Flags, points, texts and reals answer 0.
  switch (row.form) {
    case Form::P:
    case Form::N:
    case Form::G: {
      double p[3];
      EXPECT_EQ(reinterpret_cast<PointGet>(row.get)(e, p), 0) << row.name;
      break;
    }
    case Form::S: EXPECT_EQ(reinterpret_cast<IntGet>(row.get)(e), row.extra) << row.name; break;
    case Form::B: EXPECT_EQ(reinterpret_cast<IntGet>(row.get)(e), 0) << row.name; break;
    case Form::T: {
      // Starts as "?" to prove that a refused getter still empties the caller's buffer. Eight
      // characters are enough because nothing but the terminator is expected.
      char text[8] = "?";
      EXPECT_EQ(reinterpret_cast<TextGet>(row.get)(e, text), 0) << row.name;
      EXPECT_STREQ(text, "") << row.name;
      break;
    }
    default: EXPECT_EQ(reinterpret_cast<RealGet>(row.get)(e), 0.0) << row.name; break;
  }
}

class EntityAccessors : public ::testing::Test {
 protected:
  // Grips made here belong to the fixture and are released in TearDown, so a test must not release
  // them itself.
  Grip* make(int32_t type) {
    Grip* e = zeb_NewEntityGrip(drawing_.grip(), type, nullptr);
    entities_.push_back(e);
    return e;
  }
  // Runs before the members are destroyed, so the entity grips are released while the drawing they
  // were made on still exists.
  void TearDown() override {
    for (Grip* e : entities_) ZEB_ReleaseGrip(e);
  }
  // Gives direct access to the stored fields, so tests can check what a setter really wrote, or
  // prepare a state, without relying on the matching getter.
  EntityRecord* record(Grip* e) { return zeb_EntityRecordOfGrip(e); }
  DrawingGrip drawing_{12};
  std::vector<Grip*> entities_;
};

TEST_F(EntityAccessors, EveryPerTypeFieldKeepsItsOwnValue) {
  std::map<int32_t, Grip*> byType;
  std::vector<Expect> expected;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const int32_t type = typeOf(kRows[i]);
    // Rows of one type share a single entity; with a fresh entity for each row, two exports
    // writing to the same field would go unnoticed.
    if (!byType.count(type)) byType[type] = make(type);
    expected.push_back(write(kRows[i], byType[type], i));
  }
  // Read back only after every field of the entity was written, so that two exports sharing one
  // field show. The flag bits share their flags fields by design and are checked one by one.
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].form != Form::B) check(kRows[i], byType[typeOf(kRows[i])], expected[i]);
  // Flags get a fresh entity per row, because a neighbouring bit in the same field could otherwise
  // hide a wrong one. Each is set, read, cleared and read again.
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].form != Form::B) continue;
    Grip* e = make(typeOf(kRows[i]));
    check(kRows[i], e, write(kRows[i], e, i));
    EXPECT_EQ(reinterpret_cast<IntSet>(kRows[i].set)(e, 0), 1);
    EXPECT_EQ(reinterpret_cast<IntGet>(kRows[i].get)(e), 0) << kRows[i].name;
  }
  // The grips went through all the writes and the non-flag reads, so an error left here means that
  // a successful call raised one.
  for (const auto& [type, e] : byType) EXPECT_EQ(ZEB_GetError(e), 0) << type;
}

TEST_F(EntityAccessors, EveryPerTypeGetterRefusesAnotherTypeWithError9) {
  for (const Row& row : kRows) {
    // A circle serves as the wrong type, except for circle rows, which get a line. The grip is new
    // for each row because an earlier error would be kept and hide a missing one.
    Grip* other = make(typeOf(row) == kEntityCircle ? kEntityLine : kEntityCircle);
    checkRefused(row, other);
    EXPECT_EQ(ZEB_GetError(other), kErrEntityType) << row.name;
  }
}

TEST_F(EntityAccessors, AnEarlierErrorOnTheGripIsKept) {
  Grip* circle = make(kEntityCircle);
  double p[3];
  // The type is checked before the output pointer is used, so a null array gives the entity type
  // error here.
  ZEB_GetLineFirst(circle, nullptr);  // error 9, then nothing else
  ASSERT_EQ(ZEB_GetError(circle), kErrEntityType);
  // zeb_SetError replaces the pending error, whereas the refused getter below must leave it alone.
  // Using a different code makes the two cases distinguishable.
  zeb_SetError(circle, kErrNullArgument);
  EXPECT_EQ(ZEB_GetLineFirst(circle, p), 0);
  EXPECT_EQ(ZEB_GetError(circle), kErrNullArgument);
}

TEST_F(EntityAccessors, PointSettersOfLevelPointsCopyZIntoTheElevation) {
  struct Case {
    int32_t type;
    PointSet set;
    bool level;
  };
  // Level entities keep one height for the whole entity, so their setters copy z to Elevation.
  // Lines, points, dimension points and viewport centres carry a z of their own and must not touch
  // it.
  const Case cases[] = {{kEntityCircle, ZEB_SetCircleCenter, true},   {kEntityText, ZEB_SetTextStart, true},
                        {kEntityInsert, ZEB_SetInsertPoint, true},    {kEntityVertex, ZEB_SetVertexPoint, true},
                        {kEntityBlock, ZEB_SetBlockBasePoint, true},  {kEntityLine, ZEB_SetLineFirst, false},
                        {kEntityPoint, ZEB_SetPointFirst, false},     {kEntityDimension, ZEB_SetDimensionFirst, false},
                        {kEntityViewport, ZEB_SetViewportEntityCenter, false}};
  const double p[3] = {1, 2, 3.5};
  for (const Case& c : cases) {
    Grip* e = make(c.type);
    // A start value that differs from z = 3.5 shows both outcomes: overwritten for level entities,
    // still -1 for the others.
    record(e)->Elevation = -1;
    ASSERT_EQ(c.set(e, p), 1);
    EXPECT_EQ(record(e)->Elevation, c.level ? 3.5 : -1) << c.type;
  }
  Grip* solid = make(kEntitySolid);
  ASSERT_EQ(ZEB_SetSolidPoint(solid, 3, p), 1);
  EXPECT_EQ(record(solid)->Elevation, 3.5);
}

TEST_F(EntityAccessors, AnglesAreNormalizedWithTheEnginesConstant) {
  struct Case {
    double given, stored;
  };
  // The result may be the upper end itself: a full turn gives 0, but minus a full turn gives
  // kTwoPi. -1e-300 also gives kTwoPi, because the tiny amount vanishes when the turn is added.
  for (const Case c : {Case{kTwoPi, 0.0}, {-kTwoPi, kTwoPi}, {-1e-300, kTwoPi}, {1.0, 1.0}, {-0.5, kTwoPi - 0.5},
                       {3 * kTwoPi + 0.25, 0.25}}) {
    EXPECT_NEAR(zeb_NormalizeAngle(c.given), c.stored, 1e-12) << c.given;
  }
  // The two ends are repeated with exact comparison, since the loop would accept a small residue
  // in place of a true 0.
  EXPECT_EQ(zeb_NormalizeAngle(kTwoPi), 0.0);
  EXPECT_EQ(zeb_NormalizeAngle(-kTwoPi), kTwoPi);
  Grip* arc = make(kEntityArc);
  Grip* text = make(kEntityText);
  ASSERT_EQ(ZEB_SetArcStartAngle(arc, -0.5), 1);
  EXPECT_EQ(record(arc)->body.Arc.StartAngle, kTwoPi - 0.5);
  // Oblique angles are signed slants and keep their sign, unlike the arc angle above, which
  // becomes kTwoPi - 0.5.
  ASSERT_EQ(ZEB_SetTextObliqueAngle(text, -0.5), 1);
  EXPECT_EQ(record(text)->body.Text.ObliqueAngle, -0.5);
}

TEST_F(EntityAccessors, NormalsCarryTheirBitAndTheCommonSetterSnaps) {
  Grip* circle = make(kEntityCircle);
  // Within 1e-13 of the z axis: the common setter must snap it to exactly (0, 0, 1) and leave bit
  // 0x0001 clear, since the default normal needs no stored value.
  const double near[3] = {1e-13, 0, 1 - 1e-13};
  ASSERT_EQ(ZEB_SetEntityNormal(circle, near), 1);
  const Vec3& n = record(circle)->body.Circle.Normal;
  EXPECT_EQ(n.x, 0.0);
  EXPECT_EQ(n.y, 0.0);
  EXPECT_EQ(n.z, 1.0);
  EXPECT_EQ(record(circle)->OptionalBits & 0x0001, 0);
  const double tilted[3] = {0, 1, 0};
  ASSERT_EQ(ZEB_SetEntityNormal(circle, tilted), 1);
  double back[3];
  EXPECT_EQ(ZEB_GetEntityNormal(circle, back), 1);
  EXPECT_EQ(back[1], 1.0);
  // A type-specific setter stores the vector as given.
  ASSERT_EQ(ZEB_SetCircleNormal(circle, near), 1);
  EXPECT_EQ(record(circle)->body.Circle.Normal.x, 1e-13);

  // These types have no normal. The getter answers 0 but still fills in the default (0, 0, 1),
  // replacing the fives, and the setter reports success.
  for (int32_t type : {kEntityBlock, kEntity3dFace}) {
    Grip* e = make(type);
    double v[3] = {5, 5, 5};
    EXPECT_EQ(ZEB_GetEntityNormal(e, v), 0);
    EXPECT_EQ(v[2], 1.0);
    EXPECT_EQ(ZEB_SetEntityNormal(e, tilted), 1);
  }
}

TEST_F(EntityAccessors, CommonColourLayerLinetypeAndSpace) {
  Grip* e = make(kEntityLine);
  struct Case {
    int32_t given, result, read, flag;
  };
  // The order matters: -1 and 256 both read as 256 with the flag clear, and the refused 257 and -2
  // must leave the 255 set just before them. Color 0 is an explicit value, so its flag is set.
  for (const Case c : {Case{-1, 1, 256, 0}, {256, 1, 256, 0}, {0, 1, 0, 1}, {255, 1, 255, 1}, {257, 0, 255, 1},
                       {-2, 0, 255, 1}}) {
    EXPECT_EQ(ZEB_SetEntityColor(e, c.given), c.result) << c.given;
    EXPECT_EQ(ZEB_GetEntityColor(e), c.read) << c.given;
    EXPECT_EQ(record(e)->EntityFlags & kFlagColor, c.flag) << c.given;
  }
  // A refused colour is reported by the return value alone, unlike the unknown linetype name
  // below, which also raises an error.
  EXPECT_EQ(ZEB_GetError(e), 0);

  ASSERT_EQ(ZEB_SetEntityLineTypeName(e, "BYLAYER"), 1);
  EXPECT_EQ(ZEB_GetEntityLineType(e), 32767);
  // The special name is matched by exact case, so the lower-case form is looked up as an ordinary
  // entry and fails. Real table names ignore case, as "continuous" shows further down.
  EXPECT_EQ(ZEB_SetEntityLineTypeName(e, "bylayer"), 0);
  EXPECT_EQ(ZEB_GetError(e), kErrNoSuchEntry);
  EXPECT_EQ(ZEB_GetEntityLineType(e), 32767);
  ASSERT_EQ(ZEB_SetEntityLineTypeName(e, "continuous"), 1);
  EXPECT_EQ(ZEB_GetEntityLineType(e), 0);
  EXPECT_NE(record(e)->EntityFlags & kFlagLineType, 0);
  char name[kInterfaceTextLimit + 1];
  ASSERT_EQ(ZEB_GetEntityLineTypeName(e, name), 1);
  EXPECT_STREQ(name, "CONTINUOUS");

  Grip* layers = ZEB_GetTable(drawing_.grip(), kGripLayerTable);
  // The index stays valid after the table grip is released, so it can be compared with what the
  // entity stores.
  const int32_t walls = ZEB_AddTableEntry(layers, "WALLS");
  ZEB_ReleaseGrip(layers);
  ASSERT_EQ(ZEB_SetEntityLayerName(e, "walls"), 1);
  EXPECT_EQ(ZEB_GetEntityLayer(e), walls);
  EXPECT_EQ(ZEB_GetEntityLayerNameLength(e), 5);
  EXPECT_EQ(ZEB_SetEntityLayerName(e, "ROOF"), 0);
  EXPECT_EQ(ZEB_GetEntityLayer(e), walls);

  ASSERT_EQ(ZEB_SetEntitySpace(e, 0), 1);
  EXPECT_EQ(record(e)->ExtraFlags & kExtraSpace, 0);
  ASSERT_EQ(ZEB_SetEntitySpace(e, 1), 1);
  EXPECT_NE(record(e)->ExtraFlags & kExtraSpace, 0);
  // The extra flags carry their own presence flag in EntityFlags, so setting the space must raise
  // both.
  EXPECT_NE(record(e)->EntityFlags & kFlagExtra, 0);
}

TEST_F(EntityAccessors, HandlesAreRightAligned) {
  Grip* e = make(kEntityLine);
  // The six leading zeros are not stored: HandleLength becomes 2 and the getter pads the bytes
  // back to eight on the left.
  const unsigned char given[8] = {0, 0, 0, 0, 0, 0, 0x12, 0x2A};
  ASSERT_EQ(ZEB_SetEntityHandle(e, given), 1);
  EXPECT_EQ(record(e)->HandleLength, 2);
  unsigned char back[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(ZEB_GetEntityHandle(e, back), 1);
  EXPECT_EQ(std::memcmp(back, given, 8), 0);
  // Drops just the presence flag and leaves the stored bytes. The getter must then answer 0 and
  // clear the buffer, while the length export still answers the fixed 8.
  record(e)->EntityFlags &= static_cast<uint16_t>(~kFlagHandle);
  EXPECT_EQ(ZEB_GetEntityHandle(e, back), 0);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 8), std::vector<unsigned char>(8, 0));
  EXPECT_EQ(ZEB_GetEntityHandleLength(e), 8);
}

TEST_F(EntityAccessors, TextsAreCutAtTheInterfaceLimit) {
  Grip* text = make(kEntityText);
  const std::string longText(300, 'x');
  std::string caller = longText;
  ASSERT_EQ(ZEB_SetTextString(text, caller.c_str()), 1);
  EXPECT_EQ(ZEB_GetError(text), kErrStringCut);
  // The setter cuts its own copy; the caller's 300 characters must stay as they were.
  EXPECT_EQ(caller, longText);
  EXPECT_EQ(std::strlen(record(text)->body.Text.String), 256u);

  // A stored text longer than the limit (as a reader may keep) still delivers at most 256 characters.
  zeb_Free(record(text)->body.Text.String);
  record(text)->body.Text.String = zeb_Strdup(std::string(400, 'y').c_str());
  // The filler shows where the getter stops: 256 characters, the terminator at index 256, and an
  // untouched '#' at index 257.
  std::vector<char> buffer(300, '#');
  ASSERT_EQ(ZEB_GetTextString(text, buffer.data()), 1);
  EXPECT_EQ(buffer[256], '\0');
  EXPECT_EQ(buffer[257], '#');
  EXPECT_EQ(ZEB_GetTextStringLength(text), 256);

  Grip* block = make(kEntityBlock);
  // This field has a tighter limit than the interface: 80 characters go in and 74 are kept, with
  // the same error as for other cut texts.
  ASSERT_EQ(ZEB_SetBlockXrefPath(block, std::string(80, 'p').c_str()), 1);
  EXPECT_EQ(ZEB_GetError(block), kErrStringCut);
  EXPECT_EQ(ZEB_GetBlockXrefPathLength(block), 74);
}

TEST_F(EntityAccessors, MirroredTextKeepsItsSignInTheGenerationFlags) {
  struct Case {
    int32_t type;
    RealSet setHeight;
    RealGet getHeight;
    RealSet setScale;
    RealGet getScale;
  };
  const Case cases[] = {
      {kEntityText, ZEB_SetTextHeight, ZEB_GetTextHeight, ZEB_SetTextXScale, ZEB_GetTextXScale},
      {kEntityAttdef, ZEB_SetAttdefHeight, ZEB_GetAttdefHeight, ZEB_SetAttdefXScale, ZEB_GetAttdefXScale},
      {kEntityAttrib, ZEB_SetAttribHeight, ZEB_GetAttribHeight, ZEB_SetAttribXScale, ZEB_GetAttribXScale}};
  for (const Case& c : cases) {
    Grip* e = make(c.type);
    const bool text = c.type == kEntityText;
    // Attribs use the Attdef body, so two branches cover the three types. The references point
    // into the record and show the stored state after each call.
    int16_t& flags = text ? record(e)->body.Text.GenerationFlags : record(e)->body.Attdef.GenerationFlags;
    const double& height = text ? record(e)->body.Text.Height : record(e)->body.Attdef.Height;
    // A sample value in a second flags field, checked at the end of the loop: mirroring must
    // change GenerationFlags and not this one.
    if (!text) record(e)->body.Attdef.AttributeFlags = 5;
    ASSERT_EQ(c.setHeight(e, -2.5), 1);
    EXPECT_EQ(c.getHeight(e), -2.5);
    EXPECT_EQ(height, 2.5);
    // The height is stored positive and its sign becomes bit 4. A negative scale adds bit 2,
    // giving 6, and a positive height then clears bit 4 and leaves 2.
    EXPECT_EQ(flags, 4);
    ASSERT_EQ(c.setScale(e, -0.5), 1);
    EXPECT_EQ(c.getScale(e), -0.5);
    EXPECT_EQ(flags, 6);
    ASSERT_EQ(c.setHeight(e, 1.0), 1);
    EXPECT_EQ(c.getHeight(e), 1.0);
    EXPECT_EQ(flags, 2);
    if (!text) {
      EXPECT_EQ(record(e)->body.Attdef.AttributeFlags, 5);
    }
  }
}

TEST_F(EntityAccessors, AlignmentPointsReportTheirPresence) {
  Grip* text = make(kEntityText);
  const double p[3] = {1, 2, 0};
  double back[3];
  // Before a set, and again after a clear, the getter answers 0, so callers can tell a missing
  // alignment point from one at the origin.
  EXPECT_EQ(ZEB_GetTextAlignPoint(text, back), 0);
  ASSERT_EQ(ZEB_SetTextAlignPoint(text, p), 1);
  EXPECT_EQ(ZEB_GetTextAlignPoint(text, back), 1);
  ASSERT_EQ(ZEB_ClearTextAlignPoint(text), 1);
  EXPECT_EQ(ZEB_GetTextAlignPoint(text, back), 0);
  Grip* attrib = make(kEntityAttrib);
  ASSERT_EQ(ZEB_SetAttribAlignPoint(attrib, p), 1);
  EXPECT_EQ(record(attrib)->OptionalBits & 0x0080, 0x0080);
}

TEST_F(EntityAccessors, StyleAndBlockNamesThroughTheirTables) {
  Grip* styles = ZEB_GetTable(drawing_.grip(), kGripStyleTable);
  const int32_t gothic = ZEB_AddTableEntry(styles, "GOTHIC");
  ZEB_ReleaseGrip(styles);
  ASSERT_EQ(ZEB_SetStyleFont(drawing_.grip(), gothic, "gothice"), 1);
  ASSERT_EQ(ZEB_SetStyleFlags(drawing_.grip(), gothic, 4), 1);
  Grip* text = make(kEntityText);
  ASSERT_EQ(ZEB_SetTextStyleName(text, "gothic"), 1);
  EXPECT_EQ(ZEB_GetTextStyle(text), gothic);
  char name[kInterfaceTextLimit + 1];
  ASSERT_EQ(ZEB_GetTextFontName(text, name), 1);
  EXPECT_STREQ(name, "gothice");
  EXPECT_EQ(ZEB_GetTextStyleNameLength(text), 6);
  // Answers the style's flag bit, 4, and not 1, so callers should test for nonzero. The external
  // reference query on the insert below does the same.
  EXPECT_EQ(ZEB_TextIsVertical(text), 4);
  EXPECT_EQ(ZEB_SetTextStyleName(text, "NONE"), 0);
  EXPECT_EQ(ZEB_GetError(text), kErrNoSuchEntry);

  Grip* blocks = ZEB_GetTable(drawing_.grip(), kGripBlockTable);
  const int32_t door = ZEB_AddTableEntry(blocks, "DOOR");
  ZEB_ReleaseGrip(blocks);
  ASSERT_EQ(ZEB_SetBlockFlags(drawing_.grip(), door, 4), 1);
  Grip* insert = make(kEntityInsert);
  ASSERT_EQ(ZEB_SetInsertBlockName(insert, "door"), 1);
  EXPECT_EQ(ZEB_GetInsertBlockNumber(insert), door);
  EXPECT_EQ(ZEB_InsertIsXReference(insert), 4);
  ASSERT_EQ(ZEB_GetInsertBlockName(insert, name), 1);
  EXPECT_STREQ(name, "DOOR");

  Grip* dimension = make(kEntityDimension);
  ASSERT_EQ(ZEB_SetDimensionStyle(dimension, 0), 1);
  // Style 0 is a valid index and can't mean "none", so bit 0x8000 tells whether the dimension has
  // a style.
  EXPECT_NE(record(dimension)->OptionalBits & 0x8000, 0);
  // Unlike a text style, an unknown name is accepted here: it removes the style, the getter
  // answers -1, the presence bit goes and no error is raised.
  ASSERT_EQ(ZEB_SetDimensionStyleName(dimension, "ABSENT"), 1);
  EXPECT_EQ(ZEB_GetDimensionStyle(dimension), -1);
  EXPECT_EQ(record(dimension)->OptionalBits & 0x8000, 0);
  EXPECT_EQ(ZEB_GetError(dimension), 0);
}

TEST_F(EntityAccessors, DimensionTextIsPresentOnlyWhenSet) {
  Grip* d = make(kEntityDimension);
  char text[kInterfaceTextLimit + 1];
  EXPECT_EQ(ZEB_GetDimensionText(d, text), 0);
  EXPECT_EQ(ZEB_GetDimensionTextLength(d), 0);
  ASSERT_EQ(ZEB_SetDimensionText(d, "<>mm"), 1);
  EXPECT_EQ(ZEB_GetDimensionText(d, text), 1);
  EXPECT_STREQ(text, "<>mm");
  // Setting an empty text removes it, so the length returns to 0 as on a new dimension.
  ASSERT_EQ(ZEB_SetDimensionText(d, ""), 1);
  EXPECT_EQ(ZEB_GetDimensionTextLength(d), 0);

  double scale[3];
  // The scale also counts as absent until it is set: the getter answers 0 first and 1 afterwards.
  EXPECT_EQ(zeb_GetDimensionScale(d, scale), 0);
  const double twice[3] = {2, 1, 1};
  ASSERT_EQ(zeb_SetDimensionScale(d, twice), 1);
  EXPECT_EQ(zeb_GetDimensionScale(d, scale), 1);
  EXPECT_EQ(scale[0], 2);
}

TEST(DimensionTextHeight, FollowsTheHeaderBeforeRelease11AndTheStyleFrom11) {
  for (int32_t release : {10, 11}) {
    DrawingGrip drawing(release);
    // Set for both releases, so at release 11 an answer of 0.3 would reveal that the header was
    // read instead of the style's 0.125.
    ASSERT_EQ(ZEB_SetHeaderDimTXT(drawing.grip(), 0.3), 1);
    Grip* d = zeb_NewEntityGrip(drawing.grip(), kEntityDimension, nullptr);
    if (release >= 11) {
      Grip* styles = ZEB_GetTable(drawing.grip(), kGripDimstyleTable);
      const int32_t s = ZEB_AddTableEntry(styles, "ARCH");
      ZEB_ReleaseGrip(styles);
      ASSERT_EQ(ZEB_SetDimTXT(drawing.grip(), s, 0.125), 1);
      ASSERT_EQ(ZEB_SetDimensionStyle(d, s), 1);
    }
    EXPECT_EQ(ZEB_GetDimensionTextHeight(d), release >= 11 ? 0.125 : 0.3);
    // Must come before the end of the loop body, where the drawing that owns the entity is
    // destroyed.
    ZEB_ReleaseGrip(d);
  }
}

TEST_F(EntityAccessors, PolylineAndVertexKinds) {
  Grip* p = make(kEntityPolyline);
  struct Kind {
    int32_t type;
    IntGet is;
  };
  const Kind kinds[] = {{1, ZEB_PolylineIs3D}, {2, ZEB_PolylineIsMesh}, {3, ZEB_PolylineIsPolyface}};
  // Set before the kinds are tried, because the closed flag must survive each change of type.
  ASSERT_EQ(ZEB_SetPolylineClosedFlag(p, 1), 1);
  for (const Kind& k : kinds) {
    ASSERT_EQ(ZEB_SetPolylineType(p, k.type), 1);
    EXPECT_EQ(ZEB_GetPolylineType(p), k.type);
    EXPECT_EQ(k.is(p), 1);
    EXPECT_EQ(ZEB_GetPolylineClosedFlag(p), 1);
  }
  ASSERT_EQ(ZEB_SetPolylineType(p, 0), 1);
  EXPECT_EQ(ZEB_GetPolylineType(p), 0);

  ASSERT_EQ(ZEB_SetPolymeshRowSize(p, 5), 1);
  EXPECT_EQ(record(p)->body.Polyline.RowCount, 5);
  // The spline flag redirects the mesh sizes: before it, 5 goes to RowCount; after it, 7 goes to
  // ColumnDensity and the row getter reads RowDensity.
  ASSERT_EQ(ZEB_SetPolylineSplineFlag(p, 1), 1);
  ASSERT_EQ(ZEB_SetPolymeshColumnSize(p, 7), 1);
  EXPECT_EQ(record(p)->body.Polyline.ColumnDensity, 7);
  EXPECT_EQ(ZEB_GetPolymeshRowSize(p), record(p)->body.Polyline.RowDensity);

  Grip* v = make(kEntityVertex);
  // Bits 1, 2, 8 and 16 are unrelated to the type and must survive, while 32 belongs to it and
  // must go when another type is set. Type 4 gives 27 + 192 = 219, and type 0 leaves 27.
  record(v)->body.Vertex.VertexFlags = 1 | 2 | 8 | 16 | 32;
  struct VertexKind {
    int32_t type, flags;
  };
  for (const VertexKind k : {VertexKind{1, 32}, {2, 64}, {3, 128}, {4, 192}, {0, 0}}) {
    ASSERT_EQ(ZEB_SetVertexType(v, k.type), 1);
    EXPECT_EQ(record(v)->body.Vertex.VertexFlags, 1 | 2 | 8 | 16 | k.flags) << k.type;
    EXPECT_EQ(ZEB_GetVertexType(v), k.type);
  }
}

TEST_F(EntityAccessors, VertexTangentWidthsAndCorners) {
  Grip* v = make(kEntityVertex);
  // The tangent is normalized to kTwoPi - 0.5, and the setter also raises its presence bit, 2. The
  // widths below differ: their flag has to be set separately.
  ASSERT_EQ(ZEB_SetVertexTangent(v, -0.5), 1);
  EXPECT_EQ(ZEB_GetVertexTangent(v), kTwoPi - 0.5);
  EXPECT_EQ(ZEB_GetVertexTangentFlag(v), 1);
  EXPECT_EQ(record(v)->body.Vertex.VertexFlags & 2, 2);
  ASSERT_EQ(ZEB_ClearVertexTangentFlag(v), 1);
  EXPECT_EQ(ZEB_GetVertexTangentFlag(v), 0);

  ASSERT_EQ(ZEB_SetVertexStartWidth(v, 0.25), 1);
  EXPECT_EQ(ZEB_GetVertexStartWidth(v), 0.0);  // not present until its flag is set
  ASSERT_EQ(ZEB_SetVertexStartWidthFlag(v, 1), 1);
  EXPECT_EQ(ZEB_GetVertexStartWidth(v), 0.25);
  EXPECT_EQ(ZEB_GetVertexEndWidthFlag(v), 0);

  // The sign of a stored corner marks its edge as invisible: -7 is stored as such, but the getter
  // answers the vertex number 7.
  ASSERT_EQ(ZEB_SetVertexPolyfaceCorner(v, 2, -7), 1);
  EXPECT_EQ(ZEB_GetVertexPolyfaceCorner(v, 2), 7);
  EXPECT_EQ(ZEB_VertexPolyfaceEdgeIsVisible(v, 2), 0);
  EXPECT_EQ(record(v)->OptionalBits & (0x0040 | 0x4000), 0x0040 | 0x4000);
  ASSERT_EQ(ZEB_SetVertexPolyfaceEdgeVisible(v, 2), 1);
  EXPECT_EQ(record(v)->body.Vertex.Corner2, 7);
  ASSERT_EQ(ZEB_SetVertexPolyfaceEdgeInvisible(v, 2), 1);
  EXPECT_EQ(record(v)->body.Vertex.Corner2, -7);
  // Corners are numbered 1 to 4, so the values just outside are refused by both getter and setter.
  for (int32_t n : {0, 5}) {
    EXPECT_EQ(ZEB_GetVertexPolyfaceCorner(v, n), 0);
    EXPECT_EQ(ZEB_SetVertexPolyfaceCorner(v, n, 1), 0);
  }
}

TEST_F(EntityAccessors, FaceCornersAndEdges) {
  Grip* f = make(kEntity3dFace);
  const double p[3] = {4, 5, 6};
  double back[3];
  ASSERT_EQ(ZEB_SetFacePoint(f, 4, p), 1);
  ASSERT_EQ(ZEB_GetFacePoint(f, 4, back), 1);
  EXPECT_EQ(back[2], 6);
  EXPECT_EQ(ZEB_GetFacePoint(f, 5, back), 0);
  ASSERT_EQ(ZEB_SetFaceEdgeInvisible(f, 3), 1);
  // Edge n uses bit n - 1, so hiding edge 3 stores 4.
  EXPECT_EQ(record(f)->body.Face3d.InvisibleEdges, 4);
  EXPECT_EQ(ZEB_FaceEdgeVisible(f, 3), 0);
  EXPECT_EQ(ZEB_FaceEdgeVisible(f, 2), 1);
  // An edge number out of range reads as visible, while the setter below refuses it.
  EXPECT_EQ(ZEB_FaceEdgeVisible(f, 9), 1);
  EXPECT_EQ(ZEB_SetFaceEdgeInvisible(f, 9), 0);
  ASSERT_EQ(ZEB_SetFaceEdgeVisible(f, 3), 1);
  EXPECT_EQ(record(f)->body.Face3d.InvisibleEdges, 0);
  Grip* trace = make(kEntityTrace);
  EXPECT_EQ(ZEB_GetTracePoint(trace, 0, back), 0);
}

TEST_F(EntityAccessors, BlockExternalReferenceTextsReportTheirBit) {
  Grip* b = make(kEntityBlock);
  char text[kInterfaceTextLimit + 1];
  EXPECT_EQ(ZEB_GetBlockXrefName(b, text), 0);
  ASSERT_EQ(ZEB_SetBlockXrefName(b, "PLAN"), 1);
  // Success is reported as a bit, not as 1: 4 for the name and 2 for the path.
  EXPECT_EQ(ZEB_GetBlockXrefName(b, text), 4);
  EXPECT_STREQ(text, "PLAN");
  ASSERT_EQ(ZEB_SetBlockXrefPath(b, "c:\\plan.dwg"), 1);
  EXPECT_EQ(ZEB_GetBlockXrefPath(b, text), 2);
  // Emptying the name must not disturb the path, whose 11 characters are still there.
  ASSERT_EQ(ZEB_SetBlockXrefName(b, ""), 1);
  EXPECT_EQ(ZEB_GetBlockXrefNameLength(b), 0);
  EXPECT_EQ(ZEB_GetBlockXrefPathLength(b), 11);
}

TEST_F(EntityAccessors, ExtendedDataItemsOfEveryKind) {
  Grip* e = make(kEntityLine);
  EXPECT_EQ(ZEB_HasExtendedData(e), 0);
  EXPECT_EQ(ZEB_GetExtendedDataPosition(e), -1);
  const double v[3] = {1, 2, 3};
  const unsigned char raw[3] = {7, 8, 9};
  const unsigned char handle[8] = {0, 0, 0, 0, 0, 0, 1, 2};
  // The last argument is the put mode, and 0 appends, so the nine items end up in the order of
  // these calls, at positions 0 to 8.
  ASSERT_EQ(ZEB_SetExtendedDataString(e, 1000, "note", 0), 1);
  // The character is neither brace; the item has just two states, and this one reads back as '}'
  // further down.
  ASSERT_EQ(ZEB_SetExtendedDataControl(e, 1002, 'x', 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataLayer(e, 1003, 0, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataRawData(e, 1004, 3, raw, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataHandle(e, 1005, handle, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataVector(e, 1011, v, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataDouble(e, 1041, 2.5, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataShort(e, 1070, -3, 0), 1);
  ASSERT_EQ(ZEB_SetExtendedDataLong(e, 1071, 70000, 0), 1);
  EXPECT_EQ(ZEB_HasExtendedData(e), 1);

  EXPECT_EQ(ZEB_SetExtendedDataPosition(e, 0), 0);
  // The items were appended in the order of their type numbers, so the item at position i has type
  // i + 1.
  const int32_t types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(ZEB_GetExtendedDataType(e), types[i]) << i;
    EXPECT_EQ(ZEB_GetExtendedDataPosition(e), i);
    ZEB_NextExtendedData(e);
  }
  char text[kInterfaceTextLimit + 1];
  ZEB_SetExtendedDataPosition(e, 0);
  ASSERT_EQ(ZEB_GetExtendedDataString(e, text), 1);
  EXPECT_STREQ(text, "note");
  ZEB_SetExtendedDataPosition(e, 1);
  EXPECT_EQ(ZEB_GetExtendedDataControl(e), '}');
  ZEB_SetExtendedDataPosition(e, 3);
  int32_t length = 0;
  unsigned char bytes[256];
  ASSERT_EQ(ZEB_GetExtendedDataRawData(e, &length, bytes), 1);
  EXPECT_EQ(length, 3);
  ZEB_SetExtendedDataPosition(e, 6);
  EXPECT_EQ(ZEB_GetExtendedDataDouble(e), 2.5);
  ZEB_SetExtendedDataPosition(e, 8);
  EXPECT_EQ(ZEB_GetExtendedDataLong(e), 70000);

  // Replacing keeps the kind of the current item.
  ZEB_SetExtendedDataPosition(e, 7);
  // Mode 2 replaces the current item. Group 1060 may take the place of 1070 because both hold a
  // short; the long tried next is another kind and is refused.
  ASSERT_EQ(ZEB_SetExtendedDataShort(e, 1060, 12, 2), 1);
  EXPECT_EQ(ZEB_GetExtendedDataShort(e), 12);
  EXPECT_EQ(ZEB_SetExtendedDataLong(e, 1071, 1, 2), 0);
  EXPECT_EQ(ZEB_GetError(e), kErrXdataKind);
  // 999 and 1072 lie outside the extended data groups, and 1006 is refused for a vector as well.
  // The error is cleared each time so that the code read belongs to the current group.
  for (int32_t group : {999, 1006, 1072}) {
    ZEB_ClearError(e);
    EXPECT_EQ(ZEB_SetExtendedDataVector(e, group, v, 0), 0) << group;
    EXPECT_EQ(ZEB_GetError(e), kErrXdataGroup) << group;
  }
  ASSERT_EQ(ZEB_RemoveExtendedData(e), 1);
  // The short at position 7 is gone and the long behind it has moved up, so the current item is
  // now of type 9.
  EXPECT_EQ(ZEB_GetExtendedDataType(e), 9);
}

TEST_F(EntityAccessors, ExtendedDataTextsLongerThanAnItemAreCut) {
  Grip* e = make(kEntityLine);
  // An item stores its length in one byte, so 300 characters are cut to 255, one less than the
  // interface limit for other texts.
  ASSERT_EQ(ZEB_SetExtendedDataString(e, 1000, std::string(300, 'z').c_str(), 0), 1);
  EXPECT_EQ(ZEB_GetError(e), kErrStringCut);
  ZEB_SetExtendedDataPosition(e, 0);
  EXPECT_EQ(ZEB_GetExtendedDataStringLength(e), 255);
}

TEST(ColorConversion, IndexesOutsideThePaletteAnswerZero) {
  int16_t r = -1, g = -1, b = -1;
  EXPECT_EQ(ZEB_AcadColor2RGB(1, 0, &r, &g, &b), 1);
  EXPECT_EQ(r, 255);
  // Null is accepted for components the caller doesn't want.
  EXPECT_EQ(ZEB_AcadColor2RGB16(5, 1, nullptr, &g, nullptr), 1);
  for (int32_t index : {-1, 256}) {
    r = -1;
    EXPECT_EQ(ZEB_AcadColor2RGB(index, 0, &r, &g, &b), 0);
    // A refused index must leave the outputs as they were, so r still holds the -1 set before the
    // call.
    EXPECT_EQ(r, -1);
  }
}

// These exports answer 0 without using the grip, so even a null one is accepted.
TEST(EntityStubs, AnswerZeroOnAnyGrip) {
  double xyz[3];
  EXPECT_EQ(ZEB_GetEllipseCenter(nullptr, xyz), 0);
  EXPECT_EQ(ZEB_GetMLineScale(nullptr), 0.0);
  EXPECT_EQ(ZEB_SetToleranceString(nullptr, "x"), 0);
}

}  // namespace
