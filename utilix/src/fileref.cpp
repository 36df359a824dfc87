/*
 * Holds a path as one text, full_, and cuts it into drive, path, name and extension when a part is
 * first needed. split_ says whether the parts match full_: setFull clears it, split sets it, and
 * split does nothing while it is set. The part setters follow one order: split, change the part,
 * then rebuild, which joins full_ from the parts. A leading "~" is replaced by the drive and path
 * of the shared g_home in the setters for full names, paths and drives. The file-system calls work
 * on these texts and answer 0 on failure.
 */
#include "internal.h"
#include "utx_fileref.h"
#include <windows.h>

#include <errno.h>

#include <cstring>
#include <initializer_list>

namespace {

constexpr char kDriveSep = ':';
constexpr char kDirSep = '\\';
constexpr char kExtSep = '.';
constexpr char kHome = '~';

cFileRef g_home;

const char* textOf(const P_STRING& s) {
  const char* t = utx::text8(s);
  return t != nullptr ? t : "";
}

// An owned 8-bit copy of s (16-bit text narrowed).
void copy8(P_STRING& dst, const P_STRING& src) {
  P_STRING tmp(src);
  dst.Dup(tmp.GetASCII());
}

void setRange(P_STRING& dst, const char* text, int from, int to) {
  if (to <= from) {
    dst.Dup(static_cast<const char*>(nullptr));
    return;
  }
  P_STRING whole(text, P_REFERENCE);
  P_STRING* part = whole(from, to - from);
  if (part != nullptr) dst.Dup(*part);
  delete part;
}

// The file system reports failure through the answer; the run time's error indicator stays clear.
int failed() {
  errno = 0;
  return 0;
}

}  // namespace

cFileRef::cFileRef() : split_(0) {}
// Keeps a leading "~" as it stands, unlike SetFullName; expandHome can therefore build its helper
// object this way without recursing.
cFileRef::cFileRef(const P_STRING& name) : split_(0) { copy8(full_, name); }
cFileRef::cFileRef(const cFileRef& other)
    : full_(other.full_), name_(other.name_), ext_(other.ext_), path_(other.path_), drive_(other.drive_),
      split_(other.split_) {}
cFileRef::~cFileRef() = default;

cFileRef& cFileRef::operator=(const cFileRef& other) {
  // Going through SetFullName means that a "~" in other is expanded by the assignment, while the
  // copy constructor keeps it.
  if (this != &other) SetFullName(other);
  return *this;
}

void cFileRef::setFull(const char* text) {
  full_.Dup(text);
  split_ = 0;
}

// Puts the 8-bit text of `value` into `text`; a value starting with "~" is home-expanded instead
// (true: nothing left to do).
bool cFileRef::expandedAtHome(const P_STRING& value, P_STRING& text, bool takeName) {
  copy8(text, value);
  const char* t = utx::text8(text);
  if (t == nullptr || t[0] != kHome) return false;
  expandHome(t, takeName);
  return true;
}

void cFileRef::SetFullName(const P_STRING& name) {
  P_STRING t;
  if (!expandedAtHome(name, t, true)) setFull(utx::text8(t));
}

void cFileRef::SetFullName(const cFileRef& other) {
  if (this != &other) SetFullName(other.full_);
}

const P_STRING& cFileRef::GetFullName() const { return full_; }

// Cuts "C:\a\b.txt" into drive C, path \a, name b and extension txt; "C:\a\" has path \a and no
// name.
void cFileRef::split() {
  if (split_) return;
  split_ = 1;
  for (P_STRING* p : {&name_, &ext_, &path_, &drive_}) p->Dup(static_cast<const char*>(nullptr));
  const char* f = textOf(full_);
  const int n = static_cast<int>(std::strlen(f));
  if (n == 0) return;
  const char* colon = std::strchr(f, kDriveSep);
  const int rest = colon != nullptr ? static_cast<int>(colon - f) + 1 : 0;
  if (colon != nullptr) setRange(drive_, f, 0, rest - 1);
  const char* lastSep = std::strrchr(f, kDirSep);
  const int b = lastSep != nullptr ? static_cast<int>(lastSep - f) : -1;
  // The search starts at the last separator, so dots in directory names before it do not count,
  // and it takes the first dot: "a.tar.gz" gives name a and extension tar.gz.
  const char* dot = std::strchr(f + (b < 0 ? 0 : b), kExtSep);
  int d = dot != nullptr ? static_cast<int>(dot - f) : n;
  // Two dots in a row mark a parent reference such as "..\..", which is kept whole as a path.
  const bool parent = d < n - 1 && f[d + 1] == kExtSep;
  if (parent) d = n;
  else setRange(ext_, f, d + 1, n);
  auto setPath = [&](int to) {
    // A separator right behind the drive is the root, which is stored as "\"; the plain range
    // would be empty.
    if (to == rest) path_.Dup("\\");
    else setRange(path_, f, rest, to);
  };
  if (parent) {
    setRange(path_, f, rest, n);
  } else if (f[n - 1] == kDirSep) {
    setPath(b);
  } else if (b < 0) {
    setRange(name_, f, rest, d);
  } else {
    setPath(b);
    if (d != b + 1) setRange(name_, f, b + 1, d);
  }
  // The current directory is stored as an empty path, so ".\x" is rebuilt as "x".
  if (path_.Equal(".")) path_.Dup(static_cast<const char*>(nullptr));
}

void cFileRef::rebuild() {
  P_STRING f;
  if (drive_.Length() > 0) {
    f.Concat(drive_);
    f.Concat(":");
  }
  if (path_.Equal("\\")) {
    f.Concat("\\");
  } else if (path_.Length() > 0) {
    f.Concat(path_);
    f.Concat("\\");
  }
  f.Concat(name_);
  if (ext_.Length() > 0) {
    f.Concat(".");
    f.Concat(ext_);
  }
  full_.Dup(f);
  // The parts are the source here, so split must not cut them again from full_.
  split_ = 1;
}

// "~" and one following separator stand for the home's drive and path.
void cFileRef::expandHome(const char* text, bool takeName) {
  // Splitting first saves this object's own name and extension, which are kept when takeName is
  // false, before drive and path are replaced.
  split();
  g_home.split();
  drive_.Dup(g_home.drive_);
  path_.Dup(g_home.path_);
  const char* r = text + 1;
  if (*r == kDirSep) ++r;
  // A directory text keeps its last level: it is split as a path, not as a file name.
  P_STRING restText(r);
  if (!takeName && restText.Length() > 0 && r[restText.Length() - 1] != kDirSep) restText.Concat("\\");
  cFileRef rest(restText);
  rest.split();
  P_STRING dir;
  GetFullPath(dir);
  if (dir.Length() == 0 || textOf(dir)[dir.Length() - 1] != kDirSep) dir.Concat("\\");
  dir.Concat(rest.path_);
  // dir holds no "~" any more, so this takes drive and path from it
  SetFullPath(dir);
  if (takeName) {
    name_.Dup(rest.name_);
    ext_.Dup(rest.ext_);
  }
  rebuild();
}

const P_STRING& cFileRef::GetJustName() {
  split();
  return name_;
}
const P_STRING& cFileRef::GetJustExtension() {
  split();
  return ext_;
}
const P_STRING& cFileRef::GetJustPath() {
  split();
  return path_;
}
const P_STRING& cFileRef::GetJustDrive() {
  split();
  return drive_;
}

void cFileRef::SetJustName(const P_STRING& name) {
  split();
  copy8(name_, name);
  rebuild();
}
void cFileRef::SetJustName(cFileRef& other) { SetJustName(other.GetJustName()); }
void cFileRef::SetJustExtension(const P_STRING& ext) {
  split();
  copy8(ext_, ext);
  rebuild();
}
void cFileRef::SetJustExtension(cFileRef& other) { SetJustExtension(other.GetJustExtension()); }

// The text is stored as given, so it should carry no trailing separator: rebuild adds one of its
// own. With "~" the drive changes too.
void cFileRef::SetJustPath(const P_STRING& path) {
  P_STRING t;
  if (expandedAtHome(path, t, false)) return;
  split();
  path_.Dup(t);
  if (path_.Equal(".")) path_.Dup(static_cast<const char*>(nullptr));
  rebuild();
}
void cFileRef::SetJustPath(cFileRef& other) { SetJustPath(other.GetJustPath()); }

void cFileRef::SetJustDrive(const P_STRING& drive) {
  P_STRING t;
  if (expandedAtHome(drive, t, false)) return;
  split();
  drive_.Dup(t);
  rebuild();
}
void cFileRef::SetJustDrive(cFileRef& other) { SetJustDrive(other.GetJustDrive()); }

void cFileRef::SetFullPath(const P_STRING& dir) {
  P_STRING text;
  if (expandedAtHome(dir, text, false)) return;
  split();
  // Without the closing separator, split would take the last level for a file name: "C:\a" would
  // give path "\" and name a.
  if (text.Length() == 0 || utx::text8(text)[text.Length() - 1] != kDirSep) text.Concat("\\");
  cFileRef parts(text);
  parts.split();
  drive_.Dup(parts.drive_);
  path_.Dup(parts.path_);
  rebuild();
}

void cFileRef::SetFullPath(cFileRef& other) {
  P_STRING dir;
  other.GetFullPath(dir);
  SetFullPath(dir);
}

void cFileRef::SetNameAndExtension(const P_STRING& text) {
  cFileRef parts(text);
  parts.split();
  split();
  name_.Dup(parts.name_);
  ext_.Dup(parts.ext_);
  rebuild();
}

void cFileRef::SetNameAndExtension(cFileRef& other) {
  P_STRING text;
  other.GetNameAndExtension(text);
  SetNameAndExtension(text);
}

cFileRef& cFileRef::operator+=(const P_STRING& dir) {
  split();
  // One level down: the root and an empty (relative) path take no extra separator.
  P_STRING p;
  // Path "\a" plus "b" gives "\a\b", the root gives "\b" and an empty path gives "b".
  if (path_.Length() > 0 && !path_.Equal("\\")) p.Dup(path_);
  if (path_.Length() > 0) p.Concat("\\");
  p.Concat(dir);
  path_.Dup(p);
  rebuild();
  return *this;
}

// A non-empty path ends with a separator here, so that a later split sees the last level as a
// directory; a bare drive gives "C:" alone.
void cFileRef::GetFullPath(P_STRING& out) {
  split();
  P_STRING r;
  if (drive_.Length() > 0) {
    r.Concat(drive_);
    r.Concat(":");
  }
  if (path_.Equal("\\")) {
    r.Concat("\\");
  } else if (path_.Length() > 0) {
    r.Concat(path_);
    r.Concat("\\");
  }
  out.Dup(r);
}

void cFileRef::GetNameAndExtension(P_STRING& out) {
  split();
  P_STRING r(name_);
  if (ext_.Length() > 0) {
    r.Concat(".");
    r.Concat(ext_);
  }
  out.Dup(r);
}

int cFileRef::operator==(const cFileRef& other) const { return full_.KindaEqual(other.full_); }
int cFileRef::operator!=(const cFileRef& other) const { return !(*this == other); }

namespace {

// The existence tests: 1 when the entry exists, is (or is not) a directory, and a read-only entry is
// accepted by the permission.
int entryExists(const char* name, bool wantDirectory, eFilePermission permission) {
  DWORD a = GetFileAttributesA(name);
  if (a == INVALID_FILE_ATTRIBUTES) return failed();
  if (((a & FILE_ATTRIBUTE_DIRECTORY) != 0) != wantDirectory) return 0;
  if ((a & FILE_ATTRIBUTE_READONLY) != 0 && permission != eFile_Read && permission != eFile_ReadOnly) return 0;
  return 1;
}

}  // namespace

int cFileRef::FileExists(eFilePermission permission) { return entryExists(textOf(full_), false, permission); }

int cFileRef::PathExists(eFilePermission permission) {
  // The name part is left out: for "C:\a\b.txt" the directory tested is "C:\a\".
  P_STRING dir;
  GetFullPath(dir);
  return entryExists(textOf(dir), true, permission);
}

int cFileRef::FileDelete() { return DeleteFileA(textOf(full_)) ? 1 : failed(); }

int cFileRef::FileMove(cFileRef& target) {
  return MoveFileA(textOf(full_), textOf(target.full_)) ? 1 : failed();
}

int cFileRef::CreatePath() {
  split();
  if (path_.Length() <= 1) return 1;
  P_STRING dir;
  GetFullPath(dir);  // ends with a separator
  const char* d = textOf(dir);
  // Starting at length - 2 steps over the closing separator: "C:\a\b\" is cut to the parent
  // "C:\a\".
  int cut = dir.Length() - 2;
  while (cut >= 0 && d[cut] != kDirSep) --cut;
  P_STRING parentText;
  setRange(parentText, d, 0, cut + 1);
  cFileRef parent;
  parent.SetFullPath(parentText);
  // Missing parents are made from the top down; an existing parent or the root ends the recursion.
  // Windows refuses to create a directory that already exists, so the answer is then 0 and callers
  // test PathExists first.
  if (parent.PathExists(eFile_Read) || parent.CreatePath())
    return CreateDirectoryA(d, nullptr) ? 1 : failed();
  return 0;
}

// Both an empty file and a failure give 0, so the result alone does not tell them apart.
uint32_t cFileRef::FileSize() {
  int fd = _open(textOf(full_), _O_RDONLY | _O_BINARY);
  if (fd < 0) return failed();
  long size = _lseek(fd, 0, SEEK_END_);
  _close(fd);
  return size < 0 ? failed() : static_cast<uint32_t>(size);
}

int cFileRef::FileHaveAttribute(eFileAttribute attribute) {
  DWORD a = GetFileAttributesA(textOf(full_));
  if (a == INVALID_FILE_ATTRIBUTES) return failed();
  // Indexed by the attribute's value, so the order has to follow eFileAttribute.
  static constexpr DWORD kBits[] = {0,
                                    FILE_ATTRIBUTE_READONLY,
                                    FILE_ATTRIBUTE_HIDDEN,
                                    FILE_ATTRIBUTE_SYSTEM,
                                    FILE_ATTRIBUTE_DIRECTORY,
                                    FILE_ATTRIBUTE_ARCHIVE,
                                    FILE_ATTRIBUTE_TEMPORARY,
                                    FILE_ATTRIBUTE_COMPRESSED,
                                    FILE_ATTRIBUTE_OFFLINE};
  if (attribute == eFile_Normal) {
    // A file still counts as normal when it is read-only, archived or compressed.
    constexpr DWORD special = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE;
    return a == 0 || (a & special) == 0;
  }
  if (attribute < 0 || attribute > eFile_Offline) return 0;
  return (a & kBits[attribute]) != 0;
}

int cFileRef::SetFileAttribute(eFileAttribute) { return 0; }

int cFileRef::Execute(P_STRING* args) {
  // The program's own name first, then the arguments split as a command line would be; no shell
  // sees them, so nothing in them can change what is run.
  int count = 0;
  P_STRING argText;
  if (args != nullptr) copy8(argText, *args);
  char** list = argText.Length() > 0 ? MakeArgList(const_cast<char*>(textOf(argText)), &count) : nullptr;
  // Two extra slots: the program name in front and the null that ends the list, which the zeroed
  // block supplies. Three arguments take five slots.
  auto** argv = static_cast<const char**>(MP_Calloc(static_cast<std::size_t>(count) + 2, sizeof(char*), nullptr));
  if (argv == nullptr) {
    DestroyArgList(list);
    return failed();
  }
  argv[0] = textOf(full_);
  for (int i = 0; i < count; ++i) argv[i + 1] = list[i];
  // _P_NOWAIT returns once the process is started, so 1 says nothing about how it ended. argv
  // borrows the strings in list, so they are freed afterwards.
  intptr_t started = full_.Length() > 0 ? _spawnv(_P_NOWAIT, textOf(full_), argv) : -1;
  MP_Free(argv);
  DestroyArgList(list);
  return started != -1 ? 1 : failed();
}

void cFileRef::SetHome() { g_home.SetFullName(full_); }

void cFileRef::FreeHome() {
  g_home.full_.Dup(static_cast<const char*>(nullptr));
  if (g_home.split_)
    for (P_STRING* p : {&g_home.name_, &g_home.ext_, &g_home.path_, &g_home.drive_})
      p->Dup(static_cast<const char*>(nullptr));
  // With full_ empty, the next use cuts an empty text and "~" stands for the root.
  g_home.split_ = 0;
}
