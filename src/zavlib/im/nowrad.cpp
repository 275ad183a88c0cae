// NOWrad mosaic headers: the tagged segments of the first 300 bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/field.h"
#include "common/fmath.h"
#include "common/missing.h"
#include "plot/map/map.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"

namespace broma {
namespace {

using namespace im_detail;

// Only this many characters after the label tag are searched for time, date and kind; near the
// header's end substr gives fewer.
constexpr std::size_t kLabelLen = 80;

struct Header {
  // Only a view, so the string it was made from must outlive the Header.
  std::string_view h;  // the 300 bytes

  // The byte after the tag of the first segment with tag, or nothing.
  std::optional<std::size_t> segment(unsigned char tag) const {
    // A tag in the very last byte gives an offset equal to the header's size, so a caller must
    // check the offset before it indexes there.
    for (std::size_t i = 0; i + 2 < h.size(); ++i) {
      if (h[i] == '\0' && static_cast<unsigned char>(h[i + 1]) == 0xF0 &&
          static_cast<unsigned char>(h[i + 2]) == tag) {
        return i + 3;
      }
    }
    return std::nullopt;
  }
  // The data from at up to the next 0x00, 0xF0 pair or the header's end.
  std::string_view data(std::size_t at) const {
    std::size_t e = at;
    while (e + 1 < h.size() && !(h[e] == '\0' && static_cast<unsigned char>(h[e + 1]) == 0xF0)) ++e;
    // With no further marker the loop stops one byte short, and this takes the last byte in as
    // well.
    if (e + 1 >= h.size()) e = h.size();
    return h.substr(at, e - at);
  }
};

// Two characters of the label as a number; -9999 when they are none.
int two_digits(std::string_view label, std::size_t at) {
  int v = IMISSD, ier = 0;
  if (at + 2 <= label.size()) st_numb_(label.substr(at, 2), v, ier);
  return v;
}

void label_time(std::string_view label) {
  const std::size_t p = label.find(':');
  // Two characters are needed on each side of the first colon; otherwise imtime keeps the value it
  // had.
  if (p == std::string_view::npos || p < 2 || p + 3 > label.size()) return;
  const std::string hhmm = std::string(label.substr(p - 2, 2)) + std::string(label.substr(p + 1, 2));
  int v = IMISSD, ier = 0;
  st_numb_(hhmm, v, ier);
  // Seconds are taken as zero: "12:34" is joined to 1234 and stored as 123400.
  imgdef.imtime = v == IMISSD ? IMISSD : v * 100;
}

void label_date(std::string_view label) {
  constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t m = 0; m < kMonths.size(); ++m) {
    const std::string key = "-" + std::string(kMonths[m]) + "-";
    const std::size_t p = label.find(key);
    if (p == std::string_view::npos || p < 2) continue;
    const int day = two_digits(label, p - 2), yy = two_digits(label, p + key.size());
    if (day == IMISSD || yy == IMISSD || yy < 0) continue;
    // For "05-Mar-98" m is 2, so the month adds 300 and the day 5; with 1998 from ti_cyear the
    // date is 19980305.
    imgdef.imdate = ti_cyear(yy) * 10000 + static_cast<int>(m + 1) * 100 + day;
  }
}

void label_kind(std::string_view label) {
  ImgDef& d = imgdef;
  // USRAD is tested first and wins when both words occur; with neither, type and resolution stay
  // as they are.
  if (label.find("USRAD") != std::string_view::npos) {
    d.imtype = 1;
    d.rmxres = d.rmyres = 8;
  } else if (label.find("NOWrad") != std::string_view::npos) {
    d.imtype = 2;
    d.rmxres = d.rmyres = 2;
  }
}

// The map of the projection segment; nothing when its numbers do not read
// or give no finite corners.
std::optional<ImageMap> projection(const Header& hd) {
  const auto at = hd.segment(0x0B);
  if (!at || *at >= hd.h.size()) return std::nullopt;
  const char letter = hd.h[*at];
  const std::string_view text = hd.data(*at + 1);
  std::array<float, 8> p{};
  // Values that are not read stay missing, so the check below catches them.
  p.fill(RMISSD);
  int num = 0, ier = 0;
  st_c2r_(text, 8, p, num, ier);
  // The letter decides how many numbers must be present; a letter other than C or L needs 0 here
  // and is refused.
  const int need = letter == 'C' ? 5 : letter == 'L' ? 8 : 0;
  if (need == 0 || ier < 0 || num < need) return std::nullopt;
  if (std::any_of(p.begin(), p.begin() + need, [](float v) { return !std::isfinite(v) || ermiss(v); })) {
    return std::nullopt;
  }
  const ImgDef& d = imgdef;
  ImageMap m;
  if (letter == 'C') {
    m.proj = "MCD";
    m.a1 = p[4] / p[3];
    // The lines span imnlin - 1 steps of p[3], so lat1 lies that far below p[1]. This is why the
    // image size must be in imgdef before the call.
    m.lat1 = kRtd * p[1] - static_cast<float>(d.imnlin - 1) * kRtd * p[3];
    m.lon1 = kRtd * p[0] + kRtd * p[2];
    m.lat2 = kRtd * p[1];
    m.lon2 = kRtd * p[0] - kRtd * p[2];
    imgdef.rmxysc = 1;
  } else {
    m.proj = "LCC";
    m.a1 = kRtd * p[0];
    m.a2 = kRtd * p[3];
    m.a3 = kRtd * p[1];
    constexpr float kCone = 0.5897149f, kR = 0.017453292f;
    auto corner = [&](float x, float y, float& lat, float& lon) {
      // x comes first, so the angle is measured from the y axis: x = 0 gives theta 0 and longitude
      // -95.
      const float theta = fatan2(x, y);
      lon = -(95 - theta / kCone / kR);
      const float rho = fpow(fsqrt(x * x + y * y), 1 / kCone);
      // A rho of 0 gives latitude 90, and a rho of 1 gives 90 - 2 * 45 = 0.
      lat = 90 - 2 * fatan(rho) / kR;
    };
    corner((0 - 389.61203f) / 1783.9174f,
           (static_cast<float>(d.imnlin) - 1 + 731.4652f) / 1498.4181f, m.lat1, m.lon1);
    corner((static_cast<float>(d.imnpix) - 1 - 389.61203f) / 1783.9174f, 731.4652f / 1498.4181f,
           m.lat2, m.lon2);
    imgdef.rmxysc = 0.8333333f;
  }
  // Catches what the check on the input cannot, such as a zero p[3], which makes a1 infinite or
  // not a number.
  for (const float v : {m.lat1, m.lon1, m.lat2, m.lon2, m.a1, m.a2, m.a3}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return m;
}

}  // namespace

void im_nohd(std::string_view imgfil, int& iret) {
  ImgDef& d = imgdef;
  iret = IM_OK;
  d.imradf = 1;
  d.rmbelv = RMISSD;
  std::array<int, kNowradHeaderBytes / 4> words{};
  if (!read_first_record(imgfil, words)) {
    iret = IM_HEADER_UNREADABLE;
    return;
  }
  std::string bytes(kNowradHeaderBytes, '\0');
  std::memcpy(bytes.data(), words.data(), bytes.size());
  const Header hd{bytes};

  // Set ahead of the checks, so each early return below reports a bad header. Fields filled before
  // such a return keep their new values.
  iret = IM_BAD_HEADER;
  const auto size = hd.segment(0x0A);
  if (!size) return;
  std::array<int, 2> n{IMISSD, IMISSD};
  int num = 0, ier = 0;
  st_c2i_(hd.data(*size), 2, n, num, ier);
  // Both sizes must be at least 1, as the corner computation and the drawing limits build on them.
  // Lines come first, then pixels.
  if (num < 2 || n[0] < 1 || n[1] < 1) return;
  d.imnlin = n[0];
  d.imnpix = n[1];
  d.imdpth = 1;
  const auto first = hd.segment(0x0C);
  if (!first) return;
  // segment() answers with the byte after the three marker bytes, so taking 3 off points at the
  // marker itself: 203 becomes 200.
  d.imdoff = static_cast<int>(*first - 3);
  d.imldat = IMISSD;
  // The label is optional; without one, date, time, type and resolution are left alone.
  if (const auto label = hd.segment(0x03)) {
    const std::string_view text = std::string_view(bytes).substr(*label, kLabelLen);
    label_time(text);
    label_date(text);
    label_kind(text);
  }
  d.imsorc = 7;
  d.cmcalb = field("RAW", 4);
  const auto m = projection(hd);
  if (!m) return;
  gsmprj(m->proj, m->a1, m->a2, m->a3, m->lat1, m->lon1, m->lat2, m->lon2, ier);
  // A projection that gsmprj refuses changes only iret; the drawing limits, units and level labels
  // are still filled in.
  iret = ier == 0 ? IM_OK : IM_BAD_PROJECTION;
  d.imleft = d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  d.cmbunt = field("DBZ", 8);
  d.imndlv = 16;
  constexpr std::array<std::string_view, 16> kLevels{"ND", "05", "10", "15", "20", "25",
                                                     "30", "35", "40", "45", "50", "55",
                                                     "60", "65", "70", "75"};
  // Level k above 0 is labelled with 5 * k, so level 7 reads "35". The count must agree with
  // imndlv.
  for (std::size_t k = 0; k < kLevels.size(); ++k) fassign(d.cmblev[k], kLevels[k]);
}

}  // namespace broma
