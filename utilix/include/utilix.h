// The tools class library: include this for all of it.
#pragma once

#include "utx_base.h"
#include "utx_clist.h"
#include "utx_filebuf.h"
#include "utx_fileref.h"
#include "utx_list.h"
#include "utx_matrix.h"
#include "utx_string.h"
