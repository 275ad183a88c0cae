// Counts to temperatures through the inverse Planck function, and
// temperatures to brightness.
#include "zavlib/im/calibration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/chars.h"
#include "common/missing.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/in/imgdef.h"

namespace broma {

// Turns raw counts into temperatures and temperatures into brightness values. im_gvtota loads the
// coefficient table into imgconv on first use, finds the row for the source and type in imgdef,
// and applies it to the counts, so imgdef must describe the image before the call. im_ttob works
// by itself, without table or imgdef.
std::vector<ImgConv> imgconv;

namespace {

constexpr double kC1 = 1.191066e-05;  // mW/(m2 sr cm-4)
constexpr double kC2 = 1.438833;      // K cm
constexpr int kLineChars = 127;
constexpr std::size_t kSatIdChars = 7;

// Set once the table could be opened, even if no line was usable; a failed open leaves it false.
// It must be cleared along with imgconv, as reset_calibration_state does.
bool table_read = false;

// The words of a line, one after another; false once a word is missing or
// does not read whole.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}
  std::optional<std::string_view> word() {
    const std::size_t a = rest_.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = rest_.find_first_of(" \t\r\n", a);
    const std::string_view w = rest_.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a);
    rest_ = b == std::string_view::npos ? std::string_view() : rest_.substr(b);
    return w;
  }
  bool integer(int& v) {
    const auto w = word();
    if (!w) return false;
    const char* end = w->data() + w->size();
    // from_chars does not accept a leading "+", so it is stepped over. The end check refuses words
    // such as "12x".
    const auto [p, ec] = std::from_chars(w->data() + (w->front() == '+' ? 1 : 0), end, v);
    return ec == std::errc() && p == end;
  }
  bool real(double& v) {
    const auto w = word();
    if (!w) return false;
    // strtod needs a terminated string, which a view into the line does not provide.
    const std::string s(*w);
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
  }

 private:
  std::string_view rest_;
};

std::optional<ImgConv> parse_line(std::string_view line) {
  Fields f(line);
  ImgConv c;
  const auto id = f.word();
  if (!id) return std::nullopt;
  c.sat_id = id->substr(0, kSatIdChars);
  // The order of the calls is the column order of the table, as each one takes the next word.
  const bool whole = f.integer(c.sat_num) && f.integer(c.chan) && f.integer(c.det) && f.real(c.scal_m) &&
                     f.real(c.scal_b) && f.integer(c.side) && f.real(c.conv_n) && f.real(c.conv_a) &&
                     f.real(c.conv_b) && f.real(c.conv_g);
  // scal_m is a divisor in temperature, and the channel limit keeps 2^(chan - 1) within an int.
  if (!whole || c.scal_m == 0 || c.chan < 1 || c.chan > 31) return std::nullopt;
  return c;
}

bool read_table() {
  int ier = 0;
  CflFile fp = cfl_tbop("imgcoeffs.tbl", "sat", ier);
  if (!fp) return false;
  int nr = 0;
  cfl_tbnr(fp.get(), nr, ier);
  imgconv.clear();
  imgconv.reserve(static_cast<std::size_t>(std::max(nr, 0)));
  for (int k = 0; k < nr; ++k) {
    std::string line;
    cfl_trln(fp.get(), kLineChars + 1, line, ier);
    // Status 1 still lets the line be parsed; any other nonzero status ends the reading, and the
    // rows gathered so far are kept.
    if (ier != 0 && ier != 1) break;
    if (auto c = parse_line(line)) imgconv.push_back(*c);
  }
  return true;
}

const ImgConv* coefficients() {
  for (const ImgConv& c : imgconv) {
    // imtype holds a channel as a bit: channel 4 gives 2^3 = 8. The first matching row wins; det
    // and side are not compared.
    const auto bit = static_cast<int>(std::lround(std::pow(2.0, c.chan - 1)));
    if (c.sat_num == imgdef.imsorc && bit == imgdef.imtype) return &c;
  }
  return nullptr;
}

float temperature(const ImgConv& c, unsigned int count) {
  const double r = (static_cast<double>(count) - c.scal_b) / c.scal_m;
  double teff = 0;
  // Inverse Planck function at the row's wavenumber. A radiance of 0 or less has no temperature,
  // so teff stays 0 and the result is conv_a.
  if (r > 0) teff = kC2 * c.conv_n / std::log(1 + kC1 * c.conv_n * c.conv_n * c.conv_n / r);
  return static_cast<float>(c.conv_a + c.conv_b * teff + c.conv_g * teff * teff);
}

}  // namespace

void im_gvtota(int nvals, std::span<const unsigned int> gv, std::span<float> ta, int& iret) {
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(nvals, 0)), gv.size(), ta.size()});
  // Filled before the table is needed, so both error returns leave missing values and not old
  // data.
  std::fill_n(ta.begin(), n, RMISSD);
  iret = 0;
  if (!table_read) {
    if (!read_table()) {
      iret = IM_CAL_NO_TABLE;
      return;
    }
    table_read = true;
  }
  const ImgConv* c = coefficients();
  if (c == nullptr) {
    iret = IM_CAL_NO_COEFFS;
    return;
  }
  for (std::size_t k = 0; k < n; ++k) ta[k] = temperature(*c, gv[k]);
}

void im_ttob(int nvals, std::span<const float> tmpk, std::span<float> brit, int& iret) {
  iret = 0;
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(nvals, 0)), tmpk.size(), brit.size()});
  for (std::size_t k = 0; k < n; ++k) {
    const float t = tmpk[k];
    // The slopes meet at 242, where both give 176; 163 gives 255 and 330 gives 0.
    if (t < 163 || t > 330) brit[k] = RMISSD;
    else if (t <= 242) brit[k] = 418 - t;
    else brit[k] = 2 * (330 - t);
  }
}

void reset_calibration_state() {
  imgconv.clear();
  table_read = false;
}

}  // namespace broma
