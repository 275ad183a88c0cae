/*
 * Asks a question on standard output and sorts the answer from standard input into text, page on
 * or stop. tm_str_ runs the exchange: tm_prom_ builds the prompt and hands it to tm_wlin_, then
 * tm_rchr_ reads one line and sets the status. Nothing is kept between calls except what the C
 * streams hold.
 */
#include "zavlib/tm/tm.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/field.h"

namespace broma {

void tm_wlin_(std::string_view messg, bool newlin, int& iret) {
  const std::string_view text = fsig(messg).substr(0, 79);
  if (newlin) {
    std::fputc(' ', stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Without a line end the text could stay in the buffer while the program already waits for the
    // answer.
    std::fflush(stdout);
  }
  iret = 0;
}

void tm_prom_(std::string_view messg, bool pagflg, bool newlin, int& iret) {
  const std::string m(fsig(messg));
  std::string p;
  if (pagflg)
    p = m.empty() ? "Enter <CR> to page or type EXIT:" : m + ", <CR> to page" + " or type EXIT:";
  else
    p = m.empty() ? "Type EXIT:" : m + " or type EXIT:";
  if (p.size() > 80) p.resize(80);
  tm_wlin_(p, newlin, iret);
}

void tm_rchr_(std::span<char> string, int& iret) {
  fassign(string, "");
  // Keep what fits (and enough to tell an abbreviation of EXIT); only note
  // whether anything significant was dropped.
  const std::size_t cap = std::max<std::size_t>(string.size(), 5);
  std::string kept;
  bool dropped = false, any = false;
  int c = 0;
  while ((c = std::getc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (kept.size() < cap)
      kept += static_cast<char>(c);
    else if (c != ' ' && c != '\t' && c != '\0')
      dropped = true;
  }
  // A last line that ends without a newline still counts as an answer; end of input before any
  // character does not. Clearing the stream state lets a later call read again.
  if (!any || (c == EOF && std::ferror(stdin))) {
    std::clearerr(stdin);
    iret = TM_EXIT;
    return;
  }
  fassign(string, kept);
  const std::string_view sig = fsig(kept);
  if (sig.empty() && !dropped) {
    iret = TM_PAGE;
    return;
  }
  iret = 0;
  // Five kept characters are enough to tell EXITS from EXIT.
  if (dropped || sig.size() > 4) return;
  static constexpr std::string_view kExit = "EXIT";
  // Compares as a prefix in either case: "e" and "Ex" stop, "exam" differs at its third letter and
  // stays an answer.
  for (std::size_t i = 0; i < sig.size(); ++i) {
    char u = sig[i];
    if (u >= 'a' && u <= 'z') u = static_cast<char>(u - 'a' + 'A');
    if (u != kExit[i]) return;
  }
  iret = TM_EXIT;
}

void tm_str_(std::string_view messg, bool pagflg, bool newln, std::span<char> string, int& iret) {
  int ier = 0;
  tm_prom_(messg, pagflg, newln, ier);
  tm_rchr_(string, iret);
}

}  // namespace broma
