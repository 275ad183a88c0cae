#pragma once
// The grid diagnostics engine: its start-up, the grid store of 80 slots
// with nesting levels and result headers, and the operand stack. The
// records themselves are in dgcmn.h.
//
// Slots are numbered 1..maxdgg; a grid number on the stack is a slot (the
// stack takes 1..99) or u * 100 + v for a vector. Every routine that uses a
// number as a slot checks it against 1..maxdgg first.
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

// Start-up and reset of every record (the layer functions' state first).
// The land-sea table and its read flag stay.
void dg_intl_(int& iret);

// Nesting levels.
void dg_ssub(int& iret);
void dg_esub(int n1, int n2, int n3, int n4, int& iret);

// Slots: claim, allocate, free, read and fill.
void dg_nxts(int& num, int& iret);
void dg_nxtv(int& numu, int& numv, int& iret);
void dg_newg(int grdsiz, std::vector<float>& grdptr, int& iret);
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
