// The class library's file over the run time's descriptor calls.
#include <afx.h>
#include <windows.h>

#include <cerrno>

namespace {

// Groups the run time's error numbers into the class's causes. Callers store the raw number beside
// the cause, so a genericException still tells what happened.
int CauseOf(int error) {
  switch (error) {
    case ENOENT: return CFileException::fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: return CFileException::badPath;
    case EACCES: case EPERM: case EISDIR: case EROFS: return CFileException::accessDenied;
    case EMFILE: case ENFILE: return CFileException::tooManyOpenFiles;
    case EBADF: return CFileException::invalidFile;
    case ENOSPC: return CFileException::diskFull;
    default: return CFileException::genericException;
  }
}

[[noreturn]] void Throw(int cause, int error) { throw new CFileException(cause, LONG(error)); }

}  // namespace

// The result of _close is ignored, since a destructor must not throw; call Close to learn of a
// failure.
CFile::~CFile() {
  if (m_hFile != hFileNull) _close(int(m_hFile));
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  // A second Open would overwrite the descriptor and leave the first file open for good.
  if (m_hFile != hFileNull) {
    if (error) *error = CFileException(CFileException::genericException, EBADF);
    return FALSE;
  }
  int flags = 0;
  // The access mode is a number in the low two bits, not a set of flags, so it is compared whole.
  switch (openFlags & 3) {
    case modeRead: flags = _O_RDONLY; break;
    case modeWrite: flags = _O_WRONLY; break;
    case modeReadWrite: flags = _O_RDWR; break;
    default:
      if (error) *error = CFileException(CFileException::genericException, EINVAL);
      return FALSE;
  }
  // modeCreate empties an existing file unless modeNoTruncate is given with it.
  if (openFlags & modeCreate) flags |= _O_CREAT | ((openFlags & modeNoTruncate) ? 0 : _O_TRUNC);
  if (openFlags & typeBinary) flags |= _O_BINARY;
  if (openFlags & typeText) flags |= _O_TEXT;
  // _open takes the permission argument only when it may create a file.
  int fd = (flags & _O_CREAT) ? _open(fileName, flags, _S_IREAD | _S_IWRITE) : _open(fileName, flags);
  if (fd < 0) {
    if (error) *error = CFileException(CauseOf(errno), LONG(errno));
    return FALSE;
  }
  m_hFile = UINT(fd);
  return TRUE;
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  int fd = int(m_hFile);
  m_hFile = hFileNull;  // closed even when the system reports a failure
  if (_close(fd) != 0) Throw(CauseOf(errno), errno);
}

LONG CFile::Seek(LONG offset, UINT from) {
  if (m_hFile == hFileNull) Throw(CFileException::invalidFile, EBADF);
  // Any value other than begin and current counts from the end.
  int origin = from == begin ? SEEK_SET_ : from == current ? SEEK_CUR_ : SEEK_END_;
  long position = _lseek(int(m_hFile), offset, origin);
  if (position < 0) Throw(CFileException::badSeek, errno);
  return LONG(position);
}

UINT CFile::Read(void* buffer, UINT count) {
  // Asking for nothing succeeds even on a closed file.
  if (count == 0) return 0;
  if (m_hFile == hFileNull) Throw(CFileException::invalidFile, EBADF);
  int n = _read(int(m_hFile), buffer, count);
  if (n < 0) Throw(CauseOf(errno), errno);
  // Fewer bytes than asked for is no error, and 0 means the end of the file.
  return UINT(n);
}
