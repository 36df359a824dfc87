// Kernel and C run-time services: basic types, Windows paths and drives, files and directories,
// private-profile files, environment, errors, clock, version, pointer probes, starting programs, the C run
// time's rand, and test hooks.
//
// Paths given to every call here are Windows paths (drive letters, backslashes or slashes, UNC names,
// at most 259 characters, names matched case-insensitively) or plain Linux paths starting with "/".
// They are converted to Linux paths only at the moment a file is opened, tested, created or deleted.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define W32_API __attribute__((visibility("default")))
#define WINAPI

#include "win32/basetypes.h"

#define MAX_PATH 260
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Only synchronous I/O is offered: every OVERLAPPED argument must be null.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// ---- Errors ----
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_SEEK 25L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_BAD_NETPATH 53L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_OPEN_FAILED 110L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_DIRECTORY 267L
#define ERROR_CANT_RESOLVE_FILENAME 1921L

// The calling thread's last error; every call below that fails sets it.
W32_API DWORD WINAPI GetLastError(void);
W32_API void WINAPI SetLastError(DWORD code);

// ---- Paths and the current directory ----
// Answers the length copied (without the terminator), or the size needed (with it) when the buffer is
// too small, or 0 on failure. *filePart (when given) points at the last component in the buffer, or is
// null when the path ends in a separator.
W32_API DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
W32_API DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// Sets the current directory, and the current drive to the drive of the path.
W32_API BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName);
// The temporary directory (TMP, TEMP or TMPDIR, else /tmp) as a Windows path with a final backslash.
W32_API DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer);
// The Windows directory, where bare profile-file names lie: the directory set by w32_SetWindowsDirectory,
// else the environment variable ZEB_WINDOWS_DIR, else the home directory. Answers as GetCurrentDirectoryA.
W32_API UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);

// ---- Files ----
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_DEVICE 0x00000040u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800u
#define FILE_ATTRIBUTE_OFFLINE 0x00001000u

#define MOVEFILE_REPLACE_EXISTING 0x00000001u

// Share modes are accepted and not enforced (Linux has none); a file held open can be deleted.
// FILE_ATTRIBUTE_READONLY given at creation makes the new file read-only. Handles are small tokens;
// a closed or unknown handle is refused with ERROR_INVALID_HANDLE.
W32_API HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                  LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                                  DWORD flagsAndAttributes, HANDLE templateFile);
W32_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
W32_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                              LPOVERLAPPED overlapped);
W32_API DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
W32_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
W32_API BOOL WINAPI CloseHandle(HANDLE object);

// Attributes: FILE_ATTRIBUTE_DIRECTORY for a directory, FILE_ATTRIBUTE_DEVICE for a pipe, socket or
// device node, FILE_ATTRIBUTE_READONLY when the owner's write permission bit is clear,
// FILE_ATTRIBUTE_NORMAL when none applies; no other attribute is ever set.
// Setting changes only the read-only attribute (the write permission bits).
W32_API DWORD WINAPI GetFileAttributesA(LPCSTR fileName);
W32_API BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes);
// Fails for a missing file, a directory, a read-only file or where Linux refuses the removal.
W32_API BOOL WINAPI DeleteFileA(LPCSTR fileName);
W32_API BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
W32_API BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
W32_API BOOL WINAPI CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
W32_API BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);
W32_API BOOL WINAPI RemoveDirectoryA(LPCSTR pathName);

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // short names do not exist here: always empty
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

// The last component may hold the wildcards '*' and '?', matched case-insensitively; "*.*" matches every
// name. Entries come in case-insensitive name order, "." and ".." included below a drive's root.
W32_API HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
W32_API BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
W32_API BOOL WINAPI FindClose(HANDLE findFile);

// ---- Environment (the process environment; names compared ignoring case) ----
// Answers the length without the terminator, or the size needed with it when the buffer is too small,
// or 0 with ERROR_ENVVAR_NOT_FOUND.
W32_API DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable.
W32_API BOOL WINAPI SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

// ---- Private-profile files ("[section]" lines and "key=value" lines; sections and keys ignore case) ----
// A file name without a drive or a separator lies in the Windows directory.
W32_API DWORD WINAPI GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
                                              LPSTR returned, DWORD size, LPCSTR fileName);
W32_API UINT WINAPI GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
W32_API BOOL WINAPI WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);

// ---- Clock and version ----
// Milliseconds since an arbitrary start, wrapping at 2^32; see w32_SetManualClock for tests.
W32_API DWORD WINAPI GetTickCount(void);
W32_API DWORD WINAPI GetCurrentProcessId(void);
W32_API void WINAPI Sleep(DWORD milliseconds);

// The answer is fixed: Windows NT 4.0, build 1381 (GetVersion 0x05650004).
typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;
#define VER_PLATFORM_WIN32_NT 2
W32_API DWORD WINAPI GetVersion(void);
// The answer GetVersion gives from now on (a test or script plays an older Windows); 0 restores it.
W32_API void w32_SetVersion(DWORD version);
// dwOSVersionInfoSize must be sizeof(OSVERSIONINFOA).
W32_API BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInfo);

// ---- Pointer probes: the memory is never touched; the process's mappings are asked instead ----
// TRUE when any of the ucb bytes at lp is not mapped readable (writable); a length of 0 is never bad.
W32_API BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb);
W32_API BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb);
// TRUE when the function's first byte is not mapped executable.
W32_API BOOL WINAPI IsBadCodePtr(FARPROC lpfn);

// ---- Strings (lstrcmpiA compares ASCII letters ignoring case, other bytes by value) ----
W32_API int WINAPI lstrlenA(LPCSTR string);
W32_API LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source);
W32_API LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);
W32_API int WINAPI lstrcmpiA(LPCSTR string1, LPCSTR string2);

// ---- C run time: low-level I/O on descriptors (text mode is not translated) ----
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR   0x0002
#define _O_APPEND 0x0008
#define _O_CREAT  0x0100
#define _O_TRUNC  0x0200
#define _O_EXCL   0x0400
#define _O_TEXT   0x4000
#define _O_BINARY 0x8000
#define _S_IEXEC  0x0040
#define _S_IWRITE 0x0080
#define _S_IREAD  0x0100
#define _S_IFDIR  0x4000
#define _S_IFREG  0x8000
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#define SEEK_SET_ 0
#define SEEK_CUR_ 1
#define SEEK_END_ 2

// Failures answer -1 and leave errno set as the run time does (ENOENT, EACCES, EEXIST, EBADF, ENOSPC...).
// _O_EXCL never follows a symbolic link.
W32_API int _open(const char* path, int oflag, ...);
W32_API int _sopen(const char* path, int oflag, int shflag, ...);  // sharing is not enforced
W32_API int _close(int fd);
W32_API int _read(int fd, void* buffer, unsigned int count);
W32_API int _write(int fd, const void* buffer, unsigned int count);
W32_API long _lseek(int fd, long offset, int origin);
W32_API long _tell(int fd);

// ---- C run time: directories and file tests ----
// Drives are numbered 1 (A) to 26 (Z); 0 is the current drive (for _getdcwd) or "none" (from _getdrive,
// while the current directory is a UNC name). A null buffer asks for a malloc'ed copy.
W32_API int _getdrive(void);
W32_API int _chdrive(int drive);
W32_API char* _getcwd(char* buffer, int maxlen);
W32_API char* _getdcwd(int drive, char* buffer, int maxlen);
W32_API int _chdir(const char* dirname);
W32_API int _mkdir(const char* dirname);
// Modes 0 (exists), 2 (write), 4 (read), 6 (both); a read-only file refuses 2 and 6 with EACCES.
W32_API int _access(const char* path, int mode);
W32_API int _unlink(const char* filename);

// The run time's file status; the times are seconds (st_atime, st_mtime, st_ctime read the same on
// either spelling of the C library's own struct stat).
struct _stat {
  uint32_t st_dev;
  uint16_t st_ino;
  uint16_t st_mode;  // _S_IFDIR or _S_IFREG, _S_IREAD, _S_IWRITE unless read-only, _S_IEXEC for directories
  int16_t st_nlink;
  int16_t st_uid;
  int16_t st_gid;
  uint32_t st_rdev;
  long st_size;
#ifdef st_atime
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
#else
  time_t st_atime;
  time_t st_mtime;
  time_t st_ctime;
#endif
};
W32_API int _stat(const char* path, struct _stat* buffer);

// ---- C run time: descriptors and programs ----
// A second descriptor on the same open file (closed with _close).
W32_API int _dup(int fd);
#define _P_WAIT 0
#define _P_NOWAIT 1
// Starts the program named by cmdname (a Windows or Linux path; no search along PATH, no shell) with the
// argument list argv, ended by a null pointer. _P_NOWAIT answers the process id at once, _P_WAIT waits
// and answers the program's exit code; -1 with errno when the program cannot be started.
W32_API intptr_t _spawnv(int mode, const char* cmdname, const char* const* argv);

// ---- C run time: the pseudo-random sequence (seed 1 at start) ----
#define RAND_MAX_ 0x7fff
W32_API void w32_srand(unsigned int seed);
W32_API int w32_rand(void);

// ---- The path model (settings and tests) ----
// Maps a drive letter to a Linux directory; a null or empty directory unmaps it. At start C: maps to "/",
// the current drive is C: and its current directory is the process's working directory. Changing a
// drive's mapping resets that drive's current directory to its root. Answers 0, or -1 for a bad letter.
W32_API int w32_SetDrive(char letter, const char* linuxDirectory);
// Maps the UNC share \\server\share (names ignore case) to a Linux directory; null or empty unmaps it.
// UNC names of shares not mapped are refused (ERROR_BAD_NETPATH).
W32_API int w32_SetShare(const char* server, const char* share, const char* linuxDirectory);
// Sets the Windows directory (a Windows or Linux path); null returns to ZEB_WINDOWS_DIR or the default.
W32_API void w32_SetWindowsDirectory(const char* path);
// Converts a path into the Linux path that is opened. Existing components are matched case-insensitively
// (an exact match first); the first component that does not exist, and every one after it, stays as given.
// Answers the length, or -1 (with the last error set) when the path is too long, names an unmapped drive
// or share, or the result does not fit.
W32_API int w32_LinuxPath(const char* path, char* out, size_t outSize);

// ---- File fault injection (tests) ----
// The operations counted: opens (_open, _sopen, _dup, CreateFileA), reads (_read, ReadFile), writes (_write,
// WriteFile), seeks (_lseek, _tell, SetFilePointer, GetFileSize) and closes (_close, CloseHandle), also
// those made inside CopyFileA and the profile functions. An injected failure answers as the real call
// would fail (errno EIO, or ENOSPC for a full device; the matching ERROR_ code); a failing close still
// releases the descriptor or handle.
enum { W32_FILE_OPEN = 0, W32_FILE_READ = 1, W32_FILE_WRITE = 2, W32_FILE_SEEK = 3, W32_FILE_CLOSE = 4 };
// The n-th call of the operation from now on fails (n >= 1); persistent: that call and every later one.
// n = 0 disarms the operation.
W32_API void w32_FailFileOp(int op, int n, int persistent);
// Writes succeed for the next `bytes` bytes in all; the write that crosses the limit writes what fits,
// later ones fail with "device full". A negative value means no limit.
W32_API void w32_SetDeviceSpace(long long bytes);
// Reads of the file at this Linux path (through descriptors opened after the call) deliver its bytes up
// to `offset` and then fail with EIO, as a damaged medium would. A null or missing path disarms (FALSE).
W32_API BOOL w32_FailReadsPast(const char* linuxPath, long long offset);
// Disarms every fault and resets the counters.
W32_API void w32_ResetFileFaults(void);
// Failures injected since the last reset.
W32_API int w32_FileFaultsFired(void);
// Descriptors and file handles opened through this library and not yet closed.
W32_API int w32_OpenFileCount(void);

// ---- Clock (tests) ----
// With the manual clock on, GetTickCount answers the manual count (starting at `start`) and Sleep advances
// it instead of waiting. Off returns to the real clock.
W32_API void w32_SetManualClock(int on, DWORD start);
W32_API void w32_AdvanceClock(DWORD milliseconds);

#ifdef __cplusplus
}
#endif
