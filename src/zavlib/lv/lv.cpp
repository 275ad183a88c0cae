/*
 * Translates vertical coordinates between names and numbers and turns LEVEL text into an ordered
 * list of levels. The parser lv_inpt_ resolves the coordinate first, because its number decides
 * whether standard lists are allowed and which way lv_sort_ orders the result. It then takes the
 * text as ALL, as a layer or as a ";" list whose entries are appended one after another to the
 * caller's span. Nothing is kept between calls, and 0 and -1 stand for surface and top throughout.
 */
#include "zavlib/lv/lv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

// The index is the coordinate number, so the order is fixed: lv_sort_ and lv_inpt_ test for 1, 4
// and 6 directly, and lv_ccrd_ relies on 6 being the last.
constexpr std::array<std::string_view, 7> kCoords = {"NONE", "PRES", "THTA", "HGHT",
                                                     "SGMA", "DPTH", "HYBL"};
// The leading 0 is the surface, so MAN brings in a surface level as well, while VAS holds
// pressures only.
constexpr std::array<float, 12> kMan = {0,   1000, 925, 850, 700, 500,
                                        400, 300,  250, 200, 150, 100};
constexpr std::array<float, 15> kVas = {1000, 920, 850, 700, 600, 500, 400, 350,
                                        300,  250, 200, 175, 150, 125, 100};
constexpr int kMaxEntries = 50;  // entries of a ";" list

bool is_code_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::size_t room_of(int n, std::span<float> s) {
  // A negative count must become 0 before the cast, or it would turn into a huge unsigned number
  // and the span size would win.
  return std::min(static_cast<std::size_t>(std::max(n, 0)), s.size());
}

template <std::size_t N>
void std_list(const std::array<float, N>& list, int nexp, int& nlev, std::span<float> rlevel,
              int& iret) {
  const std::size_t n = std::min(N, room_of(nexp, rlevel));
  std::copy_n(list.begin(), n, rlevel.begin());
  nlev = static_cast<int>(n);
  // With nexp 5 the MAN list gives 0, 1000, 925, 850, 700 and iret 1.
  iret = n < N ? 1 : 0;
}

// Splits a text with st_rang_ into fields wide enough for any part.
int split_range(std::string_view text, std::string& first, std::string& last, std::string& inc) {
  const std::size_t len = std::max<std::size_t>(text.size(), 1);
  first.assign(len, ' ');
  last.assign(len, ' ');
  inc.assign(len, ' ');
  int itype = 0, ier = 0;
  st_rang_(text, first, last, inc, itype, ier);
  return itype;
}

}  // namespace

void lv_ccrd_(int ivcord, std::span<char> vcoord, int& iret) {
  fassign(vcoord, "");
  iret = 0;
  if (ivcord >= 0 && ivcord <= 6) {
    fassign(vcoord, kCoords[static_cast<std::size_t>(ivcord)]);
    return;
  }
  if (ivcord > 100) {
    char b[4];
    std::memcpy(b, &ivcord, 4);
    // A number such as 101 has zero bytes, fails this test and ends as LV_BAD_COORD with the name
    // left blank.
    if (std::all_of(b, b + 4, is_code_char)) {
      fassign(vcoord, std::string_view(b, 4));
      return;
    }
  }
  iret = LV_BAD_COORD;
}

void lv_cord_(std::string_view vcoord, std::span<char> vparm, int& ivert, int& iret) {
  // Longer names are cut to four characters and shorter ones padded, so c[3] exists and a blank
  // there marks an abbreviation.
  const std::string c = field(vcoord.substr(0, std::min<std::size_t>(4, vcoord.size())), 4);
  ivert = -1;
  iret = 0;
  fassign(vparm, "");
  const std::string_view sig = fsig(c);
  // The first match in table order wins, so an abbreviation that fits both HGHT and HYBL gives 3.
  for (std::size_t i = 0; i < kCoords.size(); ++i) {
    bool match = false;
    int ier = 0;
    if (c[3] == ' ')
      st_abbr_(kCoords[i], sig, match, ier);
    else
      match = c == kCoords[i];
    if (match) {
      ivert = static_cast<int>(i);
      fassign(vparm, kCoords[i]);
      return;
    }
  }
  // A blank fails this test, so a short name that matched no standard one is rejected with ivert
  // still -1 instead of being packed.
  if (!std::all_of(c.begin(), c.end(), is_code_char)) {
    iret = LV_BAD_COORD;
    return;
  }
  int packed[1] = {0};
  const std::string one[1] = {c};
  int ier = 0;
  st_ctoi_(one, 1, packed, ier);
  ivert = packed[0];
}

void lv_decd_(std::string_view clevel, float& rlev, int& iret) {
  iret = 0;
  const std::string_view w = fsig(clevel);
  // The words match in capitals only; lv_inpt_ passes text that has already gone through upper.
  if (w == "SFC") {
    rlev = 0;
    return;
  }
  if (w == "TOP") {
    rlev = -1;
    return;
  }
  int ier = 0;
  st_crnm_(clevel, rlev, ier);
  if (ier != 0) iret = LV_NOT_NUMBER;
}

void lv_grng_(std::string_view start, std::string_view stop, std::string_view inc, int nexp,
              std::span<float> rlevel, int& nlev, int& iret) {
  nlev = 0;
  iret = 0;
  int a = 0, b = 0, d = 0, e1 = 0, e2 = 0, e3 = 0;
  st_numb_(start, a, e1);
  st_numb_(stop, b, e2);
  st_numb_(inc, d, e3);
  if (e1 != 0 || e2 != 0 || e3 != 0 || d == 0) {
    iret = LV_NOT_NUMBER;
    return;
  }
  // 0 marks the surface and is no value to step from. This test comes before the one for -1, so
  // ends of 0 and -1 give LV_SURFACE_END.
  if (a == 0 || b == 0) {
    iret = LV_SURFACE_END;
    return;
  }
  if (a == -1 || b == -1) {
    iret = LV_NOT_NUMBER;
    return;
  }
  if (a > b) std::swap(a, b);
  // The sign of the increment does not matter: 1000 to 900 by -50 gives 900, 950, 1000. The 64-bit
  // type keeps v from overflowing when b is near the largest int.
  const std::int64_t step = std::llabs(static_cast<std::int64_t>(d));
  const std::size_t room = room_of(nexp, rlevel);
  for (std::int64_t v = a; v <= b; v += step) {
    // Tested only when another level is due, so 500 to 700 by 100 fits a room of 3 with iret 0,
    // while a room of 2 gives 500, 600 and LV_FULL.
    if (static_cast<std::size_t>(nlev) >= room) {
      iret = LV_FULL;
      return;
    }
    rlevel[static_cast<std::size_t>(nlev++)] = static_cast<float>(v);
  }
}

void lv_manl_(int nexp, int& nlev, std::span<float> rlevel, int& iret) {
  std_list(kMan, nexp, nlev, rlevel, iret);
}

void lv_vasl_(int nexp, int& nlev, std::span<float> rlevel, int& iret) {
  std_list(kVas, nexp, nlev, rlevel, iret);
}

void lv_dupl_(int& nlev, std::span<float> rlevel, int& iret) {
  iret = 0;
  const std::size_t n = room_of(nlev, rlevel);
  std::size_t k = 0;
  // Works in place: k never passes i, so no unread value is overwritten. Equal values that are not
  // neighbours stay.
  for (std::size_t i = 0; i < n; ++i)
    if (k == 0 || rlevel[i] != rlevel[k - 1]) rlevel[k++] = rlevel[i];
  nlev = static_cast<int>(k);
}

void lv_sort_(int ivert, int& nlev, std::span<float> rlevel, int& iret) {
  iret = 0;
  const std::size_t n = room_of(nlev, rlevel);
  std::vector<float> mid;
  std::size_t nsfc = 0, ntop = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Surface and top are counted apart because their places do not follow the sort direction;
    // ascending order would put -1 before 0.
    if (rlevel[i] == 0)
      ++nsfc;
    else if (rlevel[i] == -1)
      ++ntop;
    else
      mid.push_back(rlevel[i]);
  }
  const bool down = ivert == 1 || ivert == 4 || ivert == 6;
  // A value that is not a number goes last, so the order stays strict.
  std::sort(mid.begin(), mid.end(), [down](float x, float y) {
    if (std::isnan(x)) return false;
    if (std::isnan(y)) return true;
    return down ? x > y : x < y;
  });
  std::fill_n(rlevel.begin(), nsfc, 0.0f);
  std::copy(mid.begin(), mid.end(), rlevel.begin() + static_cast<std::ptrdiff_t>(nsfc));
  std::fill_n(rlevel.begin() + static_cast<std::ptrdiff_t>(nsfc + mid.size()), ntop, -1.0f);
  nlev = static_cast<int>(n);
  // Must follow the sort, which makes equal values neighbours. For PRES, 500, 0, 850, 850, -1 is
  // sorted to 0, 850, 850, 500, -1 and ends as 0, 850, 500, -1.
  lv_dupl_(nlev, rlevel, iret);
}

void lv_inpt_(std::string_view level, int nexp, std::string_view vcoord, int& nlev,
              std::span<float> rlevel, int& levtyp, std::span<char> vparm, int& ivert,
              bool& mandat, int& iret) {
  nlev = 0;
  levtyp = 0;
  mandat = false;
  iret = 0;
  // On this return vparm and ivert are not set.
  if (nexp <= 0) {
    iret = LV_BAD_LEVEL;
    return;
  }
  const std::size_t room = room_of(nexp, rlevel);
  int ier = 0;
  lv_cord_(upper(vcoord), vparm, ivert, ier);
  if (ier != 0) {
    iret = LV_BAD_COORD;
    return;
  }

  std::string text = upper(level);
  // The suffix only sets the flag and adds no levels: "500/MAN" goes on as "500".
  if (const auto p = text.find("/MAN"); p != std::string::npos) {
    text.erase(p, 4);
    mandat = true;
  }
  if (fsig(text) == "ALL") {
    if (room > 2) {
      rlevel[0] = 0;
      rlevel[1] = -1;
      nlev = 2;
      levtyp = 2;
    } else {
      iret = LV_BAD_LEVEL;
    }
    return;
  }

  std::string first, last, inc;
  // Type 1 has two ends and no increment. It is a layer only as the whole text; inside a ";" list
  // it is refused below.
  if (split_range(text, first, last, inc) == 1) {
    float a = 0, b = 0;
    int e1 = 0, e2 = 0;
    lv_decd_(first, a, e1);
    lv_decd_(last, b, e2);
    if (e1 != 0 || e2 != 0 || room < 2) {
      iret = LV_BAD_LEVEL;
      return;
    }
    rlevel[0] = a;
    rlevel[1] = b;
    nlev = 2;
    lv_sort_(ivert, nlev, rlevel, ier);
    // Equal ends collapse to one value in lv_sort_, so a layer from 850 to 850 is returned as a
    // single level.
    levtyp = nlev == 1 ? 1 : 2;
    return;
  }

  const std::size_t width = std::max<std::size_t>(text.size(), 1);
  std::vector<std::string> entries = fields(kMaxEntries, width);
  int num = 0;
  st_clst_(text, ";", " ", kMaxEntries, entries, num, ier);
  bool any = false;
  std::size_t k = 0;  // levels stored
  for (int i = 0; i < num; ++i) {
    const std::string_view e = fsig(entries[static_cast<std::size_t>(i)]);
    if (e.empty()) continue;
    any = true;
    // The fillers write from the start of this tail and return how many they stored, so adding
    // that to k keeps k within room.
    const std::span<float> rest = rlevel.subspan(k, room - k);
    if (e == "MAN" || e == "VAS") {
      if (ivert != 1) {
        iret = LV_NOT_PRES;
        nlev = static_cast<int>(k);
        return;
      }
      int got = 0, cut = 0;
      if (e == "MAN")
        lv_manl_(static_cast<int>(rest.size()), got, rest, cut);
      else
        lv_vasl_(static_cast<int>(rest.size()), got, rest, cut);
      k += static_cast<std::size_t>(got);
      if (cut != 0) iret = cut;
      continue;
    }
    const int itype = split_range(e, first, last, inc);
    if (itype == 1) {
      iret = LV_BAD_LEVEL;
      nlev = static_cast<int>(k);
      return;
    }
    if (itype == 2) {
      int got = 0, st = 0;
      lv_grng_(first, last, inc, static_cast<int>(rest.size()), rest, got, st);
      k += static_cast<std::size_t>(got);
      // Negative statuses end the parse, with nlev counting the levels stored so far but not yet
      // sorted. Positive ones mean a cut list, and the remaining entries are still read.
      if (st < 0) {
        iret = st;
        nlev = static_cast<int>(k);
        return;
      }
      if (st != 0) iret = st;
      continue;
    }
    float v = 0;
    lv_decd_(e, v, ier);
    // A single entry that does not read or fit sets iret without ending the loop, so levels can
    // come back together with a nonzero iret.
    if (ier != 0) {
      iret = LV_BAD_LEVEL;
    } else if (k >= room) {
      iret = LV_NO_ROOM;
    } else {
      rlevel[k++] = v;
    }
  }
  nlev = static_cast<int>(k);
  if (!any || k == 0) {
    iret = LV_BAD_LEVEL;
    return;
  }
  // The status goes to ier because lv_sort_ sets it to 0, which would wipe out a cut or a bad
  // entry recorded in iret.
  lv_sort_(ivert, nlev, rlevel, ier);
  levtyp = 1;
}

void clv_ccrd(int ivcord, std::string& vcoord, int& iret) {
  // The buffer needs its full width beforehand, since the routine fills a span and cannot lengthen
  // the string.
  std::string out(4, ' ');
  lv_ccrd_(ivcord, out, iret);
  vcoord = std::string(fsig(out));
}

void clv_cord(std::string_view vcoord, std::string& vparm, int& ivert, int& iret) {
  std::string out(4, ' ');
  lv_cord_(vcoord, out, ivert, iret);
  vparm = std::string(fsig(out));
}

}  // namespace broma
