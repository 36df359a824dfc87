// Diagnostics stub, exception records, argument lists and pointer probes.
#include "internal.h"
#include "utx_base.h"
#include <windows.h>

#include <cstring>

DEBUG::DEBUG() = default;
DEBUG::DEBUG(std::ostream&) {}
DEBUG::DEBUG(char*) {}
DEBUG::DEBUG(const DEBUG&) {}
DEBUG::~DEBUG() = default;
DEBUG& DEBUG::operator=(const DEBUG&) { return *this; }
void DEBUG::Error(char*, ...) {}
void DEBUG::DevMessageA(char*, ...) {}
void DEBUG::DevMessageB(char*, ...) {}
void DEBUG::DevMessageC(char*, ...) {}
int DEBUG::Where() { return 1; }
int DEBUG::Where(std::ostream&) { return 1; }
int DEBUG::Where(char*) { return 1; }
void DEBUG::Flush() {}
void DEBUG::Close() {}
void DEBUG::Message(char*, ...) {}

EXCEPTIONBASE::EXCEPTIONBASE() : file_(nullptr), line_(0) {}
// Only the pointer is stored and copies share it, so the text must outlive every record made from
// it; a string literal does.
EXCEPTIONBASE::EXCEPTIONBASE(char* file, int line) : file_(file), line_(line) {}
EXCEPTIONBASE::EXCEPTIONBASE(const EXCEPTIONBASE& other) = default;
EXCEPTIONBASE& EXCEPTIONBASE::operator=(const EXCEPTIONBASE& other) = default;
char* EXCEPTIONBASE::GetFile() const { return file_; }
int EXCEPTIONBASE::GetLine() const { return line_; }

OUTTAMEM::OUTTAMEM() = default;
OUTTAMEM::OUTTAMEM(char* file, int line) : EXCEPTIONBASE(file, line) {}
OUTTAMEM::OUTTAMEM(const OUTTAMEM& other) = default;
OUTTAMEM& OUTTAMEM::operator=(const OUTTAMEM& other) = default;

CRAPPEDOUT::CRAPPEDOUT() = default;
CRAPPEDOUT::CRAPPEDOUT(char* file, int line) : EXCEPTIONBASE(file, line) {}
CRAPPEDOUT::CRAPPEDOUT(const CRAPPEDOUT& other) = default;
CRAPPEDOUT& CRAPPEDOUT::operator=(const CRAPPEDOUT& other) = default;

namespace {

// Unlike isspace, this does not depend on the locale and accepts negative char values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Cuts a private copy into words in place: each argument points into that copy, so the caller's
// string stays untouched and one free releases all the text. Null or blank input gives null and a
// count of 0.
char** MakeArgList(char* string, int* count) {
  int dummy;
  if (count == nullptr) count = &dummy;
  *count = 0;
  if (string == nullptr) return nullptr;
  std::size_t len = std::strlen(string);
  std::size_t k = 0;
  while (k < len && isBlank(string[k])) ++k;
  if (k == len) return nullptr;

  auto* copy = static_cast<char*>(MP_Malloc(len + 1, nullptr));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, string, len + 1);
  char* end = copy + len;

  // Block layout: [copy][arg 0] ... [arg n-1][NULL]; capacity counts argument slots.
  char** block = nullptr;
  int capacity = 0;
  int n = 0;
  char* p = copy;
  while (p < end) {
    while (p < end && isBlank(*p)) ++p;
    if (p >= end) break;
    char* start;
    char* next;  // where the walk goes on
    // As the very last character, a quote is an ordinary one-character word.
    if ((*p == '"' || *p == '\'') && p + 1 < end) {
      const char quote = *p;
      start = p + 1;
      char* w = start;
      for (;;) {
        if (w >= end) {  // never closed: runs to the end
          next = end;
          break;
        }
        // A quote closes only before a blank or the end, so 'it's here' is one argument, it's
        // here. The blank behind it is consumed too, hence w + 2.
        if (*w == quote && (w + 1 >= end || isBlank(w[1]))) {
          *w = 0;
          if (w + 1 < end) w[1] = 0;
          next = w + 2;
          break;
        }
        // Dropping the backslash moves the quote to w, and the ++w below steps over it, so it
        // stays as text and cannot close the argument.
        if (*w == '\\' && w + 1 < end && w[1] == quote) {
          std::memmove(w, w + 1, static_cast<std::size_t>(end - w));  // the terminator moves too
          --end;
        }
        ++w;
      }
    } else {
      start = p;
      char* w = p;
      while (w < end && !isBlank(*w)) ++w;
      *w = 0;
      next = w + 1;
    }
    // Empty arguments such as "" are dropped and not counted.
    if (*start != 0) {
      // Two slots beyond the capacity hold the copy and the final NULL: the first block has 4
      // pointers for 2 arguments, and the third argument grows it to 6.
      if (n == capacity) {
        int grown = capacity + 2;
        auto* bigger = static_cast<char**>(
            block == nullptr ? MP_Malloc(sizeof(char*) * (grown + 2), nullptr)
                             : MP_Realloc(block, sizeof(char*) * (grown + 2)));
        if (bigger == nullptr) {
          if (block != nullptr) MP_Free(block);
          MP_Free(copy);
          return nullptr;
        }
        block = bigger;
        capacity = grown;
      }
      block[1 + n++] = start;
      ++*count;
    }
    p = next;
  }
  if (n == 0) {
    MP_Free(copy);
    *count = 0;
    return nullptr;
  }
  block[0] = copy;
  block[1 + n] = nullptr;
  return block + 1;
}

void DestroyArgList(char** list) {
  if (list == nullptr) return;
  // The text pointer sits inside the block, so it must be read and freed before the block itself.
  MP_Free(list[-1]);
  MP_Free(list - 1);
}

// Null is refused before the probe, so it fails even when n is 0.
int ValidReadPtr(void* p, unsigned n) { return p != nullptr && !IsBadReadPtr(p, n) ? 1 : 0; }
int ValidWritePtr(void* p, unsigned n) { return p != nullptr && !IsBadWritePtr(p, n) ? 1 : 0; }
int ValidFuncPtr(int (*fn)()) {
  return fn != nullptr && !IsBadCodePtr(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn))) ? 1 : 0;
}
