// A growable array kept as a chain of fixed-size chunks (item references or inline records), and a
// tokenizer that reads words, numbers, vectors and line rests from a string.
#pragma once

#include "utx_string.h"

class UTX_API CHUNK {
 public:
  CHUNK();
  CHUNK* next;
  void* block;  // chunk-size slots
};

class UTX_API CLIST {
 public:
  CLIST(int chunkSize, char inlineFlag, int elementSize);
  CLIST(const CLIST&) = delete;  // the chunks belong to one list
  CLIST& operator=(const CLIST&) = delete;
  ~CLIST();

  int AddToList(void* item);
  uint32_t SizeOfList() const;
  void* GetFirst();
  void* GetNth(int n);
  void* GetNext();
  void* GetPrevious();
  void* GetLast();
  void* GetCurrent();
  void Reset();
  int GetCurrentIndex() const;
  int ChangeNth(int n, void* item);
  int ChangeLast(void* item);
  int DeleteNth(int n);
  int DeleteLast();
  int KillList(void (*fn)(void*));
  void AddChunkIfNeeded();

 private:
  UTX_LOCAL CHUNK* newChunk();
  UTX_LOCAL int used(const CHUNK* c) const;  // slots in use in that chunk
  UTX_LOCAL void* element(CHUNK* c, int slot) const;
  UTX_LOCAL CHUNK* chunkOf(int n) const;

  CHUNK* head_;
  CHUNK* tail_;
  CHUNK* current_;
  uint32_t count_;
  int32_t chunkSize_;
  int32_t tailFill_;
  int32_t position_;
  int32_t elementSize_;
  char inline_;
};

class UTX_API cParseString {
 public:
  explicit cParseString(const P_STRING& text);
  cParseString(const cParseString& other) = default;
  cParseString& operator=(const cParseString& other);

  // The next word as a new string the caller deletes, or null at the end. With starts the word begins
  // after a start character; with terminators it ends before one not preceded by an escape character.
  P_STRING* GetNextWord(P_STRING* starts, P_STRING* terminators, P_STRING* escapes);
  int GetNextInt(int* out);
  int GetNextLong(long* out);
  int GetNextDouble(double* out);
  // "(a,b,c,d)": up to four components, each a new string the caller deletes; the number read.
  int GetNextVector(P_STRING** a, P_STRING** b, P_STRING** c, P_STRING** d);
  P_STRING* GetRemainder(int skipWhite);

 private:
  UTX_LOCAL P_STRING* word(int from, int to) const;

  const P_STRING* text_;
  int32_t length_;
  int32_t position_;
};
