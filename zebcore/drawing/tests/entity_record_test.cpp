/*
 * Checks how entity records are created, defaulted, copied and freed, how handles are stored and
 * counted, and how presence bits are derived from field values. Tests that need a heap record take
 * it from zeb_NewEntityRecord, either with defaults or cloned from a source record, change a few
 * fields, and return it to zeb_FreeEntityRecord under the same type number. The presence tests put
 * a call to the rules in between and then read EntityFlags, ExtraFlags and OptionalBits. Those
 * rules depend on the release, on whether handling is on, and for viewports on whether the record
 * sits in a block.
 */
#include "entity_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database.h"
#include "engine_memory.h"
#include "entity_drawing.h"
#include "header_vars.h"
#include "smartheap.h"
#include "xdata.h"

namespace {

// A record as a new one of the type must look, written out from the record layouts by hand.
EntityRecord expectedDefaults(int type) {
  // The result is compared by memcmp, so each byte counts, padding included. Clearing the whole
  // struct first gives those bytes a known value; the assignments below then set just what differs
  // from zero.
  EntityRecord e;
  std::memset(&e, 0, sizeof e);
  // With these two values the presence rules leave the colour and linetype bits clear, as the "new
  // text by layer" row shows. Zero would not do as a neutral start, because it is a different
  // value from either default.
  e.Color = 65535;
  e.LineType = 32767;
  const Vec3 up{0, 0, 1};
  EntityBody& b = e.body;
  switch (type) {
    case kEntityLine: case kEntity3dLine: b.Line.Normal = up; break;
    case kEntityPoint: b.Point.Normal = up; break;
    case kEntityCircle: b.Circle.Radius = 1.0; b.Circle.Normal = up; break;
    case kEntityArc: b.Arc.Radius = 1.0; b.Arc.Normal = up; break;
    // Style starts at -1, not 0. The presence rule for shapes compares it with 0, so even an
    // untouched shape ends up with optional bit 0x0002.
    case kEntityShape:
      b.Shape.XScale = 1.0; b.Shape.Normal = up; b.Shape.Number = -1; b.Shape.Style = -1;
      break;
    case kEntityText: b.Text.Height = 0.18; b.Text.XScale = 1.0; b.Text.Normal = up; break;
    case kEntityAttdef: case kEntityAttrib:
      b.Attdef.Height = 1.0; b.Attdef.XScale = 1.0; b.Attdef.Normal = up;
      break;
    case kEntityTrace: case kEntitySolid: b.Trace.Normal = up; break;
    case kEntityInsert:
      b.Insert.ScaleX = b.Insert.ScaleY = b.Insert.ScaleZ = 1.0;
      b.Insert.Normal = up; b.Insert.Columns = 1; b.Insert.Rows = 1;
      break;
    // This default goes into the common EntityFlags and not into the body. The polyline row of the
    // presence table expects 0x80 to survive the rules.
    case kEntityPolyline: e.EntityFlags = 0x0080; b.Polyline.Normal = up; break;
    case kEntityVertex: b.Vertex.Normal = up; break;
    case kEntity3dFace: b.Face3d.Normal = up; break;
    case kEntityDimension:
      b.Dimension.Normal = up; b.Dimension.Style = -1;
      b.Dimension.ScaleX = b.Dimension.ScaleY = b.Dimension.ScaleZ = 1.0;
      break;
    case kEntityViewport: b.Viewport.Normal = up; b.Viewport.VpentFlags = 1; break;
    default: break;  // BLOCK, ENDBLK, SEQEND: the common fields only
  }
  return e;
}

// Type numbers 1 to 24 without 5, 6, 10 and 18, which have a name in the table but no record. A
// type that gains a record must be added here and removed from the list in the next test but one.
const std::vector<int> kHeldTypes = {1, 2, 3, 4, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24};

// Compares whole records byte by byte, so a field that is missing from expectedDefaults or set by
// mistake in the library shows up whatever its position. The layout name in the trace tells which
// type failed.
TEST(EntityRecordDefaults, EveryTypeStartsFromItsLayoutDefaults) {
  for (int type : kHeldTypes) {
    SCOPED_TRACE(zeb_EntityLayout(type)->name);
    EntityRecord* r = zeb_NewEntityRecord(type, nullptr, nullptr, false);
    ASSERT_NE(r, nullptr);
    EntityRecord e = expectedDefaults(type);
    EXPECT_EQ(std::memcmp(r, &e, sizeof e), 0);
    zeb_FreeEntityRecord(type, r);
  }
}

TEST(EntityRecordDefaults, TypesWithoutRecordsGetNone) {
  for (int type : {-1, 0, 5, 6, 10, 18, 25, 128}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(zeb_NewEntityRecord(type, nullptr, nullptr, false), nullptr);
  }
}

// Calls zeb_EntityDefaults directly on a record whose Elevation is already 4.5, because a new
// record has elevation 0 and would hide the copying. First, Second and Group12 take the elevation
// as their z, while Group13 keeps 0.
TEST(EntityRecordDefaults, DimensionPointsStartAtTheElevation) {
  EntityRecord r;
  std::memset(&r, 0, sizeof r);
  r.Elevation = 4.5;
  zeb_EntityDefaults(kEntityDimension, &r);
  EXPECT_EQ(r.body.Dimension.First.z, 4.5);
  EXPECT_EQ(r.body.Dimension.Second.z, 4.5);
  EXPECT_EQ(r.body.Dimension.Group12.z, 4.5);
  EXPECT_EQ(r.body.Dimension.Group13.z, 0.0);
}

TEST(EntityNameTable, NamesAreIndexedByTypeAndFoundExactly) {
  const char* names[] = {"NONE", "LINE", "POINT", "CIRCLE", "SHAPE", "TYPE5", "TYPE6", "TEXT", "ARC",
                         "TRACE", "TYPE10", "SOLID", "BLOCK", "ENDBLK", "INSERT", "ATTDEF", "ATTRIB",
                         "SEQEND", "TEMP", "POLYLINE", "VERTEX", "3DLINE", "3DFACE", "DIMENSION", "VIEWPORT"};
  // Goes both ways for each index: number to name, then the same name back to the number. A
  // swapped pair of table rows would therefore fail twice.
  for (int t = 0; t < 25; ++t) {
    SCOPED_TRACE(names[t]);
    ASSERT_NE(zeb_EntityLayout(t), nullptr);
    EXPECT_STREQ(zeb_EntityLayout(t)->name, names[t]);
    EXPECT_EQ(zeb_EntityTypeFromName(names[t]), t);
  }
  EXPECT_EQ(zeb_EntityLayout(25), nullptr);
  EXPECT_EQ(zeb_EntityLayout(-1), nullptr);
  // Lookup is case-sensitive, and -1 is the answer for an unknown name as well as for null. Zero
  // cannot serve for that, since it is the index of "NONE".
  EXPECT_EQ(zeb_EntityTypeFromName("line"), -1);
  EXPECT_EQ(zeb_EntityTypeFromName("ELLIPSE"), -1);
  EXPECT_EQ(zeb_EntityTypeFromName(nullptr), -1);
}

// Passing a source as the second argument makes a clone. Different pointers prove that text and
// extended data were duplicated, and reading the clone after the source has been freed proves that
// nothing is shared between them.
TEST(EntityRecordCopy, ACopyOwnsItsTextsAndExtendedData) {
  EntityRecord* source = zeb_NewEntityRecord(kEntityAttdef, nullptr, nullptr, false);
  source->body.Attdef.String = zeb_Strdup("value");
  source->body.Attdef.Tag = zeb_Strdup("TAG");
  source->Xdata = zeb_NewXdataBuffer(16);
  zeb_PutXdataShort(source->Xdata, 7, 1070, kXdataAppend);
  EntityRecord* copy = zeb_NewEntityRecord(kEntityAttdef, source, nullptr, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->body.Attdef.String, source->body.Attdef.String);
  EXPECT_NE(copy->Xdata, source->Xdata);
  zeb_FreeEntityRecord(kEntityAttdef, source);  // the copy must not depend on the source
  EXPECT_STREQ(copy->body.Attdef.String, "value");
  EXPECT_STREQ(copy->body.Attdef.Tag, "TAG");
  // Prompt was never set in the source, so the clone must hold null too, not a newly allocated
  // empty string.
  EXPECT_EQ(copy->body.Attdef.Prompt, nullptr);
  EXPECT_EQ(zeb_GetXdataShort(copy->Xdata), 7);
  zeb_FreeEntityRecord(kEntityAttdef, copy);
}

// Moves the simulated allocation failure along from n = 1 to 4 while cloning a record that owns
// both a text and an extended data buffer. Either outcome is accepted, null or a clone, but a
// clone must be complete and no block may stay allocated.
TEST(EntityRecordCopy, RunningOutOfMemoryAtAnyStepLeavesNothingBehind) {
  EntityRecord* source = zeb_NewEntityRecord(kEntityDimension, nullptr, nullptr, false);
  source->body.Dimension.Text = zeb_Strdup("<>");
  source->Xdata = zeb_NewXdataBuffer(16);
  zeb_PutXdataString(source->Xdata, "x", 1000, kXdataAppend, nullptr);
  // Counted after the source has been fully built, so its own blocks belong to the baseline and
  // each round has to come back to exactly this number.
  const long liveBefore = MemTestLiveBlocks();
  for (unsigned long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    MemTestFailAfter(n, 0);
    EntityRecord* copy = zeb_NewEntityRecord(kEntityDimension, source, nullptr, false);
    // The failure setting is reset straight after the call, so that it cannot disturb the checks
    // or the next round.
    MemTestFailAfter(0, 0);
    if (copy != nullptr) {
      EXPECT_STREQ(copy->body.Dimension.Text, "<>");
      EXPECT_EQ(zeb_GetXdataSize(copy->Xdata), 3);
      zeb_FreeEntityRecord(kEntityDimension, copy);
    }
    EXPECT_EQ(MemTestLiveBlocks(), liveBefore);
  }
  zeb_FreeEntityRecord(kEntityDimension, source);
}

// The eight bytes are counted up with the last one lowest, and a carry moves towards the front: 12
// FF FF becomes 13 00 00. At eight times FF the seed wraps round to all zeros.
TEST(EntityHandles, TheSeedCountsAsOneBigEndianNumber) {
  using Seed = std::vector<uint8_t>;
  const std::vector<std::pair<Seed, Seed>> cases = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {{0, 0, 0, 0, 0, 0, 0, 0xFF}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {{0, 0, 0, 0, 0, 0x12, 0xFF, 0xFF}, {0, 0, 0, 0, 0, 0x13, 0, 0}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The pair is taken by value because zeb_IncrementHandleSeed changes the bytes in place and the
  // table is const.
  for (auto [seed, next] : cases) {
    zeb_IncrementHandleSeed(seed.data());
    EXPECT_EQ(seed, next);
  }
}

// Only zeros in front are dropped; later ones belong to the value. In 00 10 00 00 00 00 00 00 one
// byte goes and seven remain, and an all-zero handle has length 0.
TEST(EntityHandles, LeadingZeroBytesAreNotKept) {
  struct Case {
    std::vector<uint8_t> bytes;
    int length;
    std::vector<uint8_t> kept;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0, 0, 0xFF}, 1, {0xFF}},
      {{0, 0, 0, 0, 0, 0, 0x12, 0x2A}, 2, {0x12, 0x2A}},
      {{0, 0x10, 0, 0, 0, 0, 0, 0}, 7, {0x10, 0, 0, 0, 0, 0, 0}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    EntityRecord r;
    // Filling the record with 0xAB makes leftovers visible: the handle bytes behind the kept ones
    // must have been cleared, not just left out of the length.
    std::memset(&r, 0xAB, sizeof r);
    zeb_SetHandleBytes(&r, c.bytes.data());
    EXPECT_EQ(r.HandleLength, c.length);
    EXPECT_EQ(std::vector<uint8_t>(r.Handle, r.Handle + r.HandleLength), c.kept);
    for (int i = r.HandleLength; i < 8; ++i) EXPECT_EQ(r.Handle[i], 0);
  }
}

// One row of the table below. The setup function edits a default record, then flags is compared
// under flagMask, so a row can ignore bits it does not concern, whereas optional must match in
// full.
struct PresenceCase {
  const char* name;
  int type;
  int release;
  std::function<void(EntityRecord&)> setup;
  uint16_t flagMask;  // EntityFlags bits checked
  uint16_t flags;
  uint16_t optional;  // OptionalBits, checked whole
  // Rows that leave out the last two members run with handling on and outside a block. The final
  // row alone turns handling off.
  int handling = 1;
  bool inBlock = false;
};

TEST(EntityPresence, BitsFollowTheValuesPerRelease) {
  // As the rows use them: b0 is set for a colour, b1 for a linetype, b2 for elevation or flatness,
  // b5 for a handle and b6 for the extra flags. b3 stays clear for a thickness of -0.0, which
  // compares equal to zero.
  const uint16_t b0 = 0x01, b1 = 0x02, b2 = 0x04, b3 = 0x08, b5 = 0x20, b6 = 0x40;
  // OptionalBits is partly recomputed and partly carried over. Text starts with 0x0041 and
  // VertJust 2 and ends with 0x0140: 0x0040 is kept, 0x0001 is dropped because the values do not
  // call for it, and 0x0100 is new. The release matters as well: a flat line sets b2 at release 10
  // but not at 9, and a 3dline with Second.z = 3 gets optional bit 0x0002 at 9.
  const std::vector<PresenceCase> cases = {
      {"new text by layer", kEntityText, 11, [](EntityRecord&) {}, b0 | b1 | b2 | b3, 0, 0},
      {"colour, linetype, thickness, elevation", kEntityCircle, 11,
       [](EntityRecord& r) { r.Color = 3; r.LineType = 32766; r.Thickness = -0.0; r.Elevation = 2; },
       b0 | b1 | b2 | b3, b0 | b1 | b2, 0},
      {"flat line release 10", kEntityLine, 10,
       [](EntityRecord& r) { r.body.Line.Second = {1, 1, 0}; }, b2, b2, 0},
      {"flat line release 9", kEntityLine, 9,
       [](EntityRecord& r) { r.body.Line.Second = {1, 1, 0}; }, b2, 0, 0},
      {"raised line release 9 flags the first z", kEntityLine, 9,
       [](EntityRecord& r) { r.body.Line.First.z = 3; r.OptionalBits = 3; }, b2, b2, 0},
      {"3dline release 9 flags each z", kEntity3dLine, 9,
       [](EntityRecord& r) { r.body.Line.Second.z = 3; }, b2, 0, 0x0002},
      {"tilted line below 10 keeps no normal bit", kEntityLine, 9,
       [](EntityRecord& r) { r.body.Line.Normal = {0, 1, 0}; }, 0, 0, 0},
      {"tilted line release 11", kEntityLine, 11,
       [](EntityRecord& r) { r.body.Line.Normal = {0, 1, 0}; r.body.Line.First.z = 1; }, b2, 0, 0x0001},
      {"point release 11", kEntityPoint, 11,
       [](EntityRecord& r) { r.body.Point.Point = {1, 2, 0}; r.body.Point.Rotation = 0.5; }, b2, b2, 0x0002},
      {"point release 9", kEntityPoint, 9,
       [](EntityRecord& r) { r.body.Point.Point = {1, 2, 0}; r.body.Point.Rotation = 0.5; }, b2, 0, 0},
      {"shape style compares with 0", kEntityShape, 11, [](EntityRecord&) {}, 0, 0, 0x0002},
      {"text keeps its alignment bit", kEntityText, 11,
       [](EntityRecord& r) { r.OptionalBits = 0x0040 | 0x0001; r.body.Text.VertJust = 2; }, 0, 0, 0x0140},
      {"attdef fields", kEntityAttdef, 11,
       [](EntityRecord& r) { r.body.Attdef.FieldLength = 8; r.body.Attdef.XScale = 2; r.OptionalBits = 0x0080; },
       0, 0, 0x0085},
      {"insert scales and grid", kEntityInsert, 11,
       [](EntityRecord& r) { r.body.Insert.ScaleZ = 2; r.body.Insert.Rows = 3; r.body.Insert.Normal = {1, 0, 0}; },
       0, 0, 0x0128},
      {"polyline keeps counts", kEntityPolyline, 11,
       [](EntityRecord& r) { r.OptionalBits = 0x00F0; r.body.Polyline.PolylineFlags = 1; }, 0x80, 0x80, 0x00F1},
      {"vertex tangent gives flag 2", kEntityVertex, 11,
       [](EntityRecord& r) { r.body.Vertex.Tangent = 1.0; r.body.Vertex.Corner3 = -2; r.OptionalBits = 0x0003; },
       0, 0, 0x0003 | 0x0008 | 0x0010 | 0x0080},
      {"flat 3dface release 11", kEntity3dFace, 11,
       [](EntityRecord& r) { r.body.Face3d.InvisibleEdges = 1; r.Elevation = 1; }, b2, b2, 0x0001},
      {"raised 3dface release 11", kEntity3dFace, 11,
       [](EntityRecord& r) { r.body.Face3d.Point2.z = 1; }, b2, 0, 0},
      {"3dface release 9 flags each z", kEntity3dFace, 9,
       [](EntityRecord& r) { r.body.Face3d.Point3.z = 1; r.body.Face3d.InvisibleEdges = 1; r.OptionalBits = 0xFF00; },
       b2, 0, 0x0004},
      {"dimension", kEntityDimension, 11,
       [](EntityRecord& r) {
         r.body.Dimension.Group12 = {0, 0, 5};
         r.body.Dimension.Group14 = {0, 0, 5};
         // Points at a string literal, not at heap memory, so Text has to be set to null before
         // the record is freed. The loop below does this for dimension rows.
         r.body.Dimension.Text = const_cast<char*>("");
         r.body.Dimension.Style = 2;
         r.body.Dimension.Group54 = 1;
       }, 0, 0, 0x0010 | 0x1000 | 0x8000},
      {"dimension style below 10", kEntityDimension, 9,
       [](EntityRecord& r) { r.body.Dimension.Style = 2; r.body.Dimension.Text = const_cast<char*>("x"); },
       0, 0, 0x0004},
      {"block base z never kept; xrefs from 11", kEntityBlock, 11,
       [](EntityRecord& r) { r.OptionalBits = 0x0007; }, 0, 0, 0x0006},
      {"block xrefs below 11", kEntityBlock, 10, [](EntityRecord& r) { r.OptionalBits = 0x0007; }, 0, 0, 0},
      {"paper space from 11", kEntityArc, 11, [](EntityRecord& r) { r.Space = 3; }, b6, b6, 0},
      {"paper space below 11", kEntityArc, 10, [](EntityRecord& r) { r.Space = 3; r.EntityFlags = b6; }, b6, 0, 0},
      {"handle dropped below 10", kEntitySeqend, 9, [](EntityRecord& r) { r.EntityFlags = b5; }, b5, 0, 0},
      {"handle kept as it was at 12", kEntityEndblk, 12, [](EntityRecord& r) { r.EntityFlags = b5; }, b5, b5, 0},
      {"no handle made at 12", kEntityEndblk, 12, [](EntityRecord&) {}, b5, 0, 0},
      {"handle always from 13", kEntityEndblk, 13, [](EntityRecord&) {}, b5, b5, 0},
      {"handle always after 13 too", kEntitySeqend, 14, [](EntityRecord&) {}, b5, b5, 0},
      {"no optional bits before the rows' first release", kEntityText, 2,
       [](EntityRecord& r) { r.OptionalBits = 0x0040; r.body.Text.Rotation = 1; r.body.Text.Style = 2; }, b5, 0, 0},
      {"no handles without handling", kEntityEndblk, 13, [](EntityRecord&) {}, b5, 0, 0, 0},
  };
  for (const PresenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh default record, so bits left by one row cannot leak into the next.
    EntityRecord* r = zeb_NewEntityRecord(c.type, nullptr, nullptr, false);
    c.setup(*r);
    EXPECT_EQ(zeb_ApplyPresenceRules(c.type, r, c.release, c.handling, c.inBlock), 1);
    EXPECT_EQ(r->EntityFlags & c.flagMask, c.flags);
    EXPECT_EQ(r->OptionalBits, c.optional);
    if (c.type == kEntityDimension) r->body.Dimension.Text = nullptr;  // not owned here
    zeb_FreeEntityRecord(c.type, r);
  }
}

// Space is first given the opposite of the expected value, so the rule has to overwrite it both
// ways. In a block it goes from 1 to 0 and VpentFlags drops from its default 1 to 0; outside,
// Space goes from 0 to 1 and raises the extra flag bits.
TEST(EntityPresence, ViewportSpaceDependsOnWhereItIsWritten) {
  for (bool inBlock : {true, false}) {
    SCOPED_TRACE(inBlock);
    EntityRecord* r = zeb_NewEntityRecord(kEntityViewport, nullptr, nullptr, false);
    r->Space = inBlock ? 1 : 0;
    zeb_ApplyPresenceRules(kEntityViewport, r, 11, 1, inBlock);
    EXPECT_EQ(r->Space, inBlock ? 0 : 1);
    EXPECT_EQ(r->body.Viewport.VpentFlags, inBlock ? 0 : 1);
    EXPECT_EQ((r->ExtraFlags & kExtraSpace) != 0, !inBlock);
    EXPECT_EQ((r->EntityFlags & kFlagExtra) != 0, !inBlock);
    zeb_FreeEntityRecord(kEntityViewport, r);
  }
}

TEST(EntityPresence, ExtendedDataBitsFollowTheBuffer) {
  EntityRecord* r = zeb_NewEntityRecord(kEntityLine, nullptr, nullptr, false);
  r->Xdata = zeb_NewXdataBuffer(16);
  zeb_ApplyPresenceRules(kEntityLine, r, 11, 1, false);
  EXPECT_EQ(r->ExtraFlags & kExtraXdata, 0);  // an empty buffer carries nothing
  zeb_PutXdataShort(r->Xdata, 1, 1070, kXdataAppend);
  zeb_ApplyPresenceRules(kEntityLine, r, 11, 1, false);
  EXPECT_EQ(r->ExtraFlags & kExtraXdata, kExtraXdata);
  EXPECT_EQ(r->EntityFlags & kFlagExtra, kFlagExtra);
  // The same record still carries the bits set for release 11, so this call must actively clear
  // them; merely not setting them would fail.
  zeb_ApplyPresenceRules(kEntityLine, r, 10, 1, false);  // no extended data before release 11
  EXPECT_EQ(r->ExtraFlags, 0);
  EXPECT_EQ(r->EntityFlags & kFlagExtra, 0);
  zeb_FreeEntityRecord(kEntityLine, r);
}

// Runs twelve combinations of release, handling and an existing handle flag, and checks that the
// rules driven by a drawing give the same record as the rules given release and handling by hand.
TEST(EntityPresence, ADrawingsRecordFollowsItsReleaseAndHandling) {
  for (int release : {9, 11, 13}) {
    for (int handling : {0, 1}) {
      for (bool handle : {false, true}) {
        SCOPED_TRACE(testing::Message() << "release " << release << " handling " << handling << " handle " << handle);
        DrawingDatabase db{};
        ASSERT_EQ(zeb_NewDrawingInMemory(&db, release), 1);
        int32_t value = handling;
        zeb_AccessHeaderShort(kWrite, &db, hv::Handling, &value);  // always 1 from 13
        EntityRecord* a = zeb_NewEntityRecord(kEntityCircle, nullptr, nullptr, false);
        a->EntityFlags = handle ? kFlagHandle : 0;
        a->Color = 1;
        // Cloned before any rules run, so both records enter their calls in the same state and can
        // be compared byte by byte afterwards.
        EntityRecord* b = zeb_NewEntityRecord(kEntityCircle, a, nullptr, false);
        EXPECT_EQ(zeb_ApplyDrawingPresenceRules(kEntityCircle, a, &db, false), 1);
        // Handling is read back from the drawing instead of reusing the loop variable, since at
        // release 13 the drawing may hold 1 where 0 was written.
        zeb_ApplyPresenceRules(kEntityCircle, b, release, zeb_DrawingHandling(&db), false);
        // At 11 the handle flag survives only if it was set and handling is on. At 9 it is lost in
        // any case, and at 13 it is set even when it was clear before.
        const bool kept = release >= 13 || (release >= 10 && handle && handling != 0);
        EXPECT_EQ(a->EntityFlags, (kept ? kFlagHandle : 0) | kFlagColor);
        EXPECT_EQ(std::memcmp(a, b, sizeof *a), 0);
        EXPECT_EQ(zeb_ApplyDrawingPresenceRules(kEntityCircle, a, nullptr, false), 0);
        zeb_FreeEntityRecord(kEntityCircle, a);
        zeb_FreeEntityRecord(kEntityCircle, b);
        zeb_CloseDrawingDatabase(&db);
      }
    }
  }
}

// The return value 0 says that the type has no rules, yet the bits that release 9 cannot hold are
// still stripped from the common flags. A caller must not read 0 as "record unchanged".
TEST(EntityPresence, TypesWithoutRulesAnswerZeroButLoseReleaseBits) {
  for (int type : {static_cast<int>(kEntityTemp), -1, kEntityTypeCount, 99}) {  // not held, and no type at all
    SCOPED_TRACE(type);
    EntityRecord r;
    std::memset(&r, 0, sizeof r);
    r.EntityFlags = kFlagHandle;
    r.ExtraFlags = 0xFF;
    EXPECT_EQ(zeb_ApplyPresenceRules(type, &r, 9, 1, false), 0);
    EXPECT_EQ(r.EntityFlags, 0);
    EXPECT_EQ(r.ExtraFlags, 0);
  }
}

}  // namespace
