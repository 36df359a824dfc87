// Strings of 8-bit or 16-bit text, owned or referenced, and lists of them.
//
// Results of operator+ are heap objects marked temporary; the next operation that takes one as its
// operand (assignment, Ref, Concat, Insert, operator+=, the P_STRING(P_STRING*) constructor, a further
// operator+) consumes it. Texts keep at most P_STRING::kMaxLength characters; the operations that answer
// a status answer -1 when they had to cut text at that limit.
#pragma once

#include "utx_list.h"

#include <cstdint>

enum P_STORE { P_COPY = 0, P_REFERENCE = 1 };
enum P_CASE { P_EXACT = 0, P_IGNORECASE = 1 };

class UTX_API P_STRING {
 public:
  static constexpr int kMaxLength = 0x8000;

  P_STRING();
  explicit P_STRING(const char* text, P_STORE store = P_COPY);
  explicit P_STRING(const unsigned short* text, P_STORE store = P_COPY);
  explicit P_STRING(P_STRING* other);        // copies, then consumes a temporary
  explicit P_STRING(const P_STRING* other);  // copies, never consumes
  P_STRING(const P_STRING& other);           // copies, never consumes
  explicit P_STRING(char value);
  explicit P_STRING(short value);
  explicit P_STRING(unsigned short value);
  explicit P_STRING(int value);
  explicit P_STRING(unsigned int value);
  explicit P_STRING(long value);
  explicit P_STRING(unsigned long value);
  explicit P_STRING(double value);
  ~P_STRING();

  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, MEM_POOL pool) noexcept;
  static void operator delete(void* block) noexcept;
  static MEM_POOL GetLocalPool();
  static MEM_POOL localPool;
  static double Tools();

  // Dup: owned copy (1, -1 when cut, 0 for no text or no memory). Ref: reference the text.
  int Dup(const char* text);
  int Dup(const unsigned short* text);
  int Dup(const P_STRING* other);
  int Dup(const P_STRING& other);
  void Ref(const char* text);
  void Ref(const unsigned short* text);
  void Ref(P_STRING& other);  // a temporary hands over its text instead of being referenced

  P_STRING& operator=(const char* text);
  P_STRING& operator=(const unsigned short* text);
  P_STRING& operator=(P_STRING& other);
  P_STRING& operator=(const P_STRING& other);
  P_STRING& operator=(char value);
  P_STRING& operator=(short value);
  P_STRING& operator=(unsigned short value);
  P_STRING& operator=(int value);
  P_STRING& operator=(unsigned int value);
  P_STRING& operator=(long value);
  P_STRING& operator=(unsigned long value);
  P_STRING& operator=(double value);

  int Length() const;
  const char* GetASCII();
  unsigned short* GetUnicode();
  operator const char*();
  operator unsigned short*();
  int GetInt();
  double GetDouble();
  void Upper();
  void Lower();

  int Compare(const P_STRING& other, P_CASE mode = P_EXACT) const;
  int Compare(const char* other, P_CASE mode = P_EXACT) const;
  int Compare(const unsigned short* other, P_CASE mode = P_EXACT) const;
  int Compare(const P_STRING& other, int& count, P_CASE mode = P_EXACT) const;
  int Compare(const char* other, int& count, P_CASE mode = P_EXACT) const;
  int Compare(const unsigned short* other, int& count, P_CASE mode = P_EXACT) const;
  int Equal(const P_STRING& other) const;
  int Equal(const char* other) const;
  int Equal(const unsigned short* other) const;
  int KindaEqual(const P_STRING& other) const;
  int KindaEqual(const char* other) const;
  int KindaEqual(const unsigned short* other) const;
  int operator<(const P_STRING& other) const;
  int operator<=(const P_STRING& other) const;
  int operator>(const P_STRING& other) const;
  int operator>=(const P_STRING& other) const;
  int operator==(const P_STRING& other) const;
  int operator!=(const P_STRING& other) const;

  // 1 when text was added, -1 when it was added but cut at the length limit, 0 otherwise.
  int Concat(const char* text);
  int Concat(const unsigned short* text);
  int Concat(const P_STRING& other);
  int Concat(P_STRING& other);
  int operator+=(const char* text);
  int operator+=(const unsigned short* text);
  int operator+=(const P_STRING& other);
  int operator+=(P_STRING& other);
  int operator+=(char value);
  int operator+=(short value);
  int operator+=(unsigned short value);
  int operator+=(int value);
  int operator+=(unsigned int value);
  int operator+=(long value);
  int operator+=(unsigned long value);
  int operator+=(double value);
  int Insert(const char* text, int pos);
  int Insert(const unsigned short* text, int pos);
  int Insert(const P_STRING& other, int pos);
  int Insert(P_STRING& other, int pos);

  P_STRING& operator+(const char* text) const;
  P_STRING& operator+(const unsigned short* text) const;
  P_STRING& operator+(const P_STRING& other) const;
  P_STRING& operator+(P_STRING& other) const;
  P_STRING& operator+(char value) const;
  P_STRING& operator+(short value) const;
  P_STRING& operator+(unsigned short value) const;
  P_STRING& operator+(int value) const;
  P_STRING& operator+(unsigned int value) const;
  P_STRING& operator+(long value) const;
  P_STRING& operator+(unsigned long value) const;
  P_STRING& operator+(double value) const;

  P_STRING* operator()(int index, int count) const;  // a new string the caller deletes, or null
  P_STRING* operator()(int index) const;

  int NextPosInSet(const char* set, int pos) const;
  int NextPosInSet(const P_STRING& set, int pos) const;
  int NextPosInSet(const unsigned short* set, int pos) const;
  int NextPosNotInSet(const char* set, int pos) const;
  int NextPosNotInSet(const P_STRING& set, int pos) const;
  int NextPosNotInSet(const unsigned short* set, int pos) const;
  int LastPosInSet(const char* set, int pos) const;
  int LastPosInSet(const P_STRING& set, int pos) const;
  int LastPosInSet(const unsigned short* set, int pos) const;
  int LastPosNotInSet(const char* set, int pos) const;
  int LastPosNotInSet(const P_STRING& set, int pos) const;
  int LastPosNotInSet(const unsigned short* set, int pos) const;

 private:
  enum P_CLEANUP { P_LEAVE = 0, P_FORGET = 1, P_RELEASE = 2 };
  static constexpr uint8_t kTemporary = 0x80;
  friend struct PStringAccess;

  bool wide() const { return (flags_ & 0x7f) == 2 || (flags_ & 0x7f) == 8; }
  UTX_LOCAL void cleanup(P_CLEANUP how);
  UTX_LOCAL int assign(const void* text, bool wideText, P_STORE store);
  UTX_LOCAL int append(const void* text, bool wideText, int pos);
  UTX_LOCAL int insertString(const P_STRING& other, int pos);
  UTX_LOCAL int consumeAfter(P_STRING& other, int result);
  UTX_LOCAL P_STRING& plus() const;

  uint8_t flags_;
  char* text8_;
  unsigned short* text16_;
};

// s with the first occurrence of sub removed, as a new string the caller deletes.
UTX_API P_STRING* PStrDelete(const P_STRING* s, const P_STRING* sub);
UTX_API P_STRING* PStrDelete(const P_STRING* s, const char* sub);

UTX_API extern P_STRING P_NOTHING;
UTX_API extern P_STRING P_1SPACE;
UTX_API extern P_STRING P_Quote;
UTX_API extern P_STRING P_Backslash;
UTX_API extern P_STRING P_Tools;

// A list of string references; it owns its strings only through DeleteEverything.
class UTX_API P_STRINGLIST : public TLIST {
 public:
  P_STRINGLIST() = default;
  P_STRINGLIST(const P_STRINGLIST& other);
  P_STRINGLIST& operator=(const P_STRINGLIST& other) = default;
  ~P_STRINGLIST() override;
  TLIST* NewList() override;
  MEM_POOL GetMemPool() override;

  int AddToList(P_STRING* s);
  int AddToList(P_STRING* s, int n);
  int AddToList(void* s, LIST* node);
  int AddToFront(P_STRING* s);
  int DeleteFromList(P_STRING* s);
  P_STRINGLIST* DuplicateList();
  P_STRING* Replace(LIST* node, P_STRING* s);
  P_STRING* GetFirst();
  P_STRING* GetNext();
  P_STRING* GetNext(P_STRING* s);
  P_STRING* GetNext(LIST* node);
  P_STRING* GetPrevious();
  P_STRING* GetPrevious(P_STRING* s);
  P_STRING* GetPrevious(LIST* node);
  P_STRING* GetLast();
  P_STRING* GetNth(int n);
  P_STRING* GetCurrent();
  P_STRING* GetCurrent(LIST* node);
  int Reset();
  int Reset(LIST* node);
  int Merge(P_STRINGLIST* other);
  void DeleteEverything();
};
