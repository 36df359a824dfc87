/*
 * Exercises the tables of a drawing, such as layers, linetypes and blocks, from creation and
 * growth to field access, name search, block numbering and the file ranges of entities. Records
 * are reached through accessors that take a field id and an entry index and answer a status. A
 * table may be absent, held whole in memory, still in its file, or seen through a window that
 * moves over the file; a fake reader stands in for the file formats to test the last two.
 * Allocation failures are injected, and must be switched off again before a test goes on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "smartheap.h"
#include "table_fields.h"
#include "test_files.h"
#include "zebcore.h"

namespace {

// Finds the name field through the table's kind, so one helper serves all tables. The status is
// dropped; as the buffer starts empty, an access that stores nothing yields "".
std::string entryName(DrawingDatabase* db, int32_t tableId, int32_t index) {
  char text[80] = "";
  zeb_AccessTableString(kRead, db, zeb_TableKind(tableId)->nameField, index, text, sizeof text);
  return text;
}

// One accessor serves both directions and so takes a plain char pointer, hence the cast. A failed
// assertion leaves this helper but not the calling test.
void setName(DrawingDatabase* db, int32_t tableId, int32_t index, const char* name) {
  ASSERT_EQ(zeb_AccessTableString(kWrite, db, zeb_TableKind(tableId)->nameField, index, const_cast<char*>(name), 0),
            kAccessDone);
}

// Absent and empty are different states: a release 9 drawing has no UCS table at all, while its
// BLOCK table is resident with no entries.
TEST(NewDrawingTables, EachReleaseHasItsTablesAndDefaultEntries) {
  struct Case {
    int32_t release;
    int16_t vport, ucs, dimstyle, appid, vpent;
  };
  const Case cases[] = {
      {9, kTableAbsent, kTableAbsent, kTableAbsent, kTableAbsent, kTableAbsent},
      {10, kTableResident, kTableResident, kTableAbsent, kTableAbsent, kTableAbsent},
      {11, kTableResident, kTableResident, kTableResident, kTableResident, kTableResident},
  };
  for (const Case& c : cases) {
    NewDrawing db(c.release);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kVportTable)->state, c.vport);
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kUcsTable)->state, c.ucs);
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kDimstyleTable)->state, c.dimstyle);
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kAppidTable)->state, c.appid);
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kVpentTable)->state, c.vpent);
    for (int32_t id : {kBlockTable, kViewTable}) {
      EXPECT_EQ(zeb_TableDescriptorOf(db.get(), id)->state, kTableResident);
      EXPECT_EQ(zeb_TableCount(db.get(), id), 0);
    }
    EXPECT_EQ(entryName(db.get(), kLayerTable, 0), "0");
    EXPECT_EQ(entryName(db.get(), kStyleTable, 0), "STANDARD");
    EXPECT_EQ(entryName(db.get(), kLtypeTable, 0), "CONTINUOUS");
    EXPECT_EQ(zeb_TableCount(db.get(), kAppidTable), c.release >= 11 ? 1 : 0);
    if (c.release >= 11) {
      EXPECT_EQ(entryName(db.get(), kAppidTable, 0), "ACAD");
    }
    // Both fields hold an index into the LAYER table, with -1 for a layer that does not exist.
    EXPECT_EQ(db->layer0, 0);
    EXPECT_EQ(db->layerDefpoints, -1);
    // Offset 54 of the file header holds the size of a LAYER record, which depends on the release.
    EXPECT_EQ(zeb_ImageShort(db->fileHeader, 54), zeb_DwgTableRecordSize(kLayerTable, c.release));
  }
}

TEST(NewDrawingTables, ANewDrawingForWriteOwnsItsNameAndOutputStream) {
  zebtest::TempDir dir;
  FileName* name = dir.name(dir.path("new.dwg"));
  DrawingDatabase db{};
  ASSERT_EQ(zeb_NewDrawingForWrite(name, &db, 11), 1);
  // The drawing has its own copy of the name, which its close releases; the caller's name stays
  // usable, as the next creation shows.
  EXPECT_NE(db.fileName, name);
  EXPECT_STREQ(db.fileName->path, name->path);
  EXPECT_NE(db.stream, nullptr);
  EXPECT_EQ(entryName(&db, kAppidTable, 0), "ACAD");
  EXPECT_EQ(zeb_FileExists(name), 1);
  zeb_CloseDrawingDatabase(&db);
  EXPECT_EQ(db.stream, nullptr);
  EXPECT_EQ(db.fileName, nullptr);
  EXPECT_EQ(db.header, nullptr);
  EXPECT_EQ(db.layer0, -1);
  // A stream that cannot be reopened (the file is gone) fails with error 4.
  DrawingDatabase gone{};
  ASSERT_EQ(zeb_NewDrawingForWrite(name, &gone, 10), 1);
  // The stream is closed before the file is removed, so that the reopen has to look for the path
  // again. The drawing can still be closed afterwards with its stream already gone.
  zeb_CloseDrawingStream(&gone);
  std::filesystem::remove(name->path);
  EXPECT_EQ(zeb_ReopenDrawingStream(&gone), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), 4);
  zeb_CloseDrawingDatabase(&gone);
  FileName* nowhere = dir.name(dir.path("no/such/dir/x.dwg"));
  DrawingDatabase failed{};
  EXPECT_EQ(zeb_NewDrawingForWrite(nowhere, &failed, 11), 0);
  // A drawing whose creation failed is closed like any other.
  zeb_CloseDrawingDatabase(&failed);
}

// New entries are named by their index in the table, not by their place in the call: one entry,
// then one, then three give the names 2 to 4 to the last three. "WALLS" has to survive the second
// growth, and the layerShown side array has to grow along with the records.
TEST(TableStore, AppendingKeepsEntriesAndNamesNewOnesByIndex) {
  NewDrawing db(11);
  ASSERT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 1), 0);
  setName(db.get(), kLayerTable, 1, "walls");
  ASSERT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 3), 0);
  EXPECT_EQ(zeb_TableCount(db.get(), kLayerTable), 5);
  const char* want[] = {"0", "WALLS", "$ZEB_LAYER_2", "$ZEB_LAYER_3", "$ZEB_LAYER_4"};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(entryName(db.get(), kLayerTable, i), want[i]);
    int32_t colour = 0;
    zeb_AccessTableShort(kRead, db.get(), tf::LayerColor, i, &colour);
    EXPECT_EQ(colour, 7);
    EXPECT_EQ(db->layerShown[i], 1);
  }
}

TEST(TableStore, AppendErrorsLeaveTheTableAsItWas) {
  NewDrawing db(11);
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 0), -3);
  // One existing entry plus INT32_MAX would overflow the count, so the request is refused with the
  // same -2 as a lack of memory.
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, INT32_MAX), -2);
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), 11, 1), -1);
  setName(db.get(), kLayerTable, 0, "KEEP");
  MemTestFailAfter(1, 0);
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 2), -2);
  // Here the first allocation succeeds and the second fails. The count must stay 1 and the old
  // entry readable, or the table and its side array would disagree about their length.
  MemTestFailAfter(2, 0);  // the records, then the side array
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 2), -2);
  MemTestFailAfter(0, 0);
  EXPECT_EQ(zeb_TableCount(db.get(), kLayerTable), 1);
  EXPECT_EQ(entryName(db.get(), kLayerTable, 0), "KEEP");
  EXPECT_EQ(zeb_AppendTableRecords(db.get(), kLayerTable, 2), 0);
  EXPECT_EQ(entryName(db.get(), kLayerTable, 0), "KEEP");
}

TEST(TableStore, DefaultEntriesOfEveryTable) {
  NewDrawing db(11);
  // Two entries are added to what the new drawing already has, so index 1 is a freshly added entry
  // in each table, also where entry 0 came with the drawing.
  for (int32_t id = 1; id <= kTableCount; ++id) ASSERT_EQ(zeb_AppendTableRecords(db.get(), id, 2), 0) << id;
  double d = 0, p[3];
  int32_t s = 0, l = 0;
  int8_t b = 0;
  char text[80];
  zeb_AccessTableString(kRead, db.get(), tf::LtypeDescription, 1, text, sizeof text);
  EXPECT_STREQ(text, "Solid line");
  zeb_AccessTableByte(kRead, db.get(), tf::LtypeAlignment, 1, &b);
  EXPECT_EQ(b, 'A');
  zeb_AccessTableReal(kRead, db.get(), tf::StyleLastHeight, 1, &d);
  EXPECT_EQ(d, 0.2);
  zeb_AccessTableString(kRead, db.get(), tf::StyleFont, 1, text, sizeof text);
  EXPECT_STREQ(text, "txt");
  EXPECT_EQ(entryName(db.get(), kBlockTable, 1), "$ZEB_BLOCK_1");
  zeb_AccessTablePoint2(kRead, db.get(), tf::ViewCentre, 0, p);
  EXPECT_EQ(p[0], 6.0);
  EXPECT_EQ(p[1], 4.5);
  zeb_AccessTablePoint3(kRead, db.get(), tf::VportDirection, 0, p);
  EXPECT_EQ(p[2], 1.0);
  zeb_AccessTableShort(kRead, db.get(), tf::VportCircleZoom, 0, &s);
  EXPECT_EQ(s, 100);
  zeb_AccessTablePoint3(kRead, db.get(), tf::UcsYAxis, 0, p);
  EXPECT_EQ(p[1], 1.0);
  zeb_AccessTableReal(kRead, db.get(), tf::Dimaltf, 0, &d);
  EXPECT_EQ(d, 25.4);
  zeb_AccessTableByte(kRead, db.get(), tf::Dimaltd, 0, &b);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(entryName(db.get(), kAppidTable, 1), "$ZEB_APPID_1");
  // A VPENT entry starts with the address -1 and, unlike a block or an application id, gets no
  // generated name.
  zeb_AccessTableLong(kRead, db.get(), tf::VpentAddress, 0, &l);
  EXPECT_EQ(l, -1);
  EXPECT_EQ(entryName(db.get(), kVpentTable, 0), "");
}

TEST(TableStore, OpenedDrawingsTakeTheirExtentsAndSpecialLayersFromHeaderAndTable) {
  NewDrawing db(11);
  // The corners are mixed up on purpose: each axis is put in order by itself, so x 5 and 1 become
  // 1 and 5, y stays as it is, and z 3 and 0 become 0 and 3.
  double low[3] = {5, -1, 3}, high[3] = {1, 2, 0};
  zeb_AccessHeaderPoint3(kWrite, db.get(), hv::Extmin, low);
  zeb_AccessHeaderPoint3(kWrite, db.get(), hv::Extmax, high);
  zeb_LoadDrawingExtents(db.get());
  EXPECT_EQ(db->extMin[0], 1.0);
  EXPECT_EQ(db->extMin[1], -1.0);
  EXPECT_EQ(db->extMin[2], 0.0);
  EXPECT_EQ(db->extMax[0], 5.0);
  EXPECT_EQ(db->extMax[1], 2.0);
  EXPECT_EQ(db->extMax[2], 3.0);
  zeb_AppendTableRecords(db.get(), kLayerTable, 2);
  setName(db.get(), kLayerTable, 0, "WALLS");
  setName(db.get(), kLayerTable, 2, "0");
  // Writing names can update these indices by itself, so both get a wrong value first. The search
  // must then set both, including the -1 for the layer that is missing.
  db->layer0 = db->layerDefpoints = 7;
  zeb_FindSpecialLayers(db.get());
  EXPECT_EQ(db->layer0, 2);
  EXPECT_EQ(db->layerDefpoints, -1);
}

TEST(TableStore, CopyMakesAResidentByteCopyWithFreshSideArrays) {
  NewDrawing source(11), target(11), old(9);
  zeb_AppendTableRecords(source.get(), kLayerTable, 2);
  setName(source.get(), kLayerTable, 2, "COPIED");
  // Hides the layer in the source to show that this state is not copied: the target shows it
  // again.
  source->layerShown[2] = 0;
  ASSERT_EQ(zeb_CopyTable(source.get(), kLayerTable, target.get()), 1);
  EXPECT_EQ(zeb_TableCount(target.get(), kLayerTable), 3);
  EXPECT_EQ(entryName(target.get(), kLayerTable, 2), "COPIED");
  EXPECT_EQ(target->layerShown[2], 1);
  // An answer of 1 does not mean that entries were copied, as the next two lines show; 0 is kept
  // for a table the target's release cannot hold.
  EXPECT_EQ(zeb_CopyTable(source.get(), kAppidTable, old.get()), 0);  // APPID needs release 11
  EXPECT_EQ(zeb_CopyTable(source.get(), kVpentTable, old.get()), 1);  // never copied
  EXPECT_EQ(zeb_CopyTable(source.get(), kBlockTable, old.get()), 1);  // empty
}

TEST(TableStore, DwgRecordSizesAndVersionTexts) {
  // The size follows table and release: a VIEW record takes 149 bytes in release 10 and 91 in
  // release 9. A table the release lacks, table 0 and release 15 all give -1.
  EXPECT_EQ(zeb_DwgTableRecordSize(kViewTable, 10), 149);
  EXPECT_EQ(zeb_DwgTableRecordSize(kViewTable, 9), 91);
  EXPECT_EQ(zeb_DwgTableRecordSize(kDimstyleTable, 10), -1);
  EXPECT_EQ(zeb_DwgTableRecordSize(0, 10), -1);
  EXPECT_EQ(zeb_DwgTableRecordSize(kLayerTable, 15), -1);
  struct Case {
    int32_t release;
    const char* text;
    unsigned char maintenance;
  };
  // Releases share texts: 11 and 12 both write AC1009, and 20 gives the same bytes as 10.
  const Case cases[] = {{7, "AC1002", 0x72}, {10, "AC1006", 0xA0}, {11, "AC1009", 0xCD}, {12, "AC1009", 0xCD},
                        {13, "AC1012", 0xCD}, {14, "AC1014", 0xCD}, {20, "AC1006", 0xA0}};
  for (const Case& c : cases) {
    unsigned char buffer[20];
    ASSERT_EQ(zeb_VersionText(c.release, buffer), 1);
    EXPECT_EQ(std::memcmp(buffer, c.text, 6), 0) << c.release;
    EXPECT_EQ(buffer[17], c.maintenance) << c.release;
  }
  unsigned char buffer[20];
  EXPECT_EQ(zeb_VersionText(6, buffer), 0);
  // Only the first six characters are compared. The function ends the text in the caller's buffer,
  // so the 9 at index 6 becomes 0 and the buffer must be writable.
  unsigned char read[20] = {'A', 'C', '1', '0', '1', '3', 9, 9, 9};
  EXPECT_EQ(zeb_VersionFromText(read), 14);
  EXPECT_EQ(read[6], 0);
  unsigned char unknown[20] = {'A', 'C', '1', '0', '1', '5'};
  EXPECT_EQ(zeb_VersionFromText(unknown), 0);
}

TEST(TableFields, StatusesOfEveryKind) {
  struct Case {
    int32_t release;
    int32_t fieldId;
    int32_t index;
    int32_t want;
  };
  // The release is judged first: field 1050 answers kAccessNotInRelease in release 9, but
  // kAccessUnknown in release 11, where its table exists. An existing table without entries, as
  // for 1517 in release 10, gives kAccessNoEntry.
  const Case cases[] = {
      {11, 1001, 0, kAccessDone},         {11, 1001, 1, kAccessNoEntry},     {11, 1001, -1, kAccessNoEntry},
      {9, 1517, 0, kAccessNotInRelease},  {10, 1517, 0, kAccessNoEntry},     {11, 1901, 0, kAccessNoEntry},
      {11, 1050, 0, kAccessUnknown},      {9, 1050, 0, kAccessNotInRelease}, {11, 1000, 0, kAccessDone},
      {11, 1303, 0, kAccessUnknown},      // a long is unknown to the short accessor
  };
  for (const Case& c : cases) {
    NewDrawing db(c.release);
    int32_t v = 0;
    EXPECT_EQ(zeb_AccessTableShort(kRead, db.get(), c.fieldId, c.index, &v), c.want)
        << c.fieldId << " release " << c.release << " index " << c.index;
  }
  NewDrawing db(11);
  int32_t v = 3;
  EXPECT_EQ(zeb_AccessTableShort(kWrite, db.get(), tf::LayerNameLength, 0, &v), kAccessUnknown);  // lengths are computed
  double xyz[3];
  EXPECT_EQ(zeb_AccessTablePoint3(kRead, db.get(), tf::ViewDirection, 0, xyz), kAccessNoEntry);  // no VIEW yet
  EXPECT_EQ(zeb_AccessTableAbsent(kRead, db.get(), tf::LayerColor, 0, &v), kAccessUnknown);
}

TEST(TableFields, WritesAreCorrectedWhereTheValueCannotStand) {
  struct Case {
    int32_t fieldId;
    int32_t written;
    int32_t wantStatus;
    int32_t wantRead;
  };
  // Field 1001 takes -255 or more up to 255 in these rows' terms: 255 and -7 are kept, while 300
  // and -256 are replaced by 7. Field 1002 keeps 4 and turns -3 into 0. The status tells the
  // caller that the stored value differs from the one given.
  const Case cases[] = {
      {1001, 300, kAccessCorrected, 7}, {1001, -7, kAccessDone, -7},   {1001, -256, kAccessCorrected, 7},
      {1001, 255, kAccessDone, 255},    {1002, -3, kAccessCorrected, 0}, {1002, 4, kAccessDone, 4},
  };
  for (const Case& c : cases) {
    NewDrawing db(11);
    int32_t v = c.written;
    EXPECT_EQ(zeb_AccessTableShort(kWrite, db.get(), c.fieldId, 0, &v), c.wantStatus) << c.fieldId << " " << c.written;
    zeb_AccessTableShort(kRead, db.get(), c.fieldId, 0, &v);
    EXPECT_EQ(v, c.wantRead) << c.fieldId << " " << c.written;
  }
}

TEST(TableFields, NamesWordsAndStringsStoreTheirOwnForm) {
  NewDrawing db(11);
  zeb_AppendTableRecords(db.get(), kLayerTable, 3);
  // A name is cut at its first space and stored in capitals, so "Walls east" becomes "WALLS" and
  // the computed length is 5.
  setName(db.get(), kLayerTable, 1, "Walls east");
  EXPECT_EQ(entryName(db.get(), kLayerTable, 1), "WALLS");
  int32_t length = 0;
  zeb_AccessTableShort(kRead, db.get(), tf::LayerNameLength, 1, &length);
  EXPECT_EQ(length, 5);
  setName(db.get(), kLayerTable, 3, "defpoints");
  // Writing the name is enough to update the special layer's index; no separate search is needed.
  EXPECT_EQ(db->layerDefpoints, 3);
  // A font name is also cut at the space but keeps its case, while a description is stored whole.
  zeb_AccessTableString(kWrite, db.get(), tf::StyleFont, 0, const_cast<char*>("romans extra"), 0);
  zeb_AccessTableString(kWrite, db.get(), tf::LtypeDescription, 0, const_cast<char*>("Dash dot __ . __"), 0);
  char text[80];
  zeb_AccessTableString(kRead, db.get(), tf::StyleFont, 0, text, sizeof text);
  EXPECT_STREQ(text, "romans");
  zeb_AccessTableString(kRead, db.get(), tf::LtypeDescription, 0, text, sizeof text);
  EXPECT_STREQ(text, "Dash dot __ . __");
  // Of 40 letters 31 are stored, the limit for a linetype name.
  const std::string longName(40, 'q');
  setName(db.get(), kLtypeTable, 0, longName.c_str());
  EXPECT_EQ(entryName(db.get(), kLtypeTable, 0), std::string(31, 'Q'));
}

TEST(TableFields, FlagsHideTheCrcMarkWhichMakesEveryReadOfTheEntryWarn) {
  NewDrawing db(11);
  // 0x49 is 0x41 with the mark bit 0x08 set; the write drops that bit, leaving 0x41.
  int8_t flags = 0x49;
  ASSERT_EQ(zeb_AccessTableByte(kWrite, db.get(), tf::LayerFlags, 0, &flags), kAccessDone);
  EXPECT_EQ(db->tables[1].records[0], 0x41);  // a caller cannot set the mark
  db->tables[1].records[0] = 0x49;            // as the DWG reader marks a record
  EXPECT_EQ(zeb_AccessTableByte(kRead, db.get(), tf::LayerFlags, 0, &flags), kAccessCrcWarning);
  EXPECT_EQ(flags, 0x41);
  int32_t colour = 0;
  EXPECT_EQ(zeb_AccessTableShort(kRead, db.get(), tf::LayerColor, 0, &colour), kAccessCrcWarning);
  EXPECT_EQ(colour, 7);
  // Writing 0 clears the caller's bits but keeps the mark, so the entry goes on warning after its
  // flags were changed.
  flags = 0;
  zeb_AccessTableByte(kWrite, db.get(), tf::LayerFlags, 0, &flags);
  EXPECT_EQ(db->tables[1].records[0], kCrcMarkFlag);  // nor clear it
}

TEST(TableFields, LayerLinetypeByName) {
  NewDrawing db(11);
  zeb_AppendTableRecords(db.get(), kLtypeTable, 1);
  setName(db.get(), kLtypeTable, 1, "DASHED");
  // The linetype is looked up by name without regard to case and read back in its stored form. An
  // unknown name is replaced by CONTINUOUS, the first entry, and reported as corrected.
  EXPECT_EQ(zeb_AccessTableNameRef(kWrite, db.get(), tf::LayerLinetype, 0, const_cast<char*>("dashed"), 0), kAccessDone);
  char text[40];
  EXPECT_EQ(zeb_AccessTableNameRef(kRead, db.get(), tf::LayerLinetype, 0, text, sizeof text), kAccessDone);
  EXPECT_STREQ(text, "DASHED");
  EXPECT_EQ(zeb_AccessTableNameRef(kWrite, db.get(), tf::LayerLinetype, 0, const_cast<char*>("NOSUCH"), 0), kAccessCorrected);
  zeb_AccessTableNameRef(kRead, db.get(), tf::LayerLinetype, 0, text, sizeof text);
  EXPECT_STREQ(text, "CONTINUOUS");
  EXPECT_EQ(zeb_AccessTableNameRef(kRead, db.get(), tf::LayerColor, 0, text, sizeof text), kAccessUnknown);
}

TEST(TableFields, LayoutHasEveryFieldOfATableInsideItsRecord) {
  std::set<int32_t> ids;
  for (const TableFieldDef& row : kTableFields) {
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    EXPECT_EQ(zeb_TableFieldDef(row.id), &row);
    const int32_t table = zeb_FieldTable(row.id);
    // A length has no bytes of its own in the record. Its capacity holds the id of the text it
    // measures, which has to be in the same table, so the check for space is skipped.
    if (row.kind == ValueKind::Length) {
      const TableFieldDef* text = zeb_TableFieldDef(row.capacity);
      ASSERT_NE(text, nullptr) << row.id;
      EXPECT_EQ(zeb_FieldTable(text->id), table) << row.id;
      continue;
    }
    // The record buffers are sized by zeb_TableRecordSize, so a field reaching past that size
    // would touch the next entry or leave the allocation.
    EXPECT_LE(zeb_TableFieldOffset(row.id) + zeb_StoredSize(row.kind, row.capacity), zeb_TableRecordSize(table));
  }
  for (const TableKindDef& kind : kTableKinds) {
    EXPECT_EQ(zeb_TableFieldOffset(kind.flagsField), 0) << kind.name;  // every record starts with its flags
    EXPECT_NE(zeb_TableFieldDef(kind.nameField), nullptr) << kind.name;
  }
}

TEST(TableNames, SearchComparesTheStoredForm) {
  NewDrawing db(11);
  zeb_AppendTableRecords(db.get(), kLtypeTable, 2);
  setName(db.get(), kLtypeTable, 1, "DASHED");
  const std::string longName = std::string(31, 'L') + "TAIL";
  setName(db.get(), kLtypeTable, 2, longName.c_str());
  struct Case {
    std::string name;
    int32_t want;
  };
  // The wanted name is shortened like a stored one before comparing: "dashed dot" finds DASHED,
  // and 31 letters with a different tail find entry 2. The whole stored form has to match, so
  // "DASH" finds nothing.
  const Case cases[] = {
      {"continuous", 0}, {"CONTINUOUS", 0}, {"Dashed", 1},        {"dashed dot", 1}, {longName, 2},
      {std::string(31, 'l') + "OTHER", 2},  {"DASHED2", -1},      {"", -1},         {"DASH", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zeb_FindTableName(db.get(), c.name.c_str(), hv::LtypeCount, tf::LtypeName), c.want) << c.name;
  EXPECT_EQ(zeb_FindTableName(db.get(), nullptr, hv::LtypeCount, tf::LtypeName), -1);
  // Three records stand behind this count, so search and access must stop at what is in memory.
  // Index 5 is below the count but has no record, hence kAccessNoEntry.
  zeb_SetTableCount(db.get(), kLtypeTable, INT32_MAX);  // as a hostile file may claim
  EXPECT_EQ(zeb_FindTableName(db.get(), "DASHED", hv::LtypeCount, tf::LtypeName), 1);
  EXPECT_EQ(zeb_FindTableName(db.get(), "NOSUCH", hv::LtypeCount, tf::LtypeName), -1);
  double length = 0;
  EXPECT_EQ(zeb_AccessTableReal(kRead, db.get(), tf::LtypePatternLength, 5, &length), kAccessNoEntry);
  EXPECT_EQ(zeb_FindTableName(db.get(), "X", hv::BlockCount, tf::BlockName), -1);  // empty BLOCK table
  NewDrawing old(9);
  EXPECT_EQ(zeb_FindTableName(old.get(), "X", hv::UcsCount, tf::UcsName), -1);  // no UCS in release 9
}

TEST(TableNames, AddingANameTwiceFindsTheFirstEntry) {
  NewDrawing db(11);
  for (const std::string& wanted : {std::string("Walls east"), std::string(45, 'w')}) {
    // Finds the name or appends it. This works for shortened names because search and storage use
    // the same form; otherwise the second call would miss "WALLS" and add it again. The two names
    // take indices 1 and 2.
    auto add = [&] {
      const int32_t found = zeb_FindTableName(db.get(), wanted.c_str(), hv::LayerCount, tf::LayerName);
      if (found >= 0) return found;
      const int32_t index = zeb_TableCount(db.get(), kLayerTable);
      zeb_AppendTableRecords(db.get(), kLayerTable, 1);
      setName(db.get(), kLayerTable, index, wanted.c_str());
      return index;
    };
    const int32_t first = add();
    EXPECT_EQ(add(), first) << wanted;
  }
  EXPECT_EQ(zeb_TableCount(db.get(), kLayerTable), 3);
}

TEST(AnonymousBlocks, NumberIsCutFromTheName) {
  struct Case {
    const char* name;
    int32_t want;
    const char* left;
  };
  // The name is cut at its first digit and the digits up to the next other character are the
  // number: "*U12A3" gives 12 and loses "A3". A number too large stops at INT32_MAX, and a name
  // without a leading star is left alone.
  const Case cases[] = {{"*D17", 17, "*D"}, {"*X", -1, "*X"}, {"*U12A3", 12, "*U"},
                        {"BLOCK1", -1, "BLOCK1"}, {"*7", 7, "*"}, {"*U99999999999", INT32_MAX, "*U"}};
  for (const Case& c : cases) {
    char name[40];
    // The function shortens the name in place, so it needs a writable copy.
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(zeb_AnonymousBlockNumber(name), c.want) << c.name;
    EXPECT_STREQ(name, c.left);
  }
}

TEST(AnonymousBlocks, RenumberedNamesFitTheirBufferAndStayUnique) {
  char name[33];
  std::snprintf(name, sizeof name, "*%s", std::string(31, 'L').c_str());
  // The buffer holds 32 characters and the NUL, so the six digits replace the last six letters,
  // from offset 26.
  EXPECT_EQ(zeb_RenumberAnonymousBlock(name, sizeof name, 123456), 1);
  EXPECT_EQ(std::strlen(name), 32u);
  EXPECT_STREQ(name + 26, "123456");
  char tiny[3] = "*U";
  // Two characters of room cannot hold a star and "12", so the call refuses and leaves the name
  // unchanged.
  EXPECT_EQ(zeb_RenumberAnonymousBlock(tiny, sizeof tiny, 12), 0);
  EXPECT_STREQ(tiny, "*U");

  NewDrawing db(11);
  zeb_AppendTableRecords(db.get(), kBlockTable, 13);
  const std::string longLetters = "*" + std::string(31, 'Z');
  const char* names[] = {"*U12", "*U1", "*U", "PLAIN", "*D5", longLetters.c_str()};
  for (int32_t i = 0; i < 6; ++i) setName(db.get(), kBlockTable, i, names[i]);
  setName(db.get(), kBlockTable, 11, "*U1");
  setName(db.get(), kBlockTable, 12, longLetters.c_str());
  // The number becomes the entry's index, which is what separates the two "*U1" entries: they end
  // as "*U1" and "*U11". "PLAIN" has no star and keeps its name.
  zeb_RenumberAnonymousBlocks(db.get());
  EXPECT_EQ(entryName(db.get(), kBlockTable, 0), "*U0");
  EXPECT_EQ(entryName(db.get(), kBlockTable, 1), "*U1");
  EXPECT_EQ(entryName(db.get(), kBlockTable, 3), "PLAIN");
  EXPECT_EQ(entryName(db.get(), kBlockTable, 11), "*U11");
  std::set<std::string> seen;
  for (int32_t i = 0; i < 13; ++i) EXPECT_TRUE(seen.insert(entryName(db.get(), kBlockTable, i)).second) << i;
  // A full-length name gives up its last letters for the index, so 29 letters remain before "12".
  // This also separates it from the equal name at entry 5.
  EXPECT_EQ(entryName(db.get(), kBlockTable, 12), "*" + std::string(29, 'Z') + "12");
}

// A drawing file stand-in: the names of its LAYER entries, read by a fake format reader.
struct FakeFile {
  std::vector<std::string> names;
  int32_t loadResult = 1;
  bool resident = false;   // the whole table fits in memory
  int32_t failAt = -1;     // a window read from this entry fails once, after filling its first slot
  int32_t windowReads = 0;
  int32_t lastFirst = -1;
};
// The reader consists of plain functions that get no pointer to the test's data, so the fixture
// hands them its file through this variable, for the length of one test.
FakeFile* g_file = nullptr;

// Either builds the whole table in memory or opens a window on it without reading entries. An
// answer of 0 means that the table could not be loaded.
int32_t fakeLoad(DrawingDatabase* db, int32_t tableId) {
  if (!g_file->loadResult) return 0;
  const int32_t count = static_cast<int32_t>(g_file->names.size());
  if (g_file->resident) {
    zeb_InitTable(db, tableId, count);
    for (int32_t i = 0; i < count; ++i) setName(db, tableId, i, g_file->names[i].c_str());
    return 1;
  }
  // The count has to be set first, because a requested size of 0 derives the window from it: 120
  // entries give 101 slots.
  zeb_SetTableCount(db, tableId, count);
  if (zeb_SizeTableWindow(db, tableId, 0) != 0) return 0;
  zeb_TableDescriptorOf(db, tableId)->state = kTableWindowed;
  return 1;
}

// Fills the window from slot 0 with the entries from first on, and stops at the end of the file's
// names, so later slots may keep older content.
int32_t fakeWindow(DrawingDatabase* db, int32_t tableId, int32_t first) {
  ++g_file->windowReads;
  g_file->lastFirst = first;
  TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  const int32_t size = zeb_TableRecordSize(tableId);
  const int32_t count = static_cast<int32_t>(g_file->names.size());
  for (int32_t k = 0; k < table->windowCount && first + k < count; ++k) {
    unsigned char* record = table->records + k * size;
    zeb_StoreText(reinterpret_cast<char*>(record + zeb_TableFieldOffset(tf::LayerName)), 32, ValueKind::Name,
                  g_file->names[first + k].c_str());
    // Fails with slot 0 already overwritten, the harmful case for a caller that still believes in
    // the old window. Clearing failAt lets a second attempt succeed.
    if (first == g_file->failAt) {
      g_file->failAt = -1;
      return 0;
    }
  }
  return 1;
}

constexpr TableReader kFakeReader = {fakeLoad, fakeWindow};

class TableWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t i = 0; i < 120; ++i) file_.names.push_back("L" + std::to_string(i));
    g_file = &file_;
    ASSERT_TRUE(db_.ok());
    // The state and count together describe a table that is known but not loaded; the first access
    // then calls the reader.
    zeb_TableDescriptorOf(db_.get(), kLayerTable)->state = kTableInFile;  // as an opened file leaves it
    zeb_SetTableCount(db_.get(), kLayerTable, 120);
    db_->reader = &kFakeReader;
    db_->stream = reinterpret_cast<BinaryStream*>(&file_);  // an open input; never touched by the fake
  }
  void TearDown() override {
    // The members are destroyed after this, so the pointer must go first, or the drawing would
    // treat the fake file as a real stream.
    db_->stream = nullptr;
    g_file = nullptr;
  }
  std::string name(int32_t index) { return entryName(db_.get(), kLayerTable, index); }
  FakeFile file_;
  NewDrawing db_{11};
};

TEST_F(TableWindow, AResidentLoadHappensOnceOnFirstUse) {
  file_.resident = true;
  EXPECT_EQ(name(119), "L119");
  EXPECT_EQ(zeb_TableDescriptorOf(db_.get(), kLayerTable)->state, kTableResident);
  EXPECT_EQ(name(0), "L0");
  // The whole table came with the load, so going back to entry 0 reads nothing more.
  EXPECT_EQ(file_.windowReads, 0);
}

TEST_F(TableWindow, JumpsReReadOnlyOutsideTheWindow) {
  struct Step {
    int32_t index;
    int32_t reads;  // window reads so far
  };
  // A new window starts at the index asked for and has 101 slots: 0 covers up to 100, so 101
  // causes the second read, 3 the third and 104 the fourth. 50 lies before 104 and needs the
  // fifth.
  const Step steps[] = {{0, 1}, {100, 1}, {101, 2}, {119, 2}, {3, 3}, {103, 3}, {104, 4}, {50, 5}};
  for (const Step& s : steps) {
    EXPECT_EQ(name(s.index), "L" + std::to_string(s.index));
    EXPECT_EQ(file_.windowReads, s.reads) << s.index;
  }
  EXPECT_EQ(zeb_TableDescriptorOf(db_.get(), kLayerTable)->windowCount, 101);
  int32_t colour = 0;
  EXPECT_EQ(zeb_AccessTableShort(kRead, db_.get(), tf::LayerColor, 120, &colour), kAccessNoEntry);
}

TEST_F(TableWindow, AFailedReReadNeverDeliversWhatItLeftBehind) {
  EXPECT_EQ(name(0), "L0");
  file_.failAt = 110;
  // The "x" shows that a failed read empties the text instead of leaving the caller's old content.
  char text[40] = "x";
  EXPECT_EQ(zeb_AccessTableString(kRead, db_.get(), tf::LayerName, 110, text, sizeof text), kAccessNoEntry);
  EXPECT_STREQ(text, "");
  // Slot 0 now holds entry 110 from the failed read; index 0 must be read again, not taken from it.
  EXPECT_EQ(name(0), "L0");
  EXPECT_EQ(file_.lastFirst, 0);
  EXPECT_EQ(name(110), "L110");
  EXPECT_EQ(name(115), "L115");
}

TEST_F(TableWindow, TablesThatCannotBeLoadedHaveNoEntries) {
  file_.loadResult = 0;
  int32_t colour = 0;
  EXPECT_EQ(zeb_AccessTableShort(kRead, db_.get(), tf::LayerColor, 0, &colour), kAccessNoEntry);
  // The failed load must not have changed the table's state; without a reader the answer is the
  // same.
  db_->reader = nullptr;
  EXPECT_EQ(zeb_AccessTableShort(kRead, db_.get(), tf::LayerColor, 0, &colour), kAccessNoEntry);
}

TEST_F(TableWindow, AppendingToATableInTheFileLoadsItFirst) {
  file_.resident = true;
  ASSERT_EQ(zeb_AppendTableRecords(db_.get(), kLayerTable, 2), 0);
  EXPECT_EQ(name(5), "L5");
  // The 120 entries of the file come first, so the two new ones are 120 and 121 and are named
  // accordingly.
  EXPECT_EQ(name(121), "$ZEB_LAYER_121");
}

TEST_F(TableWindow, AWindowedTableCannotGrow) {
  // This access loads the table as a window. Growing needs the whole table in memory, so the
  // append is refused and the count stays.
  EXPECT_EQ(name(0), "L0");
  EXPECT_EQ(zeb_AppendTableRecords(db_.get(), kLayerTable, 1), -2);
  EXPECT_EQ(zeb_TableCount(db_.get(), kLayerTable), 120);
}

TEST(TableWindowSize, FollowsTheTableCountAndShrinksWhenMemoryIsShort) {
  struct Case {
    int32_t count;
    int32_t want;
  };
  // The wanted sizes are one more than a multiple of 50 and stay within the count, with 1701 for a
  // table of 5000. An empty table still gets one slot.
  const Case cases[] = {{120, 101}, {100, 51}, {5000, 1701}, {1702, 1701}, {1, 1}, {0, 1}, {50, 1}, {49, 1}};
  for (const Case& c : cases) {
    NewDrawing db(11);
    zeb_SetTableCount(db.get(), kBlockTable, c.count);
    ASSERT_EQ(zeb_SizeTableWindow(db.get(), kBlockTable, 0), 0);
    EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kBlockTable)->windowCount, c.want) << c.count;
  }
  NewDrawing db(11);
  // The first allocation, for 120 slots, fails and a smaller one of 70 succeeds. This still
  // answers 0, so callers must take the size from windowCount and not from their request.
  MemTestFailAfter(1, 0);
  ASSERT_EQ(zeb_SizeTableWindow(db.get(), kBlockTable, 120), 0);
  EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kBlockTable)->windowCount, 70);
  const TableDescriptor* table = zeb_TableDescriptorOf(db.get(), kBlockTable);
  EXPECT_STREQ(reinterpret_cast<const char*>(table->records + zeb_TableFieldOffset(tf::BlockName)), "$ZEB_BLOCK_0");
  // Now all allocations fail. Asking for 70 again needs none and succeeds; asking for 60 fails,
  // and the old window is gone, so its count must drop to 0.
  MemTestFailAfter(1, 1);
  EXPECT_EQ(zeb_SizeTableWindow(db.get(), kBlockTable, 70), 0);  // already that size
  EXPECT_EQ(zeb_SizeTableWindow(db.get(), kBlockTable, 60), -2);
  MemTestFailAfter(0, 0);
  EXPECT_EQ(zeb_TableDescriptorOf(db.get(), kBlockTable)->windowCount, 0);
}

TEST(EntityRange, BlockEndsAtTheNextShownBlockOrTheSectionEnd) {
  NewDrawing db(11);
  db->format = kDwgFormat;
  zeb_SetImageLong(db->fileHeader, 20, 1743);
  zeb_SetImageLong(db->fileHeader, 24, 5000);
  zeb_SetImageLong(db->fileHeader, 28, 8000);  // block section
  zeb_SetImageLong(db->fileHeader, 36, 9000);  // extra section
  zeb_AppendTableRecords(db.get(), kBlockTable, 4);
  // Each address carries the bit 0x40000000, which is removed before the block section's start,
  // 8000, is added: entry 1 starts at 8100.
  const int32_t addresses[] = {0x40000000 | 0, 0x40000000 | 100, 0x40000000 | 300, 0x40000000 | 50};
  const int8_t flags[] = {0, 0, static_cast<int8_t>(0x80), 0};
  for (int32_t i = 0; i < 4; ++i) {
    int32_t a = addresses[i];
    int8_t f = flags[i];
    zeb_AccessTableLong(kWrite, db.get(), tf::BlockAddress, i, &a);
    zeb_AccessTableByte(kWrite, db.get(), tf::BlockFlags, i, &f);
  }
  struct Case {
    int32_t block;
    int32_t ok, start, end;
  };
  // Block -1 means the entities outside blocks. The following block is taken in table order: block
  // 0 ends at 8100, although block 3 starts at 8050. Block 1 passes entry 2, whose flag 0x80 is
  // set, and cannot end at 8050, before its own start, so it runs to the section's end at 9000.
  const Case cases[] = {{-1, 1, 1743, 5000}, {0, 1, 8000, 8100}, {1, 1, 8100, 9000}, {3, 1, 8050, 9000},
                        {4, 0, 0, 0}};
  for (const Case& c : cases) {
    int32_t start = 0, end = 0;
    EXPECT_EQ(zeb_GetEntityRange(db.get(), &start, &end, c.block), c.ok) << c.block;
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start) << c.block;
    EXPECT_EQ(end, c.end) << c.block;
  }
  EXPECT_EQ(db->dxfLine, ~3);
  // A DXF drawing answers the ranges its reader kept, and walking its entities resets the line counter.
  db->format = kAsciiDxfFormat;
  db->dxfEntityStart = 700;
  db->dxfEntityEnd = 900;
  db->entitiesLine = 321;
  db->dxfBlocksStart = 100;
  db->dxfBlocksEnd = 600;
  int32_t start = 0, end = 0;
  ASSERT_EQ(zeb_GetEntityRange(db.get(), &start, &end, -1), 1);
  EXPECT_EQ(start, 700);
  EXPECT_EQ(end, 900);
  EXPECT_EQ(db->dxfLine, 321);
  // Block addresses count from dxfBlocksStart here: block 0 starts at 100 + 0 and ends where block
  // 1 starts, at 100 + 100.
  ASSERT_EQ(zeb_GetEntityRange(db.get(), &start, &end, 0), 1);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 200);
  db->format = kNoFormat;
  EXPECT_EQ(zeb_GetEntityRange(db.get(), &start, &end, -1), 0);
  // The bit 0x40000000 is dropped where it is set, as in 0x4123ABCD; smaller values and negative
  // ones pass unchanged.
  EXPECT_EQ(zeb_MaskRecordAddress(0x3FFFFFFF), 0x3FFFFFFF);
  EXPECT_EQ(zeb_MaskRecordAddress(0x4123ABCD), 0x0123ABCD);
  EXPECT_EQ(zeb_MaskRecordAddress(-5), -5);
}

}  // namespace

namespace {

// Compares two separately kept tables, the layout of the DWG records and the fields in memory, so
// that changing a field in one of them without the other is noticed.
TEST(TableFields, DwgRecordLayoutsMatchTheFieldsAndTheRecordSizes) {
  for (const DwgTableField& field : kDwgTableFields) {
    // A row with field id 0 belongs to no field, so there is nothing to compare it with.
    if (field.fieldId == 0) continue;
    const TableFieldDef* row = zeb_TableFieldDef(field.fieldId);
    ASSERT_NE(row, nullptr) << field.fieldId;
    EXPECT_EQ(zeb_FieldTable(row->id), field.table) << field.fieldId;
    EXPECT_EQ(row->fileFrom, field.from) << field.fieldId;
    if (field.codec == DwgCodec::Text) {
      // A text may take one byte more in the file than its capacity in memory; other kinds must
      // have the same size in both.
      EXPECT_TRUE(row->capacity == field.size || row->capacity + 1 == field.size) << field.fieldId;
    } else {
      EXPECT_EQ(zeb_StoredSize(row->kind, row->capacity), field.size) << field.fieldId;
    }
  }
  for (int32_t table = 1; table <= kTableCount; ++table) {
    for (int32_t release = 7; release <= 12; ++release) {
      const int32_t bytes = zeb_DwgTableLayoutBytes(table, release);
      if (bytes == 0) continue;  // the table's records carry no field yet in this release
      // The field sizes must add up to the record size exactly, or reading would drift further
      // with each record.
      EXPECT_EQ(bytes, zeb_DwgTableRecordSize(table, release)) << kTableKinds[table - 1].name << " " << release;
    }
  }
}

}  // namespace
