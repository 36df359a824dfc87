// The line, ellipse, slot and rectangle tools: Draw Ellipse, Ellipse (CMM), Create Slot, Copy Lines and
// Draw Rectangle.
#include <cmath>

#include "dialogs.h"
#include "helpers.h"
#include "tool_starts.h"
#include "tool_steps.h"
#include "toolpack.h"

using namespace tools;

namespace {

// Picks, selections and drawn entities are turned into ellipses, slots, parallel copies and
// rectangles. A tool is a chain of handlers: a step stores what the user gave, creates the next
// step and passes its data on, and the last one draws. Sizes come from ToolSettings, filled by a
// dialog before the tool starts, or from the distances between picks. Undo groups tie a tool's
// entities together; where a group must span several handlers, they share it through a
// SharedGroup.
const char kNoEllipse[] = "The picked points make no ellipse: nothing was drawn";
const char kNoSlot[] = "The slot must be wider than 0: nothing was drawn";
// A quarter turn in radians, rounded to six decimals. Added to or taken from a line's angle, it
// gives the direction across the line.
constexpr double kQuarterTurn = 1.570796;

// Holds the coordinates of a picked point by value, so that a later handler does not depend on the
// array passed to an earlier callback. It serves for the end of the major axis as well as for the
// centre.
struct Centre {
  double x, y, z;
};

// ---- Draw Ellipse ----

class CDrawEllipseHandler : public DocumentStep<CPickHandler> {
 public:
  // Makes no request for a pick, unlike the CMM handlers below; StartDrawEllipse goes through
  // StartPickStep for that.
  CDrawEllipseHandler(const IApplication& app, int addinId)
      : DocumentStep(app, addinId), m_group(m_document, "KELTools.Draw Ellipse") {}
  void OnPickPoint(const double* point) override {
    IEntities entities(m_document.GetEntities());
    IPolyline made(CreateEllipsePolyline(entities, point, ToolSettings.EllipseMajorAxis, ToolSettings.EllipseMinorAxis,
                                         ToolSettings.EllipseAngle));
    // An empty dispatch pointer means that no polyline was made, and the user is told so.
    if (!made.m_lpDispatch) TellUser(m_document, kNoEllipse);
  }

 private:
  UndoGroup m_group;
};

// ---- Ellipse (CMM) ----

class CEllipseMinorHandler : public DocumentStep<CPickHandler> {
 public:
  CEllipseMinorHandler(const IApplication& app, int addinId, SharedGroup group, Centre c, Centre m)
      : DocumentStep(app, addinId), m_group(std::move(group)), m_centre(c), m_major(m) {
    AskForPick();
  }
  void OnPickPoint(const double* q) override {
    const Centre &c = m_centre, &m = m_major;
    // With the centre at (0, 0), the major end at (3, 4) and the last pick at (0, 2), a is 5, b is
    // 2 and theta is about 0.93 radians. The last pick gives a distance alone; its direction does
    // not matter.
    double a = std::sqrt((c.x - m.x) * (c.x - m.x) + (c.y - m.y) * (c.y - m.y));
    double b = std::sqrt((c.x - q[0]) * (c.x - q[0]) + (c.y - q[1]) * (c.y - q[1]));
    double theta = std::atan2(m.y - c.y, m.x - c.x);
    IEntities entities(m_document.GetEntities());
    double centre[2] = {c.x, c.y};
    IPolyline made(CreateEllipsePolyline(entities, centre, a, b, theta));
    if (!made.m_lpDispatch) TellUser(m_document, kNoEllipse);
    // This gives up one share. The handler before this one passed on a copy and kept its own, so
    // the group lasts until no share is left.
    m_group.reset();  // the group closes with the ellipse
  }

 private:
  SharedGroup m_group;
  Centre m_centre, m_major;
};

class CEllipseMajorHandler : public DocumentStep<CPickHandler> {
 public:
  CEllipseMajorHandler(const IApplication& app, int addinId, SharedGroup group, Centre c)
      : DocumentStep(app, addinId), m_group(std::move(group)), m_centre(c) {
    AskForPick();
  }
  void OnPickPoint(const double* m) override {
    IEntities entities(m_document.GetEntities());
    CreatePointEntity(entities, m[0], m[1]);
    // The group is copied, not moved, so it stays open while control passes from this handler to
    // the next.
    new CEllipseMinorHandler(m_app, m_addinId, m_group, m_centre, {m[0], m[1], m[2]});
  }

 private:
  SharedGroup m_group;
  Centre m_centre;
};

class CEllipseCenterHandler : public DocumentStep<CPickHandler> {
 public:
  CEllipseCenterHandler(const IApplication& app, int addinId) : DocumentStep(app, addinId) { AskForPick(); }
  void OnPickPoint(const double* c) override {
    IEntities entities(m_document.GetEntities());
    CreatePointEntity(entities, c[0], c[1]);
    // Opened here and handed down the chain, so that what the next two steps draw belongs to one
    // undo step.
    SharedGroup group = OpenGroup(m_document, "KELTools.Create Ellipse");
    new CEllipseMajorHandler(m_app, m_addinId, group, {c[0], c[1], c[2]});
  }
};

// ---- Create Slot ----

class CSlotWidthHandler : public DocumentStep<CDrawHandler> {
 public:
  CSlotWidthHandler(const IApplication& app, int addinId, const ILine& line)
      : DocumentStep(app, addinId), m_line(line), m_group(m_document, "KELTools.Create Slot") {}
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    // Must be read before the slot is added, because the polyline would then be the last entity.
    // The handler relies on the last entity being the circle the user has just dragged.
    ICircle dragged(entities.GetLast());
    double r = dragged.GetRadius();
    XY s = PointXY(m_line.GetStartPoint()), e = PointXY(m_line.GetEndPoint());
    // The radius is half the slot's width. A zero or non-finite one would collapse the outline, so
    // no slot is drawn.
    if (std::isfinite(r) && r > 0) {
      // For a line from (0, 0) to (10, 0) and radius 2 the offset is (0, 2), and the corners run
      // (0, 2), (0, -2), (10, -2), (10, 2).
      double phi = std::atan2(e.y - s.y, e.x - s.x) + kQuarterTurn;
      double dx = r * std::cos(phi), dy = r * std::sin(phi);
      IPolyline slot(entities.AddPolyline(4));
      slot.SetClosed(TRUE);
      IVertices vertices(slot.GetVertices());
      const struct {
        // A bulge of 1 makes the segment after that vertex a half circle, and 0 keeps it straight.
        // Starting at the first corner, this gives the round end at s, one side, the round end at
        // e and, through closing, the other side. Changing the order of the corners would turn the
        // ends inward or cross the sides.
        double bulge, x, y;
      } corners[] = {
          {1.0, s.x + dx, s.y + dy}, {0.0, s.x - dx, s.y - dy}, {1.0, e.x - dx, e.y - dy}, {0.0, e.x + dx, e.y + dy}};
      for (int i = 0; i < 4; ++i) {
        IVertex vertex(vertices.GetItem(i + 1));
        vertex.SetBulge(corners[i].bulge);
        IVector(vertex.GetLocation()).SetXY(corners[i].x, corners[i].y);
      }
    } else {
      TellUser(m_document, kNoSlot);
    }
    ISelection selection(m_document.GetSelection());
    // The circle and the line were construction aids, so both are erased whether or not a slot was
    // made.
    selection.Add(dragged);
    selection.Add(m_line);
    selection.Erase();
  }
  // No slot, so no centre line either.
  void OnDrawCancel() override { m_line.Erase(); }

 private:
  ILine m_line;
  UndoGroup m_group;
};

class CSlotLineHandler : public DocumentStep<CDrawHandler> {
 public:
  using DocumentStep::DocumentStep;
  void OnDrawDone() override {
    IEntities entities(m_document.GetEntities());
    // Taken before the circle input begins, while the line is still the last entity.
    ILine line(entities.GetLast());
    entities.BeginCircleInput();
    IInput input(m_document.GetInput());
    // Feeds the line's end to the circle input as its first point, so the user has just the radius
    // left to give. The input must already have begun, or the point would have no command to go
    // to.
    input.FeedPoint(IVector(line.GetEndPoint()));
    RequestDraw(m_document, new CSlotWidthHandler(m_app, m_addinId, line));
  }
};

// ---- Copy Lines ----

class CCopyLinesSideHandler : public DocumentStep<CPickHandler> {
 public:
  CCopyLinesSideHandler(const IApplication& app, int addinId, const ILine& line, SharedGroup group)
      : DocumentStep(app, addinId), m_line(line), m_group(std::move(group)) {}
  void OnPickPoint(const double* p) override {
    XY s = PointXY(m_line.GetStartPoint()), e = PointXY(m_line.GetEndPoint());
    double phi = std::atan2(e.y - s.y, e.x - s.x) - kQuarterTurn;
    double dx = ToolSettings.CopyDistance * std::cos(phi), dy = ToolSettings.CopyDistance * std::sin(phi);
    auto squared = [&](double x, double y) { return (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]); };
    // Compares the pick's distance from the start point shifted to either side and turns the
    // offset towards the nearer one; a tie keeps the first side. For a line from (0, 0) to (10,
    // 0), distance 1 and a pick at (4, 3), the squares are 32 and 20, so the offset changes from
    // (0, -1) to (0, 1). The offset lies across the line, so testing one end is enough.
    if (squared(s.x + dx, s.y + dy) > squared(s.x - dx, s.y - dy)) dx = -dx, dy = -dy;
    IEntities entities(m_document.GetEntities());
    // Starts at 1 because 0 would draw over the original line. Three copies at distance 1 lie 1, 2
    // and 3 away.
    for (int i = 1; i <= ToolSettings.CopyCount; ++i)
      CreateLineEntity(entities, s.x + i * dx, s.y + i * dy, e.x + i * dx, e.y + i * dy, "");
  }

 private:
  ILine m_line;
  SharedGroup m_group;
};

class CCopyLinesSelectHandler : public SelectOneStep {
 public:
  CCopyLinesSelectHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectLineToModify, prompts::kSelectLine) {}
  void OnSelectDone() override {
    // A wrong choice starts a fresh selection step and leaves this one, before an undo group has
    // been opened.
    if (Rejected(IsSelectedLine(), [&] { new CCopyLinesSelectHandler(m_app, m_addinId); })) return;
    SharedGroup group = OpenGroup(m_doc, "KELTools.Copy Lines");
    ILine line(TakeSelected());
    RequestPick(m_doc, new CCopyLinesSideHandler(m_app, m_addinId, line, group));
  }
};

// ---- Draw Rectangle ----

class CDrawRectangleHandler : public DocumentStep<CPickHandler> {
 public:
  CDrawRectangleHandler(const IApplication& app, int addinId)
      : DocumentStep(app, addinId), m_group(m_document, "KELTools.Draw Rectangle") {}
  void OnPickPoint(const double* p) override {
    // The pick is the rectangle's centre, so half sizes are used. The angle goes straight into cos
    // and sin and must be in radians.
    double w = ToolSettings.BlockWidth / 2, h = ToolSettings.BlockHeight / 2, a = ToolSettings.BlockAngle;
    double ux = std::cos(a), uy = std::sin(a), vx = -std::sin(a), vy = std::cos(a);
    // u runs along the width and v along the height. With width 10, height 4, angle 0 and a pick
    // at (0, 0) the corners are (5, -2), (5, 2), (-5, 2), (-5, -2), in order round the outline so
    // that the sides do not cross.
    const double corners[4][2] = {{p[0] + w * ux - h * vx, p[1] + w * uy - h * vy},
                                  {p[0] + w * ux + h * vx, p[1] + w * uy + h * vy},
                                  {p[0] - w * ux + h * vx, p[1] - w * uy + h * vy},
                                  {p[0] - w * ux - h * vx, p[1] - w * uy - h * vy}};
    IEntities entities(m_document.GetEntities());
    IPolyline rectangle(entities.AddPolyline(4));
    rectangle.SetClosed(TRUE);
    IVertices vertices(rectangle.GetVertices());
    for (int i = 0; i < 4; ++i) AddVertexToPolyline(vertices, i + 1, corners[i][0], corners[i][1], 0.0);
  }

 private:
  UndoGroup m_group;
};

}  // namespace

void StartDrawEllipse(const IApplication& app, int addinId) {
  // A refused dialog ends the tool before a handler exists, so nothing is left waiting in the
  // host.
  if (RunDrawEllipseDialog()) StartPickStep<CDrawEllipseHandler>(app, addinId);
}

void StartEllipseCmm(const IApplication& app, int addinId) { new CEllipseCenterHandler(app, addinId); }

void StartSlot(const IApplication& app, int addinId) {
  IApplication driver(app);
  IDocument doc(driver.GetActiveDocument());
  IEntities entities(doc.GetEntities());
  // The line input has to be running before the request below starts waiting for its result.
  entities.BeginLineInput();
  RequestDraw(doc, new CSlotLineHandler(app, addinId));
}

void StartCopyLines(const IApplication& app, int addinId) {
  if (RunCopyLineDialog()) new CCopyLinesSelectHandler(app, addinId);
}

void StartDrawRectangle(const IApplication& app, int addinId) {
  // Uses the Place Block dialog, so the rectangle shares its width, height and angle settings with
  // that tool.
  if (RunPlaceBlockDialog()) StartPickStep<CDrawRectangleHandler>(app, addinId);
}
