// The thread's last error and the translation of Linux errors into Windows ones.
#include "kernel_internal.h"

#include <cerrno>

namespace {
// Each thread keeps its own code, so a failing call on one thread cannot overwrite the code
// another is about to read.
thread_local DWORD t_lastError = NO_ERROR;

struct ErrnoMapping {
  int error;
  DWORD code;
};
// EIO is absent because its code depends on the direction of the transfer. Several errors may
// share a code: ENOSPC, EDQUOT and EFBIG all become ERROR_DISK_FULL.
constexpr ErrnoMapping kErrnoMap[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},     {ENOTDIR, ERROR_PATH_NOT_FOUND},  {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},       {EISDIR, ERROR_ACCESS_DENIED},    {EROFS, ERROR_WRITE_PROTECT},
    {EEXIST, ERROR_ALREADY_EXISTS},     {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EBADF, ERROR_INVALID_HANDLE},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {ENOSPC, ERROR_DISK_FULL},          {EDQUOT, ERROR_DISK_FULL},        {EFBIG, ERROR_DISK_FULL},
    {EXDEV, ERROR_NOT_SAME_DEVICE},     {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE}, {EINVAL, ERROR_INVALID_PARAMETER},
    {ESPIPE, ERROR_SEEK},               {ELOOP, ERROR_CANT_RESOLVE_FILENAME}, {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
};
}  // namespace

namespace w32 {
// `writing` matters for EIO alone, and an error outside the table becomes ERROR_GEN_FAILURE.
// Callers that need another code, such as ERROR_FILE_EXISTS for EEXIST, must test errno before
// they come here.
DWORD ErrorFromErrno(int error, bool writing) {
  if (error == EIO) return writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
  for (const ErrnoMapping& m : kErrnoMap)
    if (m.error == error) return m.code;
  return ERROR_GEN_FAILURE;
}
}  // namespace w32

extern "C" {
DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD code) { t_lastError = code; }
}
