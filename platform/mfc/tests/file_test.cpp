/*
 * Checks CFile against a real ten-byte file in a temporary folder: reading and seeking, the open
 * flags and the reporting of errors. The fixture writes the file anew for each test, using the
 * low-level calls and not the class under test. Open answers failure with FALSE and an optional
 * exception object, whereas Read and Seek throw, so the tests catch those by pointer and delete
 * them.
 */
#include <afx.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "temp_folder.h"

namespace {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.root().empty());
    path_ = dir_.path("a.plt");
    WriteSample();
  }

  // Truncates any earlier contents, so the file is back to "0123456789" even after a case that
  // emptied it.
  void WriteSample() {
    int fd = _open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(_write(fd, "0123456789", 10), 10);
    _close(fd);
  }

  // Gives -1 when the file cannot be examined, which no case expects.
  long Size() {
    struct _stat st;
    return _stat(path_.c_str(), &st) == 0 ? long(st.st_size) : -1;
  }

  testsupport::TempFolder dir_{"mfc-file"};
  std::string path_;
};

TEST_F(FileTest, ReadsAndSeeksFromEachOrigin) {
  CFile f;
  ASSERT_TRUE(f.Open(path_.c_str(), CFile::modeRead | CFile::typeBinary));
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  // After four bytes the position is 4, so +2 gives 6; from the end, 10 - 3 = 7 leaves three bytes
  // for the next read.
  EXPECT_EQ(f.Seek(2, CFile::current), 6);
  EXPECT_EQ(f.Seek(-3, CFile::end), 7);
  EXPECT_EQ(f.Read(buf, 8), 3u) << "only what is left";
  EXPECT_EQ(f.Read(buf, 8), 0u) << "at the end";
  EXPECT_EQ(f.Seek(1, CFile::begin), 1);
  f.Close();
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  f.Close();  // closing a closed file does nothing
}

TEST_F(FileTest, OpenFlagsDecideAccessAndTruncation) {
  struct Case {
    const char* name;
    UINT flags;
    bool readable;
    long sizeAfter;
  } cases[] = {
      {"read", CFile::modeRead, true, 10},
      {"write keeps the contents", CFile::modeWrite, false, 10},
      {"create truncates", CFile::modeCreate | CFile::modeWrite, false, 0},
      {"create without truncation", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file and "create truncates" empties it, so each starts from a new
    // sample.
    WriteSample();
    CFile f;
    ASSERT_TRUE(f.Open(path_.c_str(), c.flags));
    char b;
    bool read = true;
    try {
      read = f.Read(&b, 1) == 1;
    } catch (CFileException* e) {
      // Reading through a write-only handle throws instead of returning 0; both ways count as not
      // readable.
      read = false;
      e->Delete();
    }
    EXPECT_EQ(read, c.readable);
    f.Close();
    EXPECT_EQ(Size(), c.sizeAfter);
  }
}

TEST_F(FileTest, FailuresAreReportedWithTheirCause) {
  CFile f;
  CFileException error;
  EXPECT_FALSE(f.Open(dir_.path("missing.plt").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  // The access modes are 0, 1 and 2 for read, write and both, which leaves 3 without a meaning.
  EXPECT_FALSE(f.Open(path_.c_str(), 3, &error)) << "no such access mode";

  ASSERT_TRUE(f.Open(path_.c_str(), CFile::modeRead));
  EXPECT_FALSE(f.Open(path_.c_str(), CFile::modeRead)) << "already open";
  int cause = CFileException::none;
  try {
    // A target before the start of the file has to raise badSeek.
    f.Seek(-20, CFile::begin);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::badSeek);
  f.Close();
  // Reset, so that the badSeek from above cannot pass for the second result.
  cause = CFileException::none;
  char b;
  try {
    f.Read(&b, 1);
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::invalidFile) << "reading a closed file";
}

}  // namespace
