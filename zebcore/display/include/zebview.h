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
/* The box of a TEXT, ATTDEF or ATTRIB relative to its insertion point and turned by its rotation:
   top left, bottom left at the descender, right end of the baseline, middle left (three doubles
   each). The full form counts pen-up moves too. */
ZEB_API int32_t ZEBV_GetTextMetrics(Grip* display, Grip* entity, double* p1, double* p2, double* p3, double* p4);
ZEB_API int32_t ZEBV_GetFullTextMetrics(Grip* display, Grip* entity, double* p1, double* p2, double* p3, double* p4);

/* ---- Settings ----
 * Each setter writes the display's settings and those of the drawing it draws; no value is checked.
 * Getters answer 0 (0.0, null) for a grip that is not a complete display. */
ZEB_API int32_t ZEBV_GetTrueFonts(Grip* display);
ZEB_API int32_t ZEBV_SetTrueFonts(Grip* display, int32_t on);
/* 0 invisible attributes hidden, 1 all drawn, 2 as the drawing's $ATTMODE. */
ZEB_API int32_t ZEBV_GetAttDisp(Grip* display);
ZEB_API int32_t ZEBV_SetAttDisp(Grip* display, int32_t mode);
/* 0 outlines, non-zero filled, 2 as the drawing's $FILLMODE. */
ZEB_API int32_t ZEBV_GetFillSolid(Grip* display);
ZEB_API int32_t ZEBV_SetFillSolid(Grip* display, int32_t mode);
ZEB_API int32_t ZEBV_GetLinetype(Grip* display);
ZEB_API int32_t ZEBV_SetLinetype(Grip* display, int32_t on);
ZEB_API double ZEBV_GetTextLineSize(Grip* display);
ZEB_API int32_t ZEBV_SetTextLineSize(Grip* display, double size);
/* Percentage applied to every curve's segment count. */
ZEB_API double ZEBV_GetCircleRes(Grip* display);
ZEB_API int32_t ZEBV_SetCircleRes(Grip* display, double percent);
ZEB_API int32_t ZEBV_GetCircleMaxSegments(Grip* display);
ZEB_API int32_t ZEBV_SetCircleMaxSegments(Grip* display, int32_t segments);
ZEB_API double ZEBV_GetCircleThreshold(Grip* display);
ZEB_API int32_t ZEBV_SetCircleThreshold(Grip* display, double length);
ZEB_API double ZEBV_GetLinetypeThreshold(Grip* display);
ZEB_API int32_t ZEBV_SetLinetypeThreshold(Grip* display, double length);
/* The font search path itself (neither change nor free it), or null. */
ZEB_API const char* ZEBV_GetFontPath(Grip* display);
/* Copies the path; null changes nothing. 0 without a drawing. */
ZEB_API int32_t ZEBV_SetFontPath(Grip* display, const char* path);

/* ---- Layers and paperspace ---- */
/* Copies one byte per LAYER entry (non-zero shown) into the drawing's shown flags and answers the
 * previous flags: a copy the display owns until its next call or its release; null on failure. */
ZEB_API unsigned char* zebv_SetLayerSettings(Grip* display, const unsigned char* flags);
/* 1 when the drawing (display or drawing grip) can be shown in paperspace, whatever the settings. */
ZEB_API int32_t ZEBV_CanDisplayPaperspace(Grip* grip);
ZEB_API int32_t ZEBV_SetPaperspaceCapable(Grip* grip, int32_t capable);

/* ---- View operations ----
 * Screen points are relative to the window's origin. Rotations are 9 reals row by row. */
/* A view of that centre and size (a height of 0 takes the width); direction and target may be null. */
ZEB_API int32_t ZEBV_SetViewSettings(Grip* display, double cx, double cy, double width, double height,
                                     const double* direction, const double* target, double twist);
/* Looks from that direction at the point in the middle of the window. */
ZEB_API int32_t ZEBV_SetViewPoint(Grip* display, const double* direction);
/* 2.0 shows half the width and height around the window's centre. */
ZEB_API int32_t ZEBV_SetZoomFactor(Grip* display, double factor);
ZEB_API int32_t ZEBV_SetZoomWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* Moves what is under (x1, y1) to (x2, y2). */
ZEB_API int32_t ZEBV_SetPanWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZEB_API int32_t ZEBV_SetPreTranslate(Grip* display, const double* vector);
ZEB_API int32_t ZEBV_SetPostTranslate(Grip* display, const double* vector);
/* Zero factors read as 1. */
ZEB_API int32_t ZEBV_SetPreScale(Grip* display, const double* factors);
ZEB_API int32_t ZEBV_SetPostScale(Grip* display, const double* factors);
/* Angles in radians about x, then y, then z. */
ZEB_API int32_t ZEBV_SetPreRotate(Grip* display, double ax, double ay, double az);
ZEB_API int32_t ZEBV_SetPostRotate(Grip* display, double ax, double ay, double az);
/* The view transformation; each output may be null and starts as the identity. */
ZEB_API int32_t ZEBV_GetTrans(Grip* display, double* translation, double* scales, double* rotation);
/* Parts given as null are left as they are. */
ZEB_API int32_t ZEBV_SetTrans(Grip* display, const double* translation, const double* scales, const double* rotation);
ZEB_API double ZEBV_GetTwist(Grip* display);
/* The view direction in drawing coordinates. */
ZEB_API int32_t ZEBV_GetNormal(Grip* display, double* out);
/* Through the view transformation when one applies, and back. */
ZEB_API int32_t ZEBV_TransformVector(Grip* display, double* out, const double* in);
ZEB_API int32_t ZEBV_UnTransformVector(Grip* display, double* out, const double* in);
/* The screen point's y is unflipped in place when the port origin is 1. */
ZEB_API int32_t ZEBV_ScreenToDrawing(Grip* display, double* out, double* screen);
ZEB_API double ZEBV_ScreenDistanceToDrawing(Grip* display, double distance);
ZEB_API double ZEBV_DrawingDistanceToScreen(Grip* display, double distance);

/* ---- Window output ---- */
/* Attaches the display to window output with pens and brushes for colourCount colours (16 or 256). */
ZEB_API int32_t TOV_StartWindowsDisplay(Grip* display, int32_t colourCount, int32_t lightBackground);
ZEB_API int32_t TOV_EndWindowsDisplay(Grip* display);
/* ZEBV_DisplayEntities into the window: repeat until it answers 0. */
ZEB_API int32_t TOV_DisplayStuff(Grip* display, void* window, int32_t n);
ZEB_API int32_t TOV_DisplayEntity(Grip* display, Grip* entity, void* window);

#endif
