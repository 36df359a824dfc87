// Utilix base layer: diagnostics stub, exception records, pooled allocation, argument lists, pointer probes.
// Nothing in the library throws; failures come back as 0, null or -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "smartheap.h"

#define UTX_API __attribute__((visibility("default")))
// Members that only the library itself calls: kept out of the exported set.
#define UTX_LOCAL __attribute__((visibility("hidden")))

// Diagnostic output is compiled out: every member does nothing. The virtual table holds the four
// output operations in this order and nothing else (the destructor is not virtual), as clients built
// against the class expect.
class UTX_API DEBUG {
 public:
  DEBUG();
  explicit DEBUG(std::ostream& stream);
  explicit DEBUG(char* fileName);
  DEBUG(const DEBUG& other);
  ~DEBUG();
  DEBUG& operator=(const DEBUG& other);

  virtual void Error(char* format, ...);
  virtual void DevMessageA(char* format, ...);
  virtual void DevMessageB(char* format, ...);
  virtual void DevMessageC(char* format, ...);

  int Where();
  int Where(std::ostream& stream);
  int Where(char* fileName);
  void Flush();
  void Close();
  void Message(char* format, ...);
};

// Exception records offered to clients; the library never raises them.
class UTX_API EXCEPTIONBASE {
 public:
  EXCEPTIONBASE();
  EXCEPTIONBASE(char* file, int line);
  EXCEPTIONBASE(const EXCEPTIONBASE& other);
  EXCEPTIONBASE& operator=(const EXCEPTIONBASE& other);
  char* GetFile() const;
  int GetLine() const;

 protected:
  char* file_;  // source file name, not owned
  int line_;
};

class UTX_API OUTTAMEM : public EXCEPTIONBASE {
 public:
  OUTTAMEM();
  OUTTAMEM(char* file, int line);
  OUTTAMEM(const OUTTAMEM& other);
  OUTTAMEM& operator=(const OUTTAMEM& other);
};

class UTX_API CRAPPEDOUT : public EXCEPTIONBASE {
 public:
  CRAPPEDOUT();
  CRAPPEDOUT(char* file, int line);
  CRAPPEDOUT(const CRAPPEDOUT& other);
  CRAPPEDOUT& operator=(const CRAPPEDOUT& other);
};

// Allocation base: blocks from the library's default pool or from a given pool.
class UTX_API MEMCOUNT {
 public:
  MEMCOUNT() = default;
  MEMCOUNT(const MEMCOUNT& other) = default;
  MEMCOUNT& operator=(const MEMCOUNT& other);

  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, MEM_POOL pool) noexcept;
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* alloc(std::size_t size);
  static void* smartalloc(std::size_t size, MEM_POOL pool);
  static void dealloc(void* block, std::size_t size);
  static int32_t GetCount();     // counting is compiled out: 0
  static int32_t GetTotalMem();  // 0

 private:
  int32_t count_ = 0;
};

// The shared pool for small temporary objects (list nodes, lists).
class UTX_API cTempMemPool {
 public:
  cTempMemPool() = default;
  cTempMemPool(const cTempMemPool& other) = default;
  cTempMemPool& operator=(const cTempMemPool& other);
  static MEM_POOL GetPool();
  static void InitPool(uint16_t blockSize, uint32_t pageSize);
  static MEM_POOL tmpMemPool;

 private:
  int32_t state_ = 0;
};

UTX_API extern cTempMemPool TempMemPool;

// Placement form: a block from `pool` (null: the library's default pool), retried while the new handler
// lets it; null when memory runs out.
UTX_API void* operator new(std::size_t size, MEM_POOL pool) noexcept;

UTX_API MEM_POOL MP_InitPool(uint16_t blockSize, uint32_t pageSize);
UTX_API MEM_BOOL MP_CheckPool(MEM_POOL pool);
UTX_API MEM_BOOL MP_FreePool(MEM_POOL pool);
UTX_API MEM_SIZE MP_ShrinkPool(MEM_POOL pool);
UTX_API void* MP_Malloc(std::size_t size, MEM_POOL pool);
UTX_API void* MP_Calloc(std::size_t count, std::size_t size, MEM_POOL pool);
UTX_API void* MP_Realloc(void* block, std::size_t size);
UTX_API char* MP_Strdup(const char* text, MEM_POOL pool);
UTX_API MEM_BOOL MP_Free(void* block);
UTX_API MEM_POOL MP_InitPoolFS(uint16_t blockSize, uint32_t count);
UTX_API void* MP_MallocFS(MEM_POOL pool);
UTX_API MEM_BOOL MP_FreeFS(void* block);

// Resizes a block of the default pool (null: a new block; size 0: frees it and answers null). On failure
// null is answered and the old block stays valid.
UTX_API void* GrowMem(void* block, std::size_t size);

// Splits a command line into a NULL-terminated list (element -1 holds the private copy of the text).
// The caller gives the list back with DestroyArgList.
UTX_API char** MakeArgList(char* string, int* count);
UTX_API void DestroyArgList(char** list);

// 1 when the memory (or code) at p is mapped with the needed access, else 0. Never touches the memory.
UTX_API int ValidReadPtr(void* p, unsigned n);
UTX_API int ValidWritePtr(void* p, unsigned n);
UTX_API int ValidFuncPtr(int (*fn)());
