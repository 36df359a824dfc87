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

// Copies `from` once cleanly, then once for each allocation the copy makes, with that allocation failing.
void failEachAllocation(const std::string& from, const std::string& to, int32_t format) {
  const CopyRun first = copy(from, to, format);  // also sets up what the engine keeps for the process
  ASSERT_EQ(first.error, 0) << first.step;
  const std::string clean = zebtest::readFile(to);
  const int32_t grips = ZEB_GetGripCount();
  const long live = MemTestLiveBlocks();
  // Each run fails the n-th allocation once, until a copy makes fewer than n.
  for (unsigned long n = 1;; ++n) {
    std::remove(to.c_str());
    const unsigned long before = MemTestAllocCalls();
    MemTestFailAfter(n, 0);
    const CopyRun run = copy(from, to, format);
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

class OutOfMemoryCopies : public ::testing::TestWithParam<OomCase> {
 protected:
  zebtest::PathState paths_;
  zebtest::TempDir dir_;
};

TEST_P(OutOfMemoryCopies, ReportTheFailureOrGiveTheCleanCopy) {
  const OomCase& c = GetParam();
  failEachAllocation(std::string(ZEB_FIXTURES) + "/dwg-samples/" + c.source,
                     dir_.path(c.format == 19 ? "copy.dwg" : "copy.dxf"), c.format);
}

// What the samples lack: handles, extended data (of an application the APPID table lacks too),
// attributes, an anonymous block, a paper-space viewport, and more layers than a table starts with.
std::string generatedDrawing() {
  std::string layers, entities;
  for (int i = 1; i <= 12; ++i)
    layers += "0\nLAYER\n2\nL" + std::to_string(i) + "\n70\n0\n62\n" + std::to_string(i) + "\n6\nCONTINUOUS\n";
  for (int i = 0; i < 12; ++i) {
    const std::string at = std::to_string(i) + ".5";
    entities += "0\nLINE\n5\n" + std::to_string(100 + i) + "\n8\nL" + std::to_string(i + 1) + "\n10\n" + at +
                "\n20\n1\n30\n0\n11\n2\n21\n" + at + "\n31\n0\n1001\nZEBTEST\n1000\nnote " + std::to_string(i) +
                "\n1000\na longer note, so that the extended data outgrows the room it starts with"
                "\n1002\n{\n1010\n1\n1020\n2\n1030\n3\n1070\n7\n1071\n70000\n1040\n2.5\n1002\n}\n";
  }
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$HANDLING\n70\n1\n9\n$HANDSEED\n5\n200\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n"
         "0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n3\nSolid line\n72\n65\n73\n0\n40\n0.0\n"
         "0\nENDTAB\n"
         "0\nTABLE\n2\nLAYER\n70\n13\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n" +
         layers +
         "0\nENDTAB\n"
         "0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n2\nSTANDARD\n70\n0\n40\n0\n41\n1\n50\n0\n71\n0\n42\n0.2\n3\ntxt\n"
         "4\n\n0\nENDTAB\n"
         "0\nTABLE\n2\nAPPID\n70\n1\n0\nAPPID\n2\nZEBTEST\n70\n0\n0\nENDTAB\n"
         "0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n"
         "0\nBLOCK\n8\n0\n2\nTAGGED\n70\n2\n10\n0\n20\n0\n30\n0\n"
         "0\nATTDEF\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\ndefault\n3\nprompt\n2\nTAG\n70\n0\n"
         "0\nLINE\n8\nL2\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
         "0\nENDBLK\n8\n0\n"
         "0\nBLOCK\n8\n0\n2\n*U1\n70\n1\n10\n0\n20\n0\n30\n0\n"
         "0\nCIRCLE\n8\nL3\n10\n0\n20\n0\n30\n0\n40\n2\n"
         "0\nENDBLK\n8\n0\n"
         "0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n" +
         entities +
         "0\nINSERT\n5\n150\n8\n0\n66\n1\n2\nTAGGED\n10\n4\n20\n5\n30\n0\n"
         "0\nATTRIB\n5\n151\n8\n0\n10\n4\n20\n5\n30\n0\n40\n1\n1\nvalue\n2\nTAG\n70\n0\n"
         "0\nSEQEND\n5\n152\n8\n0\n"
         "0\nINSERT\n5\n153\n8\nL4\n2\n*U1\n10\n6\n20\n7\n30\n0\n"
         "0\nPOLYLINE\n5\n154\n8\nL5\n66\n1\n10\n0\n20\n0\n30\n0\n70\n1\n"
         "0\nVERTEX\n5\n155\n8\nL5\n10\n0\n20\n0\n30\n0\n"
         "0\nVERTEX\n5\n156\n8\nL5\n10\n3\n20\n0\n30\n0\n42\n0.5\n"
         "0\nVERTEX\n5\n157\n8\nL5\n10\n3\n20\n3\n30\n0\n"
         "0\nSEQEND\n5\n158\n8\nL5\n"
         "0\nTEXT\n5\n159\n8\nL6\n10\n1\n20\n9\n30\n0\n40\n0.5\n1\nlabel with blanks\n"
         "0\nLINE\n5\n15A\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n1001\nOTHERAPP\n1000\nnot in the table\n"
         "0\nVIEWPORT\n5\n15B\n8\n0\n67\n1\n10\n5\n20\n5\n30\n0\n40\n10\n41\n8\n68\n1\n69\n2\n"
         "0\nENDSEC\n0\nEOF\n";
}

// The generated drawing copied DXF to DWG, the DWG copy back to DXF, DXF to DXF, to binary DXF, and the
// binary copy to DWG.
TEST(OutOfMemoryCopies, OfADrawingWithHandlesAndExtendedDataReportTheFailureOrGiveTheCleanCopy) {
  zebtest::PathState paths;
  zebtest::TempDir dir;
  const std::string dxf = dir.write("made.dxf", generatedDrawing());
  const std::string dwg = dir.path("made.dwg");
  {
    SCOPED_TRACE("DXF to DWG");
    failEachAllocation(dxf, dwg, 19);
  }
  {
    SCOPED_TRACE("DWG to DXF");
    failEachAllocation(dwg, dir.path("back.dxf"), 17);
  }
  {
    SCOPED_TRACE("DXF to DXF");
    failEachAllocation(dxf, dir.path("again.dxf"), 17);
  }
  {
    SCOPED_TRACE("DXF to binary DXF");
    failEachAllocation(dxf, dir.path("binary.dxf"), 18);
  }
  {
    SCOPED_TRACE("binary DXF to DWG");
    failEachAllocation(dir.path("binary.dxf"), dir.path("again.dwg"), 19);
  }
}

// Without tables: the copy adds the entries every drawing needs, and the reader the layer it meets.
TEST(OutOfMemoryCopies, OfADrawingWithoutTablesReportTheFailureOrGiveTheCleanCopy) {
  zebtest::PathState paths;
  zebtest::TempDir dir;
  const std::string bare =
      dir.write("bare.dxf",
                "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                "0\nLINE\n8\nNEW\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
                "0\nTEXT\n8\nNEW\n10\n0\n20\n0\n30\n0\n40\n1\n1\nbare\n0\nENDSEC\n0\nEOF\n");
  {
    SCOPED_TRACE("DXF without tables to DWG");
    failEachAllocation(bare, dir.path("bare.dwg"), 19);
  }
  {
    SCOPED_TRACE("DXF without tables to DXF");
    failEachAllocation(bare, dir.path("bare-again.dxf"), 17);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, OutOfMemoryCopies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OomCase>& info) {
                           std::string name = zebtest::SampleName()(
                               ::testing::TestParamInfo<const char*>(info.param.source, info.index));
                           return name + (info.param.format == 19 ? "_to_dwg" : "_to_dxf");
                         });

}  // namespace
