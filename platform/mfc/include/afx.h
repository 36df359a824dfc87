// Core of the class-library stand-in: 8-bit strings and the exception base.
#pragma once

#include <ole2.h>

#include <string>

typedef char TCHAR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;

// The class library's 8-bit string.
class CString {
 public:
  CString() = default;
  CString(LPCTSTR text) : s_(text ? text : "") {}
  CString(LPCTSTR text, int length) : s_(text ? std::string(text, size_t(length < 0 ? 0 : length)) : std::string()) {}

  int GetLength() const { return int(s_.size()); }
  BOOL IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  TCHAR GetAt(int i) const { return s_.at(size_t(i)); }
  TCHAR operator[](int i) const { return GetAt(i); }
  operator LPCTSTR() const { return s_.c_str(); }

  CString& operator=(LPCTSTR text) {
    s_ = text ? text : "";
    return *this;
  }
  // printf-style formatting (numbers in the "C" locale's form).
  void Format(LPCTSTR format, ...);
  // A writable buffer of at least `minLength` characters; ReleaseBuffer takes the text up to its 0 (or
  // `length` characters) back.
  LPTSTR GetBuffer(int minLength);
  void ReleaseBuffer(int length = -1);
  void MakeUpper();
  void MakeLower();
  int Find(TCHAR c, int start = 0) const;
  int Find(LPCTSTR sub, int start = 0) const;
  CString Left(int count) const;
  CString Mid(int first, int count = -1) const;
  CString Right(int count) const;
  int CompareNoCase(LPCTSTR other) const;
  // The string resource of the module's resource handle; FALSE when it has none.
  BOOL LoadString(UINT id);

  CString& operator+=(const CString& other) {
    s_ += other.s_;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.s_ == (b ? b : ""); }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

 private:
  std::string s_;
};

// Exceptions of the class library are thrown by pointer and freed by the catcher with Delete.
class CException {
 public:
  virtual ~CException() = default;
  void Delete() { delete this; }
};

// A failed file operation: the cause and the system's error number.
class CFileException : public CException {
 public:
  enum {
    none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
    removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull, endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1) : m_cause(cause), m_lOsError(osError) {}
  int m_cause;
  LONG m_lOsError;
};

// An unbuffered binary file over the run time's descriptors. Open answers FALSE (and fills the optional
// exception) when the file cannot be opened; a failed Read, Seek or Close throws a CFileException*.
class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
    shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020, shareDenyRead = 0x0030,
    shareDenyNone = 0x0040, modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000,
    typeText = 0x4000, typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };
  static constexpr UINT hFileNull = UINT(-1);

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();  // closes an open file, ignoring a failure

  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  virtual LONG Seek(LONG offset, UINT from);  // answers the new position
  virtual UINT Read(void* buffer, UINT count);  // answers the bytes read, 0 at the end

  UINT m_hFile = hFileNull;
};
