// Blank-padded text: reading and writing numbers.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "zavlib/st/st.h"
#include "zavlib/st/st_detail.h"

namespace broma {

using namespace st_detail;

namespace {

// Held in 64 bits so that kIntMax + 1 in read_digits does not overflow.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Optional sign, then digits only. Values beyond a 32-bit integer are
// unreadable rather than wrapped.
bool read_digits(std::string_view t, int& out) {
  std::size_t p = 0;
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    p = 1;
  }
  // A sign with no digit behind it is not a number.
  if (p >= t.size()) return false;
  std::int64_t v = 0;
  for (; p < t.size(); ++p) {
    if (!is_digit(t[p])) return false;
    v = v * 10 + (t[p] - '0');
    // One more than the largest int is let through here because -2147483648 is valid; the test
    // after the loop refuses it without a minus. Testing at each digit also keeps v far from the
    // 64-bit limit.
    if (v > kIntMax + 1) return false;
  }
  if (!neg && v > kIntMax) return false;
  out = static_cast<int>(neg ? -v : v);
  return true;
}

// Powers of ten by repeated squaring in single precision.
float pow10f(int k) {
  // Each set bit of k multiplies in the matching square: for 5, binary 101, r becomes 10 and then
  // 10 * 10^4.
  float base = k < 0 ? 0.1f : 10.0f;
  unsigned e = static_cast<unsigned>(k < 0 ? -k : k);
  float r = 1.0f;
  while (e != 0) {
    if (e & 1u) r *= base;
    base *= base;
    e >>= 1;
  }
  return r;
}

// Left-justifies a formatted number into the output.
void put_left(std::string_view text, std::span<char> out) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  fassign(out, text.substr(b));
}

std::string inch_text(int intg) {
  std::string t = strformat("%10d", intg);
  // The width in the format is only a minimum. Values below -999999999 need 11 characters and
  // become ten asterisks.
  if (t.size() > 10) t.assign(10, '*');
  std::size_t b = t.find_first_not_of(' ');
  return t.substr(b);
}

}  // namespace

void st_numb_(std::string_view string, int& ival, int& iret) {
  // The failure result is set first, so each early return below leaves the missing value and
  // ST_BAD_NUMBER.
  ival = IMISSD;
  iret = ST_BAD_NUMBER;
  std::string t = rmbl_text(string);
  if (t.size() > 12) t.resize(12);
  // One final point is forgiven: '12.' reads as 12, while '12.5' fails in read_digits.
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (t.empty()) return;
  int v = 0;
  if (!read_digits(t, v)) return;
  ival = v;
  iret = 0;
}

void st_intg_(std::string_view string, int& intg, int& iret) {
  intg = IMISSD;
  iret = ST_BAD_NUMBER;
  int v = 0;
  // Unlike st_numb_, the text is read as it stands: a blank or a point within the first 12
  // characters makes it unreadable.
  if (!read_digits(string.substr(0, 12), v)) return;
  intg = v;
  iret = 0;
}

void st_crnd_(std::string_view string, float& value, int& ndec, int& iret) {
  value = RMISSD;
  iret = ST_BAD_NUMBER;
  std::string t = rmbl_text(string);
  if (t.size() > 24) t.resize(24);
  const std::size_t n = t.size();

  std::size_t p = 0;
  bool neg = false;
  if (n > 0 && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    p = 1;
  }
  if (p >= n) return;

  std::int64_t whole = 0;
  std::int64_t frac = 0;
  int nd = 0;
  int expo = 0;
  bool in_frac = false;
  bool valid = true;
  for (; p < n && valid; ++p) {
    const char c = t[p];
    if (is_digit(c)) {
      std::int64_t& part = in_frac ? frac : whole;
      part = part * 10 + (c - '0');
      if (part > kIntMax) valid = false;  // more digits than a 32-bit integer holds
      // Counts zeros as well, so '.05' has frac 5 and nd 2 and does not become 0.5.
      if (in_frac) ++nd;
    } else if (c == '.') {
      if (in_frac) valid = false;
      in_frac = true;
    } else if (c == 'E' || c == 'e') {
      if (n == 1) {
        valid = false;
      } else if (p + 1 < n) {
        int ier = 0;
        // At most four characters are taken as the exponent. With none after the letter, expo
        // stays 0 and '5E' reads as 5.
        st_numb_(std::string_view(t).substr(p + 1, 4), expo, ier);
        if (ier != 0) valid = false;
      }
      break;
    } else {
      valid = false;
    }
  }
  if (!valid) {
    ndec = nd;
    return;
  }

  float v = static_cast<float>(whole);
  if (nd > 0) v = static_cast<float>(frac) / pow10f(nd) + v;
  if (expo != 0) {
    // Testing the exponent before scaling leaves value at RMISSD and iret at ST_BAD_NUMBER on this
    // return.
    if (expo > 20 || expo < -20) {
      // Beyond what the reader serves: unreadable, not a silent success.
      ndec = nd;
      return;
    }
    v = v * pow10f(expo);
  }
  value = neg ? -v : v;
  ndec = nd;
  iret = 0;
}

void st_crnm_(std::string_view string, float& value, int& iret) {
  int ndec = 0;
  st_crnd_(string, value, ndec, iret);
}

void st_inch_(int intg, std::span<char> string, int& iret) {
  iret = 0;
  fassign(string, inch_text(intg));
}

void st_inln_(int intg, std::span<char> string, int& lens, int& iret) {
  iret = 0;
  const std::string t = inch_text(intg);
  fassign(string, t);
  // The length is that of the text as stored, so it stops at the field's size when the digits do
  // not fit.
  lens = static_cast<int>(std::min(t.size(), string.size()));
}

void st_rlch_(float rlnum, int np, std::span<char> string, int& iret) {
  iret = 0;
  // An np outside 0 to 9 writes a fixed text instead of the number, so the field is filled even on
  // failure.
  if (np < 0 || np > 9) {
    fassign(string, "-9999.0");
    iret = ST_BAD_NUMBER;
    return;
  }
  // With no decimals the text still ends in the point ('12.').
  std::string t = np == 0 ? strformat("%#20.0f", static_cast<double>(rlnum))
                          : strformat("%20.*f", np, static_cast<double>(rlnum));
  // Width 20 is a minimum as well: 1E15 with 9 decimals would take 26 characters and becomes
  // asterisks.
  if (t.size() > 20) t.assign(20, '*');
  put_left(t, string);
}

}  // namespace broma
