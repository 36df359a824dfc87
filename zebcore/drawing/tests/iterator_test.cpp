// Iterators, entity grips and table grips over in-memory drawings whose entities come from a scripted
// entity step in place of a file reader.
#include "iterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cursor.h"
#include "database.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "grip.h"
#include "header_vars.h"
#include "smartheap.h"
#include "stream.h"
#include "table_fields.h"
#include "test_files.h"
#include "xdata.h"

namespace {

// One step of the script: what the fake reader delivers and answers.
struct Step {
  // Codes below kStepSkipped, such as the end and failure codes, go straight back to the caller.
  // The others also fill in the cursor's record.
  int32_t result;
  int type = kEntityLine;
  const char* text = nullptr;  // TEXT string, also stored as an extended-data string
  int32_t cause = 0;           // error raised before a failure
};

// The script and its position are globals shared by every cursor that reads through scriptedStep.
// A cursor made beside an iterator therefore takes the step the iterator would have read next.
std::vector<Step> g_script;
size_t g_next = 0;

// Stands in for the reader's step function. It takes one step off the script per call and keeps
// answering kStepEnd once the script has run out, so a script needs no explicit end.
int32_t scriptedStep(EntityCursor* cursor) {
  if (g_next >= g_script.size()) return kStepEnd;
  const Step& s = g_script[g_next++];
  // The cause goes into the global error before the result is looked at, so it is already set when
  // the iterator learns of the failure and decides which error to keep.
  if (s.cause) zeb_SetGlobalError(s.cause);
  if (s.result < kStepSkipped) return s.result;
  cursor->type = static_cast<int16_t>(s.type);
  EntityRecord* r = cursor->record;
  // The defaults go in first because the record may still hold the previous step's entity. The
  // text and extended data below are then set on top of them.
  zeb_EntityDefaults(s.type, r);
  if (s.text && s.type == kEntityText) {
    r->body.Text.String = zeb_Strdup(s.text);
    r->Xdata = zeb_NewXdataBuffer(0);
    // Group 1000 is plain text and needs no table lookup, so no drawing is passed. The 1001
    // strings further down are application names and do need one.
    zeb_PutXdataString(r->Xdata, s.text, 1000, kXdataAppend, nullptr);
  }
  return s.result;
}

// A drawing grip on an in-memory drawing read through the scripted step.
struct Drawing {
  DrawingObject* object = zeb_NewDrawingObject();
  Grip* grip = zeb_NewGrip();
  explicit Drawing(int release = 11, int32_t kind = kGripDxfRead) {
    zeb_NewDrawingInMemory(&object->db, release);
    // Format 2 matches the slot in which zeb_SetEntityStep registers the scripted step below. With
    // different numbers, cursors on this drawing would not reach the script.
    object->db.format = 2;
    zeb_SetGripKind(grip, kind);
    grip->object = object;
    zeb_SetEntityStep(2, scriptedStep);
  }
  ~Drawing() { release(); }
  // The null check on object makes a second call harmless and covers the grip as well, since both
  // are freed together and only object is cleared.
  void release() {
    if (object == nullptr) return;
    zeb_FreeDrawingObject(object);
    object = nullptr;
    zeb_FreeGrip(grip);
  }
  DrawingDatabase* db() { return &object->db; }
  // First argument 2 writes the variable and 1 reads it, as seed() does below. A failed ASSERT
  // here leaves only this helper: the failure is recorded, but the calling test runs on.
  void setShort(int32_t id, int32_t value) { ASSERT_EQ(zeb_AccessHeaderShort(2, db(), id, &value), 0); }
  // The call is told the length is 8, so the vector must hold at least eight bytes. They run from
  // the highest to the lowest: 0x10 is written as seven zeros and then 0x10.
  void setSeed(std::vector<uint8_t> seed) { ASSERT_EQ(zeb_AccessHeaderBytes(2, db(), hv::Handseed, seed.data(), 8), 0); }
  std::vector<uint8_t> seed() {
    std::vector<uint8_t> s(8);
    zeb_AccessHeaderBytes(1, db(), hv::Handseed, s.data(), 8);
    return s;
  }
};

// Replaces whatever is left of the old script and starts again at its first step. Call it before
// the first read that should see the new steps.
void script(std::vector<Step> steps) {
  g_script = std::move(steps);
  g_next = 0;
}

// Walks the iterator to its first empty answer; answers the types delivered.
std::vector<int> drain(Grip* iterator, std::vector<Grip*>* keep = nullptr) {
  std::vector<int> types;
  while (Grip* e = ZEB_GetNextEntity(iterator)) {
    types.push_back(ZEB_GetEntityType(e));
    // With keep, the grips pass to the caller, who must release them. Without it, each one is
    // released as soon as its type is noted.
    if (keep) keep->push_back(e);
    else ZEB_ReleaseGrip(e);
  }
  return types;
}

TEST(EntityIterator, EntitySectionEndsQuietlyTwiceThenWithError7) {
  Drawing d;
  // Taken once the drawing exists, so its own grip is part of the baseline and only the iterator
  // and the entities have to be given back.
  const int32_t baseline = ZEB_GetGripCount();
  // Six steps give three entities, because the two skipped steps are passed over inside
  // ZEB_GetNextEntity and never reach the caller.
  script({{kStepEntity, kEntityLine}, {kStepSkipped}, {kStepEntity, kEntityText, "hello"},
          {kStepInsert, kEntityInsert}, {kStepSkipped}, {kStepEnd}});
  Grip* it = ZEB_OpenEntitySection(d.grip);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(ZEB_GetGripType(it), kGripEntityIterator);
  std::vector<Grip*> entities;
  EXPECT_EQ(drain(it, &entities), (std::vector<int>{kEntityLine, kEntityText, kEntityInsert}));
  EXPECT_EQ(ZEB_GetError(it), 0);
  // drain() has already used up the first empty answer. This is the second and still quiet one;
  // the third, below, is the first to set kErrNextEntity.
  EXPECT_EQ(ZEB_GetNextEntity(it), nullptr);
  EXPECT_EQ(ZEB_GetError(it), 0);
  EXPECT_EQ(ZEB_GetNextEntity(it), nullptr);
  EXPECT_EQ(ZEB_GetError(it), kErrNextEntity);
  ZEB_ReleaseGrip(it);
  // Entities are copies: they outlive the iterator and the scratch record's later reads.
  EntityRecord* text = zeb_TextRecord(entities[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->body.Text.String, "hello");
  // Seven bytes are the five letters of "hello" plus two bytes stored with them.
  EXPECT_EQ(zeb_GetXdataSize(text->Xdata), 7);
  EXPECT_EQ(ZEB_GetEntityDrawing(entities[0]), d.grip);
  for (Grip* e : entities) ZEB_ReleaseGrip(e);
  EXPECT_EQ(ZEB_GetGripCount(), baseline);
}

TEST(EntityIterator, BlockEndsAfterItsEndblkWithOneQuietAnswer) {
  Drawing d;
  ASSERT_EQ(zeb_AppendTableRecords(d.db(), kBlockTable, 2), 0);
  int32_t address = 10;
  // Only block 0 is given an address, and it is the only one opened here.
  ASSERT_EQ(zeb_AccessTableLong(2, d.db(), tf::BlockAddress, 0, &address), 0);
  // kStepLast still delivers its entity but ends the block. The step after it must stay unread:
  // were it delivered, drain() would return a fourth type.
  script({{kStepBlock, kEntityBlock}, {kStepEntity, kEntityCircle}, {kStepLast, kEntityEndblk}, {kStepEntity}});
  Grip* it = ZEB_OpenBlock(d.grip, 0);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(ZEB_GetGripType(it), kGripBlockIterator);
  EXPECT_EQ(drain(it), (std::vector<int>{kEntityBlock, kEntityCircle, kEntityEndblk}));
  EXPECT_EQ(ZEB_GetError(it), 0);
  // A block allows one quiet answer, already taken by drain(), so this call is the one that fails.
  // The entity section allows two.
  EXPECT_EQ(ZEB_GetNextEntity(it), nullptr);
  EXPECT_EQ(ZEB_GetError(it), kErrNextEntity);
  ZEB_ReleaseGrip(it);
}

TEST(EntityIterator, PurgedOrAbsentBlocksFailWith16AndLeaveNoGrip) {
  Drawing d;
  ASSERT_EQ(zeb_AppendTableRecords(d.db(), kBlockTable, 2), 0);
  for (int32_t i = 0; i < 2; ++i) {
    // Both blocks get an address, 10 and 20, so the flag set below is what sets block 1 apart from
    // a block that could be opened.
    int32_t address = 10 * (i + 1);
    zeb_AccessTableLong(2, d.db(), tf::BlockAddress, i, &address);
  }
  int8_t purged = static_cast<int8_t>(0x80);
  ASSERT_EQ(zeb_AccessTableByte(2, d.db(), tf::BlockFlags, 1, &purged), 0);
  const int32_t baseline = ZEB_GetGripCount();
  // Index 1 is the purged block, 2 is one past the last record, and -1 and 1000 lie well outside
  // the table. All four must give the same error.
  for (int32_t index : {1, 2, -1, 1000}) {
    SCOPED_TRACE(index);
    zeb_SetGlobalError(0);
    EXPECT_EQ(ZEB_OpenBlock(d.grip, index), nullptr);
    EXPECT_EQ(ZEB_GetError(nullptr), kErrNoSuchEntry);
    EXPECT_EQ(ZEB_GetGripCount(), baseline);
  }
}

TEST(EntityIterator, ReaderFailuresReportError7AndKeepTheCause) {
  struct Case {
    int32_t cause;
    int32_t lastError;
  };
  // The iterator itself reports kErrNextEntity in every case; the global error differs. Truncation
  // and bad DXF structure stay visible there, while a file-open error, or no cause at all, gives
  // way to kErrNextEntity.
  for (Case c : {Case{kErrTruncated, kErrTruncated}, Case{kErrDxfStructure, kErrDxfStructure},
                 Case{kErrOpenFile, kErrNextEntity}, Case{0, kErrNextEntity}}) {
    SCOPED_TRACE(c.cause);
    Drawing d;
    // Type 0 is a filler: scriptedStep returns on a failure before it looks at the type.
    script({{kStepEntity}, {kStepFailed, 0, nullptr, c.cause}});
    Grip* it = ZEB_OpenEntitySection(d.grip);
    Grip* first = ZEB_GetNextEntity(it);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(ZEB_GetNextEntity(it), nullptr);
    EXPECT_EQ(ZEB_GetError(it), kErrNextEntity);
    EXPECT_EQ(ZEB_GetError(nullptr), c.lastError);
    ZEB_ReleaseGrip(first);
    ZEB_ReleaseGrip(it);
  }
}

TEST(EntityIterator, AWarningReachesTheEntityGrip) {
  Drawing d;
  script({{kStepWarning, kEntityArc}, {kStepEntity, kEntityArc}});
  Grip* it = ZEB_OpenEntitySection(d.grip);
  Grip* warned = ZEB_GetNextEntity(it);
  Grip* clean = ZEB_GetNextEntity(it);
  // The warning belongs to the one entity that was read with it. Neither the next entity of the
  // same type nor the iterator may pick it up.
  EXPECT_EQ(ZEB_GetError(warned), kErrWarning);
  EXPECT_EQ(ZEB_GetError(clean), 0);
  EXPECT_EQ(ZEB_GetError(it), 0);
  for (Grip* g : {warned, clean, it}) ZEB_ReleaseGrip(g);
}

TEST(EntityIterator, RunningOutOfMemoryLeavesNoHalfMadeGrip) {
  Drawing d;
  const int32_t baseline = ZEB_GetGripCount();
  const long blocks = MemTestLiveBlocks();
  bool succeeded = false;
  // Round n makes the n-th allocation fail. Once n is larger than the number of allocations that
  // opening and reading need, the round succeeds, which must happen by round 20.
  for (unsigned long n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    // Set again in each round, since an earlier round may have used up the only step.
    script({{kStepEntity, kEntityText, "t"}});
    zeb_SetGlobalError(0);
    MemTestFailAfter(n, 0);
    Grip* it = ZEB_OpenEntitySection(d.grip);
    Grip* entity = it ? ZEB_GetNextEntity(it) : nullptr;
    // Failing is switched off before any check or release, so that only the two calls under test
    // can meet it.
    MemTestFailAfter(0, 0);
    if (it == nullptr || entity == nullptr) {
      EXPECT_EQ(ZEB_GetError(nullptr), kErrNoMemory);
    }
    succeeded = succeeded || entity != nullptr;
    // Either grip may be null here, depending on which allocation failed, so this also relies on
    // ZEB_ReleaseGrip accepting null.
    ZEB_ReleaseGrip(entity);
    ZEB_ReleaseGrip(it);
    zeb_ReleaseCursorRecord(nullptr);
    // The shared scratch record can still hold the text after the iterator has gone. A throwaway
    // cursor pointed at that record lets its contents be released, without which the block count
    // below would be too high.
    EntityCursor probe{};
    probe.record = zeb_ScratchRecord();
    zeb_ReleaseCursorRecord(&probe);
    EXPECT_EQ(ZEB_GetGripCount(), baseline);
    EXPECT_EQ(MemTestLiveBlocks(), blocks);
  }
  // Without this check the loop could pass with every round failing and a successful read never
  // tried.
  EXPECT_TRUE(succeeded);
}

TEST(EntityIterator, WrongGripsAreRefused) {
  Drawing d;
  Grip* table = ZEB_GetTable(d.grip, kGripLayerTable);
  zeb_SetGlobalError(0);
  // A grip of the wrong kind carries the error itself. With a null grip there is nothing to carry
  // it, so the error is read from the global one below.
  EXPECT_EQ(ZEB_GetNextEntity(table), nullptr);
  EXPECT_EQ(ZEB_GetError(table), kErrWrongKind);
  EXPECT_EQ(ZEB_GetNextEntity(nullptr), nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
  EXPECT_EQ(ZEB_OpenEntitySection(nullptr), nullptr);
  EXPECT_EQ(ZEB_GetEntityType(d.grip), -1);
  ZEB_ReleaseGrip(table);
}

// Every order of releasing a drawing, its iterator and an entity taken from it.
TEST(GripRelease, AnyOrderLeavesNoDanglingUseAndCountsBackToBaseline) {
  enum Item { kDrawing, kIterator, kEntity };
  const std::vector<std::vector<Item>> orders = {
      {kDrawing, kIterator, kEntity}, {kDrawing, kEntity, kIterator}, {kIterator, kDrawing, kEntity},
      {kIterator, kEntity, kDrawing}, {kEntity, kDrawing, kIterator}, {kEntity, kIterator, kDrawing},
  };
  zebtest::TempDir dir;
  // The 64 blanks are never parsed, because entities come from the script. The file only has to
  // exist so that the drawing has a stream to open.
  const std::string file = dir.write("drawing.dxf", std::string(64, ' '));
  for (const auto& order : orders) {
    const int32_t baseline = ZEB_GetGripCount();
    // Made on the heap so that it can be destroyed at its own place in the order, in the middle of
    // the loop below.
    auto* d = new Drawing;
    d->db()->stream = zeb_OpenStream(dir.name(file), 0x42);  // the cursor reads through clones of it
    ASSERT_NE(d->db()->stream, nullptr);
    // The second step is left unread on purpose. When the iterator answers null after the drawing
    // has gone, the script still has an entity to give, so the refusal must come from the
    // iterator.
    script({{kStepEntity, kEntityText, "kept"}, {kStepEntity, kEntityText, "next"}});
    Grip* it = ZEB_OpenEntitySection(d->grip);
    Grip* entity = ZEB_GetNextEntity(it);
    ASSERT_NE(entity, nullptr);
    bool drawingGone = false;
    for (Item item : order) {
      switch (item) {
        case kDrawing:
          delete d;
          drawingGone = true;
          break;
        case kIterator:
          if (drawingGone) {
            EXPECT_EQ(ZEB_GetNextEntity(it), nullptr);  // reads nothing of the freed drawing
            // With the drawing gone there is no quiet answer: the very first call already sets the
            // error.
            EXPECT_EQ(ZEB_GetError(it), kErrNextEntity);
          }
          ZEB_ReleaseGrip(it);
          break;
        case kEntity:
          EXPECT_STREQ(zeb_TextRecord(entity)->body.Text.String, "kept");
          if (drawingGone) {
            // The entity keeps its own text but loses its link to the drawing, and answers null
            // instead of a freed grip.
            EXPECT_EQ(ZEB_GetEntityDrawing(entity), nullptr);
          }
          ZEB_ReleaseGrip(entity);
          break;
      }
    }
    EXPECT_EQ(ZEB_GetGripCount(), baseline);
  }
}

TEST(GripRelease, ACursorNeverFreesTheRecordItBorrows) {
  Drawing d;
  // The iterator takes the first step and the separate cursor below takes the second, so the two
  // strings show which record each read went into.
  script({{kStepEntity, kEntityText, "mine"}, {kStepEntity, kEntityText, "scratch"}});
  Grip* it = ZEB_OpenEntitySection(d.grip);
  Grip* entity = ZEB_GetNextEntity(it);
  EntityCursor* cursor = zeb_NewCursor();
  ASSERT_EQ(zeb_StartCursorOnEntities(cursor, d.db()), 1);
  // The cursor now points at the entity's own record without owning it. The next read has to
  // switch back to the scratch record, or "mine" would be overwritten.
  ASSERT_EQ(zeb_LoadCursorEntity(cursor, entity), 1);
  EXPECT_EQ(cursor->type, kEntityText);
  EXPECT_EQ(zeb_ReadNextEntity(cursor), kStepEntity);  // reads into the scratch record, not the entity's
  EXPECT_STREQ(cursor->record->body.Text.String, "scratch");
  // Loaded again so that the cursor is freed while it is borrowing. The entity's text must still
  // be readable afterwards.
  zeb_LoadCursorEntity(cursor, entity);
  zeb_FreeCursor(cursor);
  EXPECT_STREQ(zeb_TextRecord(entity)->body.Text.String, "mine");
  // There is no cursor to carry the error, so it goes on the entity grip.
  EXPECT_EQ(zeb_LoadCursorEntity(nullptr, entity), 0);
  EXPECT_EQ(ZEB_GetError(entity), kErrBadValue);
  ZEB_ReleaseGrip(entity);
  ZEB_ReleaseGrip(it);
}

TEST(EntityGrips, TypedAccessRaisesError9OnlyOnACleanGrip) {
  Drawing d;
  Grip* circle = zeb_NewEntityGrip(d.grip, kEntityCircle, nullptr);
  Grip* solid = zeb_NewEntityGrip(d.grip, kEntitySolid, nullptr);
  EXPECT_NE(zeb_CircleRecord(circle), nullptr);
  EXPECT_NE(zeb_TraceRecord(solid), nullptr);  // TRACE and SOLID share a family
  EXPECT_EQ(zeb_LineRecord(circle), nullptr);
  EXPECT_EQ(ZEB_GetError(circle), kErrEntityType);
  // A grip that already holds an error keeps it: the wrong-type call below still returns null, but
  // the warning is not replaced by kErrEntityType.
  zeb_SetError(solid, kErrWarning);
  EXPECT_EQ(zeb_TextRecord(solid), nullptr);
  EXPECT_EQ(ZEB_GetError(solid), kErrWarning);
  // The circle still carries kErrEntityType from the call above, and that does not stop a type
  // check that matches.
  EXPECT_EQ(zeb_CheckEntityType(circle, kEntityCircle), 1);
  EXPECT_EQ(zeb_NewEntityGrip(d.grip, kEntityTemp, nullptr), nullptr);
  // True makes the buffer when the entity has none. The call below with false then finds that same
  // buffer, with room for 128 bytes.
  EXPECT_NE(zeb_EntityXdata(circle, true), nullptr);
  EXPECT_EQ(zeb_EntityXdata(circle, false)->capacity, 128);
  ZEB_ReleaseGrip(circle);
  ZEB_ReleaseGrip(solid);
}

TEST(EntityGrips, NewRecordsStartFromTheDrawingsCurrentSettings) {
  Drawing d;
  // Variable 82 sets the colour of new entities. Its value 256 is stored in the record as 65535,
  // whereas an ordinary colour such as 5 below is stored unchanged.
  d.setShort(82, 256);
  Grip* byLayer = zeb_NewEntityGrip(d.grip, kEntityText, nullptr);
  EXPECT_EQ(zeb_AnyEntityRecord(byLayer)->Color, 65535);
  d.setShort(82, 5);
  d.setShort(83, 32766);
  double thickness = 2.5, elevation = -1;
  zeb_AccessHeaderReal(2, d.db(), hv::Thickness, &thickness);
  zeb_AccessHeaderReal(2, d.db(), hv::Elevation, &elevation);
  // The layers are added before variable 62 selects index 2, so that the current layer is one the
  // table has.
  ASSERT_EQ(zeb_AppendTableRecords(d.db(), kLayerTable, 2), 0);
  d.setShort(62, 2);
  Grip* set = zeb_NewEntityGrip(d.grip, kEntityDimension, nullptr);
  const EntityRecord* r = zeb_AnyEntityRecord(set);
  EXPECT_EQ(r->Color, 5);
  EXPECT_EQ(r->LineType, 32766);
  EXPECT_EQ(r->Layer, 2);
  EXPECT_EQ(r->Thickness, 2.5);
  EXPECT_EQ(r->Elevation, -1);
  // The elevation goes into the points inside the body as well as into the record's own Elevation
  // field.
  EXPECT_EQ(r->body.Dimension.Second.z, -1);
  ZEB_ReleaseGrip(byLayer);
  ZEB_ReleaseGrip(set);
}

TEST(EntityGrips, NewHandlesComeFromTheSeed) {
  struct Case {
    int release;
    int handling;
    std::vector<uint8_t> seed, handle, next;
  };
  // A new handle is the seed without its leading zero bytes, and the seed then goes up by one with
  // carry: FF is followed by 01 00, and 12 FF FF FF by 13 00 00 00. With handling off, the entity
  // gets no handle and the seed stays as it was.
  const std::vector<Case> cases = {
      {11, 1, {0, 0, 0, 0, 0, 0, 0, 0xFF}, {0xFF}, {0, 0, 0, 0, 0, 0, 1, 0}},
      {11, 1, {0, 0, 0, 0, 0x12, 0xFF, 0xFF, 0xFF}, {0x12, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0, 0x13, 0, 0, 0}},
      {11, 0, {0, 0, 0, 0, 0, 0, 0, 0x20}, {}, {0, 0, 0, 0, 0, 0, 0, 0x20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handling);
    Drawing d(c.release);
    d.setShort(104, c.handling);
    d.setSeed(c.seed);
    Grip* e = zeb_NewEntityGrip(d.grip, kEntityLine, nullptr);
    const EntityRecord* r = zeb_AnyEntityRecord(e);
    EXPECT_EQ(std::vector<uint8_t>(r->Handle, r->Handle + r->HandleLength), c.handle);
    // The flag and the handle bytes must agree: set when there is a handle, clear when there is
    // none.
    EXPECT_EQ((r->EntityFlags & kFlagHandle) != 0, !c.handle.empty());
    EXPECT_EQ(d.seed(), c.next);
    ZEB_ReleaseGrip(e);
  }
}

TEST(EntityGrips, ADuplicateTakesTheOtherDrawingsNextHandle) {
  Drawing a, b;
  a.setShort(104, 1);
  b.setShort(104, 1);
  a.setSeed({0, 0, 0, 0, 0, 0, 0, 0x10});
  // The seeds differ so that the copy's handle shows its origin: 02 00 can only come from drawing
  // b, whose seed then moves on to 02 01.
  b.setSeed({0, 0, 0, 0, 0, 0, 0x02, 0x00});
  script({{kStepEntity, kEntityText, "copied"}});
  Grip* original = zeb_NewEntityGrip(a.grip, kEntityText, nullptr);
  zeb_TextRecord(original)->body.Text.String = zeb_Strdup("copied");
  Grip* copy = ZEB_DuplicateEntity(original, b.grip);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ZEB_GetEntityDrawing(copy), b.grip);
  const EntityRecord* r = zeb_TextRecord(copy);
  EXPECT_EQ(std::vector<uint8_t>(r->Handle, r->Handle + r->HandleLength), (std::vector<uint8_t>{0x02, 0x00}));
  EXPECT_NE(r->body.Text.String, zeb_TextRecord(original)->body.Text.String);
  EXPECT_EQ(b.seed(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x02, 0x01}));
  // The second argument has to be a drawing grip, so an entity grip in its place is refused.
  EXPECT_EQ(ZEB_DuplicateEntity(original, original), nullptr);
  // The original goes first. The copy's text is read afterwards, which works only because the copy
  // has a string of its own.
  ZEB_ReleaseGrip(original);
  EXPECT_STREQ(r->body.Text.String, "copied");
  ZEB_ReleaseGrip(copy);
}

TEST(TableGrips, EveryKindIsSafeToUseAndRelease) {
  struct Case {
    int32_t kind;
    int32_t gripKind;  // what the grip reports (-1: not a valid grip)
    int32_t added;     // ZEB_AddToTable(grip, 1)
    bool named;        // ZEB_AddTableEntry gives an index
  };
  // A kind that is no table still gives a grip, but one that reports type -1 and refuses both
  // additions. The kGripVpentTable row is the mixed case: it takes new records but no names.
  const std::vector<Case> cases = {
      {kGripLayerTable, kGripLayerTable, 1, true},   {kGripBlockTable, kGripBlockTable, 1, true},
      {kGripLtypeTable, kGripLtypeTable, 1, true},   {kGripAppidTable, kGripAppidTable, 1, true},
      {kGripVpentTable, kGripVpentTable, 1, false},  {kGripNoTable, kGripNoTable, 0, false},
      {0, -1, 0, false},  {22, -1, 0, false},  {-5, -1, 0, false},
      {kGripEntity, -1, 0, false},  {kGripEntityIterator, -1, 0, false},  {kGripDxfRead, -1, 0, false},
  };
  Drawing d;
  const int32_t baseline = ZEB_GetGripCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Grip* table = ZEB_GetTable(d.grip, c.kind);
    // Even the invalid kinds must return a grip here, so the caller has something to query and
    // must release it.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ZEB_GetGripType(table), c.gripKind);
    EXPECT_EQ(ZEB_AddToTable(table, 1), c.added);
    EXPECT_EQ(ZEB_AddTableEntry(table, "NEWNAME") >= 0, c.named);
    EXPECT_EQ(ZEB_GetNextEntity(table), nullptr);
    EXPECT_EQ(ZEB_GetEntityType(table), -1);
    ZEB_ReleaseGrip(table);
    EXPECT_EQ(ZEB_GetGripCount(), baseline);
  }
}

TEST(TableGrips, NamesAreFoundOrAddedOnce) {
  Drawing d;
  Grip* ltype = ZEB_GetTable(d.grip, kGripLtypeTable);
  // BYLAYER and BYBLOCK are answered with fixed numbers, and only in capitals. Other names are
  // searched for without regard to case, which is why "continuous" is found at index 0.
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLtypeTable, "BYLAYER"), 32767);
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLtypeTable, "BYBLOCK"), 32766);
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLtypeTable, "bylayer"), -1);  // searched, not matched
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLtypeTable, "continuous"), 0);
  zeb_SetGlobalError(0);
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripVpentTable, "X"), -1);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLayerTable, nullptr), -1);
  EXPECT_EQ(ZEB_GetError(d.grip), kErrNullArgument);

  // An existing name gives back its index and leaves the count at 1. Only DASHED, which is new,
  // gets index 1 and raises the count to 2.
  EXPECT_EQ(ZEB_AddTableEntry(ltype, "CONTINUOUS"), 0);
  EXPECT_EQ(zeb_TableCount(d.db(), kLtypeTable), 1);
  EXPECT_EQ(ZEB_AddTableEntry(ltype, "DASHED"), 1);
  EXPECT_EQ(zeb_TableCount(d.db(), kLtypeTable), 2);
  EXPECT_EQ(ZEB_AddTableEntry(ltype, "dashed"), 1);
  EXPECT_EQ(ZEB_GetTableNumber(d.grip, kGripLtypeTable, "Dashed"), 1);
  EXPECT_EQ(ZEB_AddTableEntry(ltype, nullptr), -1);
  EXPECT_EQ(ZEB_GetError(ltype), kErrNullArgument);

  zeb_SetGlobalError(0);
  // A count of zero is refused as a bad value and adds nothing, so the table still has two entries
  // below.
  EXPECT_EQ(ZEB_AddToTable(ltype, 0), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadValue);
  EXPECT_EQ(zeb_TableCount(d.db(), kLtypeTable), 2);
  ZEB_ReleaseGrip(ltype);
}

TEST(ExtendedDataNames, AnUnregisteredApplicationIsAddedAndReadsBack) {
  Drawing d(11);
  XdataBuffer* b = zeb_NewXdataBuffer(0);
  const int32_t before = zeb_TableCount(d.db(), kAppidTable);
  EXPECT_EQ(zeb_PutXdataString(b, "ACAD", 1001, kXdataAppend, d.db()), 3);
  EXPECT_EQ(zeb_PutXdataString(b, "MyApp", 1001, kXdataAppend, d.db()), 3);
  // Differs from the name before only in case, so it must find that entry again. The table grows
  // by one, not by two.
  EXPECT_EQ(zeb_PutXdataString(b, "MYAPP", 1001, kXdataAppend, d.db()), 3);
  EXPECT_EQ(zeb_TableCount(d.db(), kAppidTable), before + 1);
  const std::vector<uint8_t> bytes(b->data, b->data + b->used);
  // Each name takes three bytes: the group byte 1, then the table index with its low byte first.
  // ACAD is index 0, and the new application takes the index equal to the old count.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 1, static_cast<uint8_t>(before), 0, 1,
                                         static_cast<uint8_t>(before), 0}));
  zeb_RewindXdata(b);
  char text[300];
  std::vector<std::string> names;
  do {
    ASSERT_EQ(zeb_GetXdataString(b, text, d.db()), 1);
    names.push_back(text);
    EXPECT_EQ(zeb_GetXdataStringLength(b, d.db()), static_cast<int>(std::strlen(text)));
  } while (zeb_NextXdata(b));
  // The buffer stores only indexes, so the text read back is the table's spelling, in capitals,
  // and not "MyApp" as it was passed in.
  EXPECT_EQ(names, (std::vector<std::string>{"ACAD", "MYAPP", "MYAPP"}));
  zeb_FreeXdataBuffer(b);
}

TEST(EntityCursor, BlockBufferFollowsTheBlockSectionSize) {
  // Sections up to 1024 bytes get a buffer of 1024, and larger ones up to 8192 get exactly their
  // own size. From 8193 on the buffer drops to 256.
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 1024}, {500, 1024}, {1024, 1024}, {5000, 5000}, {8192, 8192}, {8193, 256}};
  for (auto [size, buffer] : cases) {
    SCOPED_TRACE(size);
    DrawingDatabase db;
    std::memset(&db, 0, sizeof db);
    db.format = 2;
    // The section runs from the start of the blocks to the start of the entities, so placing these
    // two size bytes apart sets its length.
    db.dxfBlocksStart = 100;
    db.dxfEntityStart = 100 + size;
    EXPECT_EQ(zeb_BlockStreamBufferSize(&db), buffer);
  }
}

TEST(EntityCursor, ProgressIsThePartOfTheRangeRead) {
  zebtest::TempDir dir;
  Drawing d;
  d.db()->stream = zeb_OpenStream(dir.name(dir.write("d.bin", std::string(2000, 'x'))), 0x42);
  EntityCursor* c = zeb_NewCursor();
  ASSERT_EQ(zeb_StartCursor(c, d.db(), 100, 1100), 1);
  ASSERT_NE(c->current, nullptr);
  EXPECT_EQ(zeb_TellStream(c->current), 100);
  EXPECT_EQ(zeb_ProgressPercent(c), 0);
  zeb_SeekStream(c->current, 350);
  // Position 350 is 250 bytes into a range of 1000, which makes 25 percent. The start offset of
  // 100 must be subtracted first.
  EXPECT_EQ(zeb_ProgressPercent(c), 25);
  zeb_SeekStream(c->current, 1100);
  EXPECT_EQ(zeb_ProgressPercent(c), 100);
  // An empty range has length zero, so the percentage must be answered as 0 without dividing by
  // it.
  ASSERT_EQ(zeb_StartCursor(c, d.db(), 5, 5), 1);  // restarted on an empty range
  EXPECT_EQ(zeb_ProgressPercent(c), 0);
  zeb_FreeCursor(c);
}

TEST(EntityCursor, ADrawingFreesTheCursorItHolds) {
  zeb_FreeGrip(zeb_NewGrip());  // the grip arena is made once and kept
  const long before = MemTestLiveBlocks();
  {
    Drawing d;
    // The drawing object takes over the cursor. Nothing in this test frees it, so the count at the
    // end returns to its start only if freeing the drawing does.
    d.object->cursor = zeb_NewCursor();
    script({{kStepEntity, kEntityText, "held"}});
    ASSERT_EQ(zeb_StartCursorOnEntities(d.object->cursor, d.db()), 1);
    EXPECT_EQ(zeb_ReadNextEntity(d.object->cursor), kStepEntity);
  }
  zeb_ReleaseCursorRecord(nullptr);
  EntityCursor probe{};
  probe.record = zeb_ScratchRecord();
  zeb_ReleaseCursorRecord(&probe);  // the scratch record's text goes with the next release
  EXPECT_EQ(MemTestLiveBlocks(), before);
}

TEST(EntityCursor, PresenceBitsUseTheCursorsModeAndTheDrawingsHandling) {
  struct Case {
    int16_t mode;
    int32_t handling;
    int16_t space;
    bool handle;
  };
  // The entities mode gives space 1 and both signs of the block mode give 0. The last case turns
  // handling off, so the handle flag set by hand below must be cleared again.
  for (Case c : {Case{kCursorEntities, 1, 1, true}, Case{kCursorBlock, 1, 0, true},
                 Case{-kCursorBlock, 0, 0, false}}) {
    SCOPED_TRACE(c.mode);
    Drawing d(12);
    d.setShort(104, c.handling);
    Grip* viewport = zeb_NewEntityGrip(d.grip, kEntityViewport, nullptr);
    EntityRecord* r = zeb_ViewportRecord(viewport);
    r->EntityFlags |= kFlagHandle;  // kept only while the drawing has handles
    r->Layer = 4;
    r->body.Viewport.Normal = {0, 1, 0};
    EntityCursor* cursor = zeb_NewCursor();
    zeb_StartCursorOnEntities(cursor, d.db());
    // Set after the cursor has been started, so that the mode of this case is the one in force
    // when the flags are worked out.
    cursor->mode = c.mode;
    zeb_LoadCursorEntity(cursor, viewport);
    EXPECT_EQ(zeb_ApplyCursorFlags(cursor, 12), 1);
    EXPECT_EQ(r->Space, c.space);
    EXPECT_EQ((r->EntityFlags & kFlagHandle) != 0, c.handle);
    EXPECT_EQ(cursor->flags, r->EntityFlags);
    EXPECT_EQ(cursor->optionalBits, 0x0001);
    EXPECT_EQ(cursor->layer, 4);
    zeb_FreeCursor(cursor);
    ZEB_ReleaseGrip(viewport);
  }
}

TEST(EntityCursor, ACloneHasAStackOfItsOwnOneEntryLarger) {
  EntityCursor* c = zeb_NewCursor();
  ASSERT_NE(c, nullptr);
  // Depth -1 means that no level has been entered yet, although the stack already has room for the
  // two values written below.
  EXPECT_EQ(c->depth, -1);
  EXPECT_EQ(c->mode, kCursorEntities);
  c->stack[0] = 7;
  c->stack[1] = 9;
  EntityCursor* clone = zeb_CloneCursor(c);
  ASSERT_NE(clone, nullptr);
  // The clone's capacity of 3 is the original's two entries plus one, and the values already on
  // the stack are copied into it.
  EXPECT_EQ(clone->stackCapacity, 3);
  EXPECT_NE(clone->stack, c->stack);
  EXPECT_EQ(clone->stack[1], 9);
  zeb_FreeCursorLevel(clone);
  zeb_FreeCursor(c);
  EXPECT_EQ(zeb_ProgressPercent(nullptr), 0);
}

TEST(EntityCursor, RunningOutOfMemoryWhileMakingOneLeavesNothing) {
  const long before = MemTestLiveBlocks();
  // Fails the first to fourth allocation in turn. Whether a cursor comes back or null does,
  // freeing the result must return the block count to where it began.
  for (unsigned long n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    MemTestFailAfter(n, 0);
    EntityCursor* c = zeb_NewCursor();
    MemTestFailAfter(0, 0);
    zeb_FreeCursor(c);
    EXPECT_EQ(MemTestLiveBlocks(), before);
  }
}

}  // namespace
