/*
 * Checks the text lines of the main page by their top and their common left edge at skv.right +
 * 30. The expected parcel rows are computed with the same lifting routines the test calls
 * directly, and then compared with what main_thermo draws. Both the tests and the page work
 * through the global lplvals, so the parcel has to be defined again after each use that changes
 * it.
 */
#include "app/pages/main_page.h"

#include "app/core/parcel.h"
#include "classic_pages.h"
#include "common/strformat.h"
#include "support/profiles.h"
#include "support/render_world.h"

namespace broma {
namespace {

class MainPage : public test::RenderTest {
 protected:
  const DrawCall* line_at(int top) const {
    for (const DrawCall& c : rec->calls)
      if (c.kind == DrawCall::Kind::kText && test::placed(c).top == top && c.x1 == skv.right + 30) return &c;
    return nullptr;
  }
  std::string text_at(int top) const {
    // A line that was not drawn becomes "(none)", so the comparison fails with a readable text and
    // no null pointer is followed.
    const DrawCall* c = line_at(top);
    return c ? c->text : std::string("(none)");
  }
};

TEST_F(MainPage, WithoutASoundingNumbersPrintTheMissingValue) {
  show_mainpage();
  const std::pair<int, const char*> lines[] = {
      {191, "SBCAPE    -9999        -9999        -9999 (-9999)"},
      {239, "Fcst Sfc  -9999        -9999        -9999 (-9999)"},
      {269, "PW = -9999.00       Mean RH = -9999       Low RH = -9999"},
      // A difference of two missing temperatures is missing too, not 0.
      {299, "850-500mb Lapse Rate =    -9999 C / -9999.0 C/km"},
      {315, "700-500mb Lapse Rate =    -9999 C / -9999.0 C/km"},
      {331, "Sfc-3km   Lapse Rate =    -9999 C / -9999.0 C/km"},
      {361, "WBZ = -9999 ft            FZL = -9999 ft"},
      {456, "Sfc-1km Helicity:  -9999 m\xB2/s\xB2"},
      {488, "Effective Helicity:-9999 m\xB2/s\xB2"},
      {518, "Sfc-6km Shear: -9999 kt (-9999 m/s)"},
      {534, "Low-6km Shear: -9999 kt (-9999 m/s)"},
      {550, "BRN Shear: -9999 m\xB2/s\xB2"},
  };
  for (const auto& [top, want] : lines) EXPECT_EQ(text_at(top), want) << top;
  ASSERT_NE(line_at(440), nullptr);
  EXPECT_EQ(line_at(440)->gc.foreground, 3u);
  EXPECT_EQ(line_at(440)->gc.font, 3);
}

TEST_F(MainPage, ParcelRowsShowBothLifts) {
  current(test::veering_profile());
  st_dir = 240.0f;
  st_spd = 35.0f;
  const struct {
    int top;
    const char* name;
    short type;
    float layer;
  } rows[] = {{191, "SBCAPE  ", 1, 0.0f}, {207, "MUCAPE  ", 3, 400.0f}, {223, "MLCAPE  ", 4, 100.0f},
              {239, "Fcst Sfc", 2, 0.0f}};
  std::vector<std::string> want;
  for (const auto& r : rows) {
    // Each pass overwrites lplvals, which both lifts then read. parcel supplies CAPE, lifted index
    // and the first CIN; parcelx supplies only the CIN in parentheses.
    define_parcel(r.type, r.layer);
    ParcelResult a, b;
    parcel(a, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
    parcelx(b, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
    want.push_back(strformat("%s  %5.0f        %5.0f        %5.0f (%.0f)", r.name, a.cape, a.li_500, a.cin, b.cin));
  }
  // The loop ends with the forecast surface parcel in lplvals, so the most unstable one is set
  // before the box is drawn.
  define_parcel(3, 400.0f);
  main_thermo();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(text_at(rows[i].top), want[i]);
  EXPECT_NE(text_at(191).find("(-"), std::string::npos);  // the profile has CIN
}

TEST_F(MainPage, TheParcelComesBackByTheSecondForm) {
  current(test::veering_profile());
  mu_layer = 300.0f;
  mml_layer = 80.0f;
  user_level = 700.0f;
  struct Case {
    short type;
    float value;  // of the parcel the box began with
    float back;   // layer value it comes back with
  };
  // The value that comes back is picked by type and is not the one saved: type 3 takes mu_layer,
  // type 5 user_level and the others mml_layer. Thus type 1 goes in with 0 and returns with 80,
  // and type 6 goes in with 300 and also returns with 80. The three globals differ so that a
  // mix-up shows.
  const Case cases[] = {{1, 0.0f, 80.0f},  {2, 0.0f, 80.0f},      {3, 300.0f, 300.0f},
                        {4, 80.0f, 80.0f}, {5, 700.0f, 700.0f}, {6, 300.0f, 80.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    define_parcel(c.type, c.value);
    main_thermo();
    EXPECT_EQ(lplvals.type, c.type);
    EXPECT_EQ(lplvals.value, c.back);
  }
}

}  // namespace
}  // namespace broma
