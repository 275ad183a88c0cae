#pragma once
// The ensemble side of the engine: the state of the ensemble functions,
// the first member of a grid-file entry written as an ensemble in braces,
// and the ensemble pre-pass of a diagnostic expression.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

namespace broma {

inline constexpr int kDeMaxMembers = 128;
inline constexpr int kDeMaxArgs = 16;

inline constexpr int DE_TWO_ENSEMBLES = -1;   // the expressions refer to two ensemble entries
inline constexpr int DE_NO_MEMBER = -2;  // no closing brace, or no file matches the member's template
inline constexpr int DE_NO_FORECAST = -3;     // a valid time no forecast of the member's cycle reaches
inline constexpr int DE_UNKNOWN_FUNC = -4;    // an ENS_ name outside the table
inline constexpr int DE_NO_ENSEMBLE = -5;     // the expressions refer to no ensemble entry
inline constexpr int DE_TOO_MANY = -7;        // a member beyond the 127th
inline constexpr int DE_PARSE_FAILED = -8;
inline constexpr int DE_EVAL_FAILED = -9;     // a member's expression failed to evaluate
inline constexpr int DE_NESTED = -10;         // an ENS_ call inside another's argument
inline constexpr int DE_BAD_WEIGHT = -11;     // not a number, or outside 0..100
inline constexpr int DE_WEIGHTS_OVER = -12;   // the given weights sum above 100
inline constexpr int DE_WEIGHTS_UNDER = -13;  // every entry weighted and the sum below 100
inline constexpr int DE_EMPTY_ENTRY = -14;    // an entry produced no member
inline constexpr int DE_TOO_LONG = -15;       // a text beyond its field
inline constexpr int DE_TOO_FEW = -15;        // fewer argument parts than the function needs
inline constexpr int DE_NO_BRACKET = -16;     // "ENS_" without a closed bracket
inline constexpr int DE_MEMBERS_NOTICE = 4;   // the scan's notice: the member count

inline constexpr int kDeMaxEntries = 12;
inline constexpr int kDeMaxScanMembers = 127;

struct EnsDiag {
  std::array<FixedText<102>, kDeMaxMembers> etmplt{};
  std::array<FixedText<102>, kDeMaxMembers> enspth{};
  std::array<FixedText<102>, kDeMaxMembers> ensfnm{};
  std::array<FixedText<41>, kDeMaxMembers> etimes{};
  std::array<int, kDeMaxMembers> iglist{};
  std::array<int, kDeMaxMembers> iwlist{};
  std::array<int, kDeMaxMembers> igpntr{};
  std::array<float, kDeMaxMembers + 2> emvalu{};
  std::array<float, kDeMaxMembers + 2> ewtval{};
  std::array<float, kDeMaxMembers> enswts{};
  std::array<FixedText<130>, 3> ensspc{};
  FixedText<102> tmplsv;
  FixedText<102> gpthsv;
  FixedText<102> flnmsv;
  FixedText<21> gdtmsv1;
  FixedText<21> gdtmsv2;
  FixedText<41> igtmsv;
  std::array<FixedText<130>, kDeMaxArgs> allarg{};
  int ndxens = 0;
  int nummbr = 0;
  int idgens = 0;
};

extern EnsDiag _ensdiag;

// Clears the ensemble state; iret 0.
void de_init(int& iret);

// The text the grid-file set-up opens for entry k (1..3) written as infl:
// infl itself without braces; otherwise the braces' text is kept as the
// entry's member list (ensspc) and the first member comes back, as a file name
// or as alias ":" member word (with "|" and the cycle when one was given).
// DE_NO_MEMBER: no closing brace, or no file matches the alias's
// template; DE_TOO_LONG: a text beyond its field.
void de_mbr1(int k, std::string_view infl, std::string& outfl, int& iret);

// The ensemble pre-pass. A text without "ENS_" stays as it is: 0, or +2
// when an entry is an ensemble. Otherwise every call, left to right, is
// evaluated over the members and replaced by the name of its stored
// result.
inline constexpr int DE_NO_ENS_CALL = 2;
void de_driv(std::string& efunc, int& iret);

// An ensemble function: argument text in, operand text out.
using DeFunction = void (*)(std::string_view uarg, std::string& stprm, int& iret);
// Stands in for an ensemble function of the table (tests); true when it
// took the call.
extern std::function<bool(std::string_view name, std::string_view uarg, std::string& stprm, int& iret)>
    de_function_hook;

// Grid-file positions 1..3 the operands of argu refer to, appended to
// ifpn (nfil of them) when not yet listed. DE_TOO_LONG over 129 characters.
void de_pfpn(std::string_view argu, std::array<int, 3>& ifpn, int& nfil, int& iret);
// The member table and weights of the ensemble the first nina argument
// texts use; the entry and the input time are saved on success.
void de_scan(int nina, int& iret);
void de_save(int indx, int& iret);
void de_mset(int imem, int& iret);
void de_rset(int& iret);

// The member loop every ensemble function follows. The statistic gives
// its slots and steps; the loop does the arguments, the scan, the
// members, the restore and the naming.
//
// With a weight expression in use (its argument weight_arg was given)
// the loop takes weight_slots more slots after the statistic's own, so
// the slots the steps see are then nslots + weight_slots, and each
// member's grids end with the weight expression's grid.
struct DeKept;
struct DeStatistic {
  int nslots = 1;       // result slot first (u and v for a vector), then accumulators
  bool vector = false;  // result and member grids are vectors
  bool scalar_result = false;  // a vector statistic whose result is one scalar
  int maxargs = 1;      // 1: the whole argument; more: split at '&'
  int minargs = 1;      // fewer parts: DE_TOO_FEW
  std::size_t partchars = 127;
  std::string_view empty_part = " ";  // what an empty part is stored as
  int stored_parts = 0;  // absent parts up to this count stored as empty_part, and scanned
  int weight_arg = 0;    // the argument of a per-member weight expression; 0: none
  bool weight_first = false;  // the weight expression is evaluated before the value
  int weight_slots = 0;
  std::vector<int> once;  // arguments evaluated once, before the first member, in order
  bool keep = false;      // members' grids kept (iglist, iwlist) for reduce
  std::function<void(std::span<const std::span<float>> slots, int ksub1, int ksub2)> start;
  // Member m's grids (u and v for a vector) of allarg 0.
  std::function<void(int m, std::span<const std::span<float>> member, std::span<const std::span<float>> slots,
                     int ksub1, int ksub2)>
      combine;
  std::function<void(std::span<const std::span<float>> slots, int ksub1, int ksub2)> finish;
  // Over the kept grids after the last member, before the restore.
  std::function<void(const DeKept& kept)> reduce;
};
// What a keeping statistic reduces: its slots, the grids of the once
// arguments, and every member's value and (when used) weight grid.
struct DeKept {
  std::span<const std::span<float>> slots, once;
  std::vector<std::span<float>> values, weights;
  int ksub1 = 0, ksub2 = 0;
};
void de_loop(const DeStatistic& stat, std::string_view uarg, std::string& stprm, int& iret);

// The simple member statistics through the member loop. SAVG (also PROB)
// and VAVG: the mean by the member weights, or with "&" and a weight
// expression the mean weighted by its grid; SSUM the sum, SMAX and SMIN
// the extremes, SRNG the maximum minus the minimum. A point missing in a
// member (or in its weight) is missing, and so is a weight sum of 0.
// DG_NO_MEMORY, with the allocation message, when SAVG or SSUM cannot
// have its double accumulator.
void de_savg(std::string_view uarg, std::string& stprm, int& iret);
void de_vavg(std::string_view uarg, std::string& stprm, int& iret);
void de_ssum(std::string_view uarg, std::string& stprm, int& iret);
void de_smax(std::string_view uarg, std::string& stprm, int& iret);
void de_smin(std::string_view uarg, std::string& stprm, int& iret);
void de_srng(std::string_view uarg, std::string& stprm, int& iret);

// The spreads of the members about their mean at every point: the
// sample standard deviation of a scalar (ENS_SSPRD) or of a vector's
// components together (ENS_VSPRD), and the weighted population form with
// the members' weights or a weight expression after '&' (ENS_SWSPRD,
// ENS_VWSPRD). Missing where any member is, and for a single member.
void de_ssprd(std::string_view uarg, std::string& stprm, int& iret);
void de_swsprd(std::string_view uarg, std::string& stprm, int& iret);
void de_vsprd(std::string_view uarg, std::string& stprm, int& iret);
void de_vwsprd(std::string_view uarg, std::string& stprm, int& iret);

// The weighted percentile of the sorted members (ENS_PRCNTL: expression
// & percent [& weight expression]) and their most likely value
// (ENS_MODE: expression [& weight expression]). Every member's grids stay
// in the store to the end, so an ensemble needs as many free slots as it
// has members (twice that with weights).
void de_prcntl(std::string_view uarg, std::string& stprm, int& iret);
void de_mode(std::string_view uarg, std::string& stprm, int& iret);
// The probability of not exceeding a threshold (ENS_CPRB: expression &
// threshold [& lower [& upper]]) and the value at a probability (ENS_CVAL)
// off the members' distribution with its tails; the member grids stay as
// for the percentile.
void de_cprb(std::string_view uarg, std::string& stprm, int& iret);
void de_cval(std::string_view uarg, std::string& stprm, int& iret);

// The six fields of grid-file entry 1..3 that set and restore a member.
void dg_snfl(int entry, std::string_view ntmplt, std::string_view gflpth, std::string_view crtfnm,
             std::string_view crtgdt1, std::string_view crtgdt2, int mbrnum, int& iret);
void dg_gnfl(int entry, std::string& ntmplt, std::string& gflpth, std::string& crtfnm, std::string& crtgdt1,
             std::string& crtgdt2, int& mbrnum, int& iret);

}  // namespace broma
