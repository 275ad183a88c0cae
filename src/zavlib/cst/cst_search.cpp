// Terminated text: search, replacement and wildcard matching.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/missing.h"
#include "zavlib/cst/cst.h"

namespace broma {

void cst_nocc(std::string_view str, char srchc, int fndocc, int sstate, int& nocc, int& iret) {
  iret = 0;
  nocc = 0;
  if (fndocc <= 0) {
    iret = CST_BAD_OCCURRENCE;
    return;
  }
  auto up = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
  int count = 0;
  for (std::size_t i = 0; i < str.size(); ++i) {
    const bool same = sstate == 0 ? up(str[i]) == up(srchc) : str[i] == srchc;
    if (same && ++count == fndocc) {
      nocc = static_cast<int>(i);
      return;
    }
  }
  iret = CST_TOO_FEW;
}

void cst_srch(int ibeg, int iend, std::string_view string, std::string_view text, int& ipos,
              int& iret) {
  ipos = IMISSD;
  iret = CST_NOT_FOUND;
  if (text.empty()) return;
  const long long tlen = static_cast<long long>(text.size());
  const long long len = static_cast<long long>(string.size());

  // Offsets outside the text never match (nothing is read beyond it).
  auto equal_at = [&](long long off) {
    return off >= 0 && off + len <= tlen &&
           text.substr(static_cast<std::size_t>(off), string.size()) == string;
  };
  auto found = [&](long long off) {
    ipos = static_cast<int>(off);
    iret = 0;
  };

  long long b = ibeg;
  long long e = iend;
  if (b <= e) {
    b = std::max(b, 0LL);
    e = std::min(e, tlen);
    const long long stop = e - len + 1;
    if (b > stop) {
      if (equal_at(b)) found(b);
      return;
    }
    for (long long off = b; off <= stop; ++off)
      if (equal_at(off)) return found(off);
  } else {
    e = std::max(e, 0LL);
    b = std::min(b, tlen);
    const long long start = b - len + 1;
    if (start < e) {
      if (equal_at(start)) found(start);
      return;
    }
    for (long long off = start; off >= e; --off)
      if (equal_at(off)) return found(off);
  }
}

void cst_find(std::string_view str, std::span<const std::string> slist, int nstr, int& pos,
              int& iret) {
  iret = 0;
  pos = -1;
  if (nstr < 1) {
    iret = CST_BAD_COUNT;
    return;
  }
  const std::size_t n = std::min(static_cast<std::size_t>(nstr), slist.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (slist[i] == str) {
      pos = static_cast<int>(i);
      return;
    }
  }
}

void cst_rpst(std::string_view string, std::string_view substr, std::string_view repstr,
              std::string& outstr, int& iret) {
  iret = 0;
  std::string out(string);  // outstr may be the input itself
  if (!out.empty() && !substr.empty()) {
    const std::size_t at = out.find(substr);
    if (at != std::string::npos) out.replace(at, substr.size(), repstr);
  }
  outstr.swap(out);
}

namespace {

// One element of a wildcard pattern. Every element but the star stands for
// exactly one text character.
struct Token {
  enum Kind { kLiteral, kAny, kSet, kStar } kind;
  std::size_t begin = 0;  // literal: its offset; set: offset after "["
  std::size_t end = 0;    // set: offset of its "]"
};

bool set_matches(std::string_view pat, const Token& t, unsigned char c) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(pat[i]); };
  for (std::size_t i = t.begin; i < t.end; ++i) {
    if (at(i) == c) return true;
    // The neighbours of a dash bound a range; at the edges of the set they
    // are the brackets themselves.
    if (pat[i] == '-' && at(i - 1) <= c && c <= at(i + 1)) return true;
  }
  return false;
}

// False for a pattern with an unclosed set, which matches nothing.
bool tokenize(std::string_view pat, std::vector<Token>& toks) {
  for (std::size_t i = 0; i < pat.size(); ++i) {
    switch (pat[i]) {
      case '*':
        if (toks.empty() || toks.back().kind != Token::kStar) toks.push_back({Token::kStar});
        break;
      case '?':
        toks.push_back({Token::kAny});
        break;
      case '[': {
        const std::size_t close = pat.find(']', i + 1);
        if (close == std::string_view::npos) return false;
        toks.push_back({Token::kSet, i + 1, close});
        i = close;
        break;
      }
      default:
        toks.push_back({Token::kLiteral, i});
    }
  }
  return true;
}

bool token_matches(std::string_view pat, const Token& t, char c) {
  switch (t.kind) {
    case Token::kAny:
      return true;
    case Token::kSet:
      return set_matches(pat, t, static_cast<unsigned char>(c));
    case Token::kLiteral:
      return pat[t.begin] == c;
    case Token::kStar:
      break;
  }
  return false;
}

}  // namespace

void cst_ptmt(std::string_view str, std::string_view pattern, int& match, int& iret) {
  iret = 0;
  match = 0;
  std::vector<Token> toks;
  if (!tokenize(pattern, toks)) return;

  // Each element but the star takes exactly one character, so only the most
  // recent star ever needs to give back text: the walk is linear per star
  // retry, never exponential.
  std::size_t t = 0, p = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  while (t < str.size()) {
    if (p < toks.size() && toks[p].kind == Token::kStar) {
      star_p = ++p;
      star_t = t;
    } else if (p < toks.size() && token_matches(pattern, toks[p], str[t])) {
      ++p;
      ++t;
    } else if (star_p != std::string_view::npos) {
      p = star_p;
      t = ++star_t;
    } else {
      return;
    }
  }
  while (p < toks.size() && toks[p].kind == Token::kStar) ++p;
  match = p == toks.size() ? 1 : 0;
}

int IsMetaChar(char ch) { return ch == '*' || ch == '?' || ch == '[' || ch == ']' ? 1 : 0; }

}  // namespace broma
