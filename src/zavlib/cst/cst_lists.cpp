// Terminated text: lists, ranges and brackets.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/chars.h"
#include "zavlib/cst/cst.h"

namespace broma {

namespace {

// True when character i is a blank or tab and so is the one after it: with
// a blank separator only the last character of such a run is looked at.
bool inside_run(std::string_view s, std::size_t i) {
  return is_blank_or_tab(s[i]) && i + 1 < s.size() && is_blank_or_tab(s[i + 1]);
}

char closer_of(char open) {
  return open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open;
}

}  // namespace

void cst_clst(std::string_view instr, char sepr, std::string_view def, int nexpv, int maxchr,
              std::span<std::string> aryptr, int& numstr, int& iret) {
  iret = 0;
  numstr = 0;
  if (nexpv <= 0) {
    iret = CST_BAD_COUNT;
    return;
  }
  const std::size_t n = std::min(static_cast<std::size_t>(nexpv), aryptr.size());
  if (n == 0) return;
  // Slots are filled with the default first, so an empty element keeps it: "a,,c" with default "x"
  // gives a, x, c and numstr 3.
  for (std::size_t i = 0; i < n; ++i) aryptr[i] = std::string(def);

  std::size_t elem = 0;
  std::size_t nch = 0;
  for (std::size_t i = 0; i < instr.size(); ++i) {
    const char c = instr[i];
    // With a separator other than a blank, blanks and tabs are dropped even inside an element: "a
    // b,c" gives "ab" and "c".
    if (sepr != ' ' ? is_blank_or_tab(c) : inside_run(instr, i)) continue;
    if (c == sepr || (sepr == ' ' && c == '\t')) {
      // A separator after the last slot is enough for this status: "a,b," with two slots reports
      // CST_EXTRA_ITEMS.
      if (++elem == n) {
        iret = CST_EXTRA_ITEMS;
        break;
      }
      nch = 0;
      continue;
    }
    // With maxchr 6 an element holds 4 characters. A fifth ends the whole scan, so later slots
    // keep the default.
    if (static_cast<long long>(nch) + 2 >= maxchr) {
      iret = CST_FULL;
      break;
    }
    if (nch == 0) aryptr[elem].clear();  // the first character replaces the default
    aryptr[elem] += c;
    ++nch;
  }
  // elem is an index, hence the + 1; after the break for extra items it already equals n. An empty
  // input gives 1.
  numstr = static_cast<int>(std::min(elem + 1, n));
}

void cst_ilst(std::string_view str, char sep, int def, int nexp, std::span<int> intptr, int& num,
              int& iret) {
  iret = 0;
  num = 0;
  if (nexp < 1) {
    iret = CST_BAD_COUNT;
    return;
  }
  const std::size_t n = std::min(static_cast<std::size_t>(nexp), intptr.size());
  std::fill_n(intptr.begin(), n, def);
  std::size_t slots = 0;

  // The slot already holds def from the fill above, so moving past it is enough.
  auto take_default = [&] {
    if (slots < n) ++slots;
  };
  auto store = [&](int v) {
    if (slots < n) intptr[slots++] = v;
  };
  auto finish = [&](std::string_view item) {
    int len = 0, ier = 0;
    cst_lstr(item, len, ier);
    if (len == 0) {
      take_default();
      return;
    }
    std::string first, last, inc;
    int type = 0;
    cst_rang(item, first, last, inc, type, ier);
    // No dash after the first character means a plain number, so "-5" is read here.
    if (type == 0) {
      int v = 0;
      cst_numb(item, v, ier);
      if (ier == 0) {
        store(v);
      } else {
        iret = CST_BAD_ITEM;
        take_default();
      }
      return;
    }
    int lo = 0, hi = 0, step = 1, e1 = 0, e2 = 0, e3 = 0;
    cst_numb(first, lo, e1);
    cst_numb(last, hi, e2);
    if (type == 2) cst_numb(inc, step, e3);
    // Type 1 keeps step 1. A readable range with lo above hi passes this test, then stores nothing
    // and takes no slot.
    if (e1 != 0 || e2 != 0 || e3 != 0 || (step <= 0 && lo <= hi)) {
      // Unreadable, or a range that never ends.
      iret = CST_BAD_ITEM;
      take_default();
      return;
    }
    // "3-9-3" stores 3, 6 and 9. The 64-bit counter keeps v += step from overflowing when hi is
    // near the largest int.
    for (std::int64_t v = lo; v <= hi && slots < n; v += step) store(static_cast<int>(v));
  };

  std::string item;
  for (std::size_t i = 0; i < str.size(); ++i) {
    const char c = str[i];
    if (sep != ' ' ? is_blank_or_tab(c) : inside_run(str, i)) continue;
    if (c != sep) {
      item += c;
      continue;
    }
    finish(item);
    item.clear();
    // Tested after a separator, so a list of exactly n numbers without a trailing separator ends
    // with iret 0.
    if (slots >= n) {
      iret = CST_EXTRA_ITEMS;
      num = static_cast<int>(slots);
      return;
    }
  }
  // The last item has no separator behind it; an empty str therefore yields one default.
  finish(item);
  num = static_cast<int>(slots);
}

void cst_lstc(std::span<const std::string> carr, int num, std::string_view sep, int maxchr,
              std::string& string, int& iret) {
  iret = 0;
  std::string out;  // built apart: carr may hold the output
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(num, 0)), carr.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string e;
    int len = 0, ier = 0;
    cst_ldsp(carr[i], e, len, ier);
    // out already ends with the separator here. Joining "ab" and "cd" with ";" and maxchr 5 gives
    // 3 + 2 = 5, which is too long, so the separator is taken off again and "ab" is returned with
    // CST_FULL.
    if (static_cast<long long>(e.size() + out.size()) >= maxchr) {
      if (i > 0) out.resize(out.size() - sep.size());
      iret = CST_FULL;
      break;
    }
    out += e;
    if (i + 1 < n) out += sep;
  }
  string.swap(out);
}

void cst_rang(std::string_view str, std::string& first, std::string& last, std::string& inc,
              int& type, int& iret) {
  iret = 0;
  type = 0;
  const std::string in(str);  // the outputs may hold the input
  first.clear();
  last.clear();
  inc.clear();
  // A leading dash is the sign of the first number.
  const std::size_t d1 = in.empty() ? std::string::npos : in.find('-', 1);
  // "-5-10-2" splits at offset 2 into first "-5" and rest "10-2", then into last "10" and inc "2",
  // type 2.
  if (d1 == std::string::npos) return;
  first = in.substr(0, d1);
  // Stands when nothing follows the dash: "5-" is the range from 5 to 5.
  last = first;
  type = 1;
  const std::string rest = in.substr(d1 + 1);
  if (rest.empty()) return;
  const std::size_t d2 = rest.find('-');
  if (d2 == std::string::npos) {
    last = rest;
    return;
  }
  last = rest.substr(0, d2);
  // A trailing second dash adds no increment, so "1-9-" stays type 1.
  if (d2 + 1 < rest.size()) {
    inc = rest.substr(d2 + 1);
    type = 2;
  }
}

void cst_opcl(std::string_view instr, int locopn, int& loccls, int& iret) {
  iret = 0;
  if (locopn < 0 || static_cast<std::size_t>(locopn) >= instr.size()) {
    iret = CST_UNMATCHED;
    return;
  }
  const char open = instr[static_cast<std::size_t>(locopn)];
  const char close = closer_of(open);
  int depth = 1;
  for (std::size_t i = static_cast<std::size_t>(locopn) + 1; i < instr.size(); ++i) {
    // Just the bracket kind found at locopn is counted. In "(a(b)c)" from 0, depth goes to 2 at
    // offset 2, 1 at 4 and 0 at 6, so loccls is 6. Without a match loccls is left as it was.
    if (instr[i] == open) {
      ++depth;
    } else if (instr[i] == close && --depth == 0) {
      loccls = static_cast<int>(i);
      return;
    }
  }
  iret = CST_UNMATCHED;
}

void cst_narg(std::string_view strng, int ipos, char argsep, int& nargs, int& iret) {
  iret = 0;
  nargs = 0;
  int close = 0, ier = 0;
  cst_opcl(strng, ipos, close, ier);
  if (ier != 0) {
    iret = CST_UNMATCHED;
    return;
  }
  const char open = strng[static_cast<std::size_t>(ipos)];
  // Each argument is counted at the separator or closing bracket that ends it: "(a,(b,c),d)" gives
  // 3, and "()" gives 1.
  for (int i = ipos + 1; i <= close; ++i) {
    const char c = strng[static_cast<std::size_t>(i)];
    if (i < close && c == open) {
      int inner = 0;
      cst_opcl(strng, i, inner, ier);
      if (ier != 0) {
        iret = CST_UNMATCHED;
        return;
      }
      // The loop's ++i then steps past the nested closing bracket.
      i = inner;  // its separators belong to the nested call
    } else if (c == argsep || i == close) {
      ++nargs;
    }
  }
}

}  // namespace broma
