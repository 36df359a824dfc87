/*
 * Drives the buffered binary stream through real files, a pipe, a full device and injected file
 * faults. Most tests write a small file, open it with a chosen buffer size and compare answers,
 * positions, error codes and the running CRC, so that the results are shown not to depend on where
 * the buffer is refilled or flushed. Mode 0x42 opens for reading and 0x55 for writing. An error
 * stays with its stream and turns the answer of the final close from 1 to 0.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "filename.h"
#include "stream.h"
#include "test_files.h"

namespace {

using zebtest::TempDir;

// Computes the CRC in one call from seed 0, as the reference for the stream's counter, which has
// to reach the same value piece by piece.
uint16_t crcOf(const std::string& bytes) {
  return zeb_Crc16(0, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
}

// Gives each test its own folder. The buffer size is a parameter because a size of 1 to 8 bytes
// makes values, lines and transfers straddle a refill that 4096 bytes would hide.
class Stream : public ::testing::Test {
 protected:
  TempDir dir;
  BinaryStream* openRead(const std::string& contents, int32_t bufferSize) {
    return zeb_OpenStreamSized(dir.name(dir.write("in.bin", contents)), 0x42, bufferSize);
  }
};

// The seed is the CRC so far: empty input hands it back, as with 0xC0C1, and the CRC of "12345"
// continued over "6789" equals 0xBB3D, that of "123456789" in one go.
TEST(Crc16, CheckValuesAndContinuation) {
  struct Case {
    const char* bytes;
    uint16_t seed;
    uint16_t crc;
  };
  const Case cases[] = {{"", 0, 0}, {"abc", 0, 0x9738}, {"123456789", 0, 0xBB3D}, {"", 0xC0C1, 0xC0C1}};
  for (const Case& c : cases) EXPECT_EQ(zeb_Crc16(c.seed, reinterpret_cast<const uint8_t*>(c.bytes),
                                                  static_cast<int32_t>(std::strlen(c.bytes))), c.crc) << c.bytes;
  EXPECT_EQ(zeb_Crc16(crcOf("12345"), reinterpret_cast<const uint8_t*>("6789"), 4), 0xBB3D);
}

TEST_F(Stream, CrcCountsReadAndSkippedBytesButNotLines) {
  const std::string contents = "0123456789ABCDEFGH\nrest\n";
  for (int32_t size : {3, 4096}) {
    SCOPED_TRACE(size);
    BinaryStream* s = openRead(contents, size);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zeb_IsCrcOn(s), 0);
    zeb_ReadStreamByte(s);  // before the hook is set: not counted
    // Counting starts at offset 1, since the byte before it is already read. The calls then take
    // 2, 1, 2, 5 and 4 bytes, which makes the 14 bytes from "1" to "E"; the skip answers the new
    // offset, 11, not the distance.
    ASSERT_EQ(zeb_StartStreamCrc(s), 1);
    char two[2];
    EXPECT_EQ(zeb_ReadStream(s, two, 2), 2);
    zeb_ReadStreamByte(s);
    zeb_ReadStreamShort(s);
    EXPECT_EQ(zeb_SkipStream(s, 5), 11);
    zeb_ReadStreamLong(s);
    EXPECT_EQ(zeb_GetStreamCrc(s), crcOf(contents.substr(1, 14)));
    char line[32];
    EXPECT_EQ(zeb_ReadStreamLine(s, line, sizeof line), 4);
    EXPECT_STREQ(line, "FGH");
    EXPECT_EQ(zeb_GetStreamCrc(s), crcOf(contents.substr(1, 14)));
    // Stopping ends the counting but keeps the sum, so it can still be asked for after further
    // reads.
    zeb_StopStreamCrc(s);
    zeb_ReadStreamByte(s);
    EXPECT_EQ(zeb_GetStreamCrc(s), crcOf(contents.substr(1, 14)));
    zeb_CloseStream(s);
  }
}

// The answer is the number of bytes consumed, line end included: "AB\r\n" gives 4. A limit of 4
// leaves room for three characters and the closing NUL, so "ABCDEFG\n" comes as 3, 3 and 2, and
// "ABC\n" leaves its line feed behind as an empty line of 1.
TEST_F(Stream, LineReaderEndsLinesAtLfCrCrlfAndNul) {
  struct Case {
    std::string contents;
    int32_t limit;
    std::vector<std::pair<int32_t, std::string>> lines;  // answer and text, ending with the -1 call
  };
  const Case cases[] = {
      {"A\nB\n", 80, {{2, "A"}, {2, "B"}, {-1, ""}}},
      {"A\rB\n", 80, {{2, "A"}, {2, "B"}, {-1, ""}}},
      {"AB\r\nC\r\n", 80, {{4, "AB"}, {3, "C"}, {-1, ""}}},
      {std::string("A\0B\n", 4), 80, {{2, "A"}, {2, "B"}, {-1, ""}}},
      {"\n\r\n\r", 80, {{1, ""}, {2, ""}, {1, ""}, {-1, ""}}},
      {"ABCDEFG\n", 4, {{3, "ABC"}, {3, "DEF"}, {2, "G"}, {-1, ""}}},  // split at the buffer limit
      {"ABC\n", 4, {{3, "ABC"}, {1, ""}, {-1, ""}}},
      {"A\r", 80, {{2, "A"}, {-1, ""}}},  // a CR that ends the file still ends the line
      {"AB", 80, {{-1, ""}}},            // no line end before the end of the file
      {"", 80, {{-1, ""}}},
      {"X\n", 1, {{0, ""}, {0, ""}}},
      {"X\n", 0, {{0, ""}}},
  };
  for (const Case& c : cases) {
    // With a buffer of 1 byte the CR and LF of a pair arrive in different refills, so the reader
    // has to look past the buffer's end before it may report the line.
    for (int32_t size : {1, 2, 3, 4096}) {
      SCOPED_TRACE(testing::Message() << '"' << c.contents << "\" limit " << c.limit << " buffer " << size);
      BinaryStream* s = openRead(c.contents, size);
      ASSERT_NE(s, nullptr);
      for (const auto& [answer, text] : c.lines) {
        // The old content shows that an empty line really stores an empty string. With limit 0
        // there is no room even for the NUL, and after -1 the text is not compared.
        char line[80] = "junk";
        EXPECT_EQ(zeb_ReadStreamLine(s, line, c.limit), answer);
        if (answer >= 0 && c.limit > 0) {
          EXPECT_EQ(std::string(line), text);
        }
      }
      zeb_CloseStream(s);
    }
  }
}

// A read is all or nothing. In the second case 10 bytes are asked of 3 and fail, and the following
// request for 1 byte fails too, although the file had that many: the failure sticks to the stream.
TEST_F(Stream, ReadsDeliverAllBytesOrReportFailure) {
  struct Case {
    std::string contents;
    int32_t bufferSize;
    std::vector<std::pair<int32_t, std::string>> reads;  // n asked, expected bytes ("" = answer -1)
  };
  const Case cases[] = {
      {"", 4096, {{1, ""}}},
      {"abc", 4096, {{10, ""}, {1, ""}}},  // too few bytes left: a failure, never a short success
      {"abcdefgh", 3, {{2, "ab"}, {5, "cdefg"}, {1, "h"}, {1, ""}}},
      {"abcdefgh", 3, {{8, "abcdefgh"}}},
      {"abcdefgh", 4, {{5, "abcde"}, {4, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.contents << "\" buffer " << c.bufferSize);
    BinaryStream* s = openRead(c.contents, c.bufferSize);
    ASSERT_NE(s, nullptr);
    bool failed = false;
    for (const auto& [n, bytes] : c.reads) {
      std::string got(static_cast<std::size_t>(n), '\0');
      int32_t answer = zeb_ReadStream(s, got.data(), n);
      if (bytes.empty()) {
        EXPECT_EQ(answer, -1) << n;
        failed = true;
      } else {
        EXPECT_EQ(answer, n);
        EXPECT_EQ(got, bytes);
      }
    }
    EXPECT_EQ(zeb_GetStreamError(s), failed ? 3 : 0);
    // A request for nothing answers 0 with a null target, even on a stream that has already
    // failed.
    EXPECT_EQ(zeb_ReadStream(s, nullptr, 0), 0);
    EXPECT_EQ(zeb_CloseStream(s), failed ? 0 : 1);  // a failed read makes the close report failure
  }
}

TEST_F(Stream, TypedValuesAreLittleEndianAcrossBufferEdges) {
  const double half = 1.5;
  // Holds 0xFE as a byte, FE FF as the short -2, and 78 56 34 12 as the long 0x12345678. With a
  // 3-byte buffer the first two values fill one buffer, while the long and the double each span
  // several.
  std::string bytes = "\xFE\xFE\xFF\x78\x56\x34\x12";
  bytes.append(reinterpret_cast<const char*>(&half), 8);  // the build machine is little-endian
  for (int32_t size : {1, 3, 4096}) {
    SCOPED_TRACE(size);
    BinaryStream* s = openRead(bytes, size);
    EXPECT_EQ(zeb_ReadStreamByte(s), 0xFE);
    EXPECT_EQ(zeb_ReadStreamShort(s), -2);
    EXPECT_EQ(zeb_ReadStreamLong(s), 0x12345678);
    EXPECT_EQ(zeb_ReadStreamDouble(s), 1.5);
    EXPECT_EQ(zeb_GetStreamError(s), 0);
    // Past the end a typed read answers 0, which is also a valid value, so the stream's error is
    // what tells the two apart.
    EXPECT_EQ(zeb_ReadStreamShort(s), 0);
    EXPECT_EQ(zeb_GetStreamError(s), 3);
    zeb_CloseStream(s);
  }
  EXPECT_EQ(zeb_SwapDouble(zeb_SwapDouble(half)), half);
}

TEST_F(Stream, SeekTellSkipAndEnd) {
  std::string contents;
  // Each byte equals its own offset, so the value read after a step proves where the stream stood.
  for (int i = 0; i < 100; ++i) contents.push_back(static_cast<char>(i));
  BinaryStream* s = openRead(contents, 16);
  struct Step {
    enum { Seek, Skip, End } op;
    int32_t argument;
    int32_t answer;
    int32_t nextByte;  // byte read after the step, -1 = none
  };
  // Each successful step is followed by a one-byte read, which the next answer includes: after the
  // seek to 52 the stream stands at 53, so a skip of 20 answers 73. A backward skip is refused
  // with -1 and leaves the position at 5.
  const Step steps[] = {
      {Step::Seek, 50, 50, 50}, {Step::Seek, 52, 52, 52},  // the second stays inside the buffer
      {Step::Skip, 20, 73, 73}, {Step::Seek, 3, 3, 3},      {Step::Skip, 0, 4, 4},
      {Step::Skip, -1, -1, 5},  {Step::End, 0, 100, -1},    {Step::Seek, 99, 99, 99},
      {Step::Skip, 10, -1, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.op << " " << step.argument);
    int32_t answer = step.op == Step::Seek   ? zeb_SeekStream(s, step.argument)
                     : step.op == Step::Skip ? zeb_SkipStream(s, step.argument)
                                             : zeb_StreamEnd(s);
    EXPECT_EQ(answer, step.answer);
    if (step.nextByte >= 0) {
      // After a refused skip the answer is -1, so the unchanged position is taken from the
      // expected byte instead.
      EXPECT_EQ(zeb_TellStream(s), step.answer >= 0 ? step.answer : step.nextByte);
      EXPECT_EQ(zeb_ReadStreamByte(s), step.nextByte);
    }
  }
  zeb_CloseStream(s);
}

TEST_F(Stream, ClonesReadTheirOwnRangesOfOneDescriptor) {
  std::string contents;
  for (int i = 0; i < 200; ++i) contents.push_back(static_cast<char>(i));
  BinaryStream* owner = openRead(contents, 8);
  BinaryStream* a = zeb_CloneStreamSized(owner, 4);
  BinaryStream* b = zeb_CloneStream(owner);
  ASSERT_TRUE(a && b);
  zeb_SeekStream(a, 10);
  zeb_SeekStream(b, 120);
  zeb_SeekStream(owner, 60);
  // The three streams share one descriptor and so one file offset. Reading them in turn forces
  // each to restore its own position before a refill; otherwise it would go on from where another
  // stream left off.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(zeb_ReadStreamByte(a), 10 + i);
    ASSERT_EQ(zeb_ReadStreamByte(owner), 60 + i);
    ASSERT_EQ(zeb_ReadStreamByte(b), 120 + i);
  }
  zeb_FreeStreamClone(a);
  zeb_FreeStreamClone(b);
  EXPECT_EQ(zeb_ReadStreamByte(owner), 80);  // the clones left the descriptor open
  EXPECT_EQ(zeb_CloneStream(nullptr), nullptr);
  EXPECT_EQ(zeb_CloseStream(owner), 1);
}

TEST_F(Stream, CloneNeverReadsTheFileThatReusesItsOwnersDescriptor) {
  BinaryStream* owner = openRead("XXXXXXXX", 4);
  BinaryStream* clone = zeb_CloneStreamSized(owner, 4);
  const int ownerFd = zeb_StreamDescriptor(owner);
  // The clone has read nothing yet, so its first read has to go to the file. Closing the owner
  // frees the descriptor number, and the next open gets the lowest free one, hence the same
  // number.
  zeb_CloseStream(owner);
  BinaryStream* other = zeb_OpenStream(dir.name(dir.write("other.bin", "YYYYYYYY")), 0x42);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(zeb_StreamDescriptor(other), ownerFd);  // the case that matters: the number came back
  char byte = 0;
  // Had the clone trusted the number alone, it would deliver a "Y" of the other file. It must
  // fail, leave the target untouched and still be freed normally after its owner is gone.
  EXPECT_EQ(zeb_ReadStream(clone, &byte, 1), -1);
  EXPECT_EQ(byte, 0);
  EXPECT_NE(zeb_GetStreamError(clone), 0);
  zeb_FreeStreamClone(clone);
  zeb_CloseStream(other);
}

TEST_F(Stream, WritesRoundTripThroughASmallBuffer) {
  FileName* name = dir.name(dir.path("out.bin"));
  // Three bytes of buffer are fewer than the long or the double needs, so both are split over
  // flushes. The sizes 1, 2, 4, 8 and 4 add up to the 19 of the later tell, and "tail" starts at
  // 15.
  BinaryStream* w = zeb_OpenStreamSized(name, 0x55, 3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(zeb_WriteStreamByte(w, 0xAB), 1);
  EXPECT_EQ(zeb_WriteStreamShort(w, -300), 2);
  EXPECT_EQ(zeb_WriteStreamLong(w, -70000), 4);
  EXPECT_EQ(zeb_WriteStreamDouble(w, -2.25), 8);
  EXPECT_EQ(zeb_WriteStreamBytes(w, "tail", 4), 4);
  EXPECT_EQ(zeb_WriteStream(w, "x", 0), 0);
  char byte;
  EXPECT_EQ(zeb_ReadStream(w, &byte, 1), -1);  // a write stream refuses reads, without an error
  EXPECT_EQ(zeb_ReadStreamLong(w), 0);
  EXPECT_EQ(zeb_SkipStream(w, 1), -1);
  EXPECT_EQ(zeb_GetStreamError(w), 0);
  EXPECT_EQ(zeb_TellStream(w), 19);
  EXPECT_EQ(zeb_CloseStream(w), 1);

  BinaryStream* r = zeb_OpenStream(name, 0x42);
  EXPECT_EQ(zeb_ReadStreamByte(r), 0xAB);
  EXPECT_EQ(zeb_ReadStreamShort(r), -300);
  EXPECT_EQ(zeb_ReadStreamLong(r), -70000);
  EXPECT_EQ(zeb_ReadStreamDouble(r), -2.25);
  EXPECT_EQ(zeb_WriteStream(r, "zz", 2), 0);  // a read stream refuses writes
  EXPECT_EQ(zeb_StreamEnd(r), 19);
  EXPECT_EQ(zeb_CloseStream(r), 1);
  EXPECT_EQ(testsupport::readFile(dir.path("out.bin")).substr(15), "tail");
}

// Bytes placed in the buffer's room are taken as a write of them is: same file, same CRC.
TEST_F(Stream, RoomTakenInPlaceWritesAndCountsAsAWrite) {
  FileName* placed = dir.name(dir.path("placed.bin"));
  FileName* written = dir.name(dir.path("written.bin"));
  BinaryStream* a = zeb_OpenStreamSized(placed, 0x55, 8);
  BinaryStream* b = zeb_OpenStreamSized(written, 0x55, 8);
  ASSERT_TRUE(a && b);
  zeb_StartStreamCrc(a);
  zeb_StartStreamCrc(b);
  for (const char* piece : {"abc", "defgh", "i", "jklmnopq"}) {  // the last two need a flush first
    const auto n = static_cast<int32_t>(std::strlen(piece));
    // Room, copy, take is the required order: the first call may flush to make space, and the
    // bytes must be in place before they are accepted. Stream b gets the same pieces by plain
    // writes as the reference.
    uint8_t* at = zeb_StreamRoom(a, n);
    ASSERT_NE(at, nullptr) << piece;
    std::memcpy(at, piece, static_cast<std::size_t>(n));
    zeb_TakeStreamRoom(a, n);
    EXPECT_EQ(zeb_WriteStream(b, piece, n), n);
  }
  // Nine bytes cannot fit into 8 even after a flush. A null answer is no stream error: the close
  // below still succeeds.
  EXPECT_EQ(zeb_StreamRoom(a, 9), nullptr);  // more than the buffer holds
  EXPECT_EQ(zeb_StreamRoom(a, 0), nullptr);
  EXPECT_EQ(zeb_GetStreamCrc(a), zeb_GetStreamCrc(b));
  EXPECT_EQ(zeb_CloseStream(a), 1);
  EXPECT_EQ(zeb_CloseStream(b), 1);
  EXPECT_EQ(testsupport::readFile(dir.path("placed.bin")), "abcdefghijklmnopq");
  EXPECT_EQ(testsupport::readFile(dir.path("written.bin")), "abcdefghijklmnopq");
  BinaryStream* r = openRead("xyz", 8);
  EXPECT_EQ(zeb_StreamRoom(r, 1), nullptr);  // a read stream has no room to write in
  EXPECT_EQ(zeb_StreamRoom(nullptr, 1), nullptr);
  EXPECT_EQ(zeb_CloseStream(r), 1);
}

// A null stream turns writes into a byte count, which is why even null data of length 37 answers
// 37. The other calls report failure with the value usual for each, such as -1, 0 or null.
TEST(StreamWithoutFile, WritesCountOnlyAndOtherCallsFail) {
  EXPECT_EQ(zeb_WriteStreamByte(nullptr, 1), 1);
  EXPECT_EQ(zeb_WriteStreamShort(nullptr, 1), 2);
  EXPECT_EQ(zeb_WriteStreamLong(nullptr, 1), 4);
  EXPECT_EQ(zeb_WriteStreamDouble(nullptr, 1), 8);
  EXPECT_EQ(zeb_WriteStream(nullptr, nullptr, 37), 37);
  EXPECT_EQ(zeb_CloseStream(nullptr), -1);
  EXPECT_EQ(zeb_GetStreamError(nullptr), -1);
  EXPECT_EQ(zeb_StartStreamCrc(nullptr), 0);
  EXPECT_EQ(zeb_ReadStream(nullptr, nullptr, 1), -1);
  EXPECT_EQ(zeb_OpenStream(nullptr, 0x42), nullptr);
  FileName forged{};
  EXPECT_EQ(zeb_OpenStream(&forged, 0x42), nullptr);  // not a registered FileName
}

TEST_F(Stream, EndAndSeeksOfAWriteStreamKeepPendingBytes) {
  FileName* name = dir.name(dir.path("end.bin"));
  BinaryStream* w = zeb_OpenStream(name, 0x55);
  EXPECT_EQ(zeb_WriteStream(w, "hello", 5), 5);
  // The end has to include the 5 bytes still in the buffer, and the stream then stands there, so "
  // world" is appended. Seeking to 0 and then 1 makes "E" replace the "e" at offset 1.
  EXPECT_EQ(zeb_StreamEnd(w), 5);
  EXPECT_EQ(zeb_WriteStream(w, " world", 6), 6);
  EXPECT_EQ(zeb_SeekStream(w, 0), 0);
  EXPECT_EQ(zeb_SeekStream(w, 1), 1);  // twice without a write in between: no error
  EXPECT_EQ(zeb_WriteStream(w, "E", 1), 1);
  EXPECT_EQ(zeb_GetStreamError(w), 0);
  EXPECT_EQ(zeb_CloseStream(w), 1);
  EXPECT_EQ(testsupport::readFile(dir.path("end.bin")), "hEllo world");
}

TEST_F(Stream, OpenFailsForDirectoriesAndMissingFiles) {
  // Opening for writing does not create missing folders, and opening for reading must not create
  // the missing file.
  for (uint16_t mode : {0x42, 0x55}) {
    EXPECT_EQ(zeb_OpenStream(dir.name(dir.root()), mode), nullptr) << mode;
    EXPECT_EQ(zeb_OpenStream(dir.name(dir.path("no/such/file")), mode), nullptr) << mode;
  }
  EXPECT_EQ(zeb_OpenStream(dir.name(dir.path("missing.dwg")), 0x42), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.path("missing.dwg")));
}

TEST_F(Stream, FullDeviceFailsTheWriteAndLeavesTheCrcUncounted) {
  // The device can be opened, but each write to it fails for lack of space. Four bytes just fill
  // the buffer, so the fault appears when the fifth forces a flush, and the CRC must then still be
  // that of "abcd".
  BinaryStream* w = zeb_OpenStreamSized(dir.name("/dev/full"), 0x51, 4);
  ASSERT_NE(w, nullptr);
  zeb_StartStreamCrc(w);
  EXPECT_EQ(zeb_WriteStream(w, "abcd", 4), 4);  // still in the buffer
  const uint16_t crc = zeb_GetStreamCrc(w);
  EXPECT_EQ(crc, crcOf("abcd"));
  EXPECT_EQ(zeb_WriteStream(w, "e", 1), -1);
  EXPECT_EQ(zeb_GetStreamCrc(w), crc);
  EXPECT_EQ(zeb_GetStreamError(w), 1);
  EXPECT_EQ(zeb_CloseStream(w), 0);

  w = zeb_OpenStream(dir.name("/dev/full"), 0x51);
  zeb_WriteStream(w, "abc", 3);
  zeb_StreamEnd(w);  // the pending bytes are written, and fail, before the end is taken
  EXPECT_EQ(zeb_GetStreamError(w), 1);
  EXPECT_EQ(zeb_CloseStream(w), 0);
}

TEST_F(Stream, PipeCannotBePositionedAndReportsFailure) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe blocks until the other end is opened too, so the writer needs its own thread.
  // Its 4 bytes fit into the pipe, so it ends without waiting for a read.
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) {
      (void)!::write(fd, "abc\n", 4);
      ::close(fd);
    }
  });
  BinaryStream* s = zeb_OpenStream(dir.name(fifo), 0x42);
  // The join precedes the assertion, because leaving the test with a joinable thread would end the
  // whole program.
  writer.join();
  ASSERT_NE(s, nullptr);
  char line[16];
  EXPECT_EQ(zeb_ReadStreamLine(s, line, sizeof line), -1);
  EXPECT_EQ(zeb_GetStreamError(s), 4);
  EXPECT_EQ(zeb_CloseStream(s), 0);
}

TEST_F(Stream, InjectedFileFaultsAreReportedAndReleaseTheDescriptor) {
  struct Case {
    const char* what;
    bool writing;
    int op;
    int nth;
    bool persistent;
    long long deviceSpace;  // -1: no limit
    int32_t answer;         // of reading or writing 20 bytes through an 8-byte buffer
    int32_t error;          // the stream's error after the transfer
    int32_t closed;         // zeb_CloseStream
  };
  // An 8-byte buffer needs several file calls for 20 bytes, so the second read or write fails in
  // the middle of the transfer. In the "device full" row nth is 0, which injects nothing: the 10
  // bytes of space cause the failure. A failing close shows in its own answer, with error still 0.
  const Case cases[] = {
      {"read", false, W32_FILE_READ, 2, false, -1, -1, 3, 0},
      {"one seek", false, W32_FILE_SEEK, 1, false, -1, 20, 0, 1},  // the tell fails, the seek puts it right
      {"every seek", false, W32_FILE_SEEK, 1, true, -1, -1, 4, 0},
      {"close", false, W32_FILE_CLOSE, 1, false, -1, 20, 0, 0},
      {"write", true, W32_FILE_WRITE, 2, false, -1, -1, 1, 0},
      {"device full", true, W32_FILE_WRITE, 0, false, 10, -1, 1, 0},
      {"close after writing", true, W32_FILE_CLOSE, 1, false, -1, 20, 0, 0},
  };
  const std::string contents(40, 'c');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int openBefore = w32_OpenFileCount();
    FileName* name = dir.name(c.writing ? dir.path("out.bin") : dir.write("in.bin", contents));
    BinaryStream* s = zeb_OpenStreamSized(name, c.writing ? 0x55 : 0x42, 8);
    ASSERT_NE(s, nullptr);
    // The faults are set after the open, so that the open succeeds and the count starts with the
    // transfer.
    if (c.nth) w32_FailFileOp(c.op, c.nth, c.persistent);
    w32_SetDeviceSpace(c.deviceSpace);
    char bytes[20] = {};
    EXPECT_EQ(c.writing ? zeb_WriteStream(s, contents.data(), 20) : zeb_ReadStream(s, bytes, 20), c.answer);
    EXPECT_EQ(zeb_GetStreamError(s), c.error);
    if (!c.writing && c.answer > 0) {
      EXPECT_EQ(std::string(bytes, 20), contents.substr(0, 20));
    }
    EXPECT_EQ(zeb_CloseStream(s), c.closed);
    // The descriptor must be given back even when the close itself reports failure.
    EXPECT_EQ(w32_OpenFileCount(), openBefore);
    w32_ResetFileFaults();
  }
}

}  // namespace
