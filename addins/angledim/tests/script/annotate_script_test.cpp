// Both add-ins driven by a host script, as a person would: two lines get an angular dimension, a text
// gets a curved leader, and the drawing is saved as DXF, read back by the host, read by an outside DXF
// reader where one is installed, and drawn into a PNG by the show example.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Runs a shell command; answers its exit status and what it printed.
int Shell(const std::string& command, std::string* out) {
  // Adding 2>&1 sends error text into the same pipe, so a failing tool's message ends up in *out
  // and is shown by the assertions. The redirection binds to the last command in the string, which
  // is enough here because each caller passes a single command.
  FILE* run = popen((command + " 2>&1").c_str(), "r");
  if (!run) return -1;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, run)) out->append(buf, n);
  // pclose answers in the encoding of wait, where a plain exit code of 1 does not come back as 1.
  // Callers should therefore only compare the result with 0.
  return pclose(run);
}

// SetUp runs the whole host script again for each test, so every test starts from its own freshly
// saved DXF and its own log.
struct AnnotateScript : ::testing::Test {
  std::string dir, dxf, log;
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::string(::testing::TempDir()) + "annotate-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    dxf = dir + "annotated.dxf";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the host is started on the script. The script opens the DXF it has just saved, so the final
    // list shows what was read back and not the drawing still in memory.
    std::ofstream(dir + "annotate.script") << "new annotated.dwg\n"
                                              "load " BENDNOTE "\n"
                                              "load " WEDGEMARK "\n"
                                              "line 0 0; 30 0\n"
                                              "line 0 0; 20 20\n"
                                              "key n             # the two lines, then where the dimension goes\n"
                                              "select 1\n"
                                              "select 2\n"
                                              "point 12 5\n"
                                              "key cleader       # the text, then the arc to the feature\n"
                                              "drag 40 20\n"
                                              "drag 38 18; 30 26; 22 18\n"
                                              "journal\n"
                                              "save " + dxf + "\n"
                                              "open " + dxf + "\n"
                                              "list\n";
    // A fatal failure here keeps the test body from running, while TearDown still removes the
    // directory.
    ASSERT_EQ(Shell(std::string(HOSTRUN) + " " + dir + "annotate.script", &log), 0) << log;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(AnnotateScript, TheHostReadsBackWhatTheAddInsDrew) {
  // The leader's numbers follow from the drag: its points lie 8 from (30,18), and the arc stops
  // one arrow length of 2.5 before the tip at (22,18). That chord spans 2*asin(2.5/16) = 0.31378,
  // and pi - 0.31378 = 2.82781. The arrow is turned along the chord, which gives 1.4139.
  const char* const want[] = {
      "  add INSERT [arrow (22.0000,18.0000,0.0000)]\n",
      "drawing 2:\n"
      "  1 LINE (0,0,0) (30,0,0) layer 0 color 256\n"
      "  2 LINE (0,0,0) (20,20,0) layer 0 color 256\n"
      "  3 DIMENSION (12,5,0) (12,5,0) (0,0,0) (30,0,0) (0,0,0) (20,20,0) (12,5,0) \"*D0\" layer 0 color 256\n"
      "  4 TEXT (40,20,0) (40,20,0) 2.5 0 \"TEXT\" layer 0 color 256\n"
      "  5 ARC (30,18,0) 8 0 2.82781 layer 0 color 256\n"
      "  6 INSERT (22,18,0) (2.5,2.5,2.5) 1.4139 \"QR_ARROWHEAD\" layer 0 color 256\n",
  };
  for (const char* w : want) EXPECT_NE(log.find(w), std::string::npos) << w << "\nin:\n" << log;
  EXPECT_EQ(log.find("still open"), std::string::npos) << log;
}

TEST_F(AnnotateScript, TheShowExampleDrawsTheSavedDrawing) {
  std::string out, png = dir + "annotated.png";
  ASSERT_EQ(Shell(std::string(SHOW) + " " + dxf + " " + png + " 400 300", &out), 0) << out;
  // Shell appends to out, so a failure here also prints what the show example said.
  EXPECT_EQ(Shell("python3 " DRAWN_PIXELS " " + png + " 200", &out), 0) << out;
}

// The outside reader's view of the saved entities and blocks.
TEST_F(AnnotateScript, AnOutsideReaderSeesTheEntitiesAndBlocks) {
  std::string probe;
  // The probe has its own string, so an import error cannot leak into the text compared below. A
  // missing interpreter also gives a nonzero status and skips the test.
  if (Shell("/usr/bin/python3 -c 'import ezdxf'", &probe) != 0) GTEST_SKIP() << "python3-ezdxf is not installed";
  // The raw string needs the delimiter py because the script itself contains a closing parenthesis
  // followed by a quote. The mask with 7 drops the flag bits of the dimension type, and a
  // definition point that is absent prints as (0,0).
  std::ofstream(dir + "describe.py") << R"py(import sys, ezdxf
def p(v): return "(%.4f,%.4f)" % (v[0], v[1])
def describe(e):
    t, d = e.dxftype(), e.dxf
    if t == "LINE": return "LINE %s %s" % (p(d.start), p(d.end))
    if t == "ARC": return "ARC %s r %.4f %.4f..%.4f" % (p(d.center), d.radius, d.start_angle, d.end_angle)
    if t == "TEXT": return "TEXT %s h %.4f" % (p(d.insert), d.height)
    if t == "INSERT": return "INSERT %s %s scale %.4f rotation %.4f" % (d.name, p(d.insert), d.xscale, d.rotation)
    if t == "SOLID": return "SOLID " + " ".join(p(d.get("vtx%d" % i)) for i in range(4))
    if t == "DIMENSION":
        names = ("defpoint2", "defpoint3", "defpoint4", "defpoint", "defpoint5")
        return "DIMENSION type %d %s " % (d.dimtype & 7, d.geometry) + " ".join(p(d.get(n, (0, 0))) for n in names)
    return t
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace(): print(describe(e))
for b in doc.blocks:
    if b.name.lower() not in ("*model_space", "*paper_space"):
        print("block " + b.name + ": " + "; ".join(describe(e) for e in b))
)py";
  std::string seen;
  ASSERT_EQ(Shell("/usr/bin/python3 " + dir + "describe.py " + dxf, &seen), 0) << seen;
  // The reader gives degrees: 2.82781 becomes 162.0214 and 1.4139 becomes 81.0107. The dimension's
  // arc passes through the placement point (12,5), hence the radius sqrt(144 + 25) = 13, and it
  // runs from the first line at 0 to the second at 45. The comparison is exact, so even a warning
  // printed by the reader fails it.
  EXPECT_EQ(seen,
            "LINE (0.0000,0.0000) (30.0000,0.0000)\n"
            "LINE (0.0000,0.0000) (20.0000,20.0000)\n"
            "DIMENSION type 2 *D0 (0.0000,0.0000) (30.0000,0.0000) (0.0000,0.0000) (20.0000,20.0000) (12.0000,5.0000)\n"
            "TEXT (40.0000,20.0000) h 2.5000\n"
            "ARC (30.0000,18.0000) r 8.0000 0.0000..162.0214\n"
            "INSERT QR_ARROWHEAD (22.0000,18.0000) scale 2.5000 rotation 81.0107\n"
            "block *D0: ARC (0.0000,0.0000) r 13.0000 0.0000..45.0000\n"
            "block QR_ARROWHEAD: SOLID (0.0000,0.0000) (1.0000,0.1667) (1.0000,-0.1667) (0.0000,0.0000)\n");
}

}  // namespace
