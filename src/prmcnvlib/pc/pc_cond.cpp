// Output conditions: tests that reject a level or station, arithmetic on an
// output, and options that conversion functions read while they compute.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr std::string_view kSymbols = "*/+-<>=$%&@!";
constexpr std::size_t kArith = 4;  // the first four start a condition only in column 1
constexpr std::size_t kWorkLen = 20;

struct Condition {
  char sym = ' ';
  float num = RMISSD;
  std::string text = std::string(8, ' ');
  bool msg = false;  // "=M": equal to the missing value
  int nalt = 0;
  std::array<std::string, kPcCondTexts> alt{};
  std::array<int, kPcCondTexts> altlen{};
};

// Parses one condition string. level: the level side, where "=" has its
// missing-value and text forms; chr: the output is character-valued.
int parse(std::string_view condtn, bool level, bool chr, std::array<Condition, kPcMaxCond>& out) {
  std::string work(kWorkLen, ' ');
  int wlen = 0;
  int ier = 0;
  st_rmbl_(condtn, work, wlen, ier);
  const auto len = static_cast<std::size_t>(std::clamp(wlen, 0, static_cast<int>(kWorkLen)));
  const std::string_view w(work.data(), len);

  int ncond = 0;
  std::size_t start = 0;  // 1-based start of the open value, 0 none
  for (std::size_t j = 1; j <= len; ++j) {
    const char c = w[j - 1];
    const std::size_t s = kSymbols.find(c);
    const bool symbol = s != std::string_view::npos && (s >= kArith || j == 1);
    if (!symbol && j != len) continue;

    const std::size_t end = j == len ? j : j - 1;
    if (start == 0 || end < start) {
      if (ncond > 0) --ncond;  // a symbol with no value
    } else {
      Condition& cd = out[static_cast<std::size_t>(ncond - 1)];
      const std::string_view value = w.substr(start - 1, end - start + 1);
      float num = RMISSD;
      st_crnm_(value, num, ier);
      const bool number = ier == 0;
      cd.num = number ? num : RMISSD;
      fassign(cd.text, value);
      if (level && !number && cd.sym == '=') {
        if (!chr) {
          if (end == len && w[len - 1] == 'M') {
            cd.msg = true;
            cd.num = RMISSD;
            fassign(cd.text, "");
          }
        } else {
          auto alts = fields(kPcCondTexts, 4);
          int num_alt = 0;
          st_clst_(value, "/", " ", kPcCondTexts, alts, num_alt, ier);
          cd.nalt = std::clamp(num_alt, 0, kPcCondTexts);
          for (std::size_t k = 0; k < kPcCondTexts; ++k) {
            cd.alt[k] = alts[k];
            cd.altlen[k] = static_cast<int>(fsig(alts[k]).size());
          }
        }
      }
    }

    if (j < len) {
      // A sixth condition ends the string: reading on would run the fifth
      // value across it and spoil its number.
      if (ncond == kPcMaxCond) break;
      Condition& cd = out[static_cast<std::size_t>(ncond++)];
      cd = Condition{};
      cd.sym = c;
      start = j + 1;
    }
  }
  return ncond;
}

// Does one of the text alternatives occur in the output's text? An
// occurrence followed by "-" within the first 7 columns does not count.
bool text_matches(const std::array<std::string, kPcCondTexts>& alt,
                  const std::array<int, kPcCondTexts>& altlen, int nalt, std::string_view text) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(nalt, 0, kPcCondTexts)); ++k) {
    const auto n = static_cast<std::size_t>(std::clamp(altlen[k], 0, 4));
    if (n == 0) continue;  // an empty alternative would match any text
    const std::size_t p = text.find(std::string_view(alt[k]).substr(0, n));
    if (p == std::string_view::npos) continue;
    const std::size_t next = p + n;  // 0-based column after the occurrence
    if (next < 7 && next < text.size() && text[next] == '-') continue;
    return true;
  }
  return false;
}

// Arithmetic conditions; a result that is no finite number is missing.
bool arithmetic(char sym, float r, float& v) {
  switch (sym) {
    case '*': v = v * r; break;
    case '/': v = v / r; break;
    case '+': v = v + r; break;
    case '-': v = v - r; break;
    default: return false;
  }
  if (!std::isfinite(v)) v = RMISSD;
  return true;
}

// Applies each output's conditions in order and stops at the first output
// that fails (-14). Level and station conditions differ only in their "="
// test: passes(i, j, v, r, missing) for condition j of output i.
template <typename Equal>
void apply(int noutpm, std::span<float> rdata, const std::array<int, kPcMaxParm>& ncond,
           const std::array<std::array<char, kPcMaxCond>, kPcMaxParm>& syms,
           const std::array<std::array<float, kPcMaxCond>, kPcMaxParm>& nums, Equal passes, int& iret) {
  iret = 0;
  const std::size_t n =
      std::min({static_cast<std::size_t>(std::clamp(noutpm, 0, kPcMaxParm)), rdata.size()});
  for (std::size_t i = 0; i < n; ++i) {
    float v = rdata[i];
    bool failed = false;
    const auto nc = static_cast<std::size_t>(std::clamp(ncond[i], 0, kPcMaxCond));
    for (std::size_t j = 0; j < nc && !failed; ++j) {
      const bool missing = ermiss(v);
      const float r = nums[i][j];
      const char sym = syms[i][j];
      if (sym == '<') {
        failed = missing || v > r;
      } else if (sym == '>') {
        failed = missing || v < r;
      } else if (sym == '=') {
        failed = !passes(i, j, v, r, missing);
      } else if (!missing && arithmetic(sym, r, v)) {
        rdata[i] = v;
      }
    }
    if (failed) {
      iret = PC_FAILS_CONDITION;
      return;
    }
  }
}

// The conditions of noutpm outputs (which must be expected of them), each
// output's parsed and handed to store(i, conditions, count).
template <typename Store>
void set_conditions(int noutpm, int expected, std::span<const std::string> condtn, bool level, Store store,
                    int& iret) {
  if (noutpm != expected) {
    iret = PC_CONDITION_COUNT;
    return;
  }
  iret = 0;
  const auto n = static_cast<std::size_t>(std::clamp(noutpm, 0, kPcMaxParm));
  for (std::size_t i = 0; i < n; ++i) {
    std::array<Condition, kPcMaxCond> c;
    const std::string_view text = i < condtn.size() ? std::string_view(condtn[i]) : std::string_view();
    store(i, c, parse(text, level, level && pctabl.qchr[i], c));
  }
}

}  // namespace

void pc_slcd_(int noutpm, std::span<const std::string> condtn, int& iret) {
  set_conditions(
      noutpm, pctabl.koutpm[0], condtn, true,
      [](std::size_t i, const std::array<Condition, kPcMaxCond>& c, int nc) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(nc); ++j) {
          pccond.symlev[i][j] = c[j].sym;
          pccond.rlvcnd[i][j] = c[j].num;
          pccond.cclcnd[i][j] = c[j].text;
          pccond.msgcnd[i][j] = c[j].msg;
          pccond.nclvcc[i][j] = c[j].nalt;
          for (std::size_t k = 0; k < kPcCondTexts; ++k) {
            fassign(pccond.clvcnd[i][j][k], c[j].alt[k]);
            pccond.ilncnd[i][j][k] = c[j].altlen[k];
          }
        }
        pccond.nlvcnd[i] = nc;
        if (nc > 0) pccond.levcnd = true;
      },
      iret);
}

void pc_sscd_(int noutpm, std::span<const std::string> condtn, int& iret) {
  set_conditions(
      noutpm, pccstn.ksprm, condtn, false,
      [](std::size_t i, const std::array<Condition, kPcMaxCond>& c, int nc) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(nc); ++j) {
          pccond.symstn[i][j] = c[j].sym;
          pccond.rstcnd[i][j] = c[j].num;
          pccond.ccscnd[i][j] = c[j].text;
        }
        pccond.nstcnd[i] = nc;
        if (nc > 0) pccond.stncnd = true;
      },
      iret);
}

void pc_clcd_(int noutpm, std::span<float> rdata, std::span<const std::string> cdata, int& iret) {
  const auto passes = [&](std::size_t i, std::size_t j, float v, float r, bool missing) {
    if (!pctabl.qchr[i]) return v == r && (!missing || pccond.msgcnd[i][j]);
    const std::string_view text =
        i < cdata.size() ? std::string_view(cdata[i]).substr(0, 12) : std::string_view();
    return text_matches(pccond.clvcnd[i][j], pccond.ilncnd[i][j], pccond.nclvcc[i][j], text);
  };
  apply(noutpm, rdata, pccond.nlvcnd, pccond.symlev, pccond.rlvcnd, passes, iret);
}

void pc_cscd_(int noutpm, std::span<float> rdata, int& iret) {
  const auto passes = [](std::size_t, std::size_t, float v, float r, bool missing) { return !missing && v == r; };
  apply(noutpm, rdata, pccond.nstcnd, pccond.symstn, pccond.rstcnd, passes, iret);
}

void pc_gcnd_(std::string_view chrtyp, int nocc, float& rvalue, std::span<char> cvalue, int& iret) {
  iret = PC_NO_CONDITION;
  rvalue = RMISSD;
  fassign(cvalue, "");
  const bool level = pccond.icndtp == 1;
  if (!level && pccond.icndtp != 2) return;
  const int out = level ? pccond.ilvprm : pccond.istprm;
  if (out < 1 || out > kPcMaxParm || nocc < 1) return;
  const auto i = static_cast<std::size_t>(out - 1);
  const int nc = std::clamp(level ? pccond.nlvcnd[i] : pccond.nstcnd[i], 0, kPcMaxCond);
  int count = 0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(nc); ++j) {
    const char sym = level ? pccond.symlev[i][j] : pccond.symstn[i][j];
    if (!fequal(chrtyp, std::string_view(&sym, 1))) continue;
    if (++count < nocc) continue;
    if (level && pccond.msgcnd[i][j]) return;
    rvalue = level ? pccond.rlvcnd[i][j] : pccond.rstcnd[i][j];
    fassign(cvalue, level ? pccond.cclcnd[i][j] : pccond.ccscnd[i][j]);
    iret = 0;
    return;
  }
}

}  // namespace broma
