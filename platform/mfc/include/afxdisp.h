// The class library's automation client: the dispatch driver and its exceptions.
#pragma once

#include "afx.h"

#include <cstdarg>
#include <vector>

// Parameter-type codes of InvokeHelper: one byte per argument, concatenated into a string.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"  // the argument is an 8-bit LPCTSTR
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"     // the argument is a BOOL; any non-zero value goes as true
#define VTS_VARIANT "\x0C"  // the argument is a const VARIANT*
#define VTS_UNKNOWN "\x0D"

// A failure of the object services, as an HRESULT.
class COleException : public CException {
 public:
  SCODE m_sc = S_OK;
};

// A failed automation call: the HRESULT, and what the object said when it raised an exception.
class COleDispatchException : public CException {
 public:
  WORD m_wCode = 0;
  SCODE m_scError = S_OK;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpContext = 0;
};

// The arguments of one call from VTS_ codes and a va_list, last argument first as DISPPARAMS has them:
// texts become BSTRs freed with the object; objects and VARIANTs are lent.
class AfxCallArguments {
 public:
  AfxCallArguments() = default;
  AfxCallArguments(const AfxCallArguments&) = delete;
  AfxCallArguments& operator=(const AfxCallArguments&) = delete;
  ~AfxCallArguments();
  // E_INVALIDARG for an unknown code, E_OUTOFMEMORY when a text cannot be converted.
  HRESULT Build(const char* codes, va_list list);

  // A call's few arguments stay in the object; only a long list takes the heap.
  class List {
   public:
    void resize(size_t n) {
      if (n > kLocal) heap_.resize(n);
      size_ = n;
    }
    VARIANT* data() { return size_ > kLocal ? heap_.data() : local_; }
    VARIANT& operator[](size_t i) { return data()[i]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

   private:
    static constexpr size_t kLocal = 8;
    VARIANT local_[kLocal];
    std::vector<VARIANT> heap_;
    size_t size_ = 0;
  };
  List args;

 private:
  std::vector<BSTR> texts_;
};

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
  // A copy holds its own reference and releases it.
  COleDispatchDriver(const COleDispatchDriver& other);
  const COleDispatchDriver& operator=(const COleDispatchDriver& other);
  ~COleDispatchDriver() { ReleaseDispatch(); }

  BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
  BOOL CreateDispatch(LPCTSTR progId, COleException* error = nullptr);

  // Releases what the driver held before (when it was attached with auto-release).
  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // Calls the member; the arguments follow paramInfo (VTS_ codes). The result is written to result as a
  // SHORT, LONG, double, BOOL, CString, LPDISPATCH (owned by the caller) or VARIANT (owned by the caller)
  // for vtRet VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH or VT_VARIANT. Any failure throws a
  // COleDispatchException.
  void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo, ...);
  void InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo, va_list args);
  // A property put; an object value is put by reference.
  void SetProperty(DISPID id, VARTYPE vtProp, ...);
  void GetProperty(DISPID id, VARTYPE vtProp, void* value) const;

  operator LPDISPATCH() const { return m_lpDispatch; }

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

// The module's class factories for the classes it serves. No module built on this layer serves one
// through a factory of the class library yet, so registering them all has nothing to do.
class COleObjectFactory {
 public:
  static BOOL RegisterAll() { return TRUE; }
};
