// The reader against an outside DXF reader (python3-ezdxf): the same files must give the same
// entities, header values and table entries. Skipped where ezdxf is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_walk.h"
#include "grip.h"
#include "header_vars.h"
#include "test_files.h"

namespace {

// The check for ezdxf and the scripts must use the same interpreter, since a module installed for
// one may be absent from another.
constexpr const char* kPython = "/usr/bin/python3";

// The import is tried once per process and its answer kept. Only exit status 0 counts, so a
// missing interpreter reads as a missing ezdxf and the tests are skipped.
bool haveEzdxf() {
  static const bool have = std::system((std::string(kPython) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0;
  return have;
}

// Entities of the entity section, then of each block, one line each: type|layer|x|y.
constexpr const char* kEntityScript = R"PY(
import sys
import ezdxf

KEYS = {"LINE": "start", "POINT": "location", "CIRCLE": "center", "ARC": "center", "SHAPE": "insert",
        "TEXT": "insert", "ATTDEF": "insert", "ATTRIB": "insert", "INSERT": "insert", "TRACE": "vtx0",
        "SOLID": "vtx0", "3DFACE": "vtx0", "BLOCK": "base_point", "VERTEX": "location",
        "DIMENSION": "defpoint", "VIEWPORT": "center"}

def line(e):
    t = e.dxftype()
    x = y = 0.0
    layer = "0"
    if hasattr(e, "xtags"):  # a type ezdxf keeps as raw tags
        for tag in e.xtags.noclass:
            if tag.code == 8:
                layer = tag.value
            elif tag.code == 10:
                x, y = tag.value[0], tag.value[1]
    else:
        layer = e.dxf.layer
        name = KEYS.get(t)
        if name and e.dxf.hasattr(name):
            p = e.dxf.get(name)
            x, y = p[0], p[1]
    print("%s|%s|%.9g|%.9g" % (t, layer.upper(), x, y))

def emit(e):
    line(e)
    if e.dxftype() == "POLYLINE":
        for v in e.vertices:
            line(v)
        line(e.seqend)
    elif e.dxftype() == "INSERT" and len(e.attribs):
        for a in e.attribs:
            line(a)
        line(e.seqend)

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    emit(e)
for e in doc.layouts.active_layout():
    emit(e)
for b in doc.blocks:
    if b.name.upper() in ("$MODEL_SPACE", "$PAPER_SPACE", "*MODEL_SPACE", "*PAPER_SPACE"):
        continue
    print("BLOCK " + b.name.upper())
    line(b.block)
    for e in b:
        emit(e)
    line(b.endblk)
)PY";

// Writes an R12 drawing in ASCII and binary form, then prints what ezdxf reads back from it.
constexpr const char* kDrawingScript = R"PY(
import sys
import ezdxf

doc = ezdxf.new("R12")
doc.header["$LTSCALE"] = 2.5
doc.header["$TEXTSIZE"] = 0.35
doc.header["$INSBASE"] = (1.5, -2.0, 0.0)
doc.linetypes.new("DASHDOT", dxfattribs={"description": "_ . _", "pattern": [1.0, 0.5, -0.25, 0.0, -0.25]})
doc.layers.new("Walls", dxfattribs={"color": 3, "linetype": "DASHDOT"})
doc.layers.new("Doors", dxfattribs={"color": 5})
doc.styles.new("Notes", dxfattribs={"font": "romans.shx", "height": 0.0})
block = doc.blocks.new("Frame")
block.add_line((0, 0), (1, 0))
block.add_attdef("NUM", (0.5, 0.5))
msp = doc.modelspace()
msp.add_line((1, 2), (3, 4), dxfattribs={"layer": "Walls"})
msp.add_circle((5, 6), 1.5, dxfattribs={"layer": "Doors"})
msp.add_arc((7, 8), 2, 30, 120)
msp.add_text("note", dxfattribs={"style": "Notes", "insert": (9, 10)})
msp.add_polyline2d([(0, 0), (1, 1), (2, 0)])
ref = msp.add_blockref("Frame", (11, 12))
ref.add_attrib("NUM", "42", (11.5, 12.5))
doc.saveas(sys.argv[1])
doc.saveas(sys.argv[2], fmt="bin")

back = ezdxf.readfile(sys.argv[1])
h = back.header
print("LTSCALE|%.9g" % h["$LTSCALE"])
print("TEXTSIZE|%.9g" % h["$TEXTSIZE"])
print("INSBASE|%.9g|%.9g" % tuple(h["$INSBASE"])[:2])
for layer in back.layers:
    print("LAYER|%s|%d|%s" % (layer.dxf.name.upper(), layer.dxf.color, layer.dxf.linetype.upper()))
for lt in back.linetypes:
    dashes = [t.value for t in lt.pattern_tags.tags if t.code == 49]
    length = [t.value for t in lt.pattern_tags.tags if t.code == 40]
    print("LTYPE|%s|%d|%.9g" % (lt.dxf.name.upper(), len(dashes), length[0] if length else 0))
for st in back.styles:
    print("STYLE|%s|%s|%.9g" % (st.dxf.name.upper(), st.dxf.font, st.dxf.height))
)PY";

// Runs a script with its file and output inside `dir` and answers the printed lines. `args` goes
// into the shell command as it stands, so a blank in it separates two arguments. A failed run
// gives the single line "script failed", which matches no drawing's list: the test then fails
// where it would otherwise be skipped. Error output goes to a file of its own and never mixes with
// the lines.
std::vector<std::string> runScript(zebtest::TempDir& dir, const char* script, const std::string& args) {
  const std::string scriptPath = dir.write("oracle.py", script);
  const std::string out = dir.path("oracle.out");
  const std::string command = std::string(kPython) + " " + scriptPath + " " + args + " >" + out + " 2>" + out + ".err";
  std::vector<std::string> lines;
  if (std::system(command.c_str()) != 0) return {"script failed"};
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Both scripts print reals with %.9g as well. Comparing text thus asks for nine equal significant
// digits and lets rounding beyond them pass.
std::string fmt(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

// Must stay in the form that line() prints in kEntityScript, since the two are compared as plain
// text.
std::string entityLine(const zebtest::WalkedEntity& e) {
  return std::string(zeb_EntityLayout(e.type)->name) + "|" + e.layer + "|" + fmt("%.9g", e.x) + "|" + fmt("%.9g", e.y);
}

// Keeps the order in which kEntityScript prints: the entity section first, then each block under a
// line with its name. The walk of a block starts with its BLOCK entity and finishes with its
// ENDBLK, which the script prints around the block's contents.
std::vector<std::string> ourEntities(DrawingDatabase* db) {
  std::vector<std::string> lines;
  for (const auto& e : zebtest::walk(db)) lines.push_back(entityLine(e));
  for (int32_t b = 0; b < zeb_TableCount(db, kBlockTable); ++b) {
    lines.push_back("BLOCK " + zebtest::tableName(db, tf::BlockName, b));
    for (const auto& e : zebtest::walk(db, b)) lines.push_back(entityLine(e));
  }
  return lines;
}

// Each sample is read by both readers, and the two lists must agree line by line, so a missing or
// extra entity shows as well as a wrong layer or point. Each file gets a temporary directory of
// its own. The order of the folder does not matter, as no file depends on another.
TEST(DxfOracle, SampleDrawingsWalkLikeTheOutsideReaderSeesThem) {
  if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::filesystem::path folder = std::filesystem::path(ZEB_FIXTURES) / "dwg-samples";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no sample drawings at " << folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".dxf") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    zebtest::TempDir dir;
    const std::vector<std::string> expected = runScript(dir, kEntityScript, entry.path().string());
    Grip* grip = ZEB_OpenDrawing(entry.path().c_str());
    ASSERT_NE(grip, nullptr) << ZEB_GetError(nullptr);
    EXPECT_EQ(ourEntities(&zeb_DrawingOfGrip(grip)->db), expected);
    ZEB_CloseDrawing(grip);
  }
  // A folder without a single .dxf file would otherwise pass with nothing compared.
  EXPECT_GT(files, 0);
}

// The script writes one drawing twice, as text to its first argument and as binary to the second,
// and prints what ezdxf reads back from the text form. Both files are held against that one list.
TEST(DxfOracle, DrawingsWrittenByTheOutsideWriterOpenWithItsHeaderAndTables) {
  if (!haveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  zebtest::TempDir dir;
  const std::string ascii = dir.path("r12.dxf"), binary = dir.path("r12b.dxf");
  const std::vector<std::string> expected = runScript(dir, kDrawingScript, ascii + " " + binary);
  // A failed script gives one line only, whose text is shown here. A good run prints three header
  // lines and then the tables.
  ASSERT_GT(expected.size(), 3u) << expected[0];
  std::vector<std::string> entitiesSeen;
  for (const std::string& path : {ascii, binary}) {
    SCOPED_TRACE(path);
    Grip* grip = ZEB_OpenDrawing(path.c_str());
    ASSERT_NE(grip, nullptr) << ZEB_GetError(nullptr);
    EXPECT_EQ(ZEB_GetGripType(grip), path == binary ? kGripBinaryDxfRead : kGripDxfRead);
    DrawingDatabase* db = &zeb_DrawingOfGrip(grip)->db;
    // Filled in the order of the script's output: header, layers, linetypes, styles. Moving a loop
    // breaks the comparison.
    std::vector<std::string> ours;
    double v = 0, p[3] = {};
    zeb_AccessHeaderReal(kRead, db, hv::Ltscale, &v);
    ours.push_back("LTSCALE|" + fmt("%.9g", v));
    zeb_AccessHeaderReal(kRead, db, hv::Textsize, &v);
    ours.push_back("TEXTSIZE|" + fmt("%.9g", v));
    zeb_AccessHeaderPoint3(kRead, db, hv::Insbase, p);
    ours.push_back("INSBASE|" + fmt("%.9g", p[0]) + "|" + fmt("%.9g", p[1]));
    for (int32_t i = 0; i < zeb_TableCount(db, kLayerTable); ++i) {
      int32_t colour = 0, ltype = 0;
      zeb_AccessTableShort(kRead, db, tf::LayerColor, i, &colour);
      // A layer holds the index of its linetype. The script prints the name, so it is looked up in
      // the linetype table below.
      zeb_AccessTableShort(kRead, db, tf::LayerLinetype, i, &ltype);
      ours.push_back("LAYER|" + zebtest::tableName(db, tf::LayerName, i) + "|" + std::to_string(colour) + "|" +
                     zebtest::tableName(db, tf::LtypeName, ltype));
    }
    for (int32_t i = 0; i < zeb_TableCount(db, kLtypeTable); ++i) {
      int8_t dashes = 0;
      double length = 0;
      zeb_AccessTableByte(kRead, db, tf::LtypeDashCount, i, &dashes);
      zeb_AccessTableReal(kRead, db, tf::LtypePatternLength, i, &length);
      ours.push_back("LTYPE|" + zebtest::tableName(db, tf::LtypeName, i) + "|" + std::to_string(dashes) + "|" +
                     fmt("%.9g", length));
    }
    // Style names are compared in upper case, but the font as it was written, because the script
    // does not change its case.
    for (int32_t i = 0; i < zeb_TableCount(db, kStyleTable); ++i) {
      double height = 0;
      zeb_AccessTableReal(kRead, db, tf::StyleHeight, i, &height);
      ours.push_back("STYLE|" + zebtest::tableName(db, tf::StyleName, i) + "|" + zebtest::tableName(db, tf::StyleFont, i) + "|" +
                     fmt("%.9g", height));
    }
    EXPECT_EQ(ours, expected);
    // Both forms hold the same entities.
    const std::vector<std::string> entities = ourEntities(db);
    // The section alone has 12 records: LINE, CIRCLE, ARC, TEXT, a POLYLINE with three VERTEX and
    // a SEQEND, and an INSERT with its ATTRIB and SEQEND. Fewer than 10 lines means that the walk
    // broke off.
    EXPECT_GE(entities.size(), 10u);
    // The ASCII pass comes first and leaves its list for the binary pass.
    if (entitiesSeen.empty()) entitiesSeen = entities;
    else EXPECT_EQ(entities, entitiesSeen);
    ZEB_CloseDrawing(grip);
  }
}

}  // namespace
