// The hail model's profile file "02000000.dat" as given: read as the
// driver reads it, then one ensemble member of the cloud model and the
// stone model on it, with the member's surface values from the input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/hail/cloud_model.h"
#include "app/hail/hail_profile.h"
#include "app/hail/hail_state.h"
#include "app/hail/hailstone.h"
#include "common/workdir.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const float t = static_cast<float>(in.number(-40, 45));
  const float td = t - static_cast<float>(in.number(0, 30));
  const int elevated = in.byte() & 1;
  const int lplcount = in.number(0, 120);
  const std::string path = fuzz::write_file("hail/02000000.dat", in.rest());
  set_work_dir(fuzz::scratch() + "/hail");
  reset_hail_state();

  HailProfile prof{};
  SubcloudTable sub{};
  int n = -1, m = -1;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    n = read_hail_profile(f, prof);
    std::rewind(f);
    m = read_hail_profile(f, sub);
    std::fclose(f);
  }
  FUZZ_PROMISE(n >= 0 && n <= kHailProfileLevels);
  FUZZ_PROMISE(m >= 0 && m <= kSubcloudLevels && m <= n);
  for (int i = 0; i < n; ++i)
    for (float x : prof[static_cast<std::size_t>(i)]) FUZZ_PROMISE(std::isfinite(x));

  int esicat = -5;
  hailcloud_(t, td, "02000000", 0.004f, elevated, lplcount, 1.0f, 3.0f, 6.0f, 5.0f, esicat);
  FUZZ_PROMISE(esicat >= 1 && esicat <= 4);
  float upmaxv = 0, upmaxt = 0, d = -1, zbas = 0, tbas = 0, topt = 0, topz = 0, cape = 0, daloft = 0, ebs = 0;
  int nofroze = -5;
  hailstone_(upmaxv, upmaxt, d, zbas, tbas, topt, topz, cape, "02000000", nofroze, daloft, ebs, elevated, m, sub,
             500.0f);
  FUZZ_PROMISE(d >= 0.0f && std::isfinite(d));
  FUZZ_PROMISE(daloft >= 0.0f);
  FUZZ_PROMISE(nofroze == 0 || nofroze == 1);
  return 0;
}
