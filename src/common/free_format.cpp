/*
 * Builds a line piece by piece with the insertion operators, which share one flag telling whether
 * the last piece was a number, and takes lines apart again. On the way in, split_free_fields cuts
 * a record into views and the two readers turn one view each into a value, storing it only after
 * the field has passed all checks.
 */
#include "common/free_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/trace.h"

namespace broma {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// Drops the one leading '+' that from_chars does not take.
std::string_view unsigned_plus(std::string_view f) {
  // A lone '+', "+-5" and "++5" keep their sign, so from_chars refuses them; stripped, "+-5" would
  // read as -5.
  if (f.size() > 1 && f.front() == '+' && f[1] != '-' && f[1] != '+') f.remove_prefix(1);
  return f;
}

}  // namespace

FreeLine& FreeLine::operator<<(std::string_view text) {
  if (text.empty()) return *this;
  if (after_number_ && text.front() != ' ') line_ += ' ';
  line_ += text;
  after_number_ = false;
  return *this;
}

void FreeLine::number(std::string_view digits) {
  // line_ starts as one blank and only grows, so back() has a character to look at.
  if (line_.back() != ' ') line_ += ' ';
  line_ += digits;
  after_number_ = true;
}

FreeLine& FreeLine::operator<<(int value) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  number(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
  return *this;
}

FreeLine& FreeLine::operator<<(float value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  number(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
  return *this;
}

void FreeLine::print() const { trace_line(line_); }

void split_free_fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_separator(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t j = i;
    while (j < line.size() && !is_separator(line[j])) ++j;
    fields.push_back(line.substr(i, j - i));
    i = j;
  }
}

bool read_free_int(std::string_view field, int& v) {
  field = unsigned_plus(field);
  int x = 0;
  const auto res = std::from_chars(field.data(), field.data() + field.size(), x);
  // Stopping short of the end, as in "12a", fails the whole field.
  if (field.empty() || res.ec != std::errc() || res.ptr != field.data() + field.size()) return false;
  v = x;
  return true;
}

bool read_free_real(std::string_view field, float& v) {
  field = unsigned_plus(field);
  float x = 0.0f;
  const auto res = std::from_chars(field.data(), field.data() + field.size(), x);
  // from_chars also takes "inf" and "nan", which isfinite turns away.
  if (field.empty() || res.ec != std::errc() || res.ptr != field.data() + field.size() || !std::isfinite(x))
    return false;
  v = x;
  return true;
}

}  // namespace broma
