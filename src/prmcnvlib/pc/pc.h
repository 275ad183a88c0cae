#pragma once
// The parameter-conversion engine: derives the parameters a caller asks for
// from the parameters a data set stores, by the rules of "pcconv.tbl".
//
// Order of use per data set: pc_init_, then the output definitions
// (pc_dflv_, pc_dfst_, pc_dfls_), then optionally the conditions (pc_slcd_,
// pc_sscd_), then per station and level the computations. The state lives
// in pc_state.h. Counts that travel with a list are checked against the
// design's limits and never take a routine past the span it is given.
//
// A report matrix data(nparm, nlev) is a std::span<const float> holding
// level after level, nparm values each: data(k, l) is data[(l-1)*nparm + k-1].
#include <span>
#include <string>
#include <string_view>

#include "prmcnvlib/pc/pc_state.h"

namespace broma {

// ---- Data set ---------------------------------------------------------------
// ivert 0..4; parms(1..nparm) the stored names in storage order, parms(1)
// the vertical coordinate. -1 count outside 1..44 (or beyond the list),
// -2 coordinate mismatch.
void pc_init_(int ivert, int nparm, std::span<const std::string> parms, int& iret);
// Builds method 4 (data set to the 12 vertical-coordinate parameters).
void pc_svrt_(int& iret);
// Interpolation, extrapolation and angle flags of method index's outputs.
void pc_ckpm_(int index, int nparms, std::span<const std::string> prmlst, int& iret);
// outdat(1..num) missing, chrdat(1..num) blank.
void pc_inid_(std::span<float> outdat, std::span<std::string> chrdat, int num, int& iret);

// ---- Methods ----------------------------------------------------------------
// Builds method index from ninpm inputs to noutpm outputs. -1, -5, -30.
void pc_meth_(int index, int ninpm, std::span<const std::string> prmin, int noutpm,
              std::span<const std::string> prmout, std::span<bool> cmpflg, int& np, int& iret);
// Runs method index on one level's inputs. -22 when it is not built or empty.
void pc_comp_(int index, std::span<const float> datin, std::span<float> datout, int& iret);
// Runs nfunc functions on the work table data. ipos holds idim input
// positions per function; iout the output position of each; locout the
// output each one produces (read when setlev). iret is always 0.
void pc_func_(int nfunc, std::span<const std::string> funcs, std::span<const int> ipos, int idim,
              std::span<const int> iout, bool setlev, std::span<const int> locout,
              std::span<float> data, int& iret);

// ---- Output conditions ------------------------------------------------------
// One condition string per defined level output; -15 on a count mismatch.
void pc_slcd_(int noutpm, std::span<const std::string> condtn, int& iret);
// The same for the station outputs.
void pc_sscd_(int noutpm, std::span<const std::string> condtn, int& iret);
// Applies the level conditions to rdata (changed in place by arithmetic
// conditions) and the texts cdata; -14 when an output fails.
void pc_clcd_(int noutpm, std::span<float> rdata, std::span<const std::string> cdata, int& iret);
// Applies the station conditions; -14 when an output fails.
void pc_cscd_(int noutpm, std::span<float> rdata, int& iret);
// The nocc-th condition of symbol chrtyp of the output being computed;
// -29 (rvalue -9999, cvalue blank) when there is none.
void pc_gcnd_(std::string_view chrtyp, int nocc, float& rvalue, std::span<char> cvalue, int& iret);

// ---- Output definition ------------------------------------------------------
// Level outputs: methods 1 (and 2, 3 for interpolation). -4 no data set,
// -5 count outside 1..44.
void pc_dflv_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret);
// Station outputs (identity, position, time and stability indices).
void pc_dfst_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, int& ncomp, int& iret);
// A list of level and station outputs; levflg true for a level output.
void pc_dfls_(int noutpm, std::span<const std::string> outprm, std::span<bool> chrflg,
              std::span<bool> cmpflg, std::span<bool> levflg, int& ncomp, int& iret);
// Marks the integrated outputs (DHGT, MHGT, PWTR, PSYM) among the level outputs.
void pc_sing_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret);
// Marks the layer outputs among the level outputs.
void pc_slyr_(int noutpm, std::span<const std::string> outprm, std::span<bool> cmpflg, int& np,
              int& iret);
// Builds the interpolation methods idx1 (2 or 6) and idx2 (3 or 7); -19
// when neither pressure nor height can be derived.
void pc_sint_(int noutpm, std::span<const std::string> outprm, std::span<const bool> cmpflg,
              int idx1, int idx2, int& iret);

}  // namespace broma
