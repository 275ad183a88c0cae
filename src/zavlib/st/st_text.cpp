// Blank-padded text: lengths, blanks, case, search, brackets and the bridges
// to NUL-terminated text.
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/field.h"
#include "zavlib/er/er.h"
#include "zavlib/st/st.h"
#include "zavlib/st/st_detail.h"

namespace broma {

using namespace st_detail;

namespace {

int isize(std::size_t n) { return static_cast<int>(n); }

// A reported length never exceeds the field it describes.
int capped(std::size_t n, std::span<char> out) { return isize(std::min(n, out.size())); }

}  // namespace

void st_lstr_(std::string_view string, int& lens, int& iret) {
  iret = 0;
  lens = isize(fsig(string).size());
}

void st_ldsp_(std::string_view string, std::span<char> outstr, int& ncout, int& iret) {
  iret = 0;
  const std::string t = ldsp_text(string);
  fassign(outstr, t);
  // Measured against outstr, so a caller may use ncout as an index bound even when the text was
  // cut.
  ncout = capped(t.size(), outstr);
}

void st_rmbl_(std::string_view string, std::span<char> outstr, int& length, int& iret) {
  iret = 0;
  const std::string t = rmbl_text(string);
  fassign(outstr, t);
  length = capped(t.size(), outstr);
}

void st_rxbl_(std::string_view string, std::span<char> outstr, int& length, int& iret) {
  iret = 0;
  const std::string t = rxbl_text(string);
  length = capped(t.size(), outstr);
  // Blank input reports length 0 and leaves outstr as it was, whereas st_rmbl_ fills it with
  // blanks. st_rnan_ does the same.
  if (!t.empty()) fassign(outstr, t);
}

void st_rnan_(std::string_view string, std::span<char> outstr, int& length, int& iret) {
  iret = 0;
  const std::string t = rnan_text(string);
  length = capped(t.size(), outstr);
  if (!t.empty()) fassign(outstr, t);
}

// Takes out the first occurrence only and closes the gap: 'ABCABC' without 'BC' is 'AABC' with
// ipos 2. When nothing matches, ipos is 0 and the text passes through, up to 160 characters.
void st_rmst_(std::string_view string, std::string_view substr, int& ipos, std::span<char> outstr,
              int& iret) {
  iret = 0;
  std::string w(work(string));
  std::string_view look = fsig(substr);
  // A blank substr means one blank; searching for an empty text would match at once and remove
  // nothing.
  if (look.empty()) look = " ";
  const std::size_t at = w.find(look);
  if (at == std::string::npos) {
    ipos = 0;
  } else {
    ipos = isize(at + 1);
    w.erase(at, look.size());
  }
  fassign(outstr, w);
}

void st_lcuc_(std::string_view string, std::span<char> outstr, int& iret) {
  iret = 0;
  // Works on a copy of the whole text, not just the first 160 characters, so outstr may be the
  // same storage as string.
  std::string w(string);
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  fassign(outstr, w);
}

void st_uclc_(std::string_view string, std::span<char> outstr, int& iret) {
  iret = 0;
  std::string w(string);
  for (char& c : w)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  fassign(outstr, w);
}

void st_alnm_(char chrstr, int& ityp, int& iret) {
  iret = 0;
  // 1 is a digit, 2 a letter of either case, 0 anything else.
  ityp = is_digit(chrstr) ? 1 : is_letter(chrstr) ? 2 : 0;
}

// The first match wins, so duplicates further on are never reported. A text that is not in the
// list is no error: iret stays 0 and ipos 0 tells the caller.
void st_find_(std::string_view string, std::span<const std::string> stlist, int nstr, int& ipos,
              int& iret) {
  iret = 0;
  ipos = 0;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(nstr, 0)), stlist.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (fequal(string, stlist[i])) {
      ipos = isize(i + 1);
      return;
    }
  }
}

// chocc is matched in full, trailing blanks included, because its significant length is not taken.
void st_nocc_(std::string_view string, std::string_view chocc, int nocc, int& ipoint, int& iret) {
  iret = 0;
  ipoint = 0;
  if (nocc <= 0) return;
  std::size_t from = 0;
  std::size_t at = std::string_view::npos;
  for (int k = 0; k < nocc; ++k) {
    // An empty target occurs nowhere.
    at = chocc.empty() ? std::string_view::npos : string.find(chocc, from);
    if (at == std::string_view::npos) {
      iret = ST_NOT_FOUND;
      return;
    }
    // Moves on by one character, not by the target's length, so occurrences may overlap: the
    // second 'AA' in 'AAA' is at position 2.
    from = at + 1;
  }
  ipoint = isize(at + 1);
}

void st_abbr_(std::string_view string, std::string_view stabbr, bool& abbr, int& iret) {
  iret = 0;
  const std::string_view a = fsig(stabbr);
  // True when string begins with the significant text of stabbr, case included. A blank stabbr is
  // refused, since an empty text would match any string.
  abbr = !a.empty() && string.size() >= a.size() && string.substr(0, a.size()) == a;
}

void st_opcl_(std::string_view instr, int locopn, std::span<char> outstr, int& loccls, int& iret) {
  iret = 0;
  const std::string in(instr);  // outstr may be instr itself
  // The output starts as a copy of the input; closers are appended only when the brackets do not
  // balance.
  fassign(outstr, in);
  const int lens = isize(fsig(in).size());
  int ier = 0;

  if (locopn < 1 || locopn > isize(in.size())) {
    // No opener to match: report it as unbalanced, append nothing.
    loccls = 0;
    iret = ST_UNBALANCED;
    er_wmsg_("ST", ST_UNBALANCED, " ", ier);
    return;
  }
  const char open = in[static_cast<std::size_t>(locopn - 1)];
  const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open;

  int depth = 1;
  // The opener itself is already counted in depth, so the scan starts behind it. In '(A(B)C' from
  // 1, depth goes to 2 at position 3 and back to 1 at 5, and the text ends with one closer owing.
  for (int i = locopn + 1; i <= lens; ++i) {
    const char c = in[static_cast<std::size_t>(i - 1)];
    if (c == open) {
      ++depth;
    } else if (c == close) {
      if (--depth == 0) {
        loccls = i;
        return;
      }
    }
  }

  iret = ST_UNBALANCED;
  er_wmsg_("ST", ST_UNBALANCED, " ", ier);
  for (; depth > 0; --depth) {
    // Measured again on each turn because the closer just written lengthens the text. '(A(B)C'
    // gets its closer at position 7, and loccls becomes 7.
    const std::size_t end = fsig(fview(outstr)).size();
    if (end >= outstr.size()) break;  // field full: closers that do not fit are lost
    outstr[end] = close;
  }
  loccls = isize(fsig(fview(outstr)).size());
}

void st_null_(std::string_view string, std::span<char> outstr, int& lens, int& iret) {
  iret = 0;
  // Without a single character there is no room for the NUL, so nothing is written.
  if (outstr.empty()) return;
  const std::string in(string);
  const std::size_t n = fsig(in).size();
  if (n == 0) {
    lens = 0;
    outstr[0] = '\0';
    return;
  }
  // Strictly less, to leave a place for the NUL: a field of 4 takes 'ABC' whole, while 'ABCD' is
  // cut to 'ABC' with lens 3.
  if (n < outstr.size()) {
    fassign(outstr, std::string_view(in).substr(0, n));
    outstr[n] = '\0';
    lens = isize(n);
    return;
  }
  std::fputs(" WARNING:  ST_NULL - Output string too small; input string truncated!\n", stdout);
  const std::size_t keep = outstr.size() - 1;
  std::copy_n(in.data(), keep, outstr.data());
  outstr[keep] = '\0';
  lens = isize(keep);
}

void st_rnul_(std::string_view string, std::span<char> outstr, int& lens, int& iret) {
  iret = 0;
  if (outstr.empty()) return;
  const std::string in(string);
  fassign(outstr, in);
  const auto nul = std::find(outstr.begin(), outstr.end(), '\0');
  // Blanks out the NUL and whatever follows it. Without a NUL, find returns the end and nothing is
  // changed.
  std::fill(nul, outstr.end(), ' ');
  lens = isize(fsig(fview(outstr)).size());
  // Compares the field sizes, not the contents, so the status is set even when only blanks were
  // lost.
  if (outstr.size() < in.size()) iret = ST_CUT;
}

}  // namespace broma
