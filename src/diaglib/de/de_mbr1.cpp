/*
 * Turns a file entry that holds a braced ensemble specification into the name of one concrete
 * member, and leaves the specification in the shared _ensdiag for the later scan. Text without an
 * opening brace passes through unchanged. Otherwise the first comma-separated entry is tried as a
 * file, then as an alias whose template is matched against the directory. de_init empties
 * _ensdiag, so it has to run before the specifications are stored, not after.
 */
#include <cstdint>
#include <vector>

#include "diaglib/de/de.h"
#include "diaglib/de/de_detail.h"
#include "diaglib/dg/dg_files.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"

namespace broma {

EnsDiag _ensdiag;

void de_init(int& iret) {
  iret = 0;
  _ensdiag = EnsDiag{};
}

namespace {

constexpr std::size_t kSpecChars = 129;
constexpr std::size_t kWordChars = 16;
using de_detail::kCycleChars;
using de_detail::kEntryChars;
using de_detail::kTemplateChars;

// Position of the '}' closing the '{' at open, or npos.
std::size_t closing_brace(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    // Nested pairs are counted, so in "{a{b}c}" the brace at 0 is closed by the one at 6, not 4.
    if (text[i] == '}' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

void de_mbr1(int k, std::string_view infl, std::string& outfl, int& iret) {
  iret = 0;
  outfl.clear();
  const std::size_t open = infl.find('{');
  if (open == std::string_view::npos) {
    outfl = infl;
    return;
  }
  const std::size_t close = closing_brace(infl, open);
  if (close == std::string_view::npos) {
    iret = DE_NO_MEMBER;
    return;
  }
  if (close - open - 1 > kSpecChars) {
    iret = DE_TOO_LONG;
    return;
  }
  const std::string_view spec = infl.substr(open + 1, close - open - 1);
  // Stored before the entry is looked up, so the specification stays in place even when a later
  // step fails.
  if (k >= 1 && k <= 3) _ensdiag.ensspc[k - 1] = spec;

  const std::string_view entry = spec.substr(0, spec.find(','));
  if (entry.size() > kEntryChars) {
    iret = DE_TOO_LONG;
    return;
  }
  std::int64_t flen = 0;
  std::string found;
  int ier = 0;
  cfl_inqr(entry, "", flen, found, ier);
  if (ier == 0) {
    outfl = entry;
    return;
  }
  // With "60%ens|12" the weight is cut off, leaving alias "ens" and cycle "12"; a member word
  // "p01" then makes the result "ens:p01|12".
  const std::size_t pct = entry.find('%');
  const std::string_view name = pct == std::string_view::npos ? entry : entry.substr(pct + 1);
  const std::size_t bar = name.find('|');
  const std::string alias(name.substr(0, bar));
  const std::string cycle(bar == std::string_view::npos ? "" : name.substr(bar + 1));
  std::string path, templt;
  int v[12];
  ctb_dtget_(alias, path, templt, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], ier);
  // Without a '*' there is no member word to find, so the name goes out as given, less its weight.
  if (ier != 0 || templt.find('*') == std::string::npos) {
    outfl = name;
    return;
  }
  if (templt.size() > kTemplateChars || cycle.size() > kCycleChars) {
    iret = DE_TOO_LONG;
    return;
  }
  const std::string narrowed = cycle.empty() ? templt : dg_cycle_template(templt, cycle);
  std::vector<CflDirent> names;
  int nfile = 0;
  cfl_scnt(path, narrowed, -1, names, nfile, ier);
  if (nfile <= 0 || names.empty()) {
    er_wmsg_("DE", DE_NO_MEMBER, " ", ier);
    iret = DE_NO_MEMBER;
    return;
  }
  // The member word is what the '*' covers in the newest name.
  const std::string word = de_detail::star_word(names.front().d_name, narrowed);
  if (word.size() > kWordChars) {
    iret = DE_TOO_LONG;
    return;
  }
  outfl = alias + ":" + word;
  if (!cycle.empty()) outfl += "|" + cycle;
}

}  // namespace broma
