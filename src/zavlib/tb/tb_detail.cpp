/*
 * Converts single text fields into integers, reals and logicals, answering false when a field does
 * not read. The two number readers drop blanks first and take an empty field as 0, while the
 * logical reader refuses a blank one. The readers share no state and can be called in any order.
 */
#include "zavlib/tb/tb_detail.h"

#include <cstdlib>
#include <string>

#include "common/chars.h"

namespace broma::tb_detail {

bool fixed_int(std::string_view f, int& v) {
  const std::string t = without_blanks(f);
  v = 0;
  if (t.empty()) return true;
  std::size_t i = 0;
  const bool neg = t[0] == '-';
  if (t[0] == '+' || t[0] == '-') ++i;
  if (i == t.size()) return false;
  long long x = 0;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    x = x * 10 + (t[i] - '0');
    // Lets 2147483648 through for the negative case; the test after the sign is applied refuses it
    // as a positive value.
    if (x > 2147483648LL) return false;
  }
  if (neg) x = -x;
  if (x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}

// Without a point, the last implied digits are decimals: '12345' with implied 2 is 12345e-2, or
// 123.45. A written point overrides implied.
bool fixed_real(std::string_view f, int implied, float& v) {
  const std::string t = without_blanks(f);
  v = 0;
  if (t.empty()) return true;
  std::size_t i = 0;
  std::string mant;
  if (t[i] == '+' || t[i] == '-') mant += t[i++];
  std::size_t ndig = 0;
  int frac = -1;  // digits after the point; -1 without a point
  for (; i < t.size(); ++i) {
    if (is_digit(t[i])) {
      mant += t[i];
      ++ndig;
      if (frac >= 0) ++frac;
    } else if (t[i] == '.' && frac < 0) {
      frac = 0;
    } else {
      break;
    }
  }
  if (ndig == 0) return false;
  long exp = 0;
  if (i < t.size()) {
    if (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd') ++i;
    else if (t[i] != '+' && t[i] != '-') return false;
    const std::string e = t.substr(i);
    if (e.empty() || e == "+" || e == "-" || e.size() > 6) return false;
    char* end = nullptr;
    exp = std::strtol(e.c_str(), &end, 10);
    if (*end != '\0') return false;
  }
  const long scale = exp - (frac < 0 ? implied : frac);
  const std::string text = mant + "e" + std::to_string(scale);
  v = static_cast<float>(std::strtod(text.c_str(), nullptr));
  return true;
}

// Only the first letter after an optional point decides, so 'T' and '.TRUE.' read alike. v is left
// alone on failure.
bool fixed_logical(std::string_view f, bool& v) {
  std::size_t i = f.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (f[i] == '.') ++i;
  if (i == f.size()) return false;
  switch (f[i]) {
    case 'T':
    case 't':
      v = true;
      return true;
    case 'F':
    case 'f':
      v = false;
      return true;
    default:
      return false;
  }
}

}  // namespace broma::tb_detail
