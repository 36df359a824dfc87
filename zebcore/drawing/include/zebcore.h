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

/* ---- Grips and errors ---- */
/* The grip's kind (1..21), or -1 with error 3 when it is not a valid grip. */
ZEB_API int32_t ZEB_GetGripType(Grip* grip);
/* Number of grips made and not yet released. */
ZEB_API int32_t ZEB_GetGripCount(void);
/* The grip's last error; the process-wide last error for a null grip (an invalid grip raises 3 first). */
ZEB_API int32_t ZEB_GetError(Grip* grip);
/* Clears the grip's error (valid grips only) and the process-wide last error; calls no handler. */
ZEB_API void ZEB_ClearError(Grip* grip);
/* The DXF line counter of the grip's drawing; the line of the last DXF read error for null or invalid grips. */
ZEB_API int32_t ZEB_GetDXFLineNumber(Grip* grip);
/* Installs the error handler; null removes it. */
ZEB_API void ZEB_SetErrorHandler(ErrorHandler handler);
/* Frees any grip and what it owns: a drawing as by its close call, a display as by its close call. */
ZEB_API void ZEB_ReleaseGrip(Grip* grip);

#endif
