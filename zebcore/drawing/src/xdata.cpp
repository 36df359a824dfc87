/*
 * Keeps a list of typed extended-data items packed one after another in a growing byte array: a
 * code byte (group minus 1000), a length byte for texts and binary chunks, then the value. The put
 * functions fill an XdataItem, encode it and place the bytes at the cursor or the end; the get
 * functions decode the item at the cursor and check its group. They share the buffer's cursor,
 * next and used, where next equal to cursor means there is no current item. To walk the list,
 * rewind, handle the current item, then call zeb_NextXdata until it answers 0.
 */
#include "xdata.h"

#include <cstring>

#include "engine_memory.h"
#include "entity_drawing.h"
#include "errors.h"
#include "stream.h"

namespace {

// Kinds of item by group, and how many value bytes follow the code byte (-1: a length byte says).
enum class Kind { None, String, App, Control, Layer, Binary, Handle, Point, Real, Short, Long };

// Both directions go through this map, so encode and decodeAt agree on an item's layout. A group
// that maps to None is neither stored nor decoded.
Kind kindOf(int group) {
  if (group == 1000) return Kind::String;
  if (group == 1001) return Kind::App;
  if (group == 1002) return Kind::Control;
  if (group == 1003) return Kind::Layer;
  if (group == 1004) return Kind::Binary;
  if (group == 1005) return Kind::Handle;
  if (group >= 1006 && group <= 1039) return Kind::Point;
  if (group >= 1040 && group <= 1059) return Kind::Real;
  if (group >= 1060 && group <= 1070) return Kind::Short;
  if (group == 1071) return Kind::Long;
  return Kind::None;
}

// Must match the sizes encode writes, less the code byte; a mismatch would make decodeAt step to
// the wrong place for the following item.
int fixedValueBytes(Kind kind) {
  switch (kind) {
    case Kind::App: case Kind::Layer: case Kind::Short: return 2;
    case Kind::Control: return 1;
    case Kind::Handle: case Kind::Real: return 8;
    case Kind::Point: return 24;
    case Kind::Long: return 4;
    default: return -1;
  }
}

bool atEnd(const XdataBuffer* b) { return b->cursor >= b->used; }

// Capacity after growing for need bytes: the next multiple of 128 above the old one, then in steps
// of 128 until need fits.
int grownCapacity(int capacity, int need) {
  // The old capacity is rounded up even when it is already a multiple: 128 with need 130 gives
  // 256, and 100 with need 300 goes 128, 256, 384.
  int c = capacity == 0 ? kXdataGrowStep : (capacity / kXdataGrowStep + 1) * kXdataGrowStep;
  while (c < need) c += kXdataGrowStep;
  return c;
}

// The old array is released only after the copy, so a failed allocation leaves the buffer as it
// was. The new capacity must not be below used, and it must fit the 16-bit field.
bool reallocate(XdataBuffer* b, int capacity) {
  auto* data = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(capacity)));
  if (data == nullptr) return false;
  if (b->used > 0) std::memcpy(data, b->data, static_cast<std::size_t>(b->used));
  zeb_Free(b->data);
  b->data = data;
  b->capacity = static_cast<int16_t>(capacity);
  return true;
}

// n bytes at the cursor, growing the array; 0 when the limit or memory stops it.
int writeBytes(XdataBuffer* b, const uint8_t* bytes, int n) {
  // The limit is tested before growing, so a refused write costs no allocation and changes
  // nothing.
  if (n == 0 || b->cursor + n > kXdataLimit) return 0;
  if (b->cursor + n > b->capacity && !reallocate(b, grownCapacity(b->capacity, b->cursor + n))) return 0;
  std::memcpy(b->data + b->cursor, bytes, static_cast<std::size_t>(n));
  b->cursor = static_cast<int16_t>(b->cursor + n);
  if (b->cursor > b->used) b->used = b->cursor;
  return n;
}

// Opens n bytes at the cursor (the bytes from the cursor on move up by n).
bool makeRoom(XdataBuffer* b, int n) {
  // Grows even on an exact fit: with used 100, n 28 and capacity 128 the sum is 128, and the new
  // capacity becomes 256. The caller has already checked the limit.
  if (b->capacity <= b->used + n) {
    int capacity = ((b->used + n) / kXdataGrowStep + 1) * kXdataGrowStep;
    if (!reallocate(b, capacity)) return false;
  }
  // Source and target overlap, hence memmove. The gap still holds old bytes, which the caller must
  // overwrite.
  std::memmove(b->data + b->cursor + n, b->data + b->cursor, static_cast<std::size_t>(b->used - b->cursor));
  b->used = static_cast<int16_t>(b->used + n);
  return true;
}

// Closes the gap of n bytes at the cursor. The cursor stays, so it now stands on what followed; n
// must not exceed used minus cursor.
void removeBytes(XdataBuffer* b, int n) {
  std::memmove(b->data + b->cursor, b->data + b->cursor + n, static_cast<std::size_t>(b->used - b->cursor - n));
  b->used = static_cast<int16_t>(b->used - n);
}

template <typename T>
void putLE(uint8_t* out, T value) {
  // Values start one byte after the code byte and so are often unaligned; memcpy copies them
  // without needing alignment.
  std::memcpy(out, &value, sizeof value);  // the engine's coding is little-endian, as is the host
}

template <typename T>
T getLE(const uint8_t* in) {
  T value;
  std::memcpy(&value, in, sizeof value);
  return value;
}

// The item's bytes as they go into the buffer; answers their count.
int encode(const XdataItem* item, uint8_t* out) {
  int g = item->group;
  // The code byte is the offset from 1000, so group 1071 is stored as 71.
  out[0] = static_cast<uint8_t>((g - 1000) & 0xFF);
  switch (kindOf(g)) {
    case Kind::String: case Kind::Binary: {
      // The length must fit one byte and the caller's array of 2 + kXdataMaxValue. The text "ABC"
      // becomes 0, 3, 'A', 'B', 'C', with no terminator, and answers 5.
      int n = item->valueLength > kXdataMaxValue ? kXdataMaxValue : item->valueLength;
      out[1] = static_cast<uint8_t>(n);
      std::memcpy(out + 2, kindOf(g) == Kind::String ? static_cast<const void*>(item->text) : item->bytes,
                  static_cast<std::size_t>(n));
      return 2 + n;
    }
    case Kind::App: case Kind::Short: putLE<int16_t>(out + 1, item->shortValue); return 3;
    case Kind::Layer: putLE<int16_t>(out + 1, static_cast<int16_t>(item->layer)); return 3;
    // Any character other than '{' is stored as 1 and reads back as '}'.
    case Kind::Control: out[1] = item->control == '{' ? 0 : 1; return 2;
    case Kind::Handle: std::memcpy(out + 1, item->handle, 8); return 9;
    case Kind::Point:
      for (int i = 0; i < 3; ++i) putLE<double>(out + 1 + 8 * i, item->point[i]);
      return 25;
    case Kind::Real: putLE<double>(out + 1, item->real); return 9;
    case Kind::Long: putLE<int32_t>(out + 1, item->longValue); return 5;
    case Kind::None: break;
  }
  return 0;  // groups outside 1000..1071 have no coding
}

// Decodes the item at the cursor into item (or a scratch one) and makes it current.
bool decodeAt(XdataBuffer* b, XdataItem* item) {
  // All checks come before the first write to the item or the buffer, so a failed decode leaves
  // item, group and next untouched. Callers that need next to show the failure set it themselves.
  if (b == nullptr || atEnd(b)) return false;
  const uint8_t* p = b->data + b->cursor;
  int left = b->used - b->cursor;
  int group = 1000 + p[0];
  Kind kind = kindOf(group);
  if (kind == Kind::None) return false;
  int valueBytes = fixedValueBytes(kind);
  int length;
  if (valueBytes < 0) {
    // A text or chunk needs its length byte inside the used part before p[1] may be read.
    if (left < 2) return false;
    valueBytes = p[1];
    length = 2 + valueBytes;
  } else {
    length = 1 + valueBytes;
  }
  // An item whose stated length runs past used is refused, so the copies below stay within the
  // used bytes. A length byte of 10 needs 12 bytes in all.
  if (length > left) return false;
  XdataItem scratch;
  XdataItem* it = item ? item : &scratch;
  it->group = static_cast<int16_t>(group);
  it->itemLength = static_cast<uint16_t>(length);
  it->valueLength = static_cast<uint16_t>(valueBytes);
  switch (kind) {
    case Kind::String:
      std::memcpy(it->text, p + 2, static_cast<std::size_t>(valueBytes));
      // The stored text has no terminator, so it is added here for callers that treat the text as
      // a C string.
      it->text[valueBytes] = '\0';
      break;
    case Kind::Binary: std::memcpy(it->bytes, p + 2, static_cast<std::size_t>(valueBytes)); break;
    case Kind::App: case Kind::Short: it->shortValue = getLE<int16_t>(p + 1); break;
    case Kind::Layer: it->layer = getLE<int16_t>(p + 1); break;
    case Kind::Control: it->control = p[1] == 0 ? '{' : '}'; break;
    case Kind::Handle: std::memcpy(it->handle, p + 1, 8); break;
    case Kind::Point:
      for (int i = 0; i < 3; ++i) it->point[i] = getLE<double>(p + 1 + 8 * i);
      break;
    case Kind::Real: it->real = getLE<double>(p + 1); break;
    case Kind::Long: it->longValue = getLE<int32_t>(p + 1); break;
    case Kind::None: break;
  }
  // Only group and next change here; the cursor does not move. A real, for example, sets next to
  // cursor + 9.
  b->group = static_cast<int16_t>(group);
  b->next = static_cast<int16_t>(b->cursor + length);
  return true;
}

// After a change the current item is whatever stands at the cursor now; at the end there is none.
void settleCursor(XdataBuffer* b) {
  // Group keeps the value of the last item decoded, so at the end it does not describe a current
  // item.
  if (!decodeAt(b, nullptr)) b->next = b->cursor;
}

// Common path of the put functions. Answers the bytes the item takes, or 0 when nothing was
// stored.
int put(XdataBuffer* b, const XdataItem* item, int mode) {
  if (b == nullptr || item == nullptr) return 0;
  uint8_t bytes[2 + kXdataMaxValue];
  int n = encode(item, bytes);
  if (n == 0) return 0;
  // At the end there is no item to insert before or to replace, so both modes append; this is also
  // how an empty buffer takes its first item.
  if ((mode == kXdataInsert || mode == kXdataReplace) && atEnd(b)) mode = kXdataAppend;
  switch (mode) {
    case kXdataAppend: {
      if (b->used + n > kXdataLimit) return 0;
      int16_t oldCursor = b->cursor;
      // writeBytes works at the cursor, so the cursor moves to the end first and is put back if
      // the write fails. On success it stays at the new end, with no current item.
      b->cursor = b->used;
      if (writeBytes(b, bytes, n) != n) {
        b->cursor = oldCursor;
        return 0;
      }
      b->next = b->cursor;
      return n;
    }
    case kXdataInsert: {
      if (b->used + n > kXdataLimit || !makeRoom(b, n)) return 0;
      std::memcpy(b->data + b->cursor, bytes, static_cast<std::size_t>(n));
      b->cursor = static_cast<int16_t>(b->cursor + n);
      settleCursor(b);  // the item that was current stays current, the new one just before it
      return n;
    }
    case kXdataReplace: {
      // Besides testing the item, this refreshes next, from which the old length is taken on the
      // following line.
      if (!decodeAt(b, nullptr)) return 0;  // nothing decodable to replace
      int old = b->next - b->cursor;
      // Only the difference is moved. Replacing 5 bytes by 9 gives delta 4 and shifts the tail up
      // by 4; replacing 9 by 5 gives -4 and closes 4 bytes. The leftover old bytes are then
      // overwritten.
      int delta = n - old;
      if (b->used + delta > kXdataLimit) return 0;
      if (delta > 0 && !makeRoom(b, delta)) return 0;
      if (delta < 0) removeBytes(b, -delta);
      std::memcpy(b->data + b->cursor, bytes, static_cast<std::size_t>(n));
      // The cursor has not moved, so the new item becomes the current one, unlike after an insert.
      settleCursor(b);
      return n;
    }
    default:
      return 0;  // no other mode changes anything
  }
}

XdataItem makeItem(int group) {
  XdataItem item;
  // Clears the whole item so that no field reaches encode uninitialised. Encode picks the field by
  // group, not by the function that filled it, so the caller's group must suit the value.
  std::memset(&item, 0, sizeof item);
  item.group = static_cast<int16_t>(group);
  return item;
}

// Cuts a text or chunk to what one item holds, reporting the cut.
int cutLength(std::size_t length) {
  if (length <= static_cast<std::size_t>(kXdataMaxValue)) return static_cast<int>(length);
  // The cut is reported through the global error only; the shortened item is still stored and the
  // put function still answers its size.
  zeb_SetGlobalError(kErrStringCut);
  return kXdataMaxValue;
}

// Decodes afresh on each call, so the getters do not advance the cursor but do refresh next and
// group, which is why they take a non-const buffer.
bool currentOfKind(XdataBuffer* b, XdataItem* item, int low, int high) {
  return decodeAt(b, item) && item->group >= low && item->group <= high;
}

}  // namespace

bool zeb_ReserveXdata(XdataBuffer* buffer, int n) {
  // The request is capped at the limit, so success does not promise room for all n bytes. With
  // used 100, n 50 and capacity 100, need is 150 and the array grows to 256.
  const int need = buffer->used + n < kXdataLimit ? buffer->used + n : kXdataLimit;
  return need <= buffer->capacity || reallocate(buffer, grownCapacity(buffer->capacity, need));
}

XdataBuffer* zeb_NewXdataBuffer(int capacity) {
  auto* b = static_cast<XdataBuffer*>(zeb_Calloc(sizeof(XdataBuffer)));
  if (b == nullptr) return nullptr;
  // One step above the limit is the most that makeRoom's rounding can reach, so larger requests
  // are cut to it. A capacity below 1 allocates no array; the first write does that.
  if (capacity > kXdataLimit + kXdataGrowStep) capacity = kXdataLimit + kXdataGrowStep;
  if (capacity >= 1) {
    b->data = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(capacity)));
    if (b->data == nullptr) {
      zeb_Free(b);
      return nullptr;
    }
    b->capacity = static_cast<int16_t>(capacity);
  }
  return b;
}

XdataBuffer* zeb_CloneXdataBuffer(const XdataBuffer* source) {
  if (source == nullptr) return nullptr;
  // The copy's capacity is just the bytes in use, and it starts at its first item whatever the
  // source's position.
  XdataBuffer* b = zeb_NewXdataBuffer(source->used);
  if (b == nullptr) return nullptr;
  if (source->used > 0) std::memcpy(b->data, source->data, static_cast<std::size_t>(source->used));
  b->used = source->used;
  zeb_RewindXdata(b);
  return b;
}

void zeb_FreeXdataBuffer(XdataBuffer* buffer) {
  if (buffer == nullptr) return;
  zeb_Free(buffer->data);
  zeb_Free(buffer);
}

// Makes the first item current, if it decodes. Call it before a walk, since zeb_NextXdata moves on
// from the item at the cursor.
void zeb_RewindXdata(XdataBuffer* buffer) {
  if (buffer == nullptr) return;
  buffer->cursor = 0;
  buffer->itemNumber = 0;
  settleCursor(buffer);
}

// With two items, calls after a rewind answer 1 (item number 1), then 0 at the end (number 2),
// then 1 again back at item 0. A caller must therefore stop at the first 0.
int zeb_NextXdata(XdataBuffer* buffer) {
  if (buffer == nullptr || buffer->used == 0) return 0;
  if (!atEnd(buffer)) {
    // A current item that no longer decodes (next not beyond it) ends the walk instead of looping.
    buffer->cursor = buffer->next > buffer->cursor ? buffer->next : buffer->used;
    ++buffer->itemNumber;
    if (atEnd(buffer)) return 0;
  } else {
    // Already at the end, so the walk starts over from the first item.
    buffer->cursor = 0;
    buffer->itemNumber = 0;
  }
  if (decodeAt(buffer, nullptr)) return 1;
  // Marks the item as not decodable, so that the next call jumps to the end.
  buffer->next = buffer->cursor;
  return 0;
}

// An empty buffer counts as being at the end; a null one does not.
int zeb_IsXdataEnd(const XdataBuffer* buffer) { return buffer != nullptr && atEnd(buffer) ? 1 : 0; }
int zeb_GetXdataSize(const XdataBuffer* buffer) { return buffer ? buffer->used : 0; }
int zeb_GetXdataPosition(const XdataBuffer* buffer) { return buffer ? buffer->itemNumber : -1; }
int zeb_GetXdataGroup(const XdataBuffer* buffer) { return buffer ? buffer->group : 0; }

int zeb_XdataDecodeItem(XdataBuffer* buffer, XdataItem* item) {
  return item != nullptr && decodeAt(buffer, item) ? 1 : 0;
}

int zeb_XdataPut(XdataBuffer* buffer, const XdataItem* item, int mode) { return put(buffer, item, mode); }

// The following item slides under the cursor and becomes current, so a loop that removes must not
// also step on. At the end it still answers 1; test zeb_IsXdataEnd to stop such a loop.
int zeb_RemoveXdataItem(XdataBuffer* buffer) {
  if (buffer == nullptr) return 0;
  if (atEnd(buffer)) return 1;
  // An item that does not decode takes the undecodable rest with it.
  int n = decodeAt(buffer, nullptr) ? buffer->next - buffer->cursor : buffer->used - buffer->cursor;
  removeBytes(buffer, n);
  settleCursor(buffer);
  return 1;
}

// Does not grow the array, so reserve at least n bytes first. A short read leaves the buffer empty
// rather than holding part of an item.
int zeb_ReadXdataFromStream(XdataBuffer* buffer, BinaryStream* stream, int n) {
  if (buffer == nullptr || stream == nullptr || n < 0 || n > buffer->capacity || n > kXdataLimit) return 0;
  int32_t got = n > 0 ? zeb_ReadStream(stream, buffer->data, n) : 0;
  buffer->used = static_cast<int16_t>(got == n ? n : 0);
  // Nothing is decoded here, so next does not yet lead to the second item; rewind before stepping
  // with zeb_NextXdata.
  buffer->cursor = buffer->next = buffer->itemNumber = 0;
  return got == n ? 1 : 0;
}

// Writes all used bytes wherever the cursor stands. An answer of 0 covers both an empty buffer and
// a failed write.
int zeb_WriteXdataToStream(const XdataBuffer* buffer, BinaryStream* stream) {
  if (buffer == nullptr || buffer->used == 0) return 0;
  int32_t written = zeb_WriteStream(stream, buffer->data, buffer->used);
  return written > 0 ? written : 0;
}

int zeb_PutXdataString(XdataBuffer* buffer, const char* text, int group, int mode, DrawingDatabase* database) {
  XdataItem item = makeItem(group);
  if (group == 1001) {
    // An application name is stored as its 16-bit index in the database's table, not as text; a
    // null name stores -1.
    item.shortValue = static_cast<int16_t>(text ? zeb_AppidIndex(database, text, true) : -1);
  } else {
    // A null text becomes an empty one, which still takes two bytes: code and length 0.
    int n = cutLength(text ? std::strlen(text) : 0);
    if (n > 0) std::memcpy(item.text, text, static_cast<std::size_t>(n));
    item.valueLength = static_cast<uint16_t>(n);
  }
  return put(buffer, &item, mode);
}

int zeb_PutXdataShort(XdataBuffer* buffer, int16_t value, int group, int mode) {
  XdataItem item = makeItem(group);
  item.shortValue = value;
  return put(buffer, &item, mode);
}

int zeb_PutXdataLong(XdataBuffer* buffer, int32_t value, int group, int mode) {
  XdataItem item = makeItem(group);
  item.longValue = value;
  return put(buffer, &item, mode);
}

int zeb_PutXdataReal(XdataBuffer* buffer, double value, int group, int mode) {
  XdataItem item = makeItem(group);
  item.real = value;
  return put(buffer, &item, mode);
}

int zeb_PutXdataPoint(XdataBuffer* buffer, const double point[3], int group, int mode) {
  if (point == nullptr) return 0;
  XdataItem item = makeItem(group);
  for (int i = 0; i < 3; ++i) item.point[i] = point[i];
  return put(buffer, &item, mode);
}

int zeb_PutXdataLayer(XdataBuffer* buffer, int32_t layer, int group, int mode) {
  XdataItem item = makeItem(group);
  item.layer = layer;
  return put(buffer, &item, mode);
}

int zeb_PutXdataControl(XdataBuffer* buffer, char control, int group, int mode) {
  XdataItem item = makeItem(group);
  item.control = control;
  return put(buffer, &item, mode);
}

int zeb_PutXdataRawData(XdataBuffer* buffer, int length, const uint8_t* bytes, int group, int mode) {
  if (length < 0 || (length > 0 && bytes == nullptr)) return 0;
  XdataItem item = makeItem(group);
  int n = cutLength(static_cast<std::size_t>(length));
  if (n > 0) std::memcpy(item.bytes, bytes, static_cast<std::size_t>(n));
  item.valueLength = static_cast<uint16_t>(n);
  return put(buffer, &item, mode);
}

int zeb_PutXdataHandle(XdataBuffer* buffer, const uint8_t handle[8], int group, int mode) {
  if (handle == nullptr) return 0;
  XdataItem item = makeItem(group);
  std::memcpy(item.handle, handle, 8);
  return put(buffer, &item, mode);
}

// For an application name the caller's text must have room for kXdataMaxValue + 2 bytes, the size
// passed on below. It is emptied first, so a refused call leaves an empty string.
int zeb_GetXdataString(XdataBuffer* buffer, char* text, DrawingDatabase* database) {
  if (text == nullptr) return 0;
  text[0] = '\0';
  XdataItem item;
  if (!currentOfKind(buffer, &item, 1000, 1001)) return 0;
  if (item.group == 1000) {
    // The extra byte carries the terminator that decodeAt added.
    std::memcpy(text, item.text, static_cast<std::size_t>(item.valueLength) + 1);
  } else if (!zeb_AppidName(database, item.shortValue, text, kXdataMaxValue + 2)) {
    text[0] = '\0';  // an application not in APPID reads as the empty text
  }
  return 1;
}

int zeb_GetXdataStringLength(XdataBuffer* buffer, DrawingDatabase* database) {
  XdataItem item;
  if (!currentOfKind(buffer, &item, 1000, 1001)) return 0;
  if (item.group == 1000) return item.valueLength;
  char name[kXdataMaxValue + 2];
  return zeb_AppidName(database, item.shortValue, name, sizeof name) ? static_cast<int>(std::strlen(name)) : 0;
}

// Answers 0 for an item of another group too, so check the group when zero is a meaningful value.
// The other getters that return their value directly do the same.
int16_t zeb_GetXdataShort(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1060, 1070) ? item.shortValue : 0;
}

int32_t zeb_GetXdataLong(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1071, 1071) ? item.longValue : 0;
}

double zeb_GetXdataReal(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1040, 1059) ? item.real : 0.0;
}

int zeb_GetXdataPoint(XdataBuffer* buffer, double point[3]) {
  XdataItem item;
  if (point == nullptr || !currentOfKind(buffer, &item, 1010, 1039)) return 0;
  for (int i = 0; i < 3; ++i) point[i] = item.point[i];
  return 1;
}

int32_t zeb_GetXdataLayer(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1003, 1003) ? item.layer : 0;
}

char zeb_GetXdataControl(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1002, 1002) ? item.control : 0;
}

// No buffer size is passed: ask zeb_GetXdataRawDataLength first or allow 255 bytes, the most a
// length byte can state.
int zeb_GetXdataRawData(XdataBuffer* buffer, int* length, uint8_t* bytes) {
  XdataItem item;
  if (length == nullptr || bytes == nullptr || !currentOfKind(buffer, &item, 1004, 1004)) return 0;
  *length = item.valueLength;
  std::memcpy(bytes, item.bytes, item.valueLength);
  return 1;
}

int zeb_GetXdataRawDataLength(XdataBuffer* buffer) {
  XdataItem item;
  return currentOfKind(buffer, &item, 1004, 1004) ? item.valueLength : 0;
}

int zeb_GetXdataHandle(XdataBuffer* buffer, uint8_t handle[8]) {
  XdataItem item;
  if (handle == nullptr || !currentOfKind(buffer, &item, 1005, 1005)) return 0;
  // The eight bytes are copied in their stored order, as zeb_PutXdataHandle received them.
  std::memcpy(handle, item.handle, 8);
  return 1;
}
