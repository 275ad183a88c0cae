// One complete map drawing through the plotting package.
#include <string>

#include "app/ui/station_map.h"
#include "common/field.h"
#include "plot/color/color.h"
#include "plot/control/control.h"
#include "plot/map/outline.h"
#include "plot/satellite/image.h"
#include "zavlib/er/er.h"
#include "zavlib/gg/gg.h"
#include "zavlib/in/user_input.h"

namespace broma {

namespace {

constexpr std::size_t kImageName = 132;
// gg_maps' display flag for a map without an image.
constexpr int kNoImage = 2;

}  // namespace

void map_draw_(std::string_view map, std::string_view garea, std::string_view proj, std::string_view latlon,
               std::string_view panel, std::string_view text, std::string_view title, int ititl, int linttl,
               std::string_view shrttl, int clear, int& iret) {
  iret = MAPW_OK;
  int ier = 0;
  gsmfil(kMapOutlineFile, ier);
  // Without the file the map is drawn with the file that stays current.
  if (ier != 0) {
    int iwr = 0;
    er_wmsg_("VUDERE", ier, kMapOutlineFile, iwr);
  }
  const std::string image = field("", kImageName);
  int image_flag = kNoImage;
  gg_maps(proj, garea, image, image_flag, iret);
  if (iret != 0) return;
  in_text(text, ier);
  if (clear) {
    gclear(ier);
    gmesg(shrttl, ier);
  }
  gg_panl(panel, ier);
  if (image_flag != kNoImage) gsatim(image, ier);
  gg_map(map, ier);
  gg_ltln(latlon, ier);
  gscolr(ititl, ier);
  gg_wstr(title, linttl, ier);
  geplot(ier);
}

}  // namespace broma
