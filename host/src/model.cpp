// The members of the host objects that do more than keep a value: drawings, entities, tables,
// selection, undo, units, input and the add-in manager.
#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "hostapi/item_key.h"
#include "objects.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Entity types of this host.
enum : int {
  // host.cpp passes the same numbers as literals, such as 0 for a line and 19 for a dimension, and
  // ViewOf switches on them: a change here has to be made there too.
  kLine = 0, kPointEntity = 1, kCircle = 2, kText = 4, kArc = 5, kSolid = 7, kInsert = 8, kPolyline = 9,
  kVertex = 10, kDimension = 19, kAngularDimension = 20
};

// DISPIDs of the stored properties that the model itself reads.
constexpr DISPID kColor = 0x30002, kLayer = 0x30003, kLinetype = 0x30004, kExtrusion = 0x30007;
constexpr DISPID kEntryName = 0x10001;

Document* DocOf(Obj& self) { return self.OwnDocument(); }

// Members of a document that was closed are refused.
#define NEED_DOC(self)                                     \
  Document* doc = DocOf(self);                             \
  if (!doc || doc->closed) return DISP_E_EXCEPTION;

double Number(const Var& v) { return v.Real(); }
// I4 and I2 are read as they are; another type goes through a double and loses its fraction
// towards zero, so 2.9 gives 2.
LONG Whole(const Var& v) { return v.v.vt == VT_I4 ? v.v.lVal : v.v.vt == VT_I2 ? v.v.iVal : LONG(Number(v)); }
std::string Text(const Var& v) { return v.v.vt == VT_BSTR ? TextFromBstr(v.v.bstrVal) : std::string(); }
IDispatch* Object(const Var& v) { return v.v.vt == VT_DISPATCH ? v.v.pdispVal : nullptr; }

// A point that was never set reads as the origin, just as a missing number reads as 0 in NumberOf.
Point PointOf(const Obj& o, DISPID id) {
  auto it = o.points.find(id);
  return it != o.points.end() && it->second ? *it->second : Point{};
}
void SetPoint(Obj& o, DISPID id, const Point& p) {
  // An existing point is overwritten in place instead of being replaced, so whatever else points
  // to it sees the new coordinates.
  auto& slot = o.points[id];
  if (!slot) slot = NewPoint();
  *slot = p;
}
double NumberOf(const Obj& o, DISPID id) {
  auto it = o.values.find(id);
  return it != o.values.end() ? Number(it->second) : 0;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// ---- Units ----

std::string Fixed(double d, int decimals) {
  // Room for the longest case: a sign, the 309 digits before the point of the largest double, the
  // point and 16 decimals make 327 characters.
  char buf[400];
  // to_chars pays no heed to the locale, so the decimal sign is a point everywhere: 2.5 with 3
  // decimals gives 2.500. Decimals outside 0 to 16 are brought to the nearer end.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, std::clamp(decimals, 0, 16));
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

// The whole text but for outer blanks must be one number: " +12.5 " gives 12.5, while "12 mm"
// fails because r.ptr stops before last.
bool ParseNumber(const std::string& text, double* out) {
  size_t a = text.find_first_not_of(" \t");
  size_t b = text.find_last_not_of(" \t");
  if (a == std::string::npos) return false;
  const char* first = text.data() + a;
  const char* last = text.data() + b + 1;
  // from_chars accepts a minus but no plus.
  if (*first == '+') ++first;
  auto r = std::from_chars(first, last, *out);
  // from_chars also reads "inf" and "nan"; isfinite turns them away.
  return r.ec == std::errc() && r.ptr == last && std::isfinite(*out);
}

// ---- Tables ----

Ref<Entry> NewEntry(const Ref<HostState>& hs, Document& doc, Iface i, const std::string& name) {
  Ref<Entry> e = Make<Entry>(hs, i, name);
  switch (i) {
    case Iface::ILayer:
      e->values[0x1] = Var::Bool(true);
      e->values[0x4] = Var::I2(7);
      if (Entry* lt = doc.tables[kLinetypes].Find("CONTINUOUS")) e->values[0x5] = Var::Object(lt);
      break;
    case Iface::ILinetype: e->values[0x1] = Var::Text(name == "CONTINUOUS" ? "Solid line" : ""); break;
    // A name that starts with a star marks an anonymous block, like the *D blocks of
    // AngularPicture, which sets this flag itself.
    case Iface::IBlock: e->values[0x5] = Var::Bool(!name.empty() && name[0] == '*'); break;
    case Iface::ITextStyle: e->values[0x7] = Var::Text("txt"); break;
    case Iface::IUcs:
      SetPoint(*e, 0x1, {});
      SetPoint(*e, 0x2, {1, 0, 0});
      SetPoint(*e, 0x3, {0, 1, 0});
      break;
    case Iface::INamedView:
      SetPoint(*e, 0x1, {});
      SetPoint(*e, 0x2, {0, 0, 1});
      break;
    default: break;
  }
  return e;
}

HRESULT ItemOf(const std::vector<Ref<Entity>>& items, const Var& key, Var& out) {
  hostapi::ItemKey k;
  // Positions only: a name is refused as a wrong type. Positions run from 1, so with 3 items 0 and
  // 4 are both a bad index.
  if (FAILED(hostapi::ReadItemKey(key.v, &k)) || !k.name.empty()) return DISP_E_TYPEMISMATCH;
  if (k.index < 1 || size_t(k.index) > items.size()) return DISP_E_BADINDEX;
  out = Var::Object(items[size_t(k.index - 1)].get());
  return S_OK;
}

Table& TableOf(Obj& self) {
  // self must be one of the drawing's table collections, and NEED_DOC has to come first, because
  // part.doc is used unchecked.
  auto& part = static_cast<DocPart&>(self);
  return part.doc->tables[part.table];
}

HRESULT TableCount(Obj& self, Args&, Var& out) {
  NEED_DOC(self);
  out = Var::I4(LONG(TableOf(self).entries.size()));
  return S_OK;
}

HRESULT TableItem(Obj& self, Args& a, Var& out) {
  NEED_DOC(self);
  Table& t = TableOf(self);
  hostapi::ItemKey k;
  if (FAILED(hostapi::ReadItemKey(a[0].v, &k))) return DISP_E_TYPEMISMATCH;
  if (!k.name.empty()) {
    Entry* e = t.Find(k.name);
    if (!e) return DISP_E_BADINDEX;
    out = Var::Object(e);
    return S_OK;
  }
  if (k.index < 1 || size_t(k.index) > t.entries.size()) return DISP_E_BADINDEX;
  out = Var::Object(t.entries[size_t(k.index - 1)].get());
  return S_OK;
}

HRESULT TableExists(Obj& self, Args& a, Var& out) {
  NEED_DOC(self);
  hostapi::ItemKey k;
  if (FAILED(hostapi::ReadItemKey(a[0].v, &k))) return DISP_E_TYPEMISMATCH;
  Table& t = TableOf(self);
  bool found = k.name.empty() ? k.index >= 1 && size_t(k.index) <= t.entries.size() : t.Find(k.name) != nullptr;
  out = Var::Bool(found);
  return S_OK;
}

// Adding an existing name answers the entry that has it.
HRESULT TableAdd(Obj& self, Args& a, Var& out) {
  NEED_DOC(self);
  Table& t = TableOf(self);
  std::string name = Text(a[0]);
  if (name.empty()) return DISP_E_EXCEPTION;
  Entry* e = t.Find(name);
  // For a name that exists nothing is made, and for a block the selection then stays in the
  // drawing.
  if (!e) {
    t.entries.push_back(NewEntry(self.hs, *doc, t.entry, name));
    e = t.entries.back().get();
    if (t.entry == Iface::IBlock) {  // the current selection moves into the block, at the base point
      // The block takes a copy of the list and the loop walks that copy, since each Erase also
      // removes the entity from doc->selection. Each one is a journal step of its own, tied
      // together only by an open group.
      e->entities = doc->selection;
      for (auto& item : e->entities) doc->Erase(item.get());
      // Only blocks read the second argument; without a vector there the base stays as it was
      // made.
      if (auto* base = As<Vector>(Object(a[1]))) e->base = *base->p;
    }
  }
  out = Var::Object(e);
  return S_OK;
}

HRESULT SetCurrentLayer(Obj& self, Args& a, Var&) {
  NEED_DOC(self);
  Table& t = TableOf(self);
  auto* e = As<Entry>(Object(a[0]));
  for (auto& entry : t.entries)
    if (entry.get() == e) {
      t.current = entry;
      return S_OK;
    }
  return E_INVALIDARG;  // a layer of another drawing, or none
}

HRESULT CurrentEntry(Obj& self, Args&, Var& out) {
  NEED_DOC(self);
  out = Var::Object(TableOf(self).current.get());
  return S_OK;
}

// ---- Entities ----

HRESULT Add(Obj& self, Var& out, Iface i, int type, const char* kind) {
  // The entity comes back in out, and AddText and AddInsert reach it there to fill in more. A
  // closed drawing fails before anything is made.
  NEED_DOC(self);
  out = Var::Object(doc->AddEntity(i, type, kind).get());
  return S_OK;
}

HRESULT BeginInput(Obj& self, InputKind kind) {
  NEED_DOC(self);
  // A new input replaces one under way together with its points. The pending request is left
  // alone: an add-in can begin the input first and then ask for the drag, and Request keeps the
  // input.
  doc->input = kind;
  doc->inputPoints.clear();
  return S_OK;
}

// Angles are in radians, counter-clockwise from a0 to a1. The values are copies, so Break can
// change the arc while it still works with the old ones.
struct ArcGeometry {
  Point c;
  double r, a0, a1;
};
ArcGeometry ArcOf(const Obj& o) { return {PointOf(o, 0x1), NumberOf(o, 0x2), NumberOf(o, 0x3), NumberOf(o, 0x4)}; }
double Sweep(double a0, double a1) {
  // fmod keeps the sign, so an arc from 270 to 90 degrees gives -180 and, with a turn added, 180.
  // Equal angles give 0, which counts as the full circle; the result is above 0 and at most one
  // turn.
  double s = std::fmod(a1 - a0, 2 * kPi);
  return s <= 0 ? s + 2 * kPi : s;
}
// How far along an arc from a0 over sweep the angle b lies, 0..sweep, or -1 off the arc; angles a hair
// outside either end count as that end.
double Along(double a0, double sweep, double b) {
  constexpr double kNear = 1e-9;
  // b may come from atan2 and be negative. From a0 at 270 degrees, b at 0 gives -270, and with a
  // turn added 90.
  double s = std::fmod(b - a0, 2 * kPi);
  if (s < 0) s += 2 * kPi;
  // min takes back an overshoot within the tolerance, so the result does not exceed sweep; the
  // line after does the same for an angle just before a0, which shows up close to a full turn.
  if (s <= sweep + kNear) return std::min(s, sweep);
  return s >= 2 * kPi - kNear ? 0 : -1;
}
Point OnArc(const ArcGeometry& g, double a) { return {g.c.x + g.r * std::cos(a), g.c.y + g.r * std::sin(a), g.c.z}; }

// ---- Requests ----

HRESULT Request(Obj& self, Args& a, Var& out, Request kind) {
  NEED_DOC(self);
  Var info;
  // info may be of any type that converts to a whole number. A request that is refused is no
  // error: the call succeeds and out is False.
  if (FAILED(VariantChangeType(&info.v, &a[1].v, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  out = Var::Bool(self.hs->Request(*doc, kind, Whole(a[0]), info.v.lVal));
  return S_OK;
}

// ---- Menus ----

MenuItem* FindItem(std::vector<MenuItem>& items, int addin, int command) {
  // Command numbers are looked up per add-in, so two add-ins may use the same one. The pointer
  // leads into the vectors and must not be kept past a change of the menu.
  for (MenuItem& m : items) {
    if (m.addin == addin && m.command == command) return &m;
    if (MenuItem* c = FindItem(m.children, addin, command)) return c;
  }
  return nullptr;
}

bool Registrable(HostState& hs, int addin) {
  AddIn* a = hs.FindAddIn(addin);
  // A removed add-in can still be listed so that its cancels arrive, but it may register nothing
  // more.
  return a && !a->removed;
}

// The collection keeps no vertices of its own: GetItem reads them from the polyline, which this
// reference keeps alive until Drop.
class Vertices : public Obj {
 public:
  Vertices(Ref<HostState> hs, Ref<Entity> polyline) : Obj(std::move(hs), Iface::IVertices), polyline(std::move(polyline)) {}
  void Drop() override { polyline = Ref<Entity>(); }
  Ref<Entity> polyline;
};

// The object answering for one of a polyline's vertices; while it lives, asking for that vertex again
// answers this same object.
class Vertex : public Obj {
 public:
  Vertex(Ref<HostState> hs, Ref<Entity> polyline, size_t at)
      : Obj(std::move(hs), Iface::IVertex), polyline_(std::move(polyline)), at_(at) {
    // A bare pointer that counts no reference, so the record does not keep the object alive; the
    // destructor clears it, and GetItem then makes a new Vertex.
    record().live = this;
  }
  // Looked up by position at each use. The data lives in the polyline, so bulge, colour and
  // location outlast the Vertex object that set them.
  VertexRecord& record() const { return polyline_->vertices[at_]; }
  Ref<Obj> polyline() const { return Ref<Obj>(polyline_.get()); }

 protected:
  // Runs before polyline_ is released, so the record still exists.
  ~Vertex() override { record().live = nullptr; }

 private:
  Ref<Entity> polyline_;
  size_t at_;
};

struct Impl {
  const Member* row;
  MemberFn fn;
};

// The position of a member's row, or -1: positions, unlike addresses, are constants in every build.
constexpr int RowIndex(Iface i, std::string_view name) {
  int n = 0;
  for (const Member& m : hostapi::kMembers) {
    if (m.iface == i && name == m.name) return n;
    ++n;
  }
  return -1;
}

// The lambda forces the search at compile time: a misspelt member name stops the build instead of
// leaving that member without code.
#define ROW(I, name)                                                         \
  [] {                                                                       \
    constexpr int at = RowIndex(Iface::I, #name);                            \
    static_assert(at >= 0, "no such member in the host member table");       \
    return &hostapi::kMembers[at];                                           \
  }()
#define FN [](Obj & self, Args & a, Var & out) -> HRESULT
#define UNUSED_ALL (void)self, (void)a, (void)out
#define TABLE_IMPLS(I)                                  \
  {ROW(I, GetCount), TableCount}, {ROW(I, GetItem), TableItem}
#define TABLE_EXISTS(I) {ROW(I, GetExists), TableExists}
#define TABLE_ADD(I) {ROW(I, Add), TableAdd}
// A second Erase of the same entity fails, since it no longer has a number in the drawing.
#define ENTITY_ERASE(I) {ROW(I, Erase), FN { UNUSED_ALL; NEED_DOC(self); return doc->Erase(static_cast<Entity*>(&self)) ? S_OK : DISP_E_EXCEPTION; }}
// No NEED_DOC: the type is kept in the entity and is answered even after its drawing was closed.
#define ENTITY_TYPE(I) {ROW(I, GetType), FN { UNUSED_ALL; out = Var::I2(SHORT(static_cast<Entity&>(self).type)); return S_OK; }}
// p can lead to a point that lives elsewhere: for the vector from a vertex's GetLocation it is the
// record's own location, so SetX on it moves the vertex.
#define VECTOR(self) (*static_cast<Vector&>(self).p)

// The rows may stand in any order, since FindImpl files them by position; if a member stood here
// twice, the later row would win. Bodies that use doc get it from NEED_DOC, which returns early
// when the drawing is closed.
const Impl kImpls[] = {
    // ---- IApplication ----
    {ROW(IApplication, GetActiveDocument), FN { UNUSED_ALL; out = Var::Object(self.hs->ActiveDoc()); return S_OK; }},
    {ROW(IApplication, GetDocuments), FN { UNUSED_ALL; out = Var::Object(Make<Obj>(self.hs, Iface::IDocuments).get()); return S_OK; }},
    {ROW(IApplication, NewVector), FN {
       UNUSED_ALL;
       double c[3];
       for (int k = 0; k < 3; ++k) {
         // Each coordinate may be of any type that converts to a double, such as a whole number;
         // one that does not convert fails the call before a vector is made.
         Var r;
         if (FAILED(VariantChangeType(&r.v, &a[size_t(k)].v, 0, VT_R8))) return DISP_E_TYPEMISMATCH;
         c[k] = r.v.dblVal;
       }
       out = Var::Object(self.hs->NewVector({c[0], c[1], c[2]}).get());
       return S_OK;
     }},
    {ROW(IApplication, GetAddInManager), FN { UNUSED_ALL; out = Var::Object(Make<Obj>(self.hs, Iface::IAddInManager).get()); return S_OK; }},
    {ROW(IApplication, GetHWnd), FN { UNUSED_ALL; out = Var::I4(self.hs->hwnd); return S_OK; }},

    // ---- IAddInManager ----
    {ROW(IAddInManager, AddCommand), FN {
       UNUSED_ALL;
       int id = Whole(a[0]), cmd = Whole(a[1]);
       bool ok = Registrable(*self.hs, id) && !FindItem(self.hs->menu, id, cmd);
       if (ok) self.hs->menu.push_back(MenuItem{id, cmd, Text(a[2]), Text(a[3]), {}});
       out = Var::Bool(ok);
       return S_OK;
     }},
    {ROW(IAddInManager, AddSubCommand), FN {
       UNUSED_ALL;
       int id = Whole(a[0]), parent = Whole(a[1]), cmd = Whole(a[2]);
       MenuItem* p = Registrable(*self.hs, id) ? FindItem(self.hs->menu, id, parent) : nullptr;
       bool ok = p && !FindItem(self.hs->menu, id, cmd);
       if (ok) p->children.push_back(MenuItem{id, cmd, Text(a[3]), "", {}});
       out = Var::Bool(ok);
       return S_OK;
     }},
    {ROW(IAddInManager, AddKeyboardCommand), FN {
       UNUSED_ALL;
       int id = Whole(a[0]), cmd = Whole(a[1]);
       std::string keys = Upper(Text(a[2]));
       bool ok = Registrable(*self.hs, id) && !keys.empty() && !self.hs->keys.count(keys);
       if (ok) self.hs->keys[keys] = {id, cmd};
       out = Var::Bool(ok);
       return S_OK;
     }},
    {ROW(IAddInManager, AddChannel), FN {
       UNUSED_ALL;
       IDispatch* channel = Object(a[0]);
       if (!channel) return E_INVALIDARG;
       AddIn& added = self.hs->addins[self.hs->nextId];
       added.id = self.hs->nextId++;
       added.path = "(channel)";
       added.channel = Ref<IDispatch>(channel);
       int id = added.id;
       VARIANT arg;
       VariantInit(&arg);
       arg.vt = VT_I4;
       arg.lVal = id;
       DISPPARAMS params{&arg, nullptr, 1, 0};
       Ref<IDispatch> keep(channel);
       keep->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);  // Load
       out = Var::Bool(true);
       return S_OK;
     }},
    {ROW(IAddInManager, RemoveAddIn), FN {
       UNUSED_ALL;
       int id = Whole(a[0]);
       AddIn* addin = self.hs->FindAddIn(id);
       if (!addin || addin->removed) {
         // A second removal answers False. The first one marks the add-in instead of erasing it,
         // because its cancels still have to find it, and marks it before CancelAddIn: Request
         // then refuses it, so a handler cannot ask anew and the cancelling comes to an end.
         out = Var::Bool(false);
         return S_OK;
       }
       addin->removed = true;
       std::erase_if(self.hs->menu, [&](const MenuItem& m) { return m.addin == id; });
       std::erase_if(self.hs->keys, [&](const auto& k) { return k.second.first == id; });
       self.hs->CancelAddIn(id);
       out = Var::Bool(true);
       return S_OK;
     }},

    // ---- IDocuments ----
    {ROW(IDocuments, GetCount), FN { UNUSED_ALL; out = Var::I4(LONG(self.hs->docs.size())); return S_OK; }},
    {ROW(IDocuments, GetItem), FN {
       UNUSED_ALL;
       hostapi::ItemKey k;
       if (FAILED(hostapi::ReadItemKey(a[0].v, &k)) || !k.name.empty()) return DISP_E_TYPEMISMATCH;
       if (k.index < 1 || size_t(k.index) > self.hs->docs.size()) return DISP_E_BADINDEX;
       out = Var::Object(self.hs->docs[size_t(k.index - 1)].get());
       return S_OK;
     }},

    // ---- IDocument ----
    {ROW(IDocument, GetPathName), FN { UNUSED_ALL; out = Var::Text(static_cast<Document&>(self).path); return S_OK; }},
    {ROW(IDocument, GetTitle), FN { UNUSED_ALL; out = Var::Text(static_cast<Document&>(self).title); return S_OK; }},
#define DOC_PART(member, I, ...)                                                                   \
  {ROW(IDocument, member), FN {                                                                    \
     UNUSED_ALL;                                                                                   \
     NEED_DOC(self);                                                                               \
     out = Var::Object(Make<DocPart>(self.hs, Iface::I, Ref<Document>(doc) __VA_OPT__(, ) __VA_ARGS__).get()); \
     return S_OK;                                                                                  \
   }}
    DOC_PART(GetUnits, IUnits), DOC_PART(GetEntities, IEntities), DOC_PART(GetLayers, ILayers, kLayers),
    DOC_PART(GetLinetypes, ILinetypes, kLinetypes), DOC_PART(GetBlocks, IBlocks, kBlocks),
    DOC_PART(GetDimStyles, IDimStyles, kDimStyles), DOC_PART(GetTextStyles, ITextStyles, kTextStyles),
    DOC_PART(GetUcss, IUcss, kUcss), DOC_PART(GetNamedViews, INamedViews, kNamedViews),
    DOC_PART(GetWindow, IWindow), DOC_PART(GetUndo, IUndo), DOC_PART(GetSelection, ISelection),
    DOC_PART(GetInput, IInput), DOC_PART(GetSelector, ISelector),
#undef DOC_PART
    {ROW(IDocument, SetStatusText), FN { UNUSED_ALL; self.hs->status = Text(a[0]); return S_OK; }},

    // ---- IVector ----
    {ROW(IVector, GetX), FN { UNUSED_ALL; out = Var::R8(VECTOR(self).x); return S_OK; }},
    {ROW(IVector, SetX), FN { UNUSED_ALL; VECTOR(self).x = Number(a[0]); return S_OK; }},
    {ROW(IVector, GetY), FN { UNUSED_ALL; out = Var::R8(VECTOR(self).y); return S_OK; }},
    {ROW(IVector, SetY), FN { UNUSED_ALL; VECTOR(self).y = Number(a[0]); return S_OK; }},
    {ROW(IVector, GetZ), FN { UNUSED_ALL; out = Var::R8(VECTOR(self).z); return S_OK; }},
    {ROW(IVector, DistanceTo), FN {
       UNUSED_ALL;
       auto* other = As<Vector>(Object(a[0]));
       if (!other) return DISP_E_TYPEMISMATCH;
       Point p = VECTOR(self), q = *other->p;
       out = Var::R8(std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)));
       return S_OK;
     }},
    {ROW(IVector, SetXY), FN { UNUSED_ALL; VECTOR(self).x = Number(a[0]); VECTOR(self).y = Number(a[1]); return S_OK; }},
    {ROW(IVector, SetXYZ), FN { UNUSED_ALL; VECTOR(self) = {Number(a[0]), Number(a[1]), Number(a[2])}; return S_OK; }},

    // ---- IUnits ----
    {ROW(IUnits, FormatPoint), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       auto* v = As<Vector>(Object(a[0]));
       if (!v) return DISP_E_TYPEMISMATCH;
       out = Var::Text(Fixed(v->p->x, doc->decimals) + "," + Fixed(v->p->y, doc->decimals) + "," +
                       Fixed(v->p->z, doc->decimals));
       return S_OK;
     }},
    {ROW(IUnits, FormatDistance), FN { UNUSED_ALL; NEED_DOC(self); out = Var::Text(Fixed(Number(a[0]), doc->decimals)); return S_OK; }},
    {ROW(IUnits, FormatAngle), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       double r = Number(a[0]);
       out = Var::Text(Fixed(doc->radians ? r : r * 180 / kPi, doc->decimals));
       return S_OK;
     }},
    {ROW(IUnits, ParseDistance), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       double d;
       if (!ParseNumber(Text(a[0]), &d)) return DISP_E_TYPEMISMATCH;
       out = Var::R8(d);
       return S_OK;
     }},
    {ROW(IUnits, ParseAngle), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       double d;
       if (!ParseNumber(Text(a[0]), &d)) return DISP_E_TYPEMISMATCH;
       out = Var::R8(doc->radians ? d : d * kPi / 180);
       return S_OK;
     }},

    // ---- IUndo ----
    {ROW(IUndo, Undo), FN { UNUSED_ALL; NEED_DOC(self); out = Var::Bool(doc->UndoLast()); return S_OK; }},
    {ROW(IUndo, BeginGroup), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       if (doc->groupDepth++ == 0) {
         // Only the outermost BeginGroup opens a group and gives it its name. Begin "A", Begin
         // "B", End, End make one group named A, which closes at the second End, when the depth is
         // back to 0.
         doc->openGroup = doc->nextGroup++;
         doc->groupNames[doc->openGroup] = Text(a[0]);
       }
       return S_OK;
     }},
    {ROW(IUndo, EndGroup), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       if (doc->groupDepth > 0 && --doc->groupDepth == 0) doc->openGroup = 0;
       return S_OK;
     }},

    // ---- IInput, ISelector ----
    {ROW(IInput, RequestPick), FN { return Request(self, a, out, Request::Pick); }},
    {ROW(IInput, RequestDraw), FN { return Request(self, a, out, Request::Draw); }},
    {ROW(IInput, FeedPoint), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       auto* v = As<Vector>(Object(a[0]));
       if (!v) return DISP_E_TYPEMISMATCH;
       bool ok = doc->input != InputKind::None;
       if (ok && self.hs->FeedInput(*doc, *v->p) && doc->pending.kind != Request::Draw) self.hs->FinishInput(*doc);
       out = Var::Bool(ok);
       return S_OK;
     }},
    {ROW(ISelector, SetTitle), FN { UNUSED_ALL; NEED_DOC(self); doc->selectTitle = Text(a[0]); return S_OK; }},
    {ROW(ISelector, SetPrompt), FN { UNUSED_ALL; NEED_DOC(self); doc->selectPrompt = Text(a[0]); return S_OK; }},
    {ROW(ISelector, RequestSelect), FN { return Request(self, a, out, Request::Select); }},
    {ROW(ISelector, RequestSingleSelect), FN { return Request(self, a, out, Request::SingleSelect); }},

    // ---- IWindow, IViewport, ISnap ----
    {ROW(IWindow, GetViewport), FN { UNUSED_ALL; NEED_DOC(self); out = Var::Object(Make<DocPart>(self.hs, Iface::IViewport, Ref<Document>(doc)).get()); return S_OK; }},
    {ROW(IViewport, GetSnap), FN { UNUSED_ALL; NEED_DOC(self); out = Var::Object(Make<DocPart>(self.hs, Iface::ISnap, Ref<Document>(doc)).get()); return S_OK; }},
    {ROW(IViewport, ZoomExtents), FN { UNUSED_ALL; NEED_DOC(self); ++doc->zooms; return S_OK; }},
    {ROW(ISnap, GetAngle), FN { UNUSED_ALL; NEED_DOC(self); out = Var::R8(doc->snapAngle); return S_OK; }},

    // ---- IEntities ----
    {ROW(IEntities, AddLine), FN { UNUSED_ALL; return Add(self, out, Iface::ILine, kLine, "LINE"); }},
    {ROW(IEntities, AddCircle), FN { UNUSED_ALL; return Add(self, out, Iface::ICircle, kCircle, "CIRCLE"); }},
    {ROW(IEntities, AddArc), FN { UNUSED_ALL; return Add(self, out, Iface::IArc, kArc, "ARC"); }},
    {ROW(IEntities, AddText), FN {  // a new text has the height the host gives new texts
       UNUSED_ALL;
       HRESULT hr = Add(self, out, Iface::IText, kText, "TEXT");
       if (SUCCEEDED(hr)) As<Entity>(out.v.pdispVal)->values[0x10003] = Var::R8(HostState::NewTextHeight(*DocOf(self)));
       return hr;
     }},
    {ROW(IEntities, AddPoint), FN { UNUSED_ALL; return Add(self, out, Iface::IPointEntity, kPointEntity, "POINT"); }},
    {ROW(IEntities, AddSolid), FN { UNUSED_ALL; return Add(self, out, Iface::ISolid, kSolid, "SOLID"); }},
    {ROW(IEntities, AddPolyline), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       LONG n = Whole(a[0]);
       if (n < 0) return DISP_E_EXCEPTION;
       Ref<Entity> poly = doc->AddEntity(Iface::IPolyline, kPolyline, "POLYLINE");
       VertexRecord fresh;
       fresh.layer = doc->tables[kLayers].current;
       poly->vertices.assign(size_t(n), fresh);
       out = Var::Object(poly.get());
       return S_OK;
     }},
    {ROW(IEntities, AddInsert), FN {
       UNUSED_ALL;
       HRESULT hr = Add(self, out, Iface::IInsert, kInsert, "INSERT");
       if (SUCCEEDED(hr)) As<Entity>(out.v.pdispVal)->values[0x1] = Var::Text(Text(a[0]));
       return hr;
     }},
    {ROW(IEntities, BeginLineInput), FN { UNUSED_ALL; return BeginInput(self, InputKind::Line); }},
    {ROW(IEntities, BeginCircleInput), FN { UNUSED_ALL; return BeginInput(self, InputKind::Circle); }},
    {ROW(IEntities, BeginArcInput), FN { UNUSED_ALL; return BeginInput(self, InputKind::Arc); }},
    {ROW(IEntities, BeginTextInput), FN { UNUSED_ALL; return BeginInput(self, InputKind::Text); }},
    {ROW(IEntities, BeginAngularDimensionInput), FN { UNUSED_ALL; return BeginInput(self, InputKind::AngularDimension); }},
    {ROW(IEntities, GetCount), FN { UNUSED_ALL; NEED_DOC(self); out = Var::I4(LONG(doc->entities.size())); return S_OK; }},
    {ROW(IEntities, GetItem), FN { UNUSED_ALL; NEED_DOC(self); return ItemOf(doc->entities, a[0], out); }},
    {ROW(IEntities, GetLast), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       out = Var::Object(doc->entities.empty() ? nullptr : doc->entities.back().get());
       return S_OK;
     }},

    // ---- ISelection ----
    {ROW(ISelection, Add), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       auto* e = As<Entity>(Object(a[0]));
       if (!e || !doc->Number(e)) return E_INVALIDARG;
       if (std::find(doc->selection.begin(), doc->selection.end(), Ref<Entity>(e)) == doc->selection.end())
         doc->selection.push_back(Ref<Entity>(e));
       return S_OK;
     }},
    {ROW(ISelection, Clear), FN { UNUSED_ALL; NEED_DOC(self); doc->selection.clear(); return S_OK; }},
    {ROW(ISelection, GetCount), FN { UNUSED_ALL; NEED_DOC(self); out = Var::I4(LONG(doc->selection.size())); return S_OK; }},
    {ROW(ISelection, GetItem), FN { UNUSED_ALL; NEED_DOC(self); return ItemOf(doc->selection, a[0], out); }},
    {ROW(ISelection, Erase), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       std::vector<Ref<Entity>> gone = std::move(doc->selection);
       doc->selection.clear();
       for (auto& e : gone) doc->Erase(e.get());
       return S_OK;
     }},

    // ---- Tables ----
    TABLE_IMPLS(ILayers), TABLE_ADD(ILayers), {ROW(ILayers, SetCurrent), SetCurrentLayer},
    TABLE_IMPLS(ILinetypes),
    TABLE_IMPLS(IBlocks), TABLE_EXISTS(IBlocks), TABLE_ADD(IBlocks),
    TABLE_IMPLS(IDimStyles), TABLE_EXISTS(IDimStyles), TABLE_ADD(IDimStyles), {ROW(IDimStyles, GetCurrent), CurrentEntry},
    TABLE_IMPLS(ITextStyles), TABLE_EXISTS(ITextStyles), TABLE_ADD(ITextStyles),
    TABLE_IMPLS(IUcss), TABLE_EXISTS(IUcss), TABLE_ADD(IUcss),
    TABLE_IMPLS(INamedViews), TABLE_EXISTS(INamedViews), TABLE_ADD(INamedViews),

    // ---- Entities ----
    ENTITY_TYPE(IEntity), ENTITY_TYPE(IDimension),
    ENTITY_ERASE(ILine), ENTITY_ERASE(ICircle), ENTITY_ERASE(IArc),
    {ROW(IArc, GetArcLength), FN { UNUSED_ALL; ArcGeometry g = ArcOf(self); out = Var::R8(g.r * Sweep(g.a0, g.a1)); return S_OK; }},
    {ROW(IArc, GetStartPoint), FN { UNUSED_ALL; ArcGeometry g = ArcOf(self); out = Var::Object(self.hs->NewVector(OnArc(g, g.a0)).get()); return S_OK; }},
    {ROW(IArc, GetEndPoint), FN { UNUSED_ALL; ArcGeometry g = ArcOf(self); out = Var::Object(self.hs->NewVector(OnArc(g, g.a1)).get()); return S_OK; }},
    // The piece of the arc between the two points is removed: a piece at one end shortens the arc, one
    // inside it splits the arc in two (the part after the piece becomes a new arc). Points count by their
    // angle; a point off the arc, or a piece that is nothing or everything, leaves the arc as it was.
    {ROW(IArc, Break), FN {
       UNUSED_ALL;
       NEED_DOC(self);
       auto* p = As<Vector>(Object(a[0]));
       auto* q = As<Vector>(Object(a[1]));
       if (!p || !q || !doc->Number(static_cast<Entity*>(&self))) return DISP_E_TYPEMISMATCH;
       ArcGeometry g = ArcOf(self);
       double sweep = Sweep(g.a0, g.a1);
       double b1 = std::atan2(p->p->y - g.c.y, p->p->x - g.c.x);
       double b2 = std::atan2(q->p->y - g.c.y, q->p->x - g.c.x);
       double s1 = Along(g.a0, sweep, b1), s2 = Along(g.a0, sweep, b2);
       constexpr double kNear = 1e-9;
       bool refused = s1 < 0 || s2 < 0 || std::fabs(s1 - s2) <= kNear;
       if (s1 > s2) std::swap(b1, b2), std::swap(s1, s2);
       bool atStart = s1 <= kNear, atEnd = s2 >= sweep - kNear;
       if (refused || (atStart && atEnd)) {
         // The refusal is an answer, not an error. On an arc from 0 to 180 degrees, points at 0
         // and 180 are refused because nothing would be left, points at 90 and 200 because 200 is
         // off the arc.
         out = Var::Bool(false);
         return S_OK;
       }
       if (atStart) {
         // On an arc from 0 to 180 degrees, points at 0 and 60 move the start to 60. b1 and b2
         // were swapped along with s1 and s2, so b2 is the end of the piece whatever order the
         // points came in.
         self.values[0x3] = Var::R8(b2);
       } else {
         // Points at 60 and 120 split that arc: the new one gets 120 to 180 and the old one keeps
         // 0 to 60. With the second point at the end, no rest is made.
         if (!atEnd) {
           Ref<Entity> rest = doc->AddEntity(Iface::IArc, kArc, "ARC");
           // Copies colour, layer, linetype and radius, and also the old end angle, which the new
           // arc keeps.
           rest->values = self.values;
           // The centre is a point, not a value, so the copy above misses it; the new arc gets a
           // point of its own with the same coordinates.
           SetPoint(*rest, 0x1, g.c);
           rest->values[0x3] = Var::R8(b2);
         }
         // Has to come after the copy: rest must take over the end the arc had before this line
         // shortens it.
         self.values[0x4] = Var::R8(b1);
       }
       out = Var::Bool(true);
       return S_OK;
     }},
    {ROW(ISolid, SetCorner), FN {
       UNUSED_ALL;
       LONG n = Whole(a[0]);
       auto* v = As<Vector>(Object(a[1]));
       if (n < 1 || n > 4 || !v) return E_INVALIDARG;
       SetPoint(self, n, *v->p);
       return S_OK;
     }},
    {ROW(IPolyline, GetVertices), FN { UNUSED_ALL; out = Var::Object(Make<Vertices>(self.hs, Ref<Entity>(static_cast<Entity*>(&self))).get()); return S_OK; }},
    {ROW(IVertices, GetItem), FN {
       UNUSED_ALL;
       Ref<Entity>& polyline = static_cast<Vertices&>(self).polyline;
       LONG n = Whole(a[0]);
       if (n < 1 || size_t(n) > polyline->vertices.size()) return DISP_E_BADINDEX;
       if (Obj* live = polyline->vertices[size_t(n - 1)].live)
         out = Var::Object(live);
       else
         GiveNew(out, new Vertex(self.hs, polyline, size_t(n - 1)));
       return S_OK;
     }},
    {ROW(IVertex, GetLocation), FN {
       UNUSED_ALL;
       auto& v = static_cast<Vertex&>(self);
       GiveNew(out, new Vector(self.hs, v.polyline(), &v.record().location));
       return S_OK;
     }},
    {ROW(IVertex, SetBulge), FN { UNUSED_ALL; static_cast<Vertex&>(self).record().bulge = Number(a[0]); return S_OK; }},
    {ROW(IVertex, SetColor), FN { UNUSED_ALL; static_cast<Vertex&>(self).record().color = SHORT(Whole(a[0])); return S_OK; }},
};

}  // namespace

// m has to be a row of kMembers; a pointer outside that table and a row without code both give
// null.
MemberFn FindImpl(const Member* m) {
  constexpr size_t kRows = std::size(hostapi::kMembers);
  static const auto* impls = [] {  // by row position; never freed, as other libraries' exits may call
    // The braces set every slot to null, which is what members without a row in kImpls answer.
    auto* byRow = new std::array<MemberFn, kRows>{};
    for (const Impl& i : kImpls) (*byRow)[size_t(i.row - hostapi::kMembers)] = i.fn;
    return byRow;
  }();
  // Comparing pointers into different arrays with < has no defined order; std::less gives one, so
  // the range test also holds for a foreign pointer.
  std::less<const Member*> before;
  if (before(m, hostapi::kMembers) || !before(m, hostapi::kMembers + kRows)) return nullptr;
  return (*impls)[size_t(m - hostapi::kMembers)];
}

// ---- Model objects ----

Entity::Entity(Ref<HostState> hs, Iface own, int type, const char* kind, Ref<Document> d)
    : Obj(std::move(hs), own, own == Iface::IVertex ? Iface::_ : Iface::IEntity),
      type(type), kind(kind), doc(std::move(d)) {
  values.Append(kColor, Var::I2(256));
  if (doc) {
    // The layer current at this moment is stored as a value; a later SetCurrent does not move the
    // entity.
    values.Append(kLayer, Var::Object(doc->tables[kLayers].current.get()));
    values.Append(kLinetype, Var::Object(doc->Continuous()));
  }
  if (own != Iface::IVertex) SetPoint(*this, kExtrusion, {0, 0, 1});  // a vertex has none to answer
}

// A polyline keeps its vertices: vectors may be bound to them, and they hold nothing that leads back.
void Entity::Drop() {
  // The drawing holds its entities and they hold the drawing; letting go here lets both be freed.
  doc = Ref<Document>();
  Obj::Drop();
}

Entry::Entry(Ref<HostState> hs, Iface i, const std::string& name) : Obj(std::move(hs), i) {
  values[kEntryName] = Var::Text(name);
}

std::string Entry::name() const {
  auto it = values.find(kEntryName);
  return it == values.end() ? std::string() : Text(it->second);
}

void Entry::Drop() {
  entities.clear();
  Obj::Drop();
}

namespace {
// Whether an entry's name is this one without regard to case, or -1 when that takes more than ASCII.
int SameAsciiName(const Entry& e, const std::string& name) {
  // -1 sends Find to its slower comparison, also when the name is missing or is no string.
  auto it = e.values.find(kEntryName);
  if (it == e.values.end() || it->second.v.vt != VT_BSTR) return -1;
  BSTR b = it->second.v.bstrVal;
  // A null BSTR is a valid empty string.
  size_t n = b ? SysStringLen(b) : 0;
  for (size_t i = 0; i < n; ++i)
    if (b[i] >= 0x80) return -1;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return -1;
  // Lengths can be compared only now that both are known to be ASCII, where one character is one
  // unit in the BSTR and one byte in name.
  if (n != name.size()) return 0;
  auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (size_t i = 0; i < n; ++i)
    if (lower(b[i]) != lower(static_cast<unsigned char>(name[i]))) return 0;
  return 1;
}
}  // namespace

Entry* Table::Find(const std::string& name) const {
  for (const auto& e : entries) {
    if (int same = SameAsciiName(*e, name); same >= 0) {  // no string made for each entry
      if (same) return e.get();
      continue;
    }
    std::string n = e->name();
    // The sizes have to match first: strncasecmp looks at n.size() characters only, so "LAY" would
    // otherwise match "LAY1".
    if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0) return e.get();
  }
  return nullptr;
}

Document::Document(Ref<HostState> state, std::string p, std::string t)
    : Obj(std::move(state), Iface::IDocument), path(std::move(p)), title(std::move(t)) {
  // The rows must stand in the order of TableId, because the loop uses the row's position as the
  // table's id.
  const std::pair<Iface, Iface> kinds[kTableCount] = {
      {Iface::ILayers, Iface::ILayer},         {Iface::ILinetypes, Iface::ILinetype},
      {Iface::IBlocks, Iface::IBlock},         {Iface::IDimStyles, Iface::IDimStyle},
      {Iface::ITextStyles, Iface::ITextStyle}, {Iface::IUcss, Iface::IUcs},
      {Iface::INamedViews, Iface::INamedView}};
  for (int i = 0; i < kTableCount; ++i) tables[i] = Table{kinds[i].first, kinds[i].second, {}, {}};
  // Every new drawing has these entries, and they are current.
  const std::pair<TableId, const char*> standard[] = {
      {kLinetypes, "CONTINUOUS"}, {kLayers, "0"}, {kTextStyles, "STANDARD"}, {kDimStyles, "STANDARD"}};
  // Linetypes come first since NewEntry looks up CONTINUOUS for layer 0; with layers first, that
  // layer would be given no linetype.
  for (auto [id, name] : standard) {
    tables[id].entries.push_back(NewEntry(hs, *this, tables[id].entry, name));
    tables[id].current = tables[id].entries.back();
  }
}

// Entries are only ever added, and their names never change: the first one found stays the first.
Entry* Document::Continuous() {
  // Each new entity of a drawing asks for it, so the result is kept after the first search; a miss
  // is not kept and is searched again next time.
  if (!continuous) continuous = Ref<Entry>(tables[kLinetypes].Find("CONTINUOUS"));
  return continuous.get();
}

void Document::Drop() {
  // Set first, so that NEED_DOC turns down calls through objects an add-in still holds.
  closed = true;
  continuous = Ref<Entry>();
  // Entities are held by three lists: the journal keeps even erased ones, and each entity holds
  // this drawing, so all three must be emptied for it to be freed.
  entities.clear();
  selection.clear();
  journal.clear();
  for (Table& t : tables) {
    // Entries are dropped and not just released, as an add-in may still hold a block whose
    // entities lead back to this drawing.
    for (auto& e : t.entries) e->Drop();
    t.entries.clear();
    t.current = Ref<Entry>();
  }
  Obj::Drop();
}

Ref<Entity> Document::AddEntity(Iface own, int type, const char* kind) {
  Ref<Entity> e = Make<Entity>(hs, own, type, kind, Ref<Document>(this));
  entities.push_back(e);
  Record(Step{Step::Add, {e}, {}, 0});
  return e;
}

void Document::Record(Step step) {
  // Fills in the group for its callers, which pass 0. With no group open openGroup is 0 too, and
  // the step stands alone.
  step.group = openGroup;
  journal.push_back(std::move(step));
}

int Document::Number(const Entity* e) const {
  // Also serves as the test whether an entity is in the drawing: 0 means no. Positions shift:
  // after number 2 of 3 is erased, the third is number 2.
  for (size_t i = 0; i < entities.size(); ++i)
    if (entities[i].get() == e) return int(i + 1);
  return 0;
}

bool Document::Erase(Entity* e) {
  int n = Number(e);
  if (!n) return false;
  // The lists may hold the last references, so this one keeps the entity for the journal, from
  // where undo brings it back.
  Ref<Entity> keep(e);
  entities.erase(entities.begin() + (n - 1));
  std::erase(selection, keep);
  Record(Step{Step::Erase, {keep}, {}, 0});
  return true;
}

void Document::SetSelection(std::vector<Ref<Entity>> items, bool undoable) {
  // Recorded before the change, as the step needs both the new list and the one it replaces; undo
  // puts the latter back.
  if (undoable) Record(Step{Step::Select, items, selection, 0});
  selection = std::move(items);
}

// Takes back the last step; a step of a closed group takes its whole group with it.
bool Document::UndoLast() {
  if (journal.empty()) return false;
  int group = journal.back().group;
  // Say steps 2 and 3 of three belong to group 1. Once that group is closed, one undo takes back 3
  // and 2; while it is still open, only 3.
  bool whole = group != 0 && group != openGroup;
  do {
    // The step leaves the journal before it is undone, and the lists below are changed directly:
    // going through Erase would record a new step.
    Step s = std::move(journal.back());
    journal.pop_back();
    switch (s.kind) {
      case Step::Add:
        for (auto& e : s.items) {
          // An entity that is no longer in the drawing must not stay selected.
          std::erase(entities, e);
          std::erase(selection, e);
        }
        break;
      case Step::Erase:
        for (auto& e : s.items) entities.push_back(e);
        break;
      case Step::Select: selection = std::move(s.previous); break;
    }
  } while (whole && !journal.empty() && journal.back().group == group);
  return true;
}

EntityView ViewOf(const Entity& e) {
  EntityView v;
  v.type = e.type;
  v.kind = e.kind;
  v.color = int(NumberOf(e, kColor));
  auto layer = e.values.find(kLayer);
  if (layer != e.values.end())
    if (auto* l = As<Entry>(Object(layer->second))) v.layer = l->name();
  auto pts = [&](std::initializer_list<DISPID> ids) {
    for (DISPID id : ids) v.points.push_back(PointOf(e, id));
  };
  auto nums = [&](std::initializer_list<DISPID> ids) {
    for (DISPID id : ids) v.numbers.push_back(NumberOf(e, id));
  };
  // Readers go by position in the lists: an arc gives its centre as the one point, then radius,
  // start and end angle as numbers.
  switch (e.type) {
    case kLine: pts({0x1, 0x2}); break;
    case kPointEntity: pts({0x1}); break;
    case kCircle: pts({0x1}), nums({0x2}); break;
    case kArc: pts({0x1}), nums({0x2, 0x3, 0x4}); break;
    case kText:
      // 0x10003 is the height that NewTextHeight gave; numbers never written read as 0.
      pts({0x10007, 0x10008}), nums({0x10003, 0x10006});
      if (auto it = e.values.find(0x10009); it != e.values.end()) v.text = Text(it->second);
      break;
    case kSolid: pts({1, 2, 3, 4}); break;
    case kPolyline:
      // Of each vertex only the location is shown, no bulge and no colour.
      for (const auto& vx : e.vertices) v.points.push_back(vx.location);
      break;
    case kInsert:
      pts({0x2, 0x3}), nums({0x4});
      if (auto it = e.values.find(0x1); it != e.values.end()) v.text = Text(it->second);
      break;
    // Both kinds of dimension come here. measured is empty for one from DrawDimension, so it shows
    // two points; an angular one with five measured points shows seven in all.
    default:
      pts({0x10002, 0x10003});
      v.points.insert(v.points.end(), e.measured.begin(), e.measured.end());
      if (auto it = e.values.find(0x1); it != e.values.end()) v.text = Text(it->second);  // its picture
      break;
  }
  return v;
}

}  // namespace host
