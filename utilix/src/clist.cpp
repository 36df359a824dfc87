/*
 * Appends go to the tail chunk, and every chunk before it counts as full, so an index splits into
 * chunk and slot by plain division. The walking calls share one cursor, current_ and position_,
 * which names the slot GetNext reads next; indexed reads and deletions can move it too. In
 * reference mode a slot holds a pointer to an item the list does not free; in inline mode the slot
 * is the record itself, and changing or deleting single elements is refused.
 */
#include "internal.h"
#include "utx_clist.h"

#include <cstring>
#include <new>

CHUNK::CHUNK() : next(nullptr), block(nullptr) {}

CLIST::CLIST(int chunkSize, char inlineFlag, int elementSize)
    : head_(nullptr), tail_(nullptr), current_(nullptr), count_(0), chunkSize_(chunkSize < 1 ? 1 : chunkSize),
      tailFill_(0), position_(0), elementSize_(elementSize), inline_(inlineFlag) {
  // A reference slot must hold a whole pointer, so smaller sizes are widened.
  if (!inline_ && elementSize_ < static_cast<int>(sizeof(void*))) elementSize_ = sizeof(void*);
  if (elementSize_ < 1) elementSize_ = 1;
}

CLIST::~CLIST() { KillList(nullptr); }

// A chunk with its zero-filled block, or null; a chunk is linked only once its block exists.
CHUNK* CLIST::newChunk() {
  void* mem = MP_Malloc(sizeof(CHUNK), nullptr);
  if (mem == nullptr) return nullptr;
  auto* c = new (mem) CHUNK;
  c->block = MP_Calloc(static_cast<std::size_t>(chunkSize_), static_cast<std::size_t>(elementSize_), nullptr);
  if (c->block == nullptr) {
    MP_Free(c);
    return nullptr;
  }
  // The fill of the new tail is left to the caller: AddToList sets 0, AddChunkIfNeeded a full
  // chunk.
  if (tail_ == nullptr) head_ = c;
  else tail_->next = c;
  tail_ = c;
  if (current_ == nullptr) current_ = c;
  return c;
}

int CLIST::used(const CHUNK* c) const { return c == tail_ ? tailFill_ : chunkSize_; }

// An inline answer is the slot's address, which stays valid while the list grows because chunks
// never move; otherwise it is the stored pointer.
void* CLIST::element(CHUNK* c, int slot) const {
  char* p = static_cast<char*>(c->block) + static_cast<std::size_t>(slot) * elementSize_;
  return inline_ ? static_cast<void*>(p) : *reinterpret_cast<void**>(p);
}

CHUNK* CLIST::chunkOf(int n) const {
  CHUNK* c = head_;
  // With chunks of 4, index 9 takes two steps and lies in slot 1.
  for (int k = n / chunkSize_; k > 0 && c != nullptr; --k) c = c->next;
  return c;
}

int CLIST::AddToList(void* item) {
  if (tail_ == nullptr || tailFill_ >= chunkSize_) {
    if (newChunk() == nullptr) return 0;
    tailFill_ = 0;
  }
  // Inline mode ignores item: the call only reserves a zeroed record, which can be filled through
  // the address GetLast answers.
  if (!inline_) {
    char* slot = static_cast<char*>(tail_->block) + static_cast<std::size_t>(tailFill_) * elementSize_;
    *reinterpret_cast<void**>(slot) = item;
  }
  ++tailFill_;
  ++count_;
  return 1;
}

uint32_t CLIST::SizeOfList() const { return count_; }

void* CLIST::GetFirst() {
  current_ = head_;
  // The cursor is already past the first element, so GetNext goes on with the second; GetNth and
  // GetLast stay on their element, and GetNext answers it again.
  position_ = 1;
  return count_ > 0 ? element(head_, 0) : nullptr;
}

void* CLIST::GetNth(int n) {
  if (n < 0 || static_cast<uint32_t>(n) >= count_) return nullptr;
  current_ = chunkOf(n);
  position_ = n % chunkSize_;
  return element(current_, position_);
}

// The walk ends after the last element in use: the free slots of the tail chunk are not elements.
void* CLIST::GetNext() {
  if (current_ == nullptr) return nullptr;
  void* result = nullptr;
  if (position_ >= chunkSize_ && current_->next != nullptr) {
    current_ = current_->next;
    position_ = 0;
  }
  if (position_ < used(current_)) result = element(current_, position_);
  ++position_;
  return result;
}

// Steps back over what GetNext answered: past the last element in use that is nothing.
void* CLIST::GetPrevious() {
  if (current_ == nullptr) return nullptr;
  if (position_ <= 0) {
    if (current_ == head_) return nullptr;
    // There are no back links, so the previous chunk is sought from the head; being full, it is
    // entered from its end.
    CHUNK* c = head_;
    while (c->next != current_) c = c->next;
    current_ = c;
    position_ = chunkSize_;
  }
  --position_;
  return position_ < used(current_) ? element(current_, position_) : nullptr;
}

void* CLIST::GetLast() {
  if (count_ == 0 || tail_ == nullptr) return nullptr;
  current_ = tail_;
  position_ = tailFill_ - 1;
  return element(tail_, position_);
}

void* CLIST::GetCurrent() {
  if (current_ == nullptr) return nullptr;
  if (position_ >= chunkSize_ && current_->next != nullptr) {
    current_ = current_->next;
    position_ = 0;
  }
  return position_ >= 0 && position_ < used(current_) ? element(current_, position_) : nullptr;
}

void CLIST::Reset() {
  position_ = 0;
  current_ = head_;
}

int CLIST::GetCurrentIndex() const {
  int chunks = 0;
  for (CHUNK* c = head_; c != nullptr && c != current_; c = c->next) ++chunks;
  return chunks * chunkSize_ + position_;
}

int CLIST::ChangeNth(int n, void* item) {
  if (inline_ || n < 0 || static_cast<uint32_t>(n) >= count_) return 0;
  CHUNK* c = chunkOf(n);
  char* slot = static_cast<char*>(c->block) + static_cast<std::size_t>(n % chunkSize_) * elementSize_;
  *reinterpret_cast<void**>(slot) = item;
  return 1;
}

int CLIST::ChangeLast(void* item) {
  if (inline_ || count_ == 0) return 0;
  GetLast();
  return ChangeNth(static_cast<int>(count_) - 1, item);
}

int CLIST::DeleteNth(int n) {
  // Only the reference is cleared: the gap stays, and the count and later indexes do not change.
  if (!ChangeNth(n, nullptr)) return 0;
  current_ = chunkOf(n);
  position_ = n % chunkSize_;
  return 1;
}

int CLIST::DeleteLast() {
  if (inline_ || count_ == 0) return 0;
  ChangeNth(static_cast<int>(count_) - 1, nullptr);
  --tailFill_;
  --count_;
  // With chunks of 4, deleting the fifth element frees the second chunk; the first becomes a full
  // tail and the cursor goes to its slot 0, wherever it was.
  if (tailFill_ == 0) {
    CHUNK* gone = tail_;
    CHUNK* prev = nullptr;
    for (CHUNK* c = head_; c != gone; c = c->next) prev = c;
    if (prev != nullptr) prev->next = nullptr;
    else head_ = nullptr;
    tail_ = current_ = prev;
    tailFill_ = prev != nullptr ? chunkSize_ : 0;
    position_ = 0;
    MP_Free(gone->block);
    MP_Free(gone);
  }
  return 1;
}

int CLIST::KillList(void (*fn)(void*)) {
  CHUNK* c = head_;
  while (c != nullptr) {
    CHUNK* next = c->next;
    // Slots cleared by DeleteNth reach fn as null. used() needs tail_ and tailFill_, so they are
    // reset only after the loop.
    if (fn != nullptr)
      for (int i = 0; i < used(c); ++i) fn(element(c, i));
    MP_Free(c->block);
    MP_Free(c);
    c = next;
  }
  head_ = tail_ = current_ = nullptr;
  count_ = 0;
  tailFill_ = 0;
  position_ = 0;
  return 1;
}

void CLIST::AddChunkIfNeeded() {
  if (current_ != nullptr && !(position_ >= chunkSize_ && current_ == tail_)) return;
  // The old tail now counts as full: with chunks of 4 and 6 elements, 2 missing and 4 new slots
  // make the count 12, three whole chunks.
  const int missing = tail_ != nullptr ? chunkSize_ - tailFill_ : 0;  // slots the old tail leaves unused
  if (newChunk() == nullptr) return;
  count_ += static_cast<uint32_t>(missing + chunkSize_);
  tailFill_ = chunkSize_;
}
