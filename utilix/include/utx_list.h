// Singly linked lists of untyped item references, with a marker that the iteration calls move.
// Lists never own their items; they allocate and free only their nodes.
#pragma once

#include "utx_base.h"

class TLIST;
class P_STRINGLIST;

class UTX_API LIST {
 public:
  LIST* GetNext() const;
  void* GetItem() const;

 private:
  friend class TLIST;
  LIST(void* item, LIST* next) : next_(next), item_(item) {}
  LIST* next_;
  void* item_;
};

class UTX_API TLIST {
 public:
  TLIST();
  // Copies get their own nodes (holding the same items), so each copy frees only what it made.
  TLIST(const TLIST& other);
  TLIST& operator=(const TLIST& other);
  virtual ~TLIST();
  virtual TLIST* NewList();
  virtual MEM_POOL GetMemPool();

  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, MEM_POOL pool) noexcept;
  static void operator delete(void* block) noexcept;

  int IsEmpty() const;
  int GetCount() const;
  LIST* GetHead() const;
  LIST* GetTail() const;
  LIST* GetMarker() const;
  int AtMarker(LIST* node) const;
  int AtHead() const;
  int Reset();
  int Reset(LIST* node);
  int Reset(void* item);
  int ResetNth(int n);

  int AddToList(void* item);
  int AddToList(void* item, int n);
  int AddToList(void* item, LIST* node);
  int AddToFront(void* item);

  int DeleteFromList(void* item);
  int DeleteFirst();
  int DeleteLast();
  int DeleteAfter(LIST* node);
  int DeleteAfter();
  int DeleteNth(int n);

  void* GetFirst();
  void* GetLast();
  void* GetNext();
  void* GetNext(void* item);
  void* GetNext(LIST* node);
  void* GetPrevious();
  void* GetPrevious(void* item);
  void* GetPrevious(LIST* node);
  void* GetNth(int n);
  void* GetCurrent();
  void* GetCurrent(LIST* node);
  LIST* GetNextMarker(LIST* node) const;

  void* Replace(LIST* node, void* item);
  TLIST* DuplicateList();
  int Merge(TLIST* other);
  LIST* SnipAfter(LIST* node);
  LIST* SnipAfter();
  LIST* SnipRange(LIST* before, LIST* last);
  int Reattach(LIST* first, LIST* last);
  int ReattachRange(LIST* after, LIST* first, LIST* last);

 protected:
  UTX_LOCAL void copyFrom(const TLIST& other);  // appends copies of other's nodes, marker at the same place
  UTX_LOCAL void freeNodes();

 private:
  UTX_LOCAL LIST* newNode(void* item, LIST* next);
  UTX_LOCAL void freeNode(LIST* node);
  UTX_LOCAL LIST* findItem(void* item) const;
  UTX_LOCAL LIST* before(LIST* node) const;

  LIST* head_;
  LIST* tail_;
  LIST* marker_;
};

class UTX_API QUEUE : public TLIST {
 public:
  QUEUE() = default;
  QUEUE(const QUEUE& other) = default;
  QUEUE& operator=(const QUEUE& other) = default;
  ~QUEUE() override;
  int Add(void* item);
  void* Remove();
};

class UTX_API STACK : public TLIST {
 public:
  STACK() = default;
  STACK(const STACK& other) = default;
  STACK& operator=(const STACK& other) = default;
  ~STACK() override;
  int Push(void* item);
  void* Pop();
  void* GetTop();
};
