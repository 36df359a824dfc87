// Shared pieces of the kernel stand-in: the path model, the counted file operations, error mapping.
#pragma once

#include "win32/kernel.h"

#include <sys/types.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace w32 {

// ---- Path model ----
// A path resolved for use: its full Windows form and the Linux path that is opened.
struct ResolvedPath {
  std::string windows;  // "C:\dir\name" or "\\server\share\dir\name"; a plain Linux path stays as it is
  std::string native;  // the Linux path
};

// Resolves a path; on failure answers false with the Windows error in *error.
bool Resolve(const char* path, ResolvedPath& out, DWORD* error);

// Resolves and sets the last error on failure.
bool ResolveOrFail(const char* path, ResolvedPath& out);

// The error for a name that does not exist: "file not found" when its directory exists, else "path not found".
DWORD MissingError(const std::string& native);

// Copies `text` into a caller buffer with the Windows convention: the length without the terminator,
// or the size needed (with it) when `size` is too small.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size);

// The Windows directory as a full Windows path (no final backslash unless it is a root).
std::string WindowsDirectory();

// ---- Counted file operations (fault injection and the open-file count) ----
// Each answers as the Linux call does: -1 with errno on failure.
int FileOpen(const char* linuxPath, int flags, mode_t mode);
int FileDup(int fd);
ssize_t FileRead(int fd, void* buffer, size_t count);
ssize_t FileWrite(int fd, const void* buffer, size_t count);
off_t FileSeek(int fd, off_t offset, int whence);
int FileClose(int fd);

// ---- Handles ----
// Objects behind handles live in a table; a handle is a small token of the slot and its reuse count, so a
// closed, forged or foreign handle is recognised and refused instead of followed.
template <typename T>
class HandleTable {
 public:
  explicit HandleTable(uint32_t tag) : tag_(tag) {}
  HANDLE Add(T value) {
    std::lock_guard<std::mutex> hold(lock_);
    size_t i = 0;
    while (i < slots_.size() && slots_[i].used) ++i;
    if (i == slots_.size()) {
      if (i >= kSlots) return INVALID_HANDLE_VALUE;
      slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.used = true;
    s.reuse = (s.reuse + 1) & 0xfff;
    s.value = std::move(value);
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(tag_ << 28 | s.reuse << 16 | (i + 1)));
  }
  // Runs `f` on the object behind a live handle; false for anything else.
  template <typename F>
  bool With(HANDLE h, F&& f) {
    std::lock_guard<std::mutex> hold(lock_);
    Slot* s = Find(h);
    if (s == nullptr) return false;
    f(s->value);
    return true;
  }
  bool Remove(HANDLE h, T& out) {
    std::lock_guard<std::mutex> hold(lock_);
    Slot* s = Find(h);
    if (s == nullptr) return false;
    out = std::move(s->value);
    s->value = T{};
    s->used = false;
    return true;
  }

 private:
  static constexpr size_t kSlots = 0xffff;
  struct Slot {
    T value{};
    uint32_t reuse = 0;
    bool used = false;
  };
  Slot* Find(HANDLE h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v >> 28 != tag_) return nullptr;
    size_t i = (v & 0xffff) - 1;
    if (i >= slots_.size() || !slots_[i].used || slots_[i].reuse != ((v >> 16) & 0xfff)) return nullptr;
    return &slots_[i];
  }
  uint32_t tag_;
  std::mutex lock_;
  std::vector<Slot> slots_;
};

// ---- Errors ----
// The Windows error for an errno value; `writing` picks ERROR_WRITE_FAULT over ERROR_READ_FAULT for EIO.
DWORD ErrorFromErrno(int error, bool writing = false);
// Sets the last error from errno and answers `result`.
template <typename T>
T FailErrno(T result, bool writing = false) {
  SetLastError(ErrorFromErrno(errno, writing));
  return result;
}
template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// ASCII case-insensitive comparison, as Windows compares file, section and key names.
bool EqualNoCase(const std::string& a, const std::string& b);
int CompareNoCase(const char* a, const char* b);

}  // namespace w32
