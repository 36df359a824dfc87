// The DWG writer: drawings made here and copies of the sample drawings, written for releases 7 to 12
// and read back by the DWG reader; the layout checked against the real samples (offsets, sentinels).
#include "dwg_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cursor.h"
#include "database.h"
#include "dwg_reader.h"
#include "dxf_reader.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "header_vars.h"
#include "smartheap.h"
#include "stream.h"
#include "table_fields.h"
#include "test_files.h"
#include "xdata.h"
#include "zebcore.h"

namespace {

constexpr uint16_t kSpoolMode = kStreamWrite | kStreamCreate;

int32_t long32(const std::string& bytes, std::size_t at) {
  int32_t v = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// A drawing being written: its database, the three spools, and the cursors of the entity section and
// of the block section.
class Writing {
 public:
  explicit Writing(int32_t release) {
    zeb_NewDrawingInMemory(&db, release);
    for (int i = 0; i < 4; ++i) spools_[i] = zeb_OpenStream(dir_.name(dir_.path("spool" + std::to_string(i))), kSpoolMode);
    entities = zeb_NewCursor();
    entities->database = &db;
    entities->mode = kCursorEntities;
    blocks = zeb_NewCursor();
    blocks->database = &db;
    blocks->mode = kCursorBlock;
  }
  ~Writing() {
    for (BinaryStream* s : spools_)
      if (s) zeb_CloseStream(s);
    for (auto& [type, r] : records_) zeb_FreeEntityRecord(type, r);
    zeb_FreeCursor(entities);
    zeb_FreeCursor(blocks);
    zeb_CloseDrawingDatabase(&db);
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

  EntityRecord* make(int type, const EntityRecord* source = nullptr) {
    EntityRecord* r = zeb_NewEntityRecord(type, source, &db, source == nullptr);
    records_.emplace_back(type, r);
    return r;
  }
  int32_t write(int type, EntityRecord* r, bool inBlock = false) {
    EntityCursor* c = inBlock ? blocks : entities;
    zeb_BorrowCursorRecord(c, type, r);
    return zeb_DwgWriteEntity(c, inBlock ? spools_[1] : spools_[0]);
  }
  // A new BLOCK entry and its first record; answers its index.
  int32_t startBlock(const char* name, int32_t index = -1, const EntityRecord* source = nullptr) {
    if (index < 0) {
      index = zeb_TableCount(&db, kBlockTable);
      zeb_AppendTableRecords(&db, kBlockTable, 1);
      zeb_AccessTableString(kWrite, &db, tf::BlockName, index, const_cast<char*>(name), 64);
    }
    int32_t address = zeb_TellStream(spools_[1]) | 0x40000000;
    zeb_AccessTableLong(kWrite, &db, tf::BlockAddress, index, &address);
    EntityRecord* r = make(kEntityBlock, source);
    zeb_BorrowCursorRecord(blocks, kEntityBlock, r);
    EXPECT_EQ(zeb_DwgWriteBlockStart(blocks, spools_[1], index), kDwgWritten);
    return index;
  }
  void endBlock(const EntityRecord* source = nullptr) {
    zeb_BorrowCursorRecord(blocks, kEntityEndblk, make(kEntityEndblk, source));
    EXPECT_EQ(zeb_DwgWriteEndblk(blocks, spools_[1]), kDwgWritten);
  }
  // The whole file: the assembled head, then the entity, table and block spools.
  std::string finish() {
    if (!zeb_DwgAssembleHead(spools_[3], &db, spools_[0], spools_[1], spools_[2])) return {};
    std::string file;
    for (int i : {3, 0, 2, 1}) {
      zeb_CloseStream(spools_[i]);
      spools_[i] = nullptr;
      file += testsupport::readFile(dir_.path("spool" + std::to_string(i)));
    }
    return file;
  }

  DrawingDatabase db{};
  EntityCursor* entities;
  EntityCursor* blocks;

 private:
  zebtest::TempDir dir_;
  BinaryStream* spools_[4] = {};
  std::vector<std::pair<int, EntityRecord*>> records_;
};

// Everything a record holds, as text: the common fields and each field row of its type (the elevation
// shows as the z of the plane points).
std::string describe(int type, EntityRecord* r) {
  std::ostringstream s;
  s.precision(17);
  s << zeb_EntityLayout(type)->name << " layer " << r->Layer << " color " << r->Color << " ltype " << r->LineType
    << " thick " << r->Thickness << " space " << r->Space << " handle " << r->HandleLength << " xdata "
    << zeb_GetXdataSize(r->Xdata);
  const EntityLayout* layout = zeb_EntityLayout(type);
  for (int i = 0; layout->fields && i < layout->fieldCount; ++i) {
    const EntityField& f = layout->fields[i];
    if (f.dwgSlot < 0) continue;  // held in memory only
    const void* p = zeb_EntityFieldAddress(r, &f);
    s << " " << f.name << "=";
    switch (f.kind) {
      case FieldKind::Point:
      case FieldKind::Normal: {
        const Vec3& v = *static_cast<const Vec3*>(p);
        s << v.x << "," << v.y << "," << v.z;
        break;
      }
      case FieldKind::Real:
      case FieldKind::Angle: s << *static_cast<const double*>(p); break;
      case FieldKind::Short: s << *static_cast<const int16_t*>(p); break;
      case FieldKind::UShort: s << *static_cast<const uint16_t*>(p); break;
      case FieldKind::Text: {
        const char* t = *static_cast<char* const*>(p);
        s << '"' << (t ? t : "") << '"';
        break;
      }
    }
  }
  return s.str();
}

// An opened drawing file (DWG or DXF) and walks over its ranges.
class Opened {
 public:
  explicit Opened(const std::string& path) {
    FileName* name = dir_.name(path);
    const bool dxf = path.size() > 4 && path.substr(path.size() - 4) == ".dxf";
    ok = (dxf ? zeb_OpenDxf(name, &db) : zeb_OpenDwgChecked(name, &db)) != nullptr;
  }
  static std::string save(zebtest::TempDir& dir, const std::string& bytes) { return dir.write("written.dwg", bytes); }
  ~Opened() { zeb_CloseDrawingDatabase(&db); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // The records of the entity section (block < 0) or of one block, each with its step result; a
  // visitor may see each record as it is read.
  template <typename Visit> std::vector<std::string> walk(int32_t block, Visit visit) {
    std::vector<std::string> out;
    int32_t start = 0, end = 0;
    if (!zeb_GetEntityRange(&db, &start, &end, block)) return {"no range"};
    EntityCursor* c = zeb_NewCursor();
    zeb_StartCursor(c, &db, start, end);
    for (int guard = 0; guard < 100000; ++guard) {
      const int32_t r = zeb_ReadNextEntity(c);
      if (r == kStepEnd || r == kStepFailed) {
        if (r == kStepFailed) out.push_back("failed");
        break;
      }
      if (r == kStepSkipped) continue;
      out.push_back(std::to_string(r) + " " + describe(c->type, c->record));
      visit(r, c);
      if (r == kStepLast) break;
    }
    zeb_FreeCursor(c);
    return out;
  }
  std::vector<std::string> walk(int32_t block = -1) {
    return walk(block, [](int32_t, EntityCursor*) {});
  }

  DrawingDatabase db{};
  bool ok = false;

 private:
  zebtest::TempDir dir_;
};

// Copies a drawing file into a new DWG drawing of the release through the exports: header, tables,
// blocks, then every entity; answers the error the close raised, or -2 when an entity was refused
// (shapes refused for want of a number are counted in `refusedShapes` instead, when given).
int32_t copyThroughExports(const std::string& from, const std::string& to, int32_t release,
                           int32_t* refusedShapes = nullptr) {
  Grip* source = ZEB_OpenDrawing(from.c_str());
  Grip* target = ZEB_CreateDWGDrawing(to.c_str(), release);
  if (!source || !target) return -1;
  ZEB_CopyHeader(source, target);
  ZEB_CopyTables(source, target);
  ZEB_CopyBlocks(source, target);
  Grip* entities = ZEB_OpenEntitySection(source);
  int32_t refused = 0;
  while (Grip* e = ZEB_GetNextEntity(entities)) {
    if (ZEB_WriteEntity(target, e) != 1) {
      const bool shape = refusedShapes && ZEB_GetEntityType(e) == kEntityShape && ZEB_GetError(target) == kErrShapeName;
      ++*(shape ? refusedShapes : &refused);
    }
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(entities);
  ZEB_CloseDrawing(source);
  ZEB_ClearError(nullptr);
  ZEB_CloseDrawing(target);
  return refused ? -2 : ZEB_GetError(nullptr);
}

void expectSameDrawing(Opened& a, Opened& b);

// ---- drawings made here, every release ----

class EveryRelease : public ::testing::TestWithParam<int32_t> {};

TEST_P(EveryRelease, MadeDrawingReadsBackWithItsLayout) {
  const int32_t release = GetParam();
  Writing w(release);
  EntityRecord* line = w.make(kEntityLine);
  line->body.Line.First = {1, 2, 0};
  line->body.Line.Second = {3, 4, 0};
  line->Color = 1;
  EntityRecord* circle = w.make(kEntityCircle);
  circle->body.Circle.Center = {5, 6, 0};
  circle->body.Circle.Radius = 2.5;
  circle->Thickness = 0.5;
  EntityRecord* text = w.make(kEntityText);
  text->body.Text.String = zeb_Strdup("drawn text");
  text->body.Text.Height = 0.25;
  const int32_t block = w.startBlock("PART");
  EntityRecord* inner = w.make(kEntityArc);
  inner->body.Arc.Radius = 1;
  inner->body.Arc.EndAngle = 1.5;
  EntityRecord* insert = w.make(kEntityInsert);
  insert->body.Insert.BlockNumber = static_cast<int16_t>(block);
  insert->body.Insert.Point = {7, 8, 0};
  insert->body.Insert.ScaleX = 2;
  for (auto [type, r] : {std::pair{kEntityLine, line}, {kEntityCircle, circle}, {kEntityText, text}})
    EXPECT_EQ(w.write(type, r), kDwgWritten);
  EXPECT_EQ(w.write(kEntityArc, inner, true), kDwgWritten);
  w.endBlock();
  EXPECT_EQ(w.write(kEntityInsert, insert), kDwgWritten);
  const std::vector<std::string> expected = {
      "6 " + describe(kEntityLine, line), "6 " + describe(kEntityCircle, circle),
      "6 " + describe(kEntityText, text), "2 " + describe(kEntityInsert, insert)};
  const std::string arc = "6 " + describe(kEntityArc, inner);

  zebtest::TempDir dir;
  const std::string file = w.finish();
  ASSERT_FALSE(file.empty());
  const char* versions[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1009"};
  EXPECT_EQ(file.substr(0, 6), versions[release - 7]);
  EXPECT_EQ(long32(file, 20), zeb_DwgEntitySectionStart(release));
  EXPECT_EQ(file[12], release == 7 ? 0 : 1);
  // Offsets as real files have them: the block section size as a block offset, an empty extra end.
  const int32_t blockStart = long32(file, 28), extraStart = long32(file, 36);
  EXPECT_EQ(long32(file, 32), (extraStart - blockStart - (release >= 11 ? 32 : 0)) | 0x40000000);
  EXPECT_EQ(static_cast<uint32_t>(long32(file, 40)), 0x80000000u);
  EXPECT_EQ(static_cast<std::size_t>(extraStart) + (release >= 11 ? 186 : 0), file.size());

  if (release >= 11) {
    // The sentinels where a real file of the release has them: after the header, around the tables,
    // closing the block section, around the auxiliary header.
    const std::string sample = testsupport::readFile(std::string(ZEB_FIXTURES) + "/dwg-samples/ac1009-entities-2d.dwg");
    ASSERT_GT(sample.size(), 1743u);
    auto around = [](const std::string& f) {
      const auto at = [&f](int32_t offset, std::size_t n) { return f.substr(static_cast<std::size_t>(offset), n); };
      const int32_t extra = long32(f, 36);
      return std::vector<std::string>{at(1727, 16), at(long32(f, 24), 16), at(long32(f, 28) - 16, 16),
                                      at(extra - 32, 32), at(extra, 32), f.substr(f.size() - 16)};
    };
    EXPECT_EQ(around(file), around(sample));
    EXPECT_EQ(file.substr(static_cast<std::size_t>(extraStart) + 32, 4), sample.substr(static_cast<std::size_t>(long32(sample, 36)) + 32, 4));
  }

  Opened back(Opened::save(dir, file));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.db.header->crcMismatch, 0);
  EXPECT_EQ(back.walk(), expected);
  const std::vector<std::string> inBlock = back.walk(block);
  ASSERT_EQ(inBlock.size(), 3u);
  EXPECT_EQ(inBlock[1], arc);

  // DWG to DWG through the exports.
  const std::string copy = dir.path("copy.dwg");
  ASSERT_EQ(copyThroughExports(dir.path("written.dwg"), copy, release), 0);
  Opened again(copy);
  ASSERT_TRUE(again.ok);
  expectSameDrawing(back, again);
}

INSTANTIATE_TEST_SUITE_P(Releases, EveryRelease, ::testing::Range(7, 13),
                         [](const ::testing::TestParamInfo<int>& info) { return "R" + std::to_string(info.param); });

// ---- records a release cannot hold, and refusals ----

struct RecordCase {
  const char* what;
  int32_t release;
  int type;
  void (*set)(EntityRecord*);
  int32_t result;
  const char* readBack;  // what the walk finds of it, as a part of its description; none: nothing
};

const RecordCase kRecordCases[] = {
    {"paper space before 11", 10, kEntityCircle, [](EntityRecord* r) { r->Space = 1; }, kDwgPassedOver, nullptr},
    {"paper space from 11", 11, kEntityCircle, [](EntityRecord* r) { r->Space = 1; }, kDwgWritten, "space 1"},
    {"viewport before 11", 10, kEntityViewport, [](EntityRecord*) {}, kDwgPassedOver, nullptr},
    {"insert of no block", 11, kEntityInsert, [](EntityRecord* r) { r->body.Insert.BlockNumber = 0; },
     kDwgNoSuchBlock, nullptr},
    {"insert of a negative block", 11, kEntityInsert, [](EntityRecord* r) { r->body.Insert.BlockNumber = -1; },
     kDwgNoSuchBlock, nullptr},
    {"by block linetype before 11", 9, kEntityLine, [](EntityRecord* r) { r->LineType = kLineTypeByBlock; },
     kDwgWritten, "ltype 32766"},
    {"by block linetype from 11", 12, kEntityLine, [](EntityRecord* r) { r->LineType = kLineTypeByBlock; },
     kDwgWritten, "ltype 32766"},
    {"colour by layer in its interface form", 11, kEntityLine, [](EntityRecord* r) { r->Color = 256; },
     kDwgWritten, "color 65535"},
    {"colour by block", 11, kEntityLine, [](EntityRecord* r) { r->Color = 0; }, kDwgWritten, "color 0 "},
    {"text too long for its record", 11, kEntityText,
     [](EntityRecord* r) { r->body.Text.String = zeb_Strdup(std::string(40000, 'x').c_str()); }, kDwgBadLength,
     nullptr},
    {"extended data", 11, kEntityPoint,
     [](EntityRecord* r) {
       r->Xdata = zeb_NewXdataBuffer(16);
       const uint8_t items[8] = {0x00, 0x04, 'A', 'C', 'A', 'D', 0x46, 0x01};
       std::memcpy(r->Xdata->data, items, 8);
       r->Xdata->used = 8;
     },
     kDwgWritten, "xdata 8"},
    {"extended data before 11", 10, kEntityPoint,
     [](EntityRecord* r) {
       r->Xdata = zeb_NewXdataBuffer(16);
       r->Xdata->used = 8;
     },
     kDwgWritten, "xdata 0"},
};

TEST(DwgWriterRecords, WhatTheReleaseHoldsIsWrittenTheRestPassedOver) {
  for (const RecordCase& c : kRecordCases) {
    SCOPED_TRACE(c.what);
    Writing w(c.release);
    EntityRecord* r = w.make(c.type);
    c.set(r);
    const int16_t linetype = r->LineType;
    EXPECT_EQ(w.write(c.type, r), c.result);
    EXPECT_EQ(r->LineType, linetype);  // the record keeps its own value
    zebtest::TempDir dir;
    Opened back(Opened::save(dir, w.finish()));
    ASSERT_TRUE(back.ok);
    const std::vector<std::string> found = back.walk();
    if (!c.readBack) {
      EXPECT_TRUE(found.empty()) << found.front();
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find(c.readBack), std::string::npos) << found[0];
    EXPECT_EQ(found[0].substr(0, 2), c.type == kEntityInsert ? "2 " : "6 ");
  }
}

TEST(DwgWriterRecords, ByBlockLinetypeIsByte255BeforeRelease11) {
  Writing w(9);
  EntityRecord* r = w.make(kEntityLine);
  r->LineType = kLineTypeByBlock;
  ASSERT_EQ(w.write(kEntityLine, r), kDwgWritten);
  const std::string file = w.finish();
  const std::size_t at = static_cast<std::size_t>(zeb_DwgEntitySectionStart(9));
  ASSERT_GT(file.size(), at + 9);
  EXPECT_EQ(file[at + 1] & kFlagLineType, kFlagLineType);
  EXPECT_EQ(static_cast<uint8_t>(file[at + 8]), 255);
}

// A polyface mesh before release 11 goes whole, POLYLINE to SEQEND; the next polyline is written.
TEST(DwgWriterRecords, PolyfaceMeshBeforeRelease11IsLeftOutWhole) {
  Writing w(10);
  auto polyline = [&w](int flags, std::initializer_list<int> vertices) {
    EntityRecord* p = w.make(kEntityPolyline);
    p->body.Polyline.PolylineFlags = static_cast<uint16_t>(flags);
    EXPECT_NE(w.write(kEntityPolyline, p), kDwgWriteFailed);
    for (int v : vertices) {
      EntityRecord* vx = w.make(kEntityVertex);
      vx->body.Vertex.VertexFlags = static_cast<uint16_t>(v);
      vx->body.Vertex.Point = {static_cast<double>(v), 1, 0};
      EXPECT_NE(w.write(kEntityVertex, vx), kDwgWriteFailed);
    }
    EXPECT_NE(w.write(kEntitySeqend, w.make(kEntitySeqend)), kDwgWriteFailed);
  };
  polyline(64, {192, 192, 128});
  polyline(0, {0, 0});
  const std::string file = w.finish();
  zebtest::TempDir dir;
  Opened back(Opened::save(dir, file));
  ASSERT_TRUE(back.ok);
  std::vector<int> types;
  back.walk(-1, [&types](int32_t, EntityCursor* c) { types.push_back(c->type); });
  EXPECT_EQ(types, (std::vector<int>{kEntityPolyline, kEntityVertex, kEntityVertex, kEntitySeqend}));
  // The SEQEND (the last record, no CRC before release 11) names where its POLYLINE starts.
  const int32_t start = zeb_DwgEntitySectionStart(10);
  EXPECT_EQ(long32(file, static_cast<std::size_t>(long32(file, 24)) - 4), start);
  EXPECT_EQ(static_cast<uint8_t>(file[static_cast<std::size_t>(start)]), kEntityPolyline);
}

TEST(DwgWriterRecords, ViewportsAreNumberedInTheVpentTable) {
  Writing w(11);
  std::vector<int16_t> numbers;
  for (int i = 0; i < 2; ++i) {
    EntityRecord* vp = w.make(kEntityViewport);
    ASSERT_EQ(w.write(kEntityViewport, vp), kDwgWritten);
    numbers.push_back(vp->body.Viewport.Number);
    if (i == 0) {
      EXPECT_EQ(zeb_TableCount(&w.db, kVpentTable), 2);
    }
  }
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2}));
  zebtest::TempDir dir;
  Opened back(Opened::save(dir, w.finish()));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(zeb_TableCount(&back.db, kVpentTable), 3);
  std::vector<int32_t> found;
  back.walk(-1, [&](int32_t, EntityCursor* c) {
    found.push_back(c->record->body.Viewport.Number);
    found.push_back(c->record->Space);
  });
  EXPECT_EQ(found, (std::vector<int32_t>{1, 1, 2, 1}));
}

// ---- copies of opened drawings ----

// The source's header, tables (all but VPENT, which the viewports written make again) and every
// block and entity, handed to the writer record by record.
// The samples' DXF files name a shape whose shape file is not here: read, it has no number, which a
// DWG file needs, so the writer refuses it and the copy holds everything else.
bool unnumberedShape(int type, const EntityRecord* r) { return type == kEntityShape && r->body.Shape.Number < 0; }
int32_t expectedResult(const EntityCursor* c) {
  return unnumberedShape(c->type, c->record) ? kDwgNoShapeNumber : kDwgWritten;
}
std::vector<std::string> withoutUnnumberedShapes(std::vector<std::string> walked) {
  std::erase_if(walked, [](const std::string& e) {
    return e.find(" SHAPE ") != std::string::npos && e.find(" Number=-1 ") != std::string::npos;
  });
  return walked;
}

void copyDrawing(Opened& source, Writing& w) {
  std::memcpy(w.db.header->data, source.db.header->data, kHeaderDataSize);
  for (int32_t id = 1; id < kVpentTable; ++id)
    if (zeb_TableKind(id)->minRelease <= source.db.release) zeb_CopyTable(&source.db, id, &w.db);
  const int32_t blocks = zeb_TableCount(&source.db, kBlockTable);
  for (int32_t i = 0; i < blocks; ++i)
    source.walk(i, [&](int32_t, EntityCursor* c) {
      if (c->type == kEntityBlock) w.startBlock(nullptr, i, c->record);
      else if (c->type == kEntityEndblk) w.endBlock(c->record);
      else EXPECT_EQ(w.write(c->type, w.make(c->type, c->record), true), expectedResult(c)) << c->type;
    });
  source.walk(-1, [&](int32_t, EntityCursor* c) {
    EXPECT_EQ(w.write(c->type, w.make(c->type, c->record)), expectedResult(c)) << c->type;
  });
}

// A table's entries as their DWG fields hold them (block addresses are where this file put them, or
// what the copy set them to).
std::vector<std::string> tableEntries(DrawingDatabase* db, int32_t tableId) {
  std::vector<std::string> out;
  const int32_t count = zeb_TableCount(db, tableId);
  const TableDescriptor* table = zeb_TableDescriptorOf(db, tableId);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t slot = zeb_LoadTableWindow(db, tableId, i, count);
    if (slot < 0) {
      out.push_back("unreadable");
      continue;
    }
    const unsigned char* record = table->records + slot * zeb_TableRecordSize(tableId);
    std::string entry;
    for (const DwgTableField& f : kDwgTableFields) {
      if (f.table != tableId || f.fieldId == 0 || f.fieldId == 1303 || f.fieldId == 1304 || f.from > db->release) continue;
      const TableFieldDef* row = zeb_TableFieldDef(f.fieldId);
      const int32_t offset = zeb_TableFieldOffset(f.fieldId);
      if (!row || offset < 0) continue;
      entry += std::to_string(f.fieldId) + "=" +
               std::string(reinterpret_cast<const char*>(record + offset), zeb_StoredSize(row->kind, row->capacity)) + ";";
    }
    out.push_back(entry);
  }
  return out;
}

// Header slots of the release, but the table locators (where this file put the tables).
std::vector<std::string> headerSlots(DrawingDatabase* db) {
  std::vector<std::string> out;
  for (const DwgHeaderSlot& slot : kDwgHeaderSlots) {
    if (slot.from > db->release) continue;
    bool locator = false;
    for (const TableKindDef& k : kTableKinds) locator |= slot.id == k.addressId || slot.id == k.sizeId;
    const int32_t offset = zeb_HeaderVarOffset(slot.id);
    const HeaderVarDef* row = zeb_HeaderVarDef(slot.id);
    if (locator || offset < 0 || !row) continue;
    out.push_back(std::to_string(slot.id) + "=" +
                  std::string(reinterpret_cast<const char*>(db->header->data + offset), zeb_StoredSize(row->kind, row->capacity)));
  }
  return out;
}

void expectSameDrawing(Opened& a, Opened& b) {
  EXPECT_EQ(a.db.release, b.db.release);
  EXPECT_EQ(headerSlots(&a.db), headerSlots(&b.db));
  for (const TableKindDef& k : kTableKinds) {
    if (k.minRelease > a.db.release || k.id == kVpentTable) continue;
    EXPECT_EQ(tableEntries(&a.db, k.id), tableEntries(&b.db, k.id)) << k.name;
  }
  EXPECT_EQ(withoutUnnumberedShapes(a.walk()), b.walk());
  const int32_t blocks = zeb_TableCount(&a.db, kBlockTable);
  ASSERT_EQ(blocks, zeb_TableCount(&b.db, kBlockTable));
  for (int32_t i = 0; i < blocks; ++i) EXPECT_EQ(withoutUnnumberedShapes(a.walk(i)), b.walk(i)) << "block " << i;
}

class Samples : public ::testing::TestWithParam<const char*> {};

// Each sample, as DWG and as its DXF twin, copied through the writer at its own release, reads back
// equal to what was copied.
TEST_P(Samples, CopyReadsBackEqual) {
  for (const char* extension : {".dwg", ".dxf"}) {
    SCOPED_TRACE(extension);
    Opened source(std::string(ZEB_FIXTURES) + "/dwg-samples/" + GetParam() + extension);
    ASSERT_TRUE(source.ok);
    Writing w(source.db.release);
    copyDrawing(source, w);
    zebtest::TempDir dir;
    const std::string file = w.finish();
    ASSERT_FALSE(file.empty());
    Opened back(Opened::save(dir, file));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.db.header->crcMismatch, 0);
    expectSameDrawing(source, back);

    // The same through the exports, as a drawing created as DWG and closed.
    const std::string copy = dir.path("copy.dwg");
    int32_t refusedShapes = 0;
    ASSERT_EQ(copyThroughExports(std::string(ZEB_FIXTURES) + "/dwg-samples/" + GetParam() + extension, copy,
                                 source.db.release, &refusedShapes),
              0);
    EXPECT_EQ(static_cast<size_t>(refusedShapes), source.walk().size() - withoutUnnumberedShapes(source.walk()).size());
    Opened copied(copy);
    ASSERT_TRUE(copied.ok);
    expectSameDrawing(source, copied);
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, Samples,
                         ::testing::Values("ac1003-entities", "ac1004-entities", "ac1006-line", "ac1009-entities-2d"),
                         zebtest::SampleName());

// The types of an entity section as the exports deliver them.
std::vector<int32_t> entityTypes(const std::string& path) {
  std::vector<int32_t> types;
  Grip* back = ZEB_OpenDrawing(path.c_str());
  if (!back) return {-1};
  Grip* it = ZEB_OpenEntitySection(back);
  while (Grip* e = ZEB_GetNextEntity(it)) {
    types.push_back(ZEB_GetEntityType(e));
    ZEB_ReleaseGrip(e);
  }
  ZEB_ReleaseGrip(it);
  ZEB_CloseDrawing(back);
  return types;
}

}  // namespace

// An INSERT of a block the drawing does not hold is refused with error 16 through the exports, as the
// DXF writer refuses it, instead of vanishing from the file; the drawing still saves.
TEST(DwgWriterExports, InsertOfMissingBlockIsReported) {
  zebtest::TempDir dir;
  const std::string path = dir.path("refused.dwg");
  Grip* out = ZEB_CreateDWGDrawing(path.c_str(), 12);
  ASSERT_NE(out, nullptr);
  Grip* insert = ZEB_NewEntity(out, kEntityInsert);
  Grip* line = ZEB_NewEntity(out, kEntityLine);
  ASSERT_NE(insert, nullptr);
  ZEB_ClearError(nullptr);
  EXPECT_EQ(ZEB_WriteEntity(out, insert), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), 16);
  EXPECT_EQ(ZEB_WriteEntity(out, line), 1);
  ZEB_ReleaseGrip(insert);
  ZEB_ReleaseGrip(line);
  ZEB_ClearError(nullptr);
  ZEB_CloseDrawing(out);
  EXPECT_EQ(ZEB_GetError(nullptr), 0);
  EXPECT_EQ(entityTypes(path), (std::vector<int32_t>{kEntityLine}));
}

namespace {

// Writes one new entity of `type` through the exports after `set` has shaped it.
template <typename Set> int32_t writeNew(Grip* out, int32_t type, Set set) {
  Grip* e = ZEB_NewEntity(out, type);
  if (!e) return -1;
  set(e);
  const int32_t written = ZEB_WriteEntity(out, e);
  ZEB_ReleaseGrip(e);
  return written;
}

// A triangle as a polyface mesh: three mesh vertices and one face record.
void writePolyface(Grip* out) {
  EXPECT_EQ(writeNew(out, kEntityPolyline, [](Grip* e) { ZEB_SetPolylinePolyface(e); }), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(writeNew(out, kEntityVertex, [](Grip* e) { ZEB_SetVertexType(e, 4); }), 1);
  EXPECT_EQ(writeNew(out, kEntityVertex,
                     [](Grip* e) {
                       ZEB_SetVertexType(e, 3);
                       for (int n = 1; n <= 3; ++n) ZEB_SetVertexPolyfaceCorner(e, n, n);
                     }),
            1);
  EXPECT_EQ(writeNew(out, kEntitySeqend, [](Grip*) {}), 1);
}

}  // namespace

// Before release 11 a polyface mesh handed over record by record goes whole, its vertices and SEQEND
// with the POLYLINE; what follows it is written.
TEST(DwgWriterExports, PolyfaceMeshBeforeRelease11IsLeftOutWhole) {
  zebtest::TempDir dir;
  const std::string path = dir.path("r10.dwg");
  Grip* out = ZEB_CreateDWGDrawing(path.c_str(), 10);
  ASSERT_NE(out, nullptr);
  writePolyface(out);
  EXPECT_EQ(writeNew(out, kEntityLine, [](Grip*) {}), 1);
  ZEB_CloseDrawing(out);
  EXPECT_EQ(entityTypes(path), (std::vector<int32_t>{kEntityLine}));
}

namespace {

const char* kPolyfaceDxf =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64\n71\n4\n72\n2\n"
    "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n192\n"
    "0\nVERTEX\n8\n0\n10\n1\n20\n0\n30\n0\n70\n192\n"
    "0\nVERTEX\n8\n0\n10\n1\n20\n1\n30\n0\n70\n192\n"
    "0\nVERTEX\n8\n0\n10\n0\n20\n1\n30\n0\n70\n192\n"
    "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n2\n73\n3\n"
    "0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n72\n3\n73\n-4\n"
    "0\nSEQEND\n8\n0\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n"
    "0\nENDSEC\n0\nEOF\n";

}  // namespace

// Face records read from a DXF are written without a location, as those made through the exports are:
// readers of the format take a face record's corners right after its head.
TEST(DwgWriterExports, PolyfaceFaceRecordsFromADxfCarryNoLocation) {
  zebtest::TempDir dir;
  const std::string from = dir.write("faces.dxf", kPolyfaceDxf);
  const std::string to = dir.path("faces.dwg");
  ASSERT_EQ(copyThroughExports(from, to, 12), 0);
  Opened back(to);
  ASSERT_TRUE(back.ok);
  std::vector<std::string> faces;
  const auto walked = back.walk(-1, [&faces](int32_t, EntityCursor* c) {
    if (c->type != kEntityVertex || (c->record->body.Vertex.VertexFlags & 192) != 128) return;
    const VertexBody& v = c->record->body.Vertex;
    faces.push_back(std::to_string(c->record->OptionalBits & 0x4000) + ":" + std::to_string(v.Corner1) + "," +
                    std::to_string(v.Corner2) + "," + std::to_string(v.Corner3));
  });
  EXPECT_EQ(faces, (std::vector<std::string>{"16384:1,2,3", "16384:1,3,-4"}));
  EXPECT_EQ(walked.size(), 9u);  // POLYLINE, 6 VERTEX, SEQEND, LINE
}

// The same copy read by an outside DWG reader, where one is installed: every entity, in step.
TEST(DwgWriterExports, APolyfaceCopyReadsInAnOutsideReader) {
  if (std::system("command -v dwgread >/dev/null 2>&1") != 0) GTEST_SKIP() << "no outside DWG reader installed";
  zebtest::TempDir dir;
  const std::string from = dir.write("faces.dxf", kPolyfaceDxf);
  const std::string to = dir.path("faces.dwg");
  ASSERT_EQ(copyThroughExports(from, to, 12), 0);
  const std::string listing = dir.path("faces.txt");
  ASSERT_EQ(std::system(("dwgread -O DXF -o " + dir.path("faces.out.dxf") + " " + to + " >" + listing + " 2>&1").c_str()), 0)
      << testsupport::readFile(listing);
  const std::string text = testsupport::readFile(dir.path("faces.out.dxf"));
  auto count = [&text](const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  };
  EXPECT_EQ(count("\nVERTEX\n"), 6);
  EXPECT_EQ(count("\nLINE\n"), 1);
}

// The DWG writer builds its records on the engine's heap: when memory runs out while an entity is
// written, the write reports a failure instead of ending the process or writing a short record, and
// the drawing still closes with nothing leaked.
TEST(DwgWriterExports, RunningOutOfMemoryWhileWritingIsReported) {
  zebtest::TempDir dir;
  // A first drawing made and closed sets up what the engine keeps for the process.
  Grip* first = ZEB_CreateDWGDrawing(dir.path("first.dwg").c_str(), 12);
  ASSERT_NE(first, nullptr);
  ZEB_CloseDrawing(first);
  const long before = MemTestLiveBlocks();
  bool refused = false;
  for (unsigned long n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string path = dir.path("short" + std::to_string(n) + ".dwg");
    Grip* out = ZEB_CreateDWGDrawing(path.c_str(), 12);
    ASSERT_NE(out, nullptr);
    Grip* line = ZEB_NewEntity(out, kEntityLine);
    ASSERT_NE(line, nullptr);
    ZEB_ClearError(nullptr);
    MemTestFailAfter(n, 1);
    const int32_t written = ZEB_WriteEntity(out, line);
    MemTestFailAfter(0, 0);
    if (written != 1) {
      refused = true;
      EXPECT_EQ(ZEB_GetError(out), kErrNoMemory);
    }
    ZEB_ReleaseGrip(line);
    ZEB_CloseDrawing(out);
    EXPECT_EQ(MemTestLiveBlocks(), before);
    EXPECT_EQ(entityTypes(path), written == 1 ? std::vector<int32_t>{kEntityLine} : std::vector<int32_t>{});
  }
  EXPECT_TRUE(refused);
}
