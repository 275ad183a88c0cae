// Terminated text: lengths, blanks, case, classes and numbers.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "common/chars.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "zavlib/cst/cst.h"

namespace broma {

namespace {

// The cast matters because std::isspace is undefined for a negative char, which a byte above 127
// can be.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Walks back from the end over white space of every kind std::isspace knows, so line ends go as
// well as blanks: "ab \n" gives 2, and a text of blanks only gives 0.
void cst_lstr(std::string_view str, int& length, int& iret) {
  iret = 0;
  std::size_t n = str.size();
  while (n > 0 && is_space(str[n - 1])) --n;
  length = static_cast<int>(n);
}

void cst_ldsp(std::string_view str, std::string& outstr, int& length, int& iret) {
  iret = 0;
  std::size_t b = 0;
  while (b < str.size() && is_space(str[b])) ++b;
  try {
    // The copy is the step that can throw. It is finished before outstr changes, so on bad_alloc
    // outstr keeps its old text while length is set to 0.
    std::string t(str.substr(b));  // outstr may be the text itself
    outstr.swap(t);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "cst_ldsp");
    length = 0;
    iret = CST_BAD_COUNT;
    return;
  }
  length = static_cast<int>(outstr.size());
}

void cst_rmbl(std::string_view str, std::string& outstr, int& length, int& iret) {
  iret = 0;
  outstr = without_blanks_or_tabs(str);
  length = static_cast<int>(outstr.size());
}

void cst_rspc(std::string& str, int& iret) {
  iret = 0;
  for (char& c : str)
    if (c == ' ') c = '_';
}

void cst_lcuc(std::string_view str, std::string& outstr, int& iret) {
  iret = 0;
  std::string t(str);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  outstr.swap(t);
}

void cst_uclc(std::string_view str, std::string& outstr, int& iret) {
  iret = 0;
  // Working on a copy lets str be a view of outstr itself; ctb_dtget_ relies on this when it
  // lower-cases a name in place.
  std::string t(str);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  outstr.swap(t);
}

// Letters give 1, digits 2 and the rest 0. ctb_dhrsstoi uses the 1 to tell a leading word from a
// time.
void cst_alnm(char ch, int& type, int& iret) {
  iret = 0;
  const auto u = static_cast<unsigned char>(ch);
  type = std::isalpha(u) ? 1 : std::isdigit(u) ? 2 : 0;
}

void cst_ncpy(std::string& str1, std::string_view str2, int len, int& iret) {
  iret = 0;
  if (len <= 0) {
    str1.clear();
    iret = CST_BAD_COUNT;
    return;
  }
  // A len beyond the end of str2 takes the whole text, since substr stops at the end.
  std::string t(str2.substr(0, static_cast<std::size_t>(len)));
  str1.swap(t);
}

// Checks every character first, then adds up the leading digits. On failure intg stays IMISSD.
void cst_numb(std::string_view str, int& intg, int& iret) {
  intg = IMISSD;
  iret = 0;
  const std::string t = without_blanks_or_tabs(str);
  std::size_t p = 0;
  bool neg = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    p = 1;
  }
  for (std::size_t i = p; i < t.size(); ++i) {
    // A dot passes only when no digit follows it: "12." is accepted, "12.5" is refused at its dot.
    const bool ok = is_digit(t[i]) || (t[i] == '.' && !(i + 1 < t.size() && is_digit(t[i + 1])));
    if (!ok) {
      iret = CST_BAD_NUMBER;
      return;
    }
  }
  // Leading digits only ('12.' is 12); a text without any digit is no
  // number, and neither is one beyond a 32-bit integer.
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  std::int64_t v = 0;
  std::size_t i = p;
  for (; i < t.size() && is_digit(t[i]); ++i) {
    v = v * 10 + (t[i] - '0');
    // Stopping as soon as v passes 2147483648 keeps the 64-bit sum from overflowing on a long run
    // of digits.
    if (v > kMax + 1) break;
  }
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. A lone
  // sign or dot leaves i at p and is refused.
  if (i == p || v > kMax + 1 || (!neg && v > kMax)) {
    iret = CST_BAD_NUMBER;
    return;
  }
  intg = static_cast<int>(neg ? -v : v);
}

void cst_crnm(std::string_view str, float& value, int& iret) {
  value = RMISSD;
  iret = 0;
  std::string t;
  try {
    t = without_blanks_or_tabs(str);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "TIRVEX malloc failure: %s\n", "cst_crnm - Error allocating buffer");
    iret = CST_BAD_NUMBER;
    return;
  }
  // Blank text counts as 0 with status 0 here, whereas cst_numb refuses it.
  if (t.empty()) {
    value = 0.0f;
    return;
  }
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  const bool leftover = end != t.c_str() + t.size();
  const double a = std::fabs(d);
  // The number must use up the whole text and fit a normal float: 1e39 is too large and 1e-40 too
  // small, but an exact 0 passes. On refusal value stays RMISSD.
  if (leftover || errno == ERANGE || std::isnan(d) || a > FLT_MAX || (a != 0.0 && a < FLT_MIN)) {
    iret = CST_BAD_NUMBER;
    return;
  }
  value = static_cast<float>(d);
}

void cst_inch(int intg, std::string& str, int& iret) {
  iret = 0;
  str = strformat("%d", intg);
}

void cst_rlch(float flnum, int np, std::string& str, int& iret) {
  iret = 0;
  if (np <= 0) {
    str.clear();
    iret = CST_BAD_COUNT;
    return;
  }
  // The blank-padded twin's limit: a huge count would build a text of that
  // many digits.
  if (np > 9) {
    str.clear();
    iret = CST_BAD_NUMBER;
    return;
  }
  str = strformat("%.*f", np, static_cast<double>(flnum));
}

void cst_itos(std::span<const int> intptr, int nval, int& nchar, std::string& str, int& iret) {
  iret = 0;
  str.clear();
  nchar = 0;
  if (nval <= 0) {
    iret = CST_BAD_COUNT;
    return;
  }
  const std::size_t n = std::min(static_cast<std::size_t>(nval), intptr.size());
  for (std::size_t k = 0; k < n; ++k) {
    char b[4];
    // Each integer is taken as four characters in memory order, so the text depends on the byte
    // order of the machine. Leading zero bytes are skipped and the next zero ends that integer's
    // part: bytes 00 41 42 00 add "AB".
    std::memcpy(b, &intptr[k], 4);
    std::size_t i = 0;
    while (i < 4 && b[i] == '\0') ++i;
    if (i == 4) continue;
    for (; i < 4 && b[i] != '\0'; ++i) str += b[i];
  }
  nchar = static_cast<int>(str.size());
}

}  // namespace broma
