#include "diaglib/dg/dg_band.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>

#include "common/chars.h"

namespace broma {

namespace {

// What a function adds to the reach of its arguments. Only functions
// whose code was read for it are here: point by point over the subset
// range, or one first-derivative stencil (DDX, DDY and what is built from
// them through the stack, the two smoothers), or LAP (GRAD, then DIV).
struct Reach {
  std::string_view name;
  int adds;
};

constexpr Reach kFunctions[] = {
    // Arithmetic, mathematics and comparisons of scalars.
    {"ADD", 0}, {"SUB", 0}, {"MUL", 0}, {"QUO", 0}, {"AVG", 0}, {"ABS", 0}, {"SQRT", 0}, {"EXP", 0},
    {"EXPI", 0}, {"LN", 0}, {"LOG", 0}, {"SIN", 0}, {"COS", 0}, {"TAN", 0}, {"ASIN", 0}, {"ACOS", 0},
    {"ATAN", 0}, {"ATN2", 0}, {"INT", 0}, {"NINT", 0}, {"KNTS", 0}, {"GT", 0}, {"GE", 0}, {"LT", 0},
    {"LE", 0}, {"EQ", 0}, {"NE", 0}, {"GTLT", 0}, {"GELT", 0}, {"GTLE", 0}, {"GELE", 0}, {"SGT", 0},
    {"SGE", 0}, {"SLT", 0}, {"SLE", 0}, {"SBTW", 0}, {"SMAX", 0}, {"SMIN", 0}, {"MASK", 0}, {"MISS", 0},
    {"BOOL", 0}, {"NOT", 0}, {"AND", 0}, {"OR", 0}, {"EOR", 0},
    // Vector components and algebra, turned with the rotation grids point
    // by point.
    {"MAG", 0}, {"DIRN", 0}, {"DIRR", 0}, {"UN", 0}, {"VN", 0}, {"UR", 0}, {"VR", 0}, {"DOT", 0},
    {"VADD", 0}, {"VSUB", 0}, {"VMUL", 0}, {"VQUO", 0}, {"SMUL", 0}, {"SQUO", 0}, {"VECN", 0}, {"VECR", 0},
    {"KNTV", 0},
    // One stencil.
    {"DDX", 1}, {"DDY", 1}, {"JCBN", 1}, {"GRAD", 1}, {"DIV", 1}, {"VOR", 1}, {"AVOR", 1}, {"SHR", 1},
    {"STR", 1}, {"DEF", 1}, {"DVDX", 1}, {"DVDY", 1}, {"ADV", 1}, {"GEO", 1}, {"AGE", 1}, {"FRNT", 1},
    {"SM5S", 1}, {"SM9S", 1}, {"SM5V", 1},
    // GRAD, then DIV of the gradient.
    {"LAP", 2},
};

// Operand names that the engine derives with stencils of its own, or
// whose reach depends on more than the name.
constexpr Reach kNames[] = {{"BETA", 1},         {"GEO", kDgWholeGrid},  {"AGE", kDgWholeGrid},
                            {"THRM", kDgWholeGrid}, {"ISAL", kDgWholeGrid}, {"MASS", kDgWholeGrid},
                            {"STAB", kDgWholeGrid}};

int reach_of(std::span<const Reach> table, std::string_view name, int otherwise) {
  for (const Reach& r : table)
    if (r.name == name) return r.adds;
  return otherwise;
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  int whole() {
    const int r = term(0);
    return p_ == s_.size() ? r : kDgWholeGrid;
  }

 private:
  // A name with its modifiers, or a function and its arguments; the
  // nesting is held to what the evaluator's stack can hold.
  int term(int depth) {
    if (depth > 50) return kDgWholeGrid;
    const std::size_t start = p_;
    while (p_ < s_.size() && name_char(s_[p_])) ++p_;
    const std::string_view name = s_.substr(start, p_ - start);
    if (p_ < s_.size() && s_[p_] == '(') {
      ++p_;
      int inner = 0;
      for (;;) {
        const int r = term(depth + 1);
        if (r == kDgWholeGrid || p_ >= s_.size()) return kDgWholeGrid;
        inner = std::max(inner, r);
        const char c = s_[p_++];
        if (c == ')') break;
        if (c != ',') return kDgWholeGrid;
      }
      const int adds = reach_of(kFunctions, name, kDgWholeGrid);
      return adds == kDgWholeGrid ? kDgWholeGrid : adds + inner;
    }
    // Time, level, coordinate and file of an operand, or the digits of a
    // number, run to the end of the argument.
    while (p_ < s_.size() && s_[p_] != ',' && s_[p_] != ')' && s_[p_] != '(') ++p_;
    if (p_ == start) return kDgWholeGrid;
    return reach_of(kNames, name, 0);
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

int dg_reach(std::string_view expr) {
  const std::string text = to_upper(without_blanks_or_tabs(expr));
  if (text.empty()) return kDgWholeGrid;
  return Parser(text).whole();
}

namespace {

struct BandInForce {
  bool on = false;
  int j0 = 0, j1 = 0;
};
BandInForce band;

}  // namespace

DgRowBand::DgRowBand(int j0, int j1) : saved_(_dgarea), saved_on_(band.on), saved_j0_(band.j0), saved_j1_(band.j1) {
  const int kx = _dgfile.kxd;
  j0 = std::max(j0, 1);
  j1 = std::min(j1, _dgfile.kyd);
  if (kx < 1 || j0 > j1) return;
  _dgarea.jgymin = j0;
  _dgarea.jgymax = j1;
  _dgarea.ksub1 = (j0 - 1) * kx + 1;
  _dgarea.ksub2 = j1 * kx;
  band = {true, j0, j1};
}

DgRowBand::~DgRowBand() {
  _dgarea = saved_;
  band = {saved_on_, saved_j0_, saved_j1_};
}

void dg_band_points(std::size_t n, std::size_t& k0, std::size_t& k1) {
  k0 = 0;
  k1 = n;
  if (!band.on) return;
  const auto kx = static_cast<std::size_t>(std::max(_dgfile.kxd, 0));
  k1 = std::min(n, static_cast<std::size_t>(band.j1) * kx);
  k0 = std::min(k1, static_cast<std::size_t>(band.j0 - 1) * kx);
}

}  // namespace broma
