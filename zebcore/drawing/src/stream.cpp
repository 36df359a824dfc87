/*
 * Moves bytes between callers and files through one buffer per stream. Writes collect in the
 * buffer until zeb_FlushStream sends them to the descriptor, and reads drain it until
 * zeb_FillStream loads the next part. A stream's logical offset is bufferOffset plus position,
 * whatever the shared descriptor's own place is, because flush and refill both go through
 * placeDescriptor first. Block and typed transfers and skips hand their bytes to the CRC hook,
 * while line reads do not. Errors stay recorded in the stream until zeb_CloseStream turns them
 * into its result.
 */
#include "stream.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <cstring>

#include "engine_memory.h"
#include "filename.h"

// The descriptor shared by a stream and its clones. The owner's close closes it and marks it closed,
// so a clone that outlives the owner fails its transfers instead of reaching whatever file the
// operating system gives the same number next.
struct StreamFile {
  // Set to -1 by the owner's close, while clones may still hold this record.
  int fd;
  // Counts the streams holding this record, the owner included. The last one to go frees the
  // record, which is separate from closing the descriptor.
  int32_t users;
};

namespace {

// Each entry is the index byte after eight steps of the bitwise CRC, so zeb_Crc16 can handle a
// whole byte with one lookup. For b = 128, seven shifts bring it down to 1, and the eighth shifts
// that bit out and applies the polynomial, giving 0xA001.
constexpr std::array<uint16_t, 256> kCrcTable = [] {
  std::array<uint16_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    uint16_t crc = static_cast<uint16_t>(b);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    table[b] = crc;
  }
  return table;
}();

bool isWriteStream(const BinaryStream* s) { return (s->mode & kStreamWrite) != 0; }
int descriptor(const BinaryStream* s) { return s->file ? s->file->fd : -1; }

// The count test matters because zeb_SkipStream may offer an empty remainder when the buffer is
// already used up.
void passToHook(BinaryStream* s, const uint8_t* bytes, int32_t count) {
  if (s->crcHook && count > 0) s->crcHook(s, bytes, count);
}

// Puts the shared descriptor at `offset` unless it already stands there.
bool placeDescriptor(BinaryStream* s, int32_t offset) {
  int fd = descriptor(s);
  // The seek is spared when the descriptor already stands at the offset, the usual case for a
  // stream used alone. After a clone has moved the descriptor, the tell differs and the seek puts
  // it back.
  if (fd >= 0 && (zeb_FileTell(fd) == offset || zeb_FileSeek(fd, offset, SEEK_SET_) == offset)) return true;
  s->error = kStreamSeekFailed;
  return false;
}

void releaseFile(StreamFile* file) {
  if (file && --file->users == 0) zeb_Free(file);
}

// The user count rises only once both allocations have succeeded. On null the caller therefore
// still holds `file` exactly as it was: the open frees it, and a clone attempt leaves the source
// stream unaffected.
BinaryStream* newStream(StreamFile* file, uint16_t mode, int32_t bufferSize) {
  if (bufferSize < 1) return nullptr;
  auto* s = static_cast<BinaryStream*>(zeb_Calloc(sizeof(BinaryStream)));
  if (s == nullptr) return nullptr;
  s->buffer = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(bufferSize)));
  if (s->buffer == nullptr) {
    zeb_Free(s);
    return nullptr;
  }
  s->file = file;
  s->mode = mode;
  s->bufferSize = bufferSize;
  ++file->users;
  return s;
}

void freeStream(BinaryStream* s) {
  releaseFile(s->file);
  zeb_Free(s->buffer);
  zeb_Free(s);
}

// Little-endian whatever the build machine's order is.
template <typename T>
T fromLittleEndian(const uint8_t* bytes) {
  uint64_t bits = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) bits = bits << 8 | bytes[i];
  if constexpr (sizeof(T) == 8) {
    T value;
    std::memcpy(&value, &bits, 8);
    return value;
  } else {
    return static_cast<T>(bits);
  }
}

// The constexpr branch also keeps make_unsigned_t from being instantiated with double, which it
// does not accept. An int16_t of -2 becomes 0xFFFE and is stored as FE FF.
template <typename T>
void toLittleEndian(T value, uint8_t* bytes) {
  uint64_t bits;
  if constexpr (sizeof(T) == 8)
    std::memcpy(&bits, &value, 8);
  else
    bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
  for (std::size_t i = 0; i < sizeof(T); ++i, bits >>= 8) bytes[i] = static_cast<uint8_t>(bits);
}

// A value that lies wholly in the buffer is copied directly. One that straddles a refill goes
// through zeb_ReadStream, which calls the hook itself, so either path counts the bytes once. Zero
// may be a real value or a failure, and only the stream's error field tells them apart; a null or
// write stream gives 0 without setting it.
template <typename T>
T readValue(BinaryStream* s) {
  if (s == nullptr || isWriteStream(s)) return 0;
  uint8_t bytes[sizeof(T)];
  if (s->fill - s->position >= static_cast<int32_t>(sizeof(T))) {
    std::memcpy(bytes, s->buffer + s->position, sizeof(T));
    s->position += sizeof(T);
    passToHook(s, bytes, sizeof(T));
  } else if (zeb_ReadStream(s, bytes, sizeof(T)) != static_cast<int32_t>(sizeof(T))) {
    return 0;
  }
  return fromLittleEndian<T>(bytes);
}

template <typename T>
int32_t writeValue(BinaryStream* s, T value) {
  uint8_t bytes[sizeof(T)];
  toLittleEndian(value, bytes);
  return zeb_WriteStream(s, bytes, sizeof(T));
}

}  // namespace

// Binary mode is essential: text mode would translate line ends, and buffer offsets would no
// longer match file offsets.
int zeb_FileOpen(const char* path, bool create) {
  if (create) return _open(path, _O_CREAT | _O_TRUNC | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  return _open(path, _O_RDONLY | _O_BINARY);
}
int zeb_FileCreateExclusive(const char* path) {
  return _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int zeb_FileClose(int fd) { return _close(fd); }
long zeb_FileSeek(int fd, long offset, int origin) { return _lseek(fd, offset, origin); }
long zeb_FileTell(int fd) { return _tell(fd); }
int zeb_FileRead(int fd, void* buffer, int32_t count) {
  // A negative count would turn into a huge unsigned length, so it is refused before the cast.
  return count < 0 ? -1 : _read(fd, buffer, static_cast<unsigned>(count));
}
int zeb_FileWrite(int fd, const void* buffer, int32_t count) {
  return count < 0 ? -1 : _write(fd, buffer, static_cast<unsigned>(count));
}

double zeb_SwapDouble(double value) {
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  std::reverse(bytes, bytes + 8);
  std::memcpy(&value, bytes, 8);
  return value;
}

BinaryStream* zeb_OpenStreamSized(const FileName* name, uint16_t mode, int32_t bufferSize) {
  if (!zeb_IsFileName(name) || bufferSize < 1) return nullptr;
  auto* file = static_cast<StreamFile*>(zeb_Alloc(sizeof(StreamFile)));
  if (file == nullptr) return nullptr;
  // The exclusive bit is tested first and decides alone; the create bit matters only when it is
  // absent.
  file->fd = (mode & kStreamExclusive) ? zeb_FileCreateExclusive(name->path)
                                       : zeb_FileOpen(name->path, (mode & kStreamCreate) != 0);
  file->users = 0;
  BinaryStream* s = file->fd >= 0 ? newStream(file, mode, bufferSize) : nullptr;
  // Covers both a failed open and a failed stream allocation. The record has no users yet, so it
  // is freed here directly rather than through releaseFile.
  if (s == nullptr) {
    if (file->fd >= 0) zeb_FileClose(file->fd);
    zeb_Free(file);
  }
  return s;
}

BinaryStream* zeb_OpenStream(const FileName* name, uint16_t mode) {
  return zeb_OpenStreamSized(name, mode, kDefaultStreamBuffer);
}

// The clone shares the descriptor and starts with the source's CRC value and hook, but not its
// place: its offsets are zero, so it begins at the start of the file until it is sought elsewhere.
// Bytes pending in the source's buffer are not carried over.
BinaryStream* zeb_CloneStreamSized(const BinaryStream* stream, int32_t bufferSize) {
  if (stream == nullptr) return nullptr;
  BinaryStream* s = newStream(stream->file, stream->mode, bufferSize);
  if (s == nullptr) return nullptr;
  s->crc = stream->crc;
  s->crcHook = stream->crcHook;
  s->clone = true;
  return s;
}

BinaryStream* zeb_CloneStream(const BinaryStream* stream) { return zeb_CloneStreamSized(stream, kDefaultStreamBuffer); }

// Releases the clone without flushing. zeb_CloseStream is the call that writes a clone's pending
// bytes before freeing it, and it too leaves the descriptor open.
void zeb_FreeStreamClone(BinaryStream* clone) {
  if (clone) freeStream(clone);
}

int32_t zeb_CloseStream(BinaryStream* stream) {
  if (stream == nullptr) return -1;
  if (isWriteStream(stream) && stream->position > 0) zeb_FlushStream(stream);
  if (!stream->clone && stream->file->fd >= 0) {
    if (zeb_FileClose(stream->file->fd) != 0) stream->error = kStreamCloseFailed;
    stream->file->fd = -1;
  }
  // Taken before the stream is freed, and after the flush and close so that their failures count
  // too.
  int32_t result = stream->error == kStreamOk ? 1 : 0;
  freeStream(stream);
  return result;
}

int32_t zeb_GetStreamError(const BinaryStream* stream) { return stream ? stream->error : -1; }
int zeb_StreamDescriptor(const BinaryStream* stream) { return stream ? descriptor(stream) : -1; }

// Being called with nothing pending is recorded as a write failure, which is why the callers here
// make sure that position is above zero first.
int32_t zeb_FlushStream(BinaryStream* s) {
  if (s == nullptr || !isWriteStream(s)) return 0;
  const int32_t pending = s->position;
  int32_t written = 0;
  const bool placed = pending > 0 && placeDescriptor(s, s->bufferOffset);
  if (placed) {
    // A device may take fewer bytes than offered; keep going until it takes none.
    while (written < pending) {
      int n = zeb_FileWrite(descriptor(s), s->buffer + written, pending - written);
      if (n <= 0) break;
      written += n;
    }
  }
  // Bytes that could not be written are dropped, but the stream's offsets advance over them so that
  // the writer's later offsets stay where it expects them; the failure stays in the error field.
  s->position = 0;
  s->fill = 0;
  s->bufferOffset += pending;
  s->endOffset = s->bufferOffset;
  if (pending == 0 || written < pending) {
    if (placed || pending == 0) s->error = kStreamWriteFailed;  // else the seek's failure stays recorded
    return 0;
  }
  return 1;
}

int32_t zeb_FillStream(BinaryStream* s) {
  if (s == nullptr || isWriteStream(s)) return 0;  // the buffer holds bytes still to be written
  s->position = std::max(0, s->position - s->fill);  // keeps the overshoot of a skip past the buffer
  // The next part starts where the last transfer ended. With bufferOffset 0 and 4096 bytes read,
  // endOffset is 4096 and becomes the new bufferOffset.
  s->bufferOffset = s->endOffset;
  s->fill = 0;
  // Reading at the wrong place would deliver another part of the file: a failed seek fails the refill.
  if (!placeDescriptor(s, s->bufferOffset)) return 0;
  int n = zeb_FileRead(descriptor(s), s->buffer, s->bufferSize);
  if (n <= 0) {
    s->error = kStreamReadFailed;
    return 0;
  }
  s->fill = n;
  s->endOffset = s->bufferOffset + n;
  return 1;
}

// An offset inside the loaded part only moves the index, without touching the file. On a write
// stream bufferOffset equals endOffset, so that range is empty and pending bytes are flushed
// before the move. A failed seek returns -1 but still adopts the new offset, and the next transfer
// tries to place the descriptor there again.
int32_t zeb_SeekStream(BinaryStream* s, int32_t offset) {
  if (s == nullptr) return -1;
  if (s->bufferOffset <= offset && offset < s->endOffset) {
    s->position = offset - s->bufferOffset;
    return offset;
  }
  if (isWriteStream(s) && s->position > 0) zeb_FlushStream(s);
  int fd = descriptor(s);
  long result = fd >= 0 ? zeb_FileSeek(fd, offset, SEEK_SET_) : -1;
  if (result < 0) s->error = kStreamSeekFailed;
  s->bufferOffset = s->endOffset = offset;
  s->position = s->fill = 0;
  return static_cast<int32_t>(result);
}

int32_t zeb_TellStream(const BinaryStream* s) { return s ? s->bufferOffset + s->position : -1; }

// Also moves the stream: it stands at the end afterwards with an empty buffer, so a reader must
// seek back before reading on.
int32_t zeb_StreamEnd(BinaryStream* s) {
  if (s == nullptr) return -1;
  // Pending bytes belong in the file before its end is taken.
  if (isWriteStream(s) && s->position > 0) zeb_FlushStream(s);
  int fd = descriptor(s);
  long size = fd >= 0 ? zeb_FileSeek(fd, 0, SEEK_END_) : -1;
  if (size < 0) {
    s->error = kStreamSeekFailed;
    return -1;
  }
  s->bufferOffset = s->endOffset = static_cast<int32_t>(size);
  s->position = s->fill = 0;
  return static_cast<int32_t>(size);
}

// On failure, bytes already copied stay consumed and the destination is partly filled, but the
// hook has seen none of them, since it runs once after the full count.
int32_t zeb_ReadStream(BinaryStream* s, void* destination, int32_t n) {
  if (s == nullptr || isWriteStream(s)) return -1;
  if (n < 1) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  int32_t delivered = 0;
  while (delivered < n) {
    int32_t take = std::min(s->fill - s->position, n - delivered);
    if (take > 0) {
      std::memcpy(out + delivered, s->buffer + s->position, static_cast<std::size_t>(take));
      s->position += take;
      delivered += take;
    }
    if (delivered < n && !zeb_FillStream(s)) return -1;
  }
  passToHook(s, out, n);
  return n;
}

uint8_t zeb_ReadStreamByte(BinaryStream* s) { return readValue<uint8_t>(s); }
int16_t zeb_ReadStreamShort(BinaryStream* s) { return readValue<int16_t>(s); }
int32_t zeb_ReadStreamLong(BinaryStream* s) { return readValue<int32_t>(s); }
double zeb_ReadStreamDouble(BinaryStream* s) { return readValue<double>(s); }

// Skipped bytes still pass through the buffer so that the CRC covers them; a seek would leave them
// out. With 10 bytes loaded and position 4, skipping 9 passes on the remaining 6, refills, then
// passes on 3, and the stream stands at 13.
int32_t zeb_SkipStream(BinaryStream* s, int32_t n) {
  if (s == nullptr || isWriteStream(s) || n < 0) return -1;
  while (n > s->fill - s->position) {
    int32_t rest = s->fill - s->position;
    passToHook(s, s->buffer + s->position, rest);
    n -= rest;
    s->position = s->fill;
    if (!zeb_FillStream(s)) return -1;
  }
  passToHook(s, s->buffer + s->position, n);
  s->position += n;
  return zeb_TellStream(s);
}

int32_t zeb_ReadStreamLine(BinaryStream* s, char* buffer, int32_t limit) {
  if (limit >= 1) buffer[0] = '\0';
  if (limit < 1) return 0;
  if (s == nullptr || isWriteStream(s)) return -1;
  int32_t consumed = 0;
  int32_t stored = 0;
  // Stops when the buffer is full, before looking for the line end. With limit 4, the line "abc"
  // is delivered as 3 bytes, and the next call consumes its LF and answers 1 with an empty string.
  while (stored < limit - 1) {
    if (s->position >= s->fill && !zeb_FillStream(s)) return -1;
    char c = static_cast<char>(s->buffer[s->position++]);
    ++consumed;
    if (c == '\0' || c == '\n') break;
    if (c == '\r') {
      // A CR that ends the file still ends its line.
      if (s->position < s->fill || zeb_FillStream(s)) {
        if (s->buffer[s->position] == '\n') {
          ++s->position;
          ++consumed;
        }
      }
      break;
    }
    buffer[stored++] = c;
  }
  buffer[stored] = '\0';
  return consumed;
}

int32_t zeb_WriteStream(BinaryStream* s, const void* source, int32_t n) {
  if (s == nullptr) return n;
  if (!isWriteStream(s)) return 0;
  if (n < 1) return 0;
  const auto* in = static_cast<const uint8_t*>(source);
  int32_t copied = 0;
  while (copied < n) {
    // Flushes only when more bytes have to go in, so a buffer filled exactly stays pending. With
    // 4096 bytes of buffer and position 4090, a write of 10 copies 6, flushes, then copies 4.
    if (s->position >= s->bufferSize && !zeb_FlushStream(s)) return -1;
    int32_t take = std::min(s->bufferSize - s->position, n - copied);
    std::memcpy(s->buffer + s->position, in + copied, static_cast<std::size_t>(take));
    s->position += take;
    copied += take;
  }
  // Counted only once the bytes are taken, so a failed write leaves the CRC as it was.
  passToHook(s, in, n);
  return n;
}

int32_t zeb_WriteStreamBytes(BinaryStream* s, const void* source, int32_t n) { return zeb_WriteStream(s, source, n); }
int32_t zeb_WriteStreamByte(BinaryStream* s, uint8_t value) { return writeValue(s, value); }
int32_t zeb_WriteStreamShort(BinaryStream* s, int16_t value) { return writeValue(s, value); }
int32_t zeb_WriteStreamLong(BinaryStream* s, int32_t value) { return writeValue(s, value); }
int32_t zeb_WriteStreamDouble(BinaryStream* s, double value) { return writeValue(s, value); }

// A request larger than the whole buffer is refused, since no flush could make room for it. The
// pointer holds only until the next write or flush moves the position.
uint8_t* zeb_StreamRoomFlushing(BinaryStream* s, int32_t n) {
  if (s == nullptr || !isWriteStream(s) || n < 1 || n > s->bufferSize) return nullptr;
  if (s->bufferSize - s->position < n && !zeb_FlushStream(s)) return nullptr;
  return s->buffer + s->position;
}

void zeb_TakeStreamRoomCounted(BinaryStream* s, int32_t used) {
  if (s == nullptr || used < 1 || used > s->bufferSize - s->position) return;
  // The hook must run before the position moves, because the new bytes begin at the old position.
  passToHook(s, s->buffer + s->position, used);
  s->position += used;
}

int32_t zeb_StartStreamCrc(BinaryStream* s) {
  if (s == nullptr) return 0;
  s->crcHook = zeb_Crc16Update;
  return 1;
}

int32_t zeb_StopStreamCrc(BinaryStream* s) {
  if (s == nullptr) return 0;
  s->crcHook = nullptr;
  return 1;
}

int32_t zeb_IsCrcOn(const BinaryStream* s) { return s && s->crcHook ? 1 : 0; }
uint16_t zeb_GetStreamCrc(const BinaryStream* s) { return s ? s->crc : 0; }
// Sets the running value only; whether bytes are counted depends on the hook, so seeding and
// starting can come in either order.
void zeb_SetStreamCrc(BinaryStream* s, uint16_t seed) {
  if (s) s->crc = seed;
}

uint16_t zeb_Crc16(uint16_t crc, const uint8_t* bytes, int32_t count) {
  // The low byte of the CRC, combined with the input byte, picks the entry, and the high byte
  // shifts down. From 0, the byte 0x80 gives 0xA001. Since only `crc` carries over, splitting the
  // input into pieces gives the same result, which the piecewise skip relies on.
  for (int32_t i = 0; i < count; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}

void zeb_Crc16Update(BinaryStream* s, const uint8_t* bytes, int32_t count) {
  if (s) s->crc = zeb_Crc16(s->crc, bytes, count);
}
