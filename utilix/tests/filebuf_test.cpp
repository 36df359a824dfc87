/*
 * Drives the buffered streams over two kinds of device: a byte string in memory, which shows what
 * reaches the device and when, and real files in a temporary directory. Many tests choose a buffer
 * of a few bytes so that values, lines and positions cross a flush or refill. Stored bytes are
 * compared once a Seek or Close has pushed the buffer out. The last test repeats one save and load
 * while a single allocation or file operation fails, and compares the live blocks and open
 * descriptors before and after.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pool_check.h"
#include "temp_dir.h"
#include "utx_filebuf.h"

using Streams = PoolCheck;
namespace fs = std::filesystem;

namespace {

// A stream over a byte string that records how it is driven.
class MemBuf : public cGenBuf {
 public:
  std::string data;
  long at = 0;
  int seeks = 0;
  // Sizes of the successful device writes in order, so a test can see where the flushes fell.
  std::vector<int> writes;
  bool failWrites = false;

  // Virtual calls made from the base destructor no longer reach this class, so the last flush has
  // to happen here, while device_write and data still exist.
  ~MemBuf() {
    if (isOpen()) Close();
  }
  int open(int flags, int size) { return initialize(flags, size); }
  int device_close() override { return 0; }
  int device_read(void* buf, int n) override {
    // The count is cut to what is left: with 16 bytes and at = 13, a request for 8 gives 3. A
    // position past the end makes k negative, which reads as 0 just like the exact end.
    int k = static_cast<int>(std::min<long>(n, static_cast<long>(data.size()) - at));
    if (k <= 0) return 0;
    std::memcpy(buf, data.data() + at, static_cast<std::size_t>(k));
    at += k;
    return k;
  }
  long device_seek(long offset, int whence) override {
    ++seeks;
    // Whence 2 counts from the end, 1 from the current position, anything else from the start. A
    // negative target is refused before at changes; a target past the end is accepted.
    long to = whence == 2 ? static_cast<long>(data.size()) + offset : whence == 1 ? at + offset : offset;
    if (to < 0) return -1;
    return at = to;
  }
  long device_tell() override { return at; }
  int device_write(void* buf, int n) override {
    if (failWrites) return 0;
    writes.push_back(n);
    // The string only grows, so overwriting in the middle keeps the tail; a gap left by seeking
    // past the end is filled with zeros.
    if (static_cast<long>(data.size()) < at + n) data.resize(static_cast<std::size_t>(at + n));
    std::memcpy(data.data() + at, buf, static_cast<std::size_t>(n));
    at += n;
    return n;
  }
};

// A memory stream that runs the file stream's CRC over what passes its hook.
class CrcMem : public MemBuf {
 public:
  // Never opened: it only holds the running value and does the arithmetic.
  cFileBufCRC crcOf;
  uint16_t crc() const { return crcOf.GetCRC(); }
  int16_t calculate_CRC(const char* bytes, uint16_t n) override { return crcOf.calculate_CRC(bytes, n); }
};

cFileRef fileRef(const std::string& name) { return cFileRef(P_STRING(name.c_str())); }

}  // namespace

TEST_F(Streams, Crc16CheckValues) {
  struct Case {
    std::string bytes;
    uint16_t start, want;
  } cases[] = {{"123456789", 0, 0xBB3D}, {"abc", 0, 0x9738}, {"", 0x1234, 0x1234}};
  for (const Case& c : cases) {
    TempDir d;
    cFileBufCRC f;
    cFileRef name = fileRef(d.w("crc.bin"));
    ASSERT_EQ(f.Open(&name, cGenBuf::kWrite | cGenBuf::kCreate, -1, nullptr), 1);
    f.SetCRC(c.start);
    f.PutString(c.bytes.data(), static_cast<int>(c.bytes.size()));
    // Read before Close, so the value has to include bytes that may still wait in the buffer. The
    // empty string leaves the start value 0x1234 as it was.
    EXPECT_EQ(f.GetCRC(), c.want) << c.bytes;
    EXPECT_EQ(f.Close(), 1);
  }
  // A running value: "abc" in pieces gives the same as at once; reading sees the same bytes.
  TempDir d;
  cFileRef name = fileRef(d.w("run.bin"));
  cFileBufCRC w;
  ASSERT_EQ(w.Open(&name, cGenBuf::kWrite | cGenBuf::kCreate, 4, nullptr), 1);
  w.PutChar('a');
  w.PutString("bc", 2);
  EXPECT_EQ(w.GetCRC(), 0x9738);
  w.Close();
  cFileBufCRC r;
  // Three bytes through a 2-byte buffer take a second refill, and each byte must still be counted
  // once.
  ASSERT_EQ(r.Open(&name, cGenBuf::kRead, 2, nullptr), 1);
  char buf[3];
  EXPECT_EQ(r.Read(buf, 3), 3);
  EXPECT_EQ(r.GetCRC(), 0x9738);
}

// The CRC hook takes its length as uint16_t, so a single write of 70000 bytes has to reach it in
// parts. A length cut to 16 bits would cover only 70000 - 65536 = 4464 bytes and disagree with the
// 70 writes of 1000.
TEST_F(Streams, CrcCoversWritesOfAnySize) {
  std::string big(70000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  CrcMem whole, pieces;
  ASSERT_EQ(whole.open(cGenBuf::kWrite, 1024), 1);
  ASSERT_EQ(pieces.open(cGenBuf::kWrite, 1024), 1);
  EXPECT_EQ(whole.PutString(big.data(), static_cast<int>(big.size())), 70000);
  for (std::size_t at = 0; at < big.size(); at += 1000) pieces.PutString(big.data() + at, 1000);
  EXPECT_EQ(whole.crc(), pieces.crc());
  whole.Close();
  EXPECT_EQ(whole.data, big);
}

TEST_F(Streams, ByteOrderOfValues) {
  struct Case {
    int endian;  // 0: as opened
    std::string bytes;
  } cases[] = {{0, std::string("\x34\x12\x78\x56\x34\x12", 6)}, {32, std::string("\x12\x34\x12\x34\x56\x78", 6)},
               {64, std::string("\x34\x12\x78\x56\x34\x12", 6)}};
  for (const Case& c : cases) {
    MemBuf m;
    ASSERT_EQ(m.open(cGenBuf::kWrite | cGenBuf::kRead, -1), 1);
    if (c.endian) m.SetEndian(c.endian);
    EXPECT_EQ(m.PutShort(0x1234), 2);
    EXPECT_EQ(m.PutLong(0x12345678), 4);
    // The six bytes fit in the buffer, so m.data is complete only after this Seek, which writes
    // them out before the stream turns to reading.
    EXPECT_EQ(m.Seek(0, eGenBuf_FromStart), 0);
    EXPECT_EQ(m.data, c.bytes) << c.endian;
    EXPECT_EQ(m.GetShort(), 0x1234);
    EXPECT_EQ(m.GetLong(), 0x12345678);
  }
  MemBuf m;
  ASSERT_EQ(m.open(cGenBuf::kWrite | cGenBuf::kRead, 3), 1);  // values straddle the small buffer
  m.SetEndian(32);
  // 8 + 4 + 1 = 13 bytes pass through a 3-byte buffer; the GetChar after 'z' asks for a
  // fourteenth.
  m.PutDouble(-2.5);
  m.PutFloat(0.75f);
  m.PutChar('z');
  m.Seek(0, eGenBuf_FromStart);
  EXPECT_EQ(m.GetDouble(), -2.5);
  EXPECT_EQ(m.GetFloat(), 0.75f);
  EXPECT_EQ(m.GetChar(), 'z');
  m.GetChar();
  EXPECT_EQ(m.GetErrorCode(), cGenBuf::kRefillFailed);  // reading past the end
}

// Line ends inside the text are converted to the mode's own, one more is added at the end, and the
// answer is the number of bytes stored. "a\nb" with CRLF gives 1 + 2 + 1 + 2 = 6; "x\r" with LF
// gives 3, because the closing end comes on top of the converted one.
TEST_F(Streams, TextLinesAreWrittenWithTheModesLineEnd) {
  struct Case {
    eGenBuf_LineEnd mode;
    const char* text;
    std::string stored;
  } cases[] = {
      {eGenBuf_CRLF, "a\nb", "a\r\nb\r\n"},
      {eGenBuf_LF, "a\r\nb", "a\nb\n"},
      {eGenBuf_CR, "a\nb\rc", "a\rb\rc\r"},
      {eGenBuf_CRLF, "", "\r\n"},
      {eGenBuf_LF, "x\r", "x\n\n"},
  };
  for (const Case& c : cases) {
    CrcMem m;
    ASSERT_EQ(m.open(cGenBuf::kWrite, 4), 1);
    m.SetLineEnd(c.mode);
    EXPECT_EQ(m.PutTextLine(c.text), static_cast<int>(c.stored.size())) << c.text;
    m.Close();
    EXPECT_EQ(m.data, c.stored);
    CrcMem ref;  // the CRC is that of the stored bytes
    ref.calculate_CRC(c.stored.data(), static_cast<uint16_t>(c.stored.size()));
    EXPECT_EQ(m.crc(), ref.crc()) << c.text;
  }
}

TEST_F(Streams, TextLinesAreReadUpToAnyLineEnd) {
  MemBuf m;
  // The length is spelled out because the text contains a zero byte, where a plain C string would
  // stop.
  m.data = std::string("one\r\ntwo\nthree\rfour\0five\r\nlast", 30);
  ASSERT_EQ(m.open(cGenBuf::kRead, 4), 1);
  // The answer counts the bytes consumed, line end included, while the line itself leaves it out:
  // "one" costs 5 with CR LF, "four" 5 with its zero byte, "last" 4 because the data just stops.
  // Together they make 30, and then -1 comes with an empty line.
  struct Want {
    int answer;
    const char* line;
  } wants[] = {{5, "one"}, {4, "two"}, {6, "three"}, {5, "four"}, {6, "five"}, {4, "last"}, {-1, ""}};
  char line[32];
  for (const Want& w : wants) {
    EXPECT_EQ(m.GetTextLine(line, sizeof line), w.answer) << w.line;
    EXPECT_STREQ(line, w.line);
  }
  MemBuf n;
  n.data = "abcdef\n";
  ASSERT_EQ(n.open(cGenBuf::kRead, -1), 1);
  char small[4];
  // A full array gets no terminating zero, hence the comparison by length. The next call goes on
  // at 'e' and counts e, f and the LF.
  EXPECT_EQ(n.GetTextLine(small, 4), 4);  // full without a line end
  EXPECT_EQ(std::string(small, 4), "abcd");
  EXPECT_EQ(n.GetTextLine(small, 4), 3);
  EXPECT_STREQ(small, "ef");
}

TEST_F(Streams, SeekingAndSkipping) {
  MemBuf m;
  m.data = "0123456789abcdef";
  ASSERT_EQ(m.open(cGenBuf::kRead, 8), 1);
  // Loads bytes 0 to 7, so the move to 5 can be served from memory.
  EXPECT_EQ(m.GetChar(), '0');
  int seeks = m.seeks;
  EXPECT_EQ(m.Seek(5, eGenBuf_FromStart), 5);  // inside the buffer: the device is not touched
  EXPECT_EQ(m.seeks, seeks);
  EXPECT_EQ(m.GetChar(), '5');
  EXPECT_EQ(m.Seek(2, eGenBuf_FromCurrent), 8);
  EXPECT_EQ(m.GetChar(), '8');
  EXPECT_EQ(m.Skip(3), 12);
  EXPECT_EQ(m.GetChar(), 'c');
  EXPECT_EQ(m.EndOfFile(), 16);
  // MemBuf accepts positions past the end, so this refusal is the stream's own. Neither it nor the
  // failed Seek moves the position, as Tell shows.
  EXPECT_EQ(m.Skip(1), -1);
  EXPECT_EQ(m.Seek(-1, eGenBuf_FromStart), -1);
  EXPECT_EQ(m.GetErrorCode(), cGenBuf::kSeekFailed);
  EXPECT_EQ(m.Tell(), 16);
}

TEST_F(Streams, MovingToTheEndKeepsUnwrittenBytes) {
  MemBuf m;
  ASSERT_EQ(m.open(cGenBuf::kWrite, -1), 1);
  m.PutString("hello", 5);
  // The end is 5 even if the device has received nothing yet: buffered bytes count, and must not
  // be dropped by the move.
  EXPECT_EQ(m.EndOfFile(), 5);
  m.PutString("!", 1);
  EXPECT_EQ(m.Close(), 1);
  EXPECT_EQ(m.data, "hello!");
}

TEST_F(Streams, BufferSizeAndAccessChecks) {
  MemBuf m;
  ASSERT_EQ(m.open(cGenBuf::kWrite, -1), 1);
  std::string big(600, 'x');
  // 600 is 256 + 256 + 88: two full buffers go out during the call and the last 88 bytes wait for
  // Close.
  EXPECT_EQ(m.Write(big.data(), 600), 600);
  EXPECT_EQ(m.writes, (std::vector<int>{256, 256}));  // a size of -1 is 256 bytes
  char b;
  // The wrong access mode answers -1 for reads but 0 for writes; a write that fails at the device
  // gives -1.
  EXPECT_EQ(m.Read(&b, 1), -1);
  EXPECT_EQ(m.GetTextLine(&b, 1), -1);
  m.Close();
  EXPECT_EQ(m.data.size(), 600u);
  MemBuf r;
  ASSERT_EQ(r.open(cGenBuf::kRead, 16), 1);
  EXPECT_EQ(r.Write(&b, 1), 0);
  EXPECT_EQ(r.PutShort(1), 0);
  EXPECT_EQ(r.PutTextLine("x"), 0);
  MemBuf broken;
  ASSERT_EQ(broken.open(cGenBuf::kWrite, 2), 1);
  broken.failWrites = true;
  // Two bytes fill the buffer, so the failing flush shows in this answer and not only at Close.
  EXPECT_EQ(broken.PutShort(7), -1);
  EXPECT_EQ(broken.GetErrorCode(), cGenBuf::kFlushFailed);
  MemBuf quiet;  // closing a stream that wrote nothing is no failure
  ASSERT_EQ(quiet.open(cGenBuf::kWrite, 8), 1);
  EXPECT_EQ(quiet.Close(), 1);
  MemBuf starved;
  MemTestFailAfter(1, 0);
  EXPECT_EQ(starved.open(cGenBuf::kRead, 8), 0);
  EXPECT_EQ(starved.GetErrorCode(), cGenBuf::kNoBuffer);
}

TEST_F(Streams, FilesOpenCreateAndCopy) {
  TempDir d;
  cFileRef name = fileRef(d.w("new\\dirs\\data.bin"));
  cFileBuf f;
  EXPECT_EQ(f.Open(&name, cGenBuf::kRead, -1, nullptr), 0);  // not there yet
  ASSERT_EQ(f.Open(&name, cGenBuf::kWrite | cGenBuf::kCreate, -1, nullptr), 1);
  EXPECT_TRUE(fs::is_directory(d.l("new/dirs")));
  f.PutString("head", 4);
  {
    // Both "+copy" and "-tail" go to offset 4 and are five bytes long, so the later one covers the
    // earlier exactly. With a shared file position the tail would land behind the copy's text.
    cFileBuf copy(f);  // its own buffer and descriptor
    copy.PutString("+copy", 5);
    EXPECT_EQ(copy.Close(), 1);
  }
  f.PutString("-tail", 5);
  EXPECT_EQ(f.Close(), 1);
  EXPECT_EQ(testsupport::readFile(d.l("new/dirs/data.bin")), "head-tail");

  cFileBuf r;
  ASSERT_EQ(r.Open(&name, cGenBuf::kRead, 4, nullptr), 1);
  char buf[16] = {};
  EXPECT_EQ(r.Read(buf, 6), 6);
  cFileBuf r2;
  // The position is taken over too: 6 of 9 bytes are read, in the middle of the second 4-byte
  // buffer, so "ail" is left for both streams.
  r2 = r;
  EXPECT_EQ(r2.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "ail");
  EXPECT_EQ(r.Read(buf, 3), 3);  // the original reads on from where it was
  EXPECT_EQ(std::string(buf, 3), "ail");
  EXPECT_EQ(r.Read(buf, 9), -1);
  EXPECT_EQ(r.GetErrorCode(), cGenBuf::kRefillFailed);
}

// One save-and-load scenario with the n-th allocation or file operation failing, n = 1, 2, ... until
// nothing fails: every run either reports a failure or stores and reads back the whole text, and leaves
// no block and no descriptor behind.
TEST_F(Streams, FailuresAreReportedAndLeaveNothingBehind) {
  TempDir d;
  const std::string lines[] = {"first line", std::string(300, 'x'), "last"};
  // A text that reads back differently also sets reported, so the final run without a failure
  // proves the whole round trip.
  auto scenario = [&](bool& reported) {
    cFileRef name = fileRef(d.w("out\\f.txt"));
    cFileBufCRC w;
    if (!w.Open(&name, cGenBuf::kWrite | cGenBuf::kCreate, 64, nullptr)) return (void)(reported = true);
    for (const std::string& l : lines)
      if (w.PutTextLine(l.c_str()) < 0) reported = true;
    if (!w.Close()) reported = true;
    cFileBuf r;
    if (!r.Open(&name, cGenBuf::kRead, 64, nullptr)) return (void)(reported = true);
    char buf[512];
    for (const std::string& l : lines) {
      if (r.GetTextLine(buf, sizeof buf) < 0 || l != buf) reported = true;
    }
  };
  // Taken once the directory and the lines exist, so only what a run leaves behind can change the
  // counts.
  const long blocks = MemTestLiveBlocks();
  const int files = w32_OpenFileCount();
  for (int kind = -1; kind <= W32_FILE_CLOSE; ++kind) {  // -1: allocations
    for (int n = 1;; ++n) {
      w32_ResetFileFaults();
      if (kind < 0) MemTestFailAfter(static_cast<unsigned long>(n), 0);
      else w32_FailFileOp(kind, n, 0);
      const unsigned long callsBefore = MemTestAllocCalls();
      bool reported = false;
      scenario(reported);
      const bool fired = kind < 0 ? MemTestAllocCalls() - callsBefore >= static_cast<unsigned long>(n)
                                  : w32_FileFaultsFired() > 0;
      // Disarmed before the checks, so a failure still pending cannot hit work done outside the
      // scenario.
      MemTestFailAfter(0, 0);
      w32_ResetFileFaults();
      EXPECT_EQ(MemTestLiveBlocks(), blocks) << kind << " " << n;
      EXPECT_EQ(w32_OpenFileCount(), files) << kind << " " << n;
      // The run had fewer than n operations of this kind, so each failure point has been tried and
      // the next kind can start.
      if (!fired) {
        EXPECT_FALSE(reported) << kind << " " << n;
        break;
      }
      ASSERT_LT(n, 200);
    }
  }
}
