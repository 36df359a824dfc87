// The plot import in the simulated host, answered as a user would answer it: the message box without a
// drawing, the file and settings dialogs cancelled, files that cannot be opened or fail part way, the
// settings file, the progress in the status line, pens as colours and labels at every label origin.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "hostapi/values.h"
#include "host_fixture.h"

using namespace hosttest;
using host::Point;

namespace {

std::string Journal() {
  std::string text(size_t(w32_Journal(nullptr, 0)) + 1, '\0');
  text.resize(size_t(w32_Journal(text.data(), int(text.size()))));
  return text;
}

struct ImportTest : HostFixture {
  std::filesystem::path dir;
  int id = 0;
  void SetUp() override {
    HostFixture::SetUp();
    dir = std::filesystem::path(::testing::TempDir()) / ("plotport-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    w32_SetWindowsDirectory(dir.c_str());
    w32_ClearAnswers();
    w32_ClearJournal();
    std::string error;
    id = host.LoadAddIn(PLOTPORT, &error);
    ASSERT_NE(id, 0) << error;
  }
  void TearDown() override {
    w32_ClearAnswers();
    w32_ClearJournal();
    w32_ResetFileFaults();
    w32_SetWindowsDirectory(nullptr);
    std::filesystem::remove_all(dir);
    HostFixture::TearDown();
  }
  std::string Plot(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The command as a user runs it: the file chosen, then the settings dialog answered.
  void Import(const std::string& path, const char* settings = "ok") {
    ASSERT_TRUE(w32_AnswerFileDialog(path.c_str()));
    ASSERT_TRUE(w32_AnswerDialog(129, settings));
    ASSERT_TRUE(host.RunMenu("HPGL/2 Import"));
    EXPECT_EQ(w32_PendingAnswers(), 0);
  }
  std::string Ini() {
    std::ifstream in(dir / "plotwise.ini");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  IText TextAt(int n) { return IText(Entities().GetItem(Index(SHORT(n)))); }
  int CallsOf(const std::string& member) {
    int n = 0;
    for (auto& c : host.Calls()) n += c.member == member;
    return n;
  }
};

TEST_F(ImportTest, RegistersItsOneMenuCommand) {
  auto menu = host.Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, "HPGL/2 Import");
  EXPECT_EQ(menu[0].status, "Import HPGL or HPGL/2 file into Teskar");
  EXPECT_EQ(menu[0].command, 1);
  for (int other : {0, 2, -1}) EXPECT_EQ(CallCommand(PLOTPORT, id, other), 0);
  EXPECT_TRUE(Journal().empty());  // other ids show nothing
}

TEST(ImportLoad, RefusedConnectionRegistersNothing) { ExpectRefusedLoad(PLOTPORT); }

TEST_F(ImportTest, WithoutADrawingOnlyTheMessageBoxShows) {
  host.CloseDocument(1);
  ASSERT_TRUE(w32_AnswerMessageBox(IDOK));
  ASSERT_TRUE(host.RunMenu("HPGL/2 Import"));
  std::string j = Journal();
  EXPECT_NE(j.find("message box \"plotport\": \"No Working Drawing Defined!\\n\\nCreate New Drawing\" [OK] -> OK"),
            std::string::npos)
      << j;
  EXPECT_EQ(j.find("file dialog"), std::string::npos) << j;
}

TEST_F(ImportTest, CancelledFileDialogDoesNothing) {
  host.ClearCalls();
  ASSERT_TRUE(w32_AnswerFileDialog(nullptr));
  ASSERT_TRUE(host.RunMenu("HPGL/2 Import"));
  std::string j = Journal();
  EXPECT_NE(j.find("open file dialog \"Open\" filter \"HP-GL (*.PLT)|*.PLT|HP_GL (*.PGL)|*.PGL|All files (*.*)|*.*\""),
            std::string::npos)
      << j;
  EXPECT_EQ(j.find("dialog 129"), std::string::npos) << j;
  EXPECT_EQ(CallsOf("SetStatusText"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "plotwise.ini"));
}

// Cancel leaves the path in the status line and nothing else: no group, no entities, nothing written.
TEST_F(ImportTest, CancelledSettingsLeaveOnlyTheStatusText) {
  std::string path = Plot("square.plt", "IN;SP1;PD1016,0,1016,1016;");
  Import(path, "cancel");
  EXPECT_EQ(host.StatusText(), "Converting: " + Upper(path));
  EXPECT_TRUE(host.Entities(1).empty());
  EXPECT_TRUE(host.UndoJournal(1).empty());
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "plotwise.ini"));
}

TEST_F(ImportTest, MissingSettingsShowTheDefaultsAndOkWritesThem) {
  std::string path = Plot("empty.plt", "IN;");
  Import(path, "expect 1005 1; expect 1003 0.002; expect 1004 20; ok");
  EXPECT_EQ(Journal().find("failed"), std::string::npos) << Journal();
  EXPECT_EQ(Ini(), "[General Parameters]\r\nScale=1.000000\r\nTolerance=0.002000\r\nMinimum Vertices=20\r\n");
  EXPECT_EQ(host.StatusText(), "Conversion Done");
  EXPECT_EQ(host.ZoomCount(1), 1);
}

// A value that does not fit the 9 characters of its field, does not parse, or lies outside the dialog's
// range is not used: the dialog shows the default. Values that fit are shown as read.
TEST_F(ImportTest, SavedSettingsAreUsedOnlyWhenTheyFitParseAndLieInRange) {
  struct Case {
    const char *name, *scale, *tolerance, *vertices;
    const char *shownScale, *shownTolerance, *shownVertices;
  } cases[] = {
      {"as written", "2.500000", "0.010000", "40", "2.5", "0.01", "40"},
      {"too long for the field", "12345.678901", "0.0000001234", "1000000000", "1", "0.002", "20"},
      {"not numbers", "two", "0.5x", "12a", "1", "0.002", "20"},
      {"outside the ranges", "20000", "0.00001", "4", "1", "0.002", "20"},
      {"at the range ends", "10000", "0.0001", "1000", "10000", "0.0001", "1000"},
      {"empty", "", "", "", "1", "0.002", "20"},
  };
  std::string path = Plot("empty.plt", "IN;");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir / "plotwise.ini") << "[General Parameters]\nScale=" << c.scale << "\nTolerance=" << c.tolerance
                                        << "\nMinimum Vertices=" << c.vertices << "\n";
    w32_ClearJournal();
    Import(path, (std::string("expect 1005 ") + c.shownScale + "; expect 1003 " + c.shownTolerance + "; expect 1004 " +
                  c.shownVertices + "; cancel")
                     .c_str());
    std::string j = Journal();
    EXPECT_NE(j.find("dialog 129 ended 2"), std::string::npos) << j;
  }
}

// The dialog's range checks keep it open with the class library's message; Help shows the about box.
TEST_F(ImportTest, SettingsOutOfRangeKeepTheDialogOpenAndHelpShowsTheAboutBox) {
  std::string path = Plot("empty.plt", "IN;");
  ASSERT_TRUE(w32_AnswerDialog(130, "ok"));
  ASSERT_TRUE(w32_AnswerMessageBox(IDOK));
  Import(path, "click 3; set 1004 4; ok; set 1004 5; set 1003 0.5; set 1005 0.25; ok");
  std::string j = Journal();
  EXPECT_NE(j.find("dialog 130 \"Plotwise for Teskar V1.0\" shown"), std::string::npos) << j;
  EXPECT_NE(j.find("\"Please enter an integer between 5 and 1000.\" [OK] -> OK"), std::string::npos) << j;
  EXPECT_NE(j.find("dialog 129 ended 1"), std::string::npos) << j;
  EXPECT_EQ(Ini(), "[General Parameters]\r\nScale=0.250000\r\nTolerance=0.500000\r\nMinimum Vertices=5\r\n");
}

// A name typed in lower case is shown in capitals in the status line and the group name, and the file is
// still opened by its own name (on a file system where case matters).
TEST_F(ImportTest, LowerCaseNameIsShownInCapitalsAndOpenedAsChosen) {
  std::string path = Plot("lower.plt", "IN;SP1;PU0,0;PD1016,2032;");
  Plot("LOWER.PLT", "IN;SP1;PU0,0;PD2032,2032;PU;PD0,0,0,1016;");  // the upper-case name is another file
  host.ClearCalls();
  Import(path);
  ASSERT_EQ(host.Entities(1).size(), 1u);
  EXPECT_EQ(host.Entities(1)[0].points[1].x, 1);
  EXPECT_EQ(host.Entities(1)[0].points[1].y, 2);
  std::vector<std::string> status;
  for (auto& c : host.Calls())
    if (c.member == "SetStatusText") status.push_back(c.values[0]);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "Converting: " + Upper(path));
  EXPECT_EQ(status.back(), "Conversion Done");
  EXPECT_EQ(host.UndoJournal(1), std::vector<std::string>{"add LINE [HPGL Import:" + Upper(path) + "]"});
  EXPECT_EQ(host.OpenUndoGroups(1), 1);  // the group stays open
}

// The file cannot be opened: the group is opened, nothing is made, the status keeps the path.
TEST_F(ImportTest, UnopenableFileEndsWithThePathInTheStatusLine) {
  std::string path = (dir / "missing.plt").string();
  Import(path);
  EXPECT_EQ(host.StatusText(), "Converting: " + Upper(path));
  EXPECT_TRUE(host.Entities(1).empty());
  EXPECT_EQ(host.OpenUndoGroups(1), 1);
  EXPECT_EQ(host.ZoomCount(1), 0);
}

// A read error part way keeps what was made from the blocks before it, zooms, and shows no "Done".
TEST_F(ImportTest, ReadErrorPartWayKeepsTheEntitiesMadeSoFar) {
  std::string plot = "IN;SP1;";
  while (plot.size() < 5000) plot += "PU0,0;PD1016,1016;";
  std::string tail;
  while (tail.size() < 6000) tail += "PU0,0;PD2032,0;";
  std::string path = Plot("broken.plt", plot + tail);
  ASSERT_TRUE(w32_FailReadsPast(std::filesystem::canonical(path).c_str(), 5000));
  Import(path);
  auto drawn = host.Entities(1);
  ASSERT_FALSE(drawn.empty());
  for (auto& e : drawn) EXPECT_EQ(e.points[1].x, 1) << "only lines of the first block";
  EXPECT_EQ(host.StatusText(), "Converting: 33%");  // the first of three blocks
  EXPECT_EQ(host.ZoomCount(1), 1);
}

// 12000 bytes are three blocks: 33 % after the first, 66 % after the second, 100 % after the last.
TEST_F(ImportTest, ProgressCountsBlocksOfTheFile) {
  std::string plot = "IN;SP1;";
  while (plot.size() < 12000) plot += "PU0,0;PD10,10;";
  plot.resize(11999);
  plot += ";";
  std::string path = Plot("progress.plt", plot);
  host.ClearCalls();
  Import(path);
  std::vector<std::string> status;
  for (auto& c : host.Calls())
    if (c.member == "SetStatusText") status.push_back(c.values[0]);
  EXPECT_EQ(status, (std::vector<std::string>{"Converting: " + Upper(path), "Converting: 33%", "Converting: 66%",
                                              "Converting: 100%", "Conversion Done"}));
}

// Every entity has the colour of the pen that drew it; scale 1 maps 1016 plotter units to 1.
TEST_F(ImportTest, PensBecomeColoursOfEveryKindOfEntity) {
  std::string arc;
  for (int k = 0; k <= 40; ++k) {
    double a = k * 3.14159265358979 / 80;
    arc += std::to_string(std::lround(1016 * std::cos(a))) + "," + std::to_string(std::lround(1016 * std::sin(a))) +
           (k < 40 ? "," : ";");
  }
  std::string path = Plot("pens.plt",
                          "IN;SP1;PU0,0;PD1016,2032;"   // line
                          "SP2;PU0,0;CI508;"            // circle
                          "SP3;PU0,0;AA0,-1016,90;"     // arc
                          "SP4;PU0,0;PD100,0,100,100;"  // polyline
                          "SP5;PU1016,0;PD" +
                              arc +                     // a run along a quarter circle: an arc
                              "SP6;PU0,0;WG1016,0,90;"  // wedge: arc and three-point polyline
                              "SP7;PU0,0;LBA\x03;");    // label
  Import(path);
  auto drawn = host.Entities(1);
  std::vector<std::pair<std::string, int>> kinds;
  for (auto& e : drawn) kinds.push_back({e.kind, e.color});
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, int>>{{"LINE", 1},
                                                             {"CIRCLE", 2},
                                                             {"ARC", 3},
                                                             {"POLYLINE", 4},
                                                             {"ARC", 5},
                                                             {"ARC", 6},
                                                             {"POLYLINE", 6},
                                                             {"TEXT", 7}}));
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(drawn[0].points[1].x, 1);
  EXPECT_EQ(drawn[0].points[1].y, 2);
  EXPECT_NEAR(drawn[1].numbers[0], 0.5, 1e-12);
  EXPECT_NEAR(drawn[4].numbers[0], 1, 2e-3);            // radius
  EXPECT_NEAR(std::cos(drawn[4].numbers[1]), 1, 1e-6);  // from 0 (or a hair below a turn)
  EXPECT_NEAR(drawn[4].numbers[2], 3.14159265358979 / 2, 1e-3);
  ASSERT_EQ(drawn[6].points.size(), 3u);
  EXPECT_NEAR(drawn[6].points[1].x, 0, 1e-12);  // the wedge's centre
  // Vertices carry the pen too.
  IPolyline poly(Entities().GetItem(Index(4)));
  IVertices vertices(poly.GetVertices());
  int vertexColours = 0;
  for (auto& c : host.Calls())
    vertexColours += c.interface == "IVertex" && c.member == "SetColor" && c.values[0] == "4";
  EXPECT_EQ(vertexColours, 3);
}

// Each label origin puts the text's reference point where the pen was, with the justification for that
// origin; the insertion point lies back along the label's direction by the part of its extent the
// justification covers. Sizes follow the scale.
TEST_F(ImportTest, LabelsAtEveryLabelOriginArePlacedOnceByTheirJustification) {
  std::string plot = "IN;SI0.254,0.508;DI0,1;";  // 0.1 x 0.2 inch, reading upwards
  for (int origin = 1; origin <= 19; ++origin) {
    if (origin == 10) continue;
    plot += "PU1016,2032;LO" + std::to_string(origin) + ";SP" + std::to_string(origin % 8 + 1) + ";LBABC\x03;";
  }
  std::string path = Plot("labels.plt", plot);
  Import(path, "set 1005 2; ok");  // two drawing units per inch
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn.size(), 18u);
  int n = 0;
  for (int origin = 1; origin <= 19; ++origin) {
    if (origin == 10) continue;
    SCOPED_TRACE("origin " + std::to_string(origin));
    ++n;
    IText text = TextAt(n);
    int base = origin > 10 ? origin - 10 : origin;
    EXPECT_EQ(text.GetHorizontalAlignment(), (base - 1) / 3);
    EXPECT_EQ(text.GetVerticalAlignment(), (base - 1) % 3 + 1);
    EXPECT_EQ(text.GetTextString(), "ABC");
    EXPECT_NEAR(text.GetHeight(), 0.4, 1e-12);
    EXPECT_NEAR(text.GetRotation(), 3.14159265358979 / 2, 1e-7);
    IVector align(text.GetAlignmentPoint()), start(text.GetInsertionPoint());
    EXPECT_NEAR(align.GetX(), 2, 1e-12);
    EXPECT_NEAR(align.GetY(), 4, 1e-12);
    // Along the direction (up) by 0, 1.5 or 3 widths of 0.2; across it (to the right) by 0, 0.2 or 0.4.
    double along = -0.5 * ((base - 1) / 3) * 3 * 0.2, across = -0.5 * ((base - 1) % 3) * 0.4;
    EXPECT_NEAR(start.GetX(), 2 - across, 1e-7);  // the host's degrees leave cos 90 a hair above 0
    EXPECT_NEAR(start.GetY(), 4 + along, 1e-7);
    EXPECT_EQ(drawn[size_t(n - 1)].color, origin % 8 + 1);
  }
  int widths = 0;
  for (auto& c : host.Calls()) widths += c.member == "SetWidthFactor" && c.values[0] == "0.5";
  EXPECT_EQ(widths, 18);
}

// With Scale 2 a CP offset and the pen's advance after a label stay where the plot puts them.
TEST_F(ImportTest, LabelOffsetsAndAdvanceFollowTheScale) {
  std::string path = Plot("cp.plt", "IN;SI1,1;PU0,0;CP2,0;LBA\x03;LBB\x03;");
  Import(path, "set 1005 2; ok");
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn.size(), 2u);
  const double cm = 0.39370078740157477;
  EXPECT_NEAR(drawn[0].points[1].x, 2 * 2 * cm, 1e-9);          // two columns of 1 cm, at 2 units per inch
  EXPECT_NEAR(drawn[1].points[1].x, 2 * (2 + 1.5) * cm, 1e-9);  // then one advance of 1.5 widths
  EXPECT_NEAR(drawn[0].numbers[0], 2 * cm, 1e-9);               // the height
}

}  // namespace
