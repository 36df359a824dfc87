// The Host: drawings, the Application class, the add-in loader and the interaction engine that turns
// answers into the events of the pending pick, drag and selection requests.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "objects.h"
#include "ole/refcounted.h"

namespace host {
namespace {

// {3F0C5A21-9B7E-4D12-8C6A-5E4F3D2C1B0A}
constexpr CLSID CLSID_HostApplication = {0x3F0C5A21, 0x9B7E, 0x4D12, {0x8C, 0x6A, 0x5E, 0x4F, 0x3D, 0x2C, 0x1B, 0x0A}};
constexpr const char* kProgId = "Teskar.Application";

// Makes the Application object for "Teskar.Application", or refuses when a test says so.
class ApplicationFactory final : public RefCounted<IClassFactory, IID_IClassFactory> {
 public:
  // The factory holds the state weakly: its registration with COM must not keep the host's state
  // alive, so each CreateInstance locks the pointer and fails once the state is gone.
  explicit ApplicationFactory(std::weak_ptr<HostState> hs) : hs_(std::move(hs)) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto hs = hs_.lock();
    if (!hs || hs->failCreate || !hs->app) return E_FAIL;
    // Every creation hands out the one Application kept in the state, so two clients that create
    // it share the same object.
    return hs->app->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::weak_ptr<HostState> hs_;
};

// Calls fn on an item before going down into its children. fn must not add or remove menu items,
// as the loops still stand on these vectors.
template <class Fn>
void Each(std::vector<MenuItem>& items, Fn fn) {
  for (MenuItem& m : items) {
    fn(m);
    Each(m.children, fn);
  }
}

// An item's children are tried before its next sibling, and the first match wins. The pointer
// leads into the vectors and is good only until the menu changes.
const MenuItem* FindText(const std::vector<MenuItem>& items, const std::string& text) {
  for (const MenuItem& m : items) {
    if (m.text == text) return &m;
    if (const MenuItem* c = FindText(m.children, text)) return c;
  }
  return nullptr;
}

// The channel's methods, by DISPID.
enum ChannelMember : DISPID { kQueryUnload = 1, kUnload = 2, kCommand = 3, kPickEvent = 4, kDrawEvent = 5, kSelectEvent = 6 };

void CallChannel(IDispatch* channel, DISPID id, std::vector<Var> args) {
  std::reverse(args.begin(), args.end());  // the last argument goes first
  std::vector<VARIANT> raw;
  // These are plain struct copies that add no reference and no string, so args has to outlive the
  // Invoke and raw must not be cleared.
  for (Var& a : args) raw.push_back(a.v);
  DISPPARAMS params{raw.empty() ? nullptr : raw.data(), nullptr, UINT(raw.size()), 0};
  VARIANT result;
  VariantInit(&result);
  // The called code may drop the host's own reference to the channel, for instance by unloading
  // its add-in, so this one holds it until Invoke returns.
  Ref<IDispatch> keep(channel);
  keep->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  VariantClear(&result);
}

}  // namespace

// ---- HostState ----

Document* HostState::ActiveDoc() const {
  // Drawings count from 1 and active 0 means none: with three drawings, active 2 gives docs[1].
  return active >= 1 && size_t(active) <= docs.size() ? docs[size_t(active - 1)].get() : nullptr;
}

AddIn* HostState::FindAddIn(int id) {
  auto it = addins.find(id);
  return it == addins.end() ? nullptr : &it->second;
}

Ref<Vector> HostState::NewVector(const Point& p) {
  return Make<Vector>(Self(), p);
}

// A new request replaces the pending one, whose handler hears a cancel first, so that no handler is
// left waiting for an answer that never comes. Only a loaded add-in may ask.
BOOL HostState::Request(Document& doc, host::Request kind, int addin, LONG info) {
  AddIn* a = FindAddIn(addin);
  if (!a || a->removed) return FALSE;
  // Cancel runs add-in code that may close this drawing, hence the reference. It is a loop because
  // a handler can answer its cancel with a new request, which has to be cancelled too before the
  // slot is taken.
  Ref<Document> keep(&doc);
  while (doc.pending.kind != Request::None) Cancel(doc, false);  // the input just begun stays
  doc.pending = PendingRequest{kind, addin, info};
  return TRUE;
}

// dropInput decides what becomes of a Draw request's input: true throws away its kind and points,
// while Request passes false, so that BeginLineInput followed by RequestDraw keeps the line input.
void HostState::Cancel(Document& doc, bool dropInput) {
  // The slot is emptied before the event goes out, so the handler finds nothing pending and a
  // request it makes in reply is not wiped afterwards.
  PendingRequest p = std::exchange(doc.pending, PendingRequest{});
  if (dropInput && p.kind == Request::Draw) {
    doc.input = InputKind::None;
    doc.inputPoints.clear();
  }
  switch (p.kind) {
    case Request::Pick: SendPick(p.addin, 1, nullptr, p.info); break;
    case Request::Draw: SendDraw(p.addin, 1, nullptr, 0, p.info); break;
    case Request::Select:
    case Request::SingleSelect: SendSelect(p.addin, 1, p.info); break;
    case Request::None: break;
  }
}

void HostState::CancelAddIn(int addin) {
  // An index instead of an iterator, with the size read anew each round, because the handlers
  // called by Cancel may open or close drawings.
  for (size_t i = 0; i < docs.size(); ++i) {
    Ref<Document> doc = docs[i];
    while (doc->pending.kind != Request::None && doc->pending.addin == addin) Cancel(*doc);
  }
}

bool HostState::Give(const Answer& a) {
  // While a delivery runs, the answer is only queued, and true says no more than that: whether it
  // fits a request shows later, in Pump.
  if (delivering) {
    answers.push_back(a);
    return true;
  }
  bool ok = Apply(a);
  Pump();
  return ok;
}

void HostState::Pump() {
  while (!delivering && !answers.empty()) {
    // The answer leaves the queue before Apply, as Apply delivers events and so comes back into
    // Pump, which would meet the same answer at the front again.
    Answer next = std::move(answers.front());
    answers.pop_front();
    Apply(next);
  }
}

namespace {
size_t PointsNeeded(InputKind k) {
  switch (k) {
    case InputKind::Line:
    case InputKind::Circle: return 2;
    case InputKind::Arc: return 3;
    case InputKind::Text: return 1;
    case InputKind::AngularDimension: return 5;
    case InputKind::None: return 0;
  }
  return 0;
}
double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
}  // namespace

// What an angular dimension shows, as its own anonymous block: the arc through the placement point
// between the two rays from the lines' crossing that enclose it. Parallel lines show nothing.
void HostState::AngularPicture(Document& doc, Entity& dimension) {
  // Points 0 and 1 lie on the first line, 2 and 3 on the second, and 4 is the placement; the
  // caller must have filled all five.
  const std::vector<Point>& m = dimension.measured;
  double d1x = m[1].x - m[0].x, d1y = m[1].y - m[0].y, d2x = m[3].x - m[2].x, d2y = m[3].y - m[2].y;
  double cross = d1x * d2y - d1y * d2x;
  if (std::fabs(cross) < 1e-12) return;
  // u is how far along the first line the crossing lies. For (0,0)-(2,0) and (1,-1)-(1,1), cross
  // is 4 and u is 2/4 = 0.5, so c is (1,0).
  double u = ((m[2].x - m[0].x) * d2y - (m[2].y - m[0].y) * d2x) / cross;
  Point c{m[0].x + u * d1x, m[0].y + u * d1y, m[0].z};
  const Point& at = m[4];
  double r = std::hypot(at.x - c.x, at.y - c.y);
  if (r < 1e-12) return;
  const double turn = 2 * 3.14159265358979323846;
  // Brings an angle into 0 up to a full turn. fmod keeps the sign, so -90 degrees becomes 270 by
  // the added turn; the outer fmod takes that turn off again for positive angles.
  auto norm = [&](double a) { return std::fmod(std::fmod(a, turn) + turn, turn); };
  double q = norm(std::atan2(at.y - c.y, at.x - c.x));
  double a1 = std::atan2(d1y, d1x), a2 = std::atan2(d2y, d2x);
  double rays[4] = {norm(a1), norm(a1 + turn / 2), norm(a2), norm(a2 + turn / 2)};
  // The ray last passed going counter-clockwise to q starts the arc, the next one ends it.
  double from = 0, to = 0, before = turn + 1, after = turn + 1;
  // With rays at 0, 180, 90 and 270 degrees and q at 45, ray 0 has the shortest way back and ray
  // 90 the shortest way ahead: the arc runs from 0 to 90. A ray exactly at q starts the arc, and
  // ahead > 0 keeps it from ending it too.
  for (double ray : rays) {
    double back = norm(q - ray), ahead = norm(ray - q);
    if (back < before) before = back, from = ray;
    if (ahead < after && ahead > 0) after = ahead, to = ray;
  }
  int n = 1;
  while (doc.tables[kBlocks].Find("*D" + std::to_string(n))) ++n;
  std::string name = "*D" + std::to_string(n);
  doc.tables[kBlocks].entries.push_back(Make<Entry>(Self(), Iface::IBlock, name));
  Entry& block = *doc.tables[kBlocks].entries.back();
  block.values[0x5] = Var::Bool(true);  // anonymous
  // Built with Make and not with AddEntity, so the arc belongs to the block alone: it has no
  // number in the drawing and leaves no step in the undo journal.
  Ref<Entity> arc = Make<Entity>(Self(), Iface::IArc, 5, "ARC", Ref<Document>(&doc));
  arc->points[0x1] = NewPoint(c);
  arc->values[0x2] = Var::R8(r);
  arc->values[0x3] = Var::R8(from);
  arc->values[0x4] = Var::R8(to);
  block.entities.push_back(arc);
  dimension.values[0x1] = Var::Text(name);
}

// The height in the current text style counts if it converts to a number above zero; otherwise,
// and without a current style, it is 2.5.
double HostState::NewTextHeight(Document& doc) {
  double h = 0;
  if (Entry* style = doc.tables[kTextStyles].current.get()) {
    Var r;
    auto it = style->values.find(0x1);
    if (it != style->values.end() && SUCCEEDED(VariantChangeType(&r.v, &it->second.v, 0, VT_R8))) h = r.v.dblVal;
  }
  return h > 0 ? h : 2.5;
}

bool HostState::FeedInput(Document& doc, const Point& p) {
  doc.inputPoints.push_back(p);
  return doc.inputPoints.size() >= PointsNeeded(doc.input);
}

void HostState::FinishInput(Document& doc) {
  InputKind kind = std::exchange(doc.input, InputKind::None);
  std::vector<Point> pts = std::move(doc.inputPoints);
  doc.inputPoints.clear();
  // Too few points make nothing: Done after the first point of a line leaves the drawing
  // unchanged.
  if (kind == InputKind::None || pts.size() < PointsNeeded(kind)) return;
  auto set = [](Entity& e, DISPID id, const Point& p) {
    auto& slot = e.points[id];
    slot = NewPoint(p);
  };
  switch (kind) {
    case InputKind::Line: {
      // A drag can feed more points than needed, and then the first and the last count: (0,0),
      // (1,1), (5,0) give a line from (0,0) to (5,0).
      Ref<Entity> e = doc.AddEntity(Iface::ILine, 0, "LINE");
      set(*e, 0x1, pts.front());
      set(*e, 0x2, pts.back());
      break;
    }
    case InputKind::Circle: {
      Ref<Entity> e = doc.AddEntity(Iface::ICircle, 2, "CIRCLE");
      set(*e, 0x1, pts.front());
      e->values[0x2] = Var::R8(Distance(pts.front(), pts.back()));
      break;
    }
    case InputKind::Arc: {  // through three points: start, a point on the arc, end
      const Point &a = pts[0], &b = pts[1], &c = pts.back();
      // d has the sign of the turn from a over b to c. For (1,0), (0,1), (-1,0) it is 4, the
      // centre m comes out as (0,0), and the arc runs from 0 to pi.
      double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
      if (std::fabs(d) < 1e-12) return;  // in one line: no arc
      double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
      Point m{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, a.z};
      double s = std::atan2(a.y - m.y, a.x - m.x), e = std::atan2(c.y - m.y, c.x - m.x);
      // With the same three points in reverse, d is -4, s is pi and e is 0; the swap gives 0 to pi
      // again, the same arc.
      if (d < 0) std::swap(s, e);  // clockwise through the points: the arc runs from the end
      Ref<Entity> arc = doc.AddEntity(Iface::IArc, 5, "ARC");
      set(*arc, 0x1, m);
      arc->values[0x2] = Var::R8(Distance(m, a));
      arc->values[0x3] = Var::R8(s);
      arc->values[0x4] = Var::R8(e);
      break;
    }
    case InputKind::Text: {
      Ref<Entity> e = doc.AddEntity(Iface::IText, 4, "TEXT");
      set(*e, 0x10007, pts.front());
      set(*e, 0x10008, pts.front());
      e->values[0x10003] = Var::R8(NewTextHeight(doc));
      e->values[0x10009] = Var::Text("TEXT");
      break;
    }
    case InputKind::AngularDimension: {
      Ref<Entity> e = doc.AddEntity(Iface::IDimension, 20, "DIMENSION");
      set(*e, 0x10002, pts[4]);
      set(*e, 0x10003, pts[4]);
      // AngularPicture reads its points from measured, so this has to come first.
      e->measured = pts;
      AngularPicture(doc, *e);
      break;
    }
    case InputKind::None: break;
  }
}

bool HostState::Apply(const Answer& a) {
  Ref<Document> doc(ActiveDoc());
  if (!doc) return false;
  PendingRequest p = doc->pending;
  bool pick = p.kind == Request::Pick, draw = p.kind == Request::Draw;
  bool select = p.kind == Request::Select || p.kind == Request::SingleSelect;
  switch (a.kind) {
    case Answer::Point_:
      if (pick) {
        // A point ends the pick. Clearing the slot before SendPick lets the handler ask for its
        // next pick right away without getting a cancel for this one.
        doc->pending = {};
        SendPick(p.addin, 0, &a.p, p.info);
        return true;
      }
      if (draw) {
        // Whether there are enough points does not matter here, as a drag ends with Done. The
        // count sent below includes this point.
        FeedInput(*doc, a.p);
        SendDraw(p.addin, 2, &a.p, int(doc->inputPoints.size()), p.info);
        return true;
      }
      if (p.kind == Request::None && doc->input != InputKind::None) {  // an input that no drag reports
        if (FeedInput(*doc, a.p)) FinishInput(*doc);
        return true;
      }
      return false;
    case Answer::Done:
      if (pick) {
        // The pick stays pending after Done, Properties and Undo; only a point or a cancel ends
        // it.
        SendPick(p.addin, 2, nullptr, p.info);
        return true;
      }
      if (draw) {
        doc->pending = {};
        // An entity made here is in the drawing before the event goes out, so the handler can take
        // it as the last one.
        FinishInput(*doc);
        SendDraw(p.addin, 0, nullptr, 0, p.info);
        return true;
      }
      if (select) {
        doc->pending = {};
        SendSelect(p.addin, 0, p.info);
        return true;
      }
      return false;
    case Answer::Cancel:
      if (p.kind == Request::None) return false;
      Cancel(*doc);
      return true;
    case Answer::Properties:
    case Answer::Undo:
      if (!pick) return false;
      SendPick(p.addin, a.kind == Answer::Properties ? 3 : 4, nullptr, p.info);
      return true;
    case Answer::Select: {
      if (!select || (p.kind == Request::SingleSelect && a.entities.size() != 1)) return false;
      std::vector<Ref<Entity>> items;
      // A single selection adds to what is selected, a plain one replaces it.
      if (p.kind == Request::SingleSelect) items = doc->selection;
      for (int n : a.entities) {
        // One number out of range refuses the whole answer before anything is changed, and the
        // request stays pending.
        if (n < 1 || size_t(n) > doc->entities.size()) return false;
        Ref<Entity> e = doc->entities[size_t(n - 1)];
        if (std::find(items.begin(), items.end(), e) == items.end()) items.push_back(e);
      }
      // The selection is set before the event, since the event carries no entities and the handler
      // has to read them from the drawing.
      doc->SetSelection(std::move(items), true);
      doc->pending = {};
      SendSelect(p.addin, 0, p.info);
      return true;
    }
  }
  return false;
}

// Deliveries: the add-in may call back into the host, issue its next request or answer; answers
// given meanwhile wait until the outermost delivery returns.
namespace {
struct Delivering {
  HostState& hs;
  explicit Delivering(HostState& h) : hs(h) { ++hs.delivering; }
  ~Delivering() { --hs.delivering; }
};

// One delivery: through the add-in's channel or its entry points. Commands reach only add-ins that
// are still registered; events reach a removed one too, so that its cancels arrive.
template <class ToChannel, class ToEntries>
void Deliver(HostState& hs, int addin, bool command, ToChannel toChannel, ToEntries toEntries) {
  AddIn* a = hs.FindAddIn(addin);
  if (!a || (command && a->removed)) return;
  Ref<HostState> keep(&hs);
  // Channel and entry points are copied because the call may erase the AddIn that a points to.
  Ref<IDispatch> channel = a->channel;
  EntryPoints entries = a->entries;
  {
    // The block ends the count before Pump below, which does nothing while a delivery is running.
    Delivering d(hs);
    if (channel)
      toChannel(channel.get());
    else
      toEntries(entries);
  }
  hs.Pump();
}

}  // namespace

void HostState::SendCommand(int addin, int command) {
  // command is called without a check, as AttachAddIn takes no entry points without one.
  Deliver(
      *this, addin, true, [&](IDispatch* c) { CallChannel(c, kCommand, {Var::I4(command)}); },
      [&](const EntryPoints& e) { e.command(addin, command); });
}

// Without a point the channel gets a null object but the entry point gets (0,0,0), so a handler
// there has to go by type: 0 point, 1 cancel, 2 done, 3 properties, 4 undo.
void HostState::SendPick(int addin, int type, const Point* p, LONG info) {
  Point at = p ? *p : Point{};
  double xyz[3] = {at.x, at.y, at.z};
  Deliver(
      *this, addin, false,
      [&](IDispatch* c) {
        CallChannel(c, kPickEvent, {Var::I2(SHORT(type)), Var::Object(p ? NewVector(at).get() : nullptr), Var::I4(info)});
      },
      [&](const EntryPoints& e) {
        if (e.pick) e.pick(addin, type, xyz, info);
      });
}

void HostState::SendDraw(int addin, int type, const Point* p, int picknumber, LONG info) {
  Point at = p ? *p : Point{};
  double xyz[3] = {at.x, at.y, at.z};
  Deliver(
      *this, addin, false,
      [&](IDispatch* c) {
        CallChannel(c, kDrawEvent,
                    {Var::I2(SHORT(type)), Var::Object(p ? NewVector(at).get() : nullptr), Var::I2(SHORT(picknumber)),
                     Var::I4(info)});
      },
      [&](const EntryPoints& e) {
        if (e.draw) e.draw(addin, type, xyz, SHORT(picknumber), info);
      });
}

void HostState::SendSelect(int addin, int type, LONG info) {
  Deliver(
      *this, addin, false, [&](IDispatch* c) { CallChannel(c, kSelectEvent, {Var::I2(SHORT(type)), Var::I4(info)}); },
      [&](const EntryPoints& e) {
        if (e.select) e.select(addin, type, info);
      });
}

// ---- Host ----

// The Host's holders of its state count as one of the state's references.
Host::Host() : state_(new HostState, [](HostState* s) { s->Release(); }) {
  // The Application has to exist before the class is registered, since CreateInstance fails
  // without it.
  state_->app = Make<Obj>(state_->Self(), Iface::IApplication);
  auto* factory = new ApplicationFactory(state_);
  CoRegisterClassObject(CLSID_HostApplication, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                        &state_->classCookie);
  factory->Release();
  zole_RegisterClass(CLSID_HostApplication, kProgId, nullptr);
}

Host::~Host() {
  // Add-ins go first, while the drawings and the Application still answer their calls. The ids are
  // copied because UnloadAddIn erases from addins.
  std::vector<int> ids = AddIns();
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) UnloadAddIn(*it);
  zole_UnregisterClass(CLSID_HostApplication);
  CoRevokeClassObject(state_->classCookie);
  // A drawing and its entities hold each other, so releasing the list would free neither; Drop
  // breaks the circle.
  std::vector<Ref<Document>> docs = std::move(state_->docs);
  state_->docs.clear();
  state_->active = 0;
  for (auto& d : docs) d->Drop();
  docs.clear();
  // The Application holds the state and the state holds the Application, so this reference has to
  // go by hand.
  state_->app = Ref<Obj>();
  state_->answers.clear();
}

int Host::NewDocument(const std::string& path, const std::string& title) {
  state_->docs.push_back(Make<Document>(state_->Self(), path, title));
  state_->active = int(state_->docs.size());
  return state_->active;
}

int Host::DocumentCount() const { return int(state_->docs.size()); }
int Host::ActiveDocument() const { return state_->active; }

bool Host::Activate(int document) {
  if (document < 1 || document > DocumentCount()) return false;
  state_->active = document;
  return true;
}

// A closed drawing's pending request is cancelled first, so its handler hears of it.
bool Host::CloseDocument(int document) {
  if (document < 1 || document > DocumentCount()) return false;
  Ref<Document> doc = state_->docs[size_t(document - 1)];
  while (doc->pending.kind != Request::None) state_->Cancel(*doc);
  state_->docs.erase(state_->docs.begin() + (document - 1));
  doc->Drop();
  // Drawings after the closed one move down by one. With three open and 3 active, closing 1 makes
  // 2 active, which is the same drawing.
  if (state_->active == document)
    state_->active = DocumentCount();  // the last one, or none
  else if (state_->active > document)
    --state_->active;
  return true;
}

namespace {
Document* DocAt(const HostState& s, int n) {
  return n >= 1 && size_t(n) <= s.docs.size() ? s.docs[size_t(n - 1)].get() : nullptr;
}
}  // namespace

std::vector<EntityView> Host::Entities(int document) const {
  std::vector<EntityView> out;
  if (Document* d = DocAt(*state_, document))
    for (auto& e : d->entities) out.push_back(ViewOf(*e));
  return out;
}

bool Host::DrawLine(const Point& from, const Point& to) {
  Document* d = state_->ActiveDoc();
  if (!d) return false;
  Ref<Entity> line = d->AddEntity(Iface::ILine, 0, "LINE");
  line->points[0x1] = NewPoint(from);
  line->points[0x2] = NewPoint(to);
  return true;
}

bool Host::DrawDimension(const Point& definition, const Point& text, double rotation) {
  Document* d = state_->ActiveDoc();
  if (!d) return false;
  Ref<Entity> dimension = d->AddEntity(Iface::IDimension, 19, "DIMENSION");
  dimension->points[0x10002] = NewPoint(definition);
  dimension->points[0x10003] = NewPoint(text);
  dimension->values[0x10009] = Var::R8(rotation);
  return true;
}

std::vector<int> Host::Selection(int document) const {
  std::vector<int> out;
  if (Document* d = DocAt(*state_, document))
    for (auto& e : d->selection) out.push_back(d->Number(e.get()));
  return out;
}

std::vector<std::string> Host::UndoJournal(int document) const {
  std::vector<std::string> out;
  Document* d = DocAt(*state_, document);
  if (!d) return out;
  for (const Step& s : d->journal) {
    // A step reads like "add LINE [name]", a selection of two like "select LINE ARC"; group 0
    // stands for no group.
    std::string line = s.kind == Step::Add ? "add" : s.kind == Step::Erase ? "erase" : "select";
    for (auto& e : s.items) line += std::string(" ") + e->kind;
    if (s.group) line += " [" + d->groupNames[s.group] + "]";
    out.push_back(line);
  }
  return out;
}

std::vector<EntityView> Host::BlockEntities(int document, const std::string& block) const {
  std::vector<EntityView> out;
  if (Document* d = DocAt(*state_, document))
    if (Entry* b = d->tables[kBlocks].Find(block))
      for (auto& e : b->entities) out.push_back(ViewOf(*e));
  return out;
}

int Host::OpenUndoGroups(int document) const {
  Document* d = DocAt(*state_, document);
  return d ? d->groupDepth : 0;
}

std::string Host::SelectionTitle() const {
  Document* d = state_->ActiveDoc();
  return d ? d->selectTitle : std::string();
}

std::string Host::SelectionPrompt() const {
  Document* d = state_->ActiveDoc();
  return d ? d->selectPrompt : std::string();
}

std::vector<std::string> Host::Layers(int document) const {
  std::vector<std::string> out;
  if (Document* d = DocAt(*state_, document))
    for (auto& e : d->tables[kLayers].entries) out.push_back(e->name());
  return out;
}

bool Host::AddLinetype(int document, const std::string& name) {
  Document* d = DocAt(*state_, document);
  if (!d || name.empty()) return false;
  for (auto& e : d->tables[kLinetypes].entries)
    if (e->name() == name) return false;
  d->tables[kLinetypes].entries.push_back(Make<Entry>(state_->Self(), Iface::ILinetype, name));
  d->tables[kLinetypes].entries.back()->values[0x1] = Var::Text("");
  return true;
}

std::string Host::StatusText() const { return state_->status; }

void Host::SetUnits(int document, int decimals, bool radians) {
  if (Document* d = DocAt(*state_, document)) {
    d->decimals = decimals;
    d->radians = radians;
  }
}

void Host::SetSnapAngle(int document, double radians) {
  if (Document* d = DocAt(*state_, document)) d->snapAngle = radians;
}

void Host::SetFrameWindow(LONG hwnd) { state_->hwnd = hwnd; }

int Host::ZoomCount(int document) const {
  Document* d = DocAt(*state_, document);
  return d ? d->zooms : 0;
}

int Host::AttachAddIn(const EntryPoints& entries, std::string* error) {
  if (!entries.load || !entries.command) {
    if (error) *error = "the add-in has no tkLoad or tkCommand";
    return 0;
  }
  int id = state_->nextId++;
  // The entry is stored before load runs, because tkLoad can register commands under this id and
  // the manager refuses ids it does not find.
  AddIn& a = state_->addins[id];
  a.id = id;
  a.entries = entries;
  int answer;
  {
    Delivering d(*state_);
    answer = entries.load(id);
  }
  state_->Pump();
  if (answer != 0) {
    if (error) *error = "tkLoad answered " + std::to_string(answer);
    // What load registered is taken back. Only top items are looked at: a sub-command hangs under
    // an item of the same add-in and goes with it.
    std::erase_if(state_->menu, [&](const MenuItem& m) { return m.addin == id; });
    std::erase_if(state_->keys, [&](const auto& k) { return k.second.first == id; });
    // The cancels must go out while the add-in is still listed, or Deliver would not find it.
    state_->CancelAddIn(id);
    state_->addins.erase(id);
    return 0;
  }
  return id;
}

int Host::LoadAddIn(const std::string& path, std::string* error) {
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a command; RTLD_LOCAL
  // keeps the equally named tk functions of several add-ins apart.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    if (error) *error = dlerror();
    return 0;
  }
  EntryPoints e;
  e.load = reinterpret_cast<int (*)(int)>(dlsym(lib, "tkLoad"));
  e.command = reinterpret_cast<int (*)(int, int)>(dlsym(lib, "tkCommand"));
  e.pick = reinterpret_cast<int (*)(int, int, const double*, int)>(dlsym(lib, "tkPickEvent"));
  e.draw = reinterpret_cast<int (*)(int, int, const double*, int, int)>(dlsym(lib, "tkDrawEvent"));
  e.select = reinterpret_cast<int (*)(int, int, int)>(dlsym(lib, "tkSelectEvent"));
  e.unload = reinterpret_cast<int (*)()>(dlsym(lib, "tkUnload"));
  int id = AttachAddIn(e, error);
  if (!id) {
    dlclose(lib);
    return 0;
  }
  state_->addins[id].library = lib;
  state_->addins[id].path = path;
  return id;
}

// The safe order: no request of the add-in stays pending, the add-in is told, and only then does its
// code go away.
bool Host::UnloadAddIn(int id) {
  AddIn* a = state_->FindAddIn(id);
  if (!a) return false;
  state_->CancelAddIn(id);
  std::erase_if(state_->menu, [&](const MenuItem& m) { return m.addin == id; });
  std::erase_if(state_->keys, [&](const auto& k) { return k.second.first == id; });
  // The cancels ran add-in code that may have unloaded this add-in, so the earlier pointer cannot
  // be used.
  a = state_->FindAddIn(id);
  if (!a) return false;
  {
    Delivering d(*state_);
    if (a->channel) {
      CallChannel(a->channel.get(), kQueryUnload, {});
      CallChannel(a->channel.get(), kUnload, {});
    } else if (a->entries.unload) {
      a->entries.unload();
    }
  }
  a = state_->FindAddIn(id);
  if (!a) return false;
  void* lib = a->library;
  // The channel is moved out so that the host's release comes after the entry is gone but before
  // dlclose, since Release may run code from the library.
  Ref<IDispatch> channel = std::move(a->channel);
  state_->addins.erase(id);
  channel = Ref<IDispatch>();
  if (lib) dlclose(lib);
  state_->answers.clear();
  return true;
}

std::vector<int> Host::AddIns() const {
  std::vector<int> ids;
  for (auto& [id, a] : state_->addins) ids.push_back(id);
  return ids;
}

bool Host::RunCommand(int id, int command) {
  // Menu items at any depth and keyboard commands both make a command known. The result says only
  // that it was sent, nothing about what the add-in answered.
  bool known = false;
  Each(state_->menu, [&](MenuItem& m) { known |= m.addin == id && m.command == command; });
  for (auto& [keys, c] : state_->keys) known |= c.first == id && c.second == command;
  if (!known) return false;
  state_->SendCommand(id, command);
  return true;
}

bool Host::RunMenu(const std::string& text) {
  const MenuItem* m = FindText(state_->menu, text);
  if (!m) return false;
  state_->SendCommand(m->addin, m->command);
  return true;
}

bool Host::RunKeyboard(const std::string& keys) {
  std::string k = keys;
  // AddKeyboardCommand stores its keys in capitals, so "zl" has to become "ZL" before the lookup.
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  auto it = state_->keys.find(k);
  if (it == state_->keys.end()) return false;
  auto [id, command] = it->second;
  state_->SendCommand(id, command);
  return true;
}

std::vector<MenuItem> Host::Menu() const { return state_->menu; }
std::map<std::string, std::pair<int, int>> Host::KeyboardCommands() const { return state_->keys; }

Request Host::Pending() const {
  Document* d = state_->ActiveDoc();
  return d ? d->pending.kind : Request::None;
}

bool Host::AnswerPoint(const Point& p) { return state_->Give({Answer::Point_, p, {}}); }
bool Host::AnswerDone() { return state_->Give({Answer::Done, {}, {}}); }
bool Host::AnswerCancel() { return state_->Give({Answer::Cancel, {}, {}}); }
bool Host::AnswerProperties() { return state_->Give({Answer::Properties, {}, {}}); }
bool Host::AnswerUndo() { return state_->Give({Answer::Undo, {}, {}}); }
bool Host::AnswerSelect(const std::vector<int>& entities) { return state_->Give({Answer::Select, {}, entities}); }

void Host::FailMember(const std::string& interface, const std::string& member, bool fail) {
  if (fail)
    state_->failing.insert({interface, member});
  else
    state_->failing.erase({interface, member});
}

void Host::FailApplicationCreation(bool fail) { state_->failCreate = fail; }
const std::vector<CallRecord>& Host::Calls() const { return state_->calls; }
void Host::ClearCalls() { state_->calls.clear(); }
void Host::RecordCalls(bool on) { state_->recordCalls = on; }

}  // namespace host
