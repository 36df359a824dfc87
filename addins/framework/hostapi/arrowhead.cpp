/*
 * Builds the arrowhead block on first use; later calls with the same name return at the existence
 * check.
 */
#include "hostapi/arrowhead.h"

#include "hostapi/values.h"

namespace hostapi {

void EnsureArrowheadBlock(IApplication& app, IDocument& doc, const char* name) {
  IBlocks blocks(doc.GetBlocks());
  if (blocks.GetExists(NameValue(name))) return;
  // Whole coordinates 0 and 1 go as VT_BOOL VARIANTs.
  const VARIANT zero = ItemIndex(0), one = ItemIndex(1), none = NoValue();
  IVector tip(app.NewVector(zero, zero, none));
  // The base half-width is a sixth of the length: at x = 1 the corners lie at y = ±0.1666667.
  IVector upper(app.NewVector(one, Real(0.1666667), none));
  IVector lower(app.NewVector(one, Real(-0.1666667), none));
  IEntities entities(doc.GetEntities());
  ISolid solid(entities.AddSolid());
  solid.SetCorner(1, tip);
  solid.SetCorner(2, upper);
  solid.SetCorner(3, lower);
  // The solid takes four corners, so the tip is given twice to get a triangle.
  solid.SetCorner(4, tip);
  ISelection selection(doc.GetSelection());
  selection.Clear();
  selection.Add(solid);
  IBlock block(blocks.Add(name, tip, zero));
}

}  // namespace hostapi
