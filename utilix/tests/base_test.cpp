#include "pool_check.h"
#include "utx_base.h"
