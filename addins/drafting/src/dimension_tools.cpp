// The dimension tools: Foreshortened Dimension and Align Dimensions.
#include <cmath>
#include <cstdio>

#include "helpers.h"
#include "hostapi/arrowhead.h"
#include "tool_starts.h"
#include "tool_steps.h"
#include "toolpack.h"

using namespace tools;

namespace {

// Runs two tools as chains of handler objects, where each handler waits for one user action and
// then creates the next. Foreshortened Dimension goes from a selected arc to a picked point, and
// then draws a jogged radius dimension and wraps its pieces in a block. Align Dimensions goes from
// a base dimension to a target, whose definition and text points are moved into line with the
// base. A selection of the wrong kind starts the same step again with a new handler, which is
// given whatever the earlier steps had gathered.
const char kArrowhead[] = "KEL_ARROWHEAD";
const char kSelectBaseDimension[] = "Select dimension to base changes on";
const char kSelectDimensionsToChange[] = "Select dimensions to change";
const char kPickInsideArc[] = "Pick the false centre inside the arc: no dimension was made";

int g_blockCounter = 0;  // names "*F0", "*F1", ... for the whole time the add-in is loaded

// A whole coordinate 0 or 1 goes as a VT_BOOL VARIANT.
VARIANT Whole(SHORT n) { return hostapi::ItemIndex(n); }

// Carries the arc over from the selection step. The undo group is a member, so it exists from the
// moment the pick is requested until the handler is destroyed, and the drawing done in OnPickPoint
// falls within that time.
class CForeshortenedPickHandler : public DocumentStep<CPickHandler> {
 public:
  CForeshortenedPickHandler(const IApplication& app, int addinId, const IArc& arc)
      : DocumentStep(app, addinId), m_arc(arc), m_group(m_document, "KELTools.Create Foreshortened Dimension") {}

  // Only the distance of the picked point from the arc's centre matters; its direction is ignored,
  // and the false centre is placed on the ray through the middle of the arc.
  void OnPickPoint(const double* p) override {
    IDimStyles styles(m_document.GetDimStyles());
    m_arrowSize = IDimStyle(styles.GetCurrent()).GetProperty16();
    double A = m_arrowSize;
    XY c = PointXY(m_arc.GetCenter());
    double r = m_arc.GetRadius(), s = m_arc.GetStartAngle(), e = m_arc.GetEndAngle();
    // An arc that crosses angle 0 has its end below its start, so the start goes back one turn.
    // From 6.0 to 1.0 the start becomes about -0.283, which puts the middle m at 0.358 and not at
    // 3.5 on the far side.
    if (e < s) s -= 6.283185;
    // The dimension line meets the arc at t, 70% of the way from start to end, clear of the centre
    // line at the middle.
    double m = (s + e) * 0.5, t = m + (e - s) * 0.2;
    double umx = std::cos(m), umy = std::sin(m), utx = std::cos(t), uty = std::sin(t);
    // d is the false centre's distance from the true one and q is what remains up to the arc. With
    // a radius of 10 and a pick at 4, q is 6.
    double d = std::hypot(p[0] - c.x, p[1] - c.y), q = r - d;
    // On or beyond the arc the jog would fold back over the arc or vanish.
    if (!(q > 0)) return TellUser(m_document, kPickInsideArc);
    XY F{c.x + d * umx, c.y + d * umy};
    // The centre line runs from F to slightly past the arc: with d = 4 and q = 6 it ends at 10.6
    // for a radius of 10.
    XY G{F.x + 1.1 * q * umx, F.y + 1.1 * q * umy};
    XY J{c.x + r * utx, c.y + r * uty};
    double w = std::atan2(J.y - F.y, J.x - F.x);
    XY H{F.x + 0.4 * q * std::cos(w), F.y + 0.4 * q * std::sin(w)};
    // Points on the ray at t, in tenths of q beyond d. For d = 4 and q = 6, B3, B5, B6 and B7 lie
    // at 5.8, 7.0, 7.6 and 8.2; the gap from B5 to B7 is left for the text at B6.
    auto along = [&](double k) { return XY{c.x + (d + k * 0.1 * q) * utx, c.y + (d + k * 0.1 * q) * uty}; };
    XY B3 = along(3), B5 = along(5), B6 = along(6), B7 = along(7);
    // The line stops one arrow size short of the arc, leaving that length to the arrowhead
    // inserted at J.
    XY R0{c.x + (r - A) * utx, c.y + (r - A) * uty};

    // Must come before the AddInsert below, which refers to the arrowhead block by name.
    hostapi::EnsureArrowheadBlock(m_app, m_document, kArrowhead);
    IBlocks blocks(m_document.GetBlocks());
    char name[32];
    // The counter moves on with each name tried, so if "*F0" and "*F1" are taken this gives "*F2"
    // and the next dimension starts from "*F3".
    std::snprintf(name, sizeof name, "*F%d", g_blockCounter++);
    while (blocks.GetExists(hostapi::NameValue(name))) std::snprintf(name, sizeof name, "*F%d", g_blockCounter++);

    ISelection selection(m_document.GetSelection());
    // Emptied first, so that when the block is added the selection holds just the pieces made
    // here.
    selection.Clear();
    IEntities entities(m_document.GetEntities());
    // A helper makes nothing of coordinates that are no numbers.
    auto keep = [&](const COleDispatchDriver& made) {
      if (made.m_lpDispatch) selection.Add(made.m_lpDispatch);
    };
    auto line = [&](XY a, XY b, LPCTSTR linetype) { keep(CreateLineEntity(entities, a.x, a.y, b.x, b.y, linetype)); };
    line(F, G, "CENTER");
    line(F, H, "");
    line(H, B3, "");
    line(B3, B5, "");
    line(B7, R0, "");
    char radius[64];
    // Shows the arc's true radius, not the shortened length that is drawn: 12.5 gives "R12.50".
    std::snprintf(radius, sizeof radius, "R%.2f", r);
    keep(CreateTextEntity(entities, radius, B6.x, B6.y, 1, 2));
    IInsert arrow(entities.AddInsert(kArrowhead));
    arrow.SetExtrusion(COleDispatchDriver(m_arc.GetExtrusion()));
    arrow.SetInsertionPoint(IVector(m_app.NewVector(hostapi::Real(J.x), hostapi::Real(J.y), hostapi::Real(0.0))));
    arrow.SetScale(IVector(m_app.NewVector(hostapi::Real(A), hostapi::Real(A), hostapi::Real(1.0))));
    arrow.SetRotation(t + 3.14159265358979);
    selection.Add(arrow);

    // The base point is 0,0 and the insert below sits at the origin with scale 1 and no rotation,
    // so the pieces appear exactly where they were drawn. A change to one of these has to be
    // matched in the others.
    IBlock(blocks.Add(name, IVector(m_app.NewVector(Whole(0), Whole(0), hostapi::NoValue())), Whole(0)));
    IInsert insert(entities.AddInsert(name));
    insert.SetExtrusion(COleDispatchDriver(m_arc.GetExtrusion()));
    insert.SetInsertionPoint(IVector(m_app.NewVector(hostapi::Real(0.0), hostapi::Real(0.0), hostapi::Real(0.0))));
    insert.SetScale(IVector(m_app.NewVector(hostapi::Real(1.0), hostapi::Real(1.0), hostapi::Real(1.0))));
    insert.SetRotation(0.0);
  }

 private:
  double m_arrowSize = 0;
  IArc m_arc;
  UndoGroup m_group;
};

class CForeshortenedArcHandler : public SelectOneStep {
 public:
  CForeshortenedArcHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectArcToModify, prompts::kSelectArc) {}
  void OnSelectDone() override {
    // The lambda starts the step again with a fresh handler; this one returns without touching the
    // selection any further.
    if (Rejected(IsSelectedArc(), [&] { new CForeshortenedArcHandler(m_app, m_addinId); })) return;
    IArc arc(TakeSelected());
    RequestPick(m_doc, new CForeshortenedPickHandler(m_app, m_addinId, arc));
  }
};

class CAlignTargetHandler : public SelectOneStep {
 public:
  CAlignTargetHandler(const IApplication& app, int addinId, const IDimension& base)
      : SelectOneStep(app, addinId, kSelectDimensionsToChange, prompts::kSelectDimension), m_base(base) {}
  void OnSelectDone() override {
    if (Rejected(IsSelectedDimension(), [&] { new CAlignTargetHandler(m_app, m_addinId, m_base); })) return;
    UndoGroup group(m_doc, "KELTools.Align Dimensions");
    double rotation = m_base.GetRotation();
    XY d0 = PointXY(m_base.GetDefinitionPoint()), t0 = PointXY(m_base.GetTextPoint());
    SHORT baseType = m_base.GetType();
    ISelection selection(m_doc.GetSelection());
    // Items count from 1, so the count itself is the index of the last one.
    IDimension target(selection.GetItem(hostapi::ItemIndex(SHORT(selection.GetCount()))));
    SHORT type = target.GetType();
    // The rotations must be exactly equal, with no tolerance. A target of another type or rotation
    // stays as it is without a message, and the selection is cleared either way.
    if ((type == kDimensionType || type == kAngularDimensionType) && target.GetRotation() == rotation) {
      IVector definition(target.GetDefinitionPoint()), text(target.GetTextPoint());
      // The base's type decides which coordinate is shared. For kDimensionType it is Y: a base
      // point at (2, 5) moves a target point from (8, 3) to (8, 5). For other types it is X,
      // giving (2, 3).
      if (baseType == kDimensionType) {
        definition.SetY(d0.y);
        text.SetY(t0.y);
      } else {
        definition.SetX(d0.x);
        text.SetX(t0.x);
      }
      target.SetDefinitionPoint(definition);
      target.SetTextPoint(text);
    }
    selection.Clear();
  }

 private:
  IDimension m_base;
};

class CAlignBaseHandler : public SelectOneStep {
 public:
  CAlignBaseHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, kSelectBaseDimension, prompts::kSelectDimension) {}
  void OnSelectDone() override {
    if (Rejected(IsSelectedDimension(), [&] { new CAlignBaseHandler(m_app, m_addinId); })) return;
    IDimension base(TakeSelected());
    // The base is handed on as an object, and its points are read only when a target has been
    // chosen.
    new CAlignTargetHandler(m_app, m_addinId, base);
  }
};

}  // namespace

void StartForeshortenedDimension(const IApplication& app, int addinId) { new CForeshortenedArcHandler(app, addinId); }
void StartAlignDimensions(const IApplication& app, int addinId) { new CAlignBaseHandler(app, addinId); }
