#pragma once
// Conversion routines between meteorological quantities. Each one is pure:
// 32-bit float inputs, one 32-bit float result, -9999.0 when the result
// cannot be formed (a missing input is one within 0.1 of -9999). Units:
// mb, degrees Celsius (kelvin for potential temperatures), g/kg, m/s.
namespace broma {

// ---- Temperature units --------------------------------------------------
float pr_tmck_(float tmpc);
float pr_tmkc_(float tmpk);
float pr_tmcf_(float tmpc);
float pr_tmfc_(float tmpf);
float pr_tmfk_(float tmpf);
float pr_tmkf_(float tmpk);

// ---- Potential temperature, dry adiabat ---------------------------------
float pr_thta_(float tmpc, float pres);
float pr_tmpk_(float pres, float thta);
float pr_pres_(float tmpc, float thta);

// ---- Moisture -----------------------------------------------------------
float pr_vapr_(float dwpc);
float pr_mixr_(float dwpc, float pres);
float pr_dwpt_(float rmix, float pres);
float pr_relh_(float tmpc, float dwpc);
float pr_rhdp_(float tmpc, float relh);
float pr_tvrk_(float tmpc, float dwpc, float pres);  // dwpc may be missing
float pr_ddep_(float tmpx, float dwpx);
float pr_dwdp_(float tmpx, float dpdx);
float pr_lhvp_(float tmpc);
float pr_dden_(float pres, float tmpc);

// ---- Condensation level, moist adiabats, wet bulb -----------------------
float pr_tlcl_(float tmpc, float dwpc);
float pr_plcl_(float tmpc, float pres, float tlcl);
float pr_thte_(float pres, float tmpc, float dwpc);
float pr_tmst_(float thte, float pres, float tguess);  // tguess 0: built-in guess
float pr_thwc_(float pres, float tmpc, float dwpc);
float pr_ltmp_(float thta, float thte, float pres);
float pr_tmwb_(float tmpk, float rmix, float pres);

// ---- Pressure and altimeter ---------------------------------------------
float pr_alti_(float altm);
float pr_altm_(float alti);
float pr_altp_(float pres, float selv);
float pr_palt_(float altm, float selv);
float pr_pmsl_(float pres, float tmpc, float dwpc, float selv);
float pr_pany_(float altm, float pmsl);
float pr_zalt_(float altm, float pres);
float pr_amsl_(float pmsl);
float pr_sali_(float alti);

// ---- Heights and layers (pr_mhgt_ and pr_sclh_ also build report heights)
float pr_mhgt_(float hb, float pb, float pt, float scale);
float pr_sclh_(float tb, float tt, float tdb, float tdt, float pb, float pt);
float pr_stdz_(float pres, float hght);

// ---- Length units -------------------------------------------------------
float pr_hgfm_(float hgft);
float pr_hgmf_(float hght);  // whole feet
float pr_hgkm_(float value);
float pr_hgmk_(float value);
float pr_hgmd_(float hght);
float pr_hgfs_(float hgft);
float pr_hgsf_(float hgml);
float pr_d100_(float hvalue);
float pr_m100_(float value);
float pr_inmm_(float xinch);
float pr_mmin_(float xmilm);

// ---- Wind components and directions ------------------------------------
float pr_uwnd_(float sped, float drct);
float pr_vwnd_(float sped, float drct);
float pr_drct_(float ux, float vx);
float pr_sped_(float uwnd, float vwnd);
float pr_wcmp_(float drct, float sped, float dcmp);
float pr_wnml_(float drct, float sped, float dcmp);

// ---- Speed units --------------------------------------------------------
float pr_knms_(float sknt);
float pr_mskn_(float sped);
float pr_knmh_(float sknt);
float pr_mhkn_(float smph);

// ---- Packed winds -------------------------------------------------------
float pr_wind_(float drct, float sped);
float pr_pspd_(float drct, float sped);
float pr_pkdd_(float pspd);
float pr_pkss_(float pspd);
float pr_skyx_(float skyc, float drct, float sped);

// ---- Positions from range (km) and azimuth (radians) --------------------
void pr_rzll_(float stltdg, float stlndg, float range, float azim, float hght, float& xlat,
              float& xlon, int& iret);
float pr_lati_(float slat, float slon, float range, float azim, float selv);
float pr_loni_(float slat, float slon, float range, float azim, float selv);

// ---- Cloud codes, amounts and fractions ---------------------------------
float pr_cfct_(float cfrt);
float pr_ctcf_(float clct);
float pr_cloa_(float clcx);
float pr_wccv_(float wmoccv);
float pr_cmbc_(float clcl, float clcm, float clch);
float pr_clct_(float clcl, float clcm, float clch);
float pr_ctcc_(float chc1, float chc2, float chc3);

// ---- Cloud heights and layers (combined value: height * 10 + code) ------
float pr_clcx_(float comx);
float pr_clhx_(float comx);
float pr_comx_(float clhx, float clcx);
float pr_cldb_(float ceil, float chc1, float chc2, float chc3);
float pr_coml_(float chc1, float chc2, float chc3);
float pr_comm_(float chc1, float chc2, float chc3);
float pr_comh_(float chc1, float chc2, float chc3);
float pr_comt_(float coml, float comm, float comh);
float pr_cmsl_(float ceil, float selv);
float pr_mobs_(float cmsl, float otval);

// ---- Cloud-type symbols -------------------------------------------------
float pr_csyl_(float ctyl);
float pr_csym_(float ctym);
float pr_csyh_(float ctyh);
float pr_csyt_(float ctyl, float ctym, float ctyh);

// ---- Flight rules and forecast choices ----------------------------------
float pr_xvfr_(float ceil, float vsby);
float pr_wxvf_(float xvfr, float txvf);
float pr_wcfr_(float xvfr, float txvf, float cfrt, float tcfr);
float pr_wcms_(float cmsl, float tcms);
float pr_tpwn_(float twnm, float vwnm, float pprb);
float pr_awnm_(float wnum, float twnm, float vwnm, float pprb);
float pr_vskn_(float vsbk);

// ---- Waves and swell ----------------------------------------------------
float pr_wvph_(float powv, float howv, float group);
float pr_wphf_(float powv, float howv, float group);
float pr_wphm_(float wper, float whgt, float poww, float howw);
float pr_wvsw_(float dosw, float posw, float hosw);
float pr_wvdd_(float dosw, float dos2);

// ---- Precipitation and pressure tendency --------------------------------
float pr_pr24_(float p01, float p02, float p03, float p04);
float pr_pr6x_(float p01, float p02, float p03, float p04);
float pr_p03c_(float p03d);
float pr_ptsy_(float p03d);
float pr_quot_(float x, float y);

// ---- Daily extremes (degrees Celsius in, degrees Fahrenheit out) --------
float pr_dmax_(float t00x, float t06x, float tdxc);
float pr_dmin_(float t12n, float t18n);
// The packed integer's bits carried unchanged in the float (see pt_tpfc_).
float pr_tpfr_(float tmin, float tmax, float pp24);

// ---- Comfort, fire-weather and icing indices ----------------------------
float pr_heat_(float tmpf, float relh);
float pr_hmtr_(float tmpf, float dwpf);
float pr_wceq_(float tmpf, float sknt);
float pr_wcht_(float tmpf, float sknt);
float pr_fosb_(float tmpc, float relh, float sped);
float pr_igro_(float tmpc, float sstc, float sped);

// ---- Weather symbols ----------------------------------------------------
float pr_nsym_(float wnum);

}  // namespace broma
