/* The display interface: a display draws one drawing (or one block of it) as lines, filled polygons
 * and colour changes handed to the caller's functions, and the layer that puts that output onto a
 * window's device context.
 *
 * Exports answer 1 on success and 0 on failure unless said otherwise; a grip that is not a display
 * raises error 1, a display without its parts error 15. */
#ifndef ZEBVIEW_H
#define ZEBVIEW_H

#include "zebcore.h"

typedef void (*LineOutputProc)(Grip* display, double* from, double* to);
typedef void (*PolygonOutputProc)(Grip* display, double* points, int32_t count);
typedef void (*ColorOutputProc)(Grip* display, int32_t color);
/* Answers 0 to stop the pass. */
typedef int16_t (*EventHandlerProc)(Grip* display);
typedef void (*ProgressProc)(Grip* display, int32_t step);
/* Output functions installed unwrapped: they get the display's pipeline state, not its grip, and
 * screen points exactly as the pipeline made them (never flipped). */
typedef struct DisplayContext DisplayContext;
typedef void (*QuickLineProc)(DisplayContext* context, double* from, double* to);
typedef void (*QuickPolygonProc)(DisplayContext* context, double* points, int32_t count);
typedef void (*QuickColorProc)(DisplayContext* context, int16_t color);

/* ---- Display objects ---- */
/* A display on the drawing (or on an empty drawing for null); null when it cannot be made. */
ZEB_API Grip* ZEBV_OpenDisplay(Grip* drawing);
ZEB_API void ZEBV_CloseDisplay(Grip* display);
ZEB_API int32_t ZEBV_SetDrawing(Grip* display, Grip* drawing);
/* The attached drawing; a drawing grip answers itself; null with error 17 when there is none. */
ZEB_API Grip* ZEBV_GetDrawing(Grip* grip);

/* ---- Output ---- */
/* Installs the caller's functions (null: nothing is output); points arrive with y flipped when the
 * port origin is 1. */
ZEB_API int32_t ZEBV_SetOutput(Grip* display, LineOutputProc line, PolygonOutputProc polygon, ColorOutputProc color);
ZEB_API int32_t zebv_SetQuickOutput(Grip* display, QuickLineProc line, QuickPolygonProc polygon, QuickColorProc color);
ZEB_API int32_t ZEBV_SetEventHandler(Grip* display, EventHandlerProc handler);
/* steps must be at least 1; null restores the default (no reports, 10 steps). */
ZEB_API int32_t ZEBV_SetProgressReport(Grip* display, ProgressProc progress, int32_t steps);
ZEB_API int32_t ZEBV_SetUserInfo(Grip* display, void* info);
ZEB_API void* ZEBV_GetUserInfo(Grip* display);

/* ---- Window and view ---- */
/* The output window in pixels: from then on points are transformed to it and clipped. */
ZEB_API int32_t ZEBV_SetWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZEB_API int32_t ZEBV_GetWindow(Grip* display, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
/* 0: output y grows upwards; 1: y is flipped for a top-left origin. Other values: error 18. */
ZEB_API int32_t ZEBV_SetPortOrigin(Grip* display, int32_t origin);
ZEB_API int32_t ZEBV_GetPortOrigin(Grip* display);
/* Points reach the output in drawing coordinates, unclipped. */
ZEB_API int32_t ZEBV_SetNoTransform(Grip* display);
ZEB_API int32_t ZEBV_SetAspectRatio(Grip* display, double ratio);
ZEB_API double ZEBV_GetAspectRatio(Grip* display);
ZEB_API int32_t ZEBV_SetPreserveEntireView(Grip* display, uint8_t preserve);
ZEB_API uint8_t ZEBV_GetPreserveEntireView(Grip* display);
/* Fits the view to the accumulated extents, else to the drawing's. */
ZEB_API int32_t ZEBV_SetExtents(Grip* display);
ZEB_API int32_t ZEBV_DrawingToScreen(Grip* display, double* out, const double* point);
/* The named view of that VIEW entry; 0 for an index outside the table. */
ZEB_API int32_t ZEBV_SetView(Grip* display, int32_t index);
/* The view saved in the drawing (its active viewport, else its header view). */
ZEB_API int32_t ZEBV_SetLastAcadView(Grip* display);
/* From the entity coordinate system of an extrusion normal to drawing coordinates, and back. */
ZEB_API int32_t ZEBV_NormalTrans(const double* normal, double* out, const double* in);
ZEB_API int32_t ZEBV_NormalUnTrans(const double* normal, double* out, const double* in);
/* Through every INSERT level now entered, innermost first. */
ZEB_API int32_t ZEBV_InsertTrans(Grip* display, double* out, const double* in);
/* The inverse, outermost level first. */
ZEB_API int32_t ZEBV_InsertUnTrans(Grip* display, double* out, const double* in);
/* One level's translation, scales (3) and rotation (9, row by row); outputs may be null and start as
 * the identity. 0 for a level outside 0 to the current depth. */
ZEB_API int32_t ZEBV_GetInsertTrans(Grip* display, int32_t level, double* translation, double* scales, double* rotation);
/* Overwrites the translation, and the rotation and scales the level holds. */
ZEB_API int32_t ZEBV_SetInsertTrans(Grip* display, int32_t level, const double* translation, const double* scales,
                                    const double* rotation);

/* ---- Drawing ---- */
/* Draws one entity; 0 failed or not drawable, 1 drawn, 2 hidden or skipped. */
ZEB_API int32_t ZEBV_DisplayEntity(Grip* display, Grip* entity);
ZEB_API int32_t ZEBV_DisplayPartialEntity(Grip* display, Grip* entity, int32_t part);
ZEB_API int32_t ZEBV_DisplayEntireInsert(Grip* display, Grip* insert);
ZEB_API Grip* ZEBV_OpenInsert(Grip* display, Grip* insert);
ZEB_API Grip* ZEBV_OpenDimension(Grip* display, Grip* dimension);
ZEB_API int32_t ZEBV_EndInsert(Grip* display);
ZEB_API int32_t ZEBV_EndAllInserts(Grip* display);
/* Batched pass: up to n entities per call; 1 while more remain, 0 when the pass is over. */
ZEB_API int32_t ZEBV_DisplayEntities(Grip* display, int32_t n);
/* Full pass with event checks and progress reports. */
ZEB_API int32_t ZEBV_DisplayDrawing(Grip* display);
/* Only that BLOCK entry is drawn; a negative index selects the entity section. */
ZEB_API int32_t ZEBV_SetBlock(Grip* display, int32_t block);
ZEB_API int32_t ZEBV_GetBlock(Grip* display);
ZEB_API int32_t ZEBV_SetDisplaySpace(Grip* display, int32_t space);
ZEB_API int32_t ZEBV_GetDisplaySpace(Grip* display);
ZEB_API int32_t ZEBV_GetLayerStatus(Grip* grip, int32_t layer);
ZEB_API int32_t ZEBV_SetLayerStatus(Grip* grip, int32_t layer, int32_t shown);
ZEB_API int32_t ZEBV_GetBlockStatus(Grip* grip, int32_t block);
ZEB_API int32_t ZEBV_SetBlockStatus(Grip* grip, int32_t block, int32_t value);
/* Shown state (1 outside any INSERT) and frozen flag of the layer of the INSERT level being drawn. */
ZEB_API int32_t ZEBV_GetCurrentLayerStatus(Grip* display);
ZEB_API int32_t ZEBV_GetCurrentLayerFrozen(Grip* display);
/* Viewports and external references left to the caller. */
ZEB_API void ZEBV_SetExternalViewportsHandling(Grip* display, int32_t on);
ZEB_API void ZEBV_SetExternalXrefsHandling(Grip* display, int32_t on);
ZEB_API int32_t ZEBV_CalcExtents(Grip* display, int32_t on);
ZEB_API int32_t ZEBV_GetCalcedExtents(Grip* display, double* min, double* max);

/* ---- Window output ---- */
/* Attaches the display to window output with pens and brushes for colourCount colours (16 or 256). */
ZEB_API int32_t TOV_StartWindowsDisplay(Grip* display, int32_t colourCount, int32_t lightBackground);
ZEB_API int32_t TOV_EndWindowsDisplay(Grip* display);
/* ZEBV_DisplayEntities into the window: repeat until it answers 0. */
ZEB_API int32_t TOV_DisplayStuff(Grip* display, void* window, int32_t n);
ZEB_API int32_t TOV_DisplayEntity(Grip* display, Grip* entity, void* window);

#endif
