// The import command: asks for the plot file and the settings, then reads the plot and makes each
// line, arc, circle, polyline and label in the active drawing as soon as the reader has it, coloured
// by the pen that drew it, with the progress in the status line.
#include <afxdlgs.h>

#include <cmath>
#include <memory>

#include "hostapi/values.h"
#include "hpgl/output.h"
#include "plotport.h"

namespace plotport {
namespace {

// The pen of the result being made: the colour of every entity the helpers create.
int g_currentPen = 0;

// The host's degrees to radians, as the import has always converted angles.
constexpr double kRadiansPerDegree = 0.01745329237161969;

void AddLineEntity(IEntities& entities, double x1, double y1, double x2, double y2) {
  ILine line(entities.AddLine());
  line.SetColor(SHORT(g_currentPen));
  IVector(line.GetStartPoint()).SetXYZ(x1, y1, 0);
  IVector(line.GetEndPoint()).SetXYZ(x2, y2, 0);
}

void AddArcEntity(IEntities& entities, double x, double y, double radius, double start, double end) {
  IArc arc(entities.AddArc());
  arc.SetColor(SHORT(g_currentPen));
  IVector(arc.GetCenter()).SetXYZ(x, y, 0);
  arc.SetRadius(radius);
  arc.SetStartAngle(start * kRadiansPerDegree);
  arc.SetEndAngle(end * kRadiansPerDegree);
}

void AddCircleEntity(IEntities& entities, double x, double y, double radius) {
  ICircle circle(entities.AddCircle());
  circle.SetColor(SHORT(g_currentPen));
  IVector(circle.GetCenter()).SetXYZ(x, y, 0);
  circle.SetRadius(radius);
}

void AddPolylineVertex(IVertices& vertices, int number, double x, double y) {
  IVertex vertex(vertices.GetItem(number));
  vertex.SetColor(SHORT(g_currentPen));
  IVector(vertex.GetLocation()).SetXY(x, y);
}

// Label origins 1..9 (11..19 alike) as the host's justification: horizontal left, centre, right by
// thirds, vertical bottom, middle, top within each third.
void Justify(int origin, SHORT& horizontal, SHORT& vertical) {
  int n = origin > 10 ? origin - 10 : origin;
  if (n < 1 || n > 9) n = 1;
  horizontal = SHORT((n - 1) / 3);
  vertical = SHORT((n - 1) % 3 + 1);
}

// The reader's results as host entities.
class HostEntities : public HpglOutput {
 public:
  explicit HostEntities(IEntities& entities) : entities_(entities) {}
  void Line(int, HpglPoint a, HpglPoint b) override { AddLineEntity(entities_, a.x, a.y, b.x, b.y); }
  void Arc(int, HpglPoint c, double r, double start, double end) override {
    AddArcEntity(entities_, c.x, c.y, r, start, end);
  }
  void Circle(int, HpglPoint c, double r) override { AddCircleEntity(entities_, c.x, c.y, r); }
  void Polyline(int, const HpglPoint* points, int count) override {
    IPolyline polyline(entities_.AddPolyline(SHORT(count)));
    polyline.SetColor(SHORT(g_currentPen));
    IVertices vertices(polyline.GetVertices());
    for (int i = 0; i < count; ++i) AddPolylineVertex(vertices, i + 1, points[i].x, points[i].y);
  }
  // The label is placed once, by its justification: the alignment point is the plot's reference point
  // and the host lines the text up on it. The insertion point, which a host derives from the
  // justification, gets the start that the label's extent (L widths by one height) gives along its
  // direction, for readers that draw a text from there.
  void Text(int, const HpglText& t) override {
    SHORT horizontal, vertical;
    Justify(t.origin, horizontal, vertical);
    const double d = t.direction * kRadiansPerDegree;
    const double along = -0.5 * horizontal * t.length * t.charWidth, across = -0.5 * (vertical - 1) * t.charHeight;
    IText text(entities_.AddText());
    text.SetColor(SHORT(g_currentPen));
    IVector(text.GetInsertionPoint())
        .SetXYZ(t.insertion.x + std::cos(d) * along - std::sin(d) * across,
                t.insertion.y + std::sin(d) * along + std::cos(d) * across, 0);
    text.SetRotation(d);
    text.SetObliqueAngle(0);
    text.SetHeight(t.charHeight);
    text.SetWidthFactor(t.charHeight != 0 ? t.charWidth / t.charHeight : 1);
    text.SetTextString(CString(t.text, t.length));
    IVector(text.GetAlignmentPoint()).SetXYZ(t.insertion.x, t.insertion.y, 0);
    text.SetHorizontalAlignment(horizontal);
    text.SetVerticalAlignment(vertical);
  }

 private:
  IEntities& entities_;
};

void ZoomExtents(IDocument& doc) {
  IWindow window(doc.GetWindow());
  IViewport(window.GetViewport()).ZoomExtents();
}

}  // namespace

void RunImport(IApplication& app) {
  IDocuments documents(app.GetDocuments());
  if (documents.GetCount() < 1) {
    AfxMessageBox("No Working Drawing Defined!\n\nCreate New Drawing");
    return;
  }
  IDocument doc(app.GetActiveDocument());
  CFileDialog files(TRUE, nullptr, nullptr, OFN_HIDEREADONLY,
                    "HP-GL (*.PLT)|*.PLT|HP_GL (*.PGL)|*.PGL|All files (*.*)|*.*||");
  if (files.DoModal() != IDOK) return;
  // The name is shown in capitals; the file is opened by the name the user chose.
  const CString path = files.GetPathName();
  CString shown = path;
  shown.MakeUpper();
  CString text;
  text.Format("Converting: %s", LPCTSTR(shown));
  doc.SetStatusText(text);

  ImportSettings settings = ReadSettings();
  if (!EditSettings(settings, HWND(intptr_t(app.GetHWnd())))) return;
  WriteSettings(settings);

  IEntities entities(doc.GetEntities());
  g_currentPen = 0;
  auto converter = std::make_unique<CHpglConverter>();
  converter->InitDefaults();
  converter->tolerance = settings.tolerance;
  converter->minimumVertices = settings.minimumVertices;
  converter->xScale = converter->yScale = settings.scale / 1016;

  IUndo undo(doc.GetUndo());
  undo.BeginGroup(CString("HPGL Import:") + shown);

  struct _stat st;
  const long total = _stat(path, &st) == 0 ? long(st.st_size / 5000) + 1 : 1;
  if (!converter->OpenInput(path, 0x8000)) return;

  HostEntities out(entities);
  int shownBlocks = 0;
  for (;;) {
    HpglEntityKind kind = converter->NextEntity();
    if (kind == kHpglEnd) break;
    if (kind == kHpglReadError) {
      converter->CloseInput();
      converter->InitDefaults();
      ZoomExtents(doc);
      return;
    }
    g_currentPen = converter->currentPen;
    if (converter->BlockCount() != shownBlocks) {
      shownBlocks = converter->BlockCount();
      text.Format("Converting: %d%%", int(shownBlocks * 100.0 / total));
      doc.SetStatusText(text);
    }
    DeliverEntity(*converter, kind, out);
  }
  converter->CloseInput();
  converter->InitDefaults();
  ZoomExtents(doc);
  doc.SetStatusText("Conversion Done");
}

}  // namespace plotport
