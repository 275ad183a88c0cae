#pragma once
// Terminated-text routines. An input holds the characters before the
// terminator; an output is a std::string (its terminator is implied).
// Positions are 0-based offsets.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the cst_ routines (iret); the numbers are the library's.
inline constexpr int CST_BAD_COUNT      =  -1;  // a count or length argument out of range, or no output buffer
inline constexpr int CST_BAD_NUMBER     =  -2;  // a number does not read
inline constexpr int CST_BAD_ITEM       =  -3;  // an integer list item does not read
inline constexpr int CST_NOT_FOUND      =  -4;  // the search text is not there
inline constexpr int CST_TOO_FEW        =  -5;  // fewer occurrences than asked for
inline constexpr int CST_BAD_OCCURRENCE =  -6;  // an occurrence of 0 or less asked for
inline constexpr int CST_UNMATCHED      =  -7;  // a bracket without its match
inline constexpr int CST_EXTRA_ITEMS    =   1;  // more list items than slots
inline constexpr int CST_FULL           =   2;  // an element or the output is full; the rest is cut

// Length, blanks, case and classes.
void cst_lstr(std::string_view str, int& length, int& iret);
void cst_ldsp(std::string_view str, std::string& outstr, int& length, int& iret);
void cst_rmbl(std::string_view str, std::string& outstr, int& length, int& iret);
void cst_rspc(std::string& str, int& iret);
void cst_lcuc(std::string_view str, std::string& outstr, int& iret);
void cst_uclc(std::string_view str, std::string& outstr, int& iret);
void cst_alnm(char ch, int& type, int& iret);
void cst_ncpy(std::string& str1, std::string_view str2, int len, int& iret);

// Numbers and text.
void cst_numb(std::string_view str, int& intg, int& iret);
void cst_crnm(std::string_view str, float& value, int& iret);
void cst_inch(int intg, std::string& str, int& iret);
void cst_rlch(float flnum, int np, std::string& str, int& iret);
void cst_itos(std::span<const int> intptr, int nval, int& nchar, std::string& str, int& iret);

// Lists, ranges and brackets. An element of cst_clst holds at most
// maxchr - 2 characters; cst_lstc keeps the joined text below maxchr.
void cst_clst(std::string_view instr, char sepr, std::string_view def, int nexpv, int maxchr,
              std::span<std::string> aryptr, int& numstr, int& iret);
void cst_ilst(std::string_view str, char sep, int def, int nexp, std::span<int> intptr, int& num,
              int& iret);
void cst_lstc(std::span<const std::string> carr, int num, std::string_view sep, int maxchr,
              std::string& string, int& iret);
void cst_rang(std::string_view str, std::string& first, std::string& last, std::string& inc,
              int& type, int& iret);
void cst_opcl(std::string_view instr, int locopn, int& loccls, int& iret);
void cst_narg(std::string_view strng, int ipos, char argsep, int& nargs, int& iret);

// Search and matching.
void cst_nocc(std::string_view str, char srchc, int fndocc, int sstate, int& nocc, int& iret);
void cst_srch(int ibeg, int iend, std::string_view string, std::string_view text, int& ipos,
              int& iret);
void cst_find(std::string_view str, std::span<const std::string> slist, int nstr, int& pos,
              int& iret);
void cst_rpst(std::string_view string, std::string_view substr, std::string_view repstr,
              std::string& outstr, int& iret);
void cst_ptmt(std::string_view str, std::string_view pattern, int& match, int& iret);
int IsMetaChar(char ch);

}  // namespace broma
