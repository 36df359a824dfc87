// The engine's heap: one default pool of the memory manager, made at the first allocation and kept
// until the process ends. Every engine allocation goes through these calls.
#pragma once

#include <cstddef>

void* zeb_Alloc(std::size_t size);    // uninitialised block, or null
void* zeb_Calloc(std::size_t size);   // zero-filled block, or null
void* zeb_Realloc(void* block, std::size_t size);
void zeb_Free(void* block);           // null is ignored
char* zeb_Strdup(const char* text);   // copy with its terminator, or null
