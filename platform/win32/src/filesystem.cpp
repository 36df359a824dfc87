// Names in the file system: attributes, deletion, moving, copying, directories, directory listings, and
// the run time's calls on names.
#include "kernel_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

using namespace w32;

namespace {

// Only the owner's write bit counts: 0466 is read-only although group and others may write.
bool ReadOnly(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

DWORD Attributes(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  // Devices, pipes and sockets: names that hold no file.
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
    a |= FILE_ATTRIBUTE_DEVICE;
  if (ReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL stands for the absence of the other attributes and is not combined with
  // them.
  return a != 0 ? a : FILE_ATTRIBUTE_NORMAL;
}

// Resolves a name and reads its status; failures set the last error.
bool StatName(const char* name, ResolvedPath& r, struct stat& st) {
  if (!ResolveOrFail(name, r)) return false;
  if (stat(r.native.c_str(), &st) == 0) return true;
  SetLastError(errno == ENOENT ? MissingError(r.native) : ErrorFromErrno(errno));
  return false;
}

// The Unix epoch, 0 seconds, becomes 116444736000000000, and 250 nanoseconds add 2. The value is
// then split into its low and high 32 bits.
FILETIME FileTime(const struct timespec& t) {
  // 100-nanosecond intervals since 1601-01-01.
  uint64_t v = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v & 0xffffffffu), static_cast<DWORD>(v >> 32)};
}

// Windows wildcard matching: '*' any run, '?' one character, letters ignoring case. Only the last '*' is
// ever retried, so a mask of many stars costs no more than the name times the mask.
bool Matches(const char* mask, const char* name) {
  // `a` comes from the mask, so a '?' in the name is an ordinary character. The casts matter
  // because tolower is undefined for negative values other than EOF.
  auto same = [](char a, char b) {
    return a == '?' || std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  const char *star = nullptr, *resume = nullptr;
  while (*name != '\0') {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask != '\0' && same(*mask, *name)) {
      ++mask;
      ++name;
    } else if (star != nullptr) {
      // The last star takes one more character and the rest of the mask starts again. With "*ab"
      // on "aab", the 'b' meets the second 'a', so the star takes the first 'a' and "ab" then
      // matches.
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  // What is left of the mask after trailing stars must be empty: "abc*" matches "abc", but "abc?"
  // does not, since '?' needs a character.
  return *mask == '\0';
}

struct FindEntry {
  std::string name;
  struct stat st;
};
// A listing is read whole by FindFirstFileA, so later changes in the directory do not show. `next`
// is the index of the entry FindNextFileA hands out next.
struct FindList {
  std::vector<FindEntry> entries;
  size_t next = 0;
};
HandleTable<std::shared_ptr<FindList>> g_finds(2);

// The name must be shorter than MAX_PATH, since the copy at the end has no check of its own;
// FindFirstFileA skips longer ones. The creation time is taken from st_ctim, which a chmod also
// moves.
void Fill(const FindEntry& e, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = Attributes(e.st);
  data->ftCreationTime = FileTime(e.st.st_ctim);
  data->ftLastAccessTime = FileTime(e.st.st_atim);
  data->ftLastWriteTime = FileTime(e.st.st_mtim);
  uint64_t size = S_ISDIR(e.st.st_mode) ? 0 : static_cast<uint64_t>(e.st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xffffffffu);
  std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

// Inode numbers are unique only within one device, so both must agree.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

BOOL Move(LPCSTR from, LPCSTR to, bool replace) {
  ResolvedPath src, dst;
  struct stat sst, dstat;
  if (!StatName(from, src, sst) || !ResolveOrFail(to, dst)) return FALSE;
  // lstat sees a symbolic link itself, so a link whose target is gone still counts as an existing
  // name.
  bool exists = lstat(dst.native.c_str(), &dstat) == 0;
  if (exists && SameFile(sst, dstat)) {
    // The same file under another case: rename it to the name as given.
    size_t cut = dst.windows.find_last_of("\\/");
    // The directory part stays and only the last component changes: if the path resolved to
    // "readme.txt" and "README.TXT" was asked for, the rename goes to "README.TXT". Without a
    // separator, npos + 1 is 0 and the whole name is taken.
    dst.native = dst.native.substr(0, dst.native.rfind('/') + 1) + dst.windows.substr(cut + 1);
    exists = false;
  }
  // Replacing works between files only; a directory on either side is refused even when `replace`
  // is set.
  if (exists && (!replace || S_ISDIR(dstat.st_mode) || S_ISDIR(sst.st_mode))) return Fail(ERROR_ALREADY_EXISTS, FALSE);
  if (exists && ReadOnly(dstat)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  int flags = exists ? 0 : RENAME_NOREPLACE;  // nothing may appear under the new name meanwhile
  int r = renameat2(AT_FDCWD, src.native.c_str(), AT_FDCWD, dst.native.c_str(), flags);
  // The comma expression sets errno and yields -1, so a name found by the test ends in the same
  // branch as a refusal by renameat2.
  if (r != 0 && errno == EINVAL && flags != 0)  // a file system without the flag: test, then rename
    r = lstat(dst.native.c_str(), &dstat) == 0 ? (errno = EEXIST, -1) : rename(src.native.c_str(), dst.native.c_str());
  if (r != 0) {
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS, FALSE);
    // The source was found by StatName above, so ENOENT is put down to the directory of the new
    // name.
    if (errno == ENOENT) return Fail(MissingError(dst.native), FALSE);
    return FailErrno(FALSE, true);
  }
  return TRUE;
}

// Serves the C run time calls below, which report through errno. Codes not listed, among them both
// "not found" ones, become ENOENT.
int ErrnoFromError(DWORD error) {
  switch (error) {
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    default: return ENOENT;
  }
}

}  // namespace

namespace w32 {
// For "/a/b/c.txt" the answer is ERROR_FILE_NOT_FOUND when /a/b is a directory and
// ERROR_PATH_NOT_FOUND otherwise. A name without a parent, or directly under the root, needs no
// test.
DWORD MissingError(const std::string& native) {
  size_t cut = native.rfind('/');
  if (cut == std::string::npos || cut == 0) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  return stat(native.substr(0, cut).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                                : ERROR_PATH_NOT_FOUND;
}
}  // namespace w32

extern "C" {

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  ResolvedPath r;
  struct stat st;
  if (!StatName(fileName, r, st)) return INVALID_FILE_ATTRIBUTES;
  return Attributes(st);
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  ResolvedPath r;
  struct stat st;
  if (!StatName(fileName, r, st)) return FALSE;
  mode_t mode = st.st_mode & 07777;
  // Setting the attribute clears all three write bits, so 0664 becomes 0444; taking it away gives
  // back the owner's bit alone, so 0444 becomes 0644. A file that is already writable keeps its
  // mode, and the other attributes are ignored.
  mode_t wanted = attributes & FILE_ATTRIBUTE_READONLY ? mode & ~static_cast<mode_t>(0222)
                  : ReadOnly(st)                        ? mode | S_IWUSR
                                                        : mode;
  // With nothing to change chmod is skipped, so the call succeeds even for a caller who may not
  // change the mode.
  if (wanted != mode && chmod(r.native.c_str(), wanted) != 0) return FailErrno(FALSE);
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  ResolvedPath r;
  struct stat st;
  if (!ResolveOrFail(fileName, r)) return FALSE;
  // lstat, because unlink removes a link and not its target; a link to a missing file can be
  // deleted too.
  if (lstat(r.native.c_str(), &st) != 0)
    return Fail(errno == ENOENT ? MissingError(r.native) : ErrorFromErrno(errno), FALSE);
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // Linux asks for write permission on the directory, not on the file, so unlink would remove a
  // read-only file without this test. The mode of a link says nothing about its target and is left
  // out.
  if (!S_ISLNK(st.st_mode) && ReadOnly(st)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (unlink(r.native.c_str()) != 0) return FailErrno(FALSE);
  return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) { return Move(existingFileName, newFileName, false); }

BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  return Move(existingFileName, newFileName, flags & MOVEFILE_REPLACE_EXISTING);
}

BOOL WINAPI CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
  ResolvedPath src, dst;
  struct stat sst, dstat;
  if (!StatName(existingFileName, src, sst) || !ResolveOrFail(newFileName, dst)) return FALSE;
  if (S_ISDIR(sst.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (stat(dst.native.c_str(), &dstat) == 0) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS, FALSE);
    if (S_ISDIR(dstat.st_mode) || ReadOnly(dstat)) return Fail(ERROR_ACCESS_DENIED, FALSE);
    // Must come before the destination is opened: O_TRUNC would empty the source before a byte was
    // read.
    if (SameFile(sst, dstat)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  }
  int in = FileOpen(src.native.c_str(), O_RDONLY, 0);
  if (in < 0) return FailErrno(FALSE);
  // O_EXCL repeats the existence test at the open, for a file that appears after the stat above.
  int flags = O_WRONLY | O_CREAT | O_TRUNC | (failIfExists ? O_EXCL | O_NOFOLLOW : 0);
  int out = FileOpen(dst.native.c_str(), flags, sst.st_mode & 0777);
  if (out < 0) {
    // Taken before FileClose, which may change errno.
    DWORD error = errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, true);
    FileClose(in);
    return Fail(error, FALSE);
  }
  DWORD error = NO_ERROR;
  char buffer[65536];
  for (;;) {
    ssize_t n = FileRead(in, buffer, sizeof buffer);
    if (n < 0) error = ErrorFromErrno(errno);
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && error == NO_ERROR;) {
      ssize_t w = FileWrite(out, buffer + done, static_cast<size_t>(n - done));
      // A write of 0 bytes sets no errno and makes no progress; counting it as a full disk ends
      // the loop.
      if (w <= 0) error = ErrorFromErrno(w < 0 ? errno : ENOSPC, true);
      else done += w;
    }
    if (error != NO_ERROR) break;
  }
  // Closing can report a write that failed late, so its result decides the outcome too, unless an
  // earlier error is already held.
  if (FileClose(out) != 0 && error == NO_ERROR) error = ErrorFromErrno(errno, true);
  FileClose(in);
  if (error != NO_ERROR) {
    unlink(dst.native.c_str());  // no half-copied file is left under the new name
    return Fail(error, FALSE);
  }
  // The mode given at creation passes through the umask, and an existing destination keeps its old
  // one. Under umask 022 a source of 0666 would arrive as 0644; this sets the source's bits
  // exactly, read-only included.
  fchmodat(AT_FDCWD, dst.native.c_str(), sst.st_mode & 07777, 0);
  return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes) {
  (void)securityAttributes;
  ResolvedPath r;
  if (!ResolveOrFail(pathName, r)) return FALSE;
  if (mkdir(r.native.c_str(), 0777) != 0) {
    // The new directory itself need not exist, so ENOENT is reported as a missing path.
    if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    return FailErrno(FALSE);
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR pathName) {
  ResolvedPath r;
  struct stat st;
  if (!StatName(pathName, r, st)) return FALSE;
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
  if (rmdir(r.native.c_str()) != 0) return FailErrno(FALSE);
  return TRUE;
}

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (fileName == nullptr || findData == nullptr) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string pattern = fileName;
  // "C:\src\*.c" splits into the directory "C:\src\" and the mask "*.c", and "C:*.c" into "C:" and
  // "*.c". A pattern that ends in a separator leaves an empty mask and finds nothing.
  size_t cut = pattern.find_last_of("\\/:");
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  std::string dir = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
  if (mask.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (mask == "*.*") mask = "*";  // every name, also those without a dot
  ResolvedPath r;
  if (!ResolveOrFail(dir.c_str(), r)) return INVALID_HANDLE_VALUE;
  if (r.windows.size() + mask.size() >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE, INVALID_HANDLE_VALUE);
  DIR* d = opendir(r.native.c_str());
  if (d == nullptr) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  // A drive root such as "C:\" has three characters; "." and ".." are left out of its listing.
  bool atRoot = r.windows.size() <= 3 || r.windows == "/";
  auto list = std::make_shared<FindList>();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (atRoot && (name == "." || name == "..")) continue;
    if (name.size() >= MAX_PATH || !Matches(mask.c_str(), name.c_str())) continue;
    FindEntry entry{name, {}};
    // The status follows links, so a link without a target is skipped, as is a file deleted since
    // readdir named it.
    if (fstatat(dirfd(d), name.c_str(), &entry.st, 0) != 0) continue;
    list->entries.push_back(entry);
  }
  closedir(d);
  if (list->entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  // readdir promises no order. Names that differ only in case, such as "Makefile" and "makefile",
  // compare equal at first and are then ordered by their bytes, so the sequence is definite.
  std::sort(list->entries.begin(), list->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    int c = CompareNoCase(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  Fill(list->entries[0], findData);
  // Entry 0 has just been handed out.
  list->next = 1;
  HANDLE h = g_finds.Add(list);
  if (h == INVALID_HANDLE_VALUE) return Fail(ERROR_NOT_ENOUGH_MEMORY, INVALID_HANDLE_VALUE);
  SetLastError(NO_ERROR);
  return h;
}

BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  if (findData == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  bool more = false;
  // Two outcomes are kept apart: With answers false for an unknown handle, while `more` stays
  // false at the end of the list.
  if (!g_finds.With(findFile, [&](std::shared_ptr<FindList>& list) {
        if (list->next < list->entries.size()) {
          Fill(list->entries[list->next++], findData);
          more = true;
        }
      }))
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  return more ? TRUE : Fail(ERROR_NO_MORE_FILES, FALSE);
}

BOOL WINAPI FindClose(HANDLE findFile) {
  std::shared_ptr<FindList> list;
  return g_finds.Remove(findFile, list) ? TRUE : Fail(ERROR_INVALID_HANDLE, FALSE);
}

// ---- C run time ----

int _access(const char* path, int mode) {
  // Only the bits 2 (write) and 4 (read) are accepted; a mode of 1 gives EINVAL.
  if (mode & ~6) {
    errno = EINVAL;
    return -1;
  }
  ResolvedPath r;
  struct stat st;
  if (!StatName(path, r, st)) {
    errno = ErrnoFromError(GetLastError());
    return -1;
  }
  // Directories are only tested for existence; every file can be read.
  if ((mode & 2) && !S_ISDIR(st.st_mode) && ReadOnly(st)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int _unlink(const char* filename) {
  if (DeleteFileA(filename)) return 0;
  errno = ErrnoFromError(GetLastError());
  return -1;
}

int _mkdir(const char* dirname) {
  if (CreateDirectoryA(dirname, nullptr)) return 0;
  errno = ErrnoFromError(GetLastError());
  return -1;
}

int _stat(const char* path, struct _stat* buffer) {
  ResolvedPath r;
  struct stat st;
  if (buffer == nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (!StatName(path, r, st)) {
    errno = ErrnoFromError(GetLastError());
    return -1;
  }
  if (!S_ISDIR(st.st_mode) && st.st_size > LONG_MAX) {
    errno = EOVERFLOW;
    return -1;
  }
  std::memset(buffer, 0, sizeof *buffer);
  unsigned mode = (S_ISDIR(st.st_mode) ? _S_IFDIR | _S_IEXEC : _S_IFREG) | _S_IREAD | (ReadOnly(st) ? 0 : _S_IWRITE);
  // The owner's bits are repeated for group and others: a writable file has 0600 and ends as 0666,
  // a read-only one as 0444, a writable directory as 0777.
  buffer->st_mode = static_cast<uint16_t>(mode | (mode & 0700) >> 3 | (mode & 0700) >> 6);
  // The drive as a number, counted from an upper-case letter: "C:" gives 2. A path without a drive
  // gives 0.
  buffer->st_dev = buffer->st_rdev = r.windows.size() > 1 && r.windows[1] == ':' ? r.windows[0] - 'A' : 0;
  buffer->st_nlink = 1;
  buffer->st_size = S_ISDIR(st.st_mode) ? 0 : static_cast<long>(st.st_size);
  buffer->st_atime = st.st_atim.tv_sec;
  buffer->st_mtime = st.st_mtim.tv_sec;
  buffer->st_ctime = st.st_ctim.tv_sec;
  return 0;
}

}  // extern "C"
