// The cloud file "c02000000.dat" as given: read by the stone model's
// reader, then one trajectory through it, elevated or not as the first
// byte says.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/hail/hail_profile.h"
#include "app/hail/hail_state.h"
#include "app/hail/hailstone.h"
#include "common/workdir.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

// A sub-cloud layer of an elevated parcel: 900 to 800 mb.
SubcloudTable subcloud() {
  SubcloudTable s{};
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Row i follows from i alone: row 10 gets 880 mb, a height of 1200, 18.5 degrees and a dew
    // point of 10. The temperature falls while the dew point stands still, so the air grows
    // moister upwards.
    s[i][hp_pres] = 900.0f - 2.0f * static_cast<float>(i);
    s[i][hp_hght] = 1000.0f + 20.0f * static_cast<float>(i);
    s[i][hp_temp] = 20.0f - 0.15f * static_cast<float>(i);
    s[i][hp_dwpt] = 10.0f;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // Only the lowest bit counts: a first byte of 0x31 gives 1, 0x30 gives 0.
  const int elevated = in.byte() & 1;
  const int lplcount = in.number(0, 60);
  const std::string path = fuzz::write_file("hail/c02000000.dat", in.rest());
  set_work_dir(fuzz::scratch() + "/hail");
  reset_hail_state();

  CloudColumn pa{}, za{}, vuu{}, r{}, taa{}, tca{};
  float wbasp = 0, vbasis = 0, tmaxt = 0, cape = 0, ebs = 0, upmaxv = 0, upmaxt = 0, tdew = 0, zbas = 0, tbas = 0,
        topt = 0, topz = 0;
  // The count starts outside the promised range, so a file that cannot be opened, or a reader that
  // never sets it, breaks the promise after the read.
  int itel = -5, itipwlk = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    leesdta_(f, pa, za, vuu, r, taa, tca, wbasp, vbasis, itel, tmaxt, itipwlk, cape, ebs, upmaxv, upmaxt, tdew, zbas,
             tbas, topt, topz);
    std::fclose(f);
  }
  FUZZ_PROMISE(itel >= 0 && itel <= 100);
  for (int i = 0; i < itel; ++i) FUZZ_PROMISE(pa[static_cast<std::size_t>(i)] > 0.0f);

  static const SubcloudTable sub = subcloud();
  float d = -1, daloft = 0;
  int nofroze = -5;
  // The digits "02000000" match those in the name of the file written above. The starting values
  // of d and nofroze would fail the promises below, so both must be set by the call.
  hailstone_(upmaxv, upmaxt, d, zbas, tbas, topt, topz, cape, "02000000", nofroze, daloft, ebs, elevated, lplcount,
             sub, 500.0f);
  // The comparison already refuses a NaN; isfinite adds the refusal of infinity.
  FUZZ_PROMISE(d >= 0.0f && std::isfinite(d));
  FUZZ_PROMISE(daloft >= 0.0f);
  FUZZ_PROMISE(nofroze == 0 || nofroze == 1);
  return 0;
}
