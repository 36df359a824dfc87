// Buffered binary and text streams over a device, with byte order, line ends, error codes and a CRC hook.
#pragma once

#include "utx_fileref.h"

enum eGenBuf_LineEnd { eGenBuf_CRLF = 0, eGenBuf_LF = 1, eGenBuf_CR = 2 };
enum eGenBuf_SeekFrom { eGenBuf_FromStart = 0, eGenBuf_FromCurrent = 1, eGenBuf_FromEnd = 2 };

class UTX_API cGenBuf {
 public:
  // Open flags.
  static constexpr int kWrite = 0x01;
  static constexpr int kRead = 0x02;
  static constexpr int kCreate = 0x10;
  static constexpr int kBigEndian = 0x20;
  static constexpr int kLittleEndian = 0x40;
  // Error codes (kept until the next successful open).
  enum { kNoError = 0, kFlushFailed = 1, kCloseFailed = 2, kRefillFailed = 3, kSeekFailed = 4, kNoBuffer = 5 };

  cGenBuf();
  // Copies get their own buffer (and, for files, their own descriptor), so each may be closed.
  cGenBuf(const cGenBuf& other);
  cGenBuf& operator=(const cGenBuf& other);

  virtual int device_close() = 0;
  virtual int device_read(void* buf, int n) = 0;
  virtual long device_seek(long offset, int whence) = 0;
  virtual long device_tell() = 0;
  virtual int device_write(void* buf, int n) = 0;
  virtual int aquire_filelock(const char* name);
  virtual int release_filelock();
  virtual int16_t calculate_CRC(const char* bytes, uint16_t n);

  int Close();
  int Read(void* dst, uint16_t n);
  char GetChar();
  int16_t GetShort();
  int32_t GetLong();
  float GetFloat();
  double GetDouble();
  int Write(void* src, int n);
  int PutString(const char* src, int n);
  int PutChar(char v);
  int PutShort(int16_t v);
  int PutLong(int32_t v);
  int PutFloat(float v);
  int PutDouble(double v);
  int GetTextLine(char* dst, int count);
  int PutTextLine(const char* text);
  long Seek(long offset, eGenBuf_SeekFrom from);
  long Skip(uint16_t n);
  long Tell() const;
  long EndOfFile();
  void SetEndian(int e);
  void SetLineEnd(eGenBuf_LineEnd mode);
  int16_t GetErrorCode() const;

 protected:
  ~cGenBuf();  // not virtual: concrete streams close themselves in their own destructors
  int initialize(int flags, int bufferSize);
  UTX_LOCAL void copyFrom(const cGenBuf& other);  // the state, with a buffer of its own
  bool isOpen() const { return flags_ != 0; }
  UTX_LOCAL void abandon();  // closed without touching the device (a copy that got no device of its own)

 private:
  UTX_LOCAL int flush();
  UTX_LOCAL int refill();
  UTX_LOCAL void hook(const char* bytes, std::size_t n);
  UTX_LOCAL int putBytes(const char* src, std::size_t n);
  UTX_LOCAL int putValue(const void* v, int n);
  UTX_LOCAL bool getValue(void* v, int n);

  int32_t flags_;
  int32_t bufOffset_;
  int32_t endOffset_;
  uint32_t position_;
  int32_t fill_;
  int32_t bufSize_;
  char* buffer_;
  int16_t error_;
  int32_t swap_;
  int32_t lineEnd_;
};

class UTX_API cFileBuf : public cGenBuf {
 public:
  cFileBuf();
  cFileBuf(const cFileBuf& other);
  cFileBuf& operator=(const cFileBuf& other);
  ~cFileBuf();
  int Open(cFileRef* file, int flags, int bufferSize, const char* lockName);

  int device_close() override;
  int device_read(void* buf, int n) override;
  long device_seek(long offset, int whence) override;
  long device_tell() override;
  int device_write(void* buf, int n) override;

 private:
  uint16_t openFlags_;
  int32_t fd_;
};

class UTX_API cFileBufCRC : public cFileBuf {
 public:
  cFileBufCRC();
  cFileBufCRC(const cFileBufCRC& other) = default;
  cFileBufCRC& operator=(const cFileBufCRC& other) = default;
  uint16_t GetCRC() const;
  uint16_t SetCRC(uint16_t v);
  // CRC-16 with the reflected polynomial 0xA001, no final XOR.
  int16_t calculate_CRC(const char* bytes, uint16_t n) override;

 private:
  uint16_t crc_;
};
