// What the interactive tools' tests share: the add-in's code attached to the host, entities made as a
// user would have drawn them, and the drawing described as text to the precision that matters.
#pragma once

#include <cmath>
#include <cstdio>

#include "fixture.h"
#include "tool_starts.h"

namespace drafting_test {

inline std::string Num(double d) {
  d = std::round(d * 1e5) / 1e5;
  if (d == 0) d = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", d);
  return buf;
}

struct ToolsFixture : DraftingFixture {
  int id = 0;
  void SetUp() override {
    DraftingFixture::SetUp();
    id = AttachLinked();
    host.AddLinetype(1, "CENTER");
    AttachUnits();
  }
  // As a command does before a palette starts a tool: the dialogs read their lengths through it.
  void AttachUnits() { g_hostUnits.AttachDispatch(Doc().GetUnits()); }
  using Start = void (*)(const IApplication&, int);
  void Run(Start start) { start(g_hostApp, id); }

  void ClearDrawing() {
    ISelection selection(Doc().GetSelection());
    for (int n = 1; n <= Count(); ++n) selection.Add(IEntity(Entities().GetItem(hosttest::Index(SHORT(n)))));
    selection.Erase();
  }
  int Count() { return int(host.Entities(1).size()); }
  int Circle(double x, double y, double r) {
    ICircle c(Entities().AddCircle());
    IVector(c.GetCenter()).SetXY(x, y);
    c.SetRadius(r);
    return Count();
  }
  int Arc(double x, double y, double r, double s, double e, double z = 0) {
    IArc a(Entities().AddArc());
    IVector(a.GetCenter()).SetXYZ(x, y, z);
    a.SetRadius(r);
    a.SetStartAngle(s);
    a.SetEndAngle(e);
    return Count();
  }
  int Line(double x1, double y1, double x2, double y2) {
    host.DrawLine({x1, y1, 0}, {x2, y2, 0});
    return Count();
  }
  // A drag from the fed point ending at p.
  void Drag(double x, double y) {
    EXPECT_TRUE(host.AnswerPoint({x, y, 0}));
    EXPECT_TRUE(host.AnswerDone());
  }
  void Pick(double x, double y) { EXPECT_TRUE(host.AnswerPoint({x, y, 0})); }
  void Select(int n) { EXPECT_TRUE(host.AnswerSelect({n})); }

  // One line per entity: kind, points, numbers, and a linetype other than CONTINUOUS, colour and layer
  // when not the defaults.
  std::string Describe(int n, const host::EntityView& e) {
    std::string line = e.kind;
    for (const host::Point& p : e.points) line += " (" + Num(p.x) + "," + Num(p.y) + ")";
    for (double d : e.numbers) line += " " + Num(d);
    if (!e.text.empty()) line += " \"" + e.text + "\"";
    if (e.kind != "VERTEX") {
      ILinetype linetype(IEntity(Entities().GetItem(hosttest::Index(SHORT(n)))).GetLinetype());
      if (linetype.m_lpDispatch && linetype.GetName() != "CONTINUOUS") line += " " + std::string(linetype.GetName());
    }
    if (e.color != 256) line += " c" + std::to_string(e.color);
    if (!e.layer.empty() && e.layer != "0") line += " L" + e.layer;
    return line;
  }
  std::vector<std::string> Drawing() {
    std::vector<std::string> out;
    int n = 0;
    for (const host::EntityView& e : host.Entities(1)) out.push_back(Describe(++n, e));
    return out;
  }
  // What was added or erased inside which group, and that every group is closed again.
  std::vector<std::string> Journal() { return host.UndoJournal(1); }
  int OpenGroups() { return host.OpenUndoGroups(1); }
  int UndoCalls() {
    int n = 0;
    for (auto& c : host.Calls()) n += c.interface == "IUndo" && c.member == "Undo";
    return n;
  }
};

}  // namespace drafting_test
