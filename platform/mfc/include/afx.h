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
