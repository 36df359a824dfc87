/*
 * Checks the table-driven access to a drawing's header variables: which ids a release has, what a
 * new drawing holds, and how values are corrected, cut or converted on their way in and out. Most
 * tests build a drawing of one release, write through one accessor and read back through the same
 * or another one, so that the stored form shows as well as the answer. The returned status tells
 * done, corrected, not in release, unknown and CRC warning apart. Other tests compare the static
 * tables with each other or call the date, time and code page helpers directly. Cases that write
 * get a fresh drawing, so their values do not leak into the next case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "drawing_fixture.h"
#include "header_vars.h"

namespace {

using K = ValueKind;

// Reads any header variable through the accessor of its kind.
int32_t readThroughOwnAccessor(DrawingDatabase* db, const HeaderVarDef& row) {
  double xyz[3];
  // Two elements because a date and time is read as a pair, the day number and the milliseconds
  // within the day. The other integer reads use the first element.
  int32_t value[2];
  int8_t byte;
  char text[80];
  // A block read into a buffer that is too small answers unknown, so this must hold the largest
  // block in the table; HeaderBytes3 takes 146 bytes.
  unsigned char bytes[160];
  // An inert row keeps in aux the kind whose accessor answers for it, so the switch works on that
  // kind instead.
  const K kind = row.kind == K::Inert ? static_cast<K>(row.aux) : row.kind;
  switch (kind) {
    case K::Point3: return zeb_AccessHeaderPoint3(kRead, db, row.id, xyz);
    case K::Point2: return zeb_AccessHeaderPoint2(kRead, db, row.id, xyz);
    case K::Real: return zeb_AccessHeaderReal(kRead, db, row.id, xyz);
    case K::Long: return zeb_AccessHeaderLong(kRead, db, row.id, value);
    case K::Byte: return zeb_AccessHeaderByte(kRead, db, row.id, &byte);
    case K::String:
    case K::Word:
    case K::Name:
    case K::Menu:
    case K::Handle: return zeb_AccessHeaderString(kRead, db, row.id, text, sizeof text);
    case K::Bytes: return zeb_AccessHeaderBytes(kRead, db, row.id, bytes, sizeof bytes);
    case K::DateTime: return zeb_AccessHeaderTimeRaw(kRead, db, row.id, value);
    // Takes the kinds without a case of their own, among them Short, TableIndex, CodePage and
    // Release, which are read as numbers.
    default: return zeb_AccessHeaderShort(kRead, db, row.id, value);
  }
}

TEST(HeaderCatalogue, EveryIdAnswersPresentOrNotInReleaseByItsFirstRelease) {
  for (int32_t release = 7; release <= 12; ++release) {
    NewDrawing db(release);
    ASSERT_TRUE(db.ok());
    for (const HeaderVarDef& row : kHeaderVars) {
      // A row with from 10, for example, must be refused by releases 7 to 9 and answered from 10
      // on.
      const int32_t want = release >= row.from ? kAccessDone : kAccessNotInRelease;
      EXPECT_EQ(readThroughOwnAccessor(db.get(), row), want) << "id " << row.id << " release " << release;
    }
  }
}

TEST(HeaderCatalogue, UnknownIdIsNotInReleaseBelowTheAccessorsHighestReleaseElseUnknown) {
  struct Case {
    const char* accessor;
    int32_t release;
    int32_t want;
  };
  // The pairs enclose the release at which the answer changes: between 10 and 11 for point3 and
  // long, between 9 and 10 for bytes, and somewhere from 10 to 12 for short. The time accessor
  // already says unknown at 7.
  const Case cases[] = {
      {"point3", 10, kAccessNotInRelease}, {"point3", 11, kAccessUnknown}, {"short", 9, kAccessNotInRelease},
      {"short", 12, kAccessUnknown},       {"bytes", 9, kAccessNotInRelease}, {"bytes", 10, kAccessUnknown},
      {"time", 7, kAccessUnknown},         {"long", 11, kAccessUnknown},   {"long", 10, kAccessNotInRelease},
  };
  for (const Case& c : cases) {
    NewDrawing db(c.release);
    const std::string name = c.accessor;
    // Ids that the catalogue lacks. The negative one also shows that an id is not used as an index
    // without a check.
    for (int32_t id : {126, 186, 900, 1717, 5000, -1}) {
      double xyz[3];
      int32_t v[2];
      unsigned char bytes[200];
      int32_t got = -1;
      if (name == "point3") got = zeb_AccessHeaderPoint3(kRead, db.get(), id, xyz);
      if (name == "short") got = zeb_AccessHeaderShort(kRead, db.get(), id, v);
      if (name == "bytes") got = zeb_AccessHeaderBytes(kRead, db.get(), id, bytes, sizeof bytes);
      if (name == "time") got = zeb_AccessHeaderTimeRaw(kRead, db.get(), id, v);
      if (name == "long") got = zeb_AccessHeaderLong(kRead, db.get(), id, v);
      EXPECT_EQ(got, c.want) << name << " id " << id << " release " << c.release;
    }
  }
}

TEST(HeaderCatalogue, AnIdOfAnotherKindIsUnknownToAnAccessor) {
  // Release 12 is late enough for the short accessor to say unknown; at release 9 it answers not
  // in release for an id it does not know.
  NewDrawing db(12);
  double value = 0;
  EXPECT_EQ(zeb_AccessHeaderReal(kRead, db.get(), hv::Cecolor, &value), kAccessUnknown);  // $CECOLOR is a short
  int32_t n = 0;
  EXPECT_EQ(zeb_AccessHeaderShort(kRead, db.get(), hv::Ltscale, &n), kAccessUnknown);     // $LTSCALE is a real
}

TEST(HeaderCatalogue, NoHeaderRecordAnswersUnknown) {
  DrawingDatabase db{};
  // A database that has been reset but given no header record. The accessor must report this by
  // its status and not read through the absent record.
  zeb_ResetDrawingDatabase(&db);
  int32_t v = 0;
  EXPECT_EQ(zeb_AccessHeaderShort(kRead, &db, hv::Cecolor, &v), kAccessUnknown);
}

TEST(HeaderCatalogue, ReadingAnIdOfALaterReleaseClearsTheBuffer) {
  NewDrawing db(9);
  // Starts at 5 so that the zeros found afterwards must come from the refused read itself.
  double xyz[3] = {5, 5, 5};
  EXPECT_EQ(zeb_AccessHeaderPoint3(kRead, db.get(), hv::Ucsorg, xyz), kAccessNotInRelease);
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(xyz[2], 0.0);
}

TEST(HeaderCatalogue, DxfRowsNameKnownIdsOfAMatchingKindAndOneRowAppliesPerRelease) {
  for (const DxfHeaderVar& dxf : kDxfHeaderVars) {
    const HeaderVarDef* row = zeb_HeaderVarDef(dxf.id);
    ASSERT_NE(row, nullptr) << dxf.name;
    const K k = row->kind;
    // Stays false for a DXF kind that has no case below, so a new kind fails here until its match
    // is decided.
    bool matches = false;
    switch (dxf.kind) {
      case DxfHvKind::Point3:
      // Either stored kind will do, because the number of coordinates in a DXF file can depend on
      // the release: $INSBASE has two in release 9 and three in release 10.
      case DxfHvKind::Point2: matches = k == K::Point3 || k == K::Point2; break;
      case DxfHvKind::Real: matches = k == K::Real; break;
      case DxfHvKind::Short: matches = k == K::Short; break;
      case DxfHvKind::Byte: matches = k == K::Byte; break;
      case DxfHvKind::String: matches = k == K::String || k == K::Name || k == K::Menu; break;
      // DXF files carry these as names, while the header keeps an index into a table or a code
      // page number.
      case DxfHvKind::Name: matches = k == K::TableIndex || k == K::CodePage; break;
      case DxfHvKind::Handle: matches = k == K::Handle; break;
      case DxfHvKind::Date: matches = k == K::DateTime; break;
      case DxfHvKind::Version: matches = k == K::Release; break;
    }
    EXPECT_TRUE(matches) << dxf.name;
  }
  for (int32_t release = 7; release <= 14; ++release) {
    std::set<std::string> seen;
    // A name may occur in several rows as long as their release ranges do not overlap. Otherwise a
    // lookup by name and release would have two answers.
    for (const DxfHeaderVar& dxf : kDxfHeaderVars)
      if (release >= dxf.first && release <= dxf.last) {
        EXPECT_TRUE(seen.insert(dxf.name).second) << dxf.name;
      }
  }
}

TEST(HeaderCatalogue, DwgSlotsHoldEachKnownIdOnceWithTheWidthOfItsKind) {
  std::set<int32_t> seen;
  for (const DwgHeaderSlot& slot : kDwgHeaderSlots) {
    const HeaderVarDef* row = zeb_HeaderVarDef(slot.id);
    ASSERT_NE(row, nullptr) << slot.id;
    // insert reports false for an id already in the set, so a variable with two places in the DWG
    // header fails here.
    EXPECT_TRUE(seen.insert(slot.id).second) << slot.id;
    if (slot.codec == DwgCodec::Text) {
      // A text slot may be one byte longer than the capacity: a slot of 16 bytes goes with a
      // capacity of 16 or 15. Other slots must match the stored size exactly.
      EXPECT_TRUE(row->capacity == slot.size || row->capacity == slot.size - 1) << slot.id;
    } else {
      EXPECT_EQ(zeb_StoredSize(row->kind, row->capacity), slot.size) << slot.id;
    }
  }
}

TEST(HeaderDefaults, NewDrawingHoldsTheDefaultsOfItsRelease) {
  struct Case {
    int32_t release;
    int32_t id;
    // A double, so one table can hold integers and reals. The largest entry, 412148564080, does
    // not fit in 32 bits but is exact as a double.
    double want;
  };
  // Some ids come up under several releases because their default changes: 169 is 1 in releases 11
  // and 12 but 24 in 14, and 104 goes from 0 to 1.
  const Case cases[] = {
      {7, 82, 256},   {7, 83, 32767}, {7, 61, 2},     {7, 64, 4},     {7, 148, 100},  {7, 25, 1.0},
      {7, 26, 0.2},   {7, 1700, 1.0}, {9, 1712, 25.4}, {7, 174, 1.0}, {10, 104, 0},   {10, 92, -1},
      {10, 75, 6},    {10, 133, 249}, {10, 132, 105}, {10, 135, 33},  {11, 111, -1},  {11, 169, 1},
      {11, 134, 324}, {11, 136, 43},  {11, 167, 3020}, {11, 178, 412148564080.0},     {11, 173, 5},
      {12, 169, 1},   {12, 104, 0},   {14, 169, 24},  {14, 104, 1},   {11, 43, 50.0}, {11, 118, 16},
  };
  for (const Case& c : cases) {
    NewDrawing db(c.release);
    ASSERT_TRUE(db.ok());
    const HeaderVarDef* row = zeb_HeaderVarDef(c.id);
    double got = 0;
    if (row->kind == K::Real) {
      EXPECT_EQ(zeb_AccessHeaderReal(kRead, db.get(), c.id, &got), kAccessDone);
    } else {
      int32_t v = 0;
      EXPECT_EQ(zeb_AccessHeaderShort(kRead, db.get(), c.id, &v), kAccessDone);
      got = v;
    }
    EXPECT_EQ(got, c.want) << "id " << c.id << " release " << c.release;
  }
}

TEST(HeaderDefaults, PointsMenuAndNamesOfANewDrawing) {
  NewDrawing db(11);
  double p[3];
  zeb_AccessHeaderPoint3(kRead, db.get(), hv::Extmin, p);
  // Extents start inverted, the minimum at 1e20 and the maximum at -1e20, which marks a range that
  // no point has widened yet.
  EXPECT_EQ(p[0], 1e20);
  zeb_AccessHeaderPoint3(kRead, db.get(), hv::Pextmax, p);
  EXPECT_EQ(p[2], -1e20);
  zeb_AccessHeaderPoint3(kRead, db.get(), hv::Pucsydir, p);
  EXPECT_EQ(p[1], 1.0);
  zeb_AccessHeaderPoint2(kRead, db.get(), hv::Limmax, p);
  EXPECT_EQ(p[0], 12.0);
  EXPECT_EQ(p[1], 9.0);
  char text[64];
  zeb_AccessHeaderString(kRead, db.get(), hv::Menu, text, sizeof text);
  EXPECT_STREQ(text, "acad");
  struct Name {
    int32_t id;
    const char* want;
  };
  // The header holds indexes here, and the accessor turns them into names: 83 holds 32767 in a new
  // drawing and reads as BYLAYER.
  const Name names[] = {{111, "*UNNAMED"}, {83, "BYLAYER"}, {62, "0"}, {137, "STANDARD"}, {169, "ascii"}, {92, ""}};
  for (const Name& n : names) {
    EXPECT_EQ(zeb_AccessHeaderNameRef(kRead, db.get(), n.id, text, sizeof text), kAccessDone) << n.id;
    EXPECT_STREQ(text, n.want) << n.id;
  }
  int8_t b = 0;
  zeb_AccessHeaderByte(kRead, db.get(), hv::Dimaltd, &b);
  EXPECT_EQ(b, 2);
}

TEST(HeaderShort, WritesAreCorrectedWhereTheValueCannotStand) {
  struct Case {
    int32_t release;
    int32_t id;
    int32_t written;
    int32_t wantStatus;
    int32_t wantStored;
  };
  // Id 82 takes 0 to 256 and turns anything else tried here into 256; a negative index for 62, 83
  // or 137 becomes 0, while 92 may hold -1. Two rows change the value without reporting a
  // correction: 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and id 104 in release 13 reads
  // 1 after a write of 0.
  const Case cases[] = {
      {11, 82, 300, kAccessCorrected, 256}, {11, 82, -1, kAccessCorrected, 256}, {11, 82, 0, kAccessDone, 0},
      {11, 82, 256, kAccessDone, 256},      {11, 62, -4, kAccessCorrected, 0},   {11, 137, -1, kAccessCorrected, 0},
      {11, 83, -2, kAccessCorrected, 0},    {11, 104, 0, kAccessDone, 0},        {13, 104, 0, kAccessDone, 1},
      {11, 30, 70000, kAccessDone, 4464},   {11, 30, -5, kAccessDone, -5},       {11, 92, -1, kAccessDone, -1},
  };
  for (const Case& c : cases) {
    NewDrawing db(c.release);
    // The accessors take one pointer for both directions, so the constant case value needs a copy
    // that the later read can overwrite.
    int32_t v = c.written;
    EXPECT_EQ(zeb_AccessHeaderShort(kWrite, db.get(), c.id, &v), c.wantStatus) << c.id << " " << c.written;
    EXPECT_EQ(zeb_AccessHeaderShort(kRead, db.get(), c.id, &v), kAccessDone);
    EXPECT_EQ(v, c.wantStored) << c.id << " " << c.written;
  }
}

TEST(HeaderPoints, PointsStoredWithRoomForZKeepTheirZThroughThePoint2Accessor) {
  NewDrawing db(11);
  double xyz[3] = {1, 2, 3};
  ASSERT_EQ(zeb_AccessHeaderPoint3(kWrite, db.get(), hv::Viewctr, xyz), kAccessDone);
  // Replaces x and y alone, so the stored point goes from 1, 2, 3 to 7, 8, 3.
  double xy[2] = {7, 8};
  ASSERT_EQ(zeb_AccessHeaderPoint2(kWrite, db.get(), hv::Viewctr, xy), kAccessDone);
  zeb_AccessHeaderPoint3(kRead, db.get(), hv::Viewctr, xyz);
  EXPECT_EQ(xyz[0], 7.0);
  EXPECT_EQ(xyz[1], 8.0);
  EXPECT_EQ(xyz[2], 3.0);
  EXPECT_EQ(zeb_AccessHeaderPoint2(kRead, db.get(), hv::Viewdir, xy), kAccessUnknown);  // only the points also held as 2D
  EXPECT_EQ(zeb_AccessHeaderPoint3(kRead, db.get(), hv::Limmax, xyz), kAccessUnknown);  // a point2 id
}

TEST(HeaderShort, ReleaseIdIsTheDrawingsReleaseAndLengthsCannotBeSet) {
  NewDrawing db(10);
  int32_t v = 0;
  EXPECT_EQ(zeb_AccessHeaderShort(kRead, db.get(), hv::Acadver, &v), kAccessDone);
  EXPECT_EQ(v, 10);
  v = 5;
  // The length follows from the stored menu text, so a write is refused; a stored 5 would
  // contradict the four letters of the menu.
  EXPECT_EQ(zeb_AccessHeaderShort(kWrite, db.get(), hv::MenuLength, &v), kAccessUnknown);
  zeb_AccessHeaderShort(kRead, db.get(), hv::MenuLength, &v);
  EXPECT_EQ(v, 4);  // "acad"
}

TEST(HeaderShort, FileHeaderImageIdsLiveInTheImage) {
  NewDrawing db(11);
  int32_t count = 0;
  EXPECT_EQ(zeb_AccessHeaderLong(kRead, db.get(), hv::LayerCount, &count), kAccessDone);
  EXPECT_EQ(count, 1);  // layer "0"
  int32_t size = 0;
  zeb_AccessHeaderShort(kRead, db.get(), hv::LayerRecordSize, &size);
  EXPECT_EQ(size, 41);
  // Four different bytes make the order visible: the lowest byte, 0x04, comes first in the image,
  // at offset 20.
  count = 0x01020304;
  zeb_AccessHeaderLong(kWrite, db.get(), hv::EntitiesStart, &count);
  EXPECT_EQ(zeb_ImageLong(db->fileHeader, 20), 0x01020304);
  EXPECT_EQ(db->fileHeader->bytes[20], 0x04);
}

TEST(HeaderText, MenuIsSplitIntoItsTwoWordsAndReadBackWhole) {
  NewDrawing db(11);
  char text[80];
  // Twenty letters, split into 14 and 6. The size argument is 0 in text writes, so the text must
  // end with a null character; the cast is needed because the same parameter is the output buffer
  // of a read.
  EXPECT_EQ(zeb_AccessHeaderString(kWrite, db.get(), hv::Menu, const_cast<char*>("abcdefghijklmnopqrst"), 0),
            kAccessDone);
  zeb_AccessHeaderString(kRead, db.get(), hv::MenuFirst, text, sizeof text);
  EXPECT_STREQ(text, "abcdefghijklmn");
  zeb_AccessHeaderString(kRead, db.get(), hv::MenuSecond, text, sizeof text);
  EXPECT_STREQ(text, "opqrst");
  zeb_AccessHeaderString(kRead, db.get(), hv::Menu, text, sizeof text);
  EXPECT_STREQ(text, "abcdefghijklmnopqrst");
  int32_t length = 0;
  zeb_AccessHeaderShort(kRead, db.get(), hv::MenuLength, &length);
  EXPECT_EQ(length, 20);
  // A shorter menu leaves no trace of the former second part.
  zeb_AccessHeaderString(kWrite, db.get(), hv::Menu, const_cast<char*>("abcdefghijklmn"), 0);
  // Fourteen letters fill the first part exactly, so a leftover second part would show up as
  // letters at the end.
  zeb_AccessHeaderString(kRead, db.get(), hv::Menu, text, sizeof text);
  EXPECT_STREQ(text, "abcdefghijklmn");
}

TEST(HeaderText, EachTextKindStoresItsOwnForm) {
  struct Case {
    int32_t id;
    const char* written;
    const char* want;
  };
  // Ids 1743 and 1744 keep the first word in capitals, and 120 keeps the first word as written.
  // Ids 1741 and 121 keep their blanks, and 1741 is cut after 16 characters.
  const Case cases[] = {
      {1743, "open arrow", "OPEN"},
      {1744, "dot", "DOT"},
      {1741, "mm <> x", "mm <> x"},
      {1741, "0123456789abcdefXYZ", "0123456789abcdef"},
      {121, "a header text with blanks", "a header text with blanks"},
      {120, "second part", "second"},
  };
  for (const Case& c : cases) {
    NewDrawing db(11);
    EXPECT_EQ(zeb_AccessHeaderString(kWrite, db.get(), c.id, const_cast<char*>(c.written), 0), kAccessDone);
    char text[80];
    EXPECT_EQ(zeb_AccessHeaderString(kRead, db.get(), c.id, text, sizeof text), kAccessDone);
    EXPECT_STREQ(text, c.want) << c.id;
  }
}

TEST(HeaderText, ReadsAreCutToTheCallersBuffer) {
  NewDrawing db(11);
  zeb_AccessHeaderString(kWrite, db.get(), hv::HeaderText1, const_cast<char*>("abcdefghij"), 0);
  // Room for four letters and the closing null, so ten stored letters come back as four.
  char text[5] = "zzzz";
  zeb_AccessHeaderString(kRead, db.get(), hv::HeaderText1, text, sizeof text);
  EXPECT_STREQ(text, "abcd");
}

TEST(HeaderHandseed, TextIsTheHexadecimalOfTheStoredHandleBytes) {
  struct Case {
    const char* written;
    const char* read;
    unsigned char lastTwo[2];
  };
  // The handle is stored as eight bytes, highest first. Reading drops leading zeros and gives
  // capitals, but zero still reads as one digit. For 20000 the set bit lies in the sixth byte,
  // which leaves the last two at zero.
  const Case cases[] = {
      {"20000", "20000", {0x00, 0x00}}, {"1a2f", "1A2F", {0x1A, 0x2F}}, {"0", "0", {0, 0}},
      {"FF", "FF", {0x00, 0xFF}},       {" 00ab ", "AB", {0x00, 0xAB}},
  };
  for (const Case& c : cases) {
    NewDrawing db(11);
    EXPECT_EQ(zeb_AccessHeaderString(kWrite, db.get(), hv::Handseed, const_cast<char*>(c.written), 0), kAccessDone);
    char text[20];
    zeb_AccessHeaderString(kRead, db.get(), hv::Handseed, text, sizeof text);
    EXPECT_STREQ(text, c.read);
    unsigned char bytes[8];
    EXPECT_EQ(zeb_AccessHeaderBytes(kRead, db.get(), hv::Handseed, bytes, 8), kAccessDone);
    EXPECT_EQ(bytes[6], c.lastTwo[0]);
    EXPECT_EQ(bytes[7], c.lastTwo[1]);
  }
  NewDrawing db(11);
  // Uses all eight bytes, so the text reaches its full length of 16 digits.
  const unsigned char seed[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  zeb_AccessHeaderBytes(kWrite, db.get(), hv::Handseed, const_cast<unsigned char*>(seed), 8);
  char text[20];
  zeb_AccessHeaderString(kRead, db.get(), hv::Handseed, text, sizeof text);
  EXPECT_STREQ(text, "123456789ABCDEF0");
  // No digits, a letter that is not hexadecimal, 17 digits where 16 fit, and a blank between
  // digits; blanks at the ends are accepted. A refused write must leave the former handle in
  // place.
  for (const char* bad : {"", "12G4", "12345678901234567", "1 2"})
    EXPECT_EQ(zeb_AccessHeaderString(kWrite, db.get(), hv::Handseed, const_cast<char*>(bad), 0), kAccessUnknown) << bad;
  zeb_AccessHeaderString(kRead, db.get(), hv::Handseed, text, sizeof text);
  EXPECT_STREQ(text, "123456789ABCDEF0");
}

TEST(HeaderBytes, RawBlocksMoveExactlyTheirSize) {
  NewDrawing db(10);
  unsigned char in[146], out[146];
  // Multiples of 7 cut to a byte do not repeat within 146 steps, so a shifted or misplaced byte
  // cannot go unnoticed.
  for (int i = 0; i < 146; ++i) in[i] = static_cast<unsigned char>(i * 7);
  EXPECT_EQ(zeb_AccessHeaderBytes(kWrite, db.get(), hv::HeaderBytes3, in, 146), kAccessDone);
  EXPECT_EQ(zeb_AccessHeaderBytes(kRead, db.get(), hv::HeaderBytes3, out, 146), kAccessDone);
  EXPECT_EQ(std::memcmp(in, out, 146), 0);
  // Unlike a text, a block is not cut to the buffer: one byte too few and the read is refused.
  EXPECT_EQ(zeb_AccessHeaderBytes(kRead, db.get(), hv::HeaderBytes3, out, 145), kAccessUnknown);  // buffer too small
}

TEST(HeaderCrc, EveryReadOfAMismatchedHeaderWarnsButDelivers) {
  NewDrawing db(11);
  // Sets the flag by hand, which stands for a header whose checksum did not match when it was
  // read. The value is still delivered, so callers must accept the warning as a successful read.
  db->header->crcMismatch = 1;
  double d = 0;
  EXPECT_EQ(zeb_AccessHeaderReal(kRead, db.get(), hv::Ltscale, &d), kAccessCrcWarning);
  EXPECT_EQ(d, 1.0);
  int32_t v = 0;
  EXPECT_EQ(zeb_AccessHeaderShort(kRead, db.get(), hv::Cecolor, &v), kAccessCrcWarning);
  EXPECT_EQ(v, 256);
  char text[40];
  EXPECT_EQ(zeb_AccessHeaderNameRef(kRead, db.get(), hv::Clayer, text, sizeof text), kAccessCrcWarning);
  EXPECT_STREQ(text, "0");
  v = 3;
  // The warning belongs to reads; a write to the same header reports plain success.
  EXPECT_EQ(zeb_AccessHeaderShort(kWrite, db.get(), hv::Cecolor, &v), kAccessDone);
}

TEST(HeaderNameRef, NamesAreStoredAsIndexesOfTheirTables) {
  struct Case {
    int32_t id;
    const char* written;
    int32_t wantIndex;
    const char* wantRead;
  };
  // Lookup ignores case. A name that is not found is no failure: the write reports done and stores
  // a fallback, such as 32767 (BYLAYER) for 83, 0 for 62, -1 for 111 and 115, and 0 for an unknown
  // code page.
  const Case cases[] = {
      {83, "ByLayer", 32767, "BYLAYER"}, {83, "byblock", 32766, "BYBLOCK"},
      {83, "continuous", 0, "CONTINUOUS"}, {83, "DASHED", 32767, "BYLAYER"},
      {62, "0", 0, "0"},                 {62, "NOSUCH", 0, "0"},
      {137, "standard", 0, "STANDARD"},  {111, "*unnamed", -1, "*UNNAMED"},
      {111, "NOSUCH", -1, "*UNNAMED"},   {92, "", -1, ""},
      {115, "NOSUCH", -1, ""},           {169, "ANSI_1252", 24, "ansi_1252"},
      {169, "klingon", 0, ""},
  };
  for (const Case& c : cases) {
    NewDrawing db(11);
    EXPECT_EQ(zeb_AccessHeaderNameRef(kWrite, db.get(), c.id, const_cast<char*>(c.written), 0), kAccessDone)
        << c.id << " " << c.written;
    int32_t index = 99;
    // The short accessor shows the raw index behind the name, so storing and naming are checked
    // separately. The starting 99 is none of the expected indexes.
    zeb_AccessHeaderShort(kRead, db.get(), c.id, &index);
    EXPECT_EQ(index, c.wantIndex) << c.id << " " << c.written;
    char text[40];
    zeb_AccessHeaderNameRef(kRead, db.get(), c.id, text, sizeof text);
    EXPECT_STREQ(text, c.wantRead) << c.id << " " << c.written;
  }
}

TEST(HeaderNameRef, UcsNameOfALaterReleaseIsNotInRelease) {
  NewDrawing db(9);
  char text[40] = "x";
  EXPECT_EQ(zeb_AccessHeaderNameRef(kRead, db.get(), hv::Ucsname, text, sizeof text), kAccessNotInRelease);
  EXPECT_STREQ(text, "");
}

TEST(HeaderTime, KnownDatesAndTimes) {
  int32_t m, d, y;
  // The results come back as month, day, year, the same order in which zeb_DateToJulianChecked
  // takes them.
  zeb_JulianToDate(2450000, &m, &d, &y);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(m, 10);
  EXPECT_EQ(y, 1995);
  EXPECT_EQ(zeb_DateToJulianChecked(10, 9, 1995), 2450000);
  EXPECT_EQ(zeb_DateToJulianChecked(1, 1, 2000), 2451545);
  int32_t h, mi, s;
  // 3723004 is 3600000 + 120000 + 3000 + 4, so one hour, two minutes, three seconds and a rest
  // that rounds away.
  zeb_MillisecondsToTime(3723004, &h, &mi, &s);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(mi, 2);
  EXPECT_EQ(s, 3);
  zeb_MillisecondsToTime(2999, &h, &mi, &s);  // rounded, not cut down
  EXPECT_EQ(s, 3);
  // Rounding would give 86400, the first second of the next day; the result is held at 86399,
  // which is 23:59:59.
  zeb_MillisecondsToTime(86399900, &h, &mi, &s);  // stays in its day
  EXPECT_EQ(h * 3600 + mi * 60 + s, 86399);
}

TEST(HeaderTime, EveryWholeSecondOfADayRoundTrips) {
  // Second 3723 splits into 1, 2 and 3 and must give 3723000 milliseconds. ASSERT ends the test at
  // the first mismatch, so one error does not print thousands of lines.
  for (int32_t second = 0; second < 86400; ++second) {
    const int32_t ms = zeb_TimeToMilliseconds(second / 3600, second / 60 % 60, second % 60);
    ASSERT_EQ(ms, second * 1000);
    int32_t h, m, s;
    zeb_MillisecondsToTime(ms, &h, &m, &s);
    ASSERT_EQ(h * 3600 + m * 60 + s, second) << second;
  }
}

TEST(HeaderTime, EveryDayFrom1900To2099RoundTripsAndFollowsTheDayBefore) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The day before the loop begins, so that 1 January 1900 is already checked against its
  // predecessor.
  int32_t previous = zeb_DateToJulianChecked(12, 31, 1899);
  for (int32_t year = 1900; year <= 2099; ++year) {
    // The range holds both century cases: 1900 is no leap year, 2000 is one.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int32_t month = 1; month <= 12; ++month) {
      const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int32_t day = 1; day <= days; ++day) {
        const int32_t julian = zeb_DateToJulianChecked(month, day, year);
        // Steps of exactly one leave no gap and no repeated number at month ends, leap days or
        // year ends.
        ASSERT_EQ(julian, previous + 1) << year << "-" << month << "-" << day;
        int32_t m, d, y;
        zeb_JulianToDate(julian, &m, &d, &y);
        ASSERT_TRUE(m == month && d == day && y == year) << year << "-" << month << "-" << day;
        previous = julian;
      }
    }
  }
}

TEST(HeaderTime, DateRecordsRoundTripThroughTheDrawing) {
  NewDrawing db(11);
  // The record starts with day, month and year, whereas the conversion function takes the month
  // first. The time is 23 * 3600 + 59 * 60 + 58 = 86398 seconds, stored as milliseconds.
  DateTimeRecord created{29, 2, 2024, 23, 59, 58};
  EXPECT_EQ(zeb_AccessHeaderTime(kWrite, db.get(), hv::Tdcreate, &created), kAccessDone);
  int32_t raw[2];
  zeb_AccessHeaderTimeRaw(kRead, db.get(), hv::Tdcreate, raw);
  EXPECT_EQ(raw[0], zeb_DateToJulianChecked(2, 29, 2024));
  EXPECT_EQ(raw[1], 86398000);
  DateTimeRecord back{};
  EXPECT_EQ(zeb_AccessHeaderTime(kRead, db.get(), hv::Tdcreate, &back), kAccessDone);
  EXPECT_EQ(std::memcmp(&back, &created, sizeof back), 0);
  // An elapsed time is no date: the 3 is stored as it stands and not turned into a Julian day, and
  // month and year stay 0. The time part is 14706 seconds, stored as 14706000.
  DateTimeRecord elapsed{3, 0, 0, 4, 5, 6};  // days in the day field
  zeb_AccessHeaderTime(kWrite, db.get(), hv::Tdindwg, &elapsed);
  zeb_AccessHeaderTimeRaw(kRead, db.get(), hv::Tdindwg, raw);
  EXPECT_EQ(raw[0], 3);
  EXPECT_EQ(raw[1], (4 * 3600 + 5 * 60 + 6) * 1000);
  zeb_AccessHeaderTime(kRead, db.get(), hv::Tdindwg, &back);
  EXPECT_EQ(back.day, 3);
  EXPECT_EQ(back.seconds, 6);
}

TEST(HeaderCodePage, NamesAndNumbers) {
  // Names are matched without regard to case, and an unknown or null name gives 0, the same number
  // that has no name below.
  EXPECT_EQ(zeb_CodePageFromName("ANSI_1252"), 24);
  EXPECT_EQ(zeb_CodePageFromName("ascii"), 1);
  EXPECT_EQ(zeb_CodePageFromName("GB2312"), 29);
  EXPECT_EQ(zeb_CodePageFromName("utf-8"), 0);
  EXPECT_EQ(zeb_CodePageFromName(nullptr), 0);
  // The name is added after the text already in the buffer, so the buffer must hold a terminated
  // string before the call; the size passed is that of the whole buffer.
  char buffer[32] = "cp:";
  EXPECT_EQ(zeb_CodePageName(23, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "cp:mac-roman");
  EXPECT_EQ(zeb_CodePageName(30, buffer, sizeof buffer), 0);
  EXPECT_EQ(zeb_CodePageName(0, buffer, sizeof buffer), 0);
}

}  // namespace

namespace {

TEST(HeaderCatalogue, DxfNamesFindTheRowOfTheRelease) {
  struct Case {
    const char* name;
    int32_t release;
    DxfHvKind want;
  };
  // The release picks between rows of the same name: $INSBASE changes from two to three
  // coordinates between releases 9 and 10, $EXTMIN between 10 and 12.
  const Case cases[] = {{"$INSBASE", 9, DxfHvKind::Point2}, {"$INSBASE", 10, DxfHvKind::Point3},
                        {"$EXTMIN", 10, DxfHvKind::Point2}, {"$EXTMIN", 12, DxfHvKind::Point3},
                        {"$HANDSEED", 7, DxfHvKind::Handle}};
  for (const Case& c : cases) {
    const DxfHeaderVar* row = zeb_FindDxfHeaderVar(c.name, c.release);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->kind, c.want) << c.name << " " << c.release;
  }
  // DXF names are compared with case, unlike table and code page names; a name that is not found
  // and a null name both give null.
  EXPECT_EQ(zeb_FindDxfHeaderVar("$handseed", 12), nullptr);
  EXPECT_EQ(zeb_FindDxfHeaderVar("$NOSUCH", 12), nullptr);
  EXPECT_EQ(zeb_FindDxfHeaderVar(nullptr, 12), nullptr);
}

}  // namespace
