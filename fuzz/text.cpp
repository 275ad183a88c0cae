// The blank-padded and terminated text routines. The first byte picks the
// routine, the next ones a field length, a count and a separator; the rest
// is two texts (first line, remainder).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/fuzz_support.h"
#include "zavlib/cst/cst.h"
#include "zavlib/st/st.h"

using namespace broma;

namespace {

// The texts are views of the fuzz input, valid only during the call that made them. a ends at the
// first newline and so holds none, while b may hold several.
struct Args {
  std::string_view a, b;
  std::size_t len;  // output field length
  int n;            // count, position or decimals
  char sep;
};

int sz(std::size_t n) { return static_cast<int>(n); }

// Outputs into a field of len characters; every reported length must fit.
void st_fields(const Args& x) {
  // One field serves all the calls without being cleared, so each routine meets what the one
  // before left in it. A length of 0 is among the cases.
  std::vector<char> out(x.len);
  int n = -5, iret = 99;
  st_ldsp_(x.a, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  st_rmbl_(x.a, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  st_rxbl_(x.a, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  st_rnan_(x.a, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  st_lstr_(x.a, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.a.size()));
  st_lcuc_(x.a, out, iret);
  st_uclc_(x.a, out, iret);
  int ipos = -5;
  st_rmst_(x.a, x.b, ipos, out, iret);
  FUZZ_PROMISE(ipos >= 0 && ipos <= sz(x.a.size()));
  st_null_(x.a, out, n, iret);
  n = 0;  // an empty field leaves it alone
  st_rnul_(x.a, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  st_inln_(x.n, out, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.len));
  // The remainder keeps the sign of x.n: -3 asks for -3 decimals, 23 for 11.
  st_rlch_(static_cast<float>(x.n) / 7.0f, x.n % 12, out, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, ST_BAD_NUMBER}));
}

void st_search(const Args& x) {
  int ipos = -5, iret = 99;
  st_nocc_(x.a, x.b, x.n, ipos, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, ST_NOT_FOUND}));
  FUZZ_PROMISE(ipos >= 0 && ipos <= sz(x.a.size()));
  bool abbr = false;
  st_abbr_(x.a, x.b, abbr, iret);
  std::vector<char> out(x.len);
  int loccls = -5;
  st_opcl_(x.a, x.n, out, loccls, iret);
  FUZZ_PROMISE(loccls >= 0 && loccls <= sz(std::max(x.a.size(), x.len)));  // closers may be appended
  const std::vector<std::string> list = {std::string(x.b), field(x.a, 8), std::string(x.a)};
  // x.n can be as high as 300 while the list has three entries; the promise holds the position to
  // the real size of the list.
  st_find_(x.a, list, x.n, ipos, iret);
  FUZZ_PROMISE(ipos >= 0 && ipos <= 3);
}

// The values and statuses of the number readers are not checked, as any text may reach them;
// running them is the test. Only the range type has a promise.
void st_numbers(const Args& x) {
  int i = 0, iret = 99, ndec = 0;
  float f = 0;
  st_numb_(x.a, i, iret);
  st_intg_(x.a, i, iret);
  st_crnd_(x.a, f, ndec, iret);
  st_crnm_(x.a, f, iret);
  std::vector<char> first(x.len), last(x.len), inc(x.len);
  int itype = -5;
  st_rang_(x.a, first, last, inc, itype, iret);
  FUZZ_PROMISE(itype >= 0 && itype <= 2);
}

void st_lists(const Args& x) {
  const std::string sep(1, x.sep);
  // The arrays are often shorter than the x.n passed along with them: x.n = 45 gives 5 elements
  // but is still handed over as 45. A negative x.n gives empty arrays.
  const auto cap = static_cast<std::size_t>(x.n < 0 ? 0 : x.n % 40);
  std::vector<std::string> carr = fields(cap, x.len);
  std::vector<int> iarr(cap);
  std::vector<float> rarr(cap);
  int num = -5, iret = 99;
  // num is captured by reference, so each check sees what the call before it left there.
  const auto check = [&] { FUZZ_PROMISE(num >= 0 && num <= sz(cap)); };
  st_clst_(x.a, sep, x.b, x.n, carr, num, iret);
  check();
  st_cls2_(x.a, sep, x.b, x.n, carr, num, iret);
  check();
  st_clsl_(x.a, sep, x.b, x.n, carr, num, iret);
  check();
  st_ilst_(x.a, sep, -1, x.n, iarr, num, iret);
  check();
  st_rlst_(x.a, sep, -1, x.n, rarr, num, iret);
  check();
  st_c2i_(x.a, x.n, iarr, num, iret);
  check();
  st_c2r_(x.a, x.n, rarr, num, iret);
  check();
  // The list routines may change what the elements hold but not their width.
  for (const std::string& c : carr) FUZZ_PROMISE(c.size() == x.len);
  std::vector<char> joined(x.len);
  st_lstc_(carr, x.n, sep, joined, iret);
}

// Passes text to words, then words to text and to an array of short strings, and reads that array
// back into the same words.
void st_words(const Args& x) {
  const auto cap = static_cast<std::size_t>(x.n < 0 ? 0 : x.n % 40);
  std::vector<int> words(cap);
  int nval = -5, nchar = -5, iret = 99;
  st_stoi_(x.a, x.n, nval, words, iret);
  // A count still at its starting -5 is accepted, so the routine may return without setting it.
  FUZZ_PROMISE(nval == -5 || (nval >= 0 && nval <= sz(cap)));
  std::vector<char> out(x.len);
  st_itos_(words, x.n, nchar, out, iret);
  FUZZ_PROMISE(nchar >= 0 && nchar <= sz(x.len));
  // Element widths from 0 to 8: a len of 200 gives 2.
  std::vector<std::string> carr = fields(cap, x.len % 9);
  st_itoc_(words, x.n, carr, iret);
  st_ctoi_(carr, x.n, words, iret);
}

// The outputs here are strings that can grow, so their sizes are held to that of the text given
// and not to a field length.
void cst_text(const Args& x) {
  std::string out;
  int n = -5, iret = 99;
  cst_lstr(x.a, n, iret);
  FUZZ_PROMISE(n >= 0 && n <= sz(x.a.size()));
  cst_ldsp(x.a, out, n, iret);
  FUZZ_PROMISE(n == sz(out.size()) && out.size() <= x.a.size());
  cst_rmbl(x.a, out, n, iret);
  FUZZ_PROMISE(out.size() <= x.a.size());
  // cst_rspc has no separate output, so it gets a copy of its own; cst_ncpy then uses the same
  // string.
  std::string s(x.a);
  cst_rspc(s, iret);
  cst_lcuc(x.a, out, iret);
  cst_uclc(x.a, out, iret);
  cst_ncpy(s, x.b, x.n, iret);
  int v = 0;
  float f = 0;
  cst_numb(x.a, v, iret);
  cst_crnm(x.a, f, iret);
  // f is what cst_crnm made of the text, and x.n goes in unreduced, up to 300 decimals; the result
  // must still stay within 64 characters.
  cst_rlch(f, x.n, out, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, CST_BAD_COUNT, CST_BAD_NUMBER}));
  FUZZ_PROMISE(out.size() <= 64);
  cst_inch(x.n, out, iret);
  std::string first, last, inc;
  int type = -5;
  cst_rang(x.a, first, last, inc, type, iret);
}

void cst_lists(const Args& x) {
  const auto cap = static_cast<std::size_t>(x.n < 0 ? 0 : x.n % 40);
  const int maxchr = static_cast<int>(x.len);
  std::vector<std::string> arr(cap);
  int num = -5, iret = 99;
  cst_clst(x.a, x.sep, x.b, x.n, maxchr, arr, num, iret);
  FUZZ_PROMISE(num >= 0 && num <= sz(cap));
  for (const std::string& e : arr)  // an element the walk never reached keeps the default
    FUZZ_PROMISE(e == x.b || maxchr < 2 || e.size() <= static_cast<std::size_t>(maxchr - 2));
  std::vector<int> ints(cap);
  cst_ilst(x.a, x.sep, -1, x.n, ints, num, iret);
  FUZZ_PROMISE(num >= 0 && num <= sz(cap));
  std::string joined;
  cst_lstc(arr, x.n, std::string(1, x.sep), maxchr, joined, iret);
  // Strictly below maxchr: a limit of 10 leaves 9 characters.
  FUZZ_PROMISE(maxchr < 1 || joined.size() < static_cast<std::size_t>(maxchr));
  std::vector<int> words(cap);
  int nchar = -5;
  cst_itos(words, x.n, nchar, joined, iret);
}

void cst_search(const Args& x) {
  int loccls = -5, nargs = -5, nocc = -5, ipos = -5, match = -5, iret = 99;
  cst_opcl(x.a, x.n, loccls, iret);
  cst_narg(x.a, x.n, x.sep, nargs, iret);
  cst_nocc(x.a, x.sep, x.n, x.n & 1, nocc, iret);
  cst_srch(x.n, x.n + static_cast<int>(x.len), x.a, x.b, ipos, iret);  // a inside b
  // Apart from -9999, the position must leave room for the whole of a: with 3 characters in a and
  // 10 in b it is at most 7.
  FUZZ_PROMISE(ipos == -9999 || (ipos >= 0 && ipos + x.a.size() <= x.b.size()));
  const std::vector<std::string> list = {std::string(x.b), std::string(x.a)};
  cst_find(x.a, list, x.n, ipos, iret);
  // The two entries are numbered from 0 here, with -1 as the one value below them, whereas
  // st_find_ is held to 0 to 3 for three entries.
  FUZZ_PROMISE(ipos >= -1 && ipos < 2);
  std::string out;
  cst_rpst(x.a, x.b, x.a.substr(0, x.len), out, iret);
  cst_ptmt(x.a, x.b, match, iret);
  cst_ptmt(x.b, x.a, match, iret);
}

// The first input byte modulo 8 is the index into this array, so a change to its order or length
// sends kept inputs to other routines.
const std::function<void(const Args&)> kRoutines[] = {st_fields, st_search, st_numbers, st_lists, st_words,
                                                      cst_text,  cst_lists, cst_search};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto& routine = kRoutines[in.byte() % std::size(kRoutines)];
  Args x;
  // The draws must keep this order, or kept inputs change their meaning. Five bytes precede the
  // texts: the routine, the length, two for x.n because its 304 values exceed one byte, and the
  // separator.
  x.len = static_cast<std::size_t>(in.number(0, 200));
  x.n = in.number(-3, 300);
  x.sep = static_cast<char>(in.byte());
  x.a = in.line();
  x.b = in.rest();
  routine(x);
  return 0;
}
