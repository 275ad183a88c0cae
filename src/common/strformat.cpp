/*
 * Formats in two passes: the first measures the text, the second writes it.
 */
#include "common/strformat.h"

#include <cstdio>
#include <vector>

namespace broma {

std::string vstrformat(const char* fmt, std::va_list ap) {
  std::va_list ap2;
  // Measuring uses up the list it is given, so it gets a copy and ap stays whole.
  va_copy(ap2, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, ap2);
  va_end(ap2);
  if (n <= 0) return {};
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, ap);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string strformat(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  std::string s = vstrformat(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace broma
