// Bendnote, the curved leader: the user places a text, then draws a three-point arc from it to what
// is being annotated. An arrowhead block sized by the text height goes at the arc's last pick, and the
// arc is cut back under it.
#include <algorithm>
#include <cmath>

#include "entry/entry.h"
#include "hostapi/arrowhead.h"
#include "hostapi/values.h"

namespace {

using hostapi::Real;

IApplication g_hostApp;
const char kArrowheadBlock[] = "QR_ARROWHEAD";
constexpr double kPi = 3.14159265358979;

// Closes the undo group on every way out of the step that opened it, a failed host call included.
class GroupCloser {
 public:
  explicit GroupCloser(IUndo& undo) : undo_(undo) {}
  ~GroupCloser() {
    zeb::addin::Guarded([this] { undo_.EndGroup(); });
  }
  GroupCloser(const GroupCloser&) = delete;
  GroupCloser& operator=(const GroupCloser&) = delete;

 private:
  IUndo& undo_;
};

// Issues a drag request for a new step; a step whose request could not be made is deleted again.
template <class Step>
void RequestDraw(IDocument& doc, Step* step) {
  try {
    IInput input(doc.GetInput());
    input.RequestDraw(step->m_addinId, step->HandlerValue());
  } catch (...) {
    delete step;
    throw;
  }
}

class CLeaderStage2Handler : public CDrawHandler {
 public:
  CLeaderStage2Handler(const IApplication& app, int addinId, double h) : CDrawHandler(app, addinId), m_h(h) {}

  // The arc's end, where the arrow goes, is its third pick.
  void OnDrawPick(const double* point, SHORT picknumber) override {
    if (picknumber != 3) return;
    m_x = point[0];
    m_y = point[1];
    m_z = point[2];
    m_haveEnd = true;
  }

  void OnDrawDone() override {
    if (!m_haveEnd) return;  // without its end pick the arrow has no place
    IDocument doc(m_app.GetActiveDocument());
    IEntities entities(doc.GetEntities());
    IArc arc(entities.GetLast());
    if (arc.GetArcLength() < m_h) return;  // too short for an arrow: text and arc stay as drawn
    IVector c(arc.GetCenter()), s(arc.GetStartPoint()), e(arc.GetEndPoint());
    IVector p(m_app.NewVector(Real(m_x), Real(m_y), Real(m_z)));
    // The arrow spans a chord of length h from P; the chord's half-angle to the radius at P is t. Where
    // h is more than the diameter no such chord exists and the leader stays without its arrow.
    double ratio = m_h / (2.0 * arc.GetRadius());
    if (!(ratio <= 1.0)) return;
    double t = std::acos(std::clamp(ratio, -1.0, 1.0));
    double phi = std::atan2(m_y - c.GetY(), m_x - c.GetX());
    // Turned back along the arc: towards the start when P is the arc's end, towards the end otherwise.
    double rho = p.DistanceTo(s) > p.DistanceTo(e) ? phi + t + kPi : phi - t + kPi;
    double qx = m_x + m_h * std::cos(rho), qy = m_y + m_h * std::sin(rho);
    if (!std::isfinite(rho) || !std::isfinite(qx) || !std::isfinite(qy)) return;

    IVector at(m_app.NewVector(Real(m_x), Real(m_y), Real(m_z)));
    IVector scale(m_app.NewVector(Real(m_h), Real(m_h), Real(m_h)));
    COleDispatchDriver extrusion(arc.GetExtrusion());
    IUndo undo(doc.GetUndo());
    IUnits units(doc.GetUnits());
    undo.BeginGroup(CString("arrow (") + units.FormatPoint(at) + ")");
    GroupCloser closing(undo);
    IVector q(m_app.NewVector(Real(qx), Real(qy), Real(m_z)));
    arc.Break(p, q);
    hostapi::EnsureArrowheadBlock(m_app, doc, kArrowheadBlock);
    IInsert arrow(entities.AddInsert(kArrowheadBlock));
    arrow.SetExtrusion(extrusion);
    arrow.SetInsertionPoint(at);
    arrow.SetScale(scale);
    arrow.SetRotation(rho);
  }

 private:
  double m_x = 0.0, m_y = 0.0, m_z = 0.0;
  bool m_haveEnd = false;
  double m_h;
};

class CLeaderStage1Handler : public CDrawHandler {
 public:
  using CDrawHandler::CDrawHandler;

  // The text just placed gives the arrow's size; the arc is drawn next.
  void OnDrawDone() override {
    IDocument doc(m_app.GetActiveDocument());
    IEntities entities(doc.GetEntities());
    IText text(entities.GetLast());
    double h = text.GetHeight();
    entities.BeginArcInput();
    RequestDraw(doc, new CLeaderStage2Handler(m_app, m_addinId, h));
  }
};

}  // namespace

ZEB_ADDIN_EXPORT int tkLoad(int id) {
  if (!g_hostApp.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    IAddInManager manager(g_hostApp.GetAddInManager());
    manager.AddCommand(id, 0, "&Curved Leader", "Draw an arc with an arrow and text");
    manager.AddKeyboardCommand(id, 0, "cleader");
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int id, int command) {
  if (command != 0) return 0;
  zeb::addin::Guarded([&] {
    IDocument doc(g_hostApp.GetActiveDocument());
    IEntities entities(doc.GetEntities());
    entities.BeginTextInput();
    RequestDraw(doc, new CLeaderStage1Handler(g_hostApp, id));
  });
  return 0;
}

ZEB_ADDIN_DRAW_EVENT
