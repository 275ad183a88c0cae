#pragma once
// The layer functions' state and the LYR_ pre-pass: each LYR_SWTM,
// LYR_MXMN or LYR_FVONISFC call is evaluated over a level list, its
// result stored under a generated name that replaces the call in the text.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

inline constexpr int kDlMaxLevels = 500;

struct LyrDiag {
  std::array<int, kDlMaxLevels> lyrlvs1{};
  std::array<int, kDlMaxLevels> lyrlvs2{};
  int lyrnid = 0;
};

extern LyrDiag _lyrdiag;

inline constexpr int DL_UNKNOWN = -1;      // no layer function of that name
inline constexpr int DL_NO_EXPR = -2;      // the argument has no expression part
inline constexpr int DL_MIXED = -3;        // layer and level expressions together (or an empty one)
inline constexpr int DL_MAN_NOT_PRES = -4; // MAN under a coordinate other than PRES
inline constexpr int DL_NO_LEVELS = -5;    // the list has no entry (or too few for the function)
inline constexpr int DL_NESTED = -6;       // a layer call inside a layer call
inline constexpr int DL_ONE_LEVEL = -7;    // a single level is no list
inline constexpr int DL_NO_PARSE = -8;     // an inner expression does not parse
inline constexpr int DL_NO_EVAL = -9;      // an inner expression does not evaluate to a scalar
inline constexpr int DL_COLON = -11;       // a level pair in the level text
inline constexpr int DL_BAD_KEY = -12;     // MXMN key none of MXVAL, MNVAL, MXOUT, MNOUT
inline constexpr int DL_TOO_LONG = -13;    // a text beyond its limit
inline constexpr int DL_UNCLOSED = -14;    // LYR_ without a closed bracketed argument
inline constexpr int DL_BAD_RANGE = -15;   // a range step <= 0 or more than 500 levels
inline constexpr int DL_LOG_LEVEL = -16;   // a level <= 0 where its logarithm is needed
inline constexpr int DL_BAD_TIME = -22;    // the request's time does not resolve

// Text limits of the pre-pass.
inline constexpr std::size_t kDlMaxText = 128;
inline constexpr std::size_t kDlMaxName = 16;
inline constexpr std::size_t kDlMaxPart = 127;
inline constexpr int kDlMaxExprs = 16;
inline constexpr std::size_t kDlMaxItem = 7;

// Clears both level lists and the name counter. iret 0.
void dl_init(int& iret);

// The pre-pass: lfunc upper-cased and each call rewritten in place.
void dl_driv(std::string& lfunc, int& iret);

// The layer functions: uargs between the brackets, glvl the default level
// text, stprm the operand text of the stored result.
void dl_swtm(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret);
void dl_mxmn(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret);
void dl_fvonisfc(std::string_view uargs, std::string_view glvl, std::string& stprm, int& iret);

// The level list of the expressions uargs over the level text glvl into
// _lyrdiag; nlev entries.
void dl_lvls(std::span<const std::string> uargs, std::string_view glvl, int& nlev, int& iret);
// Sorted levels rlev as levels (lflag 0) or layers (1); nlev the entries.
void dl_setl(int lflag, std::span<const float> rlev, int& nlev, int& iret);

// lflag 1 when gfunc holds an operator that needs a layer; -3 for an
// empty text.
void dg_qlyr(std::string_view gfunc, int& lflag, int& iret);
// Names result slot ignu (and ignv for a vector) after the raised counter
// idnum with the prefix ftype; stprm the operand text. 0 or -22.
void dg_udig(std::string_view ftype, int ignu, int ignv, int& idnum, std::string& stprm, int& iret);

}  // namespace broma
