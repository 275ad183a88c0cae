// Grid skips, the merge option, parameter lists and text attributes.
#include <algorithm>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "common/missing.h"
#include "plot/attribute/attribute.h"
#include "zavlib/in/user_input.h"
#include "zavlib/st/st.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

constexpr int kMaxParms = 44;  // the working list of the callers

// Falls back to dflt when st_numb_ returns a nonzero status, so callers need no status check of
// their own.
int number_or(std::string_view text, int dflt) {
  int v = 0, ier = 0;
  st_numb_(text, v, ier);
  return ier == 0 ? v : dflt;
}

// One axis of a grid skip, "skip;start;end". False when it does not read
// or its bounds do not make a range of points.
bool skip_part(std::string_view part, int& ns, int& i1, int& i2) {
  // A missing item comes back as IMISSD: "2" alone gives a skip of 2 with both bounds unset. The
  // outputs are filled before the bounds are judged, so they hold the values read even when the
  // result is false.
  int v[3];
  int num = 0, ier = 0;
  st_ilst_(part, ";", IMISSD, 3, v, num, ier);
  if (ier < 0) return false;
  ns = v[0] >= 1 ? v[0] : 0;
  i1 = v[1];
  i2 = v[2];
  auto bound_ok = [](int b) { return b == IMISSD || b >= 1; };
  // Equal bounds are refused too: "1;5;5" fails. A start without an end passes, because the order
  // is tested only when i2 is set.
  if (i2 >= 1 && i1 >= i2) return false;
  return bound_ok(i1) && bound_ok(i2);
}

// Removes the first occurrence of flag from text; true when there was one.
bool remove_flag(std::string& text, std::string_view flag) {
  const std::size_t p = text.find(flag);
  if (p == std::string::npos) return false;
  text.erase(p, flag.size());
  // The blanks put back at the end keep the text at its old length.
  text.append(flag.size(), ' ');
  return true;
}

int choice(std::string_view field_text, std::string_view a, int va, std::string_view b, int vb,
           std::string_view c = {}, int vc = 0) {
  const std::string u = to_upper(field_text);
  if (fequal(u, a)) return va;
  if (fequal(u, b)) return vb;
  if (!c.empty() && fequal(u, c)) return vc;
  return 0;
}

// A number is tried first and a font name only when that fails. A number of zero or less gives -1
// at once, without the font lookup.
float text_size(std::string_view f) {
  float v = 0;
  int ier = 0;
  st_crnm_(f, v, ier);
  if (ier == 0) return v > 0 ? v : -1.0f;
  float size = 0;
  tb_font_(f, size, ier);
  return ier == 0 ? size : -1.0f;
}

}  // namespace

void in_gskp(std::string_view ijskip, int& ix1, int& ix2, int& nsx, int& iy1, int& iy2, int& nsy,
             bool& autos, int& iret) {
  iret = IN_OK;
  autos = false;
  nsx = nsy = 0;
  ix1 = ix2 = iy1 = iy2 = IMISSD;
  const char first = ijskip.empty() ? ' ' : ascii_upper(ijskip[0]);
  if (fsig(ijskip).empty() || first == 'N') return;
  if (first == 'Y') {
    autos = true;
    return;
  }
  const std::string_view text = ijskip.substr(0, ijskip.find('!'));
  // A text that starts with "!" is all comment and leaves the no-skip values set above.
  if (text.empty()) return;
  std::vector<std::string> part = fields(2, 72);
  int num = 0, ier = 0;
  st_clst_(text, "/", " ", 2, part, num, ier);
  if (!skip_part(part[0], nsx, ix1, ix2)) {
    iret = IN_BAD_SKIP;
    return;
  }
  // One part serves both axes for the skip only; its bounds stay with x. "2;3;9" gives nsx = nsy =
  // 2, ix1 = 3, ix2 = 9, while iy1 and iy2 remain unset.
  if (num < 2) {
    nsy = nsx;
    return;
  }
  if (!skip_part(part[1], nsy, iy1, iy2)) iret = IN_BAD_SKIP;
}

void in_mrgd(std::string_view mrgdat, bool& mrgflg, int& ipttyp, int& iret) {
  iret = IN_OK;
  std::vector<std::string> part = fields(2, 12);
  int num = 0, ier = 0;
  st_clst_(mrgdat, "/", " ", 2, part, num, ier);
  // Only the first letter counts, and a blank flag merges. "N/2" gives part type 2; "N/7" and a
  // bare "N" both give 3.
  if (to_upper(part[0])[0] == 'N') {
    mrgflg = false;
    ipttyp = number_or(part[1], IMISSD);
    if (ipttyp < 1 || ipttyp > 3) ipttyp = 3;
    return;
  }
  mrgflg = true;
  ipttyp = 0;
}

void in_prmc(int nexp, std::string_view parms, std::span<std::string> prmlst,
             std::span<std::string> prmcnd, int& nparm, int& iret) {
  iret = IN_OK;
  nparm = 0;
  // A negative nexp is clamped to 0 before the cast, which would otherwise turn it into a huge
  // size. Taking the smallest of the limits keeps the loop below inside both output spans.
  const int n = static_cast<int>(std::min(
      {static_cast<std::size_t>(std::clamp(nexp, 0, kMaxParms)), prmlst.size(), prmcnd.size()}));
  std::vector<std::string> entry = fields(static_cast<std::size_t>(n), 24);
  int ier = 0;
  st_clst_(to_upper(field(parms, 128)), ";", "BLNK", n, entry, nparm, ier);
  for (int i = 0; i < nparm; ++i) {
    const std::string_view e = entry[static_cast<std::size_t>(i)];
    // Each 24-character entry splits by position, not at an operator: "TMPC>10" becomes the name
    // "TMPC" and the condition ">10".
    fassign(prmlst[static_cast<std::size_t>(i)], e.substr(0, 4));
    fassign(prmcnd[static_cast<std::size_t>(i)], e.substr(4, 20));
  }
}

void in_txtn(std::string_view text, int& ifont, int& ihwsw, float& siztxt, int& itxwid,
             int& ibrdr, int& irrotn, int& ijust, int& iret) {
  iret = IN_OK;
  ihwsw = 0;
  const std::string t = field(text, 160);
  std::string u = to_upper(t);
  // A flag goes together with one neighbouring slash so that the other fields keep their places:
  // "1.5/22/HW/2" becomes "1.5/22/2". The form with the slash behind, as in "HW/1.5", is tried
  // only when neither flag was found with one in front. If both flags occur, HW wins.
  bool hw = remove_flag(u, "/HW");
  bool sw = remove_flag(u, "/SW");
  if (!hw && !sw) {
    hw = remove_flag(u, "HW/");
    sw = remove_flag(u, "SW/");
  }
  if (hw)
    ihwsw = 2;
  else if (sw)
    ihwsw = 1;

  std::vector<std::string> f = fields(6, 72);
  int num = 0, ier = 0;
  // The flags were cut from the upper-cased copy, so that copy is split when there was one;
  // otherwise the fields keep the case the user typed.
  st_clst_(hw || sw ? u : t, "/", " ", 6, f, num, ier);
  siztxt = text_size(f[0]);
  ifont = number_or(f[1], IMISSD);
  // IMISSD is negative, so a missing width or border becomes 0, as a negative one does. The font
  // keeps IMISSD.
  itxwid = std::max(number_or(f[2], IMISSD), 0);
  ibrdr = std::max(number_or(f[3], IMISSD), 0);
  irrotn = choice(f[4], "N", 2, "S", 1);
  ijust = choice(f[5], "R", 3, "C", 2, "L", 1);
}

void in_text(std::string_view text, int& iret) {
  int ifont = 0, ihwsw = 0, itxwid = 0, ibrdr = 0, irrotn = 0, ijust = 0;
  float siztxt = 0;
  in_txtn(text, ifont, ihwsw, siztxt, itxwid, ibrdr, irrotn, ijust, iret);
  int ier = 0;
  // Attributes the text omits are passed on too, with the fallbacks of in_txtn.
  gstext(ifont, ihwsw, siztxt, itxwid, ibrdr, irrotn, ijust, ier);
}

}  // namespace broma
