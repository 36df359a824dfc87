// Operations of the entity accessors that other parts of the engine and the tests reach.
#pragma once

// An angle brought into 0 .. 2 pi with the engine's own constant (2 pi itself becomes 0).
double zeb_NormalizeAngle(double a);
// A normal within 1e-12 of (0, 0, 1) in z becomes exactly (0, 0, 1).
void zeb_SnapNormal(double* xyz);

#include <cstdint>

#include "accessors_lists.h"
#include "zebcore.h"
