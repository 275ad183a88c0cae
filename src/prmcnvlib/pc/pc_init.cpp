// Data set definition, parameter flags and the vertical-coordinate method.
#include <algorithm>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/tb/tb.h"

namespace broma {

namespace {

// Position (1-based) of the first stored height among names, 0 when none.
// Heights are taken from stored values only, preferring HGHT.
int height_position(std::span<const std::string> names, std::string& vparm) {
  // The names are the outer loop so that preference beats position: for PRES, DHGT, HGHT the
  // result is 3, although DHGT already stands at 2. vparm receives the name found, so the vertical
  // table asks for that same parameter.
  for (const char* h : {"HGHT", "MHGT", "DHGT"}) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (fequal(names[i], h)) {
        vparm = h;
        return static_cast<int>(i) + 1;
      }
    }
  }
  // This replaces the HGHT that pc_init_ puts in vparms[2]; if it stayed, the method builder could
  // derive a height from the conversion table although none is stored.
  vparm = "XXXX";
  return 0;
}

bool names_coordinate(int ivert, std::string_view first) {
  switch (ivert) {
    case 0: return true;
    case 1: return fequal(first, "PRES");
    case 2: return fequal(first, "THTA");
    case 3: return fequal(first, "HGHT") || fequal(first, "DHGT") || fequal(first, "MHGT");
    case 4: return fequal(first, "SGMA");
    default: return false;
  }
}

}  // namespace

void pc_init_(int ivert, int nparm, std::span<const std::string> parms, int& iret) {
  // Cleared before the list is checked, so even a rejected list undoes the level outputs, and
  // pc_cmlv_ returns PC_NO_LEVEL_OUTPUT until they are defined again.
  pctabl.tabflg.fill(false);

  pcintx.basics = pc_detail::blank_names<kPcMaxParm>(4);
  const char* basics[] = {"PRES", "TMPC", "DWPC", "UWND", "VWND", "HGHT"};
  for (std::size_t i = 0; i < std::size(basics); ++i) pcintx.basics[i] = basics[i];
  pcvert.vparms = pc_detail::blank_names<kPcVertParms>(4);
  const char* vparms[] = {"PRES", "THTA", "HGHT", "SGMA", "TMPC", "DWPC"};
  for (std::size_t i = 0; i < std::size(vparms); ++i) pcvert.vparms[i] = vparms[i];
  const char* splist[] = {"PRES", "TMPC", "DWPC", "UWND", "VWND", "HGHT", "TVRC"};
  for (std::size_t i = 0; i < std::size(splist); ++i) pccstn.splist[i] = splist[i];
  pccstn.sindxf = false;
  pcintx.inton = true;
  pcintx.doint = true;
  pcintx.bsonly = false;
  pcintx.range = 100.0f;
  pcintx.prmint = "PRES";
  pcintx.inttyp = 1;
  pccstn.ksprm = 0;

  // The count is tested first because the next branch reads parms[0], which needs at least one
  // name.
  if (nparm < 1 || nparm > kPcMaxParm || static_cast<std::size_t>(nparm) > parms.size()) {
    iret = PC_BAD_NPARM;
  } else if (!names_coordinate(ivert, parms[0])) {
    iret = PC_BAD_COORD_PARM;
  } else {
    iret = 0;
    zavbdta.dsflg = true;
    pcfile.jcord = ivert;
    pcfile.jdsprm = nparm;
    for (std::size_t i = 0; i < static_cast<std::size_t>(nparm); ++i) fassign(pcfile.dsparm[i], parms[i]);
    pcfile.jsfflg = 0;
    pcfile.jntflg = true;
  }

  // After a rejected list the height position keeps describing the data
  // set that stays defined, so the station routines never read another
  // parameter as its height.
  const std::span<const std::string> names =
      iret == 0 ? parms.first(static_cast<std::size_t>(nparm))
                : std::span<const std::string>(pcfile.dsparm).first(
                      static_cast<std::size_t>(std::clamp(pcfile.jdsprm, 0, kPcMaxParm)));
  pcfile.jhght = height_position(names, pcvert.vparms[2]);

  // This also runs after a rejected list: the flags and vparms were reset above, so the data set
  // that stays defined needs its method 4 built again. With coordinate 0 no vertical method is
  // built here.
  if (pcfile.jcord != 0) {
    int ier = 0;
    pc_svrt_(ier);
  }
}

void pc_svrt_(int& iret) {
  int np = 0;
  // The count np is dropped because vcomp tells, column by column, which parameters can be made;
  // pc_mvrt_ stores missing where it is false.
  pc_meth_(4, pcfile.jdsprm, pcfile.dsparm, kPcVertParms, pcvert.vparms, pcvert.vcomp, np, iret);
}

void pc_ckpm_(int index, int nparms, std::span<const std::string> prmlst, int& iret) {
  iret = 0;
  if (!zavbdta.pptabl) {
    int ier = 0;
    tb_prmt_(kPcMaxFlags, pcparm.jptabl, pcparm.pparm, pcparm.pchr, pcparm.pint, pcparm.pext,
             pcparm.pang, ier);
    zavbdta.pptabl = true;
    // Methods kept earlier carry the old count, so kept_method passes over them and they are built
    // again with the flags from this table.
    ++pckept.tables;
  }
  if (index < 1 || index > kPcMethods) return;
  const auto m = static_cast<std::size_t>(index - 1);
  const std::size_t n = std::min({static_cast<std::size_t>(std::clamp(nparms, 0, kPcMaxParm)), prmlst.size()});
  const auto ntab = static_cast<std::size_t>(std::clamp(pcparm.jptabl, 0, kPcMaxFlags));
  for (std::size_t i = 0; i < n; ++i) {
    // A name that is not in the table keeps these defaults; otherwise the first matching row
    // decides.
    bool in = true, ex = false, an = false;
    for (std::size_t e = 0; e < ntab; ++e) {
      if (fequal(prmlst[i], pcparm.pparm[e])) {
        in = pcparm.pint[e];
        ex = pcparm.pext[e];
        an = pcparm.pang[e];
        break;
      }
    }
    pctabl.qint[m][i] = in;
    pctabl.qext[m][i] = ex;
    pctabl.qang[m][i] = an;
  }
}

void pc_inid_(std::span<float> outdat, std::span<std::string> chrdat, int num, int& iret) {
  iret = 0;
  const auto n = static_cast<std::size_t>(std::max(num, 0));
  std::fill_n(outdat.begin(), std::min(n, outdat.size()), RMISSD);
  for (std::size_t i = 0; i < std::min(n, chrdat.size()); ++i) fassign(chrdat[i], "");
}

}  // namespace broma
