// The common controls, declared by this project from their documentation.
#pragma once

#include "win32/commctrl.h"
