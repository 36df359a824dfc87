// The host's automation objects: one IDispatch class that answers the rows of the shared member table
// for its interfaces, and the objects of the drawing model built on it.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "hostapi/host_table.h"

namespace host {

using hostapi::Iface;
using hostapi::Kind;
using hostapi::Member;
using hostapi::Type;

// A VARIANT that owns its content. Values that own nothing (numbers, booleans, empty) are copied and
// cleared in place: most calls carry nothing else, and they should not pay for the general case.
class Var {
 public:
  Var() { Empty(); }
  Var(const Var& o) : Var() { Assign(o.v); }
  Var(Var&& o) noexcept : v(o.v) { o.Empty(); }
  Var& operator=(const Var& o) {
    if (this != &o) {
      Clear();
      Assign(o.v);
    }
    return *this;
  }
  Var& operator=(Var&& o) noexcept {
    if (this != &o) {
      Clear();
      v = o.v;
      o.Empty();
    }
    return *this;
  }
  ~Var() {
    if (Owns(v.vt)) VariantClear(&v);
  }
  static Var I2(SHORT n);
  static Var I4(LONG n);
  static Var R8(double d);
  static Var Bool(bool b);
  static Var Text(const std::string& s);
  static Var Object(IDispatch* d);  // takes a further reference
  // Whether a value of this type owns a string or a reference.
  static bool Owns(VARTYPE t) { return t == VT_BSTR || t == VT_DISPATCH || t == VT_UNKNOWN; }
  // Replaces the content by a copy of src (which must not be this one's own).
  HRESULT Assign(const VARIANT& src) {
    if (Owns(src.vt)) return VariantCopy(&v, &src);
    if (Owns(v.vt)) VariantClear(&v);
    v = src;
    return S_OK;
  }
  // The value as a number (0 when it has none); numbers need no conversion.
  double Real() const {
    switch (v.vt) {
      case VT_R8: return v.dblVal;
      case VT_I4: return v.lVal;
      case VT_I2: return v.iVal;
      default: {
        Var r;
        return SUCCEEDED(VariantChangeType(&r.v, &v, 0, VT_R8)) ? r.v.dblVal : 0;
      }
    }
  }
  void Clear() {
    if (Owns(v.vt))
      VariantClear(&v);
    else
      Empty();
  }
  VARIANT v;

 private:
  void Empty() {
    std::memset(&v, 0, sizeof v);
    v.vt = VT_EMPTY;
  }
};

// A small map kept sorted in place: an object has a handful of stored values, which a tree would
// spend one allocation each on. Up to N of them live in the object itself; more move to the heap.
template <class K, class V, size_t N>
class FlatMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  FlatMap() {}
  FlatMap(const FlatMap& o) { *this = o; }
  FlatMap& operator=(const FlatMap& o) {
    if (this != &o) {
      clear();
      for (const value_type& x : o) (*this)[x.first] = x.second;
    }
    return *this;
  }
  ~FlatMap() { clear(); }
  iterator begin() { return heap_ ? heap_->data() : local_; }
  iterator end() { return begin() + size_; }
  const_iterator begin() const { return const_cast<FlatMap*>(this)->begin(); }
  const_iterator end() const { return begin() + size_; }
  iterator find(const K& k) {
    iterator it = LowerBound(k);
    return it != end() && it->first == k ? it : end();
  }
  const_iterator find(const K& k) const { return const_cast<FlatMap*>(this)->find(k); }
  size_t count(const K& k) const { return find(k) != end() ? 1 : 0; }
  V& operator[](const K& k) {
    iterator it = LowerBound(k);
    if (it != end() && it->first == k) return it->second;
    size_t at = size_t(it - begin());
    if (!heap_ && size_ < N) {
      new (&local_[size_]) value_type(k, V());
      for (size_t i = size_; i > at; --i) std::swap(local_[i], local_[i - 1]);
      ++size_;
      return local_[at].second;
    }
    if (!heap_) {  // the object's own room is full: everything moves to the heap
      auto moved = std::make_unique<std::vector<value_type>>();
      moved->reserve(2 * N + 1);
      for (size_t i = 0; i < size_; ++i) {
        moved->push_back(std::move(local_[i]));
        local_[i].~value_type();
      }
      heap_ = std::move(moved);
    }
    heap_->insert(heap_->begin() + ptrdiff_t(at), value_type(k, V()));
    ++size_;
    return (*heap_)[at].second;
  }
  // Adds k above every key held, as an object's first values are made: no search, nothing moves.
  V& Append(const K& k, V v) {
    if (empty() || (end() - 1)->first < k) {
      if (!heap_ && size_ < N) {
        new (&local_[size_]) value_type(k, std::move(v));
        return local_[size_++].second;
      }
    }
    return (*this)[k] = std::move(v);
  }
  size_t erase(const K& k) {
    iterator it = find(k);
    if (it == end()) return 0;
    size_t at = size_t(it - begin());
    if (heap_) {
      heap_->erase(heap_->begin() + ptrdiff_t(at));
      --size_;
      return 1;
    }
    for (size_t i = at; i + 1 < size_; ++i) std::swap(local_[i], local_[i + 1]);
    local_[--size_].~value_type();
    return 1;
  }
  void clear() {
    if (!heap_)
      for (size_t i = 0; i < size_; ++i) local_[i].~value_type();
    heap_.reset();
    size_ = 0;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

 private:
  iterator LowerBound(const K& k) {
    iterator it = begin(), last = end();
    while (it != last && it->first < k) ++it;
    return it;
  }
  union {  // only the first size_ are made while the heap is not used
    value_type local_[N];
  };
  std::unique_ptr<std::vector<value_type>> heap_;  // once used, until cleared
  size_t size_ = 0;
};

// An owning pointer to a reference-counted object.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  Ref& operator=(Ref o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

class HostState;
class Document;

// The arguments of one call, converted to the row's types; a row has at most four.
class Args {
 public:
  explicit Args(size_t n) : n_(n) {
    for (size_t i = 0; i < n_; ++i) new (&v_[i]) Var;
  }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args() {
    for (size_t i = 0; i < n_; ++i) v_[i].~Var();
  }
  Var& operator[](size_t i) { return v_[i]; }
  const Var& operator[](size_t i) const { return v_[i]; }
  size_t size() const { return n_; }

 private:
  static_assert(sizeof(hostapi::Member::args) == 4 * sizeof(hostapi::Type));
  union {  // only the call's own arguments are made
    Var v_[4];
  };
  size_t n_;
};

class Obj : public IDispatch {
 public:
  // Answers the rows of the first interface, then of the others (an entity answers its own interface's
  // rows before those that every entity shares).
  Obj(Ref<HostState> hs, Iface own, Iface shared = Iface::_);

  // Host objects come and go by the million in a long import: their memory is kept for the next
  // ones of the same size instead of going back to the general heap.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override;

  Iface iface() const { return ifaces_[0]; }
  bool Answers(Iface i) const;
  // Lets go of every reference to other objects (a closed drawing breaks its cycles this way).
  virtual void Drop();
  // The drawing this object works on, if any.
  virtual Document* OwnDocument() { return nullptr; }

  Ref<HostState> hs;
  // Values of the properties that have no member of their own, by DISPID. The room in the object
  // holds a line's or a circle's, so that the entities plots are made of take no further allocation.
  FlatMap<DISPID, Var, 4> values;
  // Point-valued properties: a getter answers a vector bound to the point, a setter copies into it.
  FlatMap<DISPID, std::shared_ptr<Point>, 3> points;

 protected:
  virtual ~Obj();

 private:
  Iface ifaces_[2];  // the second is Iface::_ when there is none
  ULONG refs_ = 1;
};

// Blocks kept by size for the host's many small objects (see Obj::operator new).
void* TakeBlock(size_t size);
void GiveBlock(void* p, size_t size);

template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { GiveBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const {
    return true;
  }
};

// A point that vectors can be bound to.
inline std::shared_ptr<Point> NewPoint(const Point& p = {}) {
  return std::allocate_shared<Point>(BlockAllocator<Point>(), p);
}

template <class T, class... A>
Ref<T> Make(A&&... a) {
  return Ref<T>::Adopt(new T(std::forward<A>(a)...));
}

// Hands a new object's only reference to a call's result.
inline void GiveNew(Var& out, Obj* fresh) {
  out.Clear();
  out.v.vt = VT_DISPATCH;
  out.v.pdispVal = fresh;
}

// The host object behind an IDispatch, or null when it is none of ours.
Obj* AsObj(IDispatch* d);
template <class T>
T* As(IDispatch* d) {
  return dynamic_cast<T*>(AsObj(d));
}

class Entry;

// A vector of its own point, of a point an object shares with it, or of a point that `owner` keeps
// (a polyline's vertex).
class Vector : public Obj {
 public:
  Vector(Ref<HostState> hs, const Point& own) : Obj(std::move(hs), Iface::IVector), p(&own_), own_(own) {}
  Vector(Ref<HostState> hs, std::shared_ptr<Point> shared)
      : Obj(std::move(hs), Iface::IVector), p(shared.get()), shared_(std::move(shared)) {}
  Vector(Ref<HostState> hs, Ref<Obj> owner, Point* at)
      : Obj(std::move(hs), Iface::IVector), p(at), owner_(std::move(owner)) {}
  Point* const p;

 private:
  std::shared_ptr<Point> shared_;
  Ref<Obj> owner_;
  Point own_;
};

// A polyline's vertex as the polyline keeps it: long polylines would otherwise hold a host object per
// vertex. The object that answers for a vertex is made when it is asked for and lives while it is held.
struct VertexRecord {
  Point location;
  double bulge = 0;
  Ref<Entry> layer;
  Obj* live = nullptr;  // the vertex object answering for it now, if any
  SHORT color = 256;    // by layer
};

class Entity : public Obj {
 public:
  Entity(Ref<HostState> hs, Iface own, int type, const char* kind, Ref<Document> doc);
  void Drop() override;
  Document* OwnDocument() override { return doc.get(); }
  int type;
  const char* kind;  // a name of the host's own table: "LINE", "VERTEX", ...
  Ref<Document> doc;
  std::vector<VertexRecord> vertices;  // a polyline's; never resized while vectors may be bound to them
  std::vector<Point> measured;        // an angular dimension's: its two lines' ends and its placement
  int dimensionType = 2;              // a dimension's type in the files (2: angular between two lines)
};

// An entry of a table (layer, linetype, block, ...): its name is its GetName value.
class Entry : public Obj {
 public:
  Entry(Ref<HostState> hs, Iface i, const std::string& name);
  std::string name() const;
  void Drop() override;
  std::vector<Ref<Entity>> entities;  // a block's
  Point base;                        // a block's base point
};

enum TableId { kLayers, kLinetypes, kBlocks, kDimStyles, kTextStyles, kUcss, kNamedViews, kTableCount };

struct Table {
  Iface collection;
  Iface entry;
  std::vector<Ref<Entry>> entries;
  Ref<Entry> current;
  Entry* Find(const std::string& name) const;  // names match without regard to case
};

// The entities of an undo step: a step of one entity, as most are, keeps it without an allocation.
class StepItems {
 public:
  StepItems() = default;
  StepItems(Ref<Entity> one) : one_(std::move(one)) {}
  StepItems(std::vector<Ref<Entity>> many) : many_(std::move(many)) {}
  const Ref<Entity>* begin() const { return one_ ? &one_ : many_.data(); }
  const Ref<Entity>* end() const { return one_ ? &one_ + 1 : many_.data() + many_.size(); }

 private:
  Ref<Entity> one_;
  std::vector<Ref<Entity>> many_;
};

struct Step {
  enum Kind { Add, Erase, Select } kind;
  StepItems items;                    // added or erased entities, or the new selection
  std::vector<Ref<Entity>> previous;  // the selection before a selection step
  int group = 0;                      // 0 outside any group
};

struct PendingRequest {
  Request kind = Request::None;
  int addin = 0;
  LONG info = 0;
};

enum class InputKind { None, Line, Circle, Arc, Text, AngularDimension };

class Document : public Obj {
 public:
  Document(Ref<HostState> hs, std::string path, std::string title);
  void Drop() override;
  Document* OwnDocument() override { return this; }

  Ref<Entity> AddEntity(Iface own, int type, const char* kind);
  void Record(Step step);
  bool UndoLast();
  bool Erase(Entity* e);
  int Number(const Entity* e) const;  // 1-based, 0 when not in the drawing
  Entry* Continuous();                 // the linetype CONTINUOUS, or null when the drawing has none
  void SetSelection(std::vector<Ref<Entity>> items, bool undoable);

  std::string path, title;
  std::vector<Ref<Entity>> entities;
  std::vector<Ref<Entity>> selection;
  Table tables[kTableCount];
  std::vector<Step> journal;
  std::map<int, std::string> groupNames;
  int openGroup = 0, groupDepth = 0, nextGroup = 1;
  PendingRequest pending;
  InputKind input = InputKind::None;
  std::vector<Point> inputPoints;
  std::string selectTitle, selectPrompt;
  int decimals = 4;
  bool radians = false;
  double snapAngle = 0;
  int zooms = 0;
  bool closed = false;

 private:
  Ref<Entry> continuous;
};

// A fresh object that works on one document (its entity collection, selection, input, ...).
class DocPart : public Obj {
 public:
  DocPart(Ref<HostState> hs, Iface i, Ref<Document> doc, TableId table = kTableCount)
      : Obj(std::move(hs), i), doc(std::move(doc)), table(table) {}
  void Drop() override {
    doc = Ref<Document>();
    Obj::Drop();
  }
  Document* OwnDocument() override { return doc.get(); }
  Ref<Document> doc;
  TableId table;
};

struct Answer {
  enum Kind { Point_, Done, Cancel, Properties, Undo, Select } kind;
  Point p;
  std::vector<int> entities;
};

struct AddIn {
  int id = 0;
  std::string path;
  void* library = nullptr;
  EntryPoints entries;
  Ref<IDispatch> channel;
  bool removed = false;
};

// What the Host object keeps; objects hold it shared so that one outliving the Host still finds it.
class HostState {
 public:
  // Counted, without atomics, by every object that works on it and once by the Host, so that an
  // object outliving the Host still finds it.
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }
  Ref<HostState> Self() { return Ref<HostState>(this); }

  Ref<Obj> app;
  std::vector<Ref<Document>> docs;
  int active = 0;  // 1-based, 0 none
  std::map<int, AddIn> addins;
  int nextId = 1;
  std::vector<MenuItem> menu;
  std::map<std::string, std::pair<int, int>> keys;  // upper-case keystrokes
  std::deque<Answer> answers;
  int delivering = 0;
  std::set<std::pair<std::string, std::string>> failing;
  bool failCreate = false;
  std::vector<CallRecord> calls;
  bool recordCalls = true;
  std::string status;
  LONG hwnd = 0;
  DWORD classCookie = 0;

  Document* ActiveDoc() const;
  AddIn* FindAddIn(int id);
  Ref<Vector> NewVector(const Point& p);

  // Requests and their events.
  BOOL Request(Document& doc, Request kind, int addin, LONG info);
  // Sends the cancel event of the pending request, if any; a cancelled drag loses its input unless
  // the add-in is replacing the request.
  void Cancel(Document& doc, bool dropInput = true);
  void CancelAddIn(int addin);
  bool Apply(const Answer& a);
  bool Give(const Answer& a);  // applies now, or queues while an event is being delivered
  void Pump();
  bool FeedInput(Document& doc, const Point& p);  // answers whether the input is complete
  void FinishInput(Document& doc);              // makes the entity of the input when it has its points
  static double NewTextHeight(Document& doc);   // the current text style's height, else 2.5
  void AngularPicture(Document& doc, Entity& dimension);

  // Deliveries to an add-in (through its entry points or its channel).
  void SendCommand(int addin, int command);
  void SendPick(int addin, int type, const Point* p, LONG info);
  void SendDraw(int addin, int type, const Point* p, int picknumber, LONG info);
  void SendSelect(int addin, int type, LONG info);

 private:
  ULONG refs_ = 1;
};

// The member functions of the host objects, by row.
using MemberFn = HRESULT (*)(Obj& self, Args& args, Var& out);
MemberFn FindImpl(const Member* m);

EntityView ViewOf(const Entity& e);

}  // namespace host
