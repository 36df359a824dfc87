// Drawing files of the host, read and written through the drawing engine's exported interface only.
// One table of entity kinds drives both directions; kinds outside it are passed over.
#include <zebcore.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "objects.h"

namespace host {
namespace {

// Entity types of the engine (the file formats' numbering).
enum : int32_t {
  zLine = 1, zPoint = 2, zCircle = 3, zText = 7, zArc = 8, zSolid = 11, zBlock = 12, zInsert = 14,
  zSeqend = 17, zPolyline = 19, zVertex = 20, z3dLine = 21, zDimension = 23
};
constexpr int32_t kAngularDimension = 2;  // the dimension type of one between two lines
constexpr int32_t kLayerTableKind = 7, kBlockTableKind = 8;
constexpr int32_t kRelease = 12;

// Host properties the files carry (DISPIDs of the host's rows).
constexpr DISPID kColor = 0x30002, kLayer = 0x30003;
constexpr DISPID kLayerOn = 0x1, kLayerColor = 0x4, kBlockAnonymous = 0x5;
constexpr DISPID kTextBackward = 0x10002, kTextUpsideDown = 0x1000b;
constexpr DISPID kTextHorizontal = 0x10004, kTextOblique = 0x10005, kTextVertical = 0x1000c, kTextWidth = 0x1000d;

using Xyz = double[3];

void Put(Obj& o, DISPID id, const double* xyz) { o.points[id] = NewPoint(Point{xyz[0], xyz[1], xyz[2]}); }
Point Got(const Obj& o, DISPID id) {
  auto it = o.points.find(id);
  return it != o.points.end() && it->second ? *it->second : Point{};
}
double Real(const Obj& o, DISPID id) {
  auto it = o.values.find(id);
  return it == o.values.end() ? 0 : it->second.Real();
}
bool Flag(const Obj& o, DISPID id) {
  auto it = o.values.find(id);
  return it != o.values.end() && it->second.v.vt == VT_BOOL && it->second.v.boolVal != VARIANT_FALSE;
}
std::string TextOf(const Obj& o, DISPID id) {
  auto it = o.values.find(id);
  return it != o.values.end() && it->second.v.vt == VT_BSTR ? TextFromBstr(it->second.v.bstrVal) : std::string();
}

// A text the engine copies out, sized by its length getter (never less than the 256 characters any
// getter may write).
std::string Fetch(Grip* g, int32_t (*length)(Grip*), int32_t (*get)(Grip*, char*)) {
  int32_t n = length(g);
  std::string buf(size_t(std::max(n, int32_t(256))) + 1, '\0');
  get(g, buf.data());
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// Reads the engine entity's fields into the host entity, or writes them from it.
struct Kind {
  int32_t engine;  // the engine's type; 3DLINE reads as a line too
  int type;        // the host's type
  Iface iface;
  const char* name;
  void (*read)(Grip* g, Entity& e);
  bool (*write)(const Entity& e, Grip* g);
};

void GetP(int32_t (*get)(Grip*, double*), Grip* g, Obj& o, DISPID id) {
  double xyz[3] = {};
  get(g, xyz);
  Put(o, id, xyz);
}
bool SetP(int32_t (*set)(Grip*, const double*), Grip* g, const Point& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  return set(g, xyz) == 1;
}

const Kind kKinds[] = {
    {zLine, 0, Iface::ILine, "LINE",
     [](Grip* g, Entity& e) {
       GetP(ZEB_GetLineFirst, g, e, 0x1), GetP(ZEB_GetLineSecond, g, e, 0x2);
     },
     [](const Entity& e, Grip* g) { return SetP(ZEB_SetLineFirst, g, Got(e, 0x1)) && SetP(ZEB_SetLineSecond, g, Got(e, 0x2)); }},
    {zPoint, 1, Iface::IPointEntity, "POINT",
     [](Grip* g, Entity& e) { GetP(ZEB_GetPointFirst, g, e, 0x1); },
     [](const Entity& e, Grip* g) { return SetP(ZEB_SetPointFirst, g, Got(e, 0x1)); }},
    {zCircle, 2, Iface::ICircle, "CIRCLE",
     [](Grip* g, Entity& e) {
       GetP(ZEB_GetCircleCenter, g, e, 0x1);
       e.values[0x2] = Var::R8(ZEB_GetCircleRadius(g));
     },
     [](const Entity& e, Grip* g) { return SetP(ZEB_SetCircleCenter, g, Got(e, 0x1)) && ZEB_SetCircleRadius(g, Real(e, 0x2)) == 1; }},
    {zArc, 5, Iface::IArc, "ARC",
     [](Grip* g, Entity& e) {
       GetP(ZEB_GetArcCenter, g, e, 0x1);
       e.values[0x2] = Var::R8(ZEB_GetArcRadius(g));
       e.values[0x3] = Var::R8(ZEB_GetArcStartAngle(g));
       e.values[0x4] = Var::R8(ZEB_GetArcEndAngle(g));
     },
     [](const Entity& e, Grip* g) {
       return SetP(ZEB_SetArcCenter, g, Got(e, 0x1)) && ZEB_SetArcRadius(g, Real(e, 0x2)) == 1 &&
              ZEB_SetArcStartAngle(g, Real(e, 0x3)) == 1 && ZEB_SetArcEndAngle(g, Real(e, 0x4)) == 1;
     }},
    {zText, 4, Iface::IText, "TEXT",
     [](Grip* g, Entity& e) {
       Xyz start, align;
       ZEB_GetTextStart(g, start);
       Put(e, 0x10007, start);
       Put(e, 0x10008, ZEB_GetTextAlignPoint(g, align) ? align : start);
       // Mirrored text answers negative sizes; the host keeps the size and the mirroring apart.
       double h = ZEB_GetTextHeight(g), w = ZEB_GetTextXScale(g);
       e.values[0x10003] = Var::R8(std::fabs(h));
       e.values[kTextUpsideDown] = Var::Bool(h < 0);
       e.values[kTextBackward] = Var::Bool(w < 0);
       e.values[kTextWidth] = Var::R8(std::fabs(w));
       e.values[0x10006] = Var::R8(ZEB_GetTextRotation(g));
       e.values[kTextOblique] = Var::R8(ZEB_GetTextObliqueAngle(g));
       e.values[kTextHorizontal] = Var::I2(SHORT(ZEB_GetTextHorzJust(g)));
       e.values[kTextVertical] = Var::I2(SHORT(ZEB_GetTextVertJust(g)));
       e.values[0x10009] = Var::Text(Fetch(g, ZEB_GetTextStringLength, ZEB_GetTextString));
     },
     [](const Entity& e, Grip* g) {
       Point start = Got(e, 0x10007), align = Got(e, 0x10008);
       int32_t horizontal = int32_t(Real(e, kTextHorizontal)), vertical = int32_t(Real(e, kTextVertical));
       // A justified text never given a start starts at its alignment point: the host lays out no text,
       // and a reader that places text by its start still finds it there.
       auto given = e.points.find(0x10007);
       if ((horizontal != 0 || vertical != 0) && (given == e.points.end() || !given->second)) start = align;
       double h = Real(e, 0x10003);
       bool ok = SetP(ZEB_SetTextStart, g, start) && ZEB_SetTextHeight(g, Flag(e, kTextUpsideDown) ? -h : h) == 1 &&
                 ZEB_SetTextRotation(g, Real(e, 0x10006)) == 1 &&
                 ZEB_SetTextString(g, TextOf(e, 0x10009).c_str()) == 1;
       // A text never given a width factor has the factor 1.
       double width = e.values.count(kTextWidth) ? Real(e, kTextWidth) : 1;
       if (Flag(e, kTextBackward)) width = -width;
       if (width != 1) ok = ok && ZEB_SetTextXScale(g, width) == 1;
       if (double slant = Real(e, kTextOblique); slant != 0) ok = ok && ZEB_SetTextObliqueAngle(g, slant) == 1;
       if (horizontal != 0) ok = ok && ZEB_SetTextHorzJust(g, horizontal) == 1;
       if (vertical != 0) ok = ok && ZEB_SetTextVertJust(g, vertical) == 1;
       // A justified text is placed by its alignment point, so it is written even where it is the start.
       if (horizontal != 0 || vertical != 0 || align.x != start.x || align.y != start.y || align.z != start.z)
         ok = ok && SetP(ZEB_SetTextAlignPoint, g, align);
       return ok;
     }},
    {zSolid, 7, Iface::ISolid, "SOLID",
     [](Grip* g, Entity& e) {
       for (int32_t n = 1; n <= 4; ++n) {
         Xyz p;
         ZEB_GetSolidPoint(g, n, p);
         Put(e, DISPID(n), p);
       }
     },
     [](const Entity& e, Grip* g) {
       for (int32_t n = 1; n <= 4; ++n) {
         Point p = Got(e, DISPID(n));
         const double xyz[3] = {p.x, p.y, p.z};
         if (ZEB_SetSolidPoint(g, n, xyz) != 1) return false;
       }
       return true;
     }},
    {zInsert, 8, Iface::IInsert, "INSERT",
     [](Grip* g, Entity& e) {
       GetP(ZEB_GetInsertPoint, g, e, 0x2), GetP(ZEB_GetInsertScale, g, e, 0x3);
       e.values[0x4] = Var::R8(ZEB_GetInsertRotation(g));
       e.values[0x1] = Var::Text(Fetch(g, ZEB_GetInsertBlockNameLength, ZEB_GetInsertBlockName));
     },
     [](const Entity& e, Grip* g) {
       // A new insert's scale is its default until the host gives one.
       bool scaled = e.points.count(0x3) != 0;
       return SetP(ZEB_SetInsertPoint, g, Got(e, 0x2)) &&
              (!scaled || SetP(ZEB_SetInsertScale, g, Got(e, 0x3))) && ZEB_SetInsertRotation(g, Real(e, 0x4)) == 1;
     }},
    {zPolyline, 9, Iface::IPolyline, "POLYLINE",
     [](Grip* g, Entity& e) { e.values[0x2] = Var::Bool(ZEB_GetPolylineClosedFlag(g) != 0); },
     [](const Entity& e, Grip* g) {
       return ZEB_SetPolylineClosedFlag(g, Flag(e, 0x2)) == 1 && ZEB_SetAttributesFollowEntity(g) == 1;
     }},
    {zVertex, 10, Iface::IVertex, "VERTEX",
     [](Grip* g, Entity& e) {
       GetP(ZEB_GetVertexPoint, g, e, 0x1);
       e.values[0x4] = Var::R8(ZEB_GetVertexBulge(g));
     },
     [](const Entity& e, Grip* g) { return SetP(ZEB_SetVertexPoint, g, Got(e, 0x1)) && ZEB_SetVertexBulge(g, Real(e, 0x4)) == 1; }},
    // The host keeps a dimension's definition and text points and what it measures: for one between two
    // lines their ends (groups 13, 14 and 15, 10) and its placement (16); its picture is a block.
    {zDimension, 20, Iface::IDimension, "DIMENSION",
     [](Grip* g, Entity& e) {
       e.dimensionType = ZEB_GetDimensionType(g);
       if ((e.dimensionType & 7) != kAngularDimension) e.type = 19;
       GetP(ZEB_GetDimensionGroup16, g, e, 0x10002), GetP(ZEB_GetDimensionSecond, g, e, 0x10003);
       for (auto get : {ZEB_GetDimensionGroup13, ZEB_GetDimensionGroup14, ZEB_GetDimensionGroup15,
                        ZEB_GetDimensionFirst, ZEB_GetDimensionGroup16}) {
         double xyz[3] = {};
         get(g, xyz);
         e.measured.push_back({xyz[0], xyz[1], xyz[2]});
       }
       e.values[0x1] = Var::Text(Fetch(g, ZEB_GetDimensionBlockNameLength, ZEB_GetDimensionBlockName));
     },
     [](const Entity& e, Grip* g) {
       bool ok = ZEB_SetDimensionType(g, e.dimensionType) == 1 &&
                 SetP(ZEB_SetDimensionGroup16, g, Got(e, 0x10002)) && SetP(ZEB_SetDimensionSecond, g, Got(e, 0x10003));
       if (ok && e.measured.size() >= 4) {
         ok = SetP(ZEB_SetDimensionGroup13, g, e.measured[0]) && SetP(ZEB_SetDimensionGroup14, g, e.measured[1]) &&
              SetP(ZEB_SetDimensionGroup15, g, e.measured[2]) && SetP(ZEB_SetDimensionFirst, g, e.measured[3]);
       }
       return ok;
     }},
};

const Kind* KindOfEngine(int32_t type) {
  if (type == z3dLine) type = zLine;
  for (const Kind& k : kKinds)
    if (k.engine == type) return &k;
  return nullptr;
}
const Kind* KindOfHost(int type) {
  if (type == 19) type = 20;  // every dimension is one kind in the files
  for (const Kind& k : kKinds)
    if (k.type == type) return &k;
  return nullptr;
}

std::string EngineError(const char* what, Grip* g) {
  return std::string(what) + " (drawing engine error " + std::to_string(ZEB_GetError(g)) + ")";
}

// Grips released when the scope ends, however it ends.
struct Held {
  Grip* g;
  void (*release)(Grip*);
  ~Held() {
    if (g) release(g);
  }
};

Entry* LayerNamed(const Ref<HostState>& hs, Document& doc, const std::string& name) {
  Table& t = doc.tables[kLayers];
  if (Entry* l = t.Find(name)) return l;
  t.entries.push_back(Make<Entry>(hs, Iface::ILayer, name));
  Entry* l = t.entries.back().get();
  l->values[kLayerOn] = Var::Bool(true);
  l->values[kLayerColor] = Var::I2(7);
  return l;
}

// The drawing's layers with their colours; a negative colour is a layer switched off.
void ReadLayers(const Ref<HostState>& hs, Grip* drawing, Document& doc) {
  int32_t count = ZEB_GetTableCount(drawing, kLayerTableKind);
  for (int32_t i = 0; i < count; ++i) {
    char name[257] = {};
    if (!ZEB_GetLayerName(drawing, i, name) || !name[0]) continue;
    int32_t colour = ZEB_GetLayerColor(drawing, i);
    Entry* l = LayerNamed(hs, doc, name);
    l->values[kLayerColor] = Var::I2(SHORT(std::abs(colour)));
    l->values[kLayerOn] = Var::Bool(colour >= 0);
  }
}

// Reads the iterator's entities into items; vertices join the polyline before them, a block's own
// entity gives its base point.
bool ReadEntities(const Ref<HostState>& hs, Grip* iterator, Document& doc,
                  std::vector<Ref<Entity>>& items, Point* base, std::string* error) {
  Held it{iterator, ZEB_ReleaseGrip};
  Ref<Document> owner(&doc);
  Ref<Entity> polyline;
  for (;;) {
    ZEB_ClearError(it.g);
    Held g{ZEB_GetNextEntity(it.g), ZEB_ReleaseGrip};
    if (!g.g) {
      if (ZEB_GetError(it.g) == 0) return true;
      *error = EngineError("cannot read the next entity", it.g);
      return false;
    }
    int32_t type = ZEB_GetEntityType(g.g);
    if (type == zSeqend) polyline = Ref<Entity>();
    if (type == zBlock && base) {
      Xyz p;
      if (ZEB_GetBlockBasePoint(g.g, p)) *base = {p[0], p[1], p[2]};
    }
    const Kind* k = KindOfEngine(type);
    if (!k || (type == zVertex && !polyline)) continue;
    Ref<Entity> e = Make<Entity>(hs, k->iface, k->type, k->name, owner);
    k->read(g.g, *e);
    int32_t colour = ZEB_GetEntityColor(g.g);
    if (colour >= 0) e->values[kColor] = Var::I2(SHORT(colour));
    char layer[257] = {};
    if (ZEB_GetEntityLayerName(g.g, layer) && layer[0]) e->values[kLayer] = Var::Object(LayerNamed(hs, doc, layer));
    if (type == zVertex) {
      VertexRecord v{Got(*e, 0x1), Real(*e, 0x4), {}, nullptr, SHORT(Real(*e, kColor))};
      if (auto it = e->values.find(kLayer); it != e->values.end() && it->second.v.vt == VT_DISPATCH)
        v.layer = Ref<Entry>(As<Entry>(it->second.v.pdispVal));
      polyline->vertices.push_back(std::move(v));
      continue;
    }
    polyline = type == zPolyline ? e : Ref<Entity>();
    items.push_back(e);
  }
}

// The block definitions, so that inserts keep what they show (and can be written again).
bool ReadBlocks(const Ref<HostState>& hs, Grip* drawing, Document& doc, std::string* error) {
  int32_t count = ZEB_GetTableCount(drawing, kBlockTableKind);
  for (int32_t i = 0; i < count; ++i) {
    char name[257] = {};
    if (!ZEB_GetBlockName(drawing, i, name) || !name[0] || doc.tables[kBlocks].Find(name)) continue;
    Grip* it = ZEB_OpenBlock(drawing, i);
    if (!it) continue;  // purged or without a definition
    doc.tables[kBlocks].entries.push_back(Make<Entry>(hs, Iface::IBlock, name));
    Entry& b = *doc.tables[kBlocks].entries.back();
    b.values[kBlockAnonymous] = Var::Bool(name[0] == '*');
    if (!ReadEntities(hs, it, doc, b.entities, &b.base, error)) return false;
  }
  return true;
}

std::string LayerOf(const Entity& e) {
  auto it = e.values.find(kLayer);
  if (it == e.values.end() || it->second.v.vt != VT_DISPATCH) return "";
  auto* l = As<Entry>(it->second.v.pdispVal);
  return l ? l->name() : "";
}

// One host entity as a new engine entity written to target.
// The file's names of the blocks written, by the host's names in upper case: anonymous blocks are
// renumbered as they are written.
using BlockNames = std::map<std::string, std::string>;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// An insert names its block, a dimension the block of its picture when it has one. A dimension
// without a picture names no block: a new engine entity's block number 0 would name the file's first
// block, and readers would draw that block as the dimension.
bool NameBlock(const Entity& e, Grip* g, const BlockNames& names) {
  std::string name = TextOf(e, 0x1);
  if (auto it = names.find(Upper(name)); it != names.end()) name = it->second;
  if (e.type == KindOfEngine(zInsert)->type) return ZEB_SetInsertBlockName(g, name.c_str()) == 1;
  if (KindOfHost(e.type) == KindOfEngine(zDimension))
    return name.empty() ? ZEB_SetDimensionBlockNumber(g, -1) == 1 : ZEB_SetDimensionBlockName(g, name.c_str()) == 1;
  return true;
}

// A new engine entity of kind k, its fields set by fill, with its colour and layer, written to target.
template <class Fill>
bool WriteNew(Grip* drawing, Grip* target, const Kind& k, int colour, const std::string& layer, Fill fill,
              std::string* error) {
  Held g{ZEB_NewEntity(drawing, k.engine), ZEB_ReleaseGrip};
  bool ok = g.g && fill(g.g);
  ok = ok && (colour == 256 || ZEB_SetEntityColor(g.g, colour) == 1);
  ok = ok && (layer.empty() || ZEB_SetEntityLayerName(g.g, layer.c_str()) == 1);
  ok = ok && ZEB_WriteEntity(target, g.g) == 1;
  if (!ok) *error = EngineError((std::string("cannot write the ") + k.name).c_str(), g.g);
  return ok;
}

bool WriteEntity(Grip* drawing, Grip* target, const Entity& e, const Kind& k, const BlockNames& names,
                 std::string* error) {
  return WriteNew(
      drawing, target, k, int(Real(e, kColor)), LayerOf(e),
      [&](Grip* g) { return k.write(e, g) && NameBlock(e, g, names); }, error);
}

// An entity with what follows it: a polyline's vertices and their end.
bool WriteWithFollowers(Grip* drawing, Grip* target, const Entity& e, const BlockNames& names, std::string* error) {
  const Kind* k = KindOfHost(e.type);
  if (!k) return true;  // kinds the file does not carry here are passed over
  if (!WriteEntity(drawing, target, e, *k, names, error)) return false;
  if (e.type != KindOfEngine(zPolyline)->type) return true;
  for (const auto& v : e.vertices) {
    auto fill = [&](Grip* g) { return SetP(ZEB_SetVertexPoint, g, v.location) && ZEB_SetVertexBulge(g, v.bulge) == 1; };
    if (!WriteNew(drawing, target, *KindOfEngine(zVertex), v.color, v.layer ? v.layer->name() : "", fill, error))
      return false;
  }
  Held end{ZEB_NewEntity(drawing, zSeqend), ZEB_ReleaseGrip};
  if (end.g && ZEB_WriteEntity(target, end.g) == 1) return true;
  *error = EngineError("cannot end a polyline", end.g);
  return false;
}

bool WriteTables(Grip* drawing, const Document& doc, std::string* error) {
  Held layers{ZEB_GetTable(drawing, kLayerTableKind), ZEB_ReleaseGrip};
  for (const auto& l : doc.tables[kLayers].entries) {
    int32_t at = ZEB_AddTableEntry(layers.g, l->name().c_str());
    int32_t colour = int32_t(Real(*l, kLayerColor));
    if (!Flag(*l, kLayerOn)) colour = -colour;
    if (at < 0 || ZEB_SetLayerColor(drawing, at, colour) != 1) {
      *error = EngineError(("cannot write layer " + l->name()).c_str(), layers.g);
      return false;
    }
  }
  return true;
}

// Each block that an insert or a dimension in items names, after the blocks its own inserts name (a block is
// defined before anything inserts it); a block that inserts itself is visited once.
void BlocksNamed(const Document& doc, const std::vector<Ref<Entity>>& items, std::vector<const Entry*>& order,
                 std::vector<const Entry*>& seen) {
  for (const auto& e : items) {
    bool picture = e->type == KindOfEngine(zInsert)->type || KindOfHost(e->type) == KindOfEngine(zDimension);
    if (!picture) continue;
    const Entry* b = doc.tables[kBlocks].Find(TextOf(*e, 0x1));
    if (!b || std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
    seen.push_back(b);
    BlocksNamed(doc, b->entities, order, seen);
    order.push_back(b);
  }
}

// The blocks the document's inserts and dimensions name, each with its entities around its base point;
// names records what each is called in the file.
bool WriteBlocks(Grip* drawing, const Document& doc, BlockNames& names, std::string* error) {
  std::vector<const Entry*> used, seen;
  BlocksNamed(doc, doc.entities, used, seen);
  if (used.empty()) return true;
  Held writer{ZEB_StartBlockSection(drawing), ZEB_ReleaseGrip};
  for (const Entry* b : used) {
    Held block{ZEB_NewEntity(drawing, zBlock), ZEB_ReleaseGrip};
    const double base[3] = {b->base.x, b->base.y, b->base.z};
    int32_t at = ZEB_GetTableCount(drawing, kBlockTableKind);
    char written[257] = {};
    // An anonymous block is handed over by its stem alone ("*U7" as "*U"): the engine numbers it by its
    // new entry, and no entry already written under a number ("*U0") is taken for it.
    const std::string& name = b->name();
    const std::string handed = name[0] == '*' ? name.substr(0, name.find_first_of("0123456789")) : name;
    if (!block.g || ZEB_SetBlockBasePoint(block.g, base) != 1 ||
        ZEB_StartBlock(writer.g, block.g, handed.c_str()) != 1 ||
        (b->name()[0] == '*' && !ZEB_GetBlockName(drawing, at, written))) {
      *error = EngineError(("cannot write block " + b->name()).c_str(), writer.g);
      return false;
    }
    names[Upper(b->name())] = written[0] ? written : b->name();
    for (const auto& e : b->entities)
      if (!WriteWithFollowers(drawing, writer.g, *e, names, error)) return false;
    if (ZEB_EndBlock(writer.g, block.g) != 1) {
      *error = EngineError(("cannot end block " + b->name()).c_str(), writer.g);
      return false;
    }
  }
  return true;
}

// ---- Extents ----

// Where a block's points land in the drawing: p' = at + R(rotation) (scale * (p - base)).
struct Placement {
  Point at, scale{1, 1, 1}, base;
  double rotation = 0;
  Point Apply(const Point& p) const {
    double x = (p.x - base.x) * scale.x, y = (p.y - base.y) * scale.y, z = (p.z - base.z) * scale.z;
    double c = std::cos(rotation), s = std::sin(rotation);
    return {at.x + x * c - y * s, at.y + x * s + y * c, at.z + z};
  }
};

struct Bounds {
  double lo[3] = {1e20, 1e20, 1e20}, hi[3] = {-1e20, -1e20, -1e20};
  void Add(const Point& p) {
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
      if (std::isfinite(v[i])) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
  }
  bool Empty() const { return lo[0] > hi[0]; }
};

// An arc's ends and its points at every eighth of a turn between them.
void AddArc(Bounds& b, const Placement& at, const Point& c, double r, double a0, double sweep) {
  const double step = 3.14159265358979323846 / 4;
  for (double a = 0;; a += step) {
    double t = a0 + std::min(a, sweep);
    b.Add(at.Apply({c.x + r * std::cos(t), c.y + r * std::sin(t), c.z}));
    if (a >= sweep) break;
  }
}

void AddEntities(const Document& doc, const std::vector<Ref<Entity>>& items, const Placement& at, int depth,
                 Bounds& b);

void AddBlock(const Document& doc, const std::string& name, const Placement& at, int depth, Bounds& b) {
  const Entry* block = doc.tables[kBlocks].Find(name);
  if (!block || depth > 16) return;  // a block that inserts itself is followed a few levels only
  Placement inner = at;
  inner.base = block->base;
  AddEntities(doc, block->entities, inner, depth + 1, b);
}

void AddEntities(const Document& doc, const std::vector<Ref<Entity>>& items, const Placement& at, int depth,
                 Bounds& b) {
  const double turn = 2 * 3.14159265358979323846;
  for (const auto& e : items) {
    switch (KindOfHost(e->type) ? KindOfHost(e->type)->engine : 0) {
      case zLine: b.Add(at.Apply(Got(*e, 0x1))), b.Add(at.Apply(Got(*e, 0x2))); break;
      case zPoint: b.Add(at.Apply(Got(*e, 0x1))); break;
      case zText: b.Add(at.Apply(Got(*e, 0x10007))); break;
      case zSolid:
        for (DISPID n = 1; n <= 4; ++n) b.Add(at.Apply(Got(*e, n)));
        break;
      case zPolyline:
        for (const auto& v : e->vertices) b.Add(at.Apply(v.location));
        break;
      case zCircle: AddArc(b, at, Got(*e, 0x1), Real(*e, 0x2), 0, turn); break;
      case zArc: {
        double a0 = Real(*e, 0x3), sweep = std::fmod(Real(*e, 0x4) - a0, turn);
        AddArc(b, at, Got(*e, 0x1), Real(*e, 0x2), a0, sweep <= 0 ? sweep + turn : sweep);
        break;
      }
      case zInsert: {
        Placement inner;
        inner.at = at.Apply(Got(*e, 0x2));
        inner.scale = e->points.count(0x3) ? Got(*e, 0x3) : Point{1, 1, 1};
        inner.scale = {inner.scale.x * at.scale.x, inner.scale.y * at.scale.y, inner.scale.z * at.scale.z};
        inner.rotation = Real(*e, 0x4) + at.rotation;
        AddBlock(doc, TextOf(*e, 0x1), inner, depth, b);
        break;
      }
      case zDimension:
        for (const Point& p : e->measured) b.Add(at.Apply(p));
        AddBlock(doc, TextOf(*e, 0x1), at, depth, b);
        break;
      default: break;
    }
  }
}

std::string TitleOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int Host::OpenDrawing(const std::string& path, std::string* error) {
  std::string why;
  Grip* drawing = ZEB_OpenDrawing(path.c_str());
  if (!drawing) {
    if (error) *error = EngineError(("cannot read " + path).c_str(), nullptr);
    return 0;
  }
  Held closing{drawing, ZEB_CloseDrawing};
  int n = NewDocument(path, TitleOf(path));
  Document& doc = *state_->docs[size_t(n - 1)];
  ReadLayers(state_->Self(), drawing, doc);
  // What a file holds is no undoable step: the entities go straight into the drawing.
  bool ok = ReadBlocks(state_->Self(), drawing, doc, &why);
  if (ok) {
    Grip* section = ZEB_OpenEntitySection(drawing);
    ok = section ? ReadEntities(state_->Self(), section, doc, doc.entities, nullptr, &why)
                 : (why = EngineError("cannot open the entity section", drawing), false);
  }
  if (!ok) {
    CloseDocument(n);
    if (error) *error = "cannot read " + path + ": " + why;
    return 0;
  }
  return n;
}

bool Host::SaveDrawing(int document, const std::string& path, std::string* error) {
  if (document < 1 || document > DocumentCount()) {
    if (error) *error = "no drawing " + std::to_string(document) + " to write";
    return false;
  }
  const Document& doc = *state_->docs[size_t(document - 1)];
  // The engine puts the file in place only when it is complete, and refuses a read-only one; a
  // write that fails half-way is abandoned, which leaves the old file whole.
  Grip* drawing = ZEB_CreateDXFDrawing(path.c_str(), kRelease);
  if (!drawing) {
    if (error) *error = EngineError(("cannot write " + path).c_str(), nullptr);
    return false;
  }
  std::string why;
  // The extents, so that a reader fitting the drawing to them sees all of it.
  Bounds bounds;
  AddEntities(doc, doc.entities, Placement{}, 0, bounds);
  bool ok = true;
  if (!bounds.Empty() && (ZEB_SetExtentsMin(drawing, bounds.lo) != 1 || ZEB_SetExtentsMax(drawing, bounds.hi) != 1))
    ok = false, why = EngineError("cannot write the extents", drawing);
  BlockNames names;
  ok = ok && WriteTables(drawing, doc, &why) && WriteBlocks(drawing, doc, names, &why);
  for (size_t i = 0; ok && i < doc.entities.size(); ++i)
    ok = WriteWithFollowers(drawing, drawing, *doc.entities[i], names, &why);
  ZEB_ClearError(nullptr);
  if (!ok) {
    ZEB_ReleaseGrip(drawing);
  } else {
    ZEB_CloseDrawing(drawing);
    if (ZEB_GetError(nullptr) != 0) ok = false, why = EngineError("cannot finish the file", nullptr);
  }
  if (!ok && error) *error = "cannot write " + path + ": " + why;
  return ok;
}

}  // namespace host
