/*
 * Opens a file by descriptor first, so its type is checked on the very file that fdopen then
 * wraps.
 */
#include "common/stdio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace broma {

StdioFile open_regular(const std::string& path, bool write, const char* mode) {
  // c_str() ends at the first NUL, so such a path would open a different, shorter name.
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return nullptr;
  }
  const int fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = EINVAL;
    return nullptr;
  }
  StdioFile f(::fdopen(fd, mode));
  if (!f) ::close(fd);
  return f;
}

}  // namespace broma
