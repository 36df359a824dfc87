// Property Painter, Date/Time Stamp and the measuring tools Measure Line(s) and Measure Arc Length.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "tool_starts.h"
#include "tool_steps.h"
#include "tools.h"
#include "toolpack.h"

using namespace tools;

namespace {

// Handlers wait for the user's picks and selections, then repaint lines, write a stamp or show a
// measurement. The painter runs in two steps: the first handler takes the base entity and creates
// the second, which copies its properties to the lines chosen next. The measuring tools loop
// instead: a handler puts its result into a global title and creates its own successor, whose
// prompt shows that title. The painter's flags and the last measured angle live in ToolSettings,
// so they outlast the handlers.
const char kSelectBaseEntity[] = "Select entity to base changes on";
const char kSelectLinesToChange[] = "Select lines to change";

// ---- Property Painter ----

class CPropertyPainterTargetHandler : public DocumentStep<CSelectHandler> {
 public:
  CPropertyPainterTargetHandler(const IApplication& app, int addinId, const IEntity& base)
      : DocumentStep(app, addinId), m_base(base) {}
  void OnSelectDone() override {
    // The group spans this call, so the changes to all the chosen lines are undone in one step.
    UndoGroup group(m_document, "KELTools.Property Painter");
    ISelection selection(m_document.GetSelection());
    LONG n = selection.GetCount();
    for (LONG i = 1; i <= n; ++i) {
      IEntity item(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
      // The user may sweep up other entities as well; they are passed over and keep their
      // properties.
      if (item.GetType() != kLineType) continue;
      if (ToolSettings.PaintColor) item.SetColor(m_base.GetColor());
      if (ToolSettings.PaintLinetype) item.SetLinetype(ILinetype(m_base.GetLinetype()));
      if (ToolSettings.PaintLayer) item.SetLayer(ILayer(m_base.GetLayer()));
    }
    selection.Clear();
  }

 private:
  // The base entity is read again for each line painted, so it has to stay in the drawing until
  // the second selection is done.
  IEntity m_base;
};

class CPropertyPainterBaseHandler : public DocumentStep<CSelectHandler> {
 public:
  CPropertyPainterBaseHandler(const IApplication& app, int addinId) : DocumentStep(app, addinId) {
    ISelector selector(m_document.GetSelector());
    selector.SetTitle("Select Entity");
    selector.SetPrompt(kSelectBaseEntity);
    selector.RequestSingleSelect(m_addinId, HandlerValue());
  }
  void OnSelectDone() override {
    ISelection selection(m_document.GetSelection());
    if (selection.GetCount() < 1) return;  // nothing chosen: nothing to paint with
    IEntity base(selection.GetItem(hostapi::ItemIndex(1)));
    // Emptied before the second request, so the base entity is not carried into the lines to
    // change.
    selection.Clear();
    ISelector selector(m_document.GetSelector());
    selector.SetTitle("Property Painter");
    selector.SetPrompt(kSelectLinesToChange);
    auto* next = new CPropertyPainterTargetHandler(m_app, m_addinId, base);
    try {
      selector.RequestSelect(m_addinId, next->HandlerValue());
    } catch (...) {
      // Until the request succeeds this function is the handler's sole owner, so a failed request
      // must delete it before the exception goes on.
      delete next;
      throw;
    }
  }
};

// ---- Date/Time Stamp ----

void PlaceText(IText& text, double x, double y) {
  // Both points are moved together, so neither stays where the new text first had it.
  IVector(text.GetInsertionPoint()).SetXY(x, y);
  IVector(text.GetAlignmentPoint()).SetXY(x, y);
}

class CDateTimeStampHandler : public DocumentStep<CPickHandler> {
 public:
  CDateTimeStampHandler(const IApplication& app, int addinId) : DocumentStep(app, addinId) { AskForPick(); }
  void OnPickPoint(const double* p) override {
    // Opened before the first text is added, so the file line and the date line are undone
    // together.
    UndoGroup group(m_document, "KELTools.Create Date/Time Stamp");
    IEntities entities(m_document.GetEntities());
    IText file(entities.AddText());
    PlaceText(file, p[0], p[1]);
    file.SetTextString("FILE: " + m_document.GetPathName());
    double h = file.GetHeight();
    IText date(entities.AddText());
    // The second line lies one and a half text heights below the first: with a height of 2 and a
    // pick at y = 10 its y is 7.
    PlaceText(date, p[0], p[1] - 1.5 * h);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 24 characters and its terminator, well within the 64.
    char text[64];
    std::strftime(text, sizeof text, "DATE: %m/%d/%y  %H:%M:%S", &local);
    date.SetTextString(text);
  }
};

// ---- Measure Line(s) ----

class CMeasureLineHandler : public SelectOneStep {
 public:
  CMeasureLineHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectLineToModify, g_measureLineTitle),
        m_group(m_doc, "KELTools.Measure Line(s)") {}
  // Puts the standing title back, so a measurement started later does not open with an old result.
  // The successor is constructed while this object still exists, and so it receives the result
  // before this reset.
  ~CMeasureLineHandler() override { g_measureLineTitle = prompts::kMeasureLineTitle; }
  void OnSelectDone() override {
    if (!IsSelectedLine()) {
      ISelection(m_doc.GetSelection()).Clear();
      return;
    }
    ILine line(TakeSelected());
    XY s = PointXY(line.GetStartPoint()), e = PointXY(line.GetEndPoint());
    // The factor turns radians into degrees. atan2 takes the direction from start to end, so a
    // line drawn the other way reads 180 degrees differently.
    double a = std::atan2(e.y - s.y, e.x - s.x) * 57.29578;
    char text[128];
    // The first line has nothing to be compared with. Later ones also show the signed difference:
    // 75 degrees after 30 gives 45.00.
    if (ToolSettings.MeasureFirstLine) {
      std::snprintf(text, sizeof text, "Angle of line: %5.2f degrees", a);
      ToolSettings.MeasureFirstLine = 0;
    } else {
      std::snprintf(text, sizeof text, "Angle of line: %5.2f deg\nAngle with last line: %5.2f", a,
                    a - ToolSettings.MeasureLastAngle);
    }
    ToolSettings.MeasureLastAngle = a;
    // Must be set before the next handler is made, because the constructor passes this title to
    // its base.
    g_measureLineTitle = text;
    new CMeasureLineHandler(m_app, m_addinId);
  }

 private:
  UndoGroup m_group;
};

// ---- Measure Arc Length ----

class CMeasureArcHandler : public SelectOneStep {
 public:
  CMeasureArcHandler(const IApplication& app, int addinId)
      : SelectOneStep(app, addinId, prompts::kSelectArcToModify, g_measureArcTitle),
        m_group(m_doc, "KELTools.Measure Arc Length") {}
  ~CMeasureArcHandler() override { g_measureArcTitle = prompts::kMeasureArcTitle; }
  void OnSelectDone() override {
    char text[128];
    if (IsSelectedArc()) {
      IArc arc(TakeSelected());
      double r = arc.GetRadius(), s = arc.GetStartAngle(), e = arc.GetEndAngle();
      // An arc that crosses angle zero has its end below its start, so the start is moved back one
      // turn. From 270 to 90 degrees it becomes -90 to 90, a sweep of 180.
      if (e < s) s -= kTurn;
      // The last factor is one divided by a full turn and cancels kTurn, which leaves sweep times
      // radius: half a turn at radius 2 prints 6.28.
      std::snprintf(text, sizeof text, "Arc Length: %6.2f", (e - s) * (r * kTurn) * 0.15915495087284556);
    } else if (IsSelectedCircle()) {
      ICircle circle(TakeSelected());
      std::snprintf(text, sizeof text, "Circumference: %6.2f", circle.GetRadius() * kTurn);
    } else {
      // Neither arc nor circle: the selection is dropped and no successor is made, so the
      // measuring ends here.
      ISelection(m_doc.GetSelection()).Clear();
      return;
    }
    g_measureArcTitle = text;
    new CMeasureArcHandler(m_app, m_addinId);
  }

 private:
  UndoGroup m_group;
};

}  // namespace

void StartPropertyPainter(const IApplication& app, int addinId) { new CPropertyPainterBaseHandler(app, addinId); }
void StartDateTimeStamp(const IApplication& app, int addinId) { new CDateTimeStampHandler(app, addinId); }
// The measuring tools take the global host connection, while the palette tools above are given
// theirs by the caller.
void StartLineAngleMeasurement(int addinId) { new CMeasureLineHandler(g_hostApp, addinId); }
void StartArcLengthMeasurement(int addinId) { new CMeasureArcHandler(g_hostApp, addinId); }
