// The functions of the expression language, matched by exact name: the
// evaluator's one dispatch table.
#include <algorithm>
#include <array>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dv/dv.h"

namespace broma::dg_detail {
namespace {

// Scalar family (88 names), then the vector family (74).
const auto kOperators = std::to_array<Operator>({
    {"MIXR", df_mixr, nullptr},
    {"THTA", df_thta, nullptr},
    {"THTE", df_thte, nullptr},
    {"SM5S", df_sm5s, nullptr},
    {"GWFS", df_gwfs, nullptr},
    {"SM9S", df_sm9s, nullptr},
    {"SAVS", df_savs, nullptr},
    {"RELH", df_relh, nullptr},
    {"DDEN", df_dden, nullptr},
    {"STAB", df_stab, nullptr},
    {"DDT", df_ddt, nullptr},
    {"AVG", df_avg, nullptr},
    {"DDX", df_ddx, nullptr},
    {"DDY", df_ddy, nullptr},
    {"LAP", df_lap, nullptr},
    {"TDF", df_tdf, nullptr},
    {"TAV", df_tav, nullptr},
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
    {"XAV", df_xav, nullptr},
    {"YAV", df_yav, nullptr},
    {"XSUM", df_xsum, nullptr},
    {"YSUM", df_ysum, nullptr},
    {"THAN", df_than, nullptr},
    {"JCBN", df_jcbn, nullptr},
    {"HIGH", df_high, nullptr},
    {"LOWS", df_lows, nullptr},
    {"POIS", df_pois, nullptr},
    {"THWC", df_thwc, nullptr},
    {"TMWK", df_tmwk, nullptr},
    {"THES", df_thes, nullptr},
    {"TMST", df_tmst, nullptr},
    {"BVSQ", df_bvsq, nullptr},
    {"WNDX", df_wndx, nullptr},
    {"SLT", df_slt, nullptr},
    {"SLE", df_sle, nullptr},
    {"SGT", df_sgt, nullptr},
    {"SGE", df_sge, nullptr},
    {"SBTW", df_sbtw, nullptr},
    {"MASK", df_mask, nullptr},
    {"BOOL", df_bool, nullptr},
    {"NCDF", df_ncdf, nullptr},
    {"INCD", df_incd, nullptr},
    {"BNCDF", df_bncdf, nullptr},
    {"IBNCD", df_ibncd, nullptr},
    {"SMAX", df_smax, nullptr},
    {"SMIN", df_smin, nullptr},
    {"PAUB", df_paub, nullptr},
    {"MISS", df_miss, nullptr},
    {"FOSB", df_fosb, nullptr},
    {"INT", df_int, nullptr},
    {"NINT", df_nint, nullptr},
    {"PLCL", df_plcl, nullptr},
    {"TLCL", df_tlcl, nullptr},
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
    {"SGMX", df_sgmx, nullptr},
    {"SGMN", df_sgmn, nullptr},
    // Vector family.
    {"DIV", dv_div, nullptr},
    {"DIVT", dv_divt, nullptr},
    {"VOR", dv_vor, nullptr},
    {"AVOR", dv_avor, nullptr},
    {"PVOR", dv_pvor, nullptr},
    {"GEO", dv_geo, nullptr},
    {"AGE", dv_age, nullptr},
    {"SM5V", dv_sm5v, nullptr},
    {"GWFV", dv_gwfv, nullptr},
    {"VAVS", dv_vavs, nullptr},
    {"GRAD", dv_grad, nullptr},
    {"ADV", dv_adv, nullptr},
    {"NORM", dv_norm, nullptr},
    {"RAD", dv_rad, nullptr},
    {"MRAD", dv_mrad, nullptr},
    {"TNG", dv_tng, nullptr},
    {"MTNG", dv_mtng, nullptr},
    {"TANG", dv_tang, nullptr},
    {"NORMV", dv_nrmv, nullptr},
    {"TANGV", dv_tngv, nullptr},
    {"CIRC", dv_circ, nullptr},
    {"ISAL", dv_isal, nullptr},
    {"THRM", dv_thrm, nullptr},
    {"SDIV", dv_sdiv, nullptr},
    {"MDIV", dv_mdiv, nullptr},
    {"MSDV", dv_msdv, nullptr},
    {"SHR", dv_shr, nullptr},
    {"STR", dv_str, nullptr},
    {"DEF", dv_def, nullptr},
    {"INAD", dv_inad, nullptr},
    {"ROSS", dv_ross, nullptr},
    {"RICH", dv_rich, nullptr},
    {"FRNT", dv_frnt, nullptr},
    {"VLAV", dv_vlav, nullptr},
    {"VLDF", dv_vldf, nullptr},
    {"LTRN", dv_ltrn, nullptr},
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
    {"VSUB", dv_vsub, nullptr},
    {"VADD", dv_vadd, nullptr},
    {"VMUL", dv_vmul, nullptr},
    {"SMUL", dv_smul, nullptr},
    {"VQUO", dv_vquo, nullptr},
    {"SQUO", dv_squo, nullptr},
    {"ROT", dv_rot, nullptr},
    {"KNTV", dv_kntv, nullptr},
    {"WNAN", dv_wnan, nullptr},
    {"MSFC", dv_msfc, nullptr},
    {"CROS", dv_cros, nullptr},
    {"KCRS", dv_kcrs, nullptr},
    {"DVDX", dv_dvdx, nullptr},
    {"DVDY", dv_dvdy, nullptr},
    {"VASV", dv_vasv, nullptr},
    {"QVEC", dv_qvec, nullptr},
    {"QVCL", dv_qvcl, nullptr},
    {"WSHR", dv_wshr, nullptr},
    {"VLT", dv_vlt, nullptr},
    {"VLE", dv_vle, nullptr},
    {"VGT", dv_vgt, nullptr},
    {"VGE", dv_vge, nullptr},
    {"VBTW", dv_vbtw, nullptr},
    {"VMSK", dv_vmsk, nullptr},
    {"DSUB", dv_dsub, nullptr},
    {"GCIR", dv_gcir, nullptr},
    {"GCWV", dv_gcwv, nullptr},
});

// STAB has the same df_stab here as in its kOperators row, so the name answers in both tables and
// the lookup called decides which kind of row comes back. MASS is only here:
// computed_scalar("MASS") finds this row while find_operator("MASS") gives null.
const auto kComputedScalars = std::to_array<ComputedScalar>({
    {"MASS", "PRES", df_mass},
    {"STAB", "TMPC", df_stab},
});

// These four names are also in kOperators with the same dv_ functions, so a function replaced in
// one table has to be replaced in the other to keep both uses alike. The last column is a code
// kept with the row, 0 for GEO and AGE; this table only carries it to the caller of
// computed_vector.
const auto kComputedVectors = std::to_array<ComputedVector>({
    {"GEO", dv_geo, 0},
    {"AGE", dv_age, 0},
    {"THRM", dv_thrm, DG_THRM_LAYER},
    {"ISAL", dv_isal, DG_ISAL_LAYER},
});

// Mixing ratios are stored in g/kg, PSYM in units of 100 m2/s2.
const auto kStoredUnits = std::to_array<StoredUnit>({
    {"MIXR", 0.001f, 1000.0f},
    {"MIXS", 0.001f, 1000.0f},
    {"SMXR", 0.001f, 1000.0f},
    {"SMXS", 0.001f, 1000.0f},
    {"PSYM", 100.0f, 0.01f},
});

// One search serves all four tables, since the row type and the row count are deduced from the
// array passed. The array is taken by reference because the result points into it; a copy would be
// gone on return and leave the pointer dangling.
template <class Row, std::size_t N>
const Row* row_named(const std::array<Row, N>& rows, std::string_view name) {
  // The scan runs from the top and stops at the first equal name, so a second row of the same name
  // in one table would never be reached. Equality covers the whole text and its case: "LT" passes
  // over the earlier "SLT" row, and "lt" finds nothing.
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == name; });
  // The end test comes first because the end iterator may not be dereferenced. &*it then makes a
  // plain pointer, which a std::array iterator need not be.
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

// Null means no such function. The parser stores a function as "*" plus its name and no row
// carries the star, so it has to be off before the lookup: "ADD" finds a row, "*ADD" does not.
// Each row fills one of its two function columns, the second for AND, OR and EOR, so a caller must
// test which one is set.
const Operator* find_operator(std::string_view name) { return row_named(kOperators, name); }
const ComputedScalar* computed_scalar(std::string_view name) { return row_named(kComputedScalars, name); }
const ComputedVector* computed_vector(std::string_view name) { return row_named(kComputedVectors, name); }
// Null means the name has no factors here. The first factor leads from the stored value to the
// base unit and the second back: a MIXR of 12 g/kg becomes 12 * 0.001 = 0.012 kg/kg, and a PSYM of
// 3 becomes 300 m2/s2.
const StoredUnit* stored_unit(std::string_view name) { return row_named(kStoredUnits, name); }

// The span views kOperators itself, in the order written, scalar rows before vector rows. Nothing
// is copied, and the table's static storage keeps the view valid after the call.
std::span<const Operator> operator_table() { return kOperators; }

}  // namespace broma::dg_detail
