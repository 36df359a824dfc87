// The object and automation services of the stand-in.
#pragma once

#include "ole/com.h"
#include "ole/automation.h"
#include "ole/control.h"
