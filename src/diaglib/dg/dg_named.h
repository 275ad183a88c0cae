#pragma once
// The engine's state read, and a little of it set, by key: texts, integers
// and reals. Keys are compared exactly (case and length); an unknown key is
// no error and leaves the output, or the state, as it was.
#include <span>
#include <string>
#include <string_view>

namespace broma {

inline constexpr int DG_BAD_COUNT = -81;  // dg_fget: nval outside 0..256 or beyond fval (nothing written)

// Text keys: "CPRJ"; "TFIRST_n", "TLAST_n", "NTMPLT_n", "GFLPTH_n",
// "CRTFNM_n", "AFTRBR_n", "CRTGDT1_n", "CRTGDT2_n" for entry n of 1..3;
// "INGLEV" (read only), "INGDTM", "ERRST". A value longer than its field is
// refused with DG_TOO_LONG and nothing is written.
void dg_cget(std::string_view ckey, std::string& cval, int& iret);
void dg_cset(std::string_view ckey, std::string_view cval, int& iret);

// Integer keys: "KXD", "KYD", "KXYD", "KSUB1", "KSUB2", "KGXMIN", "KGXMAX",
// "KGYMIN", "KGYMAX", "JGXMIN", "JGXMAX", "JGYMIN", "JGYMAX", "IDGLAT",
// "IDGLON", "IXMSCL", "IYMSCL", "IXMSDY", "IYMSDX", "IDLUN", "DGSUBG",
// "LDLEVL1", "LDLEVL2", "LVCORD"; only "LDLEVL1" and "LDLEVL2" are set.
// nval is not used.
void dg_iget(std::string_view ckey, int nval, int& ival, int& iret);
void dg_iset(std::string_view ckey, int nval, int ival, int& iret);

// Real keys: "GDDX", "GDDY", "ORGXPT", "ORGYPT", "ORNANG" (one value) and
// "SNAV", the first nval words of the internal navigation block.
void dg_fget(std::string_view ckey, int nval, std::span<float> fval, int& iret);

}  // namespace broma
