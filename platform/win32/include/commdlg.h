// The common dialogs, declared by this project from their documentation.
#pragma once

#include "win32/commdlg.h"
