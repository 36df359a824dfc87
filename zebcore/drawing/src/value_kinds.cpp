/*
 * Stores texts in fixed fields under the rules of their kind and delivers them cut to the caller's
 * buffer, always terminated when that buffer has room.
 */
#include "value_kinds.h"

#include <cstring>

int32_t zeb_StoreText(char* field, int32_t capacity, ValueKind kind, const char* text) {
  const bool word = kind == ValueKind::Word || kind == ValueKind::Name;
  int32_t n = 0;
  if (text) {
    for (; n < capacity && text[n] != '\0'; ++n) {
      char c = text[n];
      if (word && c == ' ') break;
      if (kind == ValueKind::Name && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      field[n] = c;
    }
  }
  // Zeroes the terminator and unused tail: "AB C" as a Word in capacity 8 gives n = 2 and 7 zero
  // bytes.
  std::memset(field + n, 0, static_cast<std::size_t>(capacity + 1 - n));
  return n;
}

int32_t zeb_StoredTextLength(const char* field, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && field[n] != '\0') ++n;
  return n;
}

void zeb_DeliverText(char* buffer, int32_t size, const char* field, int32_t capacity) {
  if (!buffer || size <= 0) return;
  int32_t n = zeb_StoredTextLength(field, capacity);
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, field, static_cast<std::size_t>(n));
  buffer[n] = '\0';
}
