#include "app/core/effective.h"
#include "app/pages/hodo_page.h"
#include "app/pages/precip_page.h"
#include "app/pages/storm_page.h"
#include "app/pages/thermoparms.h"
#include "support/render_world.h"

namespace broma {
namespace {

class ClassicReal : public test::RenderTest {};

// On real soundings what cannot be computed (an EL above the report, no
// CAPE, no moist layer) shows as "M", never as a number made from -9999.
TEST_F(ClassicReal, MissingValuesNeverShowAsNumbers) {
  for (const char* name : {"OUN_1999050400", "OUN_2011052212", "OUN_2013012012"}) {
    SCOPED_TRACE(name);
    test::reset_render_world();
    rec = &install_recording_canvas(1230, 1018);
    real(name);
    define_parcel(3, 400.0f);
    float u, v;
    bunkers_storm_motion(u, v, st_dir, st_spd);
    for (void (*page)() : {show_hodopage2, show_stormpage3, show_precippage4, show_thermoparms}) {
      rec->calls.clear();
      test::capture_stdout(page);
      for (const std::string& t : rec->texts()) {
        EXPECT_EQ(t.find("999"), std::string::npos) << t;
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
      }
    }
  }
}

}  // namespace
}  // namespace broma
