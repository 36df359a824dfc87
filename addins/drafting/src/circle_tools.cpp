// The circle and arc tools: Create Center Lines, Change Radius, Concentric Arc/Circle, Circular
// Pattern, Break Circle, Join Arcs and Multiple Circles.
#include <cmath>

#include "dialogs.h"
#include "helpers.h"
#include "tool_starts.h"
#include "tool_steps.h"
#include "toolpack.h"

using namespace tools;

namespace {

const char kSelectCircleOrArcTitle[] = "Select Circle or Arc";
const char kSelectCircleOrArc[] = "Select circle or arc";
const char kNoRadius[] = "The radius must be greater than 0: nothing was changed";
const char kSameDirection[] = "The two lines point the same way: the circle was not broken";

// The finite test turns away infinity and NaN; the comparison turns away zero and negative values.
bool IsRadius(double r) { return std::isfinite(r) && r > 0; }

// The radius of the circle the host has just made from a drag.
double LastRadius(IEntities& entities, ICircle* last) {
  // This relies on the dragged circle being the newest entity, so it must be called before the
  // handler adds anything. The circle stays attached to last, so that the caller can erase it or
  // keep it.
  last->AttachDispatch(entities.GetLast());
  return last->GetRadius();
}

// Colour, linetype and layer of one entity given to another.
template <class From, class To>
void CopyProperties(From& from, To& to) {
  // From and To may differ, as when a circle passes its look to the arcs that replace it; both
  // only need the same accessor names. The source must still exist, so callers copy before they
  // erase it.
  to.SetColor(from.GetColor());
  ILinetype linetype(from.GetLinetype());
  to.SetLinetype(linetype);
  ILayer layer(from.GetLayer());
  to.SetLayer(layer);
}

// A step that asks for one circle, again through a new Self until a circle comes, and gives it to
// Self::TakeCircle.
template <class Self>
class SelectCircleStep : public SelectOneStep {
 public:
  SelectCircleStep(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectCircleForCenterLine, prompts::kSelectCircle) {}
  void OnSelectDone() override {
    // The retry makes a Self and not this base, so the new step has the derived class's own
    // members and its TakeCircle.
    if (Rejected(IsSelectedCircle(), [&] { new Self(m_app, m_addinId); })) return;
    ICircle circle(TakeSelected());
    // The cast holds only while Self derives from SelectCircleStep<Self>. TakeCircle is bound at
    // compile time and needs no virtual declaration.
    static_cast<Self*>(this)->TakeCircle(circle);
  }
};

// ---- Create Center Lines ----

class CCenterLinesHandler : public SelectCircleStep<CCenterLinesHandler> {
 public:
  CCenterLinesHandler(const IApplication& app, int addinId)
      : SelectCircleStep(app, addinId), m_group(m_doc, "KELTools.Create Center lines") {}
  void TakeCircle(ICircle& circle) {
    XY c = PointXY(circle.GetCenter());
    double r = circle.GetRadius();
    // Half the length of each centre line. In mode 1 the overrun is a percentage of the radius:
    // radius 10 with 20 percent gives 12. Otherwise it is a fixed distance: radius 10 with an
    // overrun of 3 gives 13.
    double half = ToolSettings.CentreLineMode == 1 ? r * (ToolSettings.CentreLinePercent * 0.01 + 1.0)
                                                   : r + ToolSettings.CentreLineOverrun;
    IEntities entities(m_doc.GetEntities());
    CreateLineEntity(entities, c.x - half, c.y, c.x + half, c.y, "CENTER");
    CreateLineEntity(entities, c.x, c.y - half, c.x, c.y + half, "CENTER");
  }

 private:
  UndoGroup m_group;
};

// ---- Change Radius ----

class CChangeRadiusDrawHandler : public DocumentStep<CDrawHandler> {
 public:
  CChangeRadiusDrawHandler(const IApplication& app, int addinId, const ICircle& circle)
      : DocumentStep(app, addinId), m_circle(circle), m_group(m_document, "KELTools.Change Radius") {}
  // The circle the user dragged serves only to measure the radius. It is read first, then erased
  // before the radius is checked, so the helper goes on the rejected path as well as on the good
  // one.
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ICircle dragged;
    double r = LastRadius(entities, &dragged);
    EraseThroughSelection(m_document, dragged);
    if (!IsRadius(r)) return TellUser(m_document, kNoRadius);
    m_circle.SetRadius(r);
  }

 private:
  ICircle m_circle;
  UndoGroup m_group;
};

class CChangeRadiusSelectHandler : public SelectCircleStep<CChangeRadiusSelectHandler> {
 public:
  using SelectCircleStep::SelectCircleStep;
  // The host's own circle input is started and given the picked circle's centre, so the user has
  // only the radius left to drag. The input has to be open before the point is fed. The picked
  // circle travels on in the draw handler, which changes it once the drag is done.
  void TakeCircle(ICircle& circle) {
    IEntities entities(m_doc.GetEntities());
    entities.BeginCircleInput();
    IInput input(m_doc.GetInput());
    input.FeedPoint(IVector(circle.GetCenter()));
    RequestDraw(m_doc, new CChangeRadiusDrawHandler(m_app, m_addinId, circle));
  }
};

// ---- Concentric Arc/Circle ----

class CConcentricDrawHandler : public DocumentStep<CDrawHandler> {
 public:
  // The group's name is chosen from m_source, so m_source must stay declared before m_group:
  // members are initialised in declaration order.
  CConcentricDrawHandler(const IApplication& app, int addinId, const IEntity& source)
      : DocumentStep(app, addinId),
        m_source(source),
        m_group(m_document, m_source.GetType() == kCircleType ? "KELTools.Create Concentric Circle"
                                                              : "KELTools.Create Concentric Arc") {}
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ICircle dragged;
    double r = LastRadius(entities, &dragged);
    // As in Change Radius, the dragged circle is only a measure; the result is a new entity built
    // below, and the source is left as it was.
    EraseThroughSelection(m_document, dragged);
    if (!IsRadius(r)) return TellUser(m_document, kNoRadius);
    if (m_source.GetType() == kCircleType) {
      // FALSE makes this a second view of the same object that does not release it. The reference
      // belongs to m_source, which must outlive the view.
      ICircle source(m_source.m_lpDispatch, FALSE);
      ICircle circle(entities.AddCircle());
      circle.SetCenter(IVector(source.GetCenter()));
      circle.SetRadius(r);
      CopyProperties(source, circle);
    } else {
      // The selection step lets only circles and arcs through, so whatever is not a circle here is
      // an arc.
      IArc source(m_source.m_lpDispatch, FALSE);
      IArc arc(entities.AddArc());
      arc.SetCenter(IVector(source.GetCenter()));
      arc.SetRadius(r);
      // The angles are taken over unchanged, so the new arc covers the same sweep and differs only
      // in radius.
      arc.SetStartAngle(source.GetStartAngle());
      arc.SetEndAngle(source.GetEndAngle());
      CopyProperties(source, arc);
    }
  }

 private:
  IEntity m_source;
  UndoGroup m_group;
};

class CConcentricSelectHandler : public SelectOneStep {
 public:
  CConcentricSelectHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, kSelectCircleOrArc, kSelectCircleOrArcTitle) {}
  void OnSelectDone() override {
    if (Rejected(IsSelectedCircle() || IsSelectedArc(), [&] { new CConcentricSelectHandler(m_app, m_addinId); }))
      return;
    IEntity source(TakeSelected());
    IEntities entities(m_doc.GetEntities());
    entities.BeginCircleInput();
    IInput input(m_doc.GetInput());
    // The centre is read through the wrapper that fits the actual type. Both wrappers are unowned
    // views, and source keeps the object alive.
    if (source.GetType() == kCircleType)
      input.FeedPoint(IVector(ICircle(source.m_lpDispatch, FALSE).GetCenter()));
    else
      input.FeedPoint(IVector(IArc(source.m_lpDispatch, FALSE).GetCenter()));
    RequestDraw(m_doc, new CConcentricDrawHandler(m_app, m_addinId, source));
  }
};

// ---- Circular Pattern ----

struct Polar {
  // Turns a distance and an angle in radians about a fixed centre into a point. With the centre at
  // (10,0), distance 5 and a quarter turn give (10,5).
  double cx, cy;
  XY At(double distance, double angle) const {
    return {cx + distance * std::cos(angle), cy + distance * std::sin(angle)};
  }
};

// Draws the centre mark of one small circle along the ray from the pattern's centre. It passes the
// small circle by a quarter of its radius on each side: with large 50 and small 4 it runs from 45
// to 55, while the circle itself covers 46 to 54.
void RadialLine(IEntities& entities, const Polar& c, double large, double small, double angle) {
  XY from = c.At(large - 1.25 * small, angle), to = c.At(large + 1.25 * small, angle);
  CreateLineEntity(entities, from.x, from.y, to.x, to.y, "CENTER");
}

void SmallCircle(IEntities& entities, const Polar& c, double large, double small, double angle) {
  XY at = c.At(large, angle);
  CreateCircleEntity(entities, at.x, at.y, small, "");
}

class CCircularPatternSmallHandler : public DocumentStep<CDrawHandler> {
 public:
  CCircularPatternSmallHandler(const IApplication& app, int addinId, const ICircle& large)
      : DocumentStep(app, addinId), m_large(large) {}
  // The circle just dragged becomes the pattern's first member, so only its radius is read and it
  // stays in the drawing. The remaining members are made here with the same radius.
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ICircle first;
    double small = LastRadius(entities, &first);
    if (!IsRadius(small)) {
      first.Erase();
      return TellUser(m_document, kNoRadius);
    }
    double large = m_large.GetRadius();
    XY centre = PointXY(m_large.GetCenter());
    Polar c{centre.x, centre.y};
    double base = ToolSettings.PatternBaseAngle;
    int count = ToolSettings.PatternCount;
    // The large circle is a centre line when the drawing has that linetype, spelled exactly so.
    ILinetypes linetypes(m_document.GetLinetypes());
    // The name is looked up in the list first, so the request by name below asks for CENTER only
    // when the drawing has it. Host items count from 1.
    CString name = "CONTINUOUS";
    LONG n = linetypes.GetCount();
    for (LONG i = 1; i <= n; ++i)
      if (ILinetype(linetypes.GetItem(hostapi::ItemIndex(SHORT(i)))).GetName() == "CENTER") name = "CENTER";
    ILinetype linetype(linetypes.GetItem(hostapi::NameValue(name)));
    m_large.SetLinetype(linetype);
    // The first position gets only its radial line, because its circle is the one the user
    // dragged.
    RadialLine(entities, c, large, small, base);
    double step = kTurn / count;
    // Starts at 1 to skip that first position. With a count of 6 and base 0 the loop fills 60,
    // 120, 180, 240 and 300 degrees; with a count of 1 it adds nothing.
    for (int i = 1; i < count; ++i) {
      double a = i * step + base;
      SmallCircle(entities, c, large, small, a);
      RadialLine(entities, c, large, small, a);
    }
  }

 private:
  ICircle m_large;
};

class CCircularPatternLargeHandler : public DocumentStep<CDrawHandler> {
 public:
  using DocumentStep::DocumentStep;
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ICircle large;
    double r = LastRadius(entities, &large);
    if (!IsRadius(r)) {
      large.Erase();
      return TellUser(m_document, kNoRadius);
    }
    XY c = PointXY(large.GetCenter());
    // The small-circle handler reads the same base angle again for its radial lines. The two must
    // agree, or the first circle would not sit on the first line.
    double base = ToolSettings.PatternBaseAngle;
    entities.BeginCircleInput();
    IInput input(m_document.GetInput());
    // The second circle input is centred on the large circle at the base angle, so the user drags
    // only the small radius. With the centre at the origin, radius 50 and base 0, the point is
    // (50,0).
    input.FeedPoint(IVector(NewPoint(m_app, c.x + r * std::cos(base), c.y + r * std::sin(base))));
    RequestDraw(m_document, new CCircularPatternSmallHandler(m_app, m_addinId, large));
  }
};

class CCircularPatternPickHandler : public DocumentStep<CPickHandler> {
 public:
  using DocumentStep::DocumentStep;
  void OnPickPoint(const double* point) override {
    // The group is local to this call, so it is alive while the loop below draws a pattern from
    // the settings.
    UndoGroup group(m_document, "KELTools.Create Circular Pattern");
    IEntities entities(m_document.GetEntities());
    double px = point[0], py = point[1];
    // Interactive mode takes both radii from drags, through two further handlers. Otherwise the
    // radii come from the settings and the whole pattern is drawn in this call.
    if (ToolSettings.PatternInteractive) {
      entities.BeginCircleInput();
      IInput input(m_document.GetInput());
      input.FeedPoint(IVector(NewPoint(m_app, px, py)));
      RequestDraw(m_document, new CCircularPatternLargeHandler(m_app, m_addinId));
      return;
    }
    double large = ToolSettings.PatternLargeRadius, small = ToolSettings.PatternSmallRadius;
    double base = ToolSettings.PatternBaseAngle;
    int count = ToolSettings.PatternCount;
    CreateCircleEntity(entities, px, py, large, "CENTER");
    Polar c{px, py};
    // Starts at 0, unlike the interactive loop, since no small circle exists yet. With a count of
    // 4 and base 0 the positions are 0, 90, 180 and 270 degrees.
    for (int i = 0; i < count; ++i) {
      double a = i * (kTurn / count) + base;
      SmallCircle(entities, c, large, small, a);
      RadialLine(entities, c, large, small, a);
    }
  }
};

// ---- Break Circle ----

// Stage 1 drags the first line from the centre, stage 2 the second; the lines only show where to
// break, so none of them outlives the tool.
class CBreakCircleDrawHandler : public DocumentStep<CDrawHandler> {
 public:
  // The meaning of line depends on the stage: in stage 1 it is the helper made before the drag, in
  // stage 2 the first line the user dragged. The other member stays an empty wrapper and must not
  // be used in that stage.
  CBreakCircleDrawHandler(const IApplication& app, int addinId, const ICircle& circle, const ILine& line, int stage)
      : DocumentStep(app, addinId),
        m_circle(circle),
        m_firstLine(stage == 2 ? line : ILine()),
        m_secondLine(stage == 1 ? line : ILine()),
        m_stage(stage),
        m_group(m_document, "KELTools.Break Circle") {}
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ILine dragged(entities.GetLast());
    if (m_stage == 1) {
      m_secondLine.Erase();  // the line made before the first drag
      entities.BeginLineInput();
      IInput input(m_document.GetInput());
      input.FeedPoint(IVector(m_circle.GetCenter()));
      // The line just dragged is handed on and stays visible as a guide while the second one is
      // drawn from the same centre.
      RequestDraw(m_document, new CBreakCircleDrawHandler(m_app, m_addinId, m_circle, dragged, 2));
      return;
    }
    XY c = PointXY(m_circle.GetCenter());
    double r = m_circle.GetRadius();
    XY e1 = PointXY(m_firstLine.GetEndPoint()), e2 = PointXY(dragged.GetEndPoint());
    // Both lines start at the centre, so the direction to the end point is all that matters and
    // their lengths play no part. atan2 gives angles from -pi to pi.
    double a1 = std::atan2(e1.y - c.y, e1.x - c.x), a2 = std::atan2(e2.y - c.y, e2.x - c.x);
    // Equal directions would leave an arc with no sweep, so both guide lines are removed and the
    // circle is kept.
    if (a1 == a2) {
      m_firstLine.Erase();
      dragged.Erase();
      return TellUser(m_document, kSameDirection);
    }
    // The same two angles taken in both orders give two arcs that together make up the circle.
    // With 0 and 90 degrees these are a quarter and the remaining three quarters.
    for (auto [from, to] : {std::pair{a1, a2}, std::pair{a2, a1}}) {
      IArc arc(CreateArcEntity(entities, c.x, c.y, r, from, to, ""));
      CopyProperties(m_circle, arc);
    }
    // The circle goes only after both arcs have copied its colour, linetype and layer.
    m_circle.Erase();
    m_firstLine.Erase();
    dragged.Erase();
  }
  // Each stage holds exactly one line of its own at this point, the helper or the first dragged
  // line, and a cancel removes that one. The circle has not been touched yet.
  void OnDrawCancel() override { (m_stage == 1 ? m_secondLine : m_firstLine).Erase(); }

 private:
  ICircle m_circle;
  ILine m_firstLine;
  ILine m_secondLine;
  int m_stage;
  UndoGroup m_group;
};

class CBreakCircleSelectHandler : public SelectCircleStep<CBreakCircleSelectHandler> {
 public:
  using SelectCircleStep::SelectCircleStep;
  void TakeCircle(ICircle& circle) {
    IEntities entities(m_doc.GetEntities());
    entities.BeginLineInput();
    // This line is passed on as the stage 1 line; that handler erases it whether the drag is
    // finished or cancelled.
    ILine helper(entities.AddLine());
    IInput input(m_doc.GetInput());
    input.FeedPoint(IVector(circle.GetCenter()));
    RequestDraw(m_doc, new CBreakCircleDrawHandler(m_app, m_addinId, circle, helper, 1));
  }
};

// ---- Join Arcs ----

void JoinArcs(IDocument& doc, IArc& first, IArc& second) {
  IVector c1(first.GetCenter()), c2(second.GetCenter());
  // The coordinates are compared exactly, with no tolerance, so centres that differ only by
  // rounding are refused. The radii below are treated the same way.
  if (c1.GetX() != c2.GetX() || c1.GetY() != c2.GetY() || c1.GetZ() != c2.GetZ()) {
    AfxMessageBox("Arc Centers Not Coincident", MB_OK, 0);
    return;
  }
  if (first.GetRadius() != second.GetRadius()) {
    AfxMessageBox("Arc Radii are Different", MB_OK, 0);
    return;
  }
  double s1 = first.GetStartAngle(), e1 = first.GetEndAngle();
  double s2 = second.GetStartAngle(), e2 = second.GetEndAngle();
  // An arc that crosses the zero direction has its end below its start. Moving the start back a
  // turn makes the pair ascending: 350 to 20 degrees becomes -10 to 20.
  if (e1 < s1) s1 -= kTurn;
  if (s2 > e2) s2 -= kTurn;
  // Start and end move together, so the sweep is kept: 200 to 250 degrees becomes -160 to -110.
  // The tests below then compare the angles as plain numbers.
  if (s1 > kHalfTurn || e1 > kHalfTurn) s1 -= kTurn, e1 -= kTurn;
  if (s2 > kHalfTurn || e2 > kHalfTurn) s2 -= kTurn, e2 -= kTurn;
  double ns, ne;
  // The second arc begins where the first ends: 0 to 90 and 90 to 180 degrees give 0 to 180. The
  // next case is the mirror image.
  if (s2 == e1) {
    ns = s1, ne = e2;
  } else if (e2 == s1) {
    ns = s2, ne = e1;
  } else if (s2 < s1 && e2 > s1) {
    // The second arc starts earlier and reaches into the first: 10 to 60 with 30 to 90 degrees
    // gives 10 to 90. The later end wins, which also covers a second arc that extends past the
    // first.
    ns = s2, ne = e2 < e1 ? e1 : e2;
  } else if (s2 > s1 && s2 < e1) {
    // The second arc starts inside the first: 0 to 60 with 30 to 90 degrees gives 0 to 90. If it
    // lies wholly inside, as 20 to 40 does, the first keeps its own end.
    ns = s1, ne = e2 > e1 ? e2 : e1;
  } else {
    return;  // neither touching nor overlapping
  }
  // The joined arc closes on itself and becomes a circle. With 0 to 180 and 180 to 360 degrees,
  // the second is shifted to -180 to 0, the join gives -180 to 180, and the two ends are one turn
  // apart.
  if (ne == ns || ns + kTurn == ne) {
    IEntities entities(doc.GetEntities());
    ICircle circle(entities.AddCircle());
    circle.SetCenter(c1);
    circle.SetRadius(first.GetRadius());
    CopyProperties(first, circle);
    // Only now may the first arc go, since its centre, radius and properties have all been passed
    // to the circle.
    first.Erase();
  } else {
    // An open result reuses the first arc, which therefore keeps its own colour, linetype and
    // layer.
    first.SetStartAngle(ns);
    first.SetEndAngle(ne);
  }
  // Reached only after a join; each refusal above returns earlier and leaves both arcs in place.
  second.Erase();
}

class CJoinArcsSecondHandler : public SelectOneStep {
 public:
  CJoinArcsSecondHandler(const IApplication& app, int addinId, const IArc& first)
      : SelectOneStep(app, addinId, prompts::kSelectArcToModify, prompts::kSelectArc), m_first(first) {}
  void OnSelectDone() override {
    // The retry passes m_first on, so a wrong second selection does not cost the user the first
    // arc.
    if (Rejected(IsSelectedArc(), [&] { new CJoinArcsSecondHandler(m_app, m_addinId, m_first); })) return;
    IArc second(TakeSelected());
    JoinArcs(m_doc, m_first, second);
  }

 private:
  IArc m_first;
};

class CJoinArcsFirstHandler : public SelectOneStep {
 public:
  CJoinArcsFirstHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectArcToModify, prompts::kSelectArc) {}
  void OnSelectDone() override {
    if (Rejected(IsSelectedArc(), [&] { new CJoinArcsFirstHandler(m_app, m_addinId); })) return;
    IArc first(TakeSelected());
    new CJoinArcsSecondHandler(m_app, m_addinId, first);
  }
};

// ---- Multiple Circles ----

// Every circle of one run has the radius dragged at its start; the run's group closes with its last step.
class CMultipleCirclesPickHandler : public DocumentStep<CPickHandler> {
 public:
  CMultipleCirclesPickHandler(const IApplication& app, int addinId, double radius, SharedGroup group)
      : DocumentStep(app, addinId), m_radius(radius), m_group(std::move(group)) {}
  void OnPickPoint(const double* point) override {
    IEntities entities(m_document.GetEntities());
    ICircle circle(entities.AddCircle());
    IVector centre(circle.GetCenter());
    // The centre is moved through the vector the circle hands out. Only X and Y are written, so Z
    // keeps the value it had when the circle was made.
    centre.SetX(point[0]);
    centre.SetY(point[1]);
    circle.SetRadius(m_radius);
    // Each pick asks for the next with the same radius and another share of the group, so the run
    // goes on until a requested pick no longer arrives.
    RequestPick(m_document, new CMultipleCirclesPickHandler(m_app, m_addinId, m_radius, m_group));
  }

 private:
  double m_radius;
  SharedGroup m_group;
};

class CMultipleCirclesRadiusHandler : public DocumentStep<CDrawHandler> {
 public:
  CMultipleCirclesRadiusHandler(const IApplication& app, int addinId, SharedGroup group)
      : DocumentStep(app, addinId), m_group(std::move(group)) {}
  // The dragged circle stays as the first of the run, and its radius is carried to all the later
  // picks.
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    ICircle first;
    double r = LastRadius(entities, &first);
    if (!IsRadius(r)) {
      first.Erase();
      return TellUser(m_document, kNoRadius);
    }
    entities.BeginCircleInput();
    RequestPick(m_document, new CMultipleCirclesPickHandler(m_app, m_addinId, r, m_group));
  }

 private:
  SharedGroup m_group;
};

class CMultipleCirclesCenterHandler : public DocumentStep<CPickHandler> {
 public:
  CMultipleCirclesCenterHandler(const IApplication& app, int addinId) : DocumentStep(app, addinId) {}
  void OnPickPoint(const double* point) override {
    // Opened at the first pick and handed from step to step, so the dragged circle and those
    // placed after it share one group.
    SharedGroup group = OpenGroup(m_document, "KELTools.Create Multiple Circles");
    IEntities entities(m_document.GetEntities());
    entities.BeginCircleInput();
    IInput input(m_document.GetInput());
    input.FeedPoint(IVector(NewPoint(m_app, point[0], point[1])));
    RequestDraw(m_document, new CMultipleCirclesRadiusHandler(m_app, m_addinId, group));
  }
};

}  // namespace

// The selection tools begin simply by making their first step, and the pointer is not kept here.
// Tools that begin with a pick go through StartPickStep instead.
void StartCenterLines(const IApplication& app, int addinId) { new CCenterLinesHandler(app, addinId); }
void StartChangeRadius(const IApplication& app, int addinId) { new CChangeRadiusSelectHandler(app, addinId); }
void StartConcentric(const IApplication& app, int addinId) { new CConcentricSelectHandler(app, addinId); }
void StartBreakCircle(const IApplication& app, int addinId) { new CBreakCircleSelectHandler(app, addinId); }
void StartJoinArcs(const IApplication& app, int addinId) { new CJoinArcsFirstHandler(app, addinId); }

void StartCircularPattern(const IApplication& app, int addinId) {
  // If the dialog answers false, no pick is requested and the drawing is left alone.
  if (RunCircularPatternDialog()) StartPickStep<CCircularPatternPickHandler>(app, addinId);
}

void StartMultipleCircles(const IApplication& app, int addinId) {
  StartPickStep<CMultipleCirclesCenterHandler>(app, addinId);
}
