// The arrowhead block the leader-drawing add-ins insert at an arrow's tip.
#pragma once

#include "hostapi/host_wrappers.h"

namespace hostapi {

// Makes the block `name` in doc unless the drawing already has it: a solid triangle of length 1 whose
// tip is the block's base point, pointing along -x. The block is made from the selection, so the
// solid is selected alone first.
void EnsureArrowheadBlock(IApplication& app, IDocument& doc, const char* name);

}  // namespace hostapi
