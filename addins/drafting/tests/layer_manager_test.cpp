// The Layer Management palette through the host: layer files written, read back into the same drawing,
// read into drawings that lack layers (set only, or added), a fixture file with CR LF lines, a file that is
// no layer file refused whole, the proposed file name, and the selection commands with their groups.
#include <fstream>

#include "layer_files.h"
#include "palette_fixture.h"

using namespace drafting_test;

namespace {

// Drives one open palette and compares the layer table before and after. A test prepares layers
// with AddLayer, presses a button through Press, which also answers the file dialog, and reads the
// whole table back with State. HIDDEN is added to the drawing before the palette opens, because
// the tests give layers that linetype by name.
struct LayerManagerTest : PaletteFixture {
  CDialog* palette = nullptr;
  void SetUp() override {
    PaletteFixture::SetUp();
    host.AddLinetype(1, "HIDDEN");
    palette = Open(2, PaletteSlots.layerManagement);
  }
  ILayers Layers() { return ILayers(Doc().GetLayers()); }
  // Looks the layer up afresh on each call. The host ignores letter case in layer names, so this
  // cannot tell "walls" from "WALLS"; State shows the name as stored.
  ILayer Layer(const std::string& name) { return ILayer(Layers().GetItem(hostapi::NameValue(name.c_str()))); }
  ILayer AddLayer(const std::string& name, BOOL on, BOOL frozen, SHORT color, const char* linetype) {
    ILayer layer(Layers().Add(name.c_str()));
    layer.SetOn(on);
    layer.SetFrozen(frozen);
    layer.SetColor(color);
    // The linetype is looked up by name in the drawing's own table, so it has to be there before
    // the layer is made.
    layer.SetLinetype(ILinetype(ILinetypes(Doc().GetLinetypes()).GetItem(hostapi::NameValue(linetype))));
    return layer;
  }
  // Every layer as "NAME on frozen colour LINETYPE".
  std::vector<std::string> State() {
    std::vector<std::string> out;
    ILayers layers = Layers();
    // The collection counts from 1, so the last index equals the count.
    for (LONG i = 1; i <= layers.GetCount(); ++i) {
      ILayer l(layers.GetItem(hosttest::Index(SHORT(i))));
      out.push_back(std::string(LPCTSTR(l.GetName())) + " " + std::to_string(l.GetOn()) + " " +
                    std::to_string(l.GetFrozen()) + " " + std::to_string(l.GetColor()) + " " +
                    LPCTSTR(ILinetype(l.GetLinetype()).GetName()));
    }
    return out;
  }
  void Press(int button, const std::string& path) {
    // The answer is queued before the click because the dialog opens and closes inside it. A
    // failure here leaves just this method, and the calling test goes on.
    ASSERT_TRUE(w32_AnswerFileDialog(path.c_str()));
    w32_ClearJournal();
    EXPECT_TRUE(Act(palette, "click " + std::to_string(button)));
    // Nothing left over means that the button did ask for a file, and that a message box answer
    // queued by the caller was used too.
    EXPECT_EQ(w32_PendingAnswers(), 0);
  }
  std::string Fixture() { return std::string(ZEB_SOURCE_DIR) + "/tests/data/plan.lyr"; }
};

// The values run on from 1037, so kAdd is 1043 and kRead is 1044. They are the control numbers the
// click and hover steps take, and the order here has to stay that of the palette's controls.
enum { kSave = 1037, kCurrent, kFreeze, kThaw, kOn, kOff, kAdd, kRead };

// A record is name, on, frozen, colour and linetype with tabs between them and CR LF at the end.
// Tabs let a name such as DOOR FRAMES keep its blank. The 150-letter name and the colour -7 show
// that neither length nor sign is lost.
TEST_F(LayerManagerTest, SaveWritesEveryLayerAsOneLineAndReadRestoresThem) {
  AddLayer("WALLS", 1, 0, 1, "CONTINUOUS");
  AddLayer("DOOR FRAMES", 0, 1, 5, "CENTER");
  std::string longName(150, 'L');
  AddLayer(longName, 1, 1, -7, "HIDDEN");
  std::string path = dir + "/plan.lyr";
  Press(kSave, path);
  EXPECT_NE(UiJournal().find("save file dialog \"Save As\" filter \"Layer Files (*.lyr)|*.lyr|All Files (*.*)|*.*\" "
                             "name \"c:\\\\drawings\\\\one.lyr\""),
            std::string::npos)
      << UiJournal();
  EXPECT_EQ(testsupport::readFile(path),
            "0\t1\t0\t7\tCONTINUOUS\r\nWALLS\t1\t0\t1\tCONTINUOUS\r\nDOOR FRAMES\t0\t1\t5\tCENTER\r\n" + longName +
                "\t1\t1\t-7\tHIDDEN\r\n");
  std::vector<std::string> saved = State();
  // Changes all three layers in each of the three values, so that the comparison after reading
  // cannot succeed by chance: WALLS goes from 1 0 1 to 0 1 42, and 42 is no saved colour.
  for (const char* name : {"WALLS", "DOOR FRAMES", longName.c_str()}) {
    ILayer l = Layer(name);
    l.SetOn(!l.GetOn());
    l.SetFrozen(!l.GetFrozen());
    l.SetColor(42);
  }
  Press(kRead, path);
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
}

// The two buttons read the same file. Read compares names by letter case and passes over records
// without a match, so it neither creates GHOST nor applies "walls". Add asks the host for each
// missing name, and the host answers with an existing layer when the names differ in case alone.
TEST_F(LayerManagerTest, ReadSetsOnlyTheLayersTheDrawingHasAndAddAddsTheOthers) {
  AddLayer("WALLS", 0, 1, 9, "HIDDEN");
  AddLayer("DOOR FRAMES", 1, 0, 2, "CONTINUOUS");
  Press(kRead, Fixture());
  // Names differ by case; a linetype the drawing lacks gives the first one of its table.
  EXPECT_EQ(State(),
            (std::vector<std::string>{"0 1 0 7 CONTINUOUS", "WALLS 1 0 1 CONTINUOUS", "DOOR FRAMES 0 1 5 CENTER"}));
  // The host's layer names ignore case: adding "walls" answers WALLS, which then takes that line's state.
  Press(kAdd, Fixture());
  EXPECT_EQ(State(), (std::vector<std::string>{"0 1 0 7 CONTINUOUS", "WALLS 1 1 -2 HIDDEN", "DOOR FRAMES 0 1 5 CENTER",
                                               "GHOST 1 0 3 CONTINUOUS"}));
  // Records passed over and linetypes not found are no errors to the user: both readings finish
  // without a message.
  EXPECT_EQ(UiJournal().find("message box"), std::string::npos);
}

TEST_F(LayerManagerTest, AFileThatIsNoLayerFileIsRefusedAndChangesNothing) {
  AddLayer("WALLS", 1, 0, 1, "CONTINUOUS");
  std::vector<std::string> before = State();
  struct Case {
    const char* name;
    std::string text;
    int line;
  } cases[] = {
      {"missing field", "WALLS\t0\t1\t5\tCENTER\r\nGHOST\t1\t0\r\n", 2},
      {"word for a number", "WALLS\t0\t1\t5\tCENTER\r\nGHOST\tyes\t0\t3\tCONTINUOUS\r\n", 2},
      {"colour out of range", "\r\nWALLS\t0\t1\t99999\tCENTER\r\n", 2},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/bad.lyr";
    // Binary mode keeps the CR LF pairs as written. The stream is a temporary, closed at the end
    // of this statement, so the file is complete before the button reads it.
    std::ofstream(path, std::ios::binary) << c.text;
    // Queued before the press, since the message box appears within the same click as the file
    // dialog.
    w32_AnswerMessageBox(IDOK);
    Press(kAdd, path);
    EXPECT_NE(UiJournal().find(" is not a layer file: line " + std::to_string(c.line) +
                               " is not a layer record.\" [OK] -> OK"),
              std::string::npos)
        << UiJournal();
    EXPECT_EQ(State(), before);
  }
  // A file that cannot be opened, a cancelled dialog, an empty file: nothing either.
  Press(kRead, dir + "/missing.lyr");
  // A null path stands for the user cancelling. Press takes a string and cannot pass null, so the
  // click is written out here.
  ASSERT_TRUE(w32_AnswerFileDialog(nullptr));
  EXPECT_TRUE(Act(palette, "click 1043"));
  std::ofstream(dir + "/empty.lyr") << "";
  Press(kAdd, dir + "/empty.lyr");
  EXPECT_EQ(State(), before);
}

// Runs of blanks count as one separator, and those at the start and end of a line are dropped. A
// bare LF ends a line as well as CR LF does, and the last line needs no ending. A name with a
// blank in it can be given just in the form with tabs.
TEST_F(LayerManagerTest, BlanksSeparateTheFieldsOfALineWithoutTabs) {
  std::string path = dir + "/typed.lyr";
  std::ofstream(path, std::ios::binary) << "  WALLS  0 1   4 HIDDEN \nPLAIN 1 0 2 CONTINUOUS";
  Press(kAdd, path);
  EXPECT_EQ(State(), (std::vector<std::string>{"0 1 0 7 CONTINUOUS", "WALLS 0 1 4 HIDDEN", "PLAIN 1 0 2 CONTINUOUS"}));
}

TEST(LayerFileName, ReplacesOnlyTheLastDrawingExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:\\Plans\\Floor1.DWG", "d:\\plans\\floor1.lyr"},
      {"c:\\a.dwg.old\\plan.dwg", "c:\\a.dwg.old\\plan.lyr"},
      {"c:\\x\\part.dxf", "c:\\x\\part.lyr"},
      {"c:\\x.dxf\\part.dwg", "c:\\x.dxf\\part.lyr"},
      {"c:\\x\\notes", "c:\\x\\notes.lyr"},
      {"", ".lyr"},
  };
  for (auto [path, name] : cases) EXPECT_EQ(DefaultLayerFileName(path), name) << path;
}

// Entity a is on layer A, b and c are both on B. The commands act on layers, so selecting c alone
// also changes what b shows.
TEST_F(LayerManagerTest, SelectionCommandsWorkOnTheLayersOfTheSelectedEntities) {
  AddLayer("A", 1, 0, 1, "CONTINUOUS");
  AddLayer("B", 1, 0, 2, "CONTINUOUS");
  int a = Line(0, 0, 1, 1), b = Circle(0, 0, 1), c = Line(1, 1, 2, 2);
  IEntity(Entities().GetItem(hosttest::Index(SHORT(a)))).SetLayer(Layer("A"));
  IEntity(Entities().GetItem(hosttest::Index(SHORT(b)))).SetLayer(Layer("B"));
  IEntity(Entities().GetItem(hosttest::Index(SHORT(c)))).SetLayer(Layer("B"));
  // Empties the selection first, so the entities named are the complete selection.
  auto select = [&](std::initializer_list<int> entities) {
    ISelection selection(Doc().GetSelection());
    selection.Clear();
    for (int n : entities) selection.Add(IEntity(Entities().GetItem(hosttest::Index(SHORT(n)))));
  };
  // Returns the name of the last undo group the click began, or an empty string when it began
  // none.
  auto press = [&](int button) {
    host.ClearCalls();
    w32_ClearJournal();
    EXPECT_TRUE(Act(palette, "click " + std::to_string(button)));
    std::string group;
    for (const host::CallRecord& r : host.Calls())
      if (r.member == "BeginGroup") group = r.values.at(0);
    return group;
  };
  select({a, b, c});
  EXPECT_EQ(press(kFreeze), "KELTools.Freeze Layer");
  EXPECT_EQ(State()[1] + "|" + State()[2], "A 1 1 1 CONTINUOUS|B 1 1 2 CONTINUOUS");
  // This selection serves the next five presses, which works because the commands leave it in
  // place. Thaw and Off together take B from 1 1 to 0 0, while A keeps its frozen state from
  // before.
  select({c});
  EXPECT_EQ(press(kThaw), "KELTools.Thaw Layer");
  EXPECT_EQ(press(kOff), "KELTools.Hide Layer");
  EXPECT_EQ(State()[1] + "|" + State()[2], "A 1 1 1 CONTINUOUS|B 0 0 2 CONTINUOUS");
  EXPECT_EQ(press(kOn), "KELTools.Show Layer");
  EXPECT_EQ(press(kCurrent), "KELTools.Make Layer Current");
  // A new entity takes the current layer, so its layer tells whether the command before had an
  // effect.
  IEntity made(Entities().AddLine());
  EXPECT_EQ(std::string(LPCTSTR(ILayer(made.GetLayer()).GetName())), "B");
  select({a, b});
  w32_AnswerMessageBox(IDOK);
  press(kCurrent);
  EXPECT_NE(UiJournal().find("\"Only Select One Entity\" [OK] -> OK"), std::string::npos) << UiJournal();
  select({});
  w32_AnswerMessageBox(IDOK);
  press(kOff);
  EXPECT_NE(UiJournal().find("\"Selection Set Empty\" [OK] -> OK"), std::string::npos) << UiJournal();
  // B is still on, so pressing Off without a selection changed nothing.
  EXPECT_EQ(State()[2], "B 1 0 2 CONTINUOUS");
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
}

TEST_F(LayerManagerTest, ThePaletteNamesItsButtons) {
  EXPECT_EQ(Caption(palette), "Layer Management");
  EXPECT_TRUE(Act(palette, "hover 1043"));
  EXPECT_EQ(Caption(palette), "Read and Add Layers");
  EXPECT_TRUE(Act(palette, "hover 0; image " + Picture("layer-management.png")));
  EXPECT_EQ(Caption(palette), "Layer Management");
}

}  // namespace
