// Private-profile files: "[section]" lines followed by "key=value" lines. Names of sections and keys
// ignore case and surrounding blanks; the first section and key of a name win.
#include "kernel_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace w32;

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

struct Line {
  std::string text;
  bool section = false;  // a "[name]" line
  bool entry = false;    // a "key=value" line
  std::string name;      // section or key name, trimmed
  std::string value;     // trimmed
};

struct Profile {
  std::vector<Line> lines;
  std::string newline = "\r\n";  // kept as the file has it
};

Line ParseLine(const std::string& text) {
  Line l;
  l.text = text;
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '[') {
    size_t close = t.find(']');
    l.section = true;
    l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (size_t eq = t.find('='); eq != std::string::npos) {
    l.entry = true;
    l.name = Trim(t.substr(0, eq));
    l.value = Trim(t.substr(eq + 1));
  }
  return l;
}

// The file a profile name stands for: a bare name lies in the Windows directory.
std::string ProfilePath(const char* fileName) {
  if (std::strpbrk(fileName, "\\/:") != nullptr) return fileName;
  return WindowsDirectory() + (WindowsDirectory().back() == '\\' ? "" : "\\") + fileName;
}

// A settings file is small: anything larger, or anything that is no regular file (a device, a pipe),
// is refused instead of read without end.
constexpr off_t kMaxProfileBytes = 64 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Reads the profile; a missing file is an empty profile. False (with the last error) on a read failure.
bool Load(const char* fileName, ResolvedPath& where, Profile& p) {
  if (fileName == nullptr) return Fail(ERROR_INVALID_PARAMETER, false);
  if (!ResolveOrFail(ProfilePath(fileName).c_str(), where)) return false;
  // Without blocking: a pipe must not wait for a writer before it is refused.
  int fd = FileOpen(where.native.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return errno == ENOENT ? true : FailErrno(false);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) {
    FileClose(fd);
    return Fail(ERROR_ACCESS_DENIED, false);
  }
  std::string data;
  char buffer[4096];
  ssize_t n = 0;
  while (data.size() <= static_cast<size_t>(kMaxProfileBytes) && (n = FileRead(fd, buffer, sizeof buffer)) > 0)
    data.append(buffer, static_cast<size_t>(n));
  int readError = n < 0 ? errno : 0;
  FileClose(fd);
  if (readError != 0) return Fail(ErrorFromErrno(readError), false);
  if (data.size() > static_cast<size_t>(kMaxProfileBytes)) return Fail(ERROR_ACCESS_DENIED, false);  // it grew
  size_t lf = data.find('\n');
  if (lf != std::string::npos && (lf == 0 || data[lf - 1] != '\r')) p.newline = "\n";
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string text = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A byte-order mark is kept in the file but takes no part in the first line's meaning.
    if (start == 0 && text.compare(0, 3, kByteOrderMark) == 0) {
      p.lines.push_back(ParseLine(text.substr(3)));
      p.lines.back().text = text;
    } else {
      p.lines.push_back(ParseLine(text));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// Whether a line's name is the name asked for; a name holding a NUL can never be asked for.
bool Named(const Line& l, const char* name) {
  return l.name.find('\0') == std::string::npos && EqualNoCase(l.name, Trim(name));
}

// The first section of the name: [first line, end) of its body; first = npos when there is none.
std::pair<size_t, size_t> FindSection(const Profile& p, const char* name) {
  size_t i = 0;
  while (i < p.lines.size() && !(p.lines[i].section && Named(p.lines[i], name))) ++i;
  if (i == p.lines.size()) return {std::string::npos, i};
  size_t end = i + 1;
  while (end < p.lines.size() && !p.lines[end].section) ++end;
  return {i + 1, end};
}

size_t FindKey(const Profile& p, std::pair<size_t, size_t> body, const char* key) {
  for (size_t i = body.first; i < body.second; ++i)
    if (p.lines[i].entry && Named(p.lines[i], key)) return i;
  return std::string::npos;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

// A list of zero-terminated names ending with a second zero, cut to the buffer as Windows cuts it.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  std::string all;
  // An empty name would end the list and a name holding a NUL would read as two: neither can be
  // asked for by name, so neither is listed.
  for (const std::string& n : names)
    if (!n.empty() && n.find('\0') == std::string::npos) all.append(n).push_back('\0');
  if (size == 0) return 0;
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = buffer[size - 1] = '\0';
  return size - 2;
}

DWORD CopyText(const std::string& text, char* buffer, DWORD size) {
  if (size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// The value of a key: true and the text when the key is there.
bool Lookup(LPCSTR appName, LPCSTR keyName, LPCSTR fileName, std::string& value) {
  ResolvedPath where;
  Profile p;
  if (!Load(fileName, where, p)) return false;
  auto body = FindSection(p, appName);
  if (body.first == std::string::npos) return false;
  size_t k = FindKey(p, body, keyName);
  if (k == std::string::npos) return false;
  value = Unquote(p.lines[k].value);
  return true;
}

// The file a path finally names: links are followed, so that a write replaces the file a link names
// and not the link. A dangling link names the file it points to.
std::string LinkTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[4096];
    ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
    if (n < 0) return at;
    target[n] = '\0';
    if (target[0] == '/') at = target;
    else at = at.substr(0, at.rfind('/') + 1) + target;
  }
  return at;
}

bool Save(const ResolvedPath& resolved, const Profile& p) {
  ResolvedPath where = resolved;
  where.native = LinkTarget(resolved.native);
  std::string data;
  for (const Line& l : p.lines) data.append(l.text).append(p.newline);
  // Written beside the file and renamed over it, so a failed write leaves the old file whole.
  struct stat old;
  bool existed = stat(where.native.c_str(), &old) == 0;
  if (existed && !(old.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED, false);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {  // a name left by a crash is skipped
    temp = where.native + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
    fd = FileOpen(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, existed ? old.st_mode & 0777 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return FailErrno(false, true);
  int error = 0;
  for (size_t done = 0; done < data.size() && error == 0;) {
    ssize_t n = FileWrite(fd, data.data() + done, data.size() - done);
    if (n <= 0) error = n < 0 ? errno : ENOSPC;
    else done += static_cast<size_t>(n);
  }
  if (FileClose(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), where.native.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return Fail(ErrorFromErrno(error, true), false);
  }
  return true;
}

DWORD GetString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size, LPCSTR fileName);
UINT GetInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
BOOL WriteString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned,
                                      DWORD size, LPCSTR fileName) {
  if (returned == nullptr) return 0;
  try {
    return GetString(appName, keyName, defaultValue, returned, size, fileName);
  } catch (...) {  // no C++ exception leaves a C function: out of memory reads as the default
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return CopyText(defaultValue != nullptr ? defaultValue : "", returned, size);
  }
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  try {
    return GetInt(appName, keyName, defaultValue, fileName);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<UINT>(defaultValue);
  }
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
  try {
    return WriteString(appName, keyName, value, fileName);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // extern "C"

namespace {

DWORD GetString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returned, DWORD size, LPCSTR fileName) {
  if (appName == nullptr || keyName == nullptr) {  // the names of all sections, or of a section's keys
    ResolvedPath where;
    Profile p;
    std::vector<std::string> names;
    if (Load(fileName, where, p)) {
      if (appName == nullptr) {
        for (const Line& l : p.lines)
          if (l.section) names.push_back(l.name);
      } else if (auto body = FindSection(p, appName); body.first != std::string::npos) {
        for (size_t i = body.first; i < body.second; ++i)
          if (p.lines[i].entry) names.push_back(p.lines[i].name);
      }
    }
    return CopyList(names, returned, size);
  }
  std::string value;
  if (!Lookup(appName, keyName, fileName, value)) {
    value = defaultValue != nullptr ? defaultValue : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  return CopyText(value, returned, size);
}

UINT GetInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  std::string value;
  if (appName == nullptr || keyName == nullptr || !Lookup(appName, keyName, fileName, value))
    return static_cast<UINT>(defaultValue);
  // A leading number in decimal (or hexadecimal after "0x"); text that is no number reads as 0.
  const char* s = value.c_str();
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int base = 10;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  }
  uint32_t v = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*s)); ++s) {
    int digit = std::isdigit(static_cast<unsigned char>(*s)) ? *s - '0' : std::tolower(static_cast<unsigned char>(*s)) - 'a' + 10;
    if (digit >= base) break;
    v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  return negative ? 0u - v : v;
}

BOOL WriteString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName) {
  if (appName == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);  // there is no cache to flush
  ResolvedPath where;
  Profile p;
  if (!Load(fileName, where, p)) return FALSE;
  auto body = FindSection(p, appName);
  bool found = body.first != std::string::npos;
  if (keyName == nullptr) {  // removes the section
    if (!found) return TRUE;
    p.lines.erase(p.lines.begin() + static_cast<long>(body.first) - 1, p.lines.begin() + static_cast<long>(body.second));
    return Save(where, p) ? TRUE : FALSE;
  }
  size_t k = found ? FindKey(p, body, keyName) : std::string::npos;
  if (value == nullptr) {  // removes the key
    if (k == std::string::npos) return TRUE;
    p.lines.erase(p.lines.begin() + static_cast<long>(k));
    return Save(where, p) ? TRUE : FALSE;
  }
  if (k != std::string::npos) {
    p.lines[k] = ParseLine(p.lines[k].name + "=" + value);  // the key keeps its spelling in the file
  } else if (found) {
    size_t at = body.second;
    while (at > body.first && Trim(p.lines[at - 1].text).empty()) --at;  // after the section's last line
    p.lines.insert(p.lines.begin() + static_cast<long>(at), ParseLine(std::string(keyName) + "=" + value));
  } else {
    p.lines.push_back(ParseLine("[" + std::string(appName) + "]"));
    p.lines.push_back(ParseLine(std::string(keyName) + "=" + value));
  }
  return Save(where, p) ? TRUE : FALSE;
}

}  // namespace
