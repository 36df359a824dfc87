// The Windows services the system's modules call, declared by this project from their documentation.
#pragma once

#include "win32/kernel.h"
#if __has_include("win32/user.h")
#include "win32/user.h"
#endif
#if __has_include("win32/gdi.h")
#include "win32/gdi.h"
#endif
#if __has_include("win32/commdlg.h")
#include "win32/commdlg.h"
#endif
