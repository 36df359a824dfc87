// Paperspace viewports: the set of views a display keeps for a paperspace drawing, one per VIEWPORT
// number, each with the layers frozen in it, and the rules the viewport pass applies per viewport.
#pragma once

#include <cstdint>

#include "display.h"

struct ViewportSet {
  int32_t ViewCount;           // viewports are addressed by their VIEWPORT number, 0 .. ViewCount - 1
  ViewRecord* ViewportViews;   // zero-filled; a view gets its transformation when its viewport registers
  uint8_t** ViewportLayers;    // per viewport: 1 drawn, 0 frozen; made when the viewport registers
  int32_t* ViewportCounters;   // open frozen-layer brackets per viewport
  int32_t Signature;           // kViewportSetSignature while valid
  int32_t XrefNesting;         // external drawings being read
  int32_t LayerCount;          // bytes of each layer array
  int32_t Growable;            // made for a drawing without VPENT entries (a DXF file): grows as its
                               // viewports register, each on by its own record
};
inline constexpr int32_t kViewportSetSignature = 12317;

int32_t zebv_CanShowPaperspace(DrawingDatabase* db, EngineSettings* settings);
ViewportSet* zebv_NewViewportSet(int32_t layers, int32_t viewports);
ViewportSet* zebv_ViewportSetOfDrawing(DrawingDatabase* db);
void zebv_FreeViewportSet(ViewportSet* set);
int32_t zebv_ViewportSetValid(const ViewportSet* set);
// The context's set freed (Viewports null), or replaced by a fresh one for the drawing.
void zebv_DropViewports(DisplayContext* c);
void zebv_ReplaceViewportSet(DisplayContext* c, DrawingDatabase* db);

int32_t zebv_ViewportLayerFrozen(const ViewportSet* set, int32_t n, int32_t layer);
int32_t zebv_ViewportVisible(const ViewportSet* set, int32_t n);
ViewRecord* zebv_ViewportView(ViewportSet* set, int32_t n);
void zebv_ClearViewportCounters(ViewportSet* set);
void zebv_RaiseViewportCounter(ViewportSet* set, int32_t n);
void zebv_LowerViewportCounter(ViewportSet* set, int32_t n);
void zebv_RaiseXrefNesting(ViewportSet* set);
void zebv_LowerXrefNesting(ViewportSet* set);

void zebv_SetupPaperView(DrawingDatabase* db, DisplayContext* c, const ViewSpec* spec);
// Takes `layers` over (frees it), also when the viewport is not registered.
void zebv_RegisterViewport(DisplayContext* c, EntityCursor* cursor, int32_t number, ViewSpec* spec,
                           const EntityRecord* viewport, int16_t* layers);

// 1 when the paperspace pass left a viewport to draw into: without one the viewport pass is not run.
int32_t zebv_ViewportsToDraw(DisplayContext* c);
// The viewport pass's output: into every visible viewport, each through its own view and clip box.
void zebv_EmitViewportLine(DisplayContext* c, const double* from, const double* to);
void zebv_EmitViewportQuad(DisplayContext* c, const double* const* corners, bool drawing);
