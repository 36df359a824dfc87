// The DWG reader over files from the test builder: the releases no sample has, version refusals,
// header special cases and CRCs, tables, and the entity step's corner cases.
#include "dwg_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cursor.h"
#include "database.h"
#include "dwg_builder.h"
#include "entity_record.h"
#include "errors.h"
#include "grip.h"
#include "header_vars.h"
#include "table_fields.h"
#include "test_files.h"
#include "xdata.h"
#include "zebcore.h"

namespace {

using dwgtest::Bytes;
using dwgtest::DwgBuilder;
using dwgtest::Record;

// Writes the bytes to a temporary file, opens it and keeps what walks over it deliver, so that
// tests can compare plain vectors. A refused open leaves result null, while db can still be
// inspected. The vectors filled by walk are not cleared between calls: after a second walk, the
// findings of the first still stand in front.
class Opened {
 public:
  explicit Opened(const std::string& bytes, bool checked = true) {
    const std::string path = dir_.write("drawing.dwg", bytes);
    FileName* name = dir_.name(path);
    result = checked ? zeb_OpenDwgChecked(name, &db) : zeb_OpenDwgUnchecked(name, &db);
  }
  // Runs before dir_ is destroyed, so the drawing is closed before its directory goes.
  ~Opened() { zeb_CloseDrawingDatabase(&db); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // The step results of a walk over the entity section (or a block), up to the first end or failure.
  std::vector<int32_t> walk(int32_t block = -1) {
    std::vector<int32_t> results;
    int32_t start = 0, end = 0;
    // -99 stands for a range that could not be found, so that such a walk cannot be confused with
    // one that ended or failed at a record.
    if (!zeb_GetEntityRange(&db, &start, &end, block)) return {-99};
    EntityCursor* cursor = zeb_NewCursor();
    zeb_StartCursor(cursor, &db, start, end);
    // The guard ends a walk that would go round for ever. Its last result is then not an end or a
    // failure, so the comparison in the test fails instead of the program hanging.
    for (int guard = 0; guard < 200000; ++guard) {
      const int32_t r = zeb_ReadNextEntity(cursor);
      if (r >= kStepInsert) types.push_back(cursor->type);
      if (r == kStepEntity && cursor->type == kEntityLine) lines.push_back(cursor->record->body.Line.First);
      if (r == kStepEntity) recordOf(cursor);
      results.push_back(r);
      // Only these three results end the walk; warnings and skipped records are listed, and the
      // walk goes on.
      if (r == kStepEnd || r == kStepFailed || r == kStepLast) break;
    }
    zeb_FreeCursor(cursor);
    return results;
  }

  DrawingDatabase db{};
  DrawingDatabase* result = nullptr;
  std::vector<int> types;
  std::vector<Vec3> lines;
  std::vector<EntityRecord> records;  // common fields and body, without the owned data

 private:
  // Copies the cursor's record by value, since the cursor reuses it and is freed after the walk.
  // The copy drops the Xdata pointer, because that data does not belong to it, and only the size
  // is kept.
  void recordOf(EntityCursor* cursor) {
    EntityRecord copy = *cursor->record;
    copy.Xdata = nullptr;
    records.push_back(copy);
    // Added only for entities that have extended data, so positions in xdataSizes do not match
    // positions in records.
    if (cursor->record->Xdata) xdataSizes.push_back(zeb_GetXdataSize(cursor->record->Xdata));
  }

 public:
  std::vector<int> xdataSizes;

 private:
  zebtest::TempDir dir_;
};

std::string withVersion(const char* text) {
  // Everything but the version text is an ordinary release 11 drawing, so a refusal can only come
  // from the text.
  DwgBuilder b(11);
  b.setVersion(text);
  return b.build();
}

TEST(DwgOpen, VersionTextsOutsideTheReleasesAreRefused) {
  struct Case {
    const char* text;
    int32_t error;
  };
  // Four outcomes: AC1012 has an error of its own, AC1013 and AC1014 share one, other texts of the
  // AC10 form are unknown versions, and the remaining texts are no drawing at all.
  const Case cases[] = {{"AC1012", kErrVersion12}, {"AC1013", kErrVersion13}, {"AC1014", kErrVersion13},
                        {"AC1015", kErrUnknownVersion}, {"AC1001", kErrUnknownVersion}, {"AC1.40", kErrNotDrawing},
                        {"AC2.10", kErrNotDrawing}, {"XYZ", kErrNotDrawing}};
  for (const Case& c : cases) {
    zeb_SetGlobalError(0);
    Opened file(withVersion(c.text));
    EXPECT_EQ(file.result, nullptr) << c.text;
    EXPECT_EQ(zeb_GetGlobalError(), c.error) << c.text;
    // A refusal must also let go of the file: no stream may stay in the database.
    EXPECT_EQ(file.db.stream, nullptr) << c.text;
  }
}

TEST(DwgOpen, ShortOrMissingFilesFail) {
  // A cut file is error 8, whether it ends in the file header or in the header variables.
  zeb_SetGlobalError(0);
  Opened shortFile(DwgBuilder(11).build().substr(0, 200));
  EXPECT_EQ(shortFile.result, nullptr);
  EXPECT_EQ(zeb_GetGlobalError(), kErrTruncated);
  zeb_SetGlobalError(0);
  // The six characters are a version text that the reader accepts, so it is the missing rest of
  // the header that is refused.
  Opened tinyFile("AC1009");
  EXPECT_EQ(tinyFile.result, nullptr);
  EXPECT_EQ(zeb_GetGlobalError(), kErrTruncated);
  zebtest::TempDir dir;
  DrawingDatabase db{};
  zeb_SetGlobalError(0);
  EXPECT_EQ(zeb_OpenDwgChecked(dir.name(dir.path("none.dwg")), &db), nullptr);
  EXPECT_EQ(zeb_GetGlobalError(), kErrOpenFile);
}

TEST(DwgOpen, EachReleaseFindsItsEntitySectionAfterItsHeader) {
  struct Case {
    int32_t release;
    int32_t entityStart;
  };
  // The entity section follows the header variables, so its start grows with the variables that a
  // release stores, from 929 to 1743. Releases 11 and 12 have the same start.
  for (const Case& c : {Case{7, 929}, Case{8, 965}, Case{9, 1007}, Case{10, 1310}, Case{11, 1743}, Case{12, 1743}}) {
    DwgBuilder b(c.release);
    b.layer("0");
    b.layer("WALLS", 3);
    b.setReal(23, 42.5);  // $VIEWSIZE, in every release
    b.entity(dwgtest::line(c.release, 1, 2, 3, 4, 1));
    b.block("DOOR", {dwgtest::line(c.release, 5, 6, 7, 8)});
    ASSERT_EQ(b.entityStart(), c.entityStart);
    Opened file(b.build());
    ASSERT_EQ(file.result, &file.db) << c.release;
    // Releases 11 and 12 both carry the version text AC1009, so the reader cannot tell them apart
    // and reports 11.
    EXPECT_EQ(file.db.release, c.release == 12 ? 11 : c.release);
    EXPECT_EQ(file.db.format, kDwgFormat);
    EXPECT_EQ(zeb_ImageLong(file.db.fileHeader, 20), c.entityStart);
    double viewSize = 0;
    EXPECT_EQ(zeb_AccessHeaderReal(kRead, &file.db, hv::Viewsize, &viewSize), kAccessDone);
    EXPECT_EQ(viewSize, 42.5) << c.release;
    EXPECT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEnd})) << c.release;
    ASSERT_EQ(file.lines.size(), 1u);
    EXPECT_EQ(file.lines[0].x, 1);
    // The last argument given to the line above is 1, the index of WALLS.
    EXPECT_EQ(file.records[0].Layer, 1);
    // -1 says that the drawing has no DEFPOINTS layer, while layer 0 is found at index 0.
    EXPECT_EQ(file.db.layerDefpoints, -1);
    EXPECT_EQ(file.db.layer0, 0);
    // A walk over a block starts with the BLOCK record and ends with kStepLast, where the entity
    // section ends with kStepEnd.
    EXPECT_EQ(file.walk(0), (std::vector<int32_t>{kStepBlock, kStepEntity, kStepLast})) << c.release;
    // The second walk has added its line behind the first one's, so the block's line is the last.
    EXPECT_EQ(file.lines.back().x, 5);
  }
}

TEST(DwgOpen, HeaderSpecialCasesOfOlderReleases) {
  // Each row stores the same 9 and 2.5 and varies the release, the maintenance number and the
  // linetype. Through release 10, the stored 256 and 255 become the ByLayer and ByBlock values;
  // release 11 keeps 256 as it stands. $USERI1 is dropped at maintenance 113 but kept at 114, and
  // $DIMALTF is 0 for releases 7 and 8.
  struct Case {
    int32_t release, maintenance;
    int32_t linetypeIn, linetypeOut;
    int32_t useri1;        // $USERI1 stored 9
    double dimaltf;        // $DIMALTF stored 2.5 where the release has the slot
  };
  const Case cases[] = {
      {7, 113, 256, kLineTypeByLayer, 0, 0},   {7, 114, 255, kLineTypeByBlock, 9, 0},
      {8, 120, 3, 3, 9, 0},                    {9, 129, 256, kLineTypeByLayer, 9, 2.5},
      {10, 160, 255, kLineTypeByBlock, 9, 2.5}, {11, 205, 256, 256, 9, 2.5},
  };
  for (const Case& c : cases) {
    DwgBuilder b(c.release, c.maintenance);
    b.setShort(83, c.linetypeIn);
    b.setShort(30, 9);
    b.setReal(1712, 2.5);
    Opened file(b.build());
    ASSERT_EQ(file.result, &file.db);
    int32_t linetype = 0, useri1 = 0;
    double dimaltf = -1;
    zeb_AccessHeaderShort(kRead, &file.db, hv::Celtype, &linetype);
    zeb_AccessHeaderShort(kRead, &file.db, hv::Useri1, &useri1);
    // Reads the stored bytes at the variable's own offset, without the access function. memcpy is
    // used because the offset need not be aligned for a double.
    std::memcpy(&dimaltf, file.db.header->data + zeb_HeaderVarOffset(hv::Dimaltf), 8);
    EXPECT_EQ(linetype, c.linetypeOut) << c.release << "/" << c.maintenance;
    EXPECT_EQ(useri1, c.useri1) << c.release << "/" << c.maintenance;
    EXPECT_EQ(dimaltf, c.dimaltf) << c.release;
    EXPECT_EQ(file.db.fileHeader->bytes[17], c.maintenance);  // kept as the file holds it
  }
}

TEST(DwgOpen, VisretainOnlyFromMaintenance205) {
  for (int maintenance : {204, 205}) {
    DwgBuilder b(11, maintenance);
    b.setShort(163, 1);
    b.entity(dwgtest::line(11, 1, 1, 2, 2));
    // $VISRETAIN takes 2 bytes, which is the difference between 1743 and 1741.
    ASSERT_EQ(b.entityStart(), maintenance == 205 ? 1743 : 1741);
    Opened file(b.build());
    ASSERT_EQ(file.result, &file.db);
    // The CRC follows the last variable, so it only matches if the reader knows that maintenance
    // 204 has one slot less.
    EXPECT_EQ(file.db.header->crcMismatch, 0) << maintenance;
    int32_t visretain = -1;
    EXPECT_EQ(zeb_AccessHeaderShort(kRead, &file.db, hv::Visretain, &visretain), kAccessDone);
    // The builder was given 1 both times; at 204 there is no slot for it, so the variable reads 0.
    EXPECT_EQ(visretain, maintenance == 205 ? 1 : 0);
    EXPECT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEnd}));
  }
}

// A release-10 header that ends before the full layout: the variables stop at the entity section.
TEST(DwgOpen, HeaderStopsAtTheEntitySectionTheFileGives) {
  DwgBuilder b(10);
  b.setShort(114, 0);  // $WORLDVIEW, the last slot of release 10 (default 1)
  b.setShort(61, 0);   // $DRAGMODE, early in the header (default 2)
  std::string bytes = b.build();
  // Drop the last 20 bytes of the variables: the entity section starts there.
  const int32_t cut = kDwgFileHeaderSize + b.headerBytes() - 20;
  bytes.erase(static_cast<size_t>(cut), 20);
  std::memcpy(bytes.data() + 20, &cut, 4);
  // These addresses lie behind the removed bytes, so each moves down by 20. Among them, 24 holds
  // the end of the entity section, 28 the start of the block section and 60 the address of the
  // layer table.
  for (size_t at : {24u, 28u, 36u, 50u, 60u, 70u, 80u, 90u}) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    v -= 20;
    std::memcpy(bytes.data() + at, &v, 4);
  }
  Opened file(bytes);
  ASSERT_EQ(file.result, &file.db);
  int32_t worldview = 0, dragmode = -1;
  zeb_AccessHeaderShort(kRead, &file.db, hv::Worldview, &worldview);
  zeb_AccessHeaderShort(kRead, &file.db, hv::Dragmode, &dragmode);
  EXPECT_EQ(worldview, 1);  // not in the file: the default
  EXPECT_EQ(dragmode, 0);
  EXPECT_EQ(file.walk(), (std::vector<int32_t>{kStepEnd}));
}

TEST(DwgOpen, HeaderCrcIsCheckedOnlyByTheCheckedOpen) {
  DwgBuilder b(11);
  b.setShort(57, 0);
  std::string bytes = b.build();
  bytes[static_cast<size_t>(kDwgFileHeaderSize + b.slotOffset(57))] = 1;  // $ORTHOMODE changed after the CRC
  for (bool checked : {true, false}) {
    Opened file(bytes, checked);
    ASSERT_EQ(file.result, &file.db);
    EXPECT_EQ(file.db.header->crcMismatch, checked ? 1 : 0);
    int32_t ortho = 0;
    // A mismatch does not withhold the value: the access reports a warning and still delivers the
    // changed 1. The unchecked open never notices and reports a plain success.
    EXPECT_EQ(zeb_AccessHeaderShort(kRead, &file.db, hv::Orthomode, &ortho), checked ? kAccessCrcWarning : kAccessDone);
    EXPECT_EQ(ortho, 1);
  }
}

// The public open: the contents decide the format, whatever the name says; the refusals stand.
TEST(DwgOpen, OpenDrawingGivesDwgGripsWhateverTheExtension) {
  zebtest::TempDir dir;
  DwgBuilder b(12);
  b.layer("0");
  b.entity(dwgtest::line(12, 1, 2, 3, 4));
  b.entity(dwgtest::line(12, 5, 6, 7, 8));
  for (const char* leaf : {"plan.dwg", "plan.dxf", "plan.bak"}) {
    Grip* drawing = ZEB_OpenDrawing(dir.write(leaf, b.build()).c_str());
    ASSERT_NE(drawing, nullptr) << leaf;
    EXPECT_EQ(drawing->kind, kGripDwgRead) << leaf;
    Grip* entities = ZEB_OpenEntitySection(drawing);
    int count = 0;
    // Each entity grip handed out belongs to the caller and is released before the next one is
    // asked for.
    while (Grip* entity = ZEB_GetNextEntity(entities)) {
      ++count;
      ZEB_ReleaseGrip(entity);
    }
    EXPECT_EQ(count, 2) << leaf;
    ZEB_ReleaseGrip(entities);
    ZEB_CloseDrawing(drawing);
  }
  for (const auto& [text, error] : {std::pair{"AC1012", kErrVersion12}, std::pair{"AC1014", kErrVersion13}}) {
    EXPECT_EQ(ZEB_OpenDrawing(dir.write("new.dwg", withVersion(text)).c_str()), nullptr);
    EXPECT_EQ(ZEB_GetError(nullptr), error) << text;
  }
}

// ---- entity step ----

Record typed(int type, int length) {
  Record r(type);
  // The length counts the 8 bytes of the head and a body of zeros, without the CRC that the
  // builder adds: typed(30, 14) has 6 body bytes and takes 16 in the file. It must be at least 8,
  // or the subtraction would wrap to a huge size.
  r.body.bytes(std::string(static_cast<size_t>(length - 8), '\0'));
  return r;
}

TEST(DwgEntityStep, RecordsPassedOverDeletedOrJumpedTo) {
  DwgBuilder b(12);
  b.entity(typed(0x81, 30));  // deleted: skipped without a result
  b.entity(typed(30, 20));    // unknown type: passed over
  b.entity(typed(5, 12));
  Record jump(18);
  // 0x40000000 marks an address in the block section and the low bits are the offset there, so the
  // walk goes on at the second raw block record.
  jump.jumpTo = 0x40000000 | 16;  // 16 bytes into the block section
  b.entity(jump);
  b.entity(dwgtest::line(12, 9, 9, 9, 9));  // never reached: the jump leaves the entity section
  b.blockRaw(typed(30, 14));  // 16 bytes with its CRC
  b.blockRaw(dwgtest::line(12, 2, 0, 0, 0));
  Record back(18);
  // 0x80000000 marks an address in the extra section; the offset here is 0.
  back.jumpTo = static_cast<int32_t>(0x80000000u);  // to the extra section's start
  b.blockRaw(back);
  b.extra(dwgtest::line(12, 3, 0, 0, 0));
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  // The deleted record leaves no trace. The three skips are type 30, type 5 and the jump; then
  // come the line at 2, the jump back as a fourth skip, the line at 3 and the end.
  EXPECT_EQ(file.walk(), (std::vector<int32_t>{kStepSkipped, kStepSkipped, kStepSkipped, kStepEntity, kStepSkipped,
                                               kStepEntity, kStepEnd}));
  ASSERT_EQ(file.lines.size(), 2u);
  EXPECT_EQ(file.lines[0].x, 2);
  EXPECT_EQ(file.lines[1].x, 3);
}

TEST(DwgEntityStep, AHeadOfTypeZeroIsPassedOverAlone) {
  DwgBuilder b(9);
  Record none = typed(0, 40);  // claims 40 bytes, but only its head is passed over
  none.body = dwgtest::line(9, 4, 0, 0, 0).body;
  b.entity(none);
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  // The body bytes after the type-0 head are read as heads in turn; they are no valid records.
  const std::vector<int32_t> results = file.walk();
  // Only the first result is fixed, because what follows depends on how the bytes of the line's
  // body read as heads.
  EXPECT_EQ(results.front(), kStepSkipped);
}

TEST(DwgEntityStep, CraftedRecordsFailInsteadOfLoopingOrOverreading) {
  struct Case {
    const char* what;
    Record record;
    int length;  // the record's length as the file claims it; -1 as built
  };
  Record circleShort(kEntityCircle);
  // A CIRCLE needs three doubles here and gets two, so reading the radius would go 8 bytes beyond
  // the body.
  circleShort.body.xy(1, 1);  // no radius: the body runs past the record
  Record self(18);
  // In the entity section this record is the first one, at the very address that the extra
  // section's jump leads back to, so the two form a circle.
  self.jumpTo = DwgBuilder(12).entityStart();  // its own address
  Record toExtra(18);
  toExtra.jumpTo = static_cast<int32_t>(0x80000000u);  // the extra section jumps back here
  const Case cases[] = {
      {"jump to itself", self, -1},
      {"two jumps leading to each other", toExtra, -1},
      {"deleted record shorter than a head", typed(0x81, 16), 5},
      {"skipped record shorter than a head", typed(30, 16), 3},
      {"record of length 0", dwgtest::line(12, 0, 0, 1, 1), 0},
      {"negative length", dwgtest::line(12, 0, 0, 1, 1), -2000},
      {"line shorter than its head and CRC", dwgtest::line(12, 0, 0, 1, 1), 9},
      {"body past the record", circleShort, -1},
  };
  for (const Case& c : cases) {
    DwgBuilder b(12);
    b.entity(c.record);
    // Added in every case, but reached only through toExtra. Its target is the start of the entity
    // section, which closes the circle.
    b.extra(self);
    std::string bytes = b.build();
    if (c.length != -1) {
      const auto length = static_cast<int16_t>(c.length);
      // The record's length is a 16-bit value at offset 2 of its head, overwritten here after the
      // builder has finished.
      std::memcpy(bytes.data() + b.entityStart() + 2, &length, 2);
    }
    Opened file(bytes);
    ASSERT_EQ(file.result, &file.db) << c.what;
    // The last result has to be a failure. A walk stopped by the guard in walk would end on some
    // other result, so an endless loop is caught here too.
    EXPECT_EQ(file.walk().back(), kStepFailed) << c.what;
  }
}

TEST(DwgEntityStep, ARecordPastTheFileEndFails) {
  DwgBuilder b(10);
  b.entity(dwgtest::line(10, 0, 0, 1, 1));
  std::string bytes = b.build();
  // Leaves 20 bytes of a record that needs at least 8 for its head and 32 for four coordinates.
  bytes.resize(static_cast<size_t>(b.entityStart()) + 20);
  // Claims an entity section of 1000 bytes, so the claimed section end would let the record
  // through and only the real end of the file stops it.
  int32_t end = b.entityStart() + 1000;
  std::memcpy(bytes.data() + 24, &end, 4);
  Opened file(bytes);
  ASSERT_EQ(file.result, &file.db);
  EXPECT_EQ(file.walk(), (std::vector<int32_t>{kStepFailed}));
}

TEST(DwgEntityStep, ChangedBytesGiveWarningsOrFailuresUnderACheckedOpen) {
  DwgBuilder b(12);
  b.entity(dwgtest::line(12, 1, 1, 2, 2));
  b.block("B", {});
  std::string bytes = b.build();
  // 8 bytes of head and 4 more lead into the first coordinate, so the value changes while the type
  // and length stay intact.
  const size_t lineAt = static_cast<size_t>(b.entityStart()) + 12;  // inside the first point
  const int32_t blockStart = [&] {
    int32_t v;
    std::memcpy(&v, bytes.data() + 28, 4);
    return v;
  }();
  bytes[lineAt] ^= 0x10;
  bytes[static_cast<size_t>(blockStart) + 10] ^= 0x10;  // inside the BLOCK record's base point
  Opened checked(bytes, true);
  // A bad CRC on an ordinary entity gives a warning and the walk goes on. On the BLOCK record that
  // opens a definition it is a failure, so the block is not entered.
  EXPECT_EQ(checked.walk(), (std::vector<int32_t>{kStepWarning, kStepEnd}));
  EXPECT_EQ(checked.walk(0), (std::vector<int32_t>{kStepFailed}));
  Opened unchecked(bytes, false);
  // The same bytes pass an unchecked open as normal records, since no CRC is compared there.
  EXPECT_EQ(unchecked.walk(), (std::vector<int32_t>{kStepEntity, kStepEnd}));
  EXPECT_EQ(unchecked.walk(0), (std::vector<int32_t>{kStepBlock, kStepLast}));
}

TEST(DwgEntityStep, CommonFieldsByFlagsAndRelease) {
  struct Case {
    int32_t release;
    // The flags say which common fields precede the body: 0x01 colour, 0x02 linetype, 0x04
    // elevation, 0x08 thickness, 0x20 handle and 0x40 the extra byte. In the extra byte, 0x02
    // announces extended data and 0x04 the space.
    int flags, extra;
    // The raw bytes of the announced fields, in file order. A linetype takes one byte in release
    // 10, where 255 means ByBlock, and two in release 11, where 300 fits.
    Bytes common;
    uint16_t color;
    int16_t linetype;
    double elevation, thickness;
    // The handle of the fifth row claims 9 bytes, but 8 are kept. The 9 are still consumed, since
    // the centre behind them reads correctly.
    int handleLength;
    int16_t space;
    // The expected size of the extended data, or -1 where there is none. The last row claims a
    // length of -4, which counts as none.
    int xdata;
  };
  const std::string nine(9, '\x07');
  const Case cases[] = {
      {10, 0, 0, Bytes(), kColorByLayer, kLineTypeByLayer, 0, 0, 0, 0, -1},
      {10, 0x03, 0, Bytes().u8(5).u8(255), 5, kLineTypeByBlock, 0, 0, 0, 0, -1},
      {11, 0x02, 0, Bytes().i16(300), kColorByLayer, 300, 0, 0, 0, 0, -1},
      {9, 0x0C, 0, Bytes().f64(1.5).f64(2.5), kColorByLayer, kLineTypeByLayer, 1.5, 2.5, 0, 0, -1},
      // From release 10 a CIRCLE still carries its elevation; a LINE would take z from its points.
      {11, 0x24, 0, Bytes().f64(3).u8(9).bytes(nine), kColorByLayer, kLineTypeByLayer, 3, 0, 8, 0, -1},
      {11, 0x40, 0x06, Bytes().u8(0x06).i16(3).bytes(std::string("\x02\x00\x00", 3)).i16(1), kColorByLayer, kLineTypeByLayer, 0, 0,
       0, 1, 3},
      {11, 0x40, 0x02, Bytes().u8(0x02).i16(-4), kColorByLayer, kLineTypeByLayer, 0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    DwgBuilder b(c.release);
    Record circle(kEntityCircle);
    circle.flags = c.flags;
    circle.body = c.common;
    // The circle's own data follows directly, so a common field read with a wrong length would
    // shift the centre and radius checked below.
    circle.body.xy(1, 2).f64(0.5);
    b.entity(circle);
    Opened file(b.build());
    ASSERT_EQ(file.result, &file.db);
    ASSERT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEnd})) << c.release << "/" << c.flags;
    const EntityRecord& r = file.records[0];
    EXPECT_EQ(r.Color, c.color);
    EXPECT_EQ(r.LineType, c.linetype);
    EXPECT_EQ(r.Elevation, c.elevation);
    EXPECT_EQ(r.Thickness, c.thickness);
    EXPECT_EQ(r.HandleLength, c.handleLength);
    EXPECT_EQ(r.Space, c.space);
    EXPECT_EQ(file.xdataSizes.empty() ? -1 : file.xdataSizes[0], c.xdata);
    EXPECT_EQ(r.body.Circle.Center.x, 1);
    // The file holds x and y only; z is taken from the elevation, 1.5 in the release 9 row.
    EXPECT_EQ(r.body.Circle.Center.z, c.elevation);
    EXPECT_EQ(r.body.Circle.Radius, 0.5);
  }
}

TEST(DwgEntityStep, VerticesTakeThePolylineNormalAndTheirStartWidth) {
  DwgBuilder b(11);
  Record polyline(kEntityPolyline);
  polyline.flags = 0x80;
  // This option bit announces the normal that follows, here pointing down the z axis.
  polyline.opt = 0x0008;
  polyline.body.xyz(0, 0, -1);
  Record vertex(kEntityVertex);
  // Announces a start width but no end width, so both ends of the segment get 0.25.
  vertex.opt = 0x0001;
  vertex.body.xy(1, 1).f64(0.25);
  b.entity(polyline);
  b.entity(vertex);
  b.entity(Record(kEntitySeqend, 0, 0, 0, Bytes().i32(0)));
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  ASSERT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEntity, kStepEntity, kStepEnd}));
  const VertexBody& v = file.records[1].body.Vertex;
  EXPECT_EQ(v.StartWidth, 0.25);
  EXPECT_EQ(v.EndWidth, 0.25);
  // The vertex record holds no normal; it comes from the POLYLINE read before it, so the cursor
  // has to carry it from one record to the next.
  EXPECT_EQ(v.Normal.z, -1);
}

// A VIEWPORT whose record ends inside its body is still delivered; what it lacks keeps its default.
TEST(DwgEntityStep, AShortViewportKeepsTheDefaultsOfWhatItLacks) {
  DwgBuilder b(11);
  Record viewport(kEntityViewport, 0, 0, 0x0001);  // a normal is announced but missing
  // The body stops after the height: the number and the normal are not there, and the checks below
  // expect 0 and a z of 1 for them.
  viewport.body.xyz(1, 2, 3).f64(10).f64(5);
  b.entity(viewport);
  b.entity(dwgtest::line(11, 4, 4, 5, 5));
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  ASSERT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEntity, kStepEnd}));
  const ViewportBody& v = file.records[0].body.Viewport;
  EXPECT_EQ(v.Center.z, 3);
  EXPECT_EQ(v.Height, 5);
  EXPECT_EQ(v.Number, 0);
  EXPECT_EQ(v.Normal.z, 1);
  // The next record is found by the length that the viewport claims, so its short body does not
  // disturb the line behind it.
  EXPECT_EQ(file.lines.at(0).x, 4);
}

// ---- tables ----

TEST(DwgTables, ARecordWithABadCrcIsKeptAndMarked) {
  DwgBuilder b(11);
  b.layer("0");
  b.layer("WALLS", 5);
  std::string bytes = b.build();
  int32_t layers;
  // Offset 60 of the file header holds the address of the layer table. A layer record takes 41
  // bytes in this release, so adding 41 leads to the second one.
  std::memcpy(&layers, bytes.data() + 60, 4);
  bytes[static_cast<size_t>(layers + 41 + 3)] ^= 0x20;  // inside the second layer's name
  for (bool checked : {true, false}) {
    Opened file(bytes, checked);
    ASSERT_EQ(file.result, &file.db);
    int32_t mark = -1;
    ASSERT_NE(zeb_TableRecordAddress(tf::LayerName, 1, &file.db, &mark), nullptr);
    EXPECT_EQ(mark, checked ? 1 : 0);
    // The mark belongs to the single record: the intact first layer stays unmarked, and the table
    // still counts as loaded.
    EXPECT_EQ(zeb_TableRecordAddress(tf::LayerName, 0, &file.db, &mark) != nullptr && mark == 0, true);
    EXPECT_EQ(zeb_TableDescriptorOf(&file.db, kLayerTable)->state, kTableResident);
  }
}

// A table whose end sentinel is wrong does not count as loaded: its entries come window by window.
TEST(DwgTables, ATableWithoutItsEndSentinelIsReadWindowByWindow) {
  DwgBuilder b(11);
  for (int i = 0; i < 120; ++i) b.layer("L" + std::to_string(i), i % 7 + 1);
  std::string bytes = b.build();
  int32_t layers;
  std::memcpy(&layers, bytes.data() + 60, 4);
  // The 120 records take 120 * 41 bytes and the sentinel comes right behind them, so this changes
  // its fourth byte and leaves the entries intact.
  bytes[static_cast<size_t>(layers + 120 * 41 + 3)] ^= 0x01;
  Opened file(bytes);
  ASSERT_EQ(file.result, &file.db);
  char name[40] = "";
  EXPECT_EQ(zeb_AccessTableString(kRead, &file.db, tf::LayerName, 110, name, sizeof name), kAccessDone);
  EXPECT_STREQ(name, "L110");
  EXPECT_EQ(zeb_TableDescriptorOf(&file.db, kLayerTable)->state, kTableWindowed);
  // Entry 5 is asked for after entry 110, so the window also has to move backwards.
  EXPECT_EQ(zeb_AccessTableString(kRead, &file.db, tf::LayerName, 5, name, sizeof name), kAccessDone);
  EXPECT_STREQ(name, "L5");
}

// A count larger than the file can hold is bounded by the records that fit before the file's end.
TEST(DwgTables, ACountIsBoundedByTheFile) {
  struct Case {
    int32_t count, address;  // as the LAYER locator claims them (the count's low 16 bits); 0: the built address
  };
  // Two rows give a false count with the true address: 60000, and -5, whose low 16 bits read as
  // 65531. The other two give the true count with an address beyond the file and one before its
  // start, where no entry can be read.
  for (const Case& c : {Case{60000, 0}, Case{-5, 0}, Case{3, 1 << 30}, Case{3, -100}}) {
    DwgBuilder b(10);
    for (int i = 0; i < 3; ++i) b.layer("L" + std::to_string(i));
    std::string bytes = b.build();
    std::memcpy(bytes.data() + 56, &c.count, 4);
    if (c.address) std::memcpy(bytes.data() + 60, &c.address, 4);
    int32_t address;
    std::memcpy(&address, bytes.data() + 60, 4);
    Opened file(bytes);
    ASSERT_EQ(file.result, &file.db);
    char name[40] = "";
    const bool inFile = c.address == 0;
    EXPECT_EQ(zeb_AccessTableString(kRead, &file.db, tf::LayerName, 2, name, sizeof name), inFile ? kAccessDone : kAccessNoEntry);
    EXPECT_STREQ(name, inFile ? "L2" : "");
    // A layer record takes 37 bytes in release 10. The limit is the end of the file, not of the
    // table, so the bytes of later sections count as well and the result can exceed the 3 layers
    // added.
    const int32_t fits = inFile ? (static_cast<int32_t>(bytes.size()) - address) / 37 : 0;
    EXPECT_EQ(zeb_TableCount(&file.db, kLayerTable), fits) << c.count << " at " << c.address;
    // Indexes start at 0, so the count itself is the first index that must be refused.
    EXPECT_EQ(zeb_AccessTableString(kRead, &file.db, tf::LayerName, fits, name, sizeof name), kAccessNoEntry);
  }
}

TEST(DwgTables, TheVpentTableIsReadWhenAViewportAsksForIt) {
  DwgBuilder b(11);
  // Entry 0 has its flag set and a status of 0, entry 1 has no flag and a status of 3. The
  // viewports below refer to them by number, and 7 refers to nothing.
  b.table(kVpentTable).push_back({{1900, std::string(1, '\x01')}, {1901, dwgtest::shortBytes(0)}});
  b.table(kVpentTable).push_back({{1900, std::string(1, '\0')}, {1901, dwgtest::shortBytes(3)}});
  for (int number : {0, 1, 7}) {
    Record viewport(kEntityViewport);
    viewport.body.xyz(1, 2, 0).f64(10).f64(5).i16(number);
    b.entity(viewport);
  }
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  // Opening the file only notes where this table lies; the walk over the viewports is what loads
  // it.
  EXPECT_EQ(zeb_TableDescriptorOf(&file.db, kVpentTable)->state, kTableInFile);
  ASSERT_EQ(file.walk(), (std::vector<int32_t>{kStepEntity, kStepEntity, kStepEntity, kStepEnd}));
  EXPECT_EQ(zeb_TableDescriptorOf(&file.db, kVpentTable)->state, kTableResident);
  struct Expected {
    int16_t status, flags;
  };
  const Expected expected[] = {{1, 1}, {3, 0}, {0, 0}};  // a zero status with flags counts as 1; 7 is no entry
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(file.records[static_cast<size_t>(i)].body.Viewport.Status, expected[i].status) << i;
    EXPECT_EQ(file.records[static_cast<size_t>(i)].body.Viewport.VpentFlags, expected[i].flags) << i;
  }
}

TEST(DwgTables, AnonymousBlocksAreRenumberedByTheirIndex) {
  DwgBuilder b(11);
  b.block("DOOR", {});
  b.block("*U7", {});
  b.block("*D1", {});
  Opened file(b.build());
  ASSERT_EQ(file.result, &file.db);
  // The number is replaced by the block's index and the letter stays: *U7 at index 1 becomes *U1,
  // and *D1 at index 2 becomes *D2. An ordinary name such as DOOR is left alone.
  const char* expected[] = {"DOOR", "*U1", "*D2"};
  for (int i = 0; i < 3; ++i) {
    char name[40] = "";
    zeb_AccessTableString(kRead, &file.db, tf::BlockName, i, name, sizeof name);
    EXPECT_STREQ(name, expected[i]);
  }
}

}  // namespace

// Offsets at the ends of the 32-bit range: the sums they take part in are made wide and refused.
TEST(DwgOpen, OffsetsAtTheEndsOfTheRangeAreRefusedNotOverflowed) {
  for (int32_t entityStart : {INT32_MIN, INT32_MAX}) {
    // Offset 20 of the file header holds the start of the entity section, replaced below by the
    // extreme value.
    std::string bytes = DwgBuilder(11).build();
    std::memcpy(bytes.data() + 20, &entityStart, 4);
    Opened file(bytes);
    EXPECT_EQ(file.result, &file.db) << entityStart;  // the header variables stop at the file's end
  }
  for (int32_t blockStart : {INT32_MAX, INT32_MIN}) {
    // Two blocks are needed: the address of B within the section is above 0, so adding it to
    // INT32_MAX leaves the 32-bit range, which an offset of 0 would not do.
    DwgBuilder b(11);
    b.block("A", {dwgtest::line(11, 0, 0, 1, 1)});
    b.block("B", {dwgtest::line(11, 0, 0, 1, 1)});
    std::string bytes = b.build();
    std::memcpy(bytes.data() + 28, &blockStart, 4);
    Opened file(bytes);
    ASSERT_EQ(file.result, &file.db);
    int32_t start = 0, end = 0;
    // Refused in both cases: the wide sum lies beyond the end of the file for INT32_MAX and below
    // zero for INT32_MIN.
    EXPECT_EQ(zeb_GetEntityRange(&file.db, &start, &end, 1), 0) << blockStart;  // B lies beyond A
  }
}
