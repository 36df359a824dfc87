// Common dialogs: the file open and save dialogs, answered from the scripted answers.
#pragma once

#include "win32/user.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of texts, each ended by a 0, the list by a second 0
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: the proposed name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA, OPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000

#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003

// The path is the next scripted file answer (journalled with the dialog's title and filter); with none
// left, or a cancelling answer, the dialog is cancelled (FALSE, CommDlgExtendedError 0). A path longer than
// nMaxFile - 1 is refused with FNERR_BUFFERTOOSMALL. A name without extension gets lpstrDefExt. The save
// dialog with OFN_OVERWRITEPROMPT asks before choosing an existing file, the open dialog with
// OFN_FILEMUSTEXIST refuses a missing one; both then take the next answer.
W32_API BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
W32_API BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);
W32_API DWORD WINAPI CommDlgExtendedError(void);

#ifdef __cplusplus
}
#endif
