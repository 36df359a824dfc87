// Stand-ins for the neighbouring modules' operations until they are part of the library; weak, so the
// real definitions take over as soon as they are linked in.
#include "peer_decls.h"

#define ZEB_WEAK __attribute__((weak))

ZEB_WEAK BinaryStream* zeb_OpenStream(FileName*, int32_t) { return nullptr; }
ZEB_WEAK int32_t zeb_CloseStream(BinaryStream*) { return -1; }
ZEB_WEAK FileName* zeb_CopyFileName(FileName*) { return nullptr; }
ZEB_WEAK void zeb_FreeFileName(FileName*) {}
ZEB_WEAK void zeb_SetError(Grip*, int32_t) {}
ZEB_WEAK void zeb_FreeCursor(EntityCursor*) {}
ZEB_WEAK void zeb_FreeOutputSpool(OutputSpool*) {}
