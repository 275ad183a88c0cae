#pragma once
// Blank-padded text routines. Inputs are fields whose size is the declared
// length; outputs are filled to their full length (see common/field.h).
// Positions are 1-based. Counts that travel with an array never take a
// routine past the end of the span it is given.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// Statuses of the st_ routines (iret); the numbers are the library's.
inline constexpr int ST_NO_ITEMS    =  -1;  // no items in the text, or a count below 1
inline constexpr int ST_BAD_NUMBER  =  -2;  // a number does not read
inline constexpr int ST_BAD_ELEMENT =  -3;  // a list element does not convert
inline constexpr int ST_NOT_FOUND   =  -5;  // the occurrence is not there
inline constexpr int ST_EXTRA_ITEMS =   1;  // more items than slots; the rest are dropped
inline constexpr int ST_CUT         =   2;  // the output field is too short; the text is cut
inline constexpr int ST_UNBALANCED  =   7;  // unbalanced brackets

// Lengths, blanks and character classes.
void st_lstr_(std::string_view string, int& lens, int& iret);
void st_ldsp_(std::string_view string, std::span<char> outstr, int& ncout, int& iret);
void st_rmbl_(std::string_view string, std::span<char> outstr, int& length, int& iret);
void st_rxbl_(std::string_view string, std::span<char> outstr, int& length, int& iret);
void st_rnan_(std::string_view string, std::span<char> outstr, int& length, int& iret);
void st_rmst_(std::string_view string, std::string_view substr, int& ipos, std::span<char> outstr,
              int& iret);
void st_lcuc_(std::string_view string, std::span<char> outstr, int& iret);
void st_uclc_(std::string_view string, std::span<char> outstr, int& iret);
void st_alnm_(char chrstr, int& ityp, int& iret);

// Search and comparison.
void st_find_(std::string_view string, std::span<const std::string> stlist, int nstr, int& ipos,
              int& iret);
void st_nocc_(std::string_view string, std::string_view chocc, int nocc, int& ipoint, int& iret);
void st_abbr_(std::string_view string, std::string_view stabbr, bool& abbr, int& iret);
void st_opcl_(std::string_view instr, int locopn, std::span<char> outstr, int& loccls, int& iret);

// Numbers and text.
void st_numb_(std::string_view string, int& ival, int& iret);
void st_intg_(std::string_view string, int& intg, int& iret);
void st_crnd_(std::string_view string, float& value, int& ndec, int& iret);
void st_crnm_(std::string_view string, float& value, int& iret);
void st_inch_(int intg, std::span<char> string, int& iret);
void st_inln_(int intg, std::span<char> string, int& lens, int& iret);
void st_rlch_(float rlnum, int np, std::span<char> string, int& iret);

// Lists. sep is a field whose first character is the separator.
void st_clst_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret);
void st_ilst_(std::string_view string, std::string_view sep, int idef, int nexp,
              std::span<int> iarr, int& num, int& iret);
void st_rlst_(std::string_view string, std::string_view sep, float rdef, int nexp,
              std::span<float> rarr, int& num, int& iret);
void st_cls2_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret);
void st_clsl_(std::string_view string, std::string_view sep, std::string_view cdef, int nexp,
              std::span<std::string> carr, int& num, int& iret);
void st_c2i_(std::string_view string, int nexp, std::span<int> intarr, int& num, int& iret);
void st_c2r_(std::string_view string, int nexp, std::span<float> rarr, int& num, int& iret);
void st_lstc_(std::span<const std::string> carr, int num, std::string_view sep,
              std::span<char> string, int& iret);
void st_rang_(std::string_view string, std::span<char> first, std::span<char> last,
              std::span<char> inc, int& itype, int& iret);

// Characters packed four to a 32-bit word, first character in the
// lowest-addressed byte.
void st_ctoi_(std::span<const std::string> carray, int nval, std::span<int> iarray, int& iret);
void st_itoc_(std::span<const int> iarray, int nval, std::span<std::string> carray, int& iret);
void st_stoi_(std::string_view string, int nchar, int& nval, std::span<int> iarray, int& iret);
void st_itos_(std::span<const int> iarray, int nval, int& nchar, std::span<char> string, int& iret);

// Bridges to NUL-terminated text.
void st_null_(std::string_view string, std::span<char> outstr, int& lens, int& iret);
void st_rnul_(std::string_view string, std::span<char> outstr, int& lens, int& iret);

}  // namespace broma
