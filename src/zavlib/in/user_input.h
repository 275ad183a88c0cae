#pragma once
// Parsers of the short user texts that set a program's parameters: colour
// lists, grid-point skips, the merge option, parameter lists with
// conditions, text attributes and packing input. Inputs are blank-padded
// texts; every split removes blanks first. No parser writes past its
// output spans.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int IN_OK = 0;
inline constexpr int IN_BLANK_LIST = 1;       // in_colr: nothing given (warning)
inline constexpr int IN_BAD_COUNT = -1;       // in_colr: nexp below 1
inline constexpr int IN_BAD_SKIP = -16;       // in_gskp: unreadable or inconsistent
inline constexpr int IN_BAD_PACKING = -9;     // in_prmf: blank, file refused, bad terms or too many
inline constexpr int IN_MIXED_PACKING = -10;  // in_prmf: plain and packed entries mixed
inline constexpr int IN_BAD_ENTRY = -11;      // in_prmf: neither a name nor NAME/min-max-res

// Colour list "c;c;..." of numbers, ranges "first-last[-inc]" and
// definitions "c=name", "c=r:g:b", "c=INIT"; a trailing "?" lists the
// colour table on standard output. icolor gets nexp colours, the list
// repeated to fill them. A range with increment 0 steps by 1.
void in_colr(std::string_view colors, int nexp, std::span<int> icolor, int& iret);

// Grid skip "skip;start;end[/skip;start;end]", "Y" (automatic) or "N";
// text from "!" on is a comment. Unset bounds -9999.
void in_gskp(std::string_view ijskip, int& ix1, int& ix2, int& nsx, int& iy1, int& iy2, int& nsy,
             bool& autos, int& iret);

// Merge option "flag/part": "N..." does not merge and reads part type 1 to
// 3 (else 3); anything else merges (part type 0).
void in_mrgd(std::string_view mrgdat, bool& mrgflg, int& ipttyp, int& iret);

// Parameter list "name[condition];..." upper-cased into at most nexp (and
// at most 44) names of 4 characters and conditions filling prmcnd's fields;
// empty entries are "BLNK".
void in_prmc(int nexp, std::string_view parms, std::span<std::string> prmlst,
             std::span<std::string> prmcnd, int& nparm, int& iret);

// Text attributes "size/font/width/border/rotation/justification" with an
// optional "HW" or "SW" flag.
void in_txtn(std::string_view text, int& ifont, int& ihwsw, float& siztxt, int& itxwid,
             int& ibrdr, int& irrotn, int& ijust, int& iret);

// in_txtn, then the attributes set with gstext; iret is the parser's.
void in_text(std::string_view text, int& iret);

// Packing input: a packing file of table type "pack" (read by dp_file_)
// or a ";"-list of 4-character names, plain or each as NAME/min-max-res
// (a "-" after the first character separates, so "-127--63-0.1" is -127,
// -63, 0.1) whose packing terms come from dp_term_. pkflg tells whether the
// entries are packed. iret 0; -9 blank, a packing file refused (after a
// "DP" message), more entries than 44 or than the outputs hold, more than
// two separators, an unreadable number or refused terms; -10 plain and
// packed entries mixed; -11 an entry that is neither (nparm 0). Each
// failure is reported under "IN"; entries before a failing one stay.
void in_prmf_(std::string_view prmfil, int& nparm, std::span<std::string> parms, std::span<int> iscale,
              std::span<int> iofset, std::span<int> ibits, bool& pkflg, int& iret);

}  // namespace broma
