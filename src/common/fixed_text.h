#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace broma {

// A NUL-terminated text field of N bytes inside a record (at most N-1
// characters). Assignment cuts what does not fit; it never overflows.
template <std::size_t N>
class FixedText {
 public:
  static_assert(N > 0);
  FixedText() { buf_.fill('\0'); }
  FixedText(std::string_view s) { set(s); }  // NOLINT: implicit by design
  FixedText& operator=(std::string_view s) {
    set(s);
    return *this;
  }
  void set(std::string_view s) {
    buf_.fill('\0');
    const std::size_t n = s.size() < N - 1 ? s.size() : N - 1;
    if (n) std::memcpy(buf_.data(), s.data(), n);
  }
  const char* c_str() const { return buf_.data(); }
  char* data() { return buf_.data(); }
  std::string_view view() const { return std::string_view(buf_.data(), std::strlen(buf_.data())); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return std::strlen(buf_.data()); }
  bool empty() const { return buf_[0] == '\0'; }
  static constexpr std::size_t capacity() { return N; }
  // Without measuring the text first: the look-ups of the grid store
  // compare names in tight loops.
  bool operator==(std::string_view s) const {
    if (s.size() >= N || buf_[s.size()] != '\0') return false;
    if (s.empty()) return true;
    return buf_[0] == s[0] && std::memcmp(buf_.data(), s.data(), s.size()) == 0 &&
           std::memchr(s.data(), '\0', s.size()) == nullptr;
  }

 private:
  std::array<char, N> buf_;
};

}  // namespace broma
