// Internal operations of creating and saving drawings (the exports are in zebcore.h).
#pragma once

#include <cstdint>

#include "zebcore.h"

// The worker of the create exports: kind 17, 18 or 19; a spool place path and name pattern, or none.
Grip* zeb_CreateOutputDrawing(const char* path, int32_t release, int32_t kind, const char* spoolPlace,
                              const char* pattern);
// Writes the first record of block `index` through the block-writing grip; 1 when written.
int32_t zeb_WriteBlockStart(Grip* blockGrip, Grip* blockEntity, int32_t index);
