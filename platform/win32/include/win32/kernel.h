// Kernel and C run-time services: Windows paths, low-level file I/O, environment, rand.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define W32_API __attribute__((visibility("default")))

// ---- C run time: low-level I/O on descriptors (paths are Windows paths or plain Linux paths) ----
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR   0x0002
#define _O_APPEND 0x0008
#define _O_CREAT  0x0100
#define _O_TRUNC  0x0200
#define _O_EXCL   0x0400
#define _O_TEXT   0x4000
#define _O_BINARY 0x8000
#define _S_IREAD  0x0100
#define _S_IWRITE 0x0080
#define SEEK_SET_ 0
#define SEEK_CUR_ 1
#define SEEK_END_ 2

W32_API int _open(const char* path, int oflag, ...);
W32_API int _close(int fd);
W32_API int _read(int fd, void* buffer, unsigned int count);
W32_API int _write(int fd, const void* buffer, unsigned int count);
W32_API long _lseek(int fd, long offset, int origin);
W32_API long _tell(int fd);

// ---- C run time: the pseudo-random sequence (seed 1 at start) ----
#define RAND_MAX_ 0x7fff
W32_API void w32_srand(unsigned int seed);
W32_API int w32_rand(void);

// ---- Windows path model ----
#define MAX_PATH 260

// Converts a Windows path (drive letter, backslashes, UNC name) or a plain Linux path into the Linux
// path that is opened. Existing components are matched case-insensitively. Answers the length, or -1
// when the path is too long or names an unmapped drive.
W32_API int w32_LinuxPath(const char* path, char* out, size_t outSize);

#ifdef __cplusplus
}
#endif
