/*
 * Turns paths into absolute, registered FileName records and works out the type, existence and
 * free spelling of the files they name. A record enters the list in g_registry when made, and the
 * public functions look it up there before they read it. Paths pass through zeb_NormalizePath,
 * which builds the text aside and stores it only when it fits, with `extension` pointing into the
 * record's own `path`. The type comes from the extension through kFileTypes and is then kept,
 * until zeb_DetectFileType checks it against the file's first bytes. Searching and temporary
 * naming build on these steps and hand the caller a record to release with zeb_FreeFileName.
 */
#include "filename.h"

#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "dxf_groups.h"
#include "engine_memory.h"
#include "errors.h"
#include "stream.h"

namespace {

FileName* g_registry = nullptr;  // newest first

// Detection tries the rows in this order, so content starting with AC10 gives dwg before bak,
// which has the same signature. A signature of length 0 is an empty slot.
constexpr FileTypeEntry kFileTypes[] = {
    {kFileTypeDwg, "dwg", nullptr, 0, {{4, 0, "AC10"}, {}}},
    {kFileTypeBak, "bak", nullptr, 0, {{4, 0, "AC10"}, {}}},
    {kFileTypeDxf, "dxf", zeb_IsAsciiDxf, 0, {{kDxfSentinelTextLength, 0, kDxfBinarySentinel}, {}}},
    {kFileTypeShx, "shx", nullptr, 0, {{20, 0, "AutoCAD-86 shapes 1."}, {21, 0, "AutoCAD-86 bigfont 1."}}},
    {kFileTypeUnknown, "", nullptr, 0, {}},  // ends the table
};
// Loops over real types stop before this row: having neither signature nor validator, it would
// match every stream.
constexpr const FileTypeEntry* kEndEntry = &kFileTypes[std::size(kFileTypes) - 1];

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Includes the closing row, so kFileTypeUnknown is found as well; null means the id is in no row.
const FileTypeEntry* entryWithId(int32_t id) {
  for (const FileTypeEntry& e : kFileTypes)
    if (e.id == id) return &e;
  return nullptr;
}

// The position after the last separator of a path, or its start.
const char* namePart(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; ++p)
    if (isSeparator(*p)) part = p + 1;
  return part;
}

// The extension starts after the last '.' of the last component when 1 to 3 characters follow it.
void setExtension(FileName* name) {
  // The offset is applied to the writable path because namePart returns a const pointer. Searching
  // from there keeps a dot in a directory name from counting: "c:\v1.2\plan" has no extension.
  char* part = name->path + (namePart(name->path) - name->path);
  char* dot = std::strrchr(part, '.');
  std::size_t length = dot ? std::strlen(dot + 1) : 0;
  // Without an extension the pointer goes to the terminating zero, never to null, so *extension
  // can be tested directly. "a.dwg" gives "dwg"; "a.backup" gives the empty end.
  name->extension = length >= 1 && length <= 3 ? dot + 1 : part + std::strlen(part);
}

// Collects a path of at most 259 characters.
class PathBuilder {
 public:
  bool put(char c) {
    // One place stays reserved for the terminating zero. Once this fails the length no longer
    // grows, so every later put fails too and callers may ignore single results and ask failed()
    // once at the end.
    if (length_ + 1 >= kPathCapacity) {
      overflow_ = true;
      return false;
    }
    text_[length_++] = c;
    text_[length_] = '\0';
    return true;
  }
  // Copies up to `end`, or to the terminating zero when `end` is null.
  bool put(const char* text, const char* end = nullptr) {
    for (; *text && text != end; ++text)
      if (!put(*text)) return false;
    return true;
  }
  bool endsInSeparator() const { return length_ > 0 && isSeparator(text_[length_ - 1]); }
  bool failed() const { return overflow_; }
  const char* text() const { return text_; }

 private:
  char text_[kPathCapacity] = {};
  int32_t length_ = 0;
  bool overflow_ = false;
};

const char* endOfComponent(const char* p) {
  while (*p && !isSeparator(*p)) ++p;
  return p;
}

// The base that a path without a drive letter starts from while the current directory is a network
// name: the current directory for a relative path, its \\server\share part for a rooted one.
bool putNetworkBase(PathBuilder& out, bool rooted) {
  char cwd[kPathCapacity];
  if (_getcwd(cwd, sizeof cwd) == nullptr || !isSeparator(cwd[0]) || !isSeparator(cwd[1])) return false;
  const char* end = cwd + std::strlen(cwd);
  if (rooted) {
    // Skips the two leading separators and the server, then the share: "\\srv\share\dir" is cut to
    // "\\srv\share".
    end = endOfComponent(cwd + 2);
    if (*end) end = endOfComponent(end + 1);
  }
  return out.put(cwd, end);
}

// Appends the directory that is current on the given drive, without its "c:", since the caller has
// already written the drive. The runtime counts drives from 1, so 'c' becomes 3.
bool putCurrentDirectoryOf(PathBuilder& out, char drive) {
  int number = std::toupper(static_cast<unsigned char>(drive)) - 'A' + 1;
  char cwd[kPathCapacity];
  if (number < 1 || number > 26 || _getdcwd(number, cwd, sizeof cwd) == nullptr) return false;
  return out.put(cwd[0] && cwd[1] == ':' ? cwd + 2 : cwd);
}

bool sameExtension(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Equal only when both ended together; "dw" does not match "dwg".
  return *a == *b;
}

// Reads one DXF group code the way the DXF reader does: comment groups 999 are passed over; the end
// of the file raises error 8, a code outside 0..1099 error 35. Answers the code, or -1.
int32_t readGroupCode(BinaryStream* stream) {
  char line[300];
  for (;;) {
    if (zeb_ReadStreamLine(stream, line, sizeof line) < 0) {
      zeb_SetGlobalError(kErrTruncated);
      return -1;
    }
    const char* p = line;
    while (*p == ' ') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long code = 0;
    // Stopping at 100000 keeps the number within six digits, so a long run of digits cannot
    // overflow and still falls outside the accepted range.
    for (; std::isdigit(static_cast<unsigned char>(*p)) && code < 100000; ++p) code = code * 10 + (*p - '0');
    if (negative) code = -code;
    if (code < 0 || code >= 1100) {
      zeb_SetGlobalError(kErrDxfStructure);
      return -1;
    }
    if (code != 999) return static_cast<int32_t>(code);
    // A comment is a pair of lines; its text must be consumed too, or it would be read as the next
    // group code.
    if (zeb_ReadStreamLine(stream, line, sizeof line) < 0) {
      zeb_SetGlobalError(kErrTruncated);
      return -1;
    }
  }
}

}  // namespace

FileName* zeb_NewFileName() {
  auto* name = static_cast<FileName*>(zeb_Calloc(sizeof(FileName)));
  if (name == nullptr) return nullptr;
  name->type = kFileTypeNotKnown;
  name->extension = name->path;
  name->next = g_registry;
  g_registry = name;
  return name;
}

// Compares addresses only and never reads through the pointer, so any pointer value may be asked
// about.
int32_t zeb_IsFileName(const void* pointer) {
  if (pointer == nullptr) return 0;
  for (const FileName* n = g_registry; n; n = n->next)
    if (n == pointer) return 1;
  return 0;
}

void zeb_FreeFileName(FileName* name) {
  if (name == nullptr) return;
  // Walks the links rather than the records, so removing the first one needs no special case. A
  // pointer that is not in the list is ignored.
  for (FileName** link = &g_registry; *link; link = &(*link)->next) {
    if (*link == name) {
      *link = name->next;
      zeb_Free(name);
      return;
    }
  }
}

FileName* zeb_CopyFileName(const FileName* name) {
  if (!zeb_IsFileName(name)) return nullptr;
  FileName* copy = zeb_NewFileName();
  if (copy == nullptr) return nullptr;
  copy->type = name->type;
  std::memcpy(copy->path, name->path, sizeof copy->path);
  // The pointer is carried over as an offset; copied as it is, it would point into the source
  // record.
  copy->extension = copy->path + (name->extension - name->path);
  return copy;
}

// Copies the whole path or nothing: a path of 12 characters needs a size of at least 13.
int32_t zeb_CopyFilePath(const FileName* name, char* buffer, int32_t size) {
  if (!zeb_IsFileName(name) || buffer == nullptr) return 0;
  std::size_t length = std::strlen(name->path);
  if (size < 1 || length >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, name->path, length + 1);
  return 1;
}

FileName* zeb_MakeFileName(const char* path) {
  FileName* name = zeb_NewFileName();
  if (name && !zeb_NormalizePath(name, path)) {
    zeb_FreeFileName(name);
    return nullptr;
  }
  return name;
}

// Makes a path absolute with backslashes. With drive c current in "c:\work", "sub/a.dwg" becomes
// "c:" + "\work" + "\" + "sub\a.dwg". Components such as ".." are copied, not resolved. The record
// changes only on success, and its type is not touched, so a type already set outlives a new path.
int32_t zeb_NormalizePath(FileName* name, const char* path) {
  if (!zeb_IsFileName(name) || path == nullptr) return 0;
  PathBuilder out;
  const char* rest = path;
  bool hasDrive = false;
  if (rest[0] && rest[1] == ':') {
    out.put(rest, rest + 2);
    rest += 2;
    hasDrive = true;
  } else if (isSeparator(rest[0]) && isSeparator(rest[1])) {
    out.put("\\\\");
    const char* end = endOfComponent(rest + 2);
    out.put(rest + 2, end);  // server
    out.put('\\');
    // Steps over the separator after the server, but only if there is one, so "\\srv" alone does
    // not run past its end.
    rest = *end ? end + 1 : end;
    end = endOfComponent(rest);
    out.put(rest, end);  // share
    rest = end;
  } else if (int drive = _getdrive(); drive >= 1 && drive <= 26) {
    out.put(static_cast<char>('a' + drive - 1));
    out.put(':');
    hasDrive = true;
  } else if (!putNetworkBase(out, isSeparator(rest[0]))) {
    return 0;
  }
  // Both "c:a.dwg" and a path without a drive continue from that drive's current directory; a
  // leading separator means the root instead.
  if (hasDrive && !isSeparator(rest[0]) && !putCurrentDirectoryOf(out, out.text()[0])) return 0;
  // Exactly one separator joins base and rest: added here unless the base ends in one, as a root
  // directory does, while the one leading the rest is dropped.
  if (!out.endsInSeparator()) out.put('\\');
  if (isSeparator(rest[0])) ++rest;
  for (; *rest; ++rest) out.put(isSeparator(*rest) ? '\\' : *rest);
  if (out.failed()) return 0;
  std::memcpy(name->path, out.text(), sizeof name->path);
  setExtension(name);
  return 1;
}

int32_t zeb_FileExists(const FileName* name) {
  if (!zeb_IsFileName(name)) return 0;
  DWORD attributes = GetFileAttributesA(name->path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Tells whether a file could stand at this path: either one is there that is no directory or
// device, or only the last component is absent. A missing directory yields a different system
// error and so 0.
int32_t zeb_CanHoldFile(const FileName* name) {
  if (!zeb_IsFileName(name)) return 0;
  DWORD attributes = GetFileAttributesA(name->path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
  return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? 0 : 1;
}

int32_t zeb_DeleteFile(const FileName* name) { return zeb_IsFileName(name) && DeleteFileA(name->path) ? 1 : 0; }

// Null only for a record that is not registered; otherwise a row, the closing one when nothing
// fits. An unlisted extension leaves the type at kFileTypeNotKnown, so a later call looks again.
const FileTypeEntry* zeb_FileTypeEntry(FileName* name) {
  if (!zeb_IsFileName(name)) return nullptr;
  if (name->type != kFileTypeNotKnown && name->type != -1) {
    const FileTypeEntry* entry = entryWithId(name->type);
    return entry ? entry : kEndEntry;
  }
  name->type = kFileTypeNotKnown;
  if (*name->extension) {
    for (const FileTypeEntry* e = kFileTypes; e != kEndEntry; ++e) {
      if (sameExtension(e->extension, name->extension)) {
        name->type = e->id;
        return e;
      }
    }
  }
  return kEndEntry;
}

int32_t zeb_GetFileType(FileName* name) {
  if (!zeb_IsFileName(name)) return -1;
  if (name->type == kFileTypeNotKnown) zeb_FileTypeEntry(name);
  return name->type;
}

int32_t zeb_IsFileType(FileName* name, int32_t id) { return zeb_IsFileName(name) && zeb_GetFileType(name) == id; }

int32_t zeb_SetFileType(FileName* name, int32_t id) {
  if (!zeb_IsFileName(name) || entryWithId(id) == nullptr) return 0;
  name->type = id;
  return 1;
}

// One matching signature is enough. The validator is asked only after all signatures fail, which
// is how dxf accepts both its binary and its text form. A row with neither accepts any stream.
int32_t zeb_MatchFileType(BinaryStream* stream, const FileTypeEntry* entry) {
  if (stream == nullptr || entry == nullptr) return 0;
  bool hasSignature = false;
  for (const FileSignature& sig : entry->signatures) {
    if (sig.length == 0) continue;
    hasSignature = true;
    char bytes[32];
    if (sig.length > sizeof bytes) continue;
    // Each test seeks first, since the one before has moved the position.
    if (zeb_SeekStream(stream, sig.offset) == sig.offset && zeb_ReadStream(stream, bytes, sig.length) == sig.length &&
        std::memcmp(bytes, sig.bytes, sig.length) == 0)
      return 1;
  }
  if (entry->validator) return entry->validator(stream) ? 1 : 0;
  return hasSignature ? 0 : 1;
}

// The type the name already has is skipped, as zeb_DetectFileType has just tested it. With no
// match the type becomes kFileTypeUnknown.
int32_t zeb_DetectBySignature(BinaryStream* stream, FileName* name) {
  if (!zeb_IsFileName(name)) return 0;
  for (const FileTypeEntry* e = kFileTypes; e != kEndEntry; ++e) {
    if (e->id != name->type && zeb_MatchFileType(stream, e)) {
      name->type = e->id;
      return e->id;
    }
  }
  name->type = kFileTypeUnknown;
  return kFileTypeUnknown;
}

int32_t zeb_IsAsciiDxf(BinaryStream* stream) {
  // The first group, after any comments, must be 0 with a value starting with SECTION. A failure
  // in readGroupCode also sets the last error and reaches the error handler, even during a mere
  // probe.
  if (zeb_SeekStream(stream, 0) != 0 || readGroupCode(stream) != 0) return 0;
  char line[256];
  if (zeb_ReadStreamLine(stream, line, sizeof line) < 0) return 0;
  return std::strncmp(line, "SECTION", 7) == 0;
}

// The answer to the caller is the result of closing the probe; the detected type is left in the
// record.
int32_t zeb_DetectFileType(FileName* name) {
  const FileTypeEntry* entry = zeb_FileTypeEntry(name);
  if (entry == nullptr || !zeb_FileExists(name)) return 0;
  BinaryStream* probe = zeb_OpenStream(name, 0x42);
  if (probe == nullptr) return 0;
  if (!(entry->id > 0 && zeb_MatchFileType(probe, entry))) zeb_DetectBySignature(probe, name);
  return zeb_CloseStream(probe);
}

// Replaces the extension by that of the record's type, or appends it: "c:\a.bak" as dwg becomes
// "c:\a.dwg", and "c:\a.backup" becomes "c:\a.backup.dwg". Length is checked before the first
// write, so failure leaves the path whole.
int32_t zeb_AddDefaultExtension(FileName* name) {
  if (!zeb_IsFileName(name)) return 0;
  const FileTypeEntry* entry = entryWithId(name->type);
  if (entry == nullptr || entry->id <= 0) return 0;
  std::size_t stem = static_cast<std::size_t>(name->extension - name->path);
  if (*name->extension == '\0') ++stem;  // the dot to add
  if (stem + std::strlen(entry->extension) >= static_cast<std::size_t>(kPathCapacity)) return 0;
  name->path[stem - 1] = '.';
  std::strcpy(name->path + stem, entry->extension);
  name->extension = name->path + stem;
  return 1;
}

// The path as given wins; only when no such file exists are the type and its extension applied and
// the disk asked again.
int32_t zeb_ResolveFileName(FileName* name, const char* path, int32_t type) {
  if (!zeb_NormalizePath(name, path)) return 0;
  if (zeb_FileExists(name)) return 1;
  return zeb_SetFileType(name, type) && zeb_AddDefaultExtension(name) && zeb_FileExists(name);
}

// Appends in place, limited by both the buffer and kPathCapacity. "c:\lib" and "a.shx" take 6 + 1
// + 5 characters, so size must be at least 13. An empty directory gets no separator, leaving the
// name relative.
int32_t zeb_JoinPath(char* directory, int32_t size, const char* name) {
  if (directory == nullptr || name == nullptr) return 0;
  std::size_t length = std::strlen(directory);
  bool separator = length > 0 && !isSeparator(directory[length - 1]);
  std::size_t total = length + (separator ? 1 : 0) + std::strlen(name);
  if (total >= static_cast<std::size_t>(kPathCapacity) || total >= static_cast<std::size_t>(size)) return 0;
  if (separator) directory[length++] = '\\';
  std::strcpy(directory + length, name);
  return 1;
}

// Tries the path, then its bare name in the current directory, then the bare name in each
// directory the iterator supplies. The caller owns the result.
FileName* zeb_FindFile(const char* path, int32_t type, DirectoryIterator iterator, void* start1, void* start2) {
  if (path == nullptr) return nullptr;
  FileName* name = zeb_NewFileName();
  if (name == nullptr) return nullptr;
  const char* bare = path;
  for (const char* p = path; *p; ++p)
    if (*p == ':' || isSeparator(*p)) bare = p + 1;
  bool found = zeb_ResolveFileName(name, path, type) || zeb_ResolveFileName(name, bare, type);
  if (!found && iterator) {
    void* slot = nullptr;
    char directory[kPathCapacity];
    // State 0 starts the iterator; answers 1 to 3 mean go on and are passed back in the next call.
    // Any other answer ends the search, and the directory of that call is not used.
    for (int32_t state = iterator(0, &slot, nullptr, 0, start1, start2); !found && state >= 1 && state <= 3;) {
      directory[0] = '\0';
      state = iterator(state, &slot, directory, sizeof directory, start1, start2);
      if (state < 1 || state > 3) break;
      directory[sizeof directory - 1] = '\0';
      found = zeb_JoinPath(directory, sizeof directory, bare) && zeb_ResolveFileName(name, directory, type);
    }
    // State 4 is sent however the loop ended, so the iterator can release what it keeps in the
    // slot.
    iterator(4, &slot, nullptr, 0, start1, start2);
  }
  if (found) return name;
  zeb_FreeFileName(name);
  return nullptr;
}

int32_t zeb_ReplaceFileNamePart(FileName* name, const char* part) {
  if (!zeb_IsFileName(name) || part == nullptr) return 0;
  std::size_t keep = static_cast<std::size_t>(namePart(name->path) - name->path);
  if (keep + std::strlen(part) >= static_cast<std::size_t>(kPathCapacity)) return 0;
  std::strcpy(name->path + keep, part);
  setExtension(name);
  return 1;
}

// The directory keeps its final separator: "c:\work\a.dwg" gives "c:\work\", which needs a size of
// 9.
int32_t zeb_GetFileDirectory(const FileName* name, char* buffer, int32_t size) {
  if (!zeb_IsFileName(name) || buffer == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(namePart(name->path) - name->path);
  if (size < 1 || length >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, name->path, length);
  buffer[length] = '\0';
  return 1;
}

namespace {
// Created here, exclusively and without following a link, so that no existing file is ever truncated
// by the writer that takes the name.
int32_t createEmpty(const FileName* candidate, void*) {
  int fd = _open(candidate->path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd >= 0) {
    _close(fd);
    return 1;
  }
  // 0 makes takeTempName try another name; any other failure would repeat for each name, so -1
  // ends the attempts.
  return errno == EEXIST ? 0 : -1;
}
}  // namespace

// On success an empty file with the returned name already exists on disk.
FileName* zeb_MakeTempName(const FileName* name, const char* pattern) {
  return zeb_TakeTempName(name, pattern, createEmpty, nullptr);
}

namespace {

// Up to 100 names from the pattern, each '?' a capital letter from `letter` (attempt, its place).
template <typename Letter>
FileName* takeTempName(const FileName* name, const char* pattern, Letter letter, TempNameTaker take, void* context) {
  if (pattern == nullptr || take == nullptr || std::strlen(pattern) >= static_cast<std::size_t>(kPathCapacity))
    return nullptr;
  FileName* copy = zeb_CopyFileName(name);
  if (copy == nullptr) return nullptr;
  char part[kPathCapacity];
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::size_t i = 0;
    for (int place = 0; pattern[i]; ++i) part[i] = pattern[i] == '?' ? letter(attempt, place++) : pattern[i];
    part[i] = '\0';
    if (!zeb_ReplaceFileNamePart(copy, part)) break;
    // The taker decides by its sign: positive keeps the name and passes the copy to the caller, 0
    // moves on to the next attempt, negative gives up.
    const int32_t taken = take(copy, context);
    if (taken > 0) return copy;
    if (taken < 0) break;  // not taken, just impossible to create
  }
  zeb_FreeFileName(copy);
  return nullptr;
}

}  // namespace

FileName* zeb_TakeTempName(const FileName* name, const char* pattern, TempNameTaker take, void* context) {
  auto letter = [](int, int) { return static_cast<char>('A' + w32_rand() % 26); };
  return takeTempName(name, pattern, letter, take, context);
}

FileName* zeb_TakeTempNameFrom(const FileName* name, const char* pattern, uint64_t stem, TempNameTaker take,
                               void* context) {
  auto letter = [stem](int attempt, int place) {
    uint64_t v = stem + static_cast<uint64_t>(attempt);
    for (int k = 0; k < place; ++k) v /= 26;
    return static_cast<char>('A' + v % 26);
  };
  return takeTempName(name, pattern, letter, take, context);
}
