// Opening and creating the program's text files, reading whole lines, and
// the numbers and shown texts taken from them.
#include "app/input/text_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>

namespace broma {

// Opens and creates files as CflFile handles, reads lines from them, and turns text already in
// memory into numbers or showable text. Failure comes back as an empty handle or false. Number
// reading moves one position through the line, advanced by number_at and stepped over each comma.
CflFile open_text(const std::string& path) { return open_regular(path, false, "r"); }

CflFile create_user_file(const std::string& path) {
  // c_str() would end at an embedded zero byte, so a different, shorter name would be opened.
  if (path.find('\0') != std::string::npos) return CflFile();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return CflFile();
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    // close() may change errno, so the reason fdopen failed is kept and put back.
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return CflFile(f);
}

bool read_text_line(std::FILE* f, std::string& line) {
  line.clear();
  if (!f) return false;
  // c is an int so that a byte 0xFF stays distinct from EOF.
  for (int c; (c = std::getc(f)) != EOF;) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') return true;
  }
  // A last line without a line end still counts; the next call then returns false.
  return !line.empty();
}

std::string without_line_end(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One number at pos (after blanks and an optional plus sign); pos moves past it.
bool number_at(std::string_view s, std::size_t& pos, float& v) {
  while (pos < s.size() && blank(s[pos])) ++pos;
  // from_chars does not accept a leading plus sign.
  if (pos < s.size() && s[pos] == '+') ++pos;
  const char* first = s.data() + pos;
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which are refused here.
  if (ec != std::errc() || !std::isfinite(v)) return false;
  pos += static_cast<std::size_t>(end - first);
  return true;
}

}  // namespace

bool read_numbers(std::string_view line, std::span<float> out, char sep) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!number_at(line, pos, out[i])) return false;
    // In "850.0,12.5" the first number leaves pos at 5, on the comma, and the second starts at 6;
    // "850.0 ,12.5" fails.
    if (sep == ',' && i + 1 < out.size()) {
      if (pos >= line.size() || line[pos] != ',') return false;
      ++pos;
    }
  }
  return true;
}

std::string shown_text(std::string_view text) {
  // Without a line end the search gives npos, and substr keeps the whole text.
  text = text.substr(0, text.find_first_of("\r\n"));
  std::string out;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
  return out;
}

}  // namespace broma
