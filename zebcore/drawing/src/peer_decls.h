// Operations of the neighbouring engine modules (streams, file names, grips, cursors, spools) that the
// database calls. Their definitions live with those modules.
#pragma once

#include <cstdint>

#include "zebcore.h"

struct FileName;
struct BinaryStream;
struct EntityCursor;
struct OutputSpool;

BinaryStream* zeb_OpenStream(FileName* name, int32_t mode);
int32_t zeb_CloseStream(BinaryStream* stream);
FileName* zeb_CopyFileName(FileName* name);
void zeb_FreeFileName(FileName* name);
void zeb_SetError(Grip* grip, int32_t code);
void zeb_FreeCursor(EntityCursor* cursor);
void zeb_FreeOutputSpool(OutputSpool* spool);
