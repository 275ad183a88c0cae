// The thermodynamic operators: one row each (naming word, operand count,
// point formula) around the engine's point formulas, which fill the whole
// internal grid.
#include <iterator>

#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/pd/pd.h"

namespace broma {

using namespace df_detail;

namespace {

// The operands in the order written (c unused by two-operand rows); ier
// the formula's status.
using Formula = void (*)(PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier);

struct Row {
  std::string_view word;
  int operands;
  Formula formula;
};

enum Fn { MIXR, THTA, THTE, THES, THWC, TMST, TMWK, TLCL, PLCL, RELH, DDEN, FOSB };

constexpr Row kRows[] = {
    {"MIXR", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_mixr(a, b, np, r, ier); }},
    {"THTA", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_thta(a, b, np, r, ier); }},
    {"THTE", 3, [](PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier) { pd_thte(a, b, c, np, r, ier); }},
    // Saturated: the temperature stands for the dew point too.
    {"THES", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_thte(a, b, b, np, r, ier); }},
    {"THWC", 3, [](PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier) { pd_thwc(a, b, c, np, r, ier); }},
    {"TMST", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_tmst(a, b, np, r, ier); }},
    {"TMWK", 3, [](PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier) { pd_tmwb(a, b, c, np, r, ier); }},
    {"TLCL", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_tlcl(a, b, np, r, ier); }},
    {"PLCL", 3, [](PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier) { pd_plcl(a, b, c, np, r, ier); }},
    {"RELH", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_relh(a, b, np, r, ier); }},
    {"DDEN", 2, [](PdIn a, PdIn b, PdIn, int np, PdOut r, int& ier) { pd_dden(a, b, np, r, ier); }},
    {"FOSB", 3, [](PdIn a, PdIn b, PdIn c, int np, PdOut r, int& ier) { pd_fosb(a, b, c, np, r, ier); }},
};
static_assert(std::size(kRows) == FOSB + 1);

void run(Fn fn, int& iret) {
  const Row& op = kRows[fn];
  int n1 = 0, n2 = 0, n3 = 0, num = 0;
  const bool taken = op.operands == 3 ? take_three(n1, n2, n3, num, iret) : take_scalars(2, n1, n2, num, iret);
  if (!taken) return;
  const std::span<float> b = slot_grid(n2);
  int ier = 0;  // the formula's status, never looked at
  op.formula(slot_grid(n1), b, op.operands == 3 ? slot_grid(n3) : b, _dgfile.kxyd, slot_grid(num), ier);
  // A third operand takes no part in the header.
  finish_scalar(op.word, num, n1, n2, iret);
}

}  // namespace

void df_mixr(int& iret) { run(MIXR, iret); }
void df_thta(int& iret) { run(THTA, iret); }
void df_thte(int& iret) { run(THTE, iret); }
void df_thes(int& iret) { run(THES, iret); }
void df_thwc(int& iret) { run(THWC, iret); }
void df_tmst(int& iret) { run(TMST, iret); }
void df_tmwk(int& iret) { run(TMWK, iret); }
void df_tlcl(int& iret) { run(TLCL, iret); }
void df_plcl(int& iret) { run(PLCL, iret); }
void df_relh(int& iret) { run(RELH, iret); }
void df_dden(int& iret) { run(DDEN, iret); }
void df_fosb(int& iret) { run(FOSB, iret); }

}  // namespace broma
