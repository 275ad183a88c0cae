// Blank-padded text: lists, ranges and characters packed in integers.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/st/st.h"
#include "zavlib/st/st_detail.h"

namespace broma {

using namespace st_detail;

namespace {

// How many elements a routine may touch: the count asked for, never more
// than the caller's span holds.
template <class T>
std::size_t usable(int n, std::span<T> s) {
  // A negative count is raised to 0 before the cast; cast directly, -1 would become the largest
  // size_t and the span's whole size would be used.
  return std::min(static_cast<std::size_t>(std::max(n, 0)), s.size());
}

// Splits the work text w at sep. store(k, item) fills element k and returns
// false when the item does not convert (the element keeps its default).
template <class Store>
void split_list(std::string_view w, char sep, std::size_t nexp, Store store, int& num, int& iret) {
  // The caller must set num and iret to 0 first: num doubles as the running index, and iret is
  // written only when something goes wrong. An empty item still takes a slot and keeps its
  // default, but a separator at the very end adds none: 'A;;B' gives three elements, 'A;' gives
  // one.
  const std::size_t m = fsig(w).size();
  std::size_t b = 0;
  while (b < m) {
    std::size_t e = w.find(sep, b);
    if (e == std::string_view::npos) e = m;
    if (static_cast<std::size_t>(num) < nexp) {
      ++num;
      // The item is counted before it is converted, so an element that fails keeps its place in
      // the array and later ones do not shift.
      if (e > b && !store(static_cast<std::size_t>(num - 1), w.substr(b, e - b))) iret = ST_BAD_ELEMENT;
    } else {
      // The scan goes on without storing. This status replaces an earlier ST_BAD_ELEMENT, since
      // extra items come after the slots are full.
      iret = ST_EXTRA_ITEMS;
    }
    b = e + 1;
  }
}

std::string list_work(std::string_view string, char sep) {
  // With a blank separator, runs must shrink to one blank, or each further blank would make an
  // empty element. With another separator the blanks are dropped altogether: 'A B; C' becomes
  // 'AB;C'.
  return sep == ' ' ? rxbl_text(string) : rmbl_text(string);
}

void split_text(std::string_view w, char sep, std::string_view cdef, int nexp,
                std::span<std::string> carr, int& num, int& iret) {
  iret = 0;
  num = 0;
  const std::size_t n = usable(nexp, carr);
  // Defaults go in first because split_list skips empty items. Slots past n are not touched.
  for (std::size_t i = 0; i < n; ++i) fassign(carr[i], cdef);
  split_list(
      w, sep, n,
      [&](std::size_t k, std::string_view item) {
        fassign(carr[k], item);
        return true;
      },
      num, iret);
}

// A list of numbers: the elements read by read(item, value, ier); one that
// fails keeps def.
template <class T, class Read>
void number_list(std::string_view string, std::string_view sep, T def, int nexp, std::span<T> arr,
                 Read read, int& num, int& iret) {
  iret = 0;
  num = 0;
  const char s = sep_char(sep);
  // The text is copied into w before arr is written, so the split works on its own storage.
  const std::string w = list_work(string, s);
  const std::size_t n = usable(nexp, arr);
  std::fill_n(arr.begin(), n, def);
  split_list(
      w, s, n,
      [&](std::size_t k, std::string_view item) {
        // Read into a local: the readers store the missing value when they fail, and that must not
        // replace def in arr.
        T v{};
        int ier = 0;
        read(item, v, ier);
        if (ier != 0) return false;
        arr[k] = v;
        return true;
      },
      num, iret);
}

// Blank-separated items of free text, cleaned of everything but numbers.
template <class T, class Read>
void free_list(std::string_view string, int nexp, std::span<T> arr, T bad, Read read, int& num,
               int& iret) {
  iret = 0;
  num = 0;
  // Letters survive the cleaning, so 'T=12/15' becomes 'T 12 15': three items, of which the first
  // does not read.
  const std::string w = rnan_text(string);
  if (w.empty()) {
    iret = ST_NO_ITEMS;
    return;
  }
  const std::size_t n = usable(nexp, arr);
  std::size_t b = 0;
  // w has no blank at either end and single blanks between items, so no item here is empty and
  // each one found is a real candidate.
  while (b < w.size()) {
    std::size_t e = w.find(' ', b);
    if (e == std::string::npos) e = w.size();
    // Tested before reading, so the first item without a slot ends the scan: '1 2 3' into two
    // slots gives num 2 and ST_EXTRA_ITEMS, whatever the status was before.
    if (static_cast<std::size_t>(num) >= n) {
      iret = ST_EXTRA_ITEMS;
      return;
    }
    T v{};
    int ier = 0;
    read(std::string_view(w).substr(b, e - b), v, ier);
    if (ier != 0) {
      // An unreadable item takes its slot with the missing value, and the reading goes on. Later
      // good items do not clear the status.
      v = bad;
      iret = ST_BAD_NUMBER;
    }
    arr[static_cast<std::size_t>(num++)] = v;
    b = e + 1;
  }
}

}  // namespace

// With a separator other than a blank, the elements lose their inner blanks too; st_cls2_ keeps
// them.
void st_clst_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret) {
  const char s = sep_char(sep);
  split_text(list_work(string, s), s, cdef, nexp, carr, num, iret);
}

void st_cls2_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret) {
  const char s = sep_char(sep);
  // Only a blank separator needs the collapsed form. Otherwise the first 160 characters are split
  // as they stand, and blanks around an item stay part of it.
  const std::string w = s == ' ' ? rxbl_text(string) : std::string(work(string));
  split_text(w, s, cdef, nexp, carr, num, iret);
}

void st_clsl_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret) {
  // Nothing is collapsed here, so with a blank separator 'A  B' gives three elements, the middle
  // one holding cdef.
  const std::string w(string);  // whole text; carr may overlap it
  split_text(w, sep_char(sep), cdef, nexp, carr, num, iret);
}

// With separator ';' and idef -9, '3;x;5' gives 3, -9, 5 with num 3 and iret ST_BAD_ELEMENT.
void st_ilst_(std::string_view string, std::string_view sep, int idef, int nexp,
              std::span<int> iarr, int& num, int& iret) {
  number_list<int>(
      string, sep, idef, nexp, iarr,
      [](std::string_view t, int& v, int& ier) { st_numb_(t, v, ier); }, num, iret);
}

// With separator ';' and rdef 0, '1.5;;2E1' gives 1.5, 0 and 20 with iret 0: an empty element is
// no error.
void st_rlst_(std::string_view string, std::string_view sep, float rdef, int nexp,
              std::span<float> rarr, int& num, int& iret) {
  number_list<float>(
      string, sep, rdef, nexp, rarr,
      [](std::string_view t, float& v, int& ier) { st_crnm_(t, v, ier); }, num, iret);
}

// There is no default to pass: an item that does not read becomes IMISSD, in place, with iret
// ST_BAD_NUMBER.
void st_c2i_(std::string_view string, int nexp, std::span<int> intarr, int& num, int& iret) {
  free_list<int>(
      string, nexp, intarr, IMISSD,
      [](std::string_view t, int& v, int& ier) { st_numb_(t, v, ier); }, num, iret);
}

void st_c2r_(std::string_view string, int nexp, std::span<float> rarr, int& num, int& iret) {
  free_list<float>(
      string, nexp, rarr, RMISSD,
      [](std::string_view t, float& v, int& ier) { st_crnm_(t, v, ier); }, num, iret);
}

void st_lstc_(std::span<const std::string> carr, int num, std::string_view sep,
              std::span<char> string, int& iret) {
  iret = 0;
  std::string out;  // built apart: carr may hold the output field
  const char s = sep_char(sep);
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(num, 0)), carr.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Elements are joined without their leading and trailing blanks, and only their first 160
    // characters count.
    const std::string e = ldsp_text(carr[i]);
    const std::size_t sep_len = i > 0 ? 1 : 0;
    // Elements go in whole or not at all. In a field of 5, 'AB', 'CD', 'EF' give 'AB;CD'; the
    // third would need 5 + 1 + 2 = 8.
    if (out.size() + sep_len + e.size() > string.size()) {
      iret = ST_CUT;  // neither the element nor its separator is kept
      break;
    }
    if (sep_len) out += s;
    out += e;
  }
  fassign(string, out);
}

// Splits 'first-last-inc' at its dashes. itype tells what was found: 0 no range, 1 first and last,
// 2 an increment as well. '0-12-3' gives '0', '12', '3' and itype 2.
void st_rang_(std::string_view string, std::span<char> first, std::span<char> last,
              std::span<char> inc, int& itype, int& iret) {
  iret = 0;
  itype = 0;
  const std::string in(string);  // the outputs may overlap the input
  fassign(first, "");
  fassign(last, "");
  fassign(inc, "");
  if (rmbl_text(in).empty()) return;

  // A leading dash is the sign of the first number.
  const std::size_t d1 = in.find('-', 1);
  // A single value such as '5' is no range: the three outputs stay blank and itype stays 0.
  if (d1 == std::string::npos) return;
  fassign(first, std::string_view(in).substr(0, d1));

  // A dash right after the first one is the sign of the second number.
  std::size_t from = d1 + 1;
  // In '-5--2' the range dash is at index 2 and the sign at index 3. The search for the next dash
  // starts at 4 and finds none, so last becomes '-2'.
  if (from < in.size() && in[from] == '-') ++from;
  const std::size_t d2 = in.find('-', from);
  if (d2 == std::string::npos) {
    const std::string_view rest = std::string_view(in).substr(d1 + 1);
    if (fsig(rest).empty()) {
      fassign(last, fview(first));  // '5-' means 5 to 5
    } else {
      fassign(last, rest);
    }
    itype = 1;
    return;
  }
  fassign(last, std::string_view(in).substr(d1 + 1, d2 - d1 - 1));
  const std::string_view rest = std::string_view(in).substr(d2 + 1);
  fassign(inc, rest);
  // A closing dash with nothing behind it, as in '0-12-', counts as a range without increment.
  itype = fsig(rest).empty() ? 1 : 2;
}

void st_ctoi_(std::span<const std::string> carray, int nval, std::span<int> iarray, int& iret) {
  iret = 0;
  const std::size_t n = std::min(usable(nval, iarray), carray.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Shorter elements are filled with blanks and longer ones lose what follows the fourth
    // character. Copying bytes rather than shifting keeps the first character at the lowest
    // address on any byte order.
    char b[4] = {' ', ' ', ' ', ' '};
    std::copy_n(carray[i].data(), std::min<std::size_t>(4, carray[i].size()), b);
    std::memcpy(&iarray[i], b, 4);
  }
}

void st_itoc_(std::span<const int> iarray, int nval, std::span<std::string> carray, int& iret) {
  iret = 0;
  // Bounded by both arrays, so the shorter one decides how many words are unpacked.
  const std::size_t n = std::min(usable(nval, carray), iarray.size());
  for (std::size_t i = 0; i < n; ++i) {
    char b[4];
    std::memcpy(b, &iarray[i], 4);
    fassign(carray[i], std::string_view(b, 4));
  }
}

void st_stoi_(std::string_view string, int nchar, int& nval, std::span<int> iarray, int& iret) {
  iret = 0;
  // Never more characters than the caller's words hold.
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::max(nchar, 0)), string.size(), 4 * iarray.size()});
  if (n < 1) return;
  // Rounded up, so that a partly filled word counts: 5 characters take (5 + 3) / 4 = 2 words, the
  // second holding one character and three blanks.
  const std::size_t words = (n + 3) / 4;
  for (std::size_t k = 0; k < words; ++k) {
    char b[4] = {' ', ' ', ' ', ' '};
    std::copy_n(string.data() + 4 * k, std::min<std::size_t>(4, n - 4 * k), b);
    std::memcpy(&iarray[k], b, 4);
  }
  nval = static_cast<int>(words);
}

void st_itos_(std::span<const int> iarray, int nval, int& nchar, std::span<char> string,
              int& iret) {
  iret = 0;
  std::fill(string.begin(), string.end(), ' ');
  const std::size_t words = std::min(static_cast<std::size_t>(std::max(nval, 0)), iarray.size());
  // nchar counts four characters for each word, blanks included, unless the field is shorter; then
  // the last word may be copied in part.
  const std::size_t n = std::min(4 * words, string.size());
  // The test keeps memcpy from being handed the null pointer an empty span may hold.
  if (n > 0) std::memcpy(string.data(), iarray.data(), n);
  nchar = static_cast<int>(n);
}

}  // namespace broma
