// Running out of memory while a drawing is copied through the exports: each allocation of the copy is
// failed once in turn, and every such run either reports the failure (a refused open or entity, an
// error left by a copy call, or an error from the close) or writes the very bytes of the clean copy.
// No run may leak a grip or a block.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "entity_record.h"
#include "errors.h"
#include "smartheap.h"
#include "test_files.h"
#include "writer_support.h"
#include "zebcore.h"

namespace {

struct OomCase {
  const char* source;  // a file of the samples folder
  int32_t format;      // as ZEB_CreateDrawing takes it: 17 ASCII DXF, 19 DWG; at the source's release
};

void PrintTo(const OomCase& c, std::ostream* os) { *os << c.source << " as format " << c.format; }

const OomCase kCases[] = {
    {"ac1009-entities-2d.dxf", 19}, {"ac1009-entities-2d.dwg", 17}, {"ac1009-entities-2d.dxf", 17},
    {"ac1003-entities.dwg", 17},    {"ac1003-entities.dxf", 19},    {"ac1004-entities.dwg", 19},
    {"ac1006-line.dwg", 17},        {"ac1006-line.dxf", 19},
};

// The first error a step of the copy reported, 0 when none did.
struct CopyRun {
  int32_t error = 0;
  std::string step;
  void note(const char* what, int32_t code) {
    if (error == 0 && code != 0) {
      error = code;
      step = what;
    }
  }
};

// The copy a user makes: open, create, copy header, tables and blocks, write each entity, close.
CopyRun copy(const std::string& from, const std::string& to, int32_t format) {
  CopyRun run;
  ZEB_ClearError(nullptr);
  Grip* source = ZEB_OpenDrawing(from.c_str());
  if (!source) {
    run.note("open", ZEB_GetError(nullptr));
    if (run.error == 0) run.note("open without an error", -1);
    return run;
  }
  Grip* target = ZEB_CreateDrawing(to.c_str(), zeb_DrawingOfGrip(source)->db.release, format, nullptr, nullptr);
  if (!target) {
    run.note("create", ZEB_GetError(nullptr));
    if (run.error == 0) run.note("create without an error", -1);
    ZEB_CloseDrawing(source);
    return run;
  }
  const auto step = [&](const char* what, void (*call)(Grip*, Grip*)) {
    ZEB_ClearError(nullptr);
    call(source, target);
    run.note(what, ZEB_GetError(nullptr));
  };
  step("copy header", ZEB_CopyHeader);
  step("copy tables", ZEB_CopyTables);
  step("copy blocks", ZEB_CopyBlocks);
  ZEB_ClearError(nullptr);
  Grip* entities = ZEB_OpenEntitySection(source);
  if (!entities) run.note("entity section", ZEB_GetError(nullptr));
  while (entities) {
    ZEB_ClearError(nullptr);
    Grip* e = ZEB_GetNextEntity(entities);
    if (!e) {
      run.note("next entity", ZEB_GetError(nullptr));
      break;
    }
    // A shape whose name the target cannot number is passed over, as in any copy of this drawing.
    if (ZEB_WriteEntity(target, e) != 1 &&
        !(ZEB_GetEntityType(e) == kEntityShape && ZEB_GetError(target) == kErrShapeName))
      run.note("write entity", ZEB_GetError(target));
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(source);
  run.note("close", zebtest::closeOutput(target));
  return run;
}

class OutOfMemoryCopies : public ::testing::TestWithParam<OomCase> {
 protected:
  zebtest::PathState paths_;
  zebtest::TempDir dir_;
};

TEST_P(OutOfMemoryCopies, ReportTheFailureOrGiveTheCleanCopy) {
  const OomCase& c = GetParam();
  const std::string from = std::string(ZEB_FIXTURES) + "/dwg-samples/" + c.source;
  const std::string to = dir_.path(c.format == 19 ? "copy.dwg" : "copy.dxf");
  const CopyRun first = copy(from, to, c.format);  // also sets up what the engine keeps for the process
  ASSERT_EQ(first.error, 0) << first.step;
  const std::string clean = zebtest::readFile(to);
  const int32_t grips = ZEB_GetGripCount();
  const long live = MemTestLiveBlocks();
  // Each run fails the n-th allocation once, until a copy makes fewer than n.
  for (unsigned long n = 1;; ++n) {
    std::remove(to.c_str());
    const unsigned long before = MemTestAllocCalls();
    MemTestFailAfter(n, 0);
    const CopyRun run = copy(from, to, c.format);
    const unsigned long calls = MemTestAllocCalls() - before;
    MemTestFailAfter(0, 0);
    ZEB_ClearError(nullptr);
    EXPECT_EQ(ZEB_GetGripCount(), grips) << "allocation " << n;
    EXPECT_EQ(MemTestLiveBlocks(), live) << "allocation " << n;
    if (calls < n) {
      EXPECT_EQ(run.error, 0) << run.step;
      EXPECT_TRUE(zebtest::readFile(to) == clean);
      break;
    }
    if (run.error == 0) {
      EXPECT_TRUE(zebtest::readFile(to) == clean) << "allocation " << n << " failed, and nothing reported it";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, OutOfMemoryCopies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OomCase>& info) {
                           std::string name = zebtest::SampleName()(
                               ::testing::TestParamInfo<const char*>(info.param.source, info.index));
                           return name + (info.param.format == 19 ? "_to_dwg" : "_to_dxf");
                         });

}  // namespace
