#pragma once
// Code-to-text conversions: numeric codes of the conversion engine turned
// into the texts that station plots and listings show. Every text routine
// writes its whole output field: blank-padded, cut at the field's length;
// a missing or unknown code gives blanks.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// ---- Weather --------------------------------------------------------------
// Numeric weather code k1 + 80 k2 + 6400 k3 (0 none, -1 tornado, -2 funnel
// cloud, -3 waterspout).
void pt_wcod_(float wnum, std::span<char> text);
void pt_wtmo_(float wwmo, std::span<char> text);  // present-weather figure
void pt_pwth_(float pwwm, std::span<char> text);  // past-weather figure
// Symbol number of a weather text (the longest known prefix); -9999.0 when
// none is known.
float pt_wsym_(std::string_view wthr);

// ---- Clouds ---------------------------------------------------------------
void pt_cldn_(float clcx, std::span<char> text);  // "BKN"
void pt_clds_(float cmbc, std::span<char> text);  // 234 -> "SBO"
void pt_cmcl_(float comx, std::span<char> text);  // 253 -> "25B"

// ---- Figures with leading zeros, depression, amounts ----------------------
void pt_salt_(float rval, std::span<char> text);    // 5 -> "005"
void pt_swel_(float rval, std::span<char> text);    // 3012 -> "003012"
void pt_dpdx_(float dpdc, std::span<char> text);    // 15 -> " 15"
void pt_dprc_(float p24i, std::span<char> text);    // 0.25 -> ".25", 0 -> "T"
void pt_digr_(float accret, std::span<char> text);  // 0.5 -> ".5"

// ---- Packed extremes, visibility ------------------------------------------
void pt_tpfc_(float tpfr, std::span<char> text);  // "10/25/30"
void pt_vsbf_(float vsbf, std::span<char> text);  // 0.25 -> "1/4"
void pt_vsbc_(float vsby, std::span<char> text);  // 2.5 -> "2-1/2"

// ---- Aircraft reports -----------------------------------------------------
void pt_tice_(float tpoi, std::span<char> text);
void pt_turb_(float tpot, std::span<char> text);
void pt_fqot_(float fqot, std::span<char> text);
void pt_actp_(float atpn, std::span<char> text);

// ---- Dispatch ---------------------------------------------------------------
// The text of rdata by the routine named chfunc ("PT_WCOD", ...). An unknown
// name leaves cdata as it was. iret is always 0.
void pt_func_(float rdata, std::string_view chfunc, std::span<char> cdata, int& iret);
// For each of the first nparm parameters that is computable: blank its text,
// then, for a character parameter, make the text of its value with the
// routine chrfnc names. Other texts are left alone. iret is always 0.
void pt_cnvr_(std::span<const float> outdat, int nparm, std::span<const bool> cmpflg,
              std::span<const bool> chrflg, std::span<const std::string> chrfnc,
              std::span<std::string> chrdat, int& iret);

}  // namespace broma
