// The Windows path model: drive map, share map, current drive and a current directory per drive, and the
// conversion of Windows paths into Linux paths at the moment of use.
#include "kernel_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace w32 {
namespace {

using Components = std::vector<std::string>;

// Where a path is rooted: a drive, a UNC share, or the Linux root.
enum class Root { Drive, Share, Linux };

// `parts` holds names with "." and ".." already applied: "C:\a\..\b" parses to drive 2 and parts
// {"b"}. Nothing here says that the drive is mapped or that the path exists.
struct Location {
  Root root = Root::Drive;
  int drive = 2;       // 0 = A:
  std::string server;  // for Root::Share, as given
  std::string share;
  Components parts;    // below the root
  bool trailingSeparator = false;
};

struct PathState {
  bool ready = false;
  std::string drives[26];   // Linux directory of each drive ("" = not mapped); no final slash except "/"
  Components driveDirs[26];  // current directory of each drive
  Location current;          // the current directory; for a drive its parts live in driveDirs
  std::map<std::string, std::string> shares;  // "server\share" in lower case -> Linux directory
  std::string windowsDir;    // set by w32_SetWindowsDirectory ("" = not set)
};

// Guards g_state. The helpers that take a PathState expect the caller to hold this lock. It is not
// recursive, so code holding it must not call Resolve, GetFullPathNameA or other functions that
// lock it again.
std::mutex g_lock;
PathState g_state;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Both separators count and empty pieces are dropped, so "\a//b\" gives {"a", "b"} and "/" gives
// an empty list.
Components Split(const char* p) {
  Components parts;
  std::string piece;
  for (;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (!piece.empty()) parts.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return parts;
}

// Applies "." and ".." (".." at a root stays at the root, as on Windows).
void Append(Components& base, const Components& more) {
  for (const std::string& c : more) {
    if (c == ".") continue;
    if (c == "..") {
      if (!base.empty()) base.pop_back();
      continue;
    }
    base.push_back(c);
  }
}

std::string Join(const Components& parts, char separator) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += separator;
    s += parts[i];
  }
  return s;
}

// A relative directory is taken from the Linux process's own working directory, not from the
// current directory of the path model. The result starts with "/" and has no other final slash, so
// it is never empty; an empty string can therefore mean "not mapped".
std::string AbsoluteLinuxDir(const char* dir) {
  std::string d = dir;
  if (d[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) d = std::string(cwd) + "/" + d;
  }
  Components parts;
  Append(parts, Split(d.c_str()));
  return "/" + Join(parts, '/');
}

// The drive whose Linux directory holds the Linux path, the longest such directory winning; -1 when none.
int DriveHolding(const PathState& st, const Components& linuxParts, Components& rest) {
  int best = -1;
  size_t bestDepth = 0;
  for (int d = 0; d < 26; ++d) {
    if (st.drives[d].empty()) continue;
    Components root = Split(st.drives[d].c_str());
    // A drive mapped to "/" has no components and holds every path, so any deeper drive beats it:
    // with C: on "/" and D: on "/data", "/data/x" goes to D: with {"x"} left over. At equal depth
    // the lower letter stays.
    if (root.size() > linuxParts.size() || (best >= 0 && root.size() <= bestDepth)) continue;
    bool inside = true;
    for (size_t i = 0; i < root.size() && inside; ++i) inside = root[i] == linuxParts[i];
    if (inside) {
      best = d;
      bestDepth = root.size();
    }
  }
  if (best >= 0) rest.assign(linuxParts.begin() + static_cast<long>(bestDepth), linuxParts.end());
  return best;
}

// Runs once, on first use, with g_lock held. Drive C: starts as the whole Linux tree, with the
// process's working directory as its current directory.
void Init(PathState& st) {
  if (st.ready) return;
  st.ready = true;
  st.drives[2] = "/";
  st.current = Location{};
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) != nullptr) Append(st.driveDirs[2], Split(cwd));
}

// Windows refuses these characters in names; ':' is allowed only after a drive letter.
bool ValidName(const char* p) {
  for (const char* q = p; *q; ++q) {
    unsigned char c = static_cast<unsigned char>(*q);
    if (c < 32 || std::strchr("<>\"|?*", c) != nullptr) return false;
    // The colon passes only as the second character after a letter, so "C:x" is accepted while
    // "ab:c" and "C:a:b" are refused.
    if (c == ':' && !(q == p + 1 && std::isalpha(static_cast<unsigned char>(p[0])))) return false;
  }
  return true;
}

// Parses a path into a full location, against the current directory. Touches no file.
bool Parse(const PathState& st, const char* p, Location& out, DWORD* error) {
  if (p == nullptr || *p == '\0') {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  // This limits the text as given. A short relative path can still grow past the limit once joined
  // to the current directory, so callers measure the full form again.
  if (std::strlen(p) >= MAX_PATH) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  if (!ValidName(p)) {
    *error = ERROR_INVALID_NAME;
    return false;
  }
  out = Location{};
  const char* rest;
  // Only a single leading "/" means a Linux path. "\dir" falls through to the last branch and
  // starts at the root of the current drive or share.
  if (p[0] == '/' && !IsSeparator(p[1])) {  // a plain Linux path
    out.root = Root::Linux;
    rest = p;
  } else if (IsSeparator(p[0]) && IsSeparator(p[1])) {  // \\server\share\...
    const char* q = p + 2;
    while (*q && !IsSeparator(*q)) out.server += *q++;
    if (*q) ++q;
    while (*q && !IsSeparator(*q)) out.share += *q++;
    if (out.server.empty() || out.share.empty()) {
      *error = ERROR_BAD_PATHNAME;
      return false;
    }
    out.root = Root::Share;
    rest = q;
  } else if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    out.root = Root::Drive;
    out.drive = std::tolower(static_cast<unsigned char>(p[0])) - 'a';
    rest = p + 2;
    // "D:x" continues from D:'s own current directory and "D:" alone names it, while "D:\x" starts
    // at the root of D:.
    if (!IsSeparator(*rest)) out.parts = st.driveDirs[out.drive];  // drive-relative
  } else {
    const Location& cur = st.current;
    out.root = cur.root;
    out.drive = cur.drive;
    out.server = cur.server;
    out.share = cur.share;
    rest = p;
    // A leading separator keeps the current root but drops its directories: from C:\a, "\x" is
    // C:\x and "x" is C:\a\x.
    if (!IsSeparator(*rest)) out.parts = cur.root == Root::Drive ? st.driveDirs[cur.drive] : cur.parts;
  }
  // The root is kept apart from the parts, so ".." cannot climb out of a drive or share: from
  // C:\a, "..\..\b" gives C:\b.
  Append(out.parts, Split(rest));
  size_t n = std::strlen(rest);
  out.trailingSeparator = n > 0 && IsSeparator(rest[n - 1]) && (!out.parts.empty() || out.root == Root::Share);
  if (out.root == Root::Linux) {  // shown as a drive path when a drive holds it
    Components below;
    int d = DriveHolding(st, out.parts, below);
    if (d >= 0) {
      out.root = Root::Drive;
      out.drive = d;
      out.parts = below;
    }
  }
  return true;
}

// Drive 3 with {"a", "b"} gives "D:\a\b", and with no parts "D:\". The Linux form returns early
// because it ends in a slash rather than a backslash.
std::string WindowsForm(const Location& loc) {
  std::string s;
  switch (loc.root) {
    case Root::Drive:
      s = std::string(1, static_cast<char>('A' + loc.drive)) + ":\\" + Join(loc.parts, '\\');
      break;
    case Root::Share:
      s = "\\\\" + loc.server + "\\" + loc.share;
      if (!loc.parts.empty()) s += "\\" + Join(loc.parts, '\\');
      break;
    case Root::Linux:
      return "/" + Join(loc.parts, '/') + (loc.trailingSeparator ? "/" : "");
  }
  if (loc.trailingSeparator) s += '\\';
  return s;
}

// The Linux directory a location is rooted in, or "" with the error.
std::string RootDirectory(const PathState& st, const Location& loc, DWORD* error) {
  switch (loc.root) {
    case Root::Drive:
      if (st.drives[loc.drive].empty()) *error = ERROR_PATH_NOT_FOUND;
      return st.drives[loc.drive];
    case Root::Share: {
      // The key is built as w32_SetShare builds it, in lower case, so shares match in any case
      // while the Location keeps the caller's spelling.
      auto it = st.shares.find(Lower(loc.server + "\\" + loc.share));
      if (it == st.shares.end()) {
        *error = ERROR_BAD_NETPATH;
        return "";
      }
      return it->second;
    }
    case Root::Linux:
      return "/";
  }
  return "";
}

// The entry of `dir` that is `name` ignoring case: the exact name when it exists, else the first
// case-insensitive match in byte order, else "".
std::string FindEntry(const std::string& dir, const std::string& name) {
  struct stat st;
  // lstat lets a dangling link count as an existing entry. An exact match also avoids reading the
  // directory.
  if (lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  while (dirent* e = readdir(d)) {
    // Taking the lowest name in byte order makes the choice independent of the order readdir
    // delivers: for "readme", "README" wins over "ReadMe".
    if (EqualNoCase(e->d_name, name) && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0)) best = e->d_name;
  }
  closedir(d);
  return best;
}

// Matches one component at a time against the disk. After the first missing name the rest is kept
// as typed, so a new file gets the spelling asked for: {"DOCS", "New.txt"} under "/data" becomes
// "/data/docs/New.txt" when only "docs" exists.
std::string LinuxForm(const std::string& root, const Components& parts) {
  std::string path = root;
  bool exists = true;
  for (const std::string& part : parts) {
    std::string name = part;
    if (exists) {
      std::string found = FindEntry(path, part);
      if (found.empty()) exists = false;
      else name = found;
    }
    if (path.back() != '/') path += '/';
    path += name;
  }
  return path;
}

// A drive's directory is stored only in driveDirs and the copy in `current` is emptied, so readers
// of `current` must fetch the parts from there.
bool SetCurrent(PathState& st, const Location& loc) {
  if (loc.root == Root::Drive) st.driveDirs[loc.drive] = loc.parts;
  st.current = loc;
  st.current.trailingSeparator = false;
  if (loc.root == Root::Drive) st.current.parts.clear();
  return true;
}

}  // namespace

// Compares as C strings, so text after an embedded NUL is ignored.
bool EqualNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a.c_str(), b.c_str()) == 0; }

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

bool Resolve(const char* path, ResolvedPath& out, DWORD* error) {
  Location loc;
  std::string root;
  {
    // The lock covers only the model. The directory searches in LinuxForm run after it is
    // released, on copies of the location and root.
    std::lock_guard<std::mutex> hold(g_lock);
    Init(g_state);
    if (!Parse(g_state, path, loc, error)) return false;
    *error = NO_ERROR;
    root = RootDirectory(g_state, loc, error);
    if (root.empty()) return false;
  }
  out.windows = WindowsForm(loc);
  if (out.windows.size() >= MAX_PATH) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  out.native = LinuxForm(root, loc.parts);
  return true;
}

bool ResolveOrFail(const char* path, ResolvedPath& out) {
  DWORD error = NO_ERROR;
  if (Resolve(path, out, &error)) return true;
  SetLastError(error);
  return false;
}

DWORD CopyOut(const std::string& text, char* buffer, DWORD size) {
  // A text of 10 characters needs a size of at least 11 and then answers 10. Otherwise the answer
  // is 11 and the buffer is left untouched.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string WindowsDirectory() {
  std::string setting;
  {
    // The setting is copied out and the lock released, because GetFullPathNameA below takes the
    // same lock.
    std::lock_guard<std::mutex> hold(g_lock);
    setting = g_state.windowsDir;
  }
  if (setting.empty()) {
    // Without a setting, ZEB_WINDOWS_DIR is tried, then HOME, then "C:\"; an empty variable counts
    // as unset.
    const char* env = std::getenv("ZEB_WINDOWS_DIR");
    if (env == nullptr || *env == '\0') env = std::getenv("HOME");
    setting = env != nullptr && *env != '\0' ? env : "C:\\";
  }
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(setting.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return "C:\\";
  std::string dir = full;
  // A length of 3 is a drive root such as "C:\", whose backslash must stay.
  if (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

}  // namespace w32

using namespace w32;

extern "C" {

// Answers the length without the terminator, or -1 with the last error set.
int w32_LinuxPath(const char* path, char* out, size_t outSize) {
  ResolvedPath r;
  if (!ResolveOrFail(path, r)) return -1;
  if (out == nullptr || r.native.size() + 1 > outSize) return Fail(ERROR_INSUFFICIENT_BUFFER, -1);
  std::memcpy(out, r.native.c_str(), r.native.size() + 1);
  return static_cast<int>(r.native.size());
}

int w32_SetDrive(char letter, const char* linuxDirectory) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return -1;
  int d = std::tolower(static_cast<unsigned char>(letter)) - 'a';
  std::lock_guard<std::mutex> hold(g_lock);
  // Must come before the mapping is stored: a later first Init would put C: back on "/".
  Init(g_state);
  g_state.drives[d] = linuxDirectory == nullptr || *linuxDirectory == '\0' ? "" : AbsoluteLinuxDir(linuxDirectory);
  // The old current directory belonged to the previous tree, so the drive starts again at its
  // root.
  g_state.driveDirs[d].clear();
  return 0;
}

int w32_SetShare(const char* server, const char* share, const char* linuxDirectory) {
  if (server == nullptr || share == nullptr || *server == '\0' || *share == '\0') return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  std::string key = Lower(std::string(server) + "\\" + share);
  // A null or empty directory removes the share. Init does not touch the shares, so none is needed
  // here.
  if (linuxDirectory == nullptr || *linuxDirectory == '\0') g_state.shares.erase(key);
  else g_state.shares[key] = AbsoluteLinuxDir(linuxDirectory);
  return 0;
}

// Stored unchecked and resolved at each WindowsDirectory call, so a relative path follows the
// current directory of that moment.
void w32_SetWindowsDirectory(const char* path) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_state.windowsDir = path == nullptr ? "" : path;
}

// Works on the text alone: the file need not exist and the drive need not be mapped.
DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  Location loc;
  DWORD error = NO_ERROR;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    Init(g_state);
    if (!Parse(g_state, fileName, loc, &error)) return Fail(error, 0u);
  }
  std::string full = WindowsForm(loc);
  if (full.size() >= MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE, 0u);
  DWORD n = CopyOut(full, buffer, bufferLength);
  if (filePart != nullptr && n < bufferLength) {
    char sep = loc.root == Root::Linux ? '/' : '\\';
    size_t cut = full.rfind(sep);
    *filePart = loc.parts.empty() || loc.trailingSeparator ? nullptr : buffer + cut + 1;
  }
  return n;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string full;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    Init(g_state);
    Location loc = g_state.current;
    // SetCurrent and _chdrive leave `parts` empty for a drive, so without this line the answer
    // would be the drive's root.
    if (loc.root == Root::Drive) loc.parts = g_state.driveDirs[loc.drive];
    full = WindowsForm(loc);
  }
  return CopyOut(full, buffer, bufferLength);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
  ResolvedPath r;
  if (!ResolveOrFail(pathName, r)) return FALSE;
  struct stat st;
  if (stat(r.native.c_str(), &st) != 0) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
  // Only the path model moves; the Linux process's working directory stays. Resolve does not hand
  // out its Location, so the path is parsed again under the lock.
  std::lock_guard<std::mutex> hold(g_lock);
  Location loc;
  DWORD error = NO_ERROR;
  if (!Parse(g_state, pathName, loc, &error)) return Fail(error, FALSE);
  return SetCurrent(g_state, loc) ? TRUE : FALSE;
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* dir = nullptr;
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    dir = std::getenv(name);
    if (dir != nullptr && *dir != '\0') break;
    // Clears an empty value, so that "/tmp" is used when no variable holds text.
    dir = nullptr;
  }
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(dir != nullptr ? dir : "/tmp", sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return Fail(ERROR_FILENAME_EXCED_RANGE, 0u);
  std::string s = full;
  // The result ends in a separator, so a file name can be appended directly: "/tmp" with C: on "/"
  // gives "C:\tmp\".
  if (s.back() != '\\' && s.back() != '/') s += s[0] == '/' ? '/' : '\\';
  return CopyOut(s, buffer, bufferLength);
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) { return CopyOut(WindowsDirectory(), buffer, size); }

// ---- C run time ----

int _getdrive(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  Init(g_state);
  // 1 is A: and 3 is C:. 0 means that the current directory is on a share or an unmapped Linux
  // path.
  return g_state.current.root == Root::Drive ? g_state.current.drive + 1 : 0;
}

int _chdrive(int drive) {
  std::lock_guard<std::mutex> hold(g_lock);
  Init(g_state);
  if (drive < 1 || drive > 26 || g_state.drives[drive - 1].empty()) {
    errno = EACCES;
    return -1;
  }
  // Only the letter changes; the drive's remembered directory in driveDirs applies again.
  g_state.current = Location{};
  g_state.current.drive = drive - 1;
  return 0;
}

char* _getdcwd(int drive, char* buffer, int maxlen) {
  std::string full;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    Init(g_state);
    Location loc = g_state.current;
    if (drive != 0) {
      if (drive < 1 || drive > 26 || g_state.drives[drive - 1].empty()) {
        errno = EACCES;
        return nullptr;
      }
      loc = Location{};
      loc.drive = drive - 1;
    }
    if (loc.root == Root::Drive) loc.parts = g_state.driveDirs[loc.drive];
    full = WindowsForm(loc);
  }
  if (buffer == nullptr) {
    // The caller owns this buffer and must free it. `maxlen` is a minimum here: a 10-character
    // path with maxlen 5 still gets 11 bytes.
    size_t size = maxlen > 0 && static_cast<size_t>(maxlen) > full.size() ? static_cast<size_t>(maxlen) : full.size() + 1;
    buffer = static_cast<char*>(std::malloc(size));
    if (buffer == nullptr) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (maxlen <= 0 || full.size() + 1 > static_cast<size_t>(maxlen)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return buffer;
}

char* _getcwd(char* buffer, int maxlen) { return _getdcwd(0, buffer, maxlen); }

int _chdir(const char* dirname) {
  if (SetCurrentDirectoryA(dirname)) return 0;
  // A path that names a file also reads as ENOENT. Other errors, such as an invalid name or an
  // unknown share, become EINVAL.
  errno = GetLastError() == ERROR_DIRECTORY || GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EINVAL;
  return -1;
}

}  // extern "C"
