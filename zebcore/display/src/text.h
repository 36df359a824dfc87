// Text and shape strokes, and the renderer's routines for TEXT, ATTDEF, ATTRIB and SHAPE entities.
#pragma once

#include <cstdint>

struct DisplayContext;
struct EntityCursor;
struct EntityRecord;

// What measuring a text answers: four points relative to the insertion point, turned by the text's
// rotation, and whether pen-up moves counted.
struct TextBox {
  double TopLeft[3], BottomLeft[3], RightEnd[3], MiddleLeft[3];
  int16_t FullMetrics;
};

// The entity's own frame of a text or shape: a rotation about the insertion point, then its
// coordinate system of the extrusion normal, then the enclosing block references.
struct StrokeFrame {
  double rotation;
  double normal[3];
  bool ownNormal;  // the normal's z is not exactly 1
};

void zebv_DrawText(DisplayContext* c, EntityCursor* k, const double* insert, double height, const char* text,
                   double widthFactor, int16_t vertical, double oblique, double thickness, const StrokeFrame* frame);
void zebv_GetTextBox(DisplayContext* c, EntityCursor* k, const double* insert, double height, const char* text,
                     double widthFactor, int16_t vertical, double oblique, double thickness, double rotation,
                     TextBox* box);
void zebv_DrawShape(DisplayContext* c, EntityCursor* k, const double* insert, double size, int16_t number,
                    double xScale, double oblique, double thickness, const StrokeFrame* frame);

int16_t zebv_DrawShapeEntity(DisplayContext* c, EntityCursor* k, const EntityRecord* r);
int16_t zebv_DrawTextEntity(DisplayContext* c, EntityCursor* k, const EntityRecord* r);
int16_t zebv_DrawAttdef(DisplayContext* c, EntityCursor* k, const EntityRecord* r);
int16_t zebv_DrawAttrib(DisplayContext* c, EntityCursor* k, const EntityRecord* r);
// Measures the TEXT, ATTDEF or ATTRIB of the cursor into four points (three doubles each).
int16_t zebv_EntityTextBox(DisplayContext* c, EntityCursor* k, double* p1, double* p2, double* p3, double* p4,
                           int32_t full);
