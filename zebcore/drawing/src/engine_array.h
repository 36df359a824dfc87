// A growable array of plain values on the engine's heap, so that allocation-failure injection reaches it
// and running out of memory is an error the caller reports, never a thrown exception. When growing
// fails the array is marked failed: later additions are dropped and the caller, checking `failed` once
// at the end, never uses a short result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine_memory.h"

template <typename T>
struct EngineArray {
  static_assert(std::is_trivially_copyable_v<T>, "the items are moved with memcpy");

  T* items = nullptr;
  std::size_t count = 0, capacity = 0;
  bool failed = false;

  EngineArray() = default;
  ~EngineArray() { zeb_Free(items); }
  EngineArray(const EngineArray&) = delete;
  EngineArray& operator=(const EngineArray&) = delete;

  // Room for `more` items past the end.
  bool reserve(std::size_t more) {
    if (failed) return false;
    if (capacity - count >= more) return true;
    const std::size_t want = std::max({count + more, capacity * 2, std::max<std::size_t>(256 / sizeof(T), 1)});
    auto* grown = static_cast<T*>(want <= SIZE_MAX / sizeof(T) ? zeb_Realloc(items, want * sizeof(T)) : nullptr);
    if (!grown) return !(failed = true);
    items = grown;
    capacity = want;
    return true;
  }
  void append(const T* p, std::size_t n) {
    if (n == 0 || !reserve(n)) return;
    std::memcpy(static_cast<void*>(items + count), p, n * sizeof(T));
    count += n;
  }
  void push(const T& v) { append(&v, 1); }

  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
  T& operator[](std::size_t i) { return items[i]; }
  const T& operator[](std::size_t i) const { return items[i]; }
};
