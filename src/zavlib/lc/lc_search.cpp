// Area texts turned into the conditional searches of an open DM file.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr std::size_t kAreaTextMax = 72;
constexpr int kMaxStations = 20;
constexpr std::size_t kStationWidth = 32;

void lc_message(int num, std::string_view detail) {
  int ier = 0;
  er_wmsg_("LC", num, detail.empty() ? std::string_view(" ") : detail, ier);
}

std::string upper_without_blanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\0') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

struct Element {
  bool add = true;
  std::string text;  // without its sign
};

// "/"-separated elements; a separator at the very end starts none.
std::vector<Element> elements(std::string_view w) {
  std::vector<Element> out;
  std::size_t b = 0;
  while (b < w.size()) {
    std::size_t e = w.find('/', b);
    if (e == std::string_view::npos) e = w.size();
    std::string_view t = w.substr(b, e - b);
    Element el;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
      el.add = t[0] == '+';
      t.remove_prefix(1);
    }
    el.text = std::string(t);
    out.push_back(std::move(el));
    b = e + 1;
  }
  return out;
}

// One conditional search; the DM status.
int search(int iflno, bool add, const std::vector<std::string>& keys, const std::vector<int>& lo,
           const std::vector<int>& hi) {
  int ier = 0;
  dm_csrc_(iflno, add, static_cast<int>(keys.size()), keys, lo, hi, ier);
  return ier;
}

// An element's DM failure: reported under "DM", the element fails with -1.
int dm_failure(int status) {
  if (status == 0) return 0;
  int ier = 0;
  er_wmsg_("DM", status, " ", ier);
  return LC_NOT_AREA;
}

// A bound in hundredths of a degree. A value that is a number of
// hundredths to 32-bit precision (typed with at most two decimals) gives
// exactly that number; any other is truncated toward zero.
int hundredths(float deg) {
  const double r = std::round(static_cast<double>(deg) * 100.0);
  constexpr double kMax = 2147483520.0;  // largest float below 2^31
  if (std::isnan(r)) return 0;
  if (std::fabs(r) <= kMax && static_cast<float>(r / 100.0) == deg) return static_cast<int>(r);
  const float v = std::clamp(deg * 100.0f, static_cast<float>(-kMax), static_cast<float>(kMax));
  return static_cast<int>(std::trunc(v));
}

// KEY:low:high or KEY:value; an empty item is an open bound, a third and
// later item are ignored, no item adds nothing.
int key_range(int iflno, const Element& el) {
  const std::size_t colon = el.text.find(':');
  const std::string key = field(std::string_view(el.text).substr(0, colon), 4);
  const std::string_view rest = std::string_view(el.text).substr(colon + 1);
  if (rest.empty()) return 0;
  std::array<int, 2> bound = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  std::size_t b = 0, nitem = 0;
  for (; nitem < 2 && b <= rest.size(); ++nitem) {
    std::size_t e = rest.find(':', b);
    if (e == std::string_view::npos) e = rest.size();
    const std::string_view item = rest.substr(b, e - b);
    int ier = 0;
    if (!item.empty()) st_numb_(item, bound[nitem], ier);
    if (ier != 0) return LC_NOT_AREA;
    b = e + 1;
  }
  if (nitem == 1) bound[1] = bound[0];
  return dm_failure(search(iflno, el.add, {key}, {bound[0]}, {bound[1]}));
}

// Four characters packed in one word.
int packed_code(std::string_view code) {
  const std::array<std::string, 1> text = {field(code, 4)};
  std::array<int, 1> word = {0};
  int ier = 0;
  st_ctoi_(text, 1, word, ier);
  return word[0];
}

int station_list(int iflno, bool add, std::span<const std::string> stn, int nstn) {
  int failure = 0;
  for (int i = 0; i < nstn && static_cast<std::size_t>(i) < stn.size(); ++i) {
    const std::string_view s = fsig(stn[i]);
    if (s.empty()) continue;
    int number = 0, ier = 0;
    st_numb_(s, number, ier);
    int st = 0;
    if (ier == 0) {
      st = search(iflno, add, {"STNM"}, {number}, {number});
    } else {
      std::vector<int> w(2, 0);
      int nval = 0;
      st_stoi_(field(s, 8), 8, nval, w, ier);
      st = search(iflno, add, {"STID", "STD2"}, w, w);
      if (st != 0) st = search(iflno, add, {"STID"}, {w[0]}, {w[0]});
    }
    if (st != 0) failure = st;
  }
  return dm_failure(failure);
}

// An element for the area parser; its status, or -1 for a DM failure.
int area_element(int iflno, const Element& el, std::span<char> stn) {
  std::vector<std::string> stns = fields(kMaxStations, kStationWidth);
  std::string stcn(2, ' '), proj(30, ' ');
  int kind = 0, nstn = 0, iret = 0;
  float box[4] = {0, 0, 0, 0}, cenlat = 0, cenlon = 0;
  lc_abnd(el.text, kind, box[0], box[1], box[2], box[3], stns, nstn, stcn, proj, cenlat, cenlon, iret);
  if (iret != 0) return iret;
  switch (kind) {
    case kAreaGeog:
    case kAreaStation:
    case kAreaBox:
      if (kind == kAreaStation && fsig(fview(stn)).empty()) fassign(stn, fsig(stns[0]));
      return dm_failure(search(iflno, el.add, {"SLAT", "SLON"}, {hundredths(box[0]), hundredths(box[1])},
                               {hundredths(box[2]), hundredths(box[3])}));
    case kAreaState: {
      bool country = false;
      int ier = 0;
      lc_coun(stcn, country, ier);
      const int code = packed_code(stcn);
      return dm_failure(search(iflno, el.add, {country ? "COUN" : "STAT"}, {code}, {code}));
    }
    case kAreaStations:
      return station_list(iflno, el.add, stns, nstn);
    case kAreaCountry: {
      const int code = packed_code(stcn);
      return dm_failure(search(iflno, el.add, {"COUN"}, {code}, {code}));
    }
    default:  // the whole data set, or nothing to search on
      return 0;
  }
}

bool is_key_range(std::string_view t) {
  return t.find(':') != std::string_view::npos && !(t.size() >= 2 && t.substr(t.size() - 2) == ":C");
}

}  // namespace

void lc_sare_(std::string_view area, int iflno, std::span<char> stn, int& iret) {
  iret = 0;
  fassign(stn, "");
  std::string w = upper_without_blanks(area);
  if (w.empty() || w.size() > kAreaTextMax) {
    iret = LC_NOT_AREA;
    lc_message(LC_NOT_AREA, fsig(area));
    return;
  }
  if (w[0] != '+') w.insert(w.begin(), '+');
  int ier = 0;
  dm_dcsr_(iflno, ier);
  if (ier != 0) {
    iret = dm_failure(ier);
    lc_message(iret, fsig(area));
    return;
  }
  for (const Element& el : elements(w)) {
    iret = is_key_range(el.text) ? key_range(iflno, el) : area_element(iflno, el, stn);
    if (iret != 0) {
      lc_message(iret, el.text);
      return;
    }
  }
}

void lc_uare_(std::span<char> area, bool newfil, int iflno, std::span<char> arecur,
              std::span<char> stn, int& iret) {
  iret = 0;
  for (char& c : area)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string_view a = fview(area);
  if (fequal(a, fview(arecur)) && !newfil && !fsig(a).empty() && !fequal(a, "GAREA")) return;
  lc_sare_(a, iflno, stn, iret);
  fassign(arecur, iret == 0 ? a : std::string_view());
}

}  // namespace broma
