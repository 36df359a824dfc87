/*
 * Implements a singly linked list of untyped item pointers, with a queue and a stack on top that
 * differ in which end they add to. The list keeps its head, its tail for constant-time appends,
 * and one marker, a cursor that the Get and Reset calls move and some deletions adjust. A null
 * marker stands before the first node, so a walk is Reset followed by GetNext until it answers
 * null. Nodes come from the temporary pool and belong to the list, while the items stay the
 * caller's: freeing a list frees its nodes alone. The snip and reattach calls move chains of nodes
 * between lists without allocating.
 */
#include "utx_list.h"

#include <new>

LIST* LIST::GetNext() const { return next_; }
void* LIST::GetItem() const { return item_; }

TLIST::TLIST() : head_(nullptr), tail_(nullptr), marker_(nullptr) {}

TLIST::TLIST(const TLIST& other) : head_(nullptr), tail_(nullptr), marker_(nullptr) { copyFrom(other); }

TLIST& TLIST::operator=(const TLIST& other) {
  if (this != &other) {
    freeNodes();
    copyFrom(other);
  }
  return *this;
}

TLIST::~TLIST() { freeNodes(); }

// Appends to this list's own chain, so head, tail and marker must be null on entry, as the
// constructor and freeNodes leave them. Both lists then share the same item pointers. The marker
// lands on the node at the matching position.
void TLIST::copyFrom(const TLIST& other) {
  for (LIST* p = other.head_; p != nullptr; p = p->next_) {
    LIST* node = newNode(p->item_, nullptr);
    if (node == nullptr) break;  // out of memory: the copy holds what could be made
    if (tail_ == nullptr) head_ = node;
    else tail_->next_ = node;
    tail_ = node;
    if (p == other.marker_) marker_ = node;
  }
}

void TLIST::freeNodes() {
  LIST* p = head_;
  while (p != nullptr) {
    // The link has to be read before the node is freed.
    LIST* next = p->next_;
    freeNode(p);
    p = next;
  }
  head_ = tail_ = marker_ = nullptr;
}

TLIST* TLIST::NewList() { return new (GetMemPool()) TLIST; }
MEM_POOL TLIST::GetMemPool() { return cTempMemPool::GetPool(); }

// Because these are noexcept, a null block makes the new expression yield null and skip the
// constructor. NewList can therefore answer null, and DuplicateList checks for it.
void* TLIST::operator new(std::size_t size) noexcept { return MEMCOUNT::smartalloc(size, cTempMemPool::GetPool()); }
void* TLIST::operator new(std::size_t size, MEM_POOL pool) noexcept { return MEMCOUNT::smartalloc(size, pool); }
void TLIST::operator delete(void* block) noexcept { MEMCOUNT::dealloc(block, 0); }

// Builds a node but links it nowhere; the caller sets head, tail or the preceding link, and only
// after checking for null, so a failed allocation leaves the list as it was.
LIST* TLIST::newNode(void* item, LIST* next) {
  void* block = MEMCOUNT::smartalloc(sizeof(LIST), GetMemPool());
  return block != nullptr ? new (block) LIST(item, next) : nullptr;
}

void TLIST::freeNode(LIST* node) { MEMCOUNT::dealloc(node, sizeof(LIST)); }

LIST* TLIST::findItem(void* item) const {
  for (LIST* p = head_; p != nullptr; p = p->next_)
    if (p->item_ == item) return p;
  return nullptr;
}

// Nodes have no back link, so this scans from the head. Null means either that the node is the
// head or that it is not in this list.
LIST* TLIST::before(LIST* node) const {
  if (node == nullptr || node == head_) return nullptr;
  for (LIST* p = head_; p != nullptr; p = p->next_)
    if (p->next_ == node) return p;
  return nullptr;
}

int TLIST::IsEmpty() const { return head_ == nullptr; }
int TLIST::GetCount() const {
  int n = 0;
  for (LIST* p = head_; p != nullptr; p = p->next_) ++n;
  return n;
}
LIST* TLIST::GetHead() const { return head_; }
LIST* TLIST::GetTail() const { return tail_; }
LIST* TLIST::GetMarker() const { return marker_; }
int TLIST::AtMarker(LIST* node) const { return node == marker_; }
int TLIST::AtHead() const { return marker_ == nullptr || marker_ == head_; }
int TLIST::Reset() {
  marker_ = nullptr;
  return 1;
}
int TLIST::Reset(LIST* node) {
  marker_ = node;
  return 1;
}
int TLIST::Reset(void* item) {
  LIST* p = findItem(item);
  if (p == nullptr) return 0;
  marker_ = p;
  return 1;
}
// Counts from 0. With 3 nodes, n = 3 steps just past the end, clears the marker and answers 0,
// while n = 4 answers 0 with the marker where it was.
int TLIST::ResetNth(int n) {
  LIST* p = head_;
  for (int i = 0; i < n; ++i) {
    if (p == nullptr) return 0;  // ran off the list: marker unchanged
    p = p->next_;
  }
  marker_ = p;
  return p != nullptr && p->item_ != nullptr;
}

int TLIST::AddToList(void* item) { return AddToList(item, tail_); }

// The item ends up at index n: n = 2 walks one step to index 1 and inserts behind it. A larger n
// than the list holds appends, and on an empty list the null tail passed on turns into an insert
// at the front.
int TLIST::AddToList(void* item, int n) {
  if (n <= 0) return AddToFront(item);
  LIST* p = head_;
  for (int i = 0; i < n - 1 && p != nullptr; ++i) p = p->next_;
  return AddToList(item, p != nullptr ? p : tail_);
}

int TLIST::AddToList(void* item, LIST* node) {
  // Null items are refused because the getters answer null for "no item".
  if (item == nullptr) return 0;
  if (node == nullptr) return AddToFront(item);
  LIST* fresh = newNode(item, node->next_);
  if (fresh == nullptr) return 0;
  node->next_ = fresh;
  if (node == tail_) tail_ = fresh;
  return 1;
}

int TLIST::AddToFront(void* item) {
  if (item == nullptr) return 0;
  LIST* fresh = newNode(item, head_);
  if (fresh == nullptr) return 0;
  head_ = fresh;
  if (tail_ == nullptr) tail_ = fresh;
  return 1;
}

// Removes the first node holding this item; later duplicates stay. The trailing prev pointer
// supplies the link to mend.
int TLIST::DeleteFromList(void* item) {
  LIST* prev = nullptr;
  LIST* p = head_;
  while (p != nullptr && p->item_ != item) {
    prev = p;
    p = p->next_;
  }
  if (p == nullptr) return 0;
  if (prev == nullptr) head_ = p->next_;
  else prev->next_ = p->next_;
  // When the only node goes, prev is null, so the tail becomes null together with the head.
  if (p == tail_) tail_ = prev;
  if (p == marker_) marker_ = nullptr;
  freeNode(p);
  return 1;
}

int TLIST::DeleteFirst() {
  if (head_ == nullptr) return 0;
  LIST* p = head_;
  head_ = p->next_;
  if (head_ == nullptr) tail_ = nullptr;
  if (marker_ == p) marker_ = nullptr;
  freeNode(p);
  return 1;
}

int TLIST::DeleteLast() { return tail_ != nullptr ? DeleteFromList(tail_->item_) : 0; }

int TLIST::DeleteAfter(LIST* node) {
  if (node == nullptr) return DeleteFirst();
  if (node == tail_) return DeleteFromList(tail_->item_);
  LIST* victim = node->next_;
  if (victim == nullptr) return 0;
  node->next_ = victim->next_;
  if (victim == tail_) tail_ = node;
  // Stepping the marker back to the node before the victim lets a walk continue: the next GetNext
  // answers the item that followed the deleted one.
  if (victim == marker_) marker_ = node;
  freeNode(victim);
  return 1;
}

int TLIST::DeleteAfter() { return DeleteAfter(marker_); }

int TLIST::DeleteNth(int n) {
  if (n < 0) n = 1;
  if (n == 0) return DeleteFirst();
  LIST* p = head_;
  int i = 0;
  while (p != nullptr && i < n - 1) {
    p = p->next_;
    ++i;
  }
  if (i < n - 1) return 0;  // fewer than n - 1 nodes: marker unchanged
  // The marker goes to the node before the target, and DeleteAfter works from there. For n = 2 in
  // A B C D it stops on B and C is removed.
  marker_ = p;
  if (p == nullptr) return 0;
  return DeleteAfter();
}

void* TLIST::GetFirst() {
  if (head_ == nullptr) return nullptr;
  marker_ = head_;
  return head_->item_;
}

void* TLIST::GetLast() {
  if (tail_ == nullptr) return nullptr;
  marker_ = tail_;
  return tail_->item_;
}

void* TLIST::GetNext() {
  // Stepping off the last node leaves the marker null, so the call after the one that answered
  // null starts again at the head.
  marker_ = marker_ == nullptr ? head_ : marker_->next_;
  return marker_ != nullptr ? marker_->item_ : nullptr;
}

void* TLIST::GetNext(void* item) {
  // An item that is not found leaves the marker alone, and the walk just goes on from where it
  // was.
  if (LIST* p = findItem(item)) marker_ = p;
  return GetNext();
}

void* TLIST::GetNext(LIST* node) {
  if (node == nullptr) return head_ != nullptr ? head_->item_ : nullptr;
  return node->next_ != nullptr ? node->next_->item_ : nullptr;
}

void* TLIST::GetPrevious() {
  if (marker_ == nullptr) return nullptr;
  LIST* prev = before(findItem(marker_->item_));
  if (prev == nullptr || prev == marker_) return nullptr;
  marker_ = prev;
  return prev->item_;
}

void* TLIST::GetPrevious(void* item) {
  LIST* prev = before(findItem(item));
  if (prev == nullptr || prev->item_ == item) return nullptr;
  marker_ = prev;
  return prev->item_;
}

void* TLIST::GetPrevious(LIST* node) {
  LIST* prev = before(node);
  return prev != nullptr ? prev->item_ : nullptr;
}

void* TLIST::GetNth(int n) {
  LIST* p = head_;
  int i = 0;
  while (p != nullptr && i < n) {
    p = p->next_;
    ++i;
  }
  if (i < n) return nullptr;  // beyond the count: marker unchanged
  marker_ = p;
  return p != nullptr ? p->item_ : nullptr;
}

void* TLIST::GetCurrent() {
  // Not a pure query: a null marker is moved to the head, so a following GetNext answers the
  // second item.
  if (marker_ == nullptr) marker_ = head_;
  return marker_ != nullptr ? marker_->item_ : nullptr;
}

void* TLIST::GetCurrent(LIST* node) { return node != nullptr ? node->item_ : nullptr; }

// Lets a caller walk with a cursor of its own, starting from null, without disturbing the marker.
LIST* TLIST::GetNextMarker(LIST* node) const { return node != nullptr && head_ != nullptr ? node->next_ : head_; }

void* TLIST::Replace(LIST* node, void* item) {
  if (node == nullptr) return nullptr;
  void* old = node->item_;
  node->item_ = item;
  return old;
}

// Unlike the copy constructor, this drops null items and leaves the copy's marker null.
TLIST* TLIST::DuplicateList() {
  TLIST* copy = NewList();
  if (copy == nullptr) return nullptr;
  for (LIST* p = head_; p != nullptr; p = p->next_)
    if (p->item_ != nullptr) copy->AddToList(p->item_);
  return copy;
}

int TLIST::Merge(TLIST* other) {
  if (other == nullptr || other == this || other->head_ == nullptr) return 0;
  if (tail_ == nullptr) head_ = other->head_;
  else tail_->next_ = other->head_;
  tail_ = other->tail_;
  // The nodes now belong to this list. Emptying the other one keeps its destructor from freeing
  // them a second time.
  other->head_ = other->tail_ = other->marker_ = nullptr;
  return 1;
}

// The detached chain is no longer freed by this list; the caller holds it until it is reattached.
// A null node detaches the whole list, and the tail node gives null.
LIST* TLIST::SnipAfter(LIST* node) {
  if (head_ == nullptr) return nullptr;
  if (node == nullptr) {
    LIST* first = head_;
    head_ = tail_ = nullptr;
    return first;
  }
  LIST* first = node->next_;
  node->next_ = nullptr;
  tail_ = node;
  return first;
}

LIST* TLIST::SnipAfter() { return SnipAfter(marker_); }

// Takes the nodes behind before, up to and including last. In A B C D, before = A and last = C
// return B C and leave A D. A range reaching the tail goes to SnipAfter, which also resets the
// tail.
LIST* TLIST::SnipRange(LIST* before, LIST* last) {
  if (last == nullptr || last == tail_) return SnipAfter(before);
  LIST* first = before != nullptr ? before->next_ : head_;
  if (before != nullptr) before->next_ = last->next_;
  else head_ = last->next_;
  last->next_ = nullptr;
  if (head_ == nullptr) head_ = tail_ = marker_ = nullptr;
  return first;
}

int TLIST::Reattach(LIST* first, LIST* last) {
  if (first == nullptr) return 0;
  if (last == nullptr) {
    last = first;
    while (last->next_ != nullptr) last = last->next_;
  } else {
    // Cuts whatever still followed last, since it becomes the new tail and the tail's link must be
    // null.
    last->next_ = nullptr;
  }
  if (tail_ == nullptr) head_ = first;
  else tail_->next_ = first;
  tail_ = last;
  return 1;
}

int TLIST::ReattachRange(LIST* after, LIST* first, LIST* last) {
  if (first == nullptr) return 0;
  // Also catches an empty list with a null after, as both are null then. The branches below can
  // thus leave the tail untouched.
  if (after == tail_) return Reattach(first, last);
  if (last == nullptr) {
    last = first;
    while (last->next_ != nullptr) last = last->next_;
  }
  if (after == nullptr) {
    last->next_ = head_;
    head_ = first;
  } else {
    last->next_ = after->next_;
    after->next_ = first;
  }
  return 1;
}

QUEUE::~QUEUE() = default;
int QUEUE::Add(void* item) { return AddToList(item); }
void* QUEUE::Remove() {
  // GetFirst puts the marker on the head, and DeleteFirst clears it again with the node, so
  // removing an item ends any walk in progress.
  void* item = GetFirst();
  if (item != nullptr) DeleteFirst();
  return item;
}

STACK::~STACK() = default;
int STACK::Push(void* item) { return AddToFront(item); }
void* STACK::Pop() {
  void* item = GetFirst();
  if (item != nullptr) DeleteFirst();
  return item;
}
// Peeking moves the marker to the head too.
void* STACK::GetTop() { return GetFirst(); }
