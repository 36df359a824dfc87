/* The drawing engine's exported C interface.
 *
 * Every object the engine hands out is reached through a grip. Strings and values are copied in and
 * out: the caller owns its buffers, the engine owns everything behind a grip. Each grip is freed once,
 * by ZEB_ReleaseGrip or by the matching close call. Failures answer a status (0, -1 or a null grip) and
 * leave an error code in the grip and in the process-wide last error (ZEB_GetError). */
#ifndef ZEBCORE_H
#define ZEBCORE_H

#include <stdint.h>

#ifdef __cplusplus
#define ZEB_EXTERN_C extern "C"
#else
#define ZEB_EXTERN_C
#endif
#define ZEB_API ZEB_EXTERN_C __attribute__((visibility("default")))

typedef struct Grip Grip;

/* Called for every non-zero error code with the grip concerned (possibly null or invalid). */
typedef void (*ErrorHandler)(Grip* grip, int32_t code);

#endif
