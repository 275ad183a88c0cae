// The functions of the expression language, matched by exact name: the
// evaluator's one dispatch table. A name whose operator this build does
// not have answers DG_NOT_AVAILABLE with errst the name.
#include <algorithm>
#include <array>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dv/dv.h"

namespace broma::dg_detail {
namespace {

// A function name as a template argument, so that each absent name has a
// routine of its own.
template <std::size_t N>
struct Name {
  char text[N]{};
  constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: written as a literal
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Name W>
void not_available(int nargs, int& iret) {
  if (dg_operator_hook && dg_operator_hook(W.view(), nargs, iret)) return;
  dg_set_errst(W.view());
  iret = DG_NOT_AVAILABLE;
}
template <Name W>
void not_available(int& iret) {
  not_available<W>(0, iret);
}

template <Name W>
constexpr Operator absent() {
  return {W.view(), not_available<W>, nullptr};
}
template <Name W>
constexpr Operator absent_nary() {
  return {W.view(), nullptr, not_available<W>};
}

// Scalar family (88 names), then the vector family (74).
const std::array<Operator, 162> kOperators = {{
    {"MIXR", df_mixr, nullptr},
    absent<"THTA">(),
    absent<"THTE">(),
    absent<"SM5S">(),
    absent<"GWFS">(),
    absent<"SM9S">(),
    absent<"SAVS">(),
    absent<"RELH">(),
    absent<"DDEN">(),
    absent<"STAB">(),
    absent<"DDT">(),
    {"AVG", df_avg, nullptr},
    {"DDX", df_ddx, nullptr},
    {"DDY", df_ddy, nullptr},
    absent<"LAP">(),
    absent<"TDF">(),
    absent<"TAV">(),
    {"LDF", df_ldf, nullptr},
    {"LAV", df_lav, nullptr},
    {"SUB", df_sub, nullptr},
    {"ADD", df_add, nullptr},
    {"MUL", df_mul, nullptr},
    {"QUO", df_quo, nullptr},
    {"EXP", df_exp, nullptr},
    {"EXPI", df_expi, nullptr},
    {"SQRT", df_sqrt, nullptr},
    {"LN", df_ln, nullptr},
    {"LOG", df_log, nullptr},
    {"SIN", df_sin, nullptr},
    {"COS", df_cos, nullptr},
    {"TAN", df_tan, nullptr},
    {"ASIN", df_asin, nullptr},
    {"ACOS", df_acos, nullptr},
    {"ATAN", df_atan, nullptr},
    {"ATN2", df_atn2, nullptr},
    {"KNTS", df_knts, nullptr},
    {"ABS", df_abs, nullptr},
    absent<"XAV">(),
    absent<"YAV">(),
    absent<"XSUM">(),
    absent<"YSUM">(),
    absent<"THAN">(),
    {"JCBN", df_jcbn, nullptr},
    absent<"HIGH">(),
    absent<"LOWS">(),
    absent<"POIS">(),
    absent<"THWC">(),
    absent<"TMWK">(),
    absent<"THES">(),
    absent<"TMST">(),
    absent<"BVSQ">(),
    absent<"WNDX">(),
    {"SLT", df_slt, nullptr},
    {"SLE", df_sle, nullptr},
    {"SGT", df_sgt, nullptr},
    {"SGE", df_sge, nullptr},
    {"SBTW", df_sbtw, nullptr},
    {"MASK", df_mask, nullptr},
    {"BOOL", df_bool, nullptr},
    absent<"NCDF">(),
    absent<"INCD">(),
    absent<"BNCDF">(),
    absent<"IBNCD">(),
    {"SMAX", df_smax, nullptr},
    {"SMIN", df_smin, nullptr},
    absent<"PAUB">(),
    {"MISS", df_miss, nullptr},
    absent<"FOSB">(),
    {"INT", df_int, nullptr},
    {"NINT", df_nint, nullptr},
    absent<"PLCL">(),
    absent<"TLCL">(),
    {"LT", df_lt, nullptr},
    {"LE", df_le, nullptr},
    {"GT", df_gt, nullptr},
    {"GE", df_ge, nullptr},
    {"GTLT", df_gtlt, nullptr},
    {"GELT", df_gelt, nullptr},
    {"GTLE", df_gtle, nullptr},
    {"GELE", df_gele, nullptr},
    {"AND", nullptr, df_and},
    {"OR", nullptr, df_or},
    {"EOR", nullptr, df_eor},
    {"EQ", df_eq, nullptr},
    {"NE", df_ne, nullptr},
    {"NOT", df_not, nullptr},
    absent<"SGMX">(),
    absent<"SGMN">(),
    // Vector family.
    absent<"DIV">(),
    absent<"DIVT">(),
    absent<"VOR">(),
    absent<"AVOR">(),
    absent<"PVOR">(),
    absent<"GEO">(),
    absent<"AGE">(),
    absent<"SM5V">(),
    absent<"GWFV">(),
    absent<"VAVS">(),
    absent<"GRAD">(),
    absent<"ADV">(),
    {"NORM", dv_norm, nullptr},
    {"RAD", dv_rad, nullptr},
    {"MRAD", dv_mrad, nullptr},
    {"TNG", dv_tng, nullptr},
    {"MTNG", dv_mtng, nullptr},
    {"TANG", dv_tang, nullptr},
    {"NORMV", dv_nrmv, nullptr},
    {"TANGV", dv_tngv, nullptr},
    {"CIRC", dv_circ, nullptr},
    absent<"ISAL">(),
    absent<"THRM">(),
    absent<"SDIV">(),
    absent<"MDIV">(),
    absent<"MSDV">(),
    absent<"SHR">(),
    absent<"STR">(),
    absent<"DEF">(),
    absent<"INAD">(),
    absent<"ROSS">(),
    absent<"RICH">(),
    absent<"FRNT">(),
    absent<"VLAV">(),
    absent<"VLDF">(),
    absent<"LTRN">(),
    {"UN", dv_un, nullptr},
    {"VN", dv_vn, nullptr},
    {"UR", dv_ur, nullptr},
    {"VR", dv_vr, nullptr},
    {"DOT", dv_dot, nullptr},
    {"MAG", dv_mag, nullptr},
    {"DIRN", dv_dirn, nullptr},
    {"DIRR", dv_dirr, nullptr},
    {"VECN", dv_vecn, nullptr},
    {"VECR", dv_vecr, nullptr},
    {"VESD", dv_vesd, nullptr},
    absent<"VSUB">(),
    absent<"VADD">(),
    absent<"VMUL">(),
    absent<"SMUL">(),
    absent<"VQUO">(),
    absent<"SQUO">(),
    {"ROT", dv_rot, nullptr},
    {"KNTV", dv_kntv, nullptr},
    {"WNAN", dv_wnan, nullptr},
    {"MSFC", dv_msfc, nullptr},
    {"CROS", dv_cros, nullptr},
    {"KCRS", dv_kcrs, nullptr},
    absent<"DVDX">(),
    absent<"DVDY">(),
    absent<"VASV">(),
    absent<"QVEC">(),
    absent<"QVCL">(),
    absent<"WSHR">(),
    absent<"VLT">(),
    absent<"VLE">(),
    absent<"VGT">(),
    absent<"VGE">(),
    absent<"VBTW">(),
    absent<"VMSK">(),
    {"DSUB", dv_dsub, nullptr},
    {"GCIR", dv_gcir, nullptr},
    {"GCWV", dv_gcwv, nullptr},
}};

}  // namespace

const Operator* find_operator(std::string_view name) {
  const auto it = std::find_if(kOperators.begin(), kOperators.end(), [&](const Operator& o) { return o.name == name; });
  return it == kOperators.end() ? nullptr : &*it;
}

std::span<const Operator> operator_table() { return kOperators; }

}  // namespace broma::dg_detail
