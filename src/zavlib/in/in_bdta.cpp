/*
 * Defines the shared image, pixel and buffer globals and resets the library's state at start-up.
 * Of the image record only imftyp is reset.
 */
#include "zavlib/er/er.h"
#include "zavlib/in/adbuff.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/in/in.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

ImgDef imgdef;
std::vector<unsigned char> imgData;
std::vector<unsigned char> rawData;
unsigned int last_rawsize = 0;
LastImg lastimg;
AdBuff adbuff;

void in_bdta_(int& iret) {
  iret = 0;
  imgdef.imftyp = -1;

  ZavBdta& z = zavbdta;
  z.iflgdp.fill(0);
  z.lunp = 0;
  z.lunf = 0;
  z.tablrd = false;
  z.dsflg = false;
  z.stnflg = false;
  z.pptabl = false;
  z.isfcfn.fill(-1);
  z.isndfn.fill(-1);
  z.igrdfn.fill(-1);
  z.lundm.fill(-1);
  z.kclast = 0;
  z.kcflno.fill(0);
  z.kcrecn.fill(0);
  z.kwrite.fill(false);
  z.lunzav.fill(0);

  adbuff.mbchan = -999;

  int ier = 0;
  er_stat_(0, 0, false, ier);
  // The status of er_stat_ is dropped; the caller sees what er_init_ leaves in iret.
  er_init_(iret);
}

}  // namespace broma
