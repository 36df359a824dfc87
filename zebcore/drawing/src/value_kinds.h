// The kinds of value that header variables and table fields hold, shared by both families.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ValueKind : uint8_t {
  Point3,      // three doubles
  Point2,      // two doubles
  Real,        // double
  Short,       // 16-bit stored, 32-bit at the accessor
  Long,        // 32-bit
  Byte,        // 8-bit
  String,      // text of at most n characters, copied unchanged
  Word,        // text of at most n characters, cut at the first blank when set
  Name,        // like Word, and upper-cased when set
  Bytes,       // exactly n raw bytes
  DateTime,    // two 32-bit counts: day, milliseconds
  TableIndex,  // 16-bit index of a table entry, also read and written as that entry's name
  CodePage,    // 16-bit code-page number, also read and written as its name
  Length,      // computed length of another text; cannot be set
  Handle,      // 8 handle bytes, most significant first; hexadecimal text at the interface
  Release,     // the drawing's release code itself
  Menu,        // $MENU: the two stored words read and written as one text
  Inert,       // accepted, delivers nothing
};

// The accessor kinds, internal and exported: an accessor moves values of one kind at its interface.
enum class AccKind : uint8_t { Point3, Point2, Real, Short, Long, Byte, String, NameRef, Date, Bytes };
inline constexpr int kAccKindCount = static_cast<int>(AccKind::Bytes) + 1;

// The one kind map of both families: whether an accessor of kind `k` reaches a stored value of kind `v`.
// `flat`: a Point3 that is also moved as a Point2 (x and y; z is kept).
constexpr bool zeb_AccessorTakes(AccKind k, ValueKind v, bool flat = false) {
  using V = ValueKind;
  switch (k) {
    case AccKind::Point3: return v == V::Point3;
    case AccKind::Point2: return v == V::Point2 || (flat && v == V::Point3);
    case AccKind::Real: return v == V::Real;
    case AccKind::Short:
      return v == V::Short || v == V::TableIndex || v == V::CodePage || v == V::Length || v == V::Release;
    case AccKind::Long: return v == V::Long;
    case AccKind::Byte: return v == V::Byte;
    case AccKind::String:
      return v == V::String || v == V::Word || v == V::Name || v == V::Handle || v == V::Menu;
    case AccKind::NameRef: return v == V::TableIndex || v == V::CodePage;
    case AccKind::Date: return v == V::DateTime;
    case AccKind::Bytes: return v == V::Bytes || v == V::Handle;
  }
  return false;
}

// For the rows of both lists: the traits a row may carry (angle(row), fullDecimals(row)) and the
// compile-time lookups of a row by id.
namespace row_traits {
// A real that is an angle: radians in the record, degrees in DXF files.
template <class Row>
constexpr Row angle(Row row) {
  row.angle = true;
  return row;
}
// A value written to DXF files with every decimal.
template <class Row>
constexpr Row fullDecimals(Row row) {
  row.fullDecimals = true;
  return row;
}
// The row of an id in a list, at compile time, or null; and whether the id has a row. The compile-time
// checks ask has() rather than test find() against null: the undefined-behaviour sanitizer's null
// checks keep g++ from folding that test.
template <class Row, std::size_t N>
constexpr const Row* find(const Row (&rows)[N], int32_t id) {
  for (const Row& r : rows)
    if (r.id == id) return &r;
  return nullptr;
}
template <class Row, std::size_t N>
constexpr bool has(const Row (&rows)[N], int32_t id) {
  for (const Row& r : rows)
    if (r.id == id) return true;
  return false;
}
}  // namespace row_traits

// How a value lies in a DWG file (header variables and table records).
enum class DwgCodec : uint8_t {
  Point3, Point2, Real, Int16, Int32, Byte, Text, Raw, Date,
};

// Accessor statuses shared by the header and table families.
enum AccessStatus : int32_t {
  kAccessDone = 0,
  kAccessNotInRelease = 1,
  kAccessUnknown = 2,
  kAccessNoEntry = 3,
  kAccessCrcWarning = 4,
  kAccessCorrected = 5,
};

// A read that delivered its value (status 0, or 4 with the CRC warning).
constexpr bool zeb_Delivered(int32_t status) { return status == kAccessDone || status == kAccessCrcWarning; }

enum AccessDirection : int32_t { kRead = 1, kWrite = 2 };

// Bytes a stored value of the kind takes; texts keep room for their terminator.
constexpr int32_t zeb_StoredSize(ValueKind kind, int32_t capacity) {
  switch (kind) {
    case ValueKind::Point3: return 24;
    case ValueKind::Point2: return 16;
    case ValueKind::Real: return 8;
    case ValueKind::Short:
    case ValueKind::TableIndex:
    case ValueKind::CodePage: return 2;
    case ValueKind::Long: return 4;
    case ValueKind::Byte: return 1;
    case ValueKind::String:
    case ValueKind::Word:
    case ValueKind::Name: return capacity + 1;
    case ValueKind::Bytes: return capacity;
    case ValueKind::DateTime:
    case ValueKind::Handle: return 8;
    default: return 0;  // computed or inert
  }
}

// Copies a text into a field of `capacity` characters the way the field's kind demands: words and names
// stop at the first blank, names are upper-cased. Answers the number of characters stored.
int32_t zeb_StoreText(char* field, int32_t capacity, ValueKind kind, const char* text);
// Delivers a stored text into a caller's buffer of `size` bytes (at most `capacity` characters).
void zeb_DeliverText(char* buffer, int32_t size, const char* field, int32_t capacity);
// Length of a stored text, at most its capacity.
int32_t zeb_StoredTextLength(const char* field, int32_t capacity);
