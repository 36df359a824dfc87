/*
 * Opens small drawings built from lists of code and value pairs and checks what the DXF reader
 * makes of them: header variables, tables, blocks, entities, errors and line numbers. The lists
 * become a file through dxfText or binaryDxf, OpenedDrawing opens and closes it, and the tests
 * look at the database behind its grip. Entities are reached by zebtest::walk, by the public
 * iterators, or by stepping zeb_DxfReadEntity over a cloned stream, where a record's data is freed
 * before the next read. The same groups in ASCII and binary form have to give the same records.
 */
#include "dxf_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dxf_groups.h"
#include "errors.h"
#include "grip.h"
#include "header_vars.h"
#include "smartheap.h"
#include "table_fields.h"
#include "test_files.h"
#include "xdata.h"
#include "zebcore_accessors.h"
#include "zebcore_entity_accessors.h"

namespace {

using zebtest::dxfText;
using Groups = std::vector<std::pair<int, std::string>>;

// Holds cases the reader has to get past: a comment between variables, a name it does not know
// with two groups behind it, and a current layer named before the layer table has been read.
const Groups kHeader = {
    {0, "SECTION"}, {2, "HEADER"},
    {9, "$ACADVER"}, {1, "AC1009"},
    {9, "$INSBASE"}, {10, "1.5"}, {20, "2.5"}, {30, "3.5"},
    {9, "$EXTMIN"}, {10, "-1"}, {20, "-2"}, {30, "0"},
    {9, "$EXTMAX"}, {10, "10"}, {20, "20"}, {30, "0"},
    {999, "a comment between groups"},
    {9, "$SNAPANG"}, {50, "90"},
    {9, "$LTSCALE"}, {40, "2.5"},
    {9, "$NOSUCHVAR"}, {70, "5"}, {40, "1.0"},
    {9, "$CLAYER"}, {8, "WALLS"},
    {9, "$TDCREATE"}, {40, "2451545.75"},
    {9, "$HANDSEED"}, {5, "2A"},
    {9, "$PLINEGEN"}, {70, "1"},
    {9, "$HANDLING"}, {70, "1"},
    {0, "ENDSEC"},
};

// LTYPE announces three dashes in group 73 but gives two 49 groups. DASHED becomes entry 0 of its
// table, while CONTINUOUS is named by a layer without having an entry. The MADEUP table is of no
// known kind and must be passed over up to its ENDTAB.
const Groups kTables = {
    {0, "SECTION"}, {2, "TABLES"},
    {0, "TABLE"}, {2, "LTYPE"}, {70, "1"},
    {0, "LTYPE"}, {2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "3"}, {40, "0.75"},
    {49, "0.5"}, {49, "-0.25"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
    {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
    {0, "LAYER"}, {2, "WALLS"}, {70, "1"}, {62, "-3"}, {6, "DASHED"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "VPORT"}, {70, "1"},
    {0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"}, {10, "0.25"}, {20, "0.5"}, {40, "12.5"}, {51, "45"},
    {0, "ENDTAB"},
    {0, "TABLE"}, {2, "MADEUP"}, {0, "MADEUP"}, {2, "X"}, {0, "ENDTAB"},
    {0, "ENDSEC"},
};

// BOX has a base point and one LINE between BLOCK and ENDBLK. EMPTY has nothing between them, so
// its walk gives just those two.
const Groups kBlocks = {
    {0, "SECTION"}, {2, "BLOCKS"},
    {0, "BLOCK"}, {8, "0"}, {2, "BOX"}, {70, "2"}, {10, "1"}, {20, "1"}, {30, "0"},
    {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
    {0, "ENDBLK"}, {8, "0"},
    {0, "BLOCK"}, {8, "0"}, {2, "EMPTY"}, {70, "0"}, {10, "0"}, {20, "0"},
    {0, "ENDBLK"}, {8, "0"},
    {0, "ENDSEC"},
};

const Groups kEntities = {
    {0, "SECTION"}, {2, "ENTITIES"},
    {0, "LINE"}, {5, "1F"}, {8, "WALLS"}, {62, "256"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "4"}, {21, "6"},
    {31, "0"},
    {0, "MYSTERY"}, {8, "WALLS"}, {10, "9"},
    {0, "CIRCLE"}, {8, "NOWHERE"}, {10, "5"}, {20, "5"}, {30, "2"}, {40, "1.5"},
    {0, "ARC"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "2"}, {50, "90"}, {51, "180"},
    {0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "0.2"}, {1, "^J caret ^ text"}, {7, "STANDARD"},
    {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "BOX"}, {10, "7"}, {20, "8"}, {41, "2"},
    {1001, "ACAD"}, {1010, "1"}, {1030, "3"}, {1020, "2"}, {1040, "4.5"}, {1070, "7"}, {1010, "8"},
    {0, "ATTRIB"}, {8, "0"}, {10, "7"}, {20, "8"}, {40, "0.2"}, {1, "V"}, {2, "TAG"}, {70, "0"},
    {0, "SEQEND"}, {8, "0"},
    {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "1"}, {210, "0"}, {220, "0"},
    {230, "-1"},
    {0, "VERTEX"}, {8, "0"}, {10, "1"}, {20, "1"}, {42, "0.5"},
    {0, "SEQEND"}, {8, "0"},
    {0, "ENDSEC"},
    {0, "EOF"},
};

// kEntities has to come last, as it carries the EOF group.
std::string sample() {
  Groups all = kHeader;
  for (const Groups* part : {&kTables, &kBlocks, &kEntities}) all.insert(all.end(), part->begin(), part->end());
  return dxfText(all);
}

// A drawing opened from contents given as a string. After a failed open grip_ and db() are null
// and error_ tells why. After a good one the destructor closes the grip while dir_ and the file
// still exist. A test that releases the grip itself must set grip_ to null, or it would be closed
// twice.
class OpenedDrawing {
 public:
  explicit OpenedDrawing(const std::string& contents, const std::string& leaf = "d.dxf") {
    path_ = dir_.write(leaf, contents);
    grip_ = ZEB_OpenDrawing(path_.c_str());
    // Fetched directly after the open, before another call can replace the global error.
    error_ = ZEB_GetError(nullptr);
  }
  ~OpenedDrawing() {
    if (grip_) ZEB_CloseDrawing(grip_);
  }
  DrawingDatabase* db() { return grip_ ? &zeb_DrawingOfGrip(grip_)->db : nullptr; }
  Grip* grip_ = nullptr;
  int32_t error_ = 0;
  std::string path_;

 private:
  zebtest::TempDir dir_;
};

TEST(DxfOpen, HeaderVariablesComeFromTheirTableRows) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  EXPECT_EQ(ZEB_GetGripType(d.grip_), kGripDxfRead);
  DrawingDatabase* db = d.db();
  EXPECT_EQ(db->release, 12);  // AC1009 is 11, raised to 12 by $PLINEGEN
  double p[3];
  ASSERT_EQ(zeb_AccessHeaderPoint3(kRead, db, hv::Insbase, p), kAccessDone);
  EXPECT_EQ(p[0], 1.5);
  EXPECT_EQ(p[1], 2.5);
  EXPECT_EQ(p[2], 3.5);
  EXPECT_EQ(db->extMin[1], -2);
  EXPECT_EQ(db->extMax[0], 10);
  double v = 0;
  zeb_AccessHeaderReal(kRead, db, hv::Snapang, &v);
  // This factor parts from pi/180, 0.0174532925199433, in the twelfth significant digit. That is
  // more than EXPECT_DOUBLE_EQ forgives, so the reader's own factor has to stand here and not one
  // computed from pi.
  EXPECT_DOUBLE_EQ(v, 90 * 0.017453292519888888);  // degrees in the file, radians held
  zeb_AccessHeaderReal(kRead, db, hv::Ltscale, &v);
  EXPECT_EQ(v, 2.5);
  // A name is resolved against the tables read after it.
  int32_t layer = -1;
  zeb_AccessHeaderShort(kRead, db, hv::Clayer, &layer);
  EXPECT_EQ(layer, 1);
  DateTimeRecord t{};
  zeb_AccessHeaderTime(kRead, db, hv::Tdcreate, &t);
  // 2451545 is the Julian day number of 1 January 2000. The fraction counts from midnight, so .75
  // is 18 hours.
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hours, 18);
  unsigned char seed[8] = {};
  zeb_AccessHeaderBytes(kRead, db, hv::Handseed, seed, 8);
  // The handle fills its eight bytes from the end: 2A lands in the last one, with zeros before it.
  EXPECT_EQ(seed[7], 0x2A);
  EXPECT_EQ(seed[6], 0);
  // These are entry numbers in the layer table. The sample has the layers 0 and WALLS only, hence
  // the -1 below.
  EXPECT_EQ(db->layer0, 0);
  EXPECT_EQ(db->layerDefpoints, -1);
}

TEST(DxfOpen, TablesFillTheirFieldsAndVportWaitsForItsFirstAccess) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  DrawingDatabase* db = d.db();
  EXPECT_EQ(zeb_TableCount(db, kLayerTable), 2);
  EXPECT_EQ(zebtest::tableName(db, tf::LayerName, 1), "WALLS");
  int32_t colour = 0, ltype = -1;
  zeb_AccessTableShort(kRead, db, tf::LayerColor, 1, &colour);
  zeb_AccessTableShort(kRead, db, tf::LayerLinetype, 1, &ltype);
  EXPECT_EQ(colour, -3);
  EXPECT_EQ(ltype, 0);  // DASHED is the first and only LTYPE entry of the file
  int8_t dashes = 0;
  zeb_AccessTableByte(kRead, db, tf::LtypeDashCount, 0, &dashes);
  EXPECT_EQ(dashes, 2);  // the group 73 count gives way to the 49 groups read
  double dash = 0;
  zeb_AccessTableReal(kRead, db, tf::LtypeDash2, 0, &dash);
  EXPECT_EQ(dash, -0.25);

  // The count is known while the entries are still in the file. The first access to a field reads
  // them in and turns the state to resident, so the state must be checked before the height is
  // asked for.
  EXPECT_EQ(zeb_TableDescriptorOf(db, kVportTable)->state, kTableInFile);
  EXPECT_EQ(zeb_TableCount(db, kVportTable), 1);
  double height = 0, twist = 0;
  ASSERT_EQ(zeb_AccessTableReal(kRead, db, tf::VportHeight, 0, &height), kAccessDone);
  EXPECT_EQ(height, 12.5);
  EXPECT_EQ(zeb_TableDescriptorOf(db, kVportTable)->state, kTableResident);
  zeb_AccessTableReal(kRead, db, tf::VportTwist, 0, &twist);
  EXPECT_DOUBLE_EQ(twist, 45 * 0.017453292519888888);
  EXPECT_EQ(zebtest::tableName(db, tf::VportName, 0), "*ACTIVE");
}

TEST(DxfOpen, TheBlocksSectionIsIndexedAndEachBlockWalks) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  DrawingDatabase* db = d.db();
  ASSERT_EQ(zeb_TableCount(db, kBlockTable), 2);
  EXPECT_EQ(zebtest::tableName(db, tf::BlockName, 0), "BOX");
  EXPECT_EQ(zebtest::tableName(db, tf::BlockName, 1), "EMPTY");
  int8_t flags = 0;
  zeb_AccessTableByte(kRead, db, tf::BlockFlags, 0, &flags);
  EXPECT_EQ(flags, 2);
  const auto box = zebtest::walk(db, 0);
  // BLOCK, LINE and ENDBLK. The BLOCK entity carries the block's base point, and the ENDBLK
  // answers kStepLast to close the walk.
  ASSERT_EQ(box.size(), 3u);
  EXPECT_EQ(box[0].type, kEntityBlock);
  EXPECT_EQ(box[0].result, kStepBlock);
  EXPECT_EQ(box[0].x, 1);
  EXPECT_EQ(box[1].type, kEntityLine);
  EXPECT_EQ(box[2].result, kStepLast);
  const auto empty = zebtest::walk(db, 1);
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[1].type, kEntityEndblk);
}

// The block index is built on the engine's heap: running out of memory at any allocation of the open
// fails the open, which leaves no grip or block behind; blocks named alike in another case share
// their entry. The open reports the reader's failures other than its own six causes as error 4.
TEST(DxfOpen, RunningOutOfMemoryWhileIndexingTheBlocksIsReported) {
  Groups blocks = {{0, "SECTION"}, {2, "BLOCKS"}};
  constexpr int kBlocks = 40;  // enough to grow every store of the index more than once
  for (int i = 0; i < kBlocks; ++i) {
    const std::string name = "BLOCK_NUMBER_" + std::to_string(i);
    // The flags repeat 0 to 3, so a block whose flags went to a neighbour's entry shows.
    blocks.insert(blocks.end(), {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, std::to_string(i % 4)}, {10, "0"},
                                 {20, "0"}, {0, "ENDBLK"}, {8, "0"}});
  }
  // Names block 7 again in lower case, with flags 1 where the first one had 7 % 4 = 3. The count
  // stays at kBlocks, and the flags tell which of the two was written last.
  blocks.insert(blocks.end(), {{0, "BLOCK"}, {8, "0"}, {2, "block_number_7"}, {70, "1"}, {10, "0"}, {20, "0"},
                               {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
  Groups all = kHeader;
  all.insert(all.end(), blocks.begin(), blocks.end());
  const std::string contents = dxfText(all);
  { OpenedDrawing first(contents); }  // sets up what the engine keeps for the process
  // Both counts are taken after one full open and close, so what stays allocated for the process
  // is part of the baseline and does not look like a leak.
  const int32_t grips = ZEB_GetGripCount();
  const long live = MemTestLiveBlocks();
  // Each run fails the n-th allocation once, until an open makes fewer than n.
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE(n);
    // Cleared so that an error left by the round before cannot be taken for this one's.
    zeb_SetGlobalError(0);
    const unsigned long before = MemTestAllocCalls();
    MemTestFailAfter(n, 0);
    OpenedDrawing d(contents);
    const unsigned long calls = MemTestAllocCalls() - before;
    // Disarmed before the checks, whose own calls into the engine must not meet the failure. The
    // number of calls is taken first, so it covers the open alone.
    MemTestFailAfter(0, 0);
    if (d.grip_ == nullptr) {
      EXPECT_TRUE(d.error_ == kErrNoMemory || d.error_ == kErrOpenFile) << d.error_;
      EXPECT_EQ(ZEB_GetGripCount(), grips);
      EXPECT_EQ(MemTestLiveBlocks(), live);
      continue;
    }
    // Reached also when the open got over the failed allocation. The block table must then be
    // complete, since a shortened index without an error would go unnoticed.
    DrawingDatabase* db = d.db();
    ASSERT_EQ(zeb_TableCount(db, kBlockTable), kBlocks);
    EXPECT_EQ(zebtest::tableName(db, tf::BlockName, 0), "BLOCK_NUMBER_0");
    EXPECT_EQ(zebtest::tableName(db, tf::BlockName, kBlocks - 1), "BLOCK_NUMBER_" + std::to_string(kBlocks - 1));
    for (int i : {6, 7, kBlocks - 1}) {
      int8_t flags = 0;
      zeb_AccessTableByte(kRead, db, tf::BlockFlags, i, &flags);
      EXPECT_EQ(flags, i == 7 ? 1 : i % 4);  // the later block of a name is written last
    }
    // With fewer than n calls the n-th allocation never came, so each one before it has had its
    // turn to fail.
    if (calls < n) break;  // no allocation failed: the whole open was run
  }
}

TEST(DxfEntities, TheEntitySectionWalksInFileOrderPassingOverUnknownNames) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  bool failed = true;
  const auto all = zebtest::walk(d.db(), -1, &failed);
  EXPECT_FALSE(failed);
  // MYSTERY stands between LINE and CIRCLE in the file and leaves no gap here: it is passed over
  // within one step.
  const std::vector<int32_t> types = {kEntityLine,   kEntityCircle, kEntityArc,      kEntityText,
                                      kEntityInsert, kEntityAttrib, kEntitySeqend,   kEntityPolyline,
                                      kEntityVertex, kEntitySeqend};
  ASSERT_EQ(all.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(all[i].type, types[i]) << i;
  EXPECT_EQ(all[0].layer, "WALLS");
  EXPECT_EQ(all[1].layer, "?");  // a layer name that is not in the table gives -1
  EXPECT_EQ(all[4].result, kStepInsert);
  EXPECT_EQ(all[8].x, 1);
}

TEST(DxfEntities, NamesThatHoldNoRecordAreReportedAndTheStreamStaysInStep) {
  struct Case {
    const char* name;
    std::vector<int32_t> results;  // of the steps up to the end of the section
  };
  // NONE and TYPE5 answer a step of their own, kStepSkipped, before the POINT. UNHEARD is passed
  // over inside the step that delivers the POINT. TEMP ends the walk with kStepFailed.
  const Case cases[] = {
      {"NONE", {kStepSkipped, kStepEntity, kStepEnd}},
      {"TYPE5", {kStepSkipped, kStepEntity, kStepEnd}},
      {"UNHEARD", {kStepEntity, kStepEnd}},
      {"TEMP", {kStepFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedDrawing d(dxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, c.name}, {8, "0"}, {10, "1"}, {0, "POINT"},
                             {8, "0"}, {10, "2"}, {0, "ENDSEC"}, {0, "EOF"}}));
    ASSERT_NE(d.grip_, nullptr);
    int32_t start = 0, end = 0;
    zeb_GetEntityRange(d.db(), &start, &end, -1);
    // Steps over a clone that starts at the section's first entity; `end` tells the reader where
    // the section stops.
    BinaryStream* s = zeb_CloneStream(d.db()->stream);
    zeb_SeekStream(s, start);
    EntityRecord r{};
    DxfEntityRead read{d.db(), s, end, false, false, s, &r, 0};
    std::vector<int32_t> results;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      results.push_back(zeb_DxfReadEntity(&read));
      if (results.back() == kStepEntity) {
        // The entity before has x = 1. A 2 shows that its groups were used up with it and did not
        // run into the POINT.
        EXPECT_EQ(r.body.Point.Point.x, 2);
      }
      // Done after each step, whatever its result, because the next read fills the same record
      // again.
      zeb_FreeEntityRecordData(read.type, &r);
    }
    EXPECT_EQ(results, c.results);
    zeb_FreeStreamClone(s);
  }
}

// Reads the n-th entity of the entity section into `record` and answers its type.
int32_t readNth(DrawingDatabase* db, int n, EntityRecord* record) {
  int32_t start = 0, end = 0;
  zeb_GetEntityRange(db, &start, &end, -1);
  BinaryStream* s = zeb_CloneStream(db->stream);
  zeb_SeekStream(s, start);
  DxfEntityRead read{db, s, end, false, false, s, record, 0};
  for (int i = 0; i <= n; ++i) {
    // Frees the entity before, while read.type still names its type, and so never the one asked
    // for. On the first pass the caller's record must be empty or already freed.
    zeb_FreeEntityRecordData(read.type, record);
    zeb_DxfReadEntity(&read);
  }
  zeb_FreeStreamClone(s);
  return read.type;
}

TEST(DxfEntities, GroupsFillTheRecordThroughTheFieldRows) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  DrawingDatabase* db = d.db();
  EntityRecord r{};
  ASSERT_EQ(readNth(db, 0, &r), kEntityLine);
  EXPECT_EQ(r.HandleLength, 1);
  EXPECT_EQ(r.Handle[0], 0x1F);
  EXPECT_TRUE(r.EntityFlags & kFlagHandle);
  // Color 256 in group 62 stands for the color of the layer.
  EXPECT_EQ(r.Color, kColorByLayer);
  EXPECT_EQ(r.body.Line.Second.y, 6);
  EXPECT_TRUE(r.EntityFlags & kFlagElevation);  // release 12, every z read is 0
  zeb_FreeEntityRecordData(kEntityLine, &r);

  ASSERT_EQ(readNth(db, 1, &r), kEntityCircle);
  EXPECT_EQ(r.Layer, -1);
  EXPECT_EQ(r.body.Circle.Radius, 1.5);
  EXPECT_EQ(r.Elevation, 2);  // a non-zero z of a circle is its elevation
  zeb_FreeEntityRecordData(kEntityCircle, &r);

  ASSERT_EQ(readNth(db, 2, &r), kEntityArc);
  EXPECT_DOUBLE_EQ(r.body.Arc.StartAngle, 90 * 0.01745329251988889);
  EXPECT_DOUBLE_EQ(r.body.Arc.EndAngle, 180 * 0.01745329251988889);
  zeb_FreeEntityRecordData(kEntityArc, &r);

  ASSERT_EQ(readNth(db, 3, &r), kEntityText);
  ASSERT_NE(r.body.Text.String, nullptr);
  EXPECT_STREQ(r.body.Text.String, "\n caret ^text");  // caret-J is a line end, caret-space a caret
  zeb_FreeEntityRecordData(kEntityText, &r);

  ASSERT_EQ(readNth(db, 4, &r), kEntityInsert);
  EXPECT_EQ(r.body.Insert.BlockNumber, 0);
  EXPECT_EQ(r.body.Insert.ScaleX, 2);
  // Group 66 with 1 says that ATTRIB entities follow this INSERT.
  EXPECT_TRUE(r.EntityFlags & kFlagFollows);
  EXPECT_TRUE(r.ExtraFlags & kExtraXdata);
  ASSERT_NE(r.Xdata, nullptr);
  // The point takes its y and z from the two groups after it; the second 1010 starts a new point.
  std::vector<int> groups;
  double point[3] = {};
  // Seven groups follow the application name in the file, and four items come out after it. 1030
  // and 1020 go into the 1010 before them, even with z ahead of y. The second item is the first
  // point, which is why the point is fetched at a size of 2.
  for (zeb_RewindXdata(r.Xdata); !zeb_IsXdataEnd(r.Xdata); zeb_NextXdata(r.Xdata)) {
    groups.push_back(zeb_GetXdataGroup(r.Xdata));
    if (groups.size() == 2) zeb_GetXdataPoint(r.Xdata, point);
  }
  EXPECT_EQ(groups, (std::vector<int>{1001, 1010, 1040, 1070, 1010}));
  EXPECT_EQ(point[0], 1);
  EXPECT_EQ(point[1], 2);
  EXPECT_EQ(point[2], 3);
  zeb_FreeEntityRecordData(kEntityInsert, &r);

  ASSERT_EQ(readNth(db, 8, &r), kEntityVertex);
  EXPECT_EQ(r.body.Vertex.Bulge, 0.5);
  EXPECT_EQ(r.body.Vertex.Normal.z, -1);  // the normal of the polyline before it
  zeb_FreeEntityRecordData(kEntityVertex, &r);
}

TEST(DxfEntities, IteratorsWalkTheSectionAndTheBlocksThroughTheCursor) {
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  // Takes over the iterator: each entity grip is released as soon as its type is noted, and the
  // iterator itself at the end.
  auto types = [](Grip* iterator) {
    std::vector<int32_t> out;
    for (Grip* e; (e = ZEB_GetNextEntity(iterator)) != nullptr;) {
      out.push_back(ZEB_GetEntityType(e));
      ZEB_ReleaseGrip(e);
    }
    ZEB_ReleaseGrip(iterator);
    return out;
  };
  const std::vector<int32_t> section = types(ZEB_OpenEntitySection(d.grip_));
  ASSERT_FALSE(section.empty());
  EXPECT_EQ(section.front(), kEntityLine);
  EXPECT_EQ(section.back(), kEntitySeqend);
  EXPECT_EQ(types(ZEB_OpenBlock(d.grip_, 0)), (std::vector<int32_t>{kEntityBlock, kEntityLine, kEntityEndblk}));
}

TEST(DxfEntities, ZGroupsFollowTheRulesThatKeepRecordsLikeTheirDwgTwins) {
  struct Case {
    const char* name;
    const char* version;
    Groups entity;
    void (*check)(const EntityRecord&);
  };
  // The 3DFACE gives z for its first and third corner only, so bits 0 and 2 are set: 1 + 4 = 5.
  // The DIMENSION has z 1 and 5 and takes the 5. The AC1006 CIRCLE has elevation 3 in group 38 and
  // z 0 in group 30, and its centre is held with z 3.
  const Case cases[] = {
      {"SOLID: elevation from the lowest z group read", "AC1009",
       {{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {31, "2"}, {12, "0"}, {22, "1"}, {32, "7"}},
       [](const EntityRecord& r) {
         // The groups 31 and 32 give z 2 and 7. The 31 wins and all corners get its value, so the
         // third corner loses its 7.
         EXPECT_EQ(r.Elevation, 2);
         EXPECT_EQ(r.body.Trace.Point1.z, 2);
         EXPECT_EQ(r.body.Trace.Point3.z, 2);
         EXPECT_TRUE(r.EntityFlags & kFlagElevation);
       }},
      {"CIRCLE: a non-zero z is the elevation", "AC1009",
       {{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "4"}, {40, "1"}},
       [](const EntityRecord& r) { EXPECT_EQ(r.Elevation, 4); }},
      {"CIRCLE below release 11: the centre's z is the elevation", "AC1006",
       {{0, "CIRCLE"}, {8, "0"}, {38, "3"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "1"}},
       [](const EntityRecord& r) { EXPECT_EQ(r.body.Circle.Center.z, 3); }},
      {"DIMENSION: the elevation is the z of its second point", "AC1009",
       {{0, "DIMENSION"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "2"}, {21, "2"}, {31, "5"}},
       [](const EntityRecord& r) { EXPECT_EQ(r.Elevation, 5); }},
      {"3DFACE below release 10: z groups give the corners' bits", "AC1004",
       {{0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"},
        {32, "2"}, {13, "0"}, {23, "1"}},
       [](const EntityRecord& r) { EXPECT_EQ(r.OptionalBits & 0x000F, 0x0005); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The version comes first in the file, because the z rules depend on the release, which must
    // be known when the entity is read.
    Groups groups = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, c.version}, {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "ENTITIES"}};
    groups.insert(groups.end(), c.entity.begin(), c.entity.end());
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    OpenedDrawing d(dxfText(groups));
    ASSERT_NE(d.grip_, nullptr) << d.error_;
    EntityRecord r{};
    // The type is found from the name in the case's first group, so each entity list must begin
    // with its group 0.
    ASSERT_EQ(readNth(d.db(), 0, &r), zeb_EntityTypeFromName(c.entity[0].second.c_str()));
    c.check(r);
    zeb_FreeEntityRecordData(zeb_EntityTypeFromName(c.entity[0].second.c_str()), &r);
  }
}

// The binary form of the groups: one-byte codes (255 escapes a 16-bit one), or 16-bit codes throughout.
std::string binaryDxf(const Groups& groups, bool wideCodes = false) {
  // The sentinel is 22 bytes long: these 21 and the closing zero, which is added apart since the
  // literal's own does not count.
  std::string binary("AutoCAD Binary DXF\r\n\x1a", 21);
  binary.push_back('\0');
  for (const auto& [code, value] : groups) {
    // Code 1001 is 0x03E9 and becomes FF E9 03, or E9 03 with wide codes. A wide code needs no
    // escape, as two bytes are always read for it.
    if (wideCodes || code >= 255) {
      if (!wideCodes) binary += '\xff';
      binary += static_cast<char>(code & 0xFF);
      binary += static_cast<char>(code >> 8);
    } else {
      binary += static_cast<char>(code);
    }
    // The reader's own table of value types decides the width written. Only reals, 16-bit integers
    // and zero-ended texts are made here, so the lists must not hold codes such as 1071 or 1004,
    // whose values have other forms.
    switch (zeb_DxfValueType(code)) {
      case DxfValueType::Real: {
        const double v = std::stod(value);
        binary.append(reinterpret_cast<const char*>(&v), 8);
        break;
      }
      case DxfValueType::Int16: {
        const auto v = static_cast<int16_t>(std::stoi(value));
        binary.append(reinterpret_cast<const char*>(&v), 2);
        break;
      }
      default: binary += value + '\0';
    }
  }
  return binary;
}

TEST(DxfOpen, ABinaryDrawingOpensAsKind21WithTheSameContent) {
  Groups all = kHeader;
  for (const Groups* part : {&kTables, &kBlocks, &kEntities}) all.insert(all.end(), part->begin(), part->end());
  const std::string binary = binaryDxf(all);
  OpenedDrawing d(binary);
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  EXPECT_EQ(ZEB_GetGripType(d.grip_), kGripBinaryDxfRead);
  EXPECT_EQ(zeb_TableCount(d.db(), kLayerTable), 2);
  const auto all2 = zebtest::walk(d.db());
  // The same counts and positions as in the ASCII sample, as the groups are the same.
  ASSERT_EQ(all2.size(), 10u);
  EXPECT_EQ(all2[0].layer, "WALLS");
  EXPECT_EQ(all2[4].x, 7);
}

// A record as bytes, its texts by their contents and its extended data only by its presence.
std::string recordBytes(int32_t type, const EntityRecord& record) {
  // Pointers differ from one read to the next, so they cannot take part in a comparison of bytes.
  // In this shallow copy the Xdata pointer and those of the text fields are set to null. The
  // record itself keeps its texts and still has to be freed.
  EntityRecord copy = record;
  copy.Xdata = nullptr;
  std::string texts;
  const EntityLayout* layout = zeb_EntityLayout(type);
  for (int i = 0; layout && layout->fields && i < layout->fieldCount; ++i) {
    if (layout->fields[i].kind != FieldKind::Text) continue;
    auto* text = reinterpret_cast<char**>(reinterpret_cast<char*>(&copy.body) + layout->fields[i].offset);
    // A missing text becomes (none), which sets it apart from an empty one. The zero after each
    // text keeps two neighbours from running together.
    texts += (*text ? *text : "(none)") + std::string(1, '\0');
    *text = nullptr;
  }
  return std::string(reinterpret_cast<const char*>(&copy), sizeof copy) + texts + (record.Xdata ? "x" : "");
}

// Every step over the entity section through a stream of `bufferSize` bytes: the line counter after
// it, the result, the type and the record.
std::vector<std::string> entitySteps(DrawingDatabase* db, int32_t bufferSize) {
  int32_t start = 0, end = 0;
  zeb_GetEntityRange(db, &start, &end, -1);
  BinaryStream* s = zeb_CloneStreamSized(db->stream, bufferSize);
  zeb_SeekStream(s, start);
  EntityRecord r{};
  DxfEntityRead read{db, s, end, false, false, s, &r, 0};
  std::vector<std::string> steps;
  // Goes on over skipped entities and stops at kStepEnd or at a result of 0 or less. The last step
  // is listed too, so two walks that end in different ways are not equal.
  for (int32_t result = kStepEntity; result > 0 && result != kStepEnd;) {
    result = zeb_DxfReadEntity(&read);
    // The record is turned into bytes before its texts are freed on the next line.
    steps.push_back(std::to_string(db->dxfLine) + " " + std::to_string(result) + " " + std::to_string(read.type) +
                    " " + recordBytes(read.type, r));
    zeb_FreeEntityRecordData(read.type, &r);
  }
  zeb_FreeStreamClone(s);
  return steps;
}

TEST(DxfEntities, RecordsReadTheSameInEveryFormWhereverTheBufferEnds) {
  const Groups entities = {
      {0, "LINE"}, {8, "WALLS"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "4"}, {21, "6"}, {31, "0"}, {241, "3"},
      {0, "CIRCLE"}, {8, "0"}, {62, "3"}, {10, "5"}, {20, "5"}, {30, "2"}, {40, "-1.5"}, {39, "0.5"},
      {0, "ARC"}, {10, "3"}, {20, "4"}, {40, "2"}, {50, "90"}, {51, "180"}, {210, "0"}, {220, "0"}, {230, "-1"},
      {0, "TEXT"}, {10, "1"}, {20, "1"}, {40, "0.2"}, {1, "a text of more than sixteen bytes"}, {72, "2"}, {73, "1"},
      {50, "30"}, {11, "2"},
      {0, "INSERT"}, {66, "1"}, {2, "BOX"}, {10, "7"}, {20, "8"}, {41, "2"}, {70, "3"}, {71, "2"}, {44, "1.5"},
      {1001, "ACAD"}, {1010, "1"}, {1020, "2"}, {1040, "4.5"}, {1070, "7"},
      {0, "ATTRIB"}, {10, "7"}, {20, "8"}, {40, "0.2"}, {1, "V"}, {2, "TAG"}, {70, "0"}, {73, "4"},
      {0, "SEQEND"}, {8, "0"},
      {0, "POLYLINE"}, {66, "1"}, {70, "9"}, {40, "0.1"}, {75, "6"}, {30, "0.5"},
      {0, "VERTEX"}, {10, "1"}, {20, "1"}, {42, "0.5"}, {50, "45"}, {70, "16"}, {71, "-2"},
      {0, "SEQEND"},
      {0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}, {32, "2"},
      {13, "0"}, {23, "1"}, {70, "5"},
      {0, "SHAPE"}, {10, "1"}, {20, "1"}, {40, "1"}, {2, "NOSHAPE"}, {71, "3"}, {50, "10"},
      {0, "DIMENSION"}, {70, "1"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "2"}, {31, "5"}, {13, "1"}, {53, "10"},
      {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {31, "2"}, {12, "0"}, {22, "1"}, {32, "7"},
      {0, "POINT"}, {10, "2"}, {20, "3"}, {30, "1"}, {38, "4"}, {67, "1"},
  };
  // The two versions lie on either side of release 11, where the treatment of z and elevation
  // changes, so both ways of filling a record are run through the small buffers.
  for (const char* version : {"AC1009", "AC1006"}) {
    SCOPED_TRACE(version);
    Groups groups = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"}};
    groups.insert(groups.end(), kTables.begin(), kTables.end());
    groups.insert(groups.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    groups.insert(groups.end(), entities.begin(), entities.end());
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const std::string text = dxfText(groups);
    std::string crlf;
    // Each LF becomes CR LF. The pair is one line end, so this form must agree with the LF form in
    // its line counter too and is compared with nothing taken off.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    OpenedDrawing ascii(text);
    OpenedDrawing asciiCrlf(crlf);
    OpenedDrawing binary(binaryDxf(groups));
    ASSERT_NE(ascii.grip_, nullptr) << ascii.error_;
    ASSERT_NE(asciiCrlf.grip_, nullptr) << asciiCrlf.error_;
    ASSERT_NE(binary.grip_, nullptr) << binary.error_;
    // The line counters of the two forms differ: only the records are compared.
    const auto records = [](std::vector<std::string> steps) {
      // Drops the line counter, which is the first word of a step, and the blank after it.
      for (std::string& step : steps) step.erase(0, step.find(' ') + 1);
      return steps;
    };
    const std::vector<std::string> whole = entitySteps(binary.db(), 4096);
    // Fifteen entities and the step that meets the end of the section.
    ASSERT_EQ(whole.size(), 16u);
    EXPECT_EQ(whole, entitySteps(binary.db(), 65536));
    const std::vector<std::string> asciiWhole = entitySteps(ascii.db(), 4096);
    EXPECT_EQ(records(whole), records(asciiWhole));
    EXPECT_EQ(entitySteps(asciiCrlf.db(), 4096), asciiWhole);
    // The short sizes make the buffer end inside codes, numbers, texts and line ends, where a fast
    // way over whole groups has to give way to a careful one.
    for (int32_t size = 1; size <= 48; ++size) {
      EXPECT_EQ(entitySteps(binary.db(), size), whole) << size;
      EXPECT_EQ(entitySteps(ascii.db(), size), asciiWhole) << size;
      EXPECT_EQ(entitySteps(asciiCrlf.db(), size), asciiWhole) << size;
    }
  }
}

TEST(DxfOpen, FailuresReportTheirOwnCause) {
  struct Case {
    const char* name;
    std::string contents;
    int32_t error;
  };
  // The first text has 6 bytes, fewer than the 22 of the binary sentinel. The second has a 9 where
  // the section's name, a group 2, is due. The third has a code above 1099. The last ends after a
  // code 1, whose value is missing.
  const std::vector<Case> cases = {
      {"shorter than the sentinel", "0\nEOF\n", kErrTruncated},
      {"SECTION without its name", dxfText({{0, "SECTION"}, {9, "$ACADVER"}, {0, "EOF"}}) + "pad pad pad", kErrDxfStructure},
      {"code out of range", dxfText({{0, "SECTION"}, {2, "HEADER"}, {1234, "x"}, {0, "EOF"}}), kErrDxfStructure},
      {"ends inside the header", dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}}) + "1\n", kErrTruncated},
  };
  const int32_t grips = ZEB_GetGripCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A code left by an earlier call never stands in for this open's cause.
    zeb_SetGlobalError(kErrVersion13);
    OpenedDrawing d(c.contents);
    EXPECT_EQ(d.grip_, nullptr);
    EXPECT_EQ(d.error_, c.error);
  }
  zeb_SetGlobalError(kErrVersion12);
  EXPECT_EQ(ZEB_OpenDrawing("/no/such/dir/none.dxf"), nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrOpenFile);
  // No failed open may leave a grip behind, whether the file was bad or could not be opened.
  EXPECT_EQ(ZEB_GetGripCount(), grips);
}

// The open succeeds and reports an error at the same time: the grip is there, and error_ names the
// release. A caller must therefore not take an error alone for a failed open.
TEST(DxfOpen, ALaterReleaseIsReportedAndItsEntitiesPassedOver) {
  struct Case {
    const char* version;
    int32_t error;
    bool binary;
  };
  const Case cases[] = {{"AC1012", kErrVersion12, false}, {"AC1014", kErrVersion13, false},
                        {"AC1015", kErrUnknownVersion, false}, {"AC1012", kErrVersion12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.binary ? " binary" : ""));
    Groups groups = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, c.version}, {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "LATE"}, {0, "ENDBLK"}, {0, "ENDSEC"},
                     {0, "EOF"}};
    // Binary files of these releases carry 16-bit codes throughout.
    OpenedDrawing d(c.binary ? binaryDxf(groups, true) : dxfText(groups));
    ASSERT_NE(d.grip_, nullptr);
    EXPECT_EQ(d.error_, c.error);
    // The blocks after the passed-over entity section are still read.
    EXPECT_EQ(zeb_TableCount(d.db(), kBlockTable), 1);
    // The entity section yields nothing: its LINE is not delivered.
    Grip* entities = ZEB_OpenEntitySection(d.grip_);
    ASSERT_NE(entities, nullptr);
    Grip* first = ZEB_GetNextEntity(entities);
    EXPECT_EQ(first, nullptr);
    // Only reached when the check above has failed; it keeps the grip count right for the tests
    // that follow.
    if (first) ZEB_ReleaseGrip(first);
    ZEB_ReleaseGrip(entities);
  }
}

TEST(DxfOpen, SectionKeywordsMatchOnlyAsWholeValues) {
  // Later releases carry objects whose names begin with a section keyword.
  const std::string text =
      dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
               {0, "SECTION"}, {2, "OBJECTS"}, {0, "SECTION_SETTINGS"}, {5, "1A"}, {0, "ENDSECTION"},
               {5, "1B"}, {0, "ENDSEC"},
               {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "LATE"},
               {70, "0"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
  OpenedDrawing d(text);
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  EXPECT_EQ(d.error_, kErrUnknownVersion);  // reported, not the structure error 35
  EXPECT_EQ(zeb_TableCount(d.db(), kLayerTable), 1);  // the section after the objects is still read
}

// Later releases allow blanks in names, which these releases do not: each name keeps what tells it
// apart, with underscores for its blanks, and every reference to it finds it.
TEST(DxfOpen, NamesWithBlanksStayApartWithUnderscores) {
  const std::string text = dxfText(
      {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$CLAYER"}, {8, "Tavolo 3"},
       {0, "ENDSEC"},
       {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "Bordo fine"}, {70, "0"},
       {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"},
       {0, "LAYER"}, {2, "Tavolo 2"}, {70, "0"}, {62, "1"}, {6, "Bordo fine"},
       {0, "LAYER"}, {2, "Tavolo 3"}, {70, "0"}, {62, "2"}, {6, "CONTINUOUS"},
       {0, "ENDTAB"}, {0, "ENDSEC"},
       {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "Pezzo A"}, {70, "0"}, {10, "0"}, {20, "0"},
       {0, "LINE"}, {8, "Tavolo 3"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
       {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
  OpenedDrawing d(text);
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  // The buffer starts as an empty text, so a call that writes nothing gives an empty name and not
  // stray characters.
  auto name = [&d](int32_t kind, int32_t index) {
    char text[300] = "";
    ZEB_GetTableEntryName(d.grip_, kind, index, text);
    return std::string(text);
  };
  constexpr int32_t kLayers = 7, kBlocks = 8, kLinetypes = 13;
  ASSERT_EQ(ZEB_GetTableCount(d.grip_, kLayers), 2);
  EXPECT_EQ(name(kLayers, 0), "TAVOLO_2");
  EXPECT_EQ(name(kLayers, 1), "TAVOLO_3");
  EXPECT_EQ(name(kLinetypes, 0), "BORDO_FINE");
  EXPECT_EQ(name(kBlocks, 0), "PEZZO_A");
  // The header and the LINE say "Tavolo 3" while the entry is TAVOLO_3, so references go through
  // the same change of blanks and case as the names.
  EXPECT_EQ(ZEB_GetCurrentLayer(d.grip_), 1);
  // Still one entry: a layer that refers to "Bordo fine" finds the entry already made and adds no
  // second one.
  EXPECT_EQ(zeb_TableCount(d.db(), kLtypeTable), 1);
  char linetype[64] = "";
  zeb_AccessTableNameRef(kRead, d.db(), tf::LayerLinetype, 0, linetype, sizeof linetype);
  EXPECT_STREQ(linetype, "BORDO_FINE");
  Grip* block = ZEB_OpenBlock(d.grip_, 0);
  ASSERT_NE(block, nullptr);
  int lines = 0;
  while (Grip* e = ZEB_GetNextEntity(block)) {
    // BLOCK and ENDBLK come through the same loop but lie on layer 0, which this file does not
    // define, so only the LINE is checked.
    if (ZEB_GetEntityType(e) == kEntityLine) {
      ++lines;
      EXPECT_EQ(ZEB_GetEntityLayer(e), 1);
    }
    ZEB_ReleaseGrip(e);
  }
  EXPECT_EQ(lines, 1);
  ZEB_ReleaseGrip(block);
}

// Layers "0" and `name`, and a POINT on `name`.
std::string pointOnLayer(const char* name) {
  return dxfText({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                  {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                  {0, "LAYER"}, {2, name}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"},
                  {0, "ENDTAB"}, {0, "ENDSEC"},
                  {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {8, name}, {10, "1"}, {20, "2"},
                  {0, "ENDSEC"}, {0, "EOF"}});
}

// The layer of the drawing's first entity, read afresh.
int16_t firstEntityLayer(DrawingDatabase* db) {
  EntityRecord r{};
  const int32_t type = readNth(db, 0, &r);
  zeb_FreeEntityRecordData(type, &r);
  return r.Layer;
}

TEST(DxfEntities, ALayerNameFoundBeforeFollowsItsEntryWhenTheEntryIsRenamed) {
  struct Case {
    const char* name;
    const char* renamed;  // of the same length, the last character other
  };
  // The names have 5, 12 and 26 characters: within eight bytes, within sixteen, and beyond.
  const Case cases[] = {
      {"WALLS", "WALLZ"},
      {"WALLS_EAST_1", "WALLS_EAST_2"},
      {"A_LAYER_NAME_OF_TWENTY_SIX", "A_LAYER_NAME_OF_TWENTY_SIZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedDrawing d(pointOnLayer(c.name));
    ASSERT_NE(d.grip_, nullptr) << d.error_;
    const auto layerOfPoint = [&d] { return firstEntityLayer(d.db()); };
    EXPECT_EQ(layerOfPoint(), 1);
    // The second read meets a name that has been found once, and must give the same entry.
    EXPECT_EQ(layerOfPoint(), 1);
    ASSERT_EQ(ZEB_SetTableEntryName(d.grip_, kGripLayerTable, 1, c.renamed), 1);
    // Entry 1 no longer has the name, so a result kept from before must not be used. Below, entry
    // 0 takes the name and must be found in its place.
    EXPECT_EQ(layerOfPoint(), -1);
    ASSERT_EQ(ZEB_SetTableEntryName(d.grip_, kGripLayerTable, 0, c.name), 1);
    EXPECT_EQ(layerOfPoint(), 0);
  }
}

// A name found before finds what the table finds now: an earlier entry renamed to it, or none once
// the table's count no longer reaches its entry.
TEST(DxfEntities, ALayerNameFoundBeforeFindsWhatTheTableFindsAfterItChanges) {
  struct Case {
    const char* name;
    bool shortened;     // the count cut to one entry, else entry 0 renamed to the name
    int32_t expected;
  };
  // A renamed entry 0 shares its name with entry 1, and the search answers the first, 0. A count
  // of 1 leaves entry 1 out of reach, which gives -1.
  const Case cases[] = {
      {"WALLS", false, 0}, {"WALLS_EAST_1", false, 0}, {"A_LAYER_NAME_OF_TWENTY_SIX", false, 0},
      {"WALLS", true, -1}, {"WALLS_EAST_1", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.shortened ? " shortened" : " renamed"));
    OpenedDrawing d(pointOnLayer(c.name));
    ASSERT_NE(d.grip_, nullptr) << d.error_;
    const auto layerOfPoint = [&d] { return firstEntityLayer(d.db()); };
    EXPECT_EQ(layerOfPoint(), 1);
    EXPECT_EQ(layerOfPoint(), 1);
    if (c.shortened) zeb_SetTableCount(d.db(), kLayerTable, 1);
    else ASSERT_EQ(ZEB_SetTableEntryName(d.grip_, kGripLayerTable, 0, c.name), 1);
    // Asks the plain search first, so the entity's layer is held against what the table itself
    // answers now.
    ASSERT_EQ(zeb_FindTableName(d.db(), c.name, hv::LayerCount, tf::LayerName), c.expected);
    EXPECT_EQ(layerOfPoint(), c.expected);
  }
}

// Kept names are told apart by every byte of the text: names alike up to byte 7, 8, 15 or 16,
// blanks read as underscores, lower case, a name grown by one character, and two drawings open at
// once whose entries hold the same names at other places.
TEST(DxfEntities, LayerNamesAlikeButForOneByteFindTheirOwnEntries) {
  const std::vector<std::string> layers = {"SEVEN_A",          "SEVEN_B",          "EIGHT_AA",
                                           "EIGHT_AB",         "FIFTEEN_CHARS_A",  "FIFTEEN_CHARS_B",
                                           "SIXTEEN_CHARS_AA", "SIXTEEN_CHARS_AB", "A_LAYER_NAME_OF_TWENTY_SIX",
                                           "A_LAYER_NAME_OF_TWENTY_SIZ", "WALL_EAST"};
  struct Use {
    const char* text;   // the entity's layer group
    const char* layer;  // the name of the entry it finds, "?" none
  };
  const Use uses[] = {
      {"SEVEN_A", "SEVEN_A"}, {"SEVEN_B", "SEVEN_B"}, {"SEVEN_", "?"}, {"SEVEN_AB", "?"},
      {"EIGHT_AA", "EIGHT_AA"}, {"EIGHT_AB", "EIGHT_AB"}, {"EIGHT_A", "?"},
      {"FIFTEEN_CHARS_A", "FIFTEEN_CHARS_A"}, {"FIFTEEN_CHARS_B", "FIFTEEN_CHARS_B"},
      {"SIXTEEN_CHARS_AA", "SIXTEEN_CHARS_AA"}, {"SIXTEEN_CHARS_AB", "SIXTEEN_CHARS_AB"},
      {"SIXTEEN_CHARS_A", "?"}, {"SIXTEEN_CHARS_AAA", "?"},
      {"A_LAYER_NAME_OF_TWENTY_SIX", "A_LAYER_NAME_OF_TWENTY_SIX"},
      {"A_LAYER_NAME_OF_TWENTY_SIZ", "A_LAYER_NAME_OF_TWENTY_SIZ"}, {"A_LAYER_NAME_OF_TWENTY_SI", "?"},
      {"WALL EAST", "WALL_EAST"}, {"wall_east", "WALL_EAST"}, {"WALL_EAST", "WALL_EAST"}, {"WALL EAS", "?"},
  };
  // Layer 0 is entry 0 and the others follow, in reverse order for the second drawing: SEVEN_A is
  // entry 1 in one and 11 in the other. The uses are written twice, so the second round meets
  // names that were found, or missed, in the first.
  const auto drawing = [&](bool reversed) {
    Groups g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {70, "0"}};
    for (std::size_t i = 0; i < layers.size(); ++i)
      g.insert(g.end(), {{0, "LAYER"}, {2, layers[reversed ? layers.size() - 1 - i : i]}, {70, "0"}});
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    for (int round = 0; round < 2; ++round)
      for (const Use& u : uses) g.insert(g.end(), {{0, "POINT"}, {8, u.text}, {10, "1"}, {20, "2"}});
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return g;
  };
  // Answers names and not entry numbers, so one list of expected layers serves both drawings.
  const auto layersRead = [](OpenedDrawing& d) {
    std::vector<std::string> names;
    for (const zebtest::WalkedEntity& e : zebtest::walk(d.db())) names.push_back(e.layer);
    return names;
  };
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round)
    for (const Use& u : uses) expected.push_back(u.layer);
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    OpenedDrawing a(binary ? binaryDxf(drawing(false)) : dxfText(drawing(false)), "a.dxf");
    OpenedDrawing b(binary ? binaryDxf(drawing(true)) : dxfText(drawing(true)), "b.dxf");
    ASSERT_NE(a.grip_, nullptr) << a.error_;
    ASSERT_NE(b.grip_, nullptr) << b.error_;
    EXPECT_EQ(layersRead(a), expected);
    // Entries grown by one character no longer hold the names found before.
    for (const char* name : {"SEVEN_A", "FIFTEEN_CHARS_A"}) {
      const std::string longer = std::string(name) + "X";
      // SEVEN_A becomes SEVEN_AX. Its beginning still matches all of the old name, so only the
      // changed length tells them apart.
      ASSERT_EQ(ZEB_SetTableEntryName(a.grip_, kGripLayerTable, zeb_FindTableName(a.db(), name, hv::LayerCount,
                                                                                  tf::LayerName),
                                      longer.c_str()),
                1);
    }
    std::vector<std::string> renamed = expected;
    for (std::string& n : renamed)
      if (n == "SEVEN_A" || n == "FIFTEEN_CHARS_A") n = "?";
    EXPECT_EQ(layersRead(a), renamed);
    // The other drawing keeps its names, and reading it in between must not bring the old ones
    // back to the first.
    EXPECT_EQ(layersRead(b), expected);
    EXPECT_EQ(layersRead(a), renamed);
  }
}

// Group 40 says -2.5 and -0.75. The sign is dropped when the record is filled, so callers of the
// public radius functions get 2.5 and 0.75.
TEST(DxfEntities, ANegativeRadiusIsHeldAsItsMagnitude) {
  OpenedDrawing d(dxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"},
                           {40, "-2.5"}, {0, "ARC"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "-0.75"}, {50, "0"},
                           {51, "90"}, {0, "ENDSEC"}, {0, "EOF"}}));
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  Grip* entities = ZEB_OpenEntitySection(d.grip_);
  ASSERT_NE(entities, nullptr);
  Grip* circle = ZEB_GetNextEntity(entities);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(ZEB_GetCircleRadius(circle), 2.5);
  Grip* arc = ZEB_GetNextEntity(entities);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(ZEB_GetArcRadius(arc), 0.75);
  ZEB_ReleaseGrip(arc);
  ZEB_ReleaseGrip(circle);
  ZEB_ReleaseGrip(entities);
}

TEST(DxfOpen, LineNumbersCountTextLinesButNotComments) {
  const std::string text = dxfText({{999, "c"}, {0, "SECTION"}, {2, "HEADER"}, {999, "c"}, {9, "$ACADVER"},
                                    {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  OpenedDrawing d(text + "0\nLINE\n 10\n");
  ASSERT_NE(d.grip_, nullptr);
  // Seven groups come before it, without the two comments, which makes 14 lines. LINE is then on
  // 16 and the code 10 on 17, where the count stays because no value follows.
  EXPECT_EQ(d.db()->entitiesLine, 15);  // the line of the first entity's code
  bool failed = false;
  zebtest::walk(d.db(), -1, &failed);
  EXPECT_TRUE(failed);  // the value of group 10 is missing
  EXPECT_EQ(ZEB_GetError(nullptr), kErrTruncated);
  EXPECT_EQ(ZEB_GetDXFLineNumber(nullptr), 17);
  EXPECT_EQ(ZEB_GetDXFLineNumber(d.grip_), 17);
}

TEST(DrawingOpen, TheContentsDecideTheFormatWhateverTheExtension) {
  {
    // DXF text under the extension of a DWG file; the second half does the reverse.
    OpenedDrawing d(sample(), "drawing.dwg");
    ASSERT_NE(d.grip_, nullptr) << d.error_;
    EXPECT_EQ(ZEB_GetGripType(d.grip_), kGripDxfRead);
  }
  const std::string dwg = std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dwg";
  std::ifstream in(dwg, std::ios::binary);
  if (!in) GTEST_SKIP() << "no sample DWG drawing at " << dwg;
  // The extra parentheses around the first iterator are needed, as the line would otherwise
  // declare a function.
  const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  OpenedDrawing d(contents, "drawing.dxf");
  ASSERT_NE(d.grip_, nullptr) << d.error_;
  EXPECT_EQ(ZEB_GetGripType(d.grip_), kGripDwgRead);
}

TEST(DrawingGrips, CloseAndFileHandleCallsCheckTheirGrip) {
  const int32_t grips = ZEB_GetGripCount();
  OpenedDrawing d(sample());
  ASSERT_NE(d.grip_, nullptr);
  // Closes the file and keeps the drawing: the stream is gone while the grip and its kind stay.
  // After reopening, the entities must walk again in full.
  zeb_CloseDrawingsFileHandle(d.grip_);
  EXPECT_EQ(d.db()->stream, nullptr);
  EXPECT_EQ(ZEB_GetGripType(d.grip_), kGripDxfRead);
  zeb_OpenDrawingsFileHandle(d.grip_);
  ASSERT_NE(d.db()->stream, nullptr);
  EXPECT_EQ(zebtest::walk(d.db()).size(), 10u);

  // A table grip made by hand, with the drawing as its parent, to show that neither call goes on
  // from a wrong grip to the drawing it belongs to. It is freed directly, not through a close.
  Grip* table = zeb_NewGrip();
  zeb_SetGripKind(table, kGripLayerTable);
  table->parent = d.grip_;
  ZEB_CloseDrawing(table);
  EXPECT_EQ(ZEB_GetError(table), kErrWrongKind);
  EXPECT_EQ(ZEB_GetGripType(table), kGripLayerTable);  // nothing freed
  zeb_OpenDrawingsFileHandle(table);
  EXPECT_EQ(ZEB_GetError(table), kErrWrongKind);
  zeb_FreeGrip(table);

  // Releasing the grip closes the drawing.
  ZEB_ReleaseGrip(d.grip_);
  // Keeps the destructor from closing the released grip a second time.
  d.grip_ = nullptr;
  EXPECT_EQ(ZEB_GetGripCount(), grips);
}

TEST(DrawingGrips, TheReleaseIsOnlyEverRaised) {
  OpenedDrawing d(dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1006"}, {0, "ENDSEC"},
                           {0, "EOF"}}));
  ASSERT_NE(d.grip_, nullptr);
  DrawingDatabase* db = d.db();
  // The VPORT state is noted first because the raise to 11 must leave this table alone, while it
  // makes the APPID and VPENT tables resident.
  const int16_t vport = zeb_TableDescriptorOf(db, kVportTable)->state;
  EXPECT_EQ(zeb_ChangeDrawingRelease(d.grip_, 11), 1);
  EXPECT_EQ(db->release, 11);
  EXPECT_EQ(zeb_TableDescriptorOf(db, kVportTable)->state, vport);
  EXPECT_EQ(zeb_TableDescriptorOf(db, kAppidTable)->state, kTableResident);
  EXPECT_EQ(zeb_TableDescriptorOf(db, kVpentTable)->state, kTableResident);
  // Asking for a lower release answers 1 as well, but changes nothing. Only a null grip is
  // answered with 0.
  EXPECT_EQ(zeb_ChangeDrawingRelease(d.grip_, 10), 1);
  EXPECT_EQ(db->release, 11);
  EXPECT_EQ(zeb_ChangeDrawingRelease(nullptr, 12), 0);
}

}  // namespace
