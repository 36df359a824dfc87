/*
 * Checks how the engine tells live grips from pointers it must refuse, where an error code ends
 * up, and how grips are classed, tied to a drawing, counted and released. The tests make grips,
 * call an engine function, and compare the answer with the last error, the grip count or the calls
 * that recordingHandler has stored in g_calls. Handler, line source and release operations are
 * shared by the whole process, so the tests run on one fixture that resets them. The fixture does
 * not reset the last error, so a test that depends on its starting value sets it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "errors.h"
#include "grip.h"
#include "smartheap.h"

namespace {

// One call of the error handler, kept in call order so that a test can check how many errors were
// raised and with which arguments.
struct HandlerCall {
  Grip* grip;
  int32_t code;
  int32_t lastErrorSeen;  // what the library answers from inside the handler
};
std::vector<HandlerCall> g_calls;

// Asks for the last error while the handler is still running, which shows whether the code was
// stored before the call. Asking with a null grip raises no error, so the handler does not call
// itself again.
void recordingHandler(Grip* grip, int32_t code) { g_calls.push_back({grip, code, ZEB_GetError(nullptr)}); }

// Uses EXPECT because the fatal ASSERT macros cannot stand in a function that returns a value. The
// parent is written straight into the field, so a test can build a link without an engine call.
Grip* makeGrip(int32_t kind, Grip* parent = nullptr) {
  Grip* grip = zeb_NewGrip();
  EXPECT_NE(grip, nullptr);
  EXPECT_EQ(zeb_SetGripKind(grip, kind), 1);
  grip->parent = parent;
  return grip;
}

// Each test starts from the hooks of a fresh process, whatever ran before it in the same process (no
// release operations and no DXF line source until the first open installs them), and the hooks it
// changes (error handler, line source, release operations, allocation failures) are put back after it.
class EngineHooks : public ::testing::Test {
 protected:
  // Each hook is saved before it is cleared; the other way round, TearDown would put back null
  // instead of the former hook.
  void SetUp() override {
    lineSource_ = zeb_GetDxfLineSource();
    zeb_SetDxfLineSource(nullptr);
    for (int c = 0; c < kClasses; ++c) {
      releases_[c] = zeb_GetGripRelease(static_cast<GripClass>(c));
      zeb_SetGripRelease(static_cast<GripClass>(c), nullptr);
    }
  }
  void TearDown() override {
    // The handler has no saved value, unlike the other hooks; it goes back to none.
    ZEB_SetErrorHandler(nullptr);
    zeb_SetDxfLineSource(lineSource_);
    for (int c = 0; c < kClasses; ++c) zeb_SetGripRelease(static_cast<GripClass>(c), releases_[c]);
    MemTestFailAfter(0, 0);
    g_calls.clear();
  }

 private:
  // Bounds the casts to GripClass, so the values 0 to 5 are saved and cleared. A class numbered 6
  // or higher would carry its release operation from one test into the next.
  static constexpr int kClasses = 6;
  DxfLineSource lineSource_ = nullptr;
  GripRelease releases_[kClasses] = {};
};
using ErrorRoutine = EngineHooks;
using ErrorExports = EngineHooks;
using Grips = EngineHooks;
using ReleaseGrip = EngineHooks;

// Names the pointer to build instead of holding it, since the case tables are filled before the
// grips of a round exist.
enum class Target { None, Valid, Released, KindZero, Forged, FreedHeap };

// Pointers the engine must reject without reading them: a released grip, a kind-0 grip, an address
// inside a grip slot, and a block the system allocator has already taken back.
Grip* target(Target t, Grip* valid) {
  switch (t) {
    case Target::None: return nullptr;
    case Target::Valid: return valid;
    // The address stays invalid only until a new grip takes the slot, so callers make their valid
    // grip before they ask for this one.
    case Target::Released: {
      Grip* g = makeGrip(kGripLayerTable);
      ZEB_ReleaseGrip(g);
      return g;
    }
    // A new grip has kind 0 and is refused until zeb_SetGripKind gives it a kind. Releasing it
    // does free it, so the test of releases that free nothing leaves this target out.
    case Target::KindZero: return zeb_NewGrip();
    // One byte past the start of a live grip: the address lies in the right memory but is not the
    // start of a slot, so a range check alone would let it through.
    case Target::Forged: return reinterpret_cast<Grip*>(reinterpret_cast<char*>(valid) + 1);
    // The block holds a proper kind before it is deleted, so a check that trusted the stored kind
    // could take it for a grip. Its address never belonged to a grip slot.
    case Target::FreedHeap: {
      auto* block = new Grip{kGripDwgRead, 0, nullptr, nullptr};
      delete block;
      return block;
    }
  }
  return nullptr;
}

// The last error changes whatever pointer is given, while a grip's own error field changes only
// when the pointer is valid.
TEST_F(ErrorRoutine, StoresCodeAndCallsHandlerByGripAndCode) {
  struct Case {
    Target grip;
    bool storedInGrip;
  };
  const Case cases[] = {{Target::None, false},     {Target::Valid, true},  {Target::Released, false},
                        {Target::KindZero, false}, {Target::Forged, false}, {Target::FreedHeap, false}};
  ZEB_SetErrorHandler(recordingHandler);
  for (const Case& c : cases) {
    // Code 0 is stored like any other code but must not reach the handler.
    for (int32_t code : {0, 16}) {
      SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(c.grip) << " code " << code);
      Grip* valid = makeGrip(kGripDwgRead);
      // Differs from both codes, so a write to the wrong grip shows up.
      valid->error = 9;
      Grip* grip = target(c.grip, valid);
      g_calls.clear();
      zeb_SetGlobalError(5);
      // Setting the last error to 5 may itself reach the handler, and such a call must not be
      // counted as one made by zeb_SetError.
      g_calls.clear();

      zeb_SetError(grip, code);

      EXPECT_EQ(ZEB_GetError(nullptr), code);
      EXPECT_EQ(valid->error, c.storedInGrip ? code : 9);
      if (code == 0) {
        EXPECT_TRUE(g_calls.empty());
      } else {
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].grip, grip);  // as given, even when it was rejected
        EXPECT_EQ(g_calls[0].code, code);
        EXPECT_EQ(g_calls[0].lastErrorSeen, code);
      }
      ZEB_ReleaseGrip(valid);
    }
  }
}

TEST_F(ErrorExports, AnswerByGripState) {
  struct Case {
    Target grip;
    int32_t type;      // ZEB_GetGripType
    int32_t error;     // ZEB_GetError (the grip's own error 9 for a valid grip)
    int32_t handlerCalls;
  };
  const Case cases[] = {
      {Target::None, -1, 3, 1},     {Target::Valid, 2, 9, 0},  {Target::Released, -1, 3, 1},
      {Target::KindZero, -1, 3, 1}, {Target::Forged, -1, 3, 1}, {Target::FreedHeap, -1, 3, 1},
  };
  ZEB_SetErrorHandler(recordingHandler);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.grip));
    Grip* valid = makeGrip(kGripDxfRead);
    valid->error = 9;
    Grip* grip = target(c.grip, valid);

    zeb_SetGlobalError(0);
    g_calls.clear();
    EXPECT_EQ(ZEB_GetGripType(grip), c.type);
    EXPECT_EQ(static_cast<int32_t>(g_calls.size()), c.handlerCalls);
    if (c.handlerCalls) {
      EXPECT_EQ(g_calls[0].grip, nullptr);  // validation raises its error with no grip
      EXPECT_EQ(g_calls[0].code, 3);
    }

    zeb_SetGlobalError(0);
    // A null grip asks for the last error itself, just set to 0, so the 3 in its row does not
    // apply here. The other bad pointers raise 3 first and get it back.
    EXPECT_EQ(ZEB_GetError(grip), c.grip == Target::None ? 0 : c.error);

    g_calls.clear();
    zeb_SetGlobalError(7);
    g_calls.clear();
    // Clearing resets the last error even for a bad pointer and raises nothing; the grip's own
    // error goes to 0 only when that grip is valid.
    ZEB_ClearError(grip);
    EXPECT_EQ(ZEB_GetError(nullptr), 0);
    EXPECT_EQ(valid->error, c.grip == Target::Valid ? 0 : 9);
    EXPECT_TRUE(g_calls.empty());
    ZEB_ReleaseGrip(valid);
  }
}

TEST_F(ErrorExports, LastErrorNamesTheLatestFailureWhateverGripItConcerned) {
  Grip* a = makeGrip(kGripDwgRead);
  Grip* b = makeGrip(kGripDisplay);
  zeb_SetError(a, 16);
  zeb_SetError(b, 17);
  EXPECT_EQ(ZEB_GetError(a), 16);
  EXPECT_EQ(ZEB_GetError(b), 17);
  EXPECT_EQ(ZEB_GetError(nullptr), 17);
  ZEB_SetErrorHandler(recordingHandler);
  ZEB_SetErrorHandler(nullptr);
  zeb_SetError(a, 2);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Grips, KindTableDrivesClassesAndDrawingLookup) {
  Grip* drawing = makeGrip(kGripDwgRead);
  for (int32_t kind = 1; kind <= 21; ++kind) {
    SCOPED_TRACE(kind);
    const bool isDrawing = kind == 1 || kind == 2 || (kind >= 17 && kind <= 19) || kind == 21;
    // A kind that fits none of the tests falls through to Display, as 20 does.
    const GripClass expected = isDrawing                  ? GripClass::Drawing
                               : kind >= 6 && kind <= 16  ? GripClass::Table
                               : kind == 4 || kind == 5   ? GripClass::Iterator
                               : kind == 3                ? GripClass::Entity
                                                          : GripClass::Display;
    // Other kinds find their drawing through the parent, while a drawing has no parent and must
    // answer with itself.
    Grip* grip = makeGrip(kind, isDrawing ? nullptr : drawing);
    zeb_SetGlobalError(0);
    EXPECT_EQ(zeb_GripClass(grip), expected);
    EXPECT_EQ(zeb_IsDrawingGrip(grip), isDrawing);
    EXPECT_EQ(zeb_IsOutputDrawingGrip(grip), kind >= 17 && kind <= 19);
    EXPECT_EQ(zeb_IsTableGrip(grip), expected == GripClass::Table);
    EXPECT_EQ(zeb_IsIteratorGrip(grip), expected == GripClass::Iterator);
    // Checked before zeb_IsEntityGrip because that call raises error 1 for other kinds, while the
    // class tests above raise nothing.
    EXPECT_EQ(ZEB_GetError(nullptr), 0);
    EXPECT_EQ(zeb_IsEntityGrip(grip), kind == 3);
    EXPECT_EQ(ZEB_GetError(nullptr), kind == 3 ? 0 : 1);
    EXPECT_EQ(zeb_DrawingGripOf(grip), isDrawing ? grip : drawing);
    EXPECT_EQ(zeb_DrawingKindOfGrip(grip), isDrawing ? kind : 1);
    ZEB_ReleaseGrip(grip);
  }
  const int8_t tableIds[] = {0, 1, 4, 5, 3, 7, 8, 2, 6, 9, 10};  // kinds 6..16
  for (int32_t kind = 6; kind <= 16; ++kind) EXPECT_EQ(zeb_TableIdOfKind(kind), tableIds[kind - 6]) << kind;
  // A kind that is no table answers 0 as well, which is also the id of kind 6, so the answer alone
  // does not show that a kind is a table.
  EXPECT_EQ(zeb_TableIdOfKind(3), 0);
}

TEST_F(Grips, LookupsOnInvalidGripsRaiseErrorOneOnTheGrip) {
  ZEB_SetErrorHandler(recordingHandler);
  Grip* released = makeGrip(kGripDwgRead);
  ZEB_ReleaseGrip(released);
  for (Grip* grip : {static_cast<Grip*>(nullptr), released}) {
    g_calls.clear();
    EXPECT_EQ(zeb_DrawingGripOf(grip), nullptr);
    EXPECT_EQ(zeb_DrawingOfGrip(grip), nullptr);
    ASSERT_EQ(g_calls.size(), 4u);  // 3 then 1, for each of the two lookups
    EXPECT_EQ(g_calls[1].grip, grip);
    EXPECT_EQ(g_calls[1].code, 1);
    EXPECT_EQ(zeb_DrawingKindOfGrip(grip), 0);
  }
}

TEST_F(Grips, GripWhoseDrawingWasReleasedLeadsToNoDrawing) {
  Grip* drawing = makeGrip(kGripDwgRead);
  Grip* entity = makeGrip(kGripEntity, drawing);
  Grip* table = makeGrip(kGripLayerTable, drawing);
  EXPECT_EQ(zeb_DrawingGripOf(entity), drawing);
  ZEB_ReleaseGrip(drawing);
  // If the slot is taken again, the old parent pointer leads to a valid grip that is no drawing,
  // so the lookup has to check the kind as well as the validity.
  Grip* reused = makeGrip(kGripEntity);  // may take the drawing's slot
  for (Grip* grip : {entity, table}) {
    zeb_SetGlobalError(0);
    EXPECT_EQ(zeb_DrawingGripOf(grip), nullptr);
    EXPECT_EQ(ZEB_GetError(grip), 1);
    EXPECT_EQ(zeb_DrawingKindOfGrip(grip), 0);
  }
  ZEB_ReleaseGrip(reused);
}

TEST_F(Grips, SetGripKindRejectsKindsOutsideTheTable) {
  Grip* grip = zeb_NewGrip();
  // 0 and 22 lie just outside the accepted range of 1 to 21.
  for (int32_t kind : {0, -1, 22, 127}) {
    zeb_SetGlobalError(0);
    EXPECT_EQ(zeb_SetGripKind(grip, kind), 0) << kind;
    EXPECT_EQ(ZEB_GetError(nullptr), 3);
    EXPECT_EQ(grip->kind, 0);
  }
  EXPECT_EQ(zeb_SetGripKind(grip, 21), 1);
  ZEB_ReleaseGrip(grip);
}

std::vector<std::pair<GripClass, Grip*>> g_released;
// One function per class, so the record shows which hook was called. It frees the grip itself,
// since the test expects the count to fall back once the hook has run.
template <GripClass C>
void fakeRelease(Grip* grip) {
  g_released.push_back({C, grip});
  zeb_FreeGrip(grip);
}

TEST_F(ReleaseGrip, DispatchesByClassAndCountsGrips) {
  zeb_SetGripRelease(GripClass::Drawing, fakeRelease<GripClass::Drawing>);
  zeb_SetGripRelease(GripClass::Iterator, fakeRelease<GripClass::Iterator>);
  zeb_SetGripRelease(GripClass::Entity, fakeRelease<GripClass::Entity>);
  zeb_SetGripRelease(GripClass::Display, fakeRelease<GripClass::Display>);
  zeb_SetGripRelease(GripClass::Table, fakeRelease<GripClass::Table>);  // tables own nothing: ignored
  const int32_t before = ZEB_GetGripCount();
  for (int32_t kind = 1; kind <= 21; ++kind) {
    SCOPED_TRACE(kind);
    Grip* grip = makeGrip(kind);
    EXPECT_EQ(ZEB_GetGripCount(), before + 1);
    g_released.clear();
    ZEB_ReleaseGrip(grip);
    EXPECT_EQ(ZEB_GetGripCount(), before);
    EXPECT_EQ(ZEB_GetGripType(grip), -1);
    const GripClass cls = zeb_ClassOfKind(kind);
    if (cls == GripClass::Table) {
      EXPECT_TRUE(g_released.empty());
    } else {
      ASSERT_EQ(g_released.size(), 1u);
      EXPECT_EQ(g_released[0].first, cls);
      EXPECT_EQ(g_released[0].second, grip);
    }
  }
}

TEST_F(ReleaseGrip, InvalidGripsFreeNothingAndRaiseThree) {
  Grip* keep = makeGrip(kGripEntity);
  const int32_t before = ZEB_GetGripCount();
  for (Target t : {Target::None, Target::Released, Target::Forged, Target::FreedHeap}) {
    SCOPED_TRACE(static_cast<int>(t));
    // The Released target makes and releases a grip of its own, which leaves the count unchanged,
    // so the number taken before the loop holds for each target.
    Grip* grip = target(t, keep);
    zeb_SetGlobalError(0);
    ZEB_ReleaseGrip(grip);
    EXPECT_EQ(ZEB_GetError(nullptr), 3);
    EXPECT_EQ(ZEB_GetGripCount(), before);
    EXPECT_EQ(ZEB_GetGripType(keep), kGripEntity);
  }
  ZEB_ReleaseGrip(keep);
}

TEST_F(ReleaseGrip, GripLeftWithoutAKindIsStillFreed) {
  const int32_t before = ZEB_GetGripCount();
  Grip* grip = zeb_NewGrip();
  zeb_SetGripKind(grip, 30);
  EXPECT_EQ(ZEB_GetGripCount(), before + 1);
  ZEB_ReleaseGrip(grip);
  EXPECT_EQ(ZEB_GetError(nullptr), 3);
  EXPECT_EQ(ZEB_GetGripCount(), before);
}

TEST_F(Grips, ManyGripsStayDistinctAndValidAcrossArenaGrowth) {
  const int32_t before = ZEB_GetGripCount();
  std::vector<Grip*> grips;
  for (int i = 0; i < 5000; ++i) grips.push_back(makeGrip(1 + i % 21));
  // Frees every second grip, 2500 in all. No grip is made before the types are read, so the freed
  // ones must answer -1 while index 21, for example, still has kind 1.
  for (std::size_t i = 0; i < grips.size(); i += 2) ZEB_ReleaseGrip(grips[i]);
  for (std::size_t i = 0; i < grips.size(); ++i)
    ASSERT_EQ(ZEB_GetGripType(grips[i]), i % 2 ? static_cast<int32_t>(1 + i % 21) : -1) << i;
  EXPECT_EQ(ZEB_GetGripCount(), before + 2500);
  for (std::size_t i = 1; i < grips.size(); i += 2) ZEB_ReleaseGrip(grips[i]);
  EXPECT_EQ(ZEB_GetGripCount(), before);
}

TEST_F(Grips, NewGripFailsCleanlyWhenMemoryRunsOut) {
  // With allocation failing, grips come from the free slots left until one needs new memory.
  MemTestFailAfter(1, 1);
  std::vector<Grip*> taken;
  int32_t before = 0;
  for (Grip* g = nullptr; taken.size() < 1000000;) {
    // Read again before each attempt, so after the break it holds the count from just before the
    // failed call. The limit of a million ends the loop if allocation never fails.
    before = ZEB_GetGripCount();
    if ((g = zeb_NewGrip()) == nullptr) break;
    taken.push_back(g);
  }
  MemTestFailAfter(0, 0);
  EXPECT_LT(taken.size(), 1000000u);
  EXPECT_EQ(ZEB_GetGripCount(), before);  // the failed call counts nothing
  for (Grip* g : taken) zeb_FreeGrip(g);
  Grip* grip = zeb_NewGrip();
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->kind, 0);
  EXPECT_EQ(grip->object, nullptr);
  ZEB_ReleaseGrip(grip);
}

int32_t g_lineOf = 0;
// Reads a field of the drawing it is given, so it needs a valid one; -99 matches none of the
// expected lines.
int32_t fakeDxfLine(Grip* drawing) { return drawing->error == 0 ? g_lineOf : -99; }

TEST_F(ErrorExports, DxfLineNumberComesFromTheDrawingOrTheLastReadError) {
  zeb_SetDxfErrorLine(120);
  Grip* drawing = makeGrip(kGripDxfRead);
  Grip* entity = makeGrip(kGripEntity, drawing);
  Grip* orphan = makeGrip(kGripLayerTable);
  Grip* released = makeGrip(kGripDxfRead);
  ZEB_ReleaseGrip(released);

  EXPECT_EQ(ZEB_GetDXFLineNumber(drawing), 0);  // no reader has given the drawing a counter
  zeb_SetDxfLineSource(fakeDxfLine);
  g_lineOf = 42;
  // Without a valid grip the answer is the line of the last read error, 120. A valid grip that
  // leads to no drawing, such as the orphan below, gives 0 instead.
  EXPECT_EQ(ZEB_GetDXFLineNumber(nullptr), 120);
  EXPECT_EQ(ZEB_GetDXFLineNumber(released), 120);
  EXPECT_EQ(ZEB_GetDXFLineNumber(drawing), 42);
  EXPECT_EQ(ZEB_GetDXFLineNumber(entity), 42);
  EXPECT_EQ(ZEB_GetDXFLineNumber(orphan), 0);
}

}  // namespace
