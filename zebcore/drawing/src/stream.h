// BinaryStream: the buffered file access of the engine. Every drawing, DXF, spool and shape-font file
// is read or written through it: bytes, little-endian integers and doubles, text lines, skips, seeks
// and a CRC-16 over the bytes that pass through.
//
// Several streams may share one descriptor (the entity cursor reads one drawing through three
// clones), so each stream puts the descriptor where it needs it before every transfer.
#pragma once

#include <cstdint>

struct FileName;
struct BinaryStream;
struct StreamFile;

using StreamCrcHook = void (*)(BinaryStream* stream, const uint8_t* bytes, int32_t count);

enum StreamMode : uint16_t {
  kStreamWrite = 0x01,   // writes are buffered, reads are refused
  kStreamCreate = 0x10,  // create or truncate, read and write; without it the file is opened read-only
  kStreamExclusive = 0x100,  // with kStreamCreate: the name must not exist yet (no link is followed)
};

enum StreamError : uint16_t {
  kStreamOk = 0,
  kStreamWriteFailed = 1,  // a flush failed or wrote nothing
  kStreamCloseFailed = 2,
  kStreamReadFailed = 3,   // a refill failed or met the end of the file
  kStreamSeekFailed = 4,
};

inline constexpr int32_t kDefaultStreamBuffer = 4096;

struct BinaryStream {
  StreamFile* file;       // the descriptor, shared with clones; it outlives neither its owner's close nor its last user
  uint16_t mode;          // StreamMode bits, plus bits the callers carry (0x02, 0x04, 0x08, 0x40)
  int32_t position;       // index of the next byte in the buffer
  int32_t fill;           // valid bytes in the buffer (reading)
  int32_t bufferOffset;   // file offset of the buffer's first byte
  int32_t endOffset;      // file offset of the descriptor after this stream's last transfer
  int32_t bufferSize;
  uint8_t* buffer;
  uint16_t error;         // StreamError of the last failure; a later success does not clear it
  uint16_t crc;
  StreamCrcHook crcHook;
  bool clone;             // a clone never closes the descriptor
};

// Thin wrappers over the run time's descriptor calls.
int zeb_FileOpen(const char* path, bool create);
int zeb_FileCreateExclusive(const char* path);
int zeb_FileClose(int fd);
long zeb_FileSeek(int fd, long offset, int origin);
long zeb_FileTell(int fd);
int zeb_FileRead(int fd, void* buffer, int32_t count);
int zeb_FileWrite(int fd, const void* buffer, int32_t count);
double zeb_SwapDouble(double value);

BinaryStream* zeb_OpenStreamSized(const FileName* name, uint16_t mode, int32_t bufferSize);
BinaryStream* zeb_OpenStream(const FileName* name, uint16_t mode);
BinaryStream* zeb_CloneStreamSized(const BinaryStream* stream, int32_t bufferSize);
BinaryStream* zeb_CloneStream(const BinaryStream* stream);
void zeb_FreeStreamClone(BinaryStream* clone);
// Writes out pending bytes, closes the descriptor, frees the stream: 1 when no failure was recorded,
// 0 after any, -1 for no stream.
int32_t zeb_CloseStream(BinaryStream* stream);
int32_t zeb_GetStreamError(const BinaryStream* stream);
// The descriptor the stream transfers through, -1 when it has none (no stream, or its owner was closed).
int zeb_StreamDescriptor(const BinaryStream* stream);

int32_t zeb_FlushStream(BinaryStream* stream);
int32_t zeb_FillStream(BinaryStream* stream);
int32_t zeb_SeekStream(BinaryStream* stream, int32_t offset);
int32_t zeb_TellStream(const BinaryStream* stream);
int32_t zeb_StreamEnd(BinaryStream* stream);

// n when all n bytes were delivered, -1 when they could not be (a write stream, the end of the file,
// a failed transfer), 0 for n < 1.
int32_t zeb_ReadStream(BinaryStream* stream, void* destination, int32_t n);
// The value read, or 0 with the stream's error set when it could not be read.
uint8_t zeb_ReadStreamByte(BinaryStream* stream);
int16_t zeb_ReadStreamShort(BinaryStream* stream);
int32_t zeb_ReadStreamLong(BinaryStream* stream);
double zeb_ReadStreamDouble(BinaryStream* stream);
int32_t zeb_SkipStream(BinaryStream* stream, int32_t n);
// Reads one line (ended by LF, CR, CR LF or NUL) into `buffer` with its terminator; answers the bytes
// consumed including the line end, -1 when the file ends before a line end. A line of limit - 1
// characters is delivered in pieces.
int32_t zeb_ReadStreamLine(BinaryStream* stream, char* buffer, int32_t limit);

// n, 0 for a stream that is not a write stream, -1 when a flush fails. No stream counts only: the
// answer is what would have been written.
int32_t zeb_WriteStream(BinaryStream* stream, const void* source, int32_t n);
int32_t zeb_WriteStreamBytes(BinaryStream* stream, const void* source, int32_t n);
int32_t zeb_WriteStreamByte(BinaryStream* stream, uint8_t value);
int32_t zeb_WriteStreamShort(BinaryStream* stream, int16_t value);
int32_t zeb_WriteStreamLong(BinaryStream* stream, int32_t value);
int32_t zeb_WriteStreamDouble(BinaryStream* stream, double value);

// For writers that format in place: room for `n` bytes at the buffer's end, flushing first when the
// buffer lacks it; null when the stream cannot give it (not a write stream, n beyond the buffer, a
// failed flush). zeb_TakeStreamRoom then takes the `used` bytes placed there, as a write of them would.
// The two inline calls answer the common case; the others do the rest.
uint8_t* zeb_StreamRoomFlushing(BinaryStream* stream, int32_t n);
void zeb_TakeStreamRoomCounted(BinaryStream* stream, int32_t used);

[[gnu::always_inline]] inline uint8_t* zeb_StreamRoom(BinaryStream* stream, int32_t n) {
  if (stream && (stream->mode & kStreamWrite) && n >= 1 && n <= stream->bufferSize - stream->position)
    return stream->buffer + stream->position;
  return zeb_StreamRoomFlushing(stream, n);
}

[[gnu::always_inline]] inline void zeb_TakeStreamRoom(BinaryStream* stream, int32_t used) {
  if (stream && !stream->crcHook && used >= 1 && used <= stream->bufferSize - stream->position)
    stream->position += used;
  else
    zeb_TakeStreamRoomCounted(stream, used);
}

int32_t zeb_StartStreamCrc(BinaryStream* stream);
int32_t zeb_StopStreamCrc(BinaryStream* stream);
int32_t zeb_IsCrcOn(const BinaryStream* stream);
uint16_t zeb_GetStreamCrc(const BinaryStream* stream);
void zeb_SetStreamCrc(BinaryStream* stream, uint16_t seed);
// CRC-16 with the reflected polynomial 0xA001, no final XOR; the value continues across calls.
void zeb_Crc16Update(BinaryStream* stream, const uint8_t* bytes, int32_t count);
uint16_t zeb_Crc16(uint16_t crc, const uint8_t* bytes, int32_t count);
