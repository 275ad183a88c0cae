// The window's surface and boundary entries: the input's first line as the
// surface text, the rest as the boundary text.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/ui/surface_entry.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

bool finite_or_missing(float v) { return v == RMISSD || std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::string_view surface = in.line();
  const std::string_view boundary = in.rest();

  using Kind = SurfaceEntry::Kind;
  // The same text on a model grid, where "LAT/LON" is a point too.
  for (const bool model_grid : {false, true}) {
    const SurfaceEntry e = parse_surface_entry(surface, model_grid);
    FUZZ_PROMISE(e.kind >= Kind::kNone && e.kind <= Kind::kPoint);
    FUZZ_PROMISE(finite_or_missing(e.temp) && finite_or_missing(e.dwpt) && finite_or_missing(e.drct) &&
                 finite_or_missing(e.sped));
    if (e.kind == Kind::kObservation) {
      FUZZ_PROMISE(!e.station.empty() && e.station[0] == '@' && e.station.size() <= 55);
      FUZZ_PROMISE(!e.time.empty() && e.time.size() <= 54);
    }
    if (e.kind == Kind::kStation) FUZZ_PROMISE(e.station.size() <= 4);
    if (e.kind == Kind::kUnreadable)
      FUZZ_PROMISE(e.temp == RMISSD && e.dwpt == RMISSD && e.drct == RMISSD && e.sped == RMISSD);
    if (e.kind == Kind::kPoint) FUZZ_PROMISE(std::isfinite(e.lat) && std::isfinite(e.lon) && e.station.size() <= 31);
    // A point is taken only on a model grid, and only on the globe.
    const bool taken = surface_entry_refusal(e, model_grid).empty();
    if (e.kind == Kind::kPoint && taken)
      FUZZ_PROMISE(model_grid && std::fabs(e.lat) <= 90.0f && std::fabs(e.lon) <= 180.0f);
    if (e.kind == Kind::kValues && taken && e.temp != RMISSD && e.dwpt != RMISSD) FUZZ_PROMISE(e.dwpt <= e.temp);
  }

  const BoundaryEntry b = parse_boundary_entry(boundary);
  FUZZ_PROMISE(b.count >= 0 && b.count <= 2);
  FUZZ_PROMISE(b.mode == 0 || b.mode == 3 || b.mode == 4);
  if (b.mode == 3) FUZZ_PROMISE(std::isfinite(b.dir) && std::isfinite(b.spd));
  return 0;
}
