// Fonts and shape files for the tests, compiled from readable shape text into a scratch directory
// that the ACAD search variable names; the fixture puts ACAD, the shape cache and the default
// settings back as they were.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "display_fixture.h"
#include "fonts.h"
#include "shape_compiler.h"
#include "temp_folder.h"
#include "errors.h"

namespace ftest {

// A text font: information shape (6 above, 2 below), "A" 4 wide advancing 6, "B" a box, degree,
// plus-minus and diameter signs at 127..129 ("1.0") or 256..258 ("1.1").
inline std::string FontSource(bool version11) {
  std::string special = version11 ? "256" : "127";
  std::string plusMinus = version11 ? "257" : "128";
  std::string diameter = version11 ? "258" : "129";
  return "*0,4,test font\n6,2,2,0\n"
         "*65,8,A\n2,8,(0,0),1,064,040,06C,2,020,0\n"  // up 6, right 4, down 6; pen up, right 2
         "*66,5,B\n1,8,(3,1),0\n"
         "*63,3,QUESTION\n1,030,0\n"
         "*" + special + ",3,DEGREE\n1,011,0\n"
         "*" + plusMinus + ",3,PLUSMINUS\n1,022,0\n"
         "*" + diameter + ",3,DIAMETER\n1,033,0\n";
}

// A shape library: shape 1 "BOX" (a square of side 2) and shape 7 "DIODE".
inline const char* kShapeSource =
    "*1,7,BOX\n1,020,024,028,02C,0\n"
    "*7,5,DIODE\n1,040,2,0\n";

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* acad = std::getenv("ACAD");
    if (acad) savedAcad_ = acad;
    zebv_ResetShapeCache();
    zeb_SetGlobalError(0);
    ASSERT_FALSE(dir_.root().empty());
    settings_ = zeb_NewSettings();
    zebv_InitSettings(settings_);
    cursor_ = zebv_NewCursor();
    cursor_->database = drawing_.db();
    cursor_->settings = settings_;
    zeb_AdoptDrawingSettings(drawing_.db(), settings_);
    setenv("ACAD", dir_.root().c_str(), 1);
  }
  void TearDown() override {
    zeb_FreeCursor(cursor_);
    zeb_FreeSettings(settings_);
    zebv_ResetShapeCache();
    if (savedAcad_) setenv("ACAD", savedAcad_->c_str(), 1);
    else unsetenv("ACAD");
  }

  std::string Path(const std::string& name) const { return dir_.path(name); }
  std::string Write(const std::string& name, const std::string& bytes) {
    shapec::Write(Path(name), bytes);
    return Path(name);
  }
  void WriteFont(const std::string& name, bool version11 = false, shapec::FileOptions o = {}) {
    o.version = version11 ? "1.1" : "1.0";
    Write(name + ".shx", shapec::ShapeFile(shapec::Parse(FontSource(version11)), o));
  }
  // A STYLE entry naming a font (and big font); answers its index.
  int32_t AddStyle(const std::string& font, const std::string& bigFont = "", int8_t flags = 0) {
    DrawingDatabase* db = drawing_.db();
    const int32_t index = zeb_TableCount(db, kStyleTable);
    zeb_AppendTableRecords(db, kStyleTable, 1);
    char text[80];
    std::snprintf(text, sizeof text, "S%d", index);
    zeb_AccessTableString(2, db, tf::StyleName, index, text, sizeof text);
    std::snprintf(text, sizeof text, "%s", font.c_str());
    zeb_AccessTableString(2, db, tf::StyleFont, index, text, sizeof text);
    std::snprintf(text, sizeof text, "%s", bigFont.c_str());
    zeb_AccessTableString(2, db, tf::StyleBigFont, index, text, sizeof text);
    zeb_AccessTableByte(2, db, tf::StyleFlags, index, &flags);
    return index;
  }
  const GlyphMap* map() const { return cursor_->glyphMap; }
  bool OnBuiltin() const { return map()->mainTable == zebv_BuiltinFont(); }

  testsupport::TempFolder dir_{"fonts_test"};
  dtest::Drawing drawing_{{}};
  EngineSettings* settings_ = nullptr;
  EntityCursor* cursor_ = nullptr;
  std::optional<std::string> savedAcad_;
};

}  // namespace ftest
