// Fixed-column records: parsing an edit-descriptor list, and writing and
// reading its fields in the manner of Fortran, without the C locale.
#include "app/hail/fortran_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/chars.h"

namespace broma {

namespace {

// Turns an edit-descriptor list such as "(3X,F5.1)" into a flat list of fields, then moves typed
// values between items and fixed columns by walking that list. Parsing happens once, at
// construction, and its verdict gates both directions, so a rejected format can neither write nor
// read. Each data field goes through a single-field converter that can also be called alone.
// Numbers pass through to_chars and from_chars, which ignore the locale. Failures come back as
// false or as a field of asterisks, not as exceptions thrown here.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Parses an unsigned decimal number at s[i...]; -1 when there is none.
int take_number(std::string_view s, std::size_t& i) {
  if (i >= s.size() || !is_digit(s[i])) return -1;
  long v = 0;
  while (i < s.size() && is_digit(s[i])) {
    v = v * 10 + (s[i] - '0');
    // Returning here leaves i on a digit, which no caller accepts as a descriptor, so an oversized
    // repeat count also makes the format bad. The limit keeps v far from overflow too.
    if (v > 100000) return -1;  // no record is that wide
    ++i;
  }
  return static_cast<int>(v);
}

std::string right_align(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  std::string out(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}


}  // namespace

// Every early return leaves ok_ false, though edits_ may already hold the descriptors parsed so
// far; ok_ alone tells whether the list is usable. "()" is valid and has no fields.
FortranFormat::FortranFormat(std::string_view text) {
  // Blanks carry no meaning inside a format.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s.push_back(upper(c));
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return;
  s = s.substr(1, s.size() - 2);
  if (s.empty()) {
    ok_ = true;
    return;
  }
  std::size_t i = 0;
  // Each turn takes one descriptor and then needs the end or a comma. After a trailing comma, as
  // in "(I5,)", the next turn finds no code and the format is rejected.
  while (true) {
    const int count = take_number(s, i);
    if (i >= s.size()) return;
    const char code = s[i++];
    if (code == 'X') {
      edits_.push_back({'X', count < 0 ? 1 : count, 0});
      if (count == 0) return;
    } else if (code == 'I' || code == 'F') {
      const int reps = count < 0 ? 1 : count;
      const int width = take_number(s, i);
      if (reps == 0 || width <= 0) return;
      int decimals = 0;
      if (code == 'F') {
        if (i >= s.size() || s[i] != '.') return;
        ++i;
        decimals = take_number(s, i);
        if (decimals < 0) return;
      }
      // Repeats are expanded, so 2F5.1 becomes two entries and write and read can pair one entry
      // with one item.
      for (int r = 0; r < reps; ++r) edits_.push_back({code, width, decimals});
    } else {
      return;
    }
    if (i == s.size()) break;
    if (s[i] != ',') return;
    ++i;
  }
  ok_ = true;
}

bool FortranFormat::write(std::string& out, std::span<const FortranItem> items) const {
  if (!ok_) return false;
  std::string rec;
  std::size_t next = 0;
  int pending = 0;  // X positions: blanks only once a later field is written
  for (const FortranEdit& e : edits_) {
    if (e.code == 'X') {
      pending += e.width;
      continue;
    }
    if (next == items.size()) break;
    const FortranItem& item = items[next++];
    rec.append(static_cast<std::size_t>(pending), ' ');
    pending = 0;
    if (e.code == 'I') {
      if (!std::holds_alternative<int>(item)) return false;
      rec += fortran_write_i(std::get<int>(item), e.width);
    } else {
      if (!std::holds_alternative<float>(item)) return false;
      rec += fortran_write_f(std::get<float>(item), e.width, e.decimals);
    }
  }
  // The descriptor list is not started again for leftover items, so they are an error. The record
  // is built in rec and appended only after this check, which keeps out unchanged on failure.
  if (next != items.size()) return false;
  out += rec;
  return true;
}

bool FortranFormat::read(std::string_view record, std::span<FortranItem> items) const {
  if (!ok_ || record_has_nul(record)) return false;
  std::size_t pos = 0;
  std::size_t next = 0;
  for (const FortranEdit& e : edits_) {
    const auto w = static_cast<std::size_t>(e.width);
    if (e.code == 'X') {
      pos += w;
      continue;
    }
    if (next == items.size()) break;
    // Only data fields are checked against the length; skipped columns just move pos. With
    // (3X,F5.1,9X,F5.1) the second number starts at offset 17, so the record needs 22 characters.
    if (pos + w > record.size()) return false;
    const std::string_view field = record.substr(pos, w);
    pos += w;
    FortranItem& item = items[next++];
    if (e.code == 'I') {
      if (!std::holds_alternative<int>(item)) return false;
      if (!fortran_read_i(field, std::get<int>(item))) return false;
    } else {
      if (!std::holds_alternative<float>(item)) return false;
      if (!fortran_read_f(field, e.decimals, std::get<float>(item))) return false;
    }
  }
  return next == items.size();
}

std::string fortran_write_f(double x, int width, int decimals) {
  if (width <= 0 || decimals < 0) return {};
  if (std::isnan(x)) return right_align("NaN", width);
  if (std::isinf(x)) {
    const char* word = x < 0 ? "-Infinity" : "Infinity";
    if (static_cast<int>(std::strlen(word)) <= width) return right_align(word, width);
    return right_align(x < 0 ? "-Inf" : "Inf", width);
  }
  // Enough room for any double in fixed notation with a modest precision.
  std::array<char, 400> buf{};
  // The largest double has 309 digits before the point; with a sign, the point and 60 decimals
  // that is 371 characters, which fits buf. Further decimals are padded with zeros below.
  const int prec = decimals > 60 ? 60 : decimals;
  auto res = std::to_chars(buf.data(), buf.data() + buf.size() - 1, x, std::chars_format::fixed, prec);
  if (res.ec != std::errc()) return std::string(static_cast<std::size_t>(width), '*');
  std::string s(buf.data(), res.ptr);
  // to_chars leaves out the point at precision 0, so 965 becomes "965." here.
  if (prec == 0) s.push_back('.');
  for (int i = prec; i < decimals; ++i) s.push_back('0');
  if (static_cast<int>(s.size()) > width) {
    // In a field of width 3 with 2 decimals, 0.25 is first "0.25" and then ".25"; -0.25 at width 4
    // becomes "-.25". If it is still too wide, right_align gives asterisks.
    if (s.rfind("0.", 0) == 0)
      s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
      s.erase(1, 1);
  }
  return right_align(s, width);
}

std::string fortran_write_i(long long v, int width) {
  if (width <= 0) return {};
  std::array<char, 32> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return right_align(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())), width);
}

// Collects the digits without their point and folds its position into the exponent. With decimals
// 2, "12345" becomes 12345e-2, or 123.45; "1.5E3" becomes 15e2, since a written point overrides
// decimals. x is left alone on failure.
bool fortran_read_f(std::string_view field, int decimals, float& x) {
  // Blanks in a numeric input field are ignored, wherever they stand.
  const std::string s = without_blanks(field);
  if (s.empty()) {
    x = 0.0f;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  const std::string_view rest = std::string_view(s).substr(i);
  if (iequals(rest, "NAN")) {
    x = std::nanf("");
    return true;
  }
  if (iequals(rest, "INF") || iequals(rest, "INFINITY")) {
    x = negative ? -INFINITY : INFINITY;
    return true;
  }
  std::string digits;
  int frac = -1;  // digits after the point; -1 when there is no point
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      digits.push_back(s[i]);
      if (frac >= 0) ++frac;
    } else if (s[i] == '.' && frac < 0) {
      frac = 0;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  long exponent = 0;
  if (i < s.size()) {
    const char c = upper(s[i]);
    // The exponent letter may be missing when a sign follows the digits, so "1.5+3" also reads as
    // 1500.
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return false;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
      if (!is_digit(s[i])) return false;
      exponent = exponent * 10 + (s[i] - '0');
      if (exponent > 100000) return false;
    }
    if (eneg) exponent = -exponent;
  }
  exponent -= (frac >= 0 ? frac : decimals);
  std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
  float v = 0.0f;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
  if (res.ptr != text.data() + text.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for a real reads as zero; too large cannot be held.
    if (static_cast<long>(digits.size()) + exponent > 0) return false;
    v = negative ? -0.0f : 0.0f;
  } else if (res.ec != std::errc()) {
    return false;
  }
  x = v;
  return true;
}

bool fortran_read_i(std::string_view field, int& v) {
  const std::string s = without_blanks(field);
  if (s.empty()) {
    v = 0;
    return true;
  }
  const char* b = s.data();
  // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
  if (*b == '+') ++b;
  if (b == s.data() + s.size()) return false;
  int out = 0;
  auto res = std::from_chars(b, s.data() + s.size(), out);
  // Requiring the whole field to be consumed rejects "12.5"; a value beyond int fails through ec.
  // In both cases v keeps its old value.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  v = out;
  return true;
}

bool read_record(std::FILE* f, std::string& line) {
  // Byte by byte: a NUL must stay in the record, not hide its line end.
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::getc(f)) != EOF) {
    any = true;
    // any is already set here, so an empty line returns true with line empty and differs from end
    // of file. A last line without a newline is returned as well.
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool record_has_nul(std::string_view record) { return record.find('\0') != std::string_view::npos; }

}  // namespace broma
