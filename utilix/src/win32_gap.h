// GAP (until the Windows stand-in offers them): the few kernel and C run-time calls Utilix needs that
// platform/win32 does not declare yet. Each group switches itself off once windows.h declares it, so the
// library then calls the stand-in. Declared here from the documented signatures.
#pragma once

#include <windows.h>

#include <stdint.h>

#ifndef INVALID_FILE_ATTRIBUTES
typedef uint32_t DWORD;
typedef int BOOL;
typedef const char* LPCSTR;
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFFu)
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800u
#define FILE_ATTRIBUTE_OFFLINE 0x00001000u
#define UTX_GAP_FILES 1
extern "C" {
DWORD GetFileAttributesA(LPCSTR name);
BOOL DeleteFileA(LPCSTR name);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
BOOL CreateDirectoryA(LPCSTR name, void* security);
}
#endif

#ifndef _P_NOWAIT
#define _P_NOWAIT 1
#define UTX_GAP_SPAWN 1
extern "C" {
intptr_t _spawnv(int mode, const char* cmdname, const char* const* argv);
int _dup(int fd);
}
#endif

#ifndef UTX_HAVE_POINTER_PROBES
#define UTX_GAP_PROBES 1
extern "C" {
BOOL IsBadReadPtr(const void* p, uintptr_t n);
BOOL IsBadWritePtr(void* p, uintptr_t n);
BOOL IsBadCodePtr(intptr_t (*fn)());
}
#endif
