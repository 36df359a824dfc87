// Operations of the entity accessors that other parts of the engine and the tests reach.
#pragma once

// An angle brought into 0 .. 2 pi with the engine's own constant (2 pi itself becomes 0).
double zeb_NormalizeAngle(double a);
// A normal within 1e-12 of (0, 0, 1) in z becomes exactly (0, 0, 1).
void zeb_SnapNormal(double* xyz);

#include <cstdint>

#include "zebcore.h"

// Shape names live in the shape files that the STYLE table names; the shape-font code installs the
// lookups. nameOf: the name of shape `number` of the STYLE entry `style` (0 when none); find: the style
// and number of a named shape (0 when no shape file has it).
struct ShapeNameSource {
  int32_t (*nameOf)(Grip* entity, int32_t style, int32_t number, char* name, int32_t size);
  int32_t (*find)(Grip* entity, const char* name, int32_t* style, int32_t* number);
};
void zeb_SetShapeNameSource(ShapeNameSource source);
