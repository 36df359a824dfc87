// Starting programs, as the run time's _spawnv does: no shell, the arguments exactly as given.
#include "kernel_internal.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

using namespace w32;

extern "C" intptr_t _spawnv(int mode, const char* cmdname, const char* const* argv) {
  if (cmdname == nullptr || argv == nullptr || argv[0] == nullptr || (mode != _P_WAIT && mode != _P_NOWAIT)) {
    errno = EINVAL;
    return -1;
  }
  ResolvedPath r;
  DWORD error = NO_ERROR;
  // Resolve is used rather than ResolveOrFail because failures are reported here through errno.
  if (!Resolve(cmdname, r, &error)) {
    errno = ENOENT;
    return -1;
  }
  pid_t pid;
  // posix_spawn returns its error code instead of setting errno, and does not search PATH.
  int e = posix_spawn(&pid, r.native.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (e != 0) {
    errno = e;
    return -1;
  }
  // The caller must wait for this pid itself.
  if (mode == _P_NOWAIT) return pid;
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal has no exit code and answers -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
