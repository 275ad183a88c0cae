#pragma once
// The grid diagnostics engine: its start-up, the grid store of 80 slots
// with nesting levels and result headers, and the operand stack. The
// records themselves are in dgcmn.h.
//
// Slots are numbered 1..maxdgg; a grid number on the stack is a slot (the
// stack takes 1..99) or u * 100 + v for a vector. Every routine that uses a
// number as a slot checks it against 1..maxdgg first.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diaglib/dg/dgcmn.h"

namespace broma {

// Statuses of the engine (iret); the numbers are the library's, -74 and
// -75 the engine's own.
inline constexpr int DG_NO_ARRAY = -1;          // a slot's array could not be had
inline constexpr int DG_NO_SLOT = -10;          // no free slot, or "Grid size mismatch"
inline constexpr int DG_NOT_VECTOR = -11;       // a grid number that is no vector pair
inline constexpr int DG_NOT_SCALAR = -12;       // a grid number that is no scalar slot
inline constexpr int DG_STACK_FULL = -20;       // 50 entries on the stack
inline constexpr int DG_STACK_EMPTY = -21;      // nothing on the stack
inline constexpr int DG_LEVEL_BELOW_ZERO = -36; // a nesting level closed too many
inline constexpr int DG_NO_MEMORY = -73;        // dg_newg: size below 1 or no memory
inline constexpr int DG_TOO_LONG = -74;         // a text longer than its field; errst names it
inline constexpr int DG_BAD_SLOT = -75;         // a number that names no slot of the store
// Fetch, parser and evaluator.
inline constexpr int DG_NO_GRID_SIZE = -2;      // dg_kxky_: no internal grid
inline constexpr int DG_NO_TOKEN = -3;          // an empty expression
inline constexpr int DG_NOT_ONE_SCALAR = -4;    // the result is not one scalar grid
inline constexpr int DG_LEFT_OVER = -6;         // a lone function, or operands left over
inline constexpr int DG_NOT_FOUND = -7;         // a grid neither read nor derived
inline constexpr int DG_BAD_SIZE = -8;          // a grid read with other dimensions
inline constexpr int DG_COMPUTED = -13;         // a computed grid where a layer or time pair is needed
inline constexpr int DG_NO_AREA = -14;          // no internal grid set
inline constexpr int DG_BAD_LAYER = -17;        // a layer missing or of equal levels
inline constexpr int DG_BAD_PAIR = -18;         // a time pair missing or of equal times
inline constexpr int DG_UNKNOWN_FUNCTION = -19; // a function not in the table
inline constexpr int DG_BAD_TIME = -22;         // "^" + the time text
inline constexpr int DG_BAD_LEVEL = -23;        // "@" + the level text
inline constexpr int DG_BAD_VCORD = -24;        // "%" + the coordinate text
inline constexpr int DG_UNKNOWN_VECTOR = -25;   // a vector name neither stored nor computable
inline constexpr int DG_THRM_LAYER = -26;       // THRM written with a layer in a layer vector
inline constexpr int DG_ISAL_LAYER = -27;       // ISAL written with a layer in a layer vector
inline constexpr int DG_BAD_FILE = -32;         // a file entry outside 1..3 or not open
inline constexpr int DG_TOO_LARGE = -47;        // an internal grid over 1,000,000 points
inline constexpr int DG_ENSEMBLE_FAILED = -70;  // the ensemble pre-pass failed
inline constexpr int DG_LAYER_FAILED = -71;     // the layer pre-pass failed
inline constexpr int DG_ENS_AND_LYR = -72;      // ENS_ and LYR_ in one expression
inline constexpr int DG_NO_WIND = -3;           // dg_robs, dg_wobs: no wind pair read

// Start-up and reset of every record (the layer functions' state first).
// The land-sea table and its read flag stay.
void dg_intl_(int& iret);

// Nesting levels.
void dg_ssub(int& iret);
void dg_esub(int n1, int n2, int n3, int n4, int& iret);

// Slots: claim, allocate, free, read and fill.
void dg_nxts(int& num, int& iret);
void dg_nxtv(int& numu, int& numv, int& iret);
void dg_newg(int grdsiz, DgSlotMemory& grdptr, int& iret);
void dg_frig(int num, int& iret);
void dg_fall_(int& iret);
// grid covers the kxyd reals of slot num (empty while it has none).
void dg_getg(int num, std::span<float>& grid, int& kxd, int& kyd, int& ksub1, int& ksub2, int& iret);
void dg_real(float value, int num, int& iret);

// Finding stored grids for the top stack entry, and named cached grids.
void dg_fnds(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string& gfunc, int& ignum, int& iret);
void dg_fndv(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string& gvect, int& ignumu, int& ignumv, int& iret);
void dg_cndg(std::string_view cname, int& igrd, int& cmptd, int& iret);

// Result headers and names.
void dg_upsg(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             int ifilen, std::string_view parm, int num, int& iret);
void dg_upvg(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             int ifilen, std::string_view parm, int numu, int numv, int& iret);
void dg_updh(std::string_view func, int num, int num1, int num2, int& iret);
void dg_updv(std::string_view func, int numu, int numv, int num1, int num2, int& iret);
void dg_mhdr(std::string_view func, int num1, int num2, std::string& time1, std::string& time2,
             int& level1, int& level2, int& jvcord, std::string& parm, int& iret);
void dg_mnam(std::string_view func, std::string_view parm1, std::string_view parm2, std::string& dname,
             int& iret);

// The operand stack.
void dg_puts(int ignum, int& iret);
void dg_putv(int ignumu, int ignumv, int& iret);
void dg_rpls(std::string_view gfunc, int ignum, int& iret);
void dg_rplv(std::string_view gvect, int ignumu, int ignumv, int& iret);

// Operand fetch. Each pop opens a nesting level, resolves the top entry
// and, on the normal path, pops it and closes the level handing its slots
// to the caller's level; an early failure leaves both as they are.
void dg_tops(std::string& gfunc, int& ignum, std::string& time1, std::string& time2, int& level1, int& level2,
             int& ivcord, std::string& parm, int& iret);
void dg_topv(std::string& gvect, int& ignumu, int& ignumv, std::string& time1, std::string& time2, int& level1,
             int& level2, int& ivcord, std::string& parm, int& iret);
void dg_gets(int& ignum, int& iret);
void dg_getv(int& ignumu, int& ignumv, int& iret);
void dg_getl(int& ignum1, int& ignum2, int& iret);
void dg_gett(int& ignum1, int& ignum2, int& iret);
void dg_gtvl(int& igu1, int& igv1, int& igu2, int& igv2, int& iret);
void dg_rgrd(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int& num, int& iret);
void dg_grdr(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
             std::string_view parm, int num, int& iret);
void dg_scal(std::string_view parm, int num, int& iret);
void dg_gobs(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord, int& igu,
             int& igv, int& iret);
void dg_robs(int iflno, std::string_view gdtime1, std::string_view gdtime2, int level1, int level2, int ivcord,
             std::span<float> grid1, std::span<float> grid2, int& igx, int& igy, int& iret);
void dg_wobs(int iflno, std::string_view gdtime1, std::string_view gdtime2, int level1, int level2, int ivcord,
             std::span<float> grid1, std::span<float> grid2, int& wcmp, int& wmks, std::string& wparm, int& igx,
             int& igy, int& iret);
void dg_kxky_(int& kx, int& ky, int& iret);

// Parser and evaluator. dg_pfun refuses more than 50 tokens and texts
// longer than their fields (token 36, operand and save name 12, level 24,
// coordinate 4, time 48) with DG_TOO_LONG.
void dg_pfun(std::string_view func, int& iret);
void dg_driv(int itype, int& iret);
void dg_merr(std::string_view name, std::string_view time1, std::string_view time2, int level1, int level2,
             int ivcord, std::string& errst, int& iret);
void dg_stlv(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view caller,
             std::string_view gfunc, int& iret);
void dg_sare(int& iret);

// One scalar diagnostic grid on the internal grid. grid receives at most
// its size of the kxyd values. An expression over 128 characters is
// refused (DG_TOO_LONG).
void dgc_grid_(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view gfunc,
               std::string& pfunc, std::span<float> grid, int& igx, int& igy, std::string& time1,
               std::string& time2, int& level1, int& level2, int& ivcord, std::string& parm, int& iret);
// The same with blank-padded texts: time holds two fields, level two
// integers.
void dg_grid_(std::string_view gdattm, std::string_view glevel, std::string_view gvcord, std::string_view gfunc,
              std::span<char> pfunc, std::span<float> grid, int& igx, int& igy, std::span<std::string> time,
              std::span<int> level, int& ivcord, std::span<char> parm, int& iret);

// Shared by the engine's packages and the operators.
// True when num names a slot of the store (1..maxdgg).
inline bool dg_is_slot(int num) { return num >= 1 && num <= _dggrid.maxdgg; }
// errst = text, cut to its 60 characters.
void dg_set_errst(std::string_view text);
// Refuses a text longer than max characters: DG_TOO_LONG with errst the
// text; otherwise true and iret untouched.
bool dg_fits(std::string_view text, std::size_t max, int& iret);

// Restores every record, frees every array and forgets the land-sea table.
void reset_dg_state();

}  // namespace broma
