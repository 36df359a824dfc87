/*
 * Checks how engine settings are looked up, copied and owned. A null or unrecognised record sends
 * both reads and writes to one shared set of defaults, a new record starts as a copy of those
 * defaults, and a drawing keeps the record it adopts. Since the defaults outlive a test, values
 * written through null stay in force until they are reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "drawing_fixture.h"
#include "engine_memory.h"
#include "settings.h"

namespace {

// Resets the shared defaults after each test; without it the precision 9 that the first test
// leaves behind would break the adoption test, which expects 6.
class Settings : public ::testing::Test {
 protected:
  void TearDown() override { zeb_ResetDefaultSettings(); }
};

TEST_F(Settings, NullAndForeignRecordsReadAndWriteTheDefaults) {
  EXPECT_EQ(zeb_GetDxfPrecision(nullptr), 6);
  EXPECT_EQ(zeb_GetTextLineSize(nullptr), 3.5);
  EXPECT_EQ(zeb_GetCircleRes(nullptr), 100.0);
  EXPECT_EQ(zeb_GetCircleMaxSegments(nullptr), 40);
  EXPECT_EQ(zeb_GetPaperspace(nullptr), 1);
  EXPECT_EQ(zeb_GetTrueFonts(nullptr), 0);
  EngineSettings foreign{};
  foreign.Magic = 1234;
  foreign.DxfPrecision = 3;
  EXPECT_EQ(zeb_GetDxfPrecision(&foreign), 6);
  // The wrong Magic diverts this write: the record keeps its 3 and the defaults become 9, as the
  // null read then shows.
  zeb_SetDxfPrecision(&foreign, 9);
  EXPECT_EQ(foreign.DxfPrecision, 3);
  EXPECT_EQ(zeb_GetDxfPrecision(nullptr), 9);
  zeb_FreeSettings(&foreign);  // ignored
}

TEST_F(Settings, ADisplayRecordHasDisplayValuesAndInheritsTheRestFromTheDefaultsOfThatMoment) {
  zeb_SetDxfPrecision(nullptr, 10);
  zeb_SetCircleThreshold(nullptr, 0.5);
  zeb_SetCircleMaxSegments(nullptr, 64);
  // The record must be made between the two precision changes: it copies 10 here and must not
  // follow the later 12.
  EngineSettings* display = zeb_NewSettings();
  ASSERT_NE(display, nullptr);
  zebv_InitSettings(display);
  zeb_SetDxfPrecision(nullptr, 12);  // later changes of the defaults do not reach it
  struct Case {
    const char* field;
    double got, want;
  };
  const Case cases[] = {
      {"TrueFonts", double(zeb_GetTrueFonts(display)), 1}, {"AttDisp", double(zeb_GetAttDisp(display)), 0},
      {"FillSolid", double(zeb_GetFillSolid(display)), 1}, {"Linetype", double(zeb_GetLinetype(display)), 1},
      {"Paperspace", double(zeb_GetPaperspace(display)), 1}, {"TextLineSize", zeb_GetTextLineSize(display), 1.0},
      {"DxfPrecision", double(zeb_GetDxfPrecision(display)), 10}, {"CircleRes", zeb_GetCircleRes(display), 100.0},
      {"CircleMaxSegments", double(zeb_GetCircleMaxSegments(display)), 64},
      {"CircleThreshold", zeb_GetCircleThreshold(display), 0.5},
      {"LinetypeThreshold", zeb_GetLinetypeThreshold(display), 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.field;
  EXPECT_EQ(zeb_GetFontPath(display), nullptr);
  zeb_FreeSettings(display);
}

TEST_F(Settings, ShortFieldsKeepTheLow16BitsAndNoSetterChecksItsRange) {
  EngineSettings* record = zeb_NewSettings();
  // Bit 16 is lost on storing, so 0x12345 reads back as 0x2345; the field is signed, so 0xFFFF
  // reads back as -1.
  zeb_SetTrueFonts(record, 0x12345);
  EXPECT_EQ(zeb_GetTrueFonts(record), 0x2345);
  zeb_SetAttDisp(record, 0xFFFF);
  EXPECT_EQ(zeb_GetAttDisp(record), -1);
  zeb_SetCircleMaxSegments(record, 0);
  EXPECT_EQ(zeb_GetCircleMaxSegments(record), 0);
  zeb_SetCircleMaxSegments(record, 0x12345678);
  EXPECT_EQ(zeb_GetCircleMaxSegments(record), 0x12345678);
  // The record takes over this pointer and releases it later, so it is given a heap copy and not
  // the literal.
  zeb_SetFontPath(record, zeb_Strdup("C:\\FONTS"));
  EXPECT_STREQ(zeb_GetFontPath(record), "C:\\FONTS");
  zeb_FreeSettings(record);  // frees the font path too
}

TEST_F(Settings, ADrawingKeepsTheFirstRecordAdoptedAndOutlivesTheDisplayThatMadeIt) {
  NewDrawing drawing(11);
  EXPECT_EQ(zeb_GetDxfPrecision(drawing->settings), 6);  // no record: the defaults
  EngineSettings* first = zeb_NewSettings();
  EngineSettings* second = zeb_NewSettings();
  zebv_InitSettings(first);
  zebv_InitSettings(second);
  zeb_AdoptDrawingSettings(drawing.get(), first);
  zeb_AdoptDrawingSettings(drawing.get(), second);
  EXPECT_EQ(drawing->settings, first);
  // A setting changed through the second display's cursor (which took the drawing's record).
  zeb_SetFillSolid(drawing->settings, 0);
  EXPECT_EQ(zeb_GetFillSolid(first), 0);
  EXPECT_EQ(zeb_GetFillSolid(second), 1);
  // Both displays give up their records, but the drawing adopted first alone, so that one has to
  // survive its release.
  zeb_FreeSettings(second);
  zeb_FreeSettings(first);  // the first display is released; the drawing still holds the record
  EXPECT_EQ(zeb_GetFillSolid(drawing->settings), 0);
  EXPECT_EQ(zeb_GetTrueFonts(drawing->settings), 1);
  // Closing the drawing lets the record go (the leak checker of the sanitizer run sees the rest).
}

TEST_F(Settings, ChangesOfADrawingWithoutDisplayReachTheDefaults) {
  NewDrawing drawing(11);
  zeb_SetDxfPrecision(drawing->settings, 10);
  // zeb_NewSettings by itself copies the defaults, so the 10 written through the drawing shows up
  // here without zebv_InitSettings.
  EngineSettings* display = zeb_NewSettings();
  EXPECT_EQ(zeb_GetDxfPrecision(display), 10);
  zeb_FreeSettings(display);
}

}  // namespace
