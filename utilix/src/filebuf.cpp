/*
 * Buffers typed, raw and text transfers between callers and a device that a derived class
 * supplies, here a file descriptor. One block is held at a time: buffer_[0] lies at device offset
 * bufOffset_, position_ is the next byte inside the block, fill_ counts its valid bytes and
 * endOffset_ is the offset behind it. Reading drains the block and calls refill; writing fills it
 * and calls flush. Read, Write and Skip also hand their bytes to calculate_CRC, which the checksum
 * class overrides. Nonzero flags_ mark an open object until Close flushes, closes the device and
 * frees the buffer.
 */
#include "internal.h"
#include "utx_filebuf.h"
#include <windows.h>

#include <cstring>

namespace {

constexpr int kDefaultBuffer = 256;

void reverse(unsigned char* p, int n) {
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    unsigned char t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

}  // namespace

cGenBuf::cGenBuf()
    : flags_(0), bufOffset_(0), endOffset_(0), position_(0), fill_(0), bufSize_(0), buffer_(nullptr),
      error_(kNoError), swap_(0), lineEnd_(eGenBuf_CRLF) {}

cGenBuf::cGenBuf(const cGenBuf& other) : cGenBuf() { copyFrom(other); }

cGenBuf& cGenBuf::operator=(const cGenBuf& other) {
  if (this != &other) {
    // Close must come first: copyFrom overwrites buffer_ without freeing it, and pending writes
    // would be lost.
    Close();
    copyFrom(other);
  }
  return *this;
}

cGenBuf::~cGenBuf() {
  // By now the derived part is gone and the device cannot be reached, so pending bytes are not
  // flushed here; a derived destructor has to call Close, as cFileBuf does.
  if (buffer_ != nullptr) MP_Free(buffer_);
}

void cGenBuf::copyFrom(const cGenBuf& other) {
  flags_ = other.flags_;
  bufOffset_ = other.bufOffset_;
  endOffset_ = other.endOffset_;
  position_ = other.position_;
  fill_ = other.fill_;
  bufSize_ = other.bufSize_;
  error_ = other.error_;
  swap_ = other.swap_;
  lineEnd_ = other.lineEnd_;
  buffer_ = nullptr;
  if (other.buffer_ != nullptr) {
    buffer_ = static_cast<char*>(MP_Malloc(static_cast<std::size_t>(bufSize_), nullptr));
    if (buffer_ != nullptr) {
      std::memcpy(buffer_, other.buffer_, static_cast<std::size_t>(bufSize_));
    } else {
      flags_ = 0;  // the copy is closed
      error_ = kNoBuffer;
    }
  }
}

// Drops the buffer without flushing or closing a device, for a copy that got no descriptor of its
// own.
void cGenBuf::abandon() {
  if (buffer_ != nullptr) MP_Free(buffer_);
  buffer_ = nullptr;
  flags_ = 0;
}

int cGenBuf::aquire_filelock(const char*) { return 1; }
int cGenBuf::release_filelock() { return 1; }
int16_t cGenBuf::calculate_CRC(const char*, uint16_t) { return 0; }

// The hook takes at most 0xFFFF bytes at a time, so long transfers are passed on in pieces.
void cGenBuf::hook(const char* bytes, std::size_t n) {
  while (n > 0) {
    const uint16_t piece = n > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(n);
    calculate_CRC(bytes, piece);
    bytes += piece;
    n -= piece;
  }
}

int cGenBuf::initialize(int flags, int bufferSize) {
  swap_ = flags & kBigEndian;
  const int size = bufferSize > 0 ? bufferSize : kDefaultBuffer;  // an empty buffer could never move data
  buffer_ = static_cast<char*>(MP_Malloc(static_cast<std::size_t>(size), nullptr));
  if (buffer_ == nullptr) {
    // The derived class has already opened its device, so a failed allocation must close it again;
    // flags_ is not set and the object counts as closed.
    device_close();
    error_ = kNoBuffer;
    return 0;
  }
  flags_ = flags;
  bufSize_ = size;
  bufOffset_ = endOffset_ = 0;
  position_ = 0;
  fill_ = 0;
  error_ = kNoError;
  return 1;
}

int cGenBuf::flush() {
  if (position_ == 0) return 1;  // nothing to write is no failure
  // The device may stand elsewhere, since a copied cFileBuf shares its file position through _dup;
  // without this check the block could land at the wrong offset.
  if (device_tell() != bufOffset_ && device_seek(bufOffset_, 0) == -1) {
    error_ = kSeekFailed;
    return 0;
  }
  uint32_t done = 0;
  while (done < position_) {
    int w = device_write(buffer_ + done, static_cast<int>(position_ - done));
    if (w < 1) break;
    done += static_cast<uint32_t>(w);
  }
  position_ = 0;
  if (done == 0) {
    error_ = kFlushFailed;
    return 0;
  }
  fill_ = static_cast<int32_t>(done);
  bufOffset_ += static_cast<int32_t>(done);
  endOffset_ = static_cast<int32_t>(device_tell());
  return 1;
}

int cGenBuf::refill() {
  // position_ can lie beyond fill_; the excess is carried into the next block. With position_ 200
  // and fill_ 150, reading goes on 50 bytes into the new block.
  position_ = position_ > static_cast<uint32_t>(fill_) ? position_ - static_cast<uint32_t>(fill_) : 0;
  bufOffset_ = endOffset_;
  fill_ = 0;
  if (device_tell() != bufOffset_ && device_seek(bufOffset_, 0) == -1) {
    error_ = kSeekFailed;
    return 0;
  }
  int r = device_read(buffer_, bufSize_);
  // End of data and a read error are not told apart: both end here with an empty block and
  // kRefillFailed.
  if (r <= 0) {
    error_ = kRefillFailed;
    return 0;
  }
  fill_ = r;
  endOffset_ = static_cast<int32_t>(device_tell());
  return 1;
}

int cGenBuf::Close() {
  if (flags_ != 0) {
    if (flags_ & kWrite) flush();
    if (device_close() == -1) error_ = kCloseFailed;
    if (buffer_ != nullptr) MP_Free(buffer_);
    buffer_ = nullptr;
    flags_ = 0;
  }
  return error_ == kNoError;
}

int cGenBuf::Read(void* dst, uint16_t n) {
  if (!(flags_ & kRead) || buffer_ == nullptr) return -1;
  auto* out = static_cast<char*>(dst);
  int copied = 0;
  while (copied < n) {
    if (position_ >= static_cast<uint32_t>(fill_) && !refill()) break;
    // refill may leave position_ beyond a short block; going round again carries the excess on
    // until it lands inside one.
    if (position_ >= static_cast<uint32_t>(fill_)) continue;
    int take = fill_ - static_cast<int>(position_);
    if (take > n - copied) take = n - copied;
    std::memcpy(out + copied, buffer_ + position_, static_cast<std::size_t>(take));
    position_ += static_cast<uint32_t>(take);
    copied += take;
  }
  hook(out, static_cast<std::size_t>(copied));
  return copied == n ? n : copied > 0 ? copied : -1;
}

bool cGenBuf::getValue(void* v, int n) {
  std::memset(v, 0, static_cast<std::size_t>(n));  // the value at the end of the data is 0
  bool ok;
  if ((flags_ & kRead) && buffer_ != nullptr && fill_ - static_cast<int>(position_) >= n) {
    std::memcpy(v, buffer_ + position_, static_cast<std::size_t>(n));
    position_ += static_cast<uint32_t>(n);
    // The hook gets the bytes in file order, before the swap; putValue matches this by swapping
    // before Write, so both directions give the same checksum.
    hook(static_cast<const char*>(v), static_cast<std::size_t>(n));
    ok = true;
  } else {
    ok = Read(v, static_cast<uint16_t>(n)) == n;
  }
  if (swap_) reverse(static_cast<unsigned char*>(v), n);
  return ok;
}

char cGenBuf::GetChar() {
  char v;
  getValue(&v, 1);
  return v;
}
int16_t cGenBuf::GetShort() {
  int16_t v;
  getValue(&v, 2);
  return v;
}
int32_t cGenBuf::GetLong() {
  int32_t v;
  getValue(&v, 4);
  return v;
}
float cGenBuf::GetFloat() {
  float v;
  getValue(&v, 4);
  return v;
}
double cGenBuf::GetDouble() {
  double v;
  getValue(&v, 8);
  return v;
}

int cGenBuf::putBytes(const char* src, std::size_t n) {
  while (n > 0) {
    // With a 256-byte buffer and position_ 250, 10 bytes go in as 6, a flush, and 4 at the start
    // of the emptied block.
    std::size_t room = static_cast<std::size_t>(bufSize_) - position_;
    std::size_t take = n < room ? n : room;
    std::memcpy(buffer_ + position_, src, take);
    position_ += static_cast<uint32_t>(take);
    src += take;
    n -= take;
    if (position_ >= static_cast<uint32_t>(bufSize_) && !flush()) return -1;
  }
  return 1;
}

int cGenBuf::Write(void* src, int n) {
  if (!(flags_ & kWrite) || buffer_ == nullptr) return 0;
  if (n <= 0) return 0;
  hook(static_cast<const char*>(src), static_cast<std::size_t>(n));
  return putBytes(static_cast<const char*>(src), static_cast<std::size_t>(n)) < 0 ? -1 : n;
}

int cGenBuf::PutString(const char* src, int n) { return Write(const_cast<char*>(src), n); }

int cGenBuf::putValue(const void* v, int n) {
  unsigned char bytes[8];
  std::memcpy(bytes, v, static_cast<std::size_t>(n));
  if (swap_) reverse(bytes, n);
  return Write(bytes, n);
}

int cGenBuf::PutChar(char v) { return putValue(&v, 1); }
int cGenBuf::PutShort(int16_t v) { return putValue(&v, 2); }
int cGenBuf::PutLong(int32_t v) { return putValue(&v, 4); }
int cGenBuf::PutFloat(float v) { return putValue(&v, 4); }
int cGenBuf::PutDouble(double v) { return putValue(&v, 8); }

// Returns the bytes consumed, line end included, so "ab\r\n" gives 4 with "ab" in dst. A zero
// byte, \n, \r or \r\n ends a line; -1 means that nothing could be read.
int cGenBuf::GetTextLine(char* dst, int count) {
  if (dst == nullptr || count <= 0) return -1;
  dst[0] = 0;
  if (!(flags_ & kRead) || buffer_ == nullptr) return -1;
  int consumed = 0;
  int out = 0;
  while (consumed < count) {
    if (position_ >= static_cast<uint32_t>(fill_) && !refill()) {
      if (consumed == 0) return -1;
      dst[out] = 0;  // a last line without a line end still counts
      return consumed;
    }
    if (position_ >= static_cast<uint32_t>(fill_)) continue;
    const char c = buffer_[position_++];
    ++consumed;
    if (c == 0 || c == '\n') {
      dst[out] = 0;
      return consumed;
    }
    if (c == '\r') {
      dst[out] = 0;
      // The \n of a \r\n pair may be the first byte of the next block, so refill has to run before
      // the look-ahead; otherwise the \n would come back as an empty line.
      if (position_ < static_cast<uint32_t>(fill_) || refill()) {
        if (position_ < static_cast<uint32_t>(fill_) && buffer_[position_] == '\n') {
          ++position_;
          ++consumed;
        }
      }
      return consumed;
    }
    dst[out++] = c;
  }
  return count;
}

int cGenBuf::PutTextLine(const char* text) {
  if (!(flags_ & kWrite) || buffer_ == nullptr) return 0;
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  const char* end = lineEnd_ >= 0 && lineEnd_ <= 2 ? kEnds[lineEnd_] : "";
  // The hook sees exactly the bytes that are stored.
  int written = 0;
  auto put = [&](const char* bytes, int n) {
    if (n <= 0 || written < 0) return;
    int r = Write(const_cast<char*>(bytes), n);
    written = r < 0 ? -1 : written + r;
  };
  const char* run = text != nullptr ? text : "";
  // Line breaks inside text are rewritten to the chosen line end: with "\r\n", "a\nb" goes out as
  // "a\r\nb\r\n" and 6 is returned.
  for (const char* p = run;; ++p) {
    if (*p == 0 || *p == '\n' || *p == '\r') {
      put(run, static_cast<int>(p - run));
      if (*p == 0) break;
      put(end, static_cast<int>(std::strlen(end)));
      if (*p == '\r' && p[1] == '\n') ++p;
      run = p + 1;
    }
  }
  put(end, static_cast<int>(std::strlen(end)));
  return written;
}

long cGenBuf::Seek(long offset, eGenBuf_SeekFrom from) {
  if (flags_ == 0) return -1;
  if (from == eGenBuf_FromEnd) {
    // Unwritten bytes go out first, so moving to the end loses nothing.
    if ((flags_ & kWrite) && !flush()) return -1;
    long end = device_seek(0, 2);
    if (end == -1) {
      error_ = kSeekFailed;
      return -1;
    }
    bufOffset_ = endOffset_ = static_cast<int32_t>(end);
    position_ = 0;
    fill_ = 0;
    return end;
  }
  long target = from == eGenBuf_FromCurrent ? Tell() + offset : offset;
  // Inside the held block no device call is needed: with bufOffset_ 256 and endOffset_ 512, target
  // 300 just sets position_ to 44.
  if (target >= bufOffset_ && target < endOffset_) {
    position_ = static_cast<uint32_t>(target - bufOffset_);
    return target;
  }
  // flush relies on bufOffset_ and position_, so it has to run before they are reset below.
  if ((flags_ & kWrite) && !flush()) return -1;
  if (target < 0 || device_seek(target, 0) == -1) {
    error_ = kSeekFailed;
    return -1;
  }
  bufOffset_ = endOffset_ = static_cast<int32_t>(target);
  position_ = 0;
  fill_ = 0;
  return target;
}

// Walks over the bytes instead of seeking, so that the hook still sees the skipped ones.
long cGenBuf::Skip(uint16_t n) {
  if (!(flags_ & kRead) || buffer_ == nullptr) return -1;
  uint32_t left = n;
  while (left > 0) {
    if (position_ >= static_cast<uint32_t>(fill_)) {
      if (!refill()) return -1;
      continue;
    }
    uint32_t take = static_cast<uint32_t>(fill_) - position_;
    if (take > left) take = left;
    hook(buffer_ + position_, take);
    position_ += take;
    left -= take;
  }
  return Tell();
}

long cGenBuf::Tell() const { return static_cast<long>(bufOffset_) + static_cast<long>(position_); }
long cGenBuf::EndOfFile() { return Seek(0, eGenBuf_FromEnd); }

// 32 selects kBigEndian and 64 kLittleEndian. The swap affects typed values, not raw Read or
// Write.
void cGenBuf::SetEndian(int e) {
  if (e == 32) flags_ = (flags_ | kBigEndian) & ~kLittleEndian;
  else if (e == 64) flags_ = (flags_ | kLittleEndian) & ~kBigEndian;
  swap_ = flags_ & kBigEndian;
}

void cGenBuf::SetLineEnd(eGenBuf_LineEnd mode) { lineEnd_ = mode; }
// error_ keeps the latest failure until the next initialize clears it, so it can be checked once
// after a run of typed reads. Running out of data also counts, as kRefillFailed.
int16_t cGenBuf::GetErrorCode() const { return error_; }

// ---- files ----

cFileBuf::cFileBuf() : openFlags_(0), fd_(-1) {}

cFileBuf::cFileBuf(const cFileBuf& other) : cGenBuf(other), openFlags_(other.openFlags_), fd_(-1) {
  // The new descriptor shares the file position with the old one. isOpen is checked because a
  // failed buffer copy leaves the object closed.
  if (other.fd_ >= 0 && isOpen()) fd_ = _dup(other.fd_);
  if (fd_ < 0) abandon();
}

cFileBuf& cFileBuf::operator=(const cFileBuf& other) {
  if (this != &other) {
    Close();
    copyFrom(other);
    openFlags_ = other.openFlags_;
    fd_ = other.fd_ >= 0 && isOpen() ? _dup(other.fd_) : -1;
    if (fd_ < 0) abandon();
  }
  return *this;
}

cFileBuf::~cFileBuf() { Close(); }

int cFileBuf::Open(cFileRef* file, int flags, int bufferSize, const char* lockName) {
  if (file == nullptr) return 0;
  Close();
  // From here each failing exit gives the lock back; after success device_close does it.
  if (!aquire_filelock(lockName)) return 0;
  P_STRING name(file->GetFullName());
  const char* path = name.GetASCII();
  if (path == nullptr) {
    release_filelock();
    return 0;
  }
  if (flags & kCreate) {
    if (!file->PathExists(eFile_Read)) file->CreatePath();
    // _O_BINARY turns off line-end translation, which would make the byte counts kept here
    // disagree with file offsets.
    fd_ = _open(path, _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
  } else {
    fd_ = _open(path, _O_RDONLY | _O_BINARY);
  }
  if (fd_ < 0) {
    release_filelock();
    return 0;
  }
  openFlags_ = static_cast<uint16_t>(flags);
  return initialize(flags, bufferSize);
}

int cFileBuf::device_close() {
  int r = 0;
  if (fd_ >= 0) r = _close(fd_);
  fd_ = -1;
  release_filelock();
  return r;
}

int cFileBuf::device_read(void* buf, int n) { return _read(fd_, buf, static_cast<unsigned>(n)); }
long cFileBuf::device_seek(long offset, int whence) { return _lseek(fd_, offset, whence); }
long cFileBuf::device_tell() { return _tell(fd_); }
int cFileBuf::device_write(void* buf, int n) { return _write(fd_, buf, static_cast<unsigned>(n)); }

cFileBufCRC::cFileBufCRC() : crc_(0) {}
uint16_t cFileBufCRC::GetCRC() const { return crc_; }
uint16_t cFileBufCRC::SetCRC(uint16_t v) {
  crc_ = v;
  return v;
}

// Bitwise CRC-16, low bit first, with the polynomial 0xA001. crc_ carries over between calls, so
// pieces give the same result as one run; from 0, the byte 0x01 yields 0xC0C1. Call SetCRC to
// start a new sum.
int16_t cFileBufCRC::calculate_CRC(const char* bytes, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    unsigned a = static_cast<unsigned char>(bytes[i]) ^ crc_;
    for (int k = 0; k < 8; ++k) {
      crc_ = static_cast<uint16_t>((a >> 1) ^ ((a & 1) ? 0xA001u : 0u));
      a = crc_;
    }
  }
  return static_cast<int16_t>(crc_);
}
