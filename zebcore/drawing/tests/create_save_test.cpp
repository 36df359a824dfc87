/*
 * Exercises the writing side of a drawing: creating it, adding entities and blocks, closing it,
 * and copying one drawing into another. A typical test makes a temporary directory, creates a
 * drawing there, works on it through grips and ends with zebtest::closeOutput, whose result is 0
 * or the error of the save. The evidence is then taken from disk: what the target holds, and that
 * no spool or partial output stays beside it. Errors are kept globally, so tests clear them before
 * they provoke one. The last group hands finished files to outside programs and is skipped where
 * those are not installed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <filesystem>
#include <vector>

#include "entity_record.h"
#include "errors.h"
#include "header_vars.h"
#include "iterator.h"
#include "engine_memory.h"
#include "settings.h"
#include "table_fields.h"
#include "writer_support.h"
#include "dxf_walk.h"
#include "xdata.h"

namespace {

using zebtest::Groups;

// The cast is unchecked, so this may be given drawing grips only; the object of a table or entity
// grip would be misread as a DrawingObject.
DrawingDatabase* dbOf(Grip* drawing) { return &static_cast<DrawingObject*>(drawing->object)->db; }

TEST(CreateDrawing, BadReleaseOrPlaceFailsWithItsErrorAndLeavesNoFile) {
  zebtest::TempDir dir;
  // The first two cases pair a usable path with a bad release, the third a good release with a
  // missing directory, so each expected error has a single cause.
  struct Case {
    const char* what;
    std::string path;
    int32_t release;
    int32_t error;
  } cases[] = {
      {"release 6", dir.path("a.dxf"), 6, kErrBadValue},
      {"release 13", dir.path("a.dxf"), 13, kErrBadValue},
      {"missing directory", dir.path("none/a.dxf"), 12, kErrOpenFile},
  };
  for (const Case& c : cases) {
    // Both bad releases give the same code, so without the clear the second could pass on the
    // error left by the first.
    ZEB_ClearError(nullptr);
    EXPECT_EQ(ZEB_CreateDXFDrawing(c.path.c_str(), c.release), nullptr) << c.what;
    EXPECT_EQ(ZEB_GetError(nullptr), c.error) << c.what;
  }
  EXPECT_TRUE(zebtest::filesIn(dir.root()).empty());
}

TEST(CreateDrawing, FormatCodesChooseTheKind) {
  zebtest::TempDir dir;
  const std::string path = dir.path("a.dxf");
  // The requested code, the grip kind it leads to and the format noted in the database. Several
  // codes share a kind: 2 and 17 both give kind 17, 18 and 21 both give kind 18, and 1 gives kind
  // 19.
  struct Case {
    int32_t format, kind;
    int16_t dbFormat;
  } cases[] = {{2, 17, kAsciiDxfFormat},  {17, 17, kAsciiDxfFormat}, {18, 18, kBinaryDxfFormat},
               {21, 18, kBinaryDxfFormat}, {1, 19, kDwgFormat}};
  for (const Case& c : cases) {
    Grip* g = ZEB_CreateDrawing(path.c_str(), 12, c.format, nullptr, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ZEB_GetGripType(g), c.kind);
    EXPECT_EQ(dbOf(g)->format, c.dbFormat);
    // This flag concerns DXF alone: kind 18 sets it, while the DWG drawing of kind 19 keeps 0
    // although its file is binary as well.
    EXPECT_EQ(dbOf(g)->binaryDxf, c.kind == 18 ? 1 : 0);
    auto* object = static_cast<DrawingObject*>(g->object);
    zeb_FreeDrawingObject(object);  // dropped unfinished: nothing of it stays behind
    // The object is already freed here, so the pointer is cleared before zeb_FreeGrip could meet
    // it dangling.
    g->object = nullptr;
    zeb_FreeGrip(g);
  }
  EXPECT_TRUE(zebtest::filesIn(dir.root()).empty());
}

TEST(CreateDrawing, SpoolsGoToTheSpoolPlaceUnderThePattern) {
  zebtest::TempDir dir;
  std::filesystem::create_directories(dir.path("spool"));
  // The spool argument is a path whose last part, x, is not used as a name: the spools land in its
  // directory and are named by the pattern S? instead.
  Grip* g = ZEB_CreateDrawing(dir.path("a.dxf").c_str(), 11, 2, dir.path("spool/x").c_str(), "S?");
  ASSERT_NE(g, nullptr);
  std::vector<std::string> extensions;
  for (const std::string& name : zebtest::filesIn(dir.path("spool"))) {
    // S, one character for the question mark and a four-character extension make 6, as in SA.ent;
    // substr(2) below then leaves the extension.
    EXPECT_EQ(name.size(), 6u);
    EXPECT_EQ(name[0], 'S');
    extensions.push_back(name.substr(2));
  }
  // A directory listing has no promised order, so the extensions are sorted before they are
  // compared with a sorted list.
  std::sort(extensions.begin(), extensions.end());
  EXPECT_EQ(extensions, (std::vector<std::string>{".blk", ".ent", ".tab"}));
  EXPECT_EQ(zebtest::closeOutput(g), 0);
  EXPECT_TRUE(zebtest::filesIn(dir.path("spool")).empty());
  EXPECT_EQ(zebtest::filesIn(dir.root()).size(), 2u);  // the output and the spool folder
}

TEST(CreateDrawing, ASpoolNameThatCannotBeMadeFailsWith21AndLeavesNothing) {
  zebtest::TempDir dir;
  // Every name the one-letter pattern can give is taken.
  for (char c = 'A'; c <= 'Z'; ++c) dir.write(std::string("Q") + c + ".blk", "keep");
  ZEB_ClearError(nullptr);
  // With a null spool path the spools go beside the output, where the 26 names are taken. Only
  // .blk names are blocked, so a spool with another extension may already have been made when the
  // create fails; the count of 26 below shows that it was removed again.
  EXPECT_EQ(ZEB_CreateDrawing(dir.path("a.dxf").c_str(), 12, 2, nullptr, "Q?"), nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrCreateOutput);
  EXPECT_EQ(zebtest::filesIn(dir.root()).size(), 26u);
  EXPECT_EQ(zebtest::readFile(dir.path("QA.blk")), "keep");
  // 300 letters exceed the 255 bytes that common Linux file systems allow for a name. The pattern
  // has to be refused, not cut to a length that fits.
  const std::string tooLong(300, 'P');
  ZEB_ClearError(nullptr);
  EXPECT_EQ(ZEB_CreateDrawing(dir.path("a.dxf").c_str(), 12, 2, nullptr, tooLong.c_str()), nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrCreateOutput);
  EXPECT_EQ(zebtest::filesIn(dir.root()).size(), 26u);
}

TEST(SaveDrawing, EmptyRelease11DrawingHasEverySectionInOrder) {
  zebtest::TempDir dir;
  Grip* g = ZEB_CreateDXFDrawing(dir.path("a.dxf").c_str(), 11);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(zebtest::closeOutput(g), 0);
  // Collects only the markers of the layout: the four section names under code 2, and ENDSEC, EOF
  // and LAYER under code 0. The single LAYER in the expected list is a table entry, so a drawing
  // to which nothing was added still writes one layer.
  std::vector<std::string> frame;
  for (const auto& [code, value] : zebtest::asciiGroups(zebtest::readFile(dir.path("a.dxf"))))
    if ((code == 2 && (value == "HEADER" || value == "TABLES" || value == "BLOCKS" || value == "ENTITIES")) ||
        (code == 0 && (value == "ENDSEC" || value == "EOF" || value == "LAYER")))
      frame.push_back(value);
  EXPECT_EQ(frame, (std::vector<std::string>{"HEADER", "ENDSEC", "TABLES", "LAYER", "ENDSEC", "BLOCKS", "ENDSEC",
                                             "ENTITIES", "ENDSEC", "EOF"}));
  EXPECT_EQ(zebtest::filesIn(dir.root()), std::vector<std::string>{"a.dxf"});
}

// A save that fails at any write, flush or close leaves the previous file byte for byte, no spool
// file and no partial output, and reports error 20.
TEST(SaveDrawing, AFailureAnywhereKeepsThePreviousFileAndLeavesNothingBehind) {
  zebtest::TempDir dir;
  const std::string path = dir.path("a.dxf");
  const std::string previous = "previous contents\r\n";
  for (int op : {W32_FILE_WRITE, W32_FILE_CLOSE, W32_FILE_OPEN, W32_FILE_READ}) {
    // The loop has no upper limit because the number of operations in a close is not known here.
    // It fails the first operation of the kind, then the second, and so on, until a close finishes
    // without the fault firing; by then each of them has failed once.
    for (int n = 1;; ++n) {
      // A pass without a fault replaces the file, so the old contents are written anew before the
      // next create.
      dir.write("a.dxf", previous);
      Grip* g = ZEB_CreateDXFDrawing(path.c_str(), 12);
      ASSERT_NE(g, nullptr);
      Grip* line = ZEB_NewEntity(g, kEntityLine);
      EXPECT_EQ(ZEB_WriteEntity(g, line), 1);
      ZEB_ReleaseGrip(line);
      // Armed after the entity is written, so that the create and the write succeed and the fault
      // falls within the close.
      w32_FailFileOp(op, n, 0);
      const int32_t error = zebtest::closeOutput(g);
      // Asked before the reset, so that the answer belongs to this close; the reset then keeps an
      // unfired fault from striking the create of the next pass.
      const bool fired = w32_FileFaultsFired() > 0;
      w32_ResetFileFaults();
      EXPECT_EQ(zebtest::filesIn(dir.root()), std::vector<std::string>{"a.dxf"}) << op << "/" << n;
      // No fault fired, so n has passed the last operation of this kind. This close must be an
      // ordinary successful save, which ends the loop for op.
      if (!fired) {
        EXPECT_EQ(error, 0);
        EXPECT_NE(zebtest::readFile(path), previous);
        break;
      }
      EXPECT_EQ(error, kErrFinishOutput) << op << "/" << n;
      EXPECT_TRUE(zebtest::readFile(path) == previous) << op << "/" << n;
    }
  }
}

// Counts the entries of /proc/self/fd. The listing holds a descriptor of its own while it runs and
// counts that too, so only the comparison of two calls means something, not the number itself.
int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// Released instead of closed, a drawing being written is abandoned: nothing replaces the old file,
// its spool files go and its descriptors are closed. Every drawing's spools have names of their own.
TEST(SaveDrawing, ReleasingADrawingBeingWrittenAbandonsIt) {
  zebtest::TempDir dir;
  const std::string path = dir.path("a.dxf");
  const std::string previous = "previous contents\r\n";
  dir.write("a.dxf", previous);
  // Taken before either drawing exists, so that the same call at the end shows whether releasing
  // them closed everything they had opened.
  const int descriptors = OpenDescriptors();
  Grip* first = ZEB_CreateDXFDrawing(path.c_str(), 12);
  Grip* second = ZEB_CreateDWGDrawing(dir.path("b.dwg").c_str(), 12);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Grip* line = ZEB_NewEntity(first, kEntityLine);
  EXPECT_EQ(ZEB_WriteEntity(first, line), 1);
  ZEB_ReleaseGrip(line);
  // Both drawings use the same directory and the default pattern. The expected count is 1 + 2 * (3
  // + 1) = 9; a shared spool name would make it smaller. The output of the first drawing is
  // counted apart from a.dxf, so it is written under another name until the close.
  std::vector<std::string> spools = zebtest::filesIn(dir.root());
  std::sort(spools.begin(), spools.end());
  EXPECT_EQ(spools.size(), 9u);  // the old file, and three spools and an output each
  EXPECT_EQ(std::adjacent_find(spools.begin(), spools.end()), spools.end());
  ZEB_ReleaseGrip(first);
  ZEB_ReleaseGrip(second);
  EXPECT_EQ(zebtest::filesIn(dir.root()), std::vector<std::string>{"a.dxf"});
  EXPECT_EQ(zebtest::readFile(path), previous);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST(SaveDrawing, AFullDeviceKeepsThePreviousFile) {
  zebtest::TempDir dir;
  const std::string path = dir.path("a.dxf");
  dir.write("a.dxf", "old");
  Grip* g = ZEB_CreateDXFDrawing(path.c_str(), 12);
  ASSERT_NE(g, nullptr);
  // The limit is set once the drawing exists, so the create succeeds and the close is what runs
  // out of room.
  w32_SetDeviceSpace(2000);
  EXPECT_EQ(zebtest::closeOutput(g), kErrFinishOutput);
  w32_ResetFileFaults();
  // The limit is not tied to one drawing, so it is lifted again before the checks and before other
  // tests run.
  w32_SetDeviceSpace(-1);
  EXPECT_EQ(zebtest::readFile(path), "old");
  EXPECT_EQ(zebtest::filesIn(dir.root()), std::vector<std::string>{"a.dxf"});
}

TEST(SaveDrawing, CreatingOverAFileNeverTruncatesItBeforeTheClose) {
  zebtest::TempDir dir;
  const std::string path = dir.path("a.dxf");
  dir.write("a.dxf", "in use");
  Grip* g = ZEB_CreateDXFDrawing(path.c_str(), 12);
  ASSERT_NE(g, nullptr);
  // Creating the drawing has not touched the target: its old contents can still be read while the
  // new drawing is open.
  EXPECT_EQ(zebtest::readFile(path), "in use");
  EXPECT_EQ(zebtest::closeOutput(g), 0);
  EXPECT_NE(zebtest::readFile(path).find("EOF"), std::string::npos);
}

TEST(SaveDrawing, SpoolFilesNeverFollowALinkOrTruncateAName) {
  zebtest::TempDir dir;
  dir.write("victim", "untouched");
  // The only names the pattern can give are links to the victim; creation must refuse them all.
  for (char c = 'A'; c <= 'Z'; ++c)
    std::filesystem::create_symlink(dir.path("victim"), dir.path(std::string("L") + c + ".ent"));
  // All 26 names for the .ent spool are symbolic links. An open that creates or truncates would go
  // through the link and empty the victim, so a link has to count as a taken name, and the create
  // fails once none is left.
  EXPECT_EQ(ZEB_CreateDrawing(dir.path("a.dxf").c_str(), 12, 2, nullptr, "L?"), nullptr);
  EXPECT_EQ(zebtest::readFile(dir.path("victim")), "untouched");
}

// Codes collected by recordRaised. The handler is a plain function without a context argument, so
// the list is global, and the test empties it before each installation.
std::vector<int32_t> g_raised;
void recordRaised(Grip*, int32_t code) { g_raised.push_back(code); }

// The file at the target only comes into being at the close: until then the drawing never reads the
// path, neither failing on its absence nor taking an older file's contents for its own.
TEST(SaveDrawing, ADrawingBeingWrittenNeverReadsItsTarget) {
  zebtest::TempDir dir;
  // The older file holds a LINE, so a drawing that read its target would hand out an entity where
  // the test expects none.
  const std::string older = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";
  const std::string source = dir.write("source.dxf",
                                       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n"
                                       "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nEOF\n");
  // Four rounds in all: DXF and DWG, each with and without an older file at the target.
  for (bool olderFile : {false, true}) {
    for (const char* leaf : {"out.dxf", "out.dwg"}) {
      SCOPED_TRACE(std::string(leaf) + (olderFile ? " over an older file" : ""));
      const std::string path = dir.path(leaf);
      std::filesystem::remove(path);
      if (olderFile) dir.write(leaf, older);
      // Opened before the handler is installed, as the output is created before it too, so the
      // list records only what the sections, the read and the copies raise.
      Grip* from = ZEB_OpenDrawing(source.c_str());
      ASSERT_NE(from, nullptr);
      Grip* out = std::string(leaf).ends_with(".dwg") ? ZEB_CreateDWGDrawing(path.c_str(), 12)
                                                      : ZEB_CreateDXFDrawing(path.c_str(), 12);
      ASSERT_NE(out, nullptr);
      ZEB_ClearError(nullptr);
      g_raised.clear();
      ZEB_SetErrorHandler(recordRaised);
      Grip* blocks = ZEB_StartBlockSection(out);
      EXPECT_NE(blocks, nullptr);
      Grip* entities = ZEB_OpenEntitySection(out);
      ASSERT_NE(entities, nullptr);
      // The entity section of an output can be opened, but it has nothing to deliver: the result
      // is null and, as checked below, no error is raised for it.
      Grip* read = ZEB_GetNextEntity(entities);
      EXPECT_EQ(read, nullptr);  // nothing of the older file
      if (read) ZEB_ReleaseGrip(read);
      ZEB_CopyTables(from, out);
      ZEB_CopyBlocks(from, out);
      // Uninstalled before the checks, so that the closes below no longer report to the list.
      ZEB_SetErrorHandler(nullptr);
      EXPECT_EQ(g_raised, std::vector<int32_t>{});
      EXPECT_EQ(ZEB_GetError(nullptr), 0);
      // The section grips belong to the output drawing, so they are released before it is closed.
      ZEB_ReleaseGrip(entities);
      if (blocks) ZEB_ReleaseGrip(blocks);
      ZEB_CloseDrawing(from);
      EXPECT_EQ(zebtest::closeOutput(out), 0);
    }
  }
}

// A save goes onto a regular file or a new name only: a device, a FIFO or a directory at the target is
// refused at the create, before anything is written, and stays what it was.
TEST(SaveDrawing, ATargetThatIsNoRegularFileIsRefused) {
  zebtest::TempDir dir;
  ASSERT_EQ(mkfifo(dir.path("fifo.dxf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path("folder.dxf"));
  // The link leads to a device, so the refusal has to look at what the name resolves to and not
  // only at the name itself.
  std::filesystem::create_symlink("/dev/null", dir.path("link.dxf"));
  for (const std::string& path : {std::string("/dev/full"), std::string("/dev/null"), dir.path("fifo.dxf"),
                                  dir.path("folder.dxf"), dir.path("link.dxf")}) {
    SCOPED_TRACE(path);
    // symlink_status does not follow links, so link.dxf must still be a link afterwards; status
    // would report the device behind it and miss a link replaced by a file.
    const auto before = std::filesystem::symlink_status(path).type();
    ZEB_ClearError(nullptr);
    // The codes 2, 18 and 1 ask for ASCII DXF, binary DXF and DWG, so the refusal is seen for all
    // three kinds of output.
    for (int32_t kind : {2, 18, 1}) {
      Grip* g = ZEB_CreateDrawing(path.c_str(), 12, kind, nullptr, nullptr);
      EXPECT_EQ(g, nullptr);
      EXPECT_EQ(ZEB_GetError(nullptr), kErrOpenFile);
      if (g) zeb_FreeDrawingObject(static_cast<DrawingObject*>(g->object));  // dropped unassembled
    }
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
  }
  std::vector<std::string> left = zebtest::filesIn(dir.root());
  std::sort(left.begin(), left.end());
  // The names alone are left, so the refused creates made no spool file beside them.
  EXPECT_EQ(left, (std::vector<std::string>{"fifo.dxf", "folder.dxf", "link.dxf"}));
}

// ---- blocks ----------------------------------------------------------------------------------------

struct BlockOutput {
  // The order of these members matters: the drawing needs the directory, and the iterator and the
  // BLOCK entity need the drawing. Members are destroyed after the destructor body, so the
  // directory is still there when the grips are released.
  zebtest::TempDir dir;
  Grip* drawing = ZEB_CreateDXFDrawing(dir.path("b.dxf").c_str(), 12);
  Grip* blocks = ZEB_StartBlockSection(drawing);
  Grip* block = ZEB_NewEntity(drawing, kEntityBlock);
  // Releases the two dependent grips before the drawing they were made from. A test may close the
  // drawing itself but must leave these two grips to this destructor.
  ~BlockOutput() {
    ZEB_ReleaseGrip(block);
    ZEB_ReleaseGrip(blocks);
    if (ZEB_GetGripType(drawing) > 0) ZEB_ReleaseGrip(drawing);  // not closed by the test: abandoned
  }
  DrawingDatabase* db() { return dbOf(drawing); }
  // Reads a name straight from the block table. The buffer starts empty, so an access that writes
  // nothing gives an empty string.
  std::string blockName(int32_t index) {
    char name[64] = "";
    zeb_AccessTableString(kRead, db(), tf::BlockName, index, name, sizeof name);
    return name;
  }
};

TEST(BlockWriting, AnonymousNamesAreNumberedByTheirIndex) {
  BlockOutput out;
  ASSERT_NE(out.blocks, nullptr);
  EXPECT_EQ(ZEB_GetGripType(out.blocks), kGripBlockIterator);
  Grip* table = ZEB_GetTable(out.drawing, kGripBlockTable);
  // Three entries go in first, so the next block gets index 3 and the bare *U becomes *U3.
  ASSERT_EQ(ZEB_AddToTable(table, 3), 1);
  ZEB_ReleaseGrip(table);
  char name[] = "*U";
  ZEB_ClearError(out.blocks);
  // A bare *U is accepted and reported at once: the call returns 1 while kErrBadValue is raised.
  // The number goes into the table only, and the caller's buffer still reads *U.
  EXPECT_EQ(ZEB_StartBlock(out.blocks, out.block, name), 1);
  EXPECT_EQ(ZEB_GetError(out.blocks), kErrBadValue);
  EXPECT_STREQ(name, "*U");
  EXPECT_EQ(out.blockName(3), "*U3");
  int8_t flags = 0;
  zeb_AccessTableByte(kRead, out.db(), tf::BlockFlags, 3, &flags);
  // In DXF, bit 1 of the block flags marks an anonymous block.
  EXPECT_EQ(flags & 1, 1);
  ZEB_ClearError(out.blocks);
  // The full name finds the entry made above, so no error is raised and the count stays at 3 + 1 =
  // 4.
  EXPECT_EQ(ZEB_StartBlock(out.blocks, out.block, "*U3"), 1);
  EXPECT_EQ(ZEB_GetError(out.blocks), 0);
  EXPECT_EQ(zeb_TableCount(out.db(), kBlockTable), 4);
}

TEST(BlockWriting, ADefinitionIsFramedAndItsEndMadeFromAnyEntity) {
  BlockOutput out;
  EXPECT_EQ(ZEB_StartBlock(out.blocks, out.block, "door"), 1);
  Grip* line = ZEB_NewEntity(out.drawing, kEntityLine);
  EXPECT_EQ(ZEB_WriteEntity(out.blocks, line), 1);
  // The end is made from a LINE grip, yet the file gets an ENDBLK record. The change must not show
  // in the grip, which the caller still has to release as a LINE.
  EXPECT_EQ(ZEB_EndBlock(out.blocks, line), 1);
  EXPECT_EQ(ZEB_GetEntityType(line), kEntityLine) << "the caller's grip stays the caller's";
  ZEB_ReleaseGrip(line);
  // Names are matched without regard to case: door and DOOR share one entry, so the table count
  // stays 1, and the file shows both starts as DOOR.
  EXPECT_EQ(ZEB_StartBlock(out.blocks, out.block, "DOOR"), 1) << "an existing name reuses its entry";
  EXPECT_EQ(zeb_TableCount(out.db(), kBlockTable), 1);
  int32_t address = 0;
  zeb_AccessTableLong(kRead, out.db(), tf::BlockAddress, 0, &address);
  EXPECT_TRUE(address & 0x40000000);
  ASSERT_EQ(zebtest::closeOutput(out.drawing), 0);
  std::vector<std::string> blocks;
  bool inBlocks = false;
  for (const auto& [code, value] : zebtest::asciiGroups(zebtest::readFile(out.dir.path("b.dxf")))) {
    if (code == 2 && value == "BLOCKS") inBlocks = true;
    // Takes the record types and the block names within the section. DOOR appears twice because
    // each start writes a BLOCK record of its own, even when the table entry is reused.
    if (inBlocks && (code == 0 || (code == 2 && value != "BLOCKS"))) blocks.push_back(value);
    // Cleared only after the push above, so the ENDSEC that closes the section ends the list as
    // well.
    if (code == 0 && value == "ENDSEC") inBlocks = false;
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"BLOCK", "DOOR", "LINE", "ENDBLK", "BLOCK", "DOOR", "ENDSEC"}));
}

TEST(BlockWriting, WrongGripsAndMissingArgumentsAreRefused) {
  BlockOutput out;
  ZEB_ClearError(nullptr);
  EXPECT_EQ(ZEB_StartBlock(out.blocks, out.block, nullptr), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrNullArgument);
  // A drawing grip stands where the block iterator belongs. The error is not cleared between these
  // calls, since each refusal that is checked has a code different from the one before it.
  EXPECT_EQ(ZEB_StartBlock(out.drawing, out.block, "x"), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrWrongKind);
  EXPECT_EQ(ZEB_EndBlock(out.drawing, out.block), 0);
  EXPECT_EQ(ZEB_WriteEntity(out.drawing, out.drawing), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrNotEntity);
}

// ---- copying ---------------------------------------------------------------------------------------

TEST(CopyDrawing, HeaderKeepsTheDestinationsTableCountsAndCrcState) {
  zebtest::TempDir dir;
  Grip* source = ZEB_CreateDXFDrawing(dir.path("s.dxf").c_str(), 11);
  Grip* destination = ZEB_CreateDXFDrawing(dir.path("d.dxf").c_str(), 11);
  // 7 is a count that belongs to the source's APPID table. Copied over, it would make the
  // destination claim entries that it does not have.
  int32_t count = 7, kept = 0;
  double size = 3.25, copied = 0;
  zeb_AccessHeaderLong(kWrite, dbOf(source), hv::AppidCount, &count);  // APPID count
  zeb_AccessHeaderReal(kWrite, dbOf(source), hv::Textsize, &size);
  // Set to show that the mark stays behind: it tells of the source's own header, not of the values
  // copied from it.
  dbOf(source)->header->crcMismatch = 1;
  zeb_AccessHeaderLong(kRead, dbOf(destination), hv::AppidCount, &kept);
  ZEB_CopyHeader(source, destination);
  int32_t after = -1;
  zeb_AccessHeaderLong(kRead, dbOf(destination), hv::AppidCount, &after);
  EXPECT_EQ(after, kept);
  // The plain kAccessDone, and no CRC warning, shows that the mismatch mark did not come across
  // with the value.
  EXPECT_EQ(zeb_AccessHeaderReal(kRead, dbOf(destination), hv::Textsize, &copied), kAccessDone);
  EXPECT_EQ(copied, 3.25);
  // Put back before the source itself is saved, so that its close runs with an unmarked header.
  dbOf(source)->header->crcMismatch = 0;
  EXPECT_EQ(zebtest::closeOutput(source), 0);
  EXPECT_EQ(zebtest::closeOutput(destination), 0);
}

TEST(CopyDrawing, TablesCarryTheirEntriesButNoSourceBlockAddress) {
  zebtest::TempDir dir;
  Grip* source = ZEB_CreateDXFDrawing(dir.path("s.dxf").c_str(), 12);
  Grip* destination = ZEB_CreateDXFDrawing(dir.path("d.dxf").c_str(), 12);
  Grip* layers = ZEB_GetTable(source, kGripLayerTable);
  // At least 1, because a new drawing already has a layer at index 0. The block table starts
  // empty, so the block below gets index 0.
  EXPECT_GE(ZEB_AddTableEntry(layers, "WALLS"), 1);
  ZEB_ReleaseGrip(layers);
  Grip* blocks = ZEB_GetTable(source, kGripBlockTable);
  EXPECT_EQ(ZEB_AddTableEntry(blocks, "B"), 0);
  ZEB_ReleaseGrip(blocks);
  // An arbitrary place in the source's block data, which would point at nothing meaningful in the
  // destination.
  int32_t address = 1234;
  zeb_AccessTableLong(kWrite, dbOf(source), tf::BlockAddress, 0, &address);
  ZEB_CopyTables(source, destination);
  EXPECT_GE(zeb_FindTableName(dbOf(destination), "WALLS", hv::LayerCount, tf::LayerName), 0);
  EXPECT_GE(zeb_FindTableName(dbOf(destination), "STANDARD", hv::StyleCount, tf::StyleName), 0);
  EXPECT_EQ(zeb_TableCount(dbOf(destination), kBlockTable), 1);
  zeb_AccessTableLong(kRead, dbOf(destination), tf::BlockAddress, 0, &address);
  // The entry is copied, but its address becomes negative instead of 1234, since its definition
  // has not been written to the destination yet.
  EXPECT_LT(address, 0);
  // The per-layer extras are counted separately and must keep step with the layers added by the
  // copy.
  EXPECT_EQ(dbOf(destination)->extrasCount[1], zeb_TableCount(dbOf(destination), kLayerTable));
  EXPECT_EQ(zebtest::closeOutput(source), 0);
  EXPECT_EQ(zebtest::closeOutput(destination), 0);
}

// The source's block fails part way (a "TEMP" entity cannot be read): the copy is partial, so its
// close keeps the old file and reports error 20.
TEST(CopyDrawing, ASourceFailingPartWayFailsTheCopy) {
  zebtest::TempDir dir;
  const std::string source = dir.write("s.dxf",
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nTEMP\n8\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  const std::string previous = "previous contents\r\n";
  const std::string path = dir.write("d.dxf", previous);
  Grip* from = ZEB_OpenDrawing(source.c_str());
  ASSERT_NE(from, nullptr);
  Grip* to = ZEB_CreateDXFDrawing(path.c_str(), 12);
  ASSERT_NE(to, nullptr);
  // The results of the three copies are not looked at: a failure in the middle has to be
  // remembered by the destination, so that its close cannot replace the old file with half a copy.
  ZEB_CopyHeader(from, to);
  ZEB_CopyTables(from, to);
  ZEB_CopyBlocks(from, to);
  EXPECT_EQ(zebtest::closeOutput(to), kErrFinishOutput);
  EXPECT_EQ(zebtest::readFile(path), previous);
  EXPECT_EQ(zebtest::filesIn(dir.root()).size(), 2u);  // no spool left
  ZEB_CloseDrawing(from);
}

TEST(CopyDrawing, GripsThatAreNoDrawingsAreRefusedWithError3) {
  ZEB_ClearError(nullptr);
  ZEB_CopyHeader(nullptr, nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
  // Both calls are expected to raise the same code, so the first one has to be cleared for the
  // second check to prove anything.
  ZEB_ClearError(nullptr);
  ZEB_CopyBlocks(nullptr, nullptr);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
}

TEST(Precision, OutsideTwoToSixteenChangesNothing) {
  zebtest::TempDir dir;
  Grip* g = ZEB_CreateDXFDrawing(dir.path("a.dxf").c_str(), 12);
  ZEB_ClearError(nullptr);
  // 1 and 17 are the nearest values outside the range. Both are ignored without an error, and the
  // precision stays at 6.
  for (int32_t decimals : {1, 17}) ZEB_SetDXFPrecision(g, decimals);
  EXPECT_EQ(zeb_GetDxfPrecision(nullptr), 6);
  EXPECT_EQ(ZEB_GetError(nullptr), 0);
  EXPECT_EQ(zebtest::closeOutput(g), 0);
}

TEST(PrivatePointer, DrawingIteratorAndEntityGripsOnly) {
  zebtest::TempDir dir;
  Grip* g = ZEB_CreateDXFDrawing(dir.path("a.dxf").c_str(), 12);
  Grip* e = ZEB_NewEntity(g, kEntityLine);
  Grip* t = ZEB_GetTable(g, kGripLayerTable);
  // What comes back depends on the kind of grip: the cursor of a drawing, the record of an entity,
  // and null for a table grip.
  EXPECT_EQ(ZEB_GetPrivatePointer(g), static_cast<DrawingObject*>(g->object)->cursor);
  EXPECT_EQ(ZEB_GetPrivatePointer(e), zeb_EntityRecordOfGrip(e));
  EXPECT_EQ(ZEB_GetPrivatePointer(t), nullptr);
  ZEB_ReleaseGrip(t);
  ZEB_ReleaseGrip(e);
  EXPECT_EQ(zebtest::closeOutput(g), 0);
}

// ---- outside readers -------------------------------------------------------------------------------

// Every entity family in every DXF release and both forms, checked by the outside reader: it must read
// the file, its auditor must find no error, and it must see the entities written.
TEST(OutsideReaders, EzdxfReadsEveryReleaseAndForm) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ezdxf missing";
  zebtest::TempDir dir;
  const std::string script = dir.write("check.py",
                                       "import sys, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "auditor = doc.audit()\n"
                                       "names = sorted(e.dxftype() for e in doc.modelspace())\n"
                                       "print(len(auditor.errors), ' '.join(names))\n");
  for (int32_t release : {10, 11, 12}) {
    for (bool binary : {false, true}) {
      const std::string path = dir.path("r" + std::to_string(release) + (binary ? "b" : "a") + ".dxf");
      Grip* g = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), release) : ZEB_CreateDXFDrawing(path.c_str(), release);
      ASSERT_NE(g, nullptr);
      for (int32_t type : {kEntityLine, kEntityCircle, kEntityArc, kEntityText, kEntityPoint, kEntitySolid}) {
        Grip* e = ZEB_NewEntity(g, type);
        EntityRecord* r = zeb_EntityRecordOfGrip(e);
        // The text mixes a byte above 127 with a caret, which DXF text uses as an escape, and a
        // percent sign. The space after \xe9 ends the hex escape. The record holds a pointer, so
        // it is given a heap copy and not the literal.
        if (type == kEntityText) r->body.Text.String = zeb_Strdup("caf\xe9 ^ 50%");
        EXPECT_EQ(ZEB_WriteEntity(g, e), 1);
        ZEB_ReleaseGrip(e);
      }
      ASSERT_EQ(zebtest::closeOutput(g), 0);
      // The script prints the number of audit errors and then the sorted entity types, so one line
      // proves that the file loads, passes the audit and holds all six entities.
      EXPECT_EQ(zebtest::runForOutput("/usr/bin/python3 " + script + " " + path), "0 ARC CIRCLE LINE POINT SOLID TEXT\n")
          << release << (binary ? " binary" : " ascii");
    }
  }
}

// A viewport of a later release keeps its view in groups of its own; copied into a release 11 or 12
// drawing it is written with the MVIEW list that those releases need, which the outside reader loads.
TEST(OutsideReaders, AViewportFromALaterReleaseGetsItsViewList) {
  zebtest::TempDir dir;
  const std::string later = dir.write(
      "later.dxf",
      zebtest::dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
                        {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "SHEET"}, {70, "0"}, {10, "0"},
                        {20, "0"}, {0, "VIEWPORT"}, {8, "0"}, {10, "5"}, {20, "4"}, {30, "0"}, {40, "10"}, {41, "8"},
                        {68, "1"}, {69, "2"}, {12, "5"}, {22, "4"}, {45, "8"}, {0, "ENDBLK"}, {8, "0"},
                        {0, "ENDSEC"}, {0, "EOF"}}));
  // The copy is made once as DXF of release 12 and once as DWG of release 11, and both are read
  // back through the same steps.
  for (const char* leaf : {"copy.dxf", "copy.dwg"}) {
    SCOPED_TRACE(leaf);
    const std::string copy = dir.path(leaf);
    Grip* source = ZEB_OpenDrawing(later.c_str());
    ASSERT_NE(source, nullptr);
    Grip* g = std::string(leaf).ends_with(".dwg") ? ZEB_CreateDWGDrawing(copy.c_str(), 11)
                                                  : ZEB_CreateDXFDrawing(copy.c_str(), 12);
    ASSERT_NE(g, nullptr);
    ZEB_CopyTables(source, g);
    ZEB_CopyBlocks(source, g);
    ZEB_CloseDrawing(source);
    ASSERT_EQ(zebtest::closeOutput(g), 0);

    Grip* back = ZEB_OpenDrawing(copy.c_str());
    ASSERT_NE(back, nullptr);
    // SHEET is the only block in the source, so its copy is found at index 0.
    Grip* block = ZEB_OpenBlock(back, 0);
    ASSERT_NE(block, nullptr);
    std::vector<std::string> items;
    while (Grip* e = ZEB_GetNextEntity(block)) {
      if (ZEB_GetEntityType(e) == kEntityViewport) {
        XdataBuffer* x = zeb_EntityXdata(e, false);
        // Lists the group codes of the extended data in order, with the text of string groups. The
        // limit of 12 items is enough for the start of the view list and bounds the loop.
        for (zeb_RewindXdata(x); x && !zeb_IsXdataEnd(x) && items.size() < 12; zeb_NextXdata(x)) {
          const int group = zeb_GetXdataGroup(x);
          char text[300] = "";
          if (group == 1000 || group == 1001) zeb_GetXdataString(x, text, dbOf(back));
          items.push_back(std::to_string(group) + (text[0] ? std::string(" ") + text : std::string()));
          // The size is tested after the push, so this is the eighth item. Its value of 8 comes
          // from group 45 of the source viewport.
          if (group == 1040 && items.size() == 8) {
            EXPECT_EQ(zeb_GetXdataReal(x), 8);  // the view height
          }
        }
      }
      ZEB_ReleaseGrip(e);
    }
    ZEB_ReleaseGrip(block);
    ZEB_CloseDrawing(back);
    // Must stop the test on a short list, since the next check forms an iterator four items past
    // the beginning.
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 4),
              (std::vector<std::string>{"1001 ACAD", "1000 MVIEW", "1002", "1070"}));
  }
  // The skip comes this late so that the checks through the library's own reader run even where
  // ezdxf is missing.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ezdxf missing";
  const std::string check = "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                            "print(len(d.audit().errors), [e.dxftype() for e in d.blocks.get('SHEET')])\" ";
  EXPECT_EQ(zebtest::runForOutput(check + dir.path("copy.dxf")), "0 ['VIEWPORT']\n");
}

TEST(OutsideReaders, DimeReadsBothForms) {
  if (std::system("test -x /usr/bin/dxf2vrml") != 0) GTEST_SKIP() << "dime missing";
  zebtest::TempDir dir;
  for (bool binary : {false, true}) {
    const std::string path = dir.path(binary ? "b.dxf" : "a.dxf");
    Grip* g = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), 12) : ZEB_CreateDXFDrawing(path.c_str(), 12);
    Grip* line = ZEB_NewEntity(g, kEntityLine);
    zeb_EntityRecordOfGrip(line)->body.Line.Second = {3.5, 4.25, 0};
    EXPECT_EQ(ZEB_WriteEntity(g, line), 1);
    ZEB_ReleaseGrip(line);
    ASSERT_EQ(zebtest::closeOutput(g), 0);
    const std::string wrl = dir.path("out.wrl"), log = dir.path("log.txt");
    std::system(("/usr/bin/dxf2vrml " + path + " -o " + wrl + " >" + log + " 2>&1").c_str());
    // The converter's exit status is not used. An empty log shows that it had no complaint, and
    // the end point in its output shows that the line was really read.
    EXPECT_EQ(zebtest::readFile(log), "") << (binary ? "binary" : "ascii");
    EXPECT_NE(zebtest::readFile(wrl).find("3.5 4.25 0"), std::string::npos) << (binary ? "binary" : "ascii");
  }
}

TEST(OutsideReaders, EzdxfReadsRaisedReleasesInBothForms) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "ezdxf missing";
  zebtest::TempDir dir;
  for (int32_t release : {13, 14}) {
    for (bool binary : {false, true}) {
      const std::string path = dir.path("r" + std::to_string(release) + (binary ? "b" : "a") + ".dxf");
      Grip* g = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), 12) : ZEB_CreateDXFDrawing(path.c_str(), 12);
      // Created as release 12 and raised afterwards, because a create with release 13 is refused.
      ASSERT_EQ(zeb_ChangeDrawingRelease(g, release), 1);
      int32_t handling = 1;  // these releases need a handle on every entity
      unsigned char seed[8] = {0, 0, 0, 0, 0, 0, 0, 0x20};
      // Handling and the handle seed are set before the line is made and written, so that the line
      // can be given its handle.
      zeb_AccessHeaderShort(kWrite, dbOf(g), hv::Handling, &handling);
      zeb_AccessHeaderBytes(kWrite, dbOf(g), hv::Handseed, seed, 8);
      Grip* line = ZEB_NewEntity(g, kEntityLine);
      zeb_EntityRecordOfGrip(line)->body.Line.Second = {3.5, 4.25, 0};
      EXPECT_EQ(ZEB_WriteEntity(g, line), 1);
      ZEB_ReleaseGrip(line);
      ASSERT_EQ(zebtest::closeOutput(g), 0);
      const std::string command = "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                                  "l = d.modelspace()[0]; print(l.dxftype(), l.dxf.end.x)\" " + path;
      EXPECT_EQ(zebtest::runForOutput(command), "LINE 3.5\n")
          << release << (binary ? " binary" : " ascii");
    }
  }
}

}  // namespace
