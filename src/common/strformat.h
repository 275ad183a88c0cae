#pragma once
#include <cstdarg>
#include <string>

namespace broma {

// printf-style formatting into a std::string of whatever size it needs.
std::string strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrformat(const char* fmt, std::va_list ap);

}  // namespace broma
