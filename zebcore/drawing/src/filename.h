// FileName: a normalised full path with its extension and file type, for every file the engine opens.
//
// Every live FileName is kept in a process-wide registry, and every operation first checks that the
// pointer it is given is registered, so a stale or foreign pointer is never read beyond the list walk.
// Paths are Windows paths (drive letter or \\server\share, backslashes, at most 259 characters); they
// become Linux paths only inside the kernel stand-in, when a file is opened, tested or deleted.
#pragma once

#include <cstdint>

struct BinaryStream;

inline constexpr int32_t kPathCapacity = 260;  // 259 characters and the terminator

enum FileTypeId : int32_t {
  kFileTypeNotKnown = 0,  // not looked up yet
  kFileTypeDwg = 1,
  kFileTypeBak = 2,
  kFileTypeDxf = 4,
  kFileTypeShx = 8,
  kFileTypeUnknown = -2,
};

struct FileName {
  FileName* next;        // registry link
  int32_t type;          // FileTypeId
  char path[kPathCapacity];  // separators stored as backslashes
  char* extension;       // into path: the extension's first character, or the terminator
};

struct FileSignature {
  uint16_t length;  // 0 = unused slot
  int32_t offset;
  const char* bytes;
};

struct FileTypeEntry {
  int32_t id;
  char extension[4];
  int32_t (*validator)(BinaryStream* stream);  // decides when no signature matched; may be none
  uint32_t flags;
  FileSignature signatures[2];
};

// The directory iterator of zeb_FindFile: state 0 prepares `slot` from the start values and answers 1;
// states 1..3 put one directory into the buffer and answer the next state; 4 (no more) frees the slot;
// -1 is an error.
using DirectoryIterator = int32_t (*)(int32_t state, void** slot, char* directory, int32_t size, void* start1,
                                      void* start2);

FileName* zeb_NewFileName();
FileName* zeb_MakeFileName(const char* path);
FileName* zeb_CopyFileName(const FileName* name);
void zeb_FreeFileName(FileName* name);
int32_t zeb_IsFileName(const void* pointer);

int32_t zeb_NormalizePath(FileName* name, const char* path);
int32_t zeb_FileExists(const FileName* name);
int32_t zeb_DeleteFile(const FileName* name);
// 1 when a finished file may take the name: nothing is there yet, or a file is (no directory or device).
int32_t zeb_CanHoldFile(const FileName* name);

int32_t zeb_GetFileType(FileName* name);
int32_t zeb_IsFileType(FileName* name, int32_t id);
int32_t zeb_SetFileType(FileName* name, int32_t id);
int32_t zeb_DetectFileType(FileName* name);
const FileTypeEntry* zeb_FileTypeEntry(FileName* name);
int32_t zeb_MatchFileType(BinaryStream* stream, const FileTypeEntry* entry);
int32_t zeb_DetectBySignature(BinaryStream* stream, FileName* name);
int32_t zeb_IsAsciiDxf(BinaryStream* stream);

int32_t zeb_AddDefaultExtension(FileName* name);
int32_t zeb_ResolveFileName(FileName* name, const char* path, int32_t type);
FileName* zeb_FindFile(const char* path, int32_t type, DirectoryIterator iterator, void* start1, void* start2);
// Appends a backslash when `directory` does not end in a separator, then `name`; 0 (and the directory
// unchanged) when the result would not fit in `size` bytes.
int32_t zeb_JoinPath(char* directory, int32_t size, const char* name);
int32_t zeb_ReplaceFileNamePart(FileName* name, const char* part);
int32_t zeb_GetFileDirectory(const FileName* name, char* buffer, int32_t size);
int32_t zeb_CopyFilePath(const FileName* name, char* buffer, int32_t size);
// A new registered FileName beside `name` whose file did not exist and has now been created, empty,
// by this call; none after 100 names that exist.
FileName* zeb_MakeTempName(const FileName* name, const char* pattern);
// The same walk over candidate names, each offered to `take`, which answers 1 when it took the name
// (created its file exclusively), 0 when the name exists, -1 when it cannot be created at all.
using TempNameTaker = int32_t (*)(const FileName* candidate, void* context);
FileName* zeb_TakeTempName(const FileName* name, const char* pattern, TempNameTaker take, void* context);
// The same with the letters of the '?' taken from `stem` (its base-26 digits, one more for each
// attempt) instead of from the run time's rand: names that differ between processes and drawings.
FileName* zeb_TakeTempNameFrom(const FileName* name, const char* pattern, uint64_t stem, TempNameTaker take,
                               void* context);
