/*
 * Checks file names written with drives and backslashes, first as pure text and then against real
 * files in a temporary directory. The text tests split a name into drive, path, name and
 * extension, change single parts and read the joined result. The others create files through the
 * Linux form of a path and query, move, delete or run them through the backslash form of the same
 * path. The home directory is state shared by the class, so the test that sets it also frees it.
 */
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pool_check.h"
#include "temp_dir.h"
#include "utx_fileref.h"

using FileRefs = PoolCheck;
namespace fs = std::filesystem;

namespace {

// The text is fetched from a copy because the argument is const. A null text becomes "", so an
// unset part and an empty part compare equal.
std::string str(const P_STRING& s) {
  P_STRING copy(s);
  const char* t = copy.GetASCII();
  return t == nullptr ? "" : t;
}

cFileRef fileRef(const std::string& name) { return cFileRef(P_STRING(name.c_str())); }

void touch(const std::string& path, const char* content = "x") { std::ofstream(path) << content; }

}  // namespace

// The extension starts at the first dot of the last component, so "archive.tar.gz" splits into
// "archive" and "tar.gz", and ".profile" has no name at all. A path loses its trailing backslash
// unless it is the root, and a leading ".\" is dropped.
TEST_F(FileRefs, SplitAndRebuild) {
  struct Case {
    const char* full;
    const char* drive;
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {"D:\\dir\\sub\\name.ext", "D", "\\dir\\sub", "name", "ext"},
      {"D:\\name.ext", "D", "\\", "name", "ext"},
      {"name", "", "", "name", ""},
      {"dir\\", "", "dir", "", ""},
      {"archive.tar.gz", "", "", "archive", "tar.gz"},
      {".profile", "", "", "", "profile"},
      {"name.", "", "", "name", ""},
      {"D:\\dir\\.hidden", "D", "\\dir", "", "hidden"},
      {"C:\\dir\\..", "C", "\\dir\\..", "", ""},  // a parent reference has no name
      {".\\f.txt", "", "", "f", "txt"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    cFileRef f = fileRef(c.full);
    EXPECT_EQ(str(f.GetJustDrive()), c.drive) << c.full;
    EXPECT_EQ(str(f.GetJustPath()), c.path) << c.full;
    EXPECT_EQ(str(f.GetJustName()), c.name) << c.full;
    EXPECT_EQ(str(f.GetJustExtension()), c.ext) << c.full;
  }
  cFileRef f = fileRef("D:\\dir\\sub\\name.ext");
  f.SetJustName(P_STRING("other"));
  EXPECT_EQ(str(f.GetFullName()), "D:\\dir\\sub\\other.ext");
  // An empty extension takes its dot with it.
  f.SetJustExtension(P_STRING(""));
  EXPECT_EQ(str(f.GetFullName()), "D:\\dir\\sub\\other");
  // The root path is itself a separator, so joining must not add a second one before the name.
  f.SetJustPath(P_STRING("\\"));
  EXPECT_EQ(str(f.GetFullName()), "D:\\other");
  f.SetJustDrive(P_STRING(""));
  f.SetFullPath(P_STRING("E:\\x\\y"));
  EXPECT_EQ(str(f.GetFullName()), "E:\\x\\y\\other");
  f.SetNameAndExtension(P_STRING("a.b.c"));
  EXPECT_EQ(str(f.GetFullName()), "E:\\x\\y\\a.b.c");
  P_STRING out;
  // Unlike GetJustPath, this form includes the drive and ends in a backslash, ready for a name to
  // be appended.
  f.GetFullPath(out);
  EXPECT_EQ(str(out), "E:\\x\\y\\");
  f.GetNameAndExtension(out);
  EXPECT_EQ(str(out), "a.b.c");
  cFileRef g;
  // Takes only the name part of f, "a", and leaves ".b.c" behind; the path "." then adds nothing
  // to the full name.
  g.SetJustName(f);
  g.SetJustPath(P_STRING("."));
  EXPECT_EQ(str(g.GetFullName()), "a");
}

// The new level goes behind the existing path. The root does not get a doubled backslash, and a
// bare name becomes a relative path without a leading one.
TEST_F(FileRefs, AppendingADirectoryLevel) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"D:\\dir\\f.txt", "D:\\dir\\sub\\f.txt"}, {"D:\\f.txt", "D:\\sub\\f.txt"}, {"f.txt", "sub\\f.txt"}};
  for (const Case& c : cases) {
    cFileRef f = fileRef(c.before);
    f += P_STRING("sub");
    EXPECT_EQ(str(f.GetFullName()), c.after);
  }
}

// The home directory is the path part of the reference it is set from. "D:\home" without a
// trailing backslash is a file called home in the root, so "~\docs\a.txt" becomes "D:\docs\a.txt".
// With the backslash it becomes "D:\home\docs\a.txt".
TEST_F(FileRefs, HomeExpansion) {
  struct Case {
    const char* home;
    const char* name;
    const char* full;
  } cases[] = {{"D:\\home\\", "~\\docs\\a.txt", "D:\\home\\docs\\a.txt"},
               {"D:\\home", "~\\docs\\a.txt", "D:\\docs\\a.txt"},
               {"D:\\home\\", "~a.txt", "D:\\home\\a.txt"},
               {"D:\\home\\", "plain\\a.txt", "plain\\a.txt"}};
  for (const Case& c : cases) {
    fileRef(c.home).SetHome();
    cFileRef f;
    f.SetFullName(P_STRING(c.name));
    EXPECT_EQ(str(f.GetFullName()), c.full) << c.home << " " << c.name;
    cFileRef::FreeHome();
  }
  fileRef("D:\\home\\").SetHome();
  cFileRef f = fileRef("C:\\x\\keep.me");
  // The tilde stands for drive and path together, so the old "\x" disappears as well.
  f.SetJustDrive(P_STRING("~"));
  EXPECT_EQ(str(f.GetFullName()), "D:\\home\\keep.me");
  f.SetFullPath(P_STRING("~\\in"));
  EXPECT_EQ(str(f.GetFullName()), "D:\\home\\in\\keep.me");
  cFileRef::FreeHome();
}

TEST_F(FileRefs, NamesCompareIgnoringCase) {
  EXPECT_TRUE(fileRef("D:\\A.TXT") == fileRef("d:\\a.txt"));
  EXPECT_TRUE(fileRef("D:\\A.TXT") != fileRef("d:\\b.txt"));
  cFileRef a = fileRef("x.y");
  cFileRef b;
  b = a;
  EXPECT_EQ(str(b.GetFullName()), "x.y");
}

TEST_F(FileRefs, ExistenceSizeAndAttributes) {
  TempDir d;
  touch(d.l("f.txt"), "hello");
  touch(d.l("ro.txt"));
  chmod(d.l("ro.txt").c_str(), 0444);
  cFileRef f = fileRef(d.w("f.txt")), ro = fileRef(d.w("ro.txt")), dir = fileRef(d.w("")), none = fileRef(d.w("none.txt"));
  // The two columns differ on purpose: PathExists looks at the directory part only, so it is 1 for
  // a missing file in an existing directory. A reference without a file name is never an existing
  // file.
  struct Case {
    cFileRef* file;
    eFilePermission perm;
    int file_, path;
  } cases[] = {
      {&f, eFile_Write, 1, 1}, {&ro, eFile_Read, 1, 1},   {&ro, eFile_ReadOnly, 1, 1},
      {&ro, eFile_Write, 0, 1}, {&none, eFile_Read, 0, 1}, {&dir, eFile_Read, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.file->FileExists(c.perm), c.file_) << str(c.file->GetFullName()) << " " << c.perm;
    EXPECT_EQ(c.file->PathExists(c.perm), c.path) << str(c.file->GetFullName()) << " " << c.perm;
  }
  cFileRef lost = fileRef(d.w("no\\such\\file.txt"));
  EXPECT_EQ(fileRef("Q:\\unmapped\\f.txt").FileExists(eFile_Read), 0);
  EXPECT_EQ(lost.PathExists(eFile_Read), 0);
  // Failed lookups must not leave an error code behind for the caller.
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(f.FileSize(), 5u);
  // A missing file has size 0 just like an empty one, so the size alone cannot tell them apart.
  EXPECT_EQ(none.FileSize(), 0u);
  EXPECT_NE(f.FileHaveAttribute(eFile_Normal), 0);
  EXPECT_EQ(f.FileHaveAttribute(eFile_ReadOnlyAttr), 0);
  EXPECT_NE(ro.FileHaveAttribute(eFile_ReadOnlyAttr), 0);
  fs::create_directory(d.l("sub"));
  cFileRef asDir = fileRef(d.w("sub"));
  EXPECT_NE(asDir.FileHaveAttribute(eFile_Directory), 0);
  EXPECT_EQ(asDir.FileHaveAttribute(eFile_Normal), 0);
  for (eFileAttribute a : {eFile_Hidden, eFile_System, eFile_Archive, eFile_Temporary, eFile_Compressed, eFile_Offline})
    EXPECT_EQ(f.FileHaveAttribute(a), 0) << a;
  EXPECT_EQ(none.FileHaveAttribute(eFile_Normal), 0);
  EXPECT_EQ(f.SetFileAttribute(eFile_Hidden), 0);
}

TEST_F(FileRefs, CreatePathMakesTheMissingChain) {
  TempDir d;
  fs::create_directory(d.l("a"));
  cFileRef f = fileRef(d.w("a\\b\\c\\f.txt"));
  EXPECT_EQ(f.CreatePath(), 1);
  EXPECT_TRUE(fs::is_directory(d.l("a/b/c")));
  // A 0 here means that nothing had to be created, so callers cannot take it as a missing
  // directory.
  EXPECT_EQ(f.CreatePath(), 0);  // exists already
  EXPECT_EQ(fileRef("f.txt").CreatePath(), 1);  // nothing to make
}

TEST_F(FileRefs, DeleteAndMove) {
  TempDir d;
  touch(d.l("a.txt"), "A");
  touch(d.l("taken.txt"), "T");
  cFileRef a = fileRef(d.w("a.txt")), b = fileRef(d.w("b.txt")), taken = fileRef(d.w("taken.txt"));
  // The refused move has to leave the source in place, since the next move still needs it.
  EXPECT_EQ(a.FileMove(taken), 0);  // an existing target is not replaced
  EXPECT_EQ(a.FileMove(b), 1);
  EXPECT_FALSE(fs::exists(d.l("a.txt")));
  EXPECT_EQ(b.FileDelete(), 1);
  EXPECT_EQ(b.FileDelete(), 0);
  EXPECT_EQ(errno, 0);
}

TEST_F(FileRefs, ExecutePassesArgumentsWithoutAShell) {
  TempDir d;
  std::string prog = "/usr/bin/touch";
  if (!fs::exists(prog)) prog = "/bin/touch";
  std::string winProg = prog;
  // References separate directories by backslashes, so the program's path is rewritten before it
  // is parsed.
  for (char& c : winProg)
    if (c == '/') c = '\\';
  cFileRef touchRef = fileRef(winProg);
  // Quoted, the name is one argument; a shell would have run a second command instead.
  const std::string odd = d.l("semi;touch injected");
  std::string args = "\"" + odd + "\" " + d.l("second");
  P_STRING a(args.c_str());
  EXPECT_EQ(touchRef.Execute(&a), 1);
  // Execute may return before the program has done its work, so the files are polled for up to 300
  // * 10 ms = 3 seconds.
  for (int i = 0; i < 300 && !(fs::exists(odd) && fs::exists(d.l("second"))); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_TRUE(fs::exists(d.l("second")));
  EXPECT_FALSE(fs::exists(d.l("semi")));
  EXPECT_EQ(fileRef(d.w("missing-program")).Execute(nullptr), 0);
}
