// Shape files, text fonts and big fonts as the display finds and reads them, on files compiled by the
// tests' own shape compiler, good and damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "engine_memory.h"
#include "font_files.h"
#include "shape_names.h"

using namespace ftest;

namespace {

// A missing slot becomes an empty vector, so a test that expects bytes fails with a readable
// mismatch instead of reading through a null pointer.
std::vector<uint8_t> BytesOf(const GlyphSlot* slot) {
  return slot ? std::vector<uint8_t>(slot->bytes, slot->bytes + slot->length) : std::vector<uint8_t>{};
}

// Only the definition bytes of the first shape come back, so the number after the star in the
// expected texts below has no influence on a comparison. A text that yields no shape makes at(0)
// throw, which fails the test.
std::vector<uint8_t> Source(const std::string& text) { return shapec::Parse(text).at(0).bytes; }

TEST_F(Fonts, TextFontsOfBothVersionsGiveTheirSignsAtTheControlCodes) {
  WriteFont("old");
  WriteFont("new", true);
  // One style names its font without the extension and the other with it; both must lead to the
  // .shx file on disk.
  const int32_t oldStyle = AddStyle("old"), newStyle = AddStyle("new.shx");
  ASSERT_EQ(zeb_SelectStyleFont(cursor_, oldStyle), 1);
  EXPECT_FALSE(OnBuiltin());
  EXPECT_EQ(zebv_GetFontAbove(map()), 6);
  EXPECT_EQ(zebv_GetFontBelow(map()), 2);
  EXPECT_EQ(BytesOf(zebv_GetGlyph(map(), 65)), Source("*65\n2,8,(0,0),1,064,040,06C,2,020,0"));
  // "1.0": the degree sign is a copy of shape 127, which stays an ordinary character too.
  EXPECT_EQ(BytesOf(zebv_GetGlyph(map(), 256)), Source("*1\n1,011,0"));
  EXPECT_EQ(BytesOf(zebv_GetGlyph(map(), 258)), Source("*1\n1,033,0"));
  EXPECT_EQ(BytesOf(zebv_GetGlyph(map(), 127)), Source("*1\n1,011,0"));
  ASSERT_EQ(zeb_SelectStyleFont(cursor_, newStyle), 1);
  EXPECT_EQ(BytesOf(zebv_GetGlyph(map(), 257)), Source("*1\n1,022,0"));
  // Here 127 is empty while 257 is filled, so in this version the signs stand at their own numbers
  // and are not copies of ordinary characters. The codes on either side of the range, 259 and -1,
  // must answer null rather than a neighbouring slot.
  EXPECT_EQ(zebv_GetGlyph(map(), 127), nullptr);
  EXPECT_EQ(zebv_GetGlyph(map(), 259), nullptr);
  EXPECT_EQ(zebv_GetGlyph(map(), -1), nullptr);
}

TEST_F(Fonts, StylesWithoutAFontOrWithTrueFontsOffUseTheBuiltinFont) {
  WriteFont("txt");
  const int32_t style = AddStyle("txt");
  // An answer of 1 does not mean that a font file is in use: with fonts switched off, no font
  // named or a bad style index, the built-in font is the proper choice and counts as success. Only
  // a search that finds nothing answers 0.
  struct Case {
    const char* what;
    int32_t style;
    int16_t trueFonts;
    int32_t result;
    bool builtin;
  } cases[] = {
      {"font found", style, 1, 1, false},
      {"true fonts off", style, 0, 1, true},
      {"style without a font", AddStyle(""), 1, 1, true},
      {"style index outside the table", 99, 1, 1, true},
      {"font in no directory", AddStyle("absent"), 1, 0, true},
  };
  // The order matters: the first case leaves a file font selected, so the second shows that
  // switching fonts off really goes back to the built-in one.
  for (const Case& c : cases) {
    settings_->TrueFonts = c.trueFonts;
    EXPECT_EQ(zeb_SelectStyleFont(cursor_, c.style), c.result) << c.what;
    EXPECT_EQ(OnBuiltin(), c.builtin) << c.what;
  }
}

TEST_F(Fonts, AFontIsReadOnceAndAMissingOneIsNotSearchedAgain) {
  WriteFont("first");
  WriteFont("second");
  const int32_t first = AddStyle("first"), second = AddStyle("second"), missing = AddStyle("later");
  ASSERT_EQ(zeb_SelectStyleFont(cursor_, first), 1);
  ASSERT_EQ(zeb_SelectStyleFont(cursor_, second), 1);
  // With both files gone, a selection that went back to the disk would fail, so the loop below can
  // pass only from memory.
  std::filesystem::remove(Path("first.shx"));
  std::filesystem::remove(Path("second.shx"));
  // Texts alternating between styles find their fonts in memory.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(zeb_SelectStyleFont(cursor_, first), 1);
    EXPECT_FALSE(OnBuiltin());
    EXPECT_EQ(zeb_SelectStyleFont(cursor_, second), 1);
    EXPECT_FALSE(OnBuiltin());
  }
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, missing), 0);
  WriteFont("later");
  // The file exists by now, yet the answer is 1 with the built-in font: the first failure answered
  // 0, and the remembered failure is treated as a settled choice.
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, missing), 1);
  EXPECT_TRUE(OnBuiltin()) << "the failed name is remembered";
  // A new pass forgets every font but the current one.
  zebv_ForgetFonts();
  // The first font has to be searched for again and its file was removed, hence 0. The remembered
  // failure is forgotten too, so the next selection finds later.shx, which was written in the
  // meantime.
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, first), 0);
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, missing), 1);
  EXPECT_FALSE(OnBuiltin());
}

// Each damaged file: what loading it answers, and the error raised (0: none).
struct Damaged {
  const char* name;
  // A plain function pointer, which the captureless lambdas below convert to, so each damaged file
  // is built when its test runs and not while the table is being initialised.
  std::string (*make)();
  int32_t error;
};

// Each call parses the source anew, so a case can damage its own copy without changing the shapes
// of the others.
std::vector<shapec::Shape> Good() { return shapec::Parse(FontSource(false)); }

const Damaged kDamagedFonts[] = {
    {"NumberBeyondTheExtension", [] {
       auto s = Good();
       // 258 is the last code the glyph map answers for, so 259 is the first number with no place
       // in it.
       s.push_back({259, "X", {1, 0x10, 0}});
       return shapec::ShapeFile(s);
     }, 0},
    {"NameFillingItsLength", [] {
       auto s = Good();
       // The length covers the name and its terminating zero and leaves no byte for the
       // definition; a one-letter name would get length 2.
       s[1].length = static_cast<int>(s[1].name.size()) + 1;
       return shapec::ShapeFile(s);
     }, 27},
    {"NameWithoutTerminator", [] {
       auto s = Good();
       // A length of one byte ends before the terminating zero of a name that is not empty, so the
       // name has no end inside its own definition.
       s[1].length = 1;
       return shapec::ShapeFile(s);
     }, 27},
    {"TruncatedInTheDefinitions", [] {
       std::string f = shapec::ShapeFile(Good());
       // Only the tail is lost: the header and index still promise definitions whose last six
       // bytes are not there.
       return f.substr(0, f.size() - 6);
     }, 0},
    {"TruncatedInTheIndex", [] { return shapec::ShapeFile(Good()).substr(0, 40); }, 0},
    {"TruncatedInTheHeader", [] { return shapec::ShapeFile(Good()).substr(0, 20); }, 0},
    {"WrongVersion", [] {
       shapec::FileOptions o;
       o.version = "2.0";
       return shapec::ShapeFile(Good(), o);
     }, 0},
    {"LengthsBeyondTheFile", [] {
       auto s = Good();
       s.back().length = 60000;
       return shapec::ShapeFile(s);
     }, 0},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damaged. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

class DamagedFont : public Fonts, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFont, IsNotUsedAndRaisesOnlyItsError) {
  Write("bad.shx", GetParam().make());
  const int32_t style = AddStyle("bad");
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, style), 0);
  EXPECT_TRUE(OnBuiltin());
  // The exact value is compared, so damage expected to be silent fails the test if it raises an
  // error. It is read before the next selection, which could change it.
  EXPECT_EQ(zeb_GetGlobalError(), GetParam().error);
  // Nothing of it is kept: the next texts of the style draw in the built-in font without a search.
  EXPECT_EQ(zeb_SelectStyleFont(cursor_, style), 1);
  EXPECT_TRUE(OnBuiltin());
}

// The case names become parts of test names, where googletest accepts only letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFont, ::testing::ValuesIn(kDamagedFonts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fonts, FilesThatAreReadButNotAsWrittenStayInsideTheirBlocks) {
  // An index that runs backwards and a negative entry count: the loader may take them or not, but
  // reads only what the file and the blocks hold (checked under the sanitizers).
  shapec::FileOptions descending;
  descending.descending = true;
  Write("backwards.shx", shapec::ShapeFile(Good(), descending));
  shapec::FileOptions negative;
  negative.countOverride = -3;
  Write("negative.shx", shapec::ShapeFile(Good(), negative));
  for (const char* name : {"backwards", "negative"}) {
    // The answer is ignored on purpose, since either outcome is allowed. If the file is refused,
    // the loop reads the built-in glyphs, and these have to pass the length check as well.
    zeb_SelectStyleFont(cursor_, AddStyle(name));
    // Asking for every code from 0 to 258 makes each slot that was taken from the file be read,
    // which gives the sanitizers something to catch.
    for (int code = 0; code <= 258; ++code)
      if (const GlyphSlot* g = zebv_GetGlyph(map(), code)) {
        EXPECT_GE(g->length, 1) << name << " " << code;
      }
  }
}

TEST_F(Fonts, ShapeLibrariesHoldNumbersUpTo255) {
  Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  auto tooHigh = shapec::Parse(kShapeSource);
  tooHigh.push_back({256, "HIGH", {1, 0x10, 0}});
  Write("high.shx", shapec::ShapeFile(tooHigh));
  GlyphMap* m = cursor_->glyphMap;
  EXPECT_EQ(zeb_LoadShapeFile(drawing_.db(), "es"), 1);
  // Loading and use are two steps: the map shows the library's shapes after this call, not merely
  // because the file was loaded.
  zebv_UseShapeFile(m);
  EXPECT_EQ(BytesOf(zebv_GetGlyph(m, 7)), Source("*7\n1,040,2,0"));
  // Shape libraries have no extension table: 256..258 read slots 127..129.
  EXPECT_EQ(zebv_GetGlyph(m, 256), nullptr);
  EXPECT_EQ(zeb_LoadShapeFile(drawing_.db(), "high"), 1) << "found, though not loaded";
  // The shapes of "es" must not linger after the failed load: number 7 was its DIODE a moment ago
  // and is now empty. The answer 0 is kept for a file that is not found, as on the next line.
  EXPECT_EQ(zebv_GetGlyph(m, 7), nullptr);
  EXPECT_EQ(zeb_LoadShapeFile(drawing_.db(), "none"), 0);
}

TEST_F(Fonts, ShapeNamesAreFoundInTheStylesThatNameShapeFiles) {
  Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  DrawingDatabase* db = drawing_.db();
  char name[32] = "unchanged";
  EXPECT_EQ(zeb_ReadShapeName(db, "es", 7, name, sizeof name), 1);
  EXPECT_STREQ(name, "DIODE");
  EXPECT_EQ(zeb_ReadShapeName(db, "es", 3, name, sizeof name), 0) << "no other shape's name for a missing one";
  EXPECT_EQ(zeb_ReadShapeName(db, "absent", 1, name, sizeof name), 0);
  // Room for two characters and the terminator, so DIODE is cut to "DI" and the call still
  // succeeds.
  char cut[3];
  EXPECT_EQ(zeb_ReadShapeName(db, "es", 7, cut, sizeof cut), 1);
  EXPECT_STREQ(cut, "DI");
  EXPECT_EQ(zeb_FindShapeInFile(db, "es", "box"), 1);
  EXPECT_EQ(zeb_FindShapeInFile(db, "es", "Diode"), 7);
  // Case is ignored but the whole name must match, so a leading part is not enough. The answer is
  // then -1, which cannot be taken for a shape number.
  EXPECT_EQ(zeb_FindShapeInFile(db, "es", "DIOD"), -1);
  // Both start at 0 so that the -1 expected after the failed search shows that the call wrote
  // them.
  int32_t number = 0, style = 0;
  AddStyle("es", "", 0);  // names the file but is a text style
  EXPECT_EQ(zeb_FindShapeByName(db, "diode", &number, &style), 0);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(style, -1);
  const int32_t shapes = AddStyle("es", "", 1);
  EXPECT_EQ(zeb_FindShapeByName(db, "diode", &number, &style), 1);
  EXPECT_EQ(number, 7);
  // Both styles name "es", so the index tells which one was taken: the search must pass over the
  // text style and stop at the one marked as a shape file.
  EXPECT_EQ(style, shapes);
  EXPECT_EQ(zeb_StyleShapeName(db, shapes, 1, name, sizeof name), 1);
  EXPECT_STREQ(name, "BOX");
}

// ---- SHAPE names through the readers, the accessors and the writers ----

// What the entity section of a drawing file holds: its entity count and each SHAPE as the accessors
// answer it.
struct ShapeSeen {
  std::string name;
  int32_t length;
  int32_t number;
  // Compares name, length and number together, which lets whole vectors of shapes be compared in
  // one expectation.
  bool operator==(const ShapeSeen&) const = default;
};
struct Section {
  int32_t entities = 0;
  std::vector<ShapeSeen> shapes;
};

Section SectionOf(const std::string& path) {
  Section out;
  Grip* drawing = ZEB_OpenDrawing(path.c_str());
  // A file that does not open looks like a drawing without entities. The test of the sample
  // therefore first asserts that its source holds more than one entity.
  if (drawing == nullptr) return out;
  Grip* entities = ZEB_OpenEntitySection(drawing);
  while (Grip* e = ZEB_GetNextEntity(entities)) {
    ++out.entities;
    if (ZEB_GetEntityType(e) == kEntityShape) {
      // Cleared for every shape, so a shape for which no name is written shows up with an empty
      // one and not with that of the shape before it.
      char name[260] = "";
      ZEB_GetShapeName(e, name);
      out.shapes.push_back({name, ZEB_GetShapeNameLength(e), ZEB_GetShapeNumber(e)});
    }
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(drawing);
  return out;
}

// Copies a drawing file into a new DXF or DWG file through the exports, `edit` changing each SHAPE on
// the way; answers the type and error of each entity that the writer refused.
std::vector<std::pair<int32_t, int32_t>> CopyDrawing(const std::string& from, const std::string& to, bool dwg,
                                                     const std::function<void(Grip*)>& edit = {}) {
  std::vector<std::pair<int32_t, int32_t>> refused;
  Grip* source = ZEB_OpenDrawing(from.c_str());
  Grip* target = dwg ? ZEB_CreateDWGDrawing(to.c_str(), 12) : ZEB_CreateDXFDrawing(to.c_str(), 12);
  EXPECT_NE(source, nullptr);
  EXPECT_NE(target, nullptr);
  // A pair that no real refusal produces: the list is then not empty, so a caller expecting no
  // refusals fails too.
  if (!source || !target) return {{-1, -1}};
  // Header, tables and blocks go first, in the order of a drawing's sections, so the styles and
  // blocks that the entities refer to are already in the target.
  ZEB_CopyHeader(source, target);
  ZEB_CopyTables(source, target);
  ZEB_CopyBlocks(source, target);
  Grip* entities = ZEB_OpenEntitySection(source);
  while (Grip* e = ZEB_GetNextEntity(entities)) {
    if (edit && ZEB_GetEntityType(e) == kEntityShape) edit(e);
    // The error is fetched right after the refused write, before another call on the target can
    // replace it. Copying goes on, so one refused shape does not cost the entities after it.
    if (ZEB_WriteEntity(target, e) != 1) refused.emplace_back(ZEB_GetEntityType(e), ZEB_GetError(target));
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(source);
  // Some callers expect refusals, which may leave an error behind. Clearing it here makes the
  // check below speak only of closing the target.
  ZEB_ClearError(nullptr);
  ZEB_CloseDrawing(target);
  EXPECT_EQ(ZEB_GetError(nullptr), 0);
  return refused;
}

class ShapeNames : public Fonts, public ::testing::WithParamInterface<bool> {
 protected:
  const std::string sample_ = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dxf";
};

// The sample's shape DIODE of the shape file "es" is kept by the DXF reader, answered by the
// accessors and written back to DXF whether the shape file is here or not; DWG holds numbers only, so
// without the file the shape is refused with its error rather than written as some other number.
TEST_P(ShapeNames, TheSamplesShapeIsKeptWhetherItsShapeFileIsFoundOrNot) {
  const bool found = GetParam();
  if (found) Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  const Section source = SectionOf(sample_);
  ASSERT_GT(source.entities, 1);
  // The name and its length of 5 come from the drawing itself; the number has to come from the
  // shape file, so it is 7 with the file and -1 without.
  EXPECT_EQ(source.shapes, (std::vector<ShapeSeen>{{"DIODE", 5, found ? 7 : -1}}));

  EXPECT_TRUE(CopyDrawing(sample_, Path("copy.dxf"), false).empty());
  const Section dxf = SectionOf(Path("copy.dxf"));
  EXPECT_EQ(dxf.entities, source.entities);
  EXPECT_EQ(dxf.shapes, source.shapes);
  // The raw text is searched as well, because reading the copy back through the same library would
  // not show a mistake that its reader and writer share.
  std::ifstream in(Path("copy.dxf"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without the carriage returns, one search pattern fits either kind of line ending.
  std::erase(text, '\r');
  EXPECT_NE(text.find("\nSHAPE\n"), std::string::npos);
  EXPECT_NE(text.find("\n  2\nDIODE\n"), std::string::npos);

  const auto refused = CopyDrawing(sample_, Path("copy.dwg"), true);
  const Section dwg = SectionOf(Path("copy.dwg"));
  if (found) {
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(dwg.entities, source.entities);
    EXPECT_EQ(dwg.shapes, source.shapes);
  } else {
    EXPECT_EQ(refused, (std::vector<std::pair<int32_t, int32_t>>{{kEntityShape, kErrShapeName}}));
    EXPECT_EQ(dwg.entities, source.entities - 1) << "everything else is written";
    EXPECT_TRUE(dwg.shapes.empty());
  }
}

// Setting a name takes the number and style from the shape files; a name none holds is refused and
// the shape keeps the name it had.
TEST_P(ShapeNames, SettingANameLooksItUpInTheShapeFiles) {
  const bool found = GetParam();
  if (found) Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  Grip* drawing = ZEB_OpenDrawing(sample_.c_str());
  ASSERT_NE(drawing, nullptr);
  Grip* entities = ZEB_OpenEntitySection(drawing);
  Grip* shape = nullptr;
  // The null test comes first so that the end of the section is never asked for its type. Entities
  // passed over are released here, while the shape found stays held for the rest of the test.
  while ((shape = ZEB_GetNextEntity(entities)) != nullptr && ZEB_GetEntityType(shape) != kEntityShape)
    ZEB_ReleaseGrip(shape);
  ASSERT_NE(shape, nullptr);
  // Kept from before the change: BOX is in the same shape file as DIODE, so a successful rename
  // must leave the style as it was.
  const int32_t style = ZEB_GetShapeStyle(shape);
  EXPECT_EQ(ZEB_SetShapeName(shape, "box"), found ? 1 : 0);
  char name[260] = "";
  ZEB_GetShapeName(shape, name);
  if (found) {
    EXPECT_STREQ(name, "BOX") << "as the shape file spells it";
    EXPECT_EQ(ZEB_GetShapeNumber(shape), 1);
    EXPECT_EQ(ZEB_GetShapeStyle(shape), style);
  } else {
    EXPECT_EQ(ZEB_GetError(shape), kErrBadValue);
    EXPECT_STREQ(name, "DIODE");
    EXPECT_EQ(ZEB_GetShapeNumber(shape), -1);
  }
  ZEB_ReleaseGrip(shape);
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(drawing);
}

INSTANTIATE_TEST_SUITE_P(ShapeFile, ShapeNames, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Found" : "Missing"); });

// A number or style set on a shape read by its name is what the writers take: the name it was read
// with names the old shape and is not written in its place. A shape whose new number no shape file
// names cannot go to DXF; DWG takes any number.
struct Renumbered {
  // The case name, used both for the test name and for failure messages.
  const char* name;
  bool found;  // the shape file is at hand
  bool style;  // the style is set, else the number
  int32_t value;
  std::optional<ShapeSeen> dxf, dwg;  // the shape read back, or none when the writer refused it
};

void PrintTo(const Renumbered& c, std::ostream* out) { *out << c.name; }

class RenumberedShapes : public Fonts, public ::testing::WithParamInterface<Renumbered> {};

TEST_P(RenumberedShapes, AreWrittenAsSet) {
  const Renumbered& c = GetParam();
  if (c.found) Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  const std::string sample = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dxf";
  const auto edit = [&c](Grip* shape) {
    // The setters are expected to accept every value in the table, even number -1 or a text style.
    // Whether the result can be stored is decided later, by the writer.
    EXPECT_EQ(c.style ? ZEB_SetShapeStyle(shape, c.value) : ZEB_SetShapeNumber(shape, c.value), 1);
  };
  // Each format starts from the untouched sample, so the edit is applied once per copy.
  for (const bool dwg : {false, true}) {
    const std::string copy = Path(dwg ? "copy.dwg" : "copy.dxf");
    const auto refused = CopyDrawing(sample, copy, dwg, edit);
    const std::optional<ShapeSeen>& expected = dwg ? c.dwg : c.dxf;
    const std::vector<ShapeSeen> shapes = SectionOf(copy).shapes;
    SCOPED_TRACE(dwg ? "DWG" : "DXF");
    if (expected) {
      EXPECT_TRUE(refused.empty());
      EXPECT_EQ(shapes, std::vector<ShapeSeen>{*expected});
    } else {
      EXPECT_EQ(refused, (std::vector<std::pair<int32_t, int32_t>>{{kEntityShape, kErrShapeName}}));
      EXPECT_TRUE(shapes.empty());
    }
  }
}

// These stand before the table because objects in one source file are initialised from top to
// bottom, and the table copies them. The lengths leave out the terminator.
const ShapeSeen kDiode{"DIODE", 5, 7}, kBox{"BOX", 3, 1};
// Setting the number the shape already has keeps its name: without the file, -1 stays -1 and DIODE
// still goes to DXF. Any other number drops the name. With text style 0 the number 7 remains, so
// DWG takes it but reads it back nameless. Setting a style without the file leaves neither name
// nor number, so both writers refuse.
const Renumbered kRenumbered[] = {
    {"SameNumber", true, false, 7, kDiode, kDiode},
    {"SameNumberWithoutTheFile", false, false, -1, ShapeSeen{"DIODE", 5, -1}, std::nullopt},
    {"AnotherShapeOfTheFile", true, false, 1, kBox, kBox},
    {"ANumberWithoutTheFile", false, false, 1, std::nullopt, ShapeSeen{"", -1, 1}},
    {"ANumberTheFileLacks", true, false, 3, std::nullopt, ShapeSeen{"", -1, 3}},
    {"NoNumber", true, false, -1, std::nullopt, std::nullopt},
    {"ATextStyle", true, true, 0, std::nullopt, ShapeSeen{"", -1, 7}},
    {"TheShapeStyleWithoutTheFile", false, true, 1, std::nullopt, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(ShapeFile, RenumberedShapes, ::testing::ValuesIn(kRenumbered),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Big fonts ----

const char* kBigSource =
    "*08140,4,ka\n1,044,0\n"  // lead 0x81, second byte 0x40
    "*08141,4,kb\n1,040,0\n";

TEST_F(Fonts, BigFontsGiveTheirRangesAndGlyphsFromTheOpenFile) {
  shapec::BigFontOptions o;
  // The values are pairs of first and last lead byte: 0x81 to 0x84, and 0xe0 alone.
  o.ranges = {0x81, 0x84, 0xe0, 0xe0};
  Write("big.shx", shapec::BigFontFile(shapec::Parse(kBigSource), o));
  ASSERT_EQ(zeb_LoadBigFont(cursor_, "big"), 1);
  BigFont* f = cursor_->bigFont;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->height, 8);
  // Each range is tried at its ends and just outside them; 300 is more than a byte can hold and
  // must not be cut down to one that matches.
  for (int byte : {0x80, 0x81, 0x84, 0x85, 0xdf, 0xe0, 0xe1, 300})
    EXPECT_EQ(zebv_IsBigFontLead(cursor_, byte), byte >= 0x81 && byte <= 0x84 ? 1 : byte == 0xe0 ? 1 : 0) << byte;
  int32_t length = 0;
  // The glyph is a block of its own that the caller gives back with zeb_Free. It holds the
  // definition alone: the name "kb" before it is not part of the three bytes compared.
  uint8_t* g = zebv_ReadBigFontGlyph(f, 0x8141, &length);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(g, g + length), (std::vector<uint8_t>{1, 0x40, 0}));
  zeb_Free(g);
  // A valid lead byte does not promise a glyph: 0x81 is in range, but the file holds only 0x8140
  // and 0x8141.
  EXPECT_EQ(zebv_ReadBigFontGlyph(f, 0x8142, &length), nullptr);
  zebv_FreeBigFont(cursor_);
  EXPECT_EQ(cursor_->bigFont, nullptr);
  EXPECT_EQ(zebv_IsBigFontLead(cursor_, 0x81), 0);
}

TEST_F(Fonts, DamagedBigFontsAreNotUsed) {
  const auto shapes = shapec::Parse(kBigSource);
  // The texts are finished files here, as each lambda is called on the spot, so they can capture
  // the parsed shapes.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"negative range count", [&] {
         shapec::BigFontOptions o;
         o.rangeCountOverride = -1;
         return shapec::BigFontFile(shapes, o);
       }()},
      {"index end past the end of the file", [&] {
         shapec::BigFontOptions o;
         // This is 15 below the largest signed 32-bit value, so adding a size of 16 or more to it
         // would overflow before a comparison with the file's length.
         o.infoOffsetOverride = 0x7ffffff0;
         return shapec::BigFontFile(shapes, o);
       }()},
      {"index end beyond 31 bits", [&] {
         shapec::BigFontOptions o;
         // Read as a signed 32-bit number this is -16, which a test for an upper limit alone would
         // let through.
         o.infoOffsetOverride = 0xfffffff0u;
         return shapec::BigFontFile(shapes, o);
       }()},
      {"more ranges than the file holds", [&] {
         shapec::BigFontOptions o;
         o.rangeCountOverride = 30000;
         return shapec::BigFontFile(shapes, o);
       }()},
      {"header only", shapec::BigFontFile(shapes).substr(0, 25)},
      {"a text font", shapec::ShapeFile(Good())},
  };
  for (const Case& c : cases) {
    Write("bad.shx", c.bytes);
    EXPECT_EQ(zeb_LoadBigFont(cursor_, "bad"), 0) << c.what;
    EXPECT_EQ(cursor_->bigFont, nullptr) << c.what;
  }
  // A glyph whose definition lies past the end of the file, or whose length holds only its name.
  auto glyphs = shapes;
  // Three bytes are just "ka" and its terminator, so no definition is left.
  glyphs[0].length = 3;
  std::string file = shapec::BigFontFile(glyphs);
  Write("cut.shx", file.substr(0, file.size() - 2));
  // The font still loads, since its glyphs are read on demand; the damage shows only when one of
  // them is asked for.
  ASSERT_EQ(zeb_LoadBigFont(cursor_, "cut"), 1);
  int32_t length = 0;
  EXPECT_EQ(zebv_ReadBigFontGlyph(cursor_->bigFont, 0x8140, &length), nullptr);
  EXPECT_EQ(zebv_ReadBigFontGlyph(cursor_->bigFont, 0x8141, &length), nullptr);
}

// ---- The search ----

// The directories the font search offers, in order, as zeb_FindFile asks for them.
std::vector<std::string> Directories(EngineSettings* settings, FileName* drawing) {
  std::vector<std::string> out;
  void* state = nullptr;
  int32_t step = zeb_NextFontDir(0, &state, nullptr, 0, settings, drawing);
  while (step >= 1 && step <= 3) {
    char directory[kPathCapacity] = "";
    step = zeb_NextFontDir(step, &state, directory, sizeof directory, settings, drawing);
    // A directory was delivered only if the answer is 2 or 3. An empty one is kept, because an
    // empty entry in the middle of the list counts as a directory.
    if (step >= 2 && step <= 3) out.push_back(directory);
  }
  EXPECT_EQ(step, 4);
  // This last call has to be made even when nothing is left, as it is the one after which the
  // state is null again.
  EXPECT_EQ(zeb_NextFontDir(4, &state, nullptr, 0, settings, drawing), 5);
  EXPECT_EQ(state, nullptr);
  return out;
}

TEST_F(Fonts, TheSearchTriesTheDrawingsDirectoryTheFontPathAndEachAcadEntry) {
  FileName* drawing = zeb_MakeFileName("C:\\work\\plans\\house.dwg");
  ASSERT_NE(drawing, nullptr);
  using List = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* acad;  // null: not set
    const char* fontPath;
    List expected;
  } cases[] = {
      {"unset", nullptr, nullptr, {"C:\\work\\plans\\"}},
      {"empty", "", nullptr, {"C:\\work\\plans\\"}},
      {"three entries, the middle one empty", "/a;;/c", nullptr, {"C:\\work\\plans\\", "/a", "", "/c"}},
      {"a trailing separator", "/a;", nullptr, {"C:\\work\\plans\\", "/a"}},
      {"with a font path", "/a", "/fonts", {"C:\\work\\plans\\", "/fonts", "/a"}},
  };
  for (const Case& c : cases) {
    // An unset variable and an empty one are different cases for the search, so null has to remove
    // it rather than set it to nothing.
    if (c.acad) setenv("ACAD", c.acad, 1);
    else unsetenv("ACAD");
    zeb_SetFontPath(settings_, c.fontPath ? zeb_Strdup(c.fontPath) : nullptr);
    EXPECT_EQ(Directories(settings_, drawing), c.expected) << c.what;
    // The path was handed over as a heap copy, which is freed here. The field is then cleared so
    // that the next round does not find a pointer to freed memory.
    zeb_Free(settings_->FontPath);
    settings_->FontPath = nullptr;
  }
  // External references have no font path; a drawing without a name has no directory.
  zeb_SetFontPath(settings_, zeb_Strdup("/fonts"));
  setenv("ACAD", "/x", 1);
  void* state = nullptr;
  char directory[kPathCapacity];
  EXPECT_EQ(zeb_NextXrefDir(0, &state, nullptr, 0, settings_, nullptr), 1);
  // With neither a drawing nor a use for the font path, the first directory is already the ACAD
  // entry, so the step goes from 1 straight to 3. A step outside the chain, such as 9 below,
  // answers -1.
  EXPECT_EQ(zeb_NextXrefDir(1, &state, directory, sizeof directory, settings_, nullptr), 3);
  EXPECT_STREQ(directory, "/x");
  EXPECT_EQ(zeb_NextXrefDir(3, &state, directory, sizeof directory, settings_, nullptr), 4);
  EXPECT_EQ(zeb_NextXrefDir(4, &state, directory, sizeof directory, settings_, nullptr), 5);
  EXPECT_EQ(zeb_NextXrefDir(9, &state, directory, sizeof directory, settings_, nullptr), -1);
  zeb_FreeFileName(drawing);
}

TEST_F(Fonts, AcadIsReadAfreshAtEverySearchAndLongEntriesAreCut) {
  const std::filesystem::path other = Path("other");
  std::filesystem::create_directories(other);
  shapec::Write((other / "moved.shx").string(), shapec::ShapeFile(Good()));
  setenv("ACAD", ("/nowhere;" + other.string()).c_str(), 1);
  // The directory in the asked name does not exist here; the file is found by its last part, with
  // the extension added, in the second ACAD entry.
  FileName* found = zeb_FindSupportFile(drawing_.db(), settings_, "C:\\fonts\\moved");
  ASSERT_NE(found, nullptr);
  zeb_FreeFileName(found);
  setenv("ACAD", "/nowhere", 1);
  // The file is still in the other directory, so finding nothing shows that the old value of the
  // variable was not kept.
  EXPECT_EQ(zeb_FindSupportFile(drawing_.db(), settings_, "moved"), nullptr);
  // An entry longer than the buffer comes in pieces, never past the buffer.
  setenv("ACAD", std::string(600, 'd').c_str(), 1);
  void* state = nullptr;
  char small[8];
  std::vector<std::string> pieces;
  // The loop has no advance expression because the body sets the step. Null settings and a null
  // drawing leave ACAD as the only source.
  for (int32_t step = zeb_NextFontDir(0, &state, nullptr, 0, nullptr, nullptr); step >= 1 && step <= 3;) {
    step = zeb_NextFontDir(step, &state, small, sizeof small, nullptr, nullptr);
    if (step == 3) pieces.push_back(small);
  }
  zeb_NextFontDir(4, &state, nullptr, 0, nullptr, nullptr);
  // Eight bytes hold seven characters and a terminator: 85 full pieces take 595 of the 600
  // characters, and the 86th holds the last 5.
  ASSERT_EQ(pieces.size(), 86u);
  EXPECT_EQ(pieces[0], "ddddddd");
  EXPECT_EQ(pieces.back(), std::string(600 - 85 * 7, 'd'));
}

// ---- Glyph maps and the built-in font ----

TEST(GlyphMaps, InvalidMapsAreRecognisedAndReadTheBuiltinFont) {
  GlyphMap* m = zebv_NewGlyphMap();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(zebv_IsGlyphMap(m), 1);
  // The addresses are compared, not the contents: a new map points into the built-in font itself.
  EXPECT_EQ(zebv_GetGlyph(m, 'A'), zebv_BuiltinFont() + 'A');
  // Only the first field differs from what a usable map could hold. Since the map lives on the
  // stack, zebv_FreeGlyphMap must recognise it and refuse to release it.
  GlyphMap forged{1, zebv_BuiltinFont(), nullptr};
  EXPECT_EQ(zebv_IsGlyphMap(&forged), 0);
  EXPECT_EQ(zebv_UseTextFont(&forged), 0);
  EXPECT_EQ(zebv_FreeGlyphMap(&forged), 0);
  EXPECT_EQ(zebv_GetFontAbove(&forged), 0);
  // Null stands for the built-in font and gets its height, while a map that is not valid gets 0.
  EXPECT_EQ(zebv_GetFontAbove(nullptr), 6);
  EXPECT_EQ(zebv_GetGlyph(nullptr, 257), zebv_BuiltinFont() + 257);
  EXPECT_EQ(zebv_FreeGlyphMap(m), 1);
}

TEST(BuiltinFont, FixedCodesAndTheVerticalMovesOfEveryPrintableGlyph) {
  const GlyphSlot* font = zebv_BuiltinFont();
  // Empty slots have null bytes, so they are passed on as null and come back as an empty vector.
  auto bytes = [&](int code) { return BytesOf(font[code].bytes ? font + code : nullptr); };
  using B = std::vector<uint8_t>;
  EXPECT_EQ(bytes(0), (B{6, 2, 2, 0, 0}));
  EXPECT_EQ(bytes(10), (B{2, 0xAC, 14, 8, 9, 10, 0}));
  EXPECT_EQ(bytes(32), (B{2, 0x60, 14, 8, 0xFA, 0xF8, 0}));
  EXPECT_EQ(bytes('L'), (B{2, 14, 8, 0xFE, 0xFA, 0x64, 1, 0x6C, 0x40, 2, 0x20, 14, 8, 0xFC, 0xFD, 0}));
  EXPECT_EQ(bytes(130), (B{7, 21, 7, 101, 0}));
  EXPECT_EQ(bytes(127), bytes('1'));
  EXPECT_EQ(bytes(128), bytes('2'));
  for (int code = 33; code <= 126; ++code) {
    const B g = bytes(code);
    // An assertion and not an expectation, since the iterators below step 3 bytes in from the
    // front and 5 from the back.
    ASSERT_GE(g.size(), 10u) << code;
    EXPECT_EQ(B(g.begin(), g.begin() + 3), (B{2, 14, 8})) << code;
    // The third byte is compared with itself because it differs from glyph to glyph; only the 14
    // and 8 before it are fixed. For 'L' the end is 14, 8, 0xFC, 0xFD, 0.
    EXPECT_EQ(B(g.end() - 5, g.end() - 2), (B{14, 8, g[g.size() - 3]})) << code;
    EXPECT_EQ(g.back(), 0) << code;
  }
  for (int code : {20, 21, 22, 23, 24, 25, 26, 27, 28, 129, 157, 160, 165, 256, 257, 258})
    EXPECT_FALSE(bytes(code).empty()) << code;
  for (int code : {1, 9, 11, 19, 29, 31, 158, 159, 166, 255}) EXPECT_TRUE(bytes(code).empty()) << code;
}

// ---- The outside reader's view of the compiled files ----

TEST_F(Fonts, TheOutsideReaderSeesTheSameShapes) {
  // The import is tried in a shell first, so a machine without the package skips the test instead
  // of failing it.
  if (std::system("/usr/bin/python3 -c 'import ezdxf.shapefile' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string font = Write("font.shx", shapec::ShapeFile(shapec::Parse(FontSource(true)), {"1.1"}));
  const std::string shapes = Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  const std::string script = Write("list.py",
                                   "import sys\n"
                                   "from ezdxf import shapefile\n"
                                   "for path in sys.argv[1:]:\n"
                                   "    f = shapefile.shx_load(open(path, 'rb').read())\n"
                                   "    for n in sorted(f.shapes):\n"
                                   "        print(n, f.shapes[n].name.decode())\n");
  const std::string out = Path("list.txt");
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + font + " " + shapes + " > " + out).c_str()), 0);
  std::ifstream in(out);
  std::string listed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The outside reader keeps the information shape 0 apart.
  EXPECT_EQ(listed, "63 QUESTION\n65 A\n66 B\n256 DEGREE\n257 PLUSMINUS\n258 DIAMETER\n1 BOX\n7 DIODE\n");
  // Our reader finds the same names by number.
  char name[32];
  // Number 0 gives the font's own name, and the lookup works on a text font just as on a shape
  // library.
  for (auto [number, expected] : {std::pair{65, "A"}, {258, "DIAMETER"}, {0, "test font"}}) {
    ASSERT_EQ(zeb_ReadShapeName(drawing_.db(), "font", number, name, sizeof name), 1);
    EXPECT_STREQ(name, expected);
  }
}

}  // namespace
