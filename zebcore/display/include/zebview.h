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
ZEB_API Grip* ZEBV_OpenDisplay(Grip* drawing); /* ordinal 5001 */
ZEB_API void ZEBV_CloseDisplay(Grip* display); /* ordinal 5002 */
ZEB_API int32_t ZEBV_SetDrawing(Grip* display, Grip* drawing); /* ordinal 5003 */
/* The attached drawing; a drawing grip answers itself; null with error 17 when there is none. */
ZEB_API Grip* ZEBV_GetDrawing(Grip* grip); /* ordinal 5004 */

/* ---- Output ---- */
/* Installs the caller's functions (null: nothing is output); points arrive with y flipped when the
 * port origin is 1. */
ZEB_API int32_t ZEBV_SetOutput(Grip* display, LineOutputProc line, PolygonOutputProc polygon,
                               ColorOutputProc color); /* ordinal 5008 */
ZEB_API int32_t zebv_SetQuickOutput(Grip* display, QuickLineProc line, QuickPolygonProc polygon,
                                    QuickColorProc color); /* ordinal 5090 */
ZEB_API int32_t ZEBV_SetEventHandler(Grip* display, EventHandlerProc handler); /* ordinal 5016 */
/* steps must be at least 1; null restores the default (no reports, 10 steps). */
ZEB_API int32_t ZEBV_SetProgressReport(Grip* display, ProgressProc progress, int32_t steps); /* ordinal 5017 */
ZEB_API int32_t ZEBV_SetUserInfo(Grip* display, void* info); /* ordinal 5057 */
ZEB_API void* ZEBV_GetUserInfo(Grip* display); /* ordinal 5058 */

/* ---- Window and view ---- */
/* The output window in pixels: from then on points are transformed to it and clipped. */
ZEB_API int32_t ZEBV_SetWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* ordinal 5009 */
ZEB_API int32_t ZEBV_GetWindow(Grip* display, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2); /* ordinal 5010 */
/* 0: output y grows upwards; 1: y is flipped for a top-left origin. Other values: error 18. */
ZEB_API int32_t ZEBV_SetPortOrigin(Grip* display, int32_t origin); /* ordinal 5011 */
ZEB_API int32_t ZEBV_GetPortOrigin(Grip* display); /* ordinal 5012 */
/* Points reach the output in drawing coordinates, unclipped. */
ZEB_API int32_t ZEBV_SetNoTransform(Grip* display); /* ordinal 5013 */
ZEB_API int32_t ZEBV_SetAspectRatio(Grip* display, double ratio); /* ordinal 5014 */
ZEB_API double ZEBV_GetAspectRatio(Grip* display); /* ordinal 5015 */
ZEB_API int32_t ZEBV_SetPreserveEntireView(Grip* display, uint8_t preserve); /* ordinal 5098 */
ZEB_API uint8_t ZEBV_GetPreserveEntireView(Grip* display); /* ordinal 5099 */
/* Fits the view to the accumulated extents, else to the drawing's. */
ZEB_API int32_t ZEBV_SetExtents(Grip* display); /* ordinal 5036 */
ZEB_API int32_t ZEBV_DrawingToScreen(Grip* display, double* out, const double* point); /* ordinal 5031 */
/* The named view of that VIEW entry; 0 for an index outside the table. */
ZEB_API int32_t ZEBV_SetView(Grip* display, int32_t index); /* ordinal 5038 */
/* The view saved in the drawing (its active viewport, else its header view). */
ZEB_API int32_t ZEBV_SetLastAcadView(Grip* display); /* ordinal 5037 */
/* From the entity coordinate system of an extrusion normal to drawing coordinates, and back. */
ZEB_API int32_t ZEBV_NormalTrans(const double* normal, double* out, const double* in); /* ordinal 5033 */
ZEB_API int32_t ZEBV_NormalUnTrans(const double* normal, double* out, const double* in); /* ordinal 5034 */
/* Through every INSERT level now entered, innermost first. */
ZEB_API int32_t ZEBV_InsertTrans(Grip* display, double* out, const double* in); /* ordinal 5075 */
/* The inverse, outermost level first. */
ZEB_API int32_t ZEBV_InsertUnTrans(Grip* display, double* out, const double* in); /* ordinal 5076 */
/* One level's translation, scales (3) and rotation (9, row by row); outputs may be null and start as
 * the identity. 0 for a level outside 0 to the current depth. */
ZEB_API int32_t ZEBV_GetInsertTrans(Grip* display, int32_t level, double* translation, double* scales,
                                    double* rotation); /* ordinal 5077 */
/* Overwrites the translation, and the rotation and scales the level holds. */
ZEB_API int32_t ZEBV_SetInsertTrans(Grip* display, int32_t level, const double* translation, const double* scales,
                                    const double* rotation); /* ordinal 5078 */

/* ---- Drawing ---- */
/* Draws one entity; 0 failed or not drawable, 1 drawn, 2 hidden or skipped. */
ZEB_API int32_t ZEBV_DisplayEntity(Grip* display, Grip* entity); /* ordinal 5019 */
ZEB_API int32_t ZEBV_DisplayPartialEntity(Grip* display, Grip* entity, int32_t part); /* ordinal 5079 */
ZEB_API int32_t ZEBV_DisplayEntireInsert(Grip* display, Grip* insert); /* ordinal 5074 */
ZEB_API Grip* ZEBV_OpenInsert(Grip* display, Grip* insert); /* ordinal 5005 */
ZEB_API Grip* ZEBV_OpenDimension(Grip* display, Grip* dimension); /* ordinal 5006 */
ZEB_API int32_t ZEBV_EndInsert(Grip* display); /* ordinal 5007 */
ZEB_API int32_t ZEBV_EndAllInserts(Grip* display); /* ordinal 5096 */
/* Batched pass: up to n entities per call; 1 while more remain, 0 when the pass is over. */
ZEB_API int32_t ZEBV_DisplayEntities(Grip* display, int32_t n); /* ordinal 5020 */
/* Full pass with event checks and progress reports. */
ZEB_API int32_t ZEBV_DisplayDrawing(Grip* display); /* ordinal 5021 */
/* Only that BLOCK entry is drawn; a negative index selects the entity section. */
ZEB_API int32_t ZEBV_SetBlock(Grip* display, int32_t block); /* ordinal 5056 */
ZEB_API int32_t ZEBV_GetBlock(Grip* display); /* ordinal 5073 */
ZEB_API int32_t ZEBV_SetDisplaySpace(Grip* display, int32_t space); /* ordinal 5022 */
ZEB_API int32_t ZEBV_GetDisplaySpace(Grip* display); /* ordinal 5023 */
ZEB_API int32_t ZEBV_GetLayerStatus(Grip* grip, int32_t layer); /* ordinal 5052 */
ZEB_API int32_t ZEBV_SetLayerStatus(Grip* grip, int32_t layer, int32_t shown); /* ordinal 5053 */
ZEB_API int32_t ZEBV_GetBlockStatus(Grip* grip, int32_t block); /* ordinal 5054 */
ZEB_API int32_t ZEBV_SetBlockStatus(Grip* grip, int32_t block, int32_t value); /* ordinal 5055 */
/* Shown state (1 outside any INSERT) and frozen flag of the layer of the INSERT level being drawn. */
ZEB_API int32_t ZEBV_GetCurrentLayerStatus(Grip* display); /* ordinal 5083 */
ZEB_API int32_t ZEBV_GetCurrentLayerFrozen(Grip* display); /* ordinal 5084 */
/* Viewports and external references left to the caller. */
ZEB_API void ZEBV_SetExternalViewportsHandling(Grip* display, int32_t on); /* ordinal 5091 */
ZEB_API void ZEBV_SetExternalXrefsHandling(Grip* display, int32_t on); /* ordinal 5092 */
ZEB_API int32_t ZEBV_CalcExtents(Grip* display, int32_t on); /* ordinal 5080 */
ZEB_API int32_t ZEBV_GetCalcedExtents(Grip* display, double* min, double* max); /* ordinal 5081 */
/* The box of a TEXT, ATTDEF or ATTRIB relative to its insertion point and turned by its rotation:
   top left, bottom left at the descender, right end of the baseline, middle left (three doubles
   each). The full form counts pen-up moves too. */
ZEB_API int32_t ZEBV_GetTextMetrics(Grip* display, Grip* entity, double* p1, double* p2, double* p3,
                                    double* p4); /* ordinal 5082 */
ZEB_API int32_t ZEBV_GetFullTextMetrics(Grip* display, Grip* entity, double* p1, double* p2, double* p3,
                                        double* p4); /* ordinal 5095 */

/* ---- Settings ----
 * Each setter writes the display's settings and those of the drawing it draws; no value is checked.
 * Getters answer 0 (0.0, null) for a grip that is not a complete display. */
ZEB_API int32_t ZEBV_GetTrueFonts(Grip* display); /* ordinal 5059 */
ZEB_API int32_t ZEBV_SetTrueFonts(Grip* display, int32_t on); /* ordinal 5060 */
/* 0 invisible attributes hidden, 1 all drawn, 2 as the drawing's $ATTMODE. */
ZEB_API int32_t ZEBV_GetAttDisp(Grip* display); /* ordinal 5061 */
ZEB_API int32_t ZEBV_SetAttDisp(Grip* display, int32_t mode); /* ordinal 5062 */
/* 0 outlines, non-zero filled, 2 as the drawing's $FILLMODE. */
ZEB_API int32_t ZEBV_GetFillSolid(Grip* display); /* ordinal 5063 */
ZEB_API int32_t ZEBV_SetFillSolid(Grip* display, int32_t mode); /* ordinal 5064 */
ZEB_API int32_t ZEBV_GetLinetype(Grip* display); /* ordinal 5065 */
ZEB_API int32_t ZEBV_SetLinetype(Grip* display, int32_t on); /* ordinal 5066 */
ZEB_API double ZEBV_GetTextLineSize(Grip* display); /* ordinal 5067 */
ZEB_API int32_t ZEBV_SetTextLineSize(Grip* display, double size); /* ordinal 5068 */
/* Percentage applied to every curve's segment count. */
ZEB_API double ZEBV_GetCircleRes(Grip* display); /* ordinal 5069 */
ZEB_API int32_t ZEBV_SetCircleRes(Grip* display, double percent); /* ordinal 5070 */
ZEB_API int32_t ZEBV_GetCircleMaxSegments(Grip* display); /* ordinal 5071 */
ZEB_API int32_t ZEBV_SetCircleMaxSegments(Grip* display, int32_t segments); /* ordinal 5072 */
ZEB_API double ZEBV_GetCircleThreshold(Grip* display); /* ordinal 5086 */
ZEB_API int32_t ZEBV_SetCircleThreshold(Grip* display, double length); /* ordinal 5087 */
ZEB_API double ZEBV_GetLinetypeThreshold(Grip* display); /* ordinal 5088 */
ZEB_API int32_t ZEBV_SetLinetypeThreshold(Grip* display, double length); /* ordinal 5089 */
/* The font search path itself (neither change nor free it), or null. */
ZEB_API const char* ZEBV_GetFontPath(Grip* display); /* ordinal 5093 */
/* Copies the path; null changes nothing. 0 without a drawing. */
ZEB_API int32_t ZEBV_SetFontPath(Grip* display, const char* path); /* ordinal 5094 */

/* ---- Layers and paperspace ---- */
/* Copies one byte per LAYER entry (non-zero shown) into the drawing's shown flags and answers the
 * previous flags: a copy the display owns until its next call or its release; null on failure. */
ZEB_API unsigned char* zebv_SetLayerSettings(Grip* display, const unsigned char* flags); /* ordinal 5100 */
/* 1 when the drawing (display or drawing grip) can be shown in paperspace, whatever the settings. */
ZEB_API int32_t ZEBV_CanDisplayPaperspace(Grip* grip); /* ordinal 5024 */
ZEB_API int32_t ZEBV_SetPaperspaceCapable(Grip* grip, int32_t capable); /* ordinal 5097 */

/* ---- View operations ----
 * Screen points are relative to the window's origin. Rotations are 9 reals row by row. */
/* A view of that centre and size (a height of 0 takes the width); direction and target may be null. */
ZEB_API int32_t ZEBV_SetViewSettings(Grip* display, double cx, double cy, double width, double height,
                                     const double* direction, const double* target, double twist); /* ordinal 5041 */
/* Looks from that direction at the point in the middle of the window. */
ZEB_API int32_t ZEBV_SetViewPoint(Grip* display, const double* direction); /* ordinal 5042 */
/* 2.0 shows half the width and height around the window's centre. */
ZEB_API int32_t ZEBV_SetZoomFactor(Grip* display, double factor); /* ordinal 5045 */
ZEB_API int32_t ZEBV_SetZoomWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* ordinal 5043 */
/* Moves what is under (x1, y1) to (x2, y2). */
ZEB_API int32_t ZEBV_SetPanWindow(Grip* display, int32_t x1, int32_t y1, int32_t x2, int32_t y2); /* ordinal 5044 */
ZEB_API int32_t ZEBV_SetPreTranslate(Grip* display, const double* vector); /* ordinal 5046 */
ZEB_API int32_t ZEBV_SetPostTranslate(Grip* display, const double* vector); /* ordinal 5047 */
/* Zero factors read as 1. */
ZEB_API int32_t ZEBV_SetPreScale(Grip* display, const double* factors); /* ordinal 5048 */
ZEB_API int32_t ZEBV_SetPostScale(Grip* display, const double* factors); /* ordinal 5049 */
/* Angles in radians about x, then y, then z. */
ZEB_API int32_t ZEBV_SetPreRotate(Grip* display, double ax, double ay, double az); /* ordinal 5050 */
ZEB_API int32_t ZEBV_SetPostRotate(Grip* display, double ax, double ay, double az); /* ordinal 5051 */
/* The view transformation; each output may be null and starts as the identity. */
ZEB_API int32_t ZEBV_GetTrans(Grip* display, double* translation, double* scales, double* rotation); /* ordinal 5039 */
/* Parts given as null are left as they are. */
ZEB_API int32_t ZEBV_SetTrans(Grip* display, const double* translation, const double* scales,
                              const double* rotation); /* ordinal 5040 */
ZEB_API double ZEBV_GetTwist(Grip* display); /* ordinal 5085 */
/* The view direction in drawing coordinates. */
ZEB_API int32_t ZEBV_GetNormal(Grip* display, double* out); /* ordinal 5035 */
/* Through the view transformation when one applies, and back. */
ZEB_API int32_t ZEBV_TransformVector(Grip* display, double* out, const double* in); /* ordinal 5027 */
ZEB_API int32_t ZEBV_UnTransformVector(Grip* display, double* out, const double* in); /* ordinal 5028 */
/* The screen point's y is unflipped in place when the port origin is 1. */
ZEB_API int32_t ZEBV_ScreenToDrawing(Grip* display, double* out, double* screen); /* ordinal 5029 */
ZEB_API double ZEBV_ScreenDistanceToDrawing(Grip* display, double distance); /* ordinal 5030 */
ZEB_API double ZEBV_DrawingDistanceToScreen(Grip* display, double distance); /* ordinal 5032 */

/* ---- Window output ---- */
/* Attaches the display to window output with pens and brushes for colourCount colours (16 or 256). */
ZEB_API int32_t TOV_StartWindowsDisplay(Grip* display, int32_t colourCount, int32_t lightBackground); /* ordinal 6001 */
ZEB_API int32_t TOV_EndWindowsDisplay(Grip* display); /* ordinal 6002 */
/* ZEBV_DisplayEntities into the window: repeat until it answers 0. */
ZEB_API int32_t TOV_DisplayStuff(Grip* display, void* window, int32_t n); /* ordinal 6003 */
ZEB_API int32_t TOV_DisplayEntity(Grip* display, Grip* entity, void* window); /* ordinal 6004 */

#endif
