/*
 * Checks the reading of vertical coordinate names and of level texts such as "850-500" or
 * "SFC;500;MAN". A coordinate name becomes a number, and that number decides how a list of levels
 * is sorted, so the level tests pair their texts with a coordinate. Two values have a special
 * meaning in the lists: 0 is the surface and -1 the top. Ranges, sorting, the removal of
 * duplicates and the decoding of one level are also tested on their own.
 */
#include "zavlib/lv/lv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"

namespace broma {
namespace {

TEST(LvCord, NamesAndNumbers) {
  // Names may be shortened: "P" gives PRES, and "H" gives HGHT although HYBL starts with it too,
  // which needs "HY". Characters after the fourth are ignored, so DPTHX is DPTH. Lower case is
  // refused here, while lv_inpt_ accepts it.
  const struct {
    const char* name;
    int ivert;
    const char* vparm;
    int iret;
  } cases[] = {
      {"PRES", 1, "PRES", 0}, {"P", 1, "PRES", 0}, {"HY", 6, "HYBL", 0}, {"H", 3, "HGHT", 0},
      {"S", 4, "SGMA", 0}, {"NONE", 0, "NONE", 0}, {"DPTHX", 5, "DPTH", 0},
      {"pres", -1, "", LV_BAD_COORD}, {"", -1, "", LV_BAD_COORD}, {"P-ES", -1, "", LV_BAD_COORD},
      {"XYZ", -1, "", LV_BAD_COORD},
  };
  for (const auto& c : cases) {
    std::string vparm(4, 'x');
    int ivert = 99, iret = 99;
    lv_cord_(c.name, vparm, ivert, iret);
    EXPECT_EQ(ivert, c.ivert) << c.name;
    EXPECT_EQ(vparm, field(c.vparm, 4)) << c.name;
    EXPECT_EQ(iret, c.iret) << c.name;
  }
}

TEST(LvCord, PackedNamesRoundTrip) {
  std::string vparm(4, 'x');
  int ivert = 0, iret = 99;
  // THTE is not a known coordinate, but its four letters are packed into a number above 100. The
  // status is 0 and the parameter name blank, so a blank name alone does not mean failure.
  lv_cord_("THTE", vparm, ivert, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_GT(ivert, 100);
  EXPECT_EQ(vparm, "    ");
  std::string name(4, 'x');
  lv_ccrd_(ivert, name, iret);
  EXPECT_EQ(name, "THTE");
  EXPECT_EQ(iret, 0);

  std::string c;
  clv_ccrd(ivert, c, iret);
  EXPECT_EQ(c, "THTE");
  std::string cp = "old";
  int cv = 0;
  // The clv_ forms work on strings without padding: the old text is replaced by an empty one, not
  // by four blanks.
  clv_cord("THTE", cp, cv, iret);
  EXPECT_EQ(cv, ivert);
  EXPECT_EQ(cp, "");
  clv_cord("SG", cp, cv, iret);
  EXPECT_EQ(cp, "SGMA");
  EXPECT_EQ(cv, 4);

  // None of these is a known coordinate number or unpacks to a usable name. 101 lies above 100 but
  // holds no four letters, and 0x20202020 is four blanks.
  for (const int bad : {50, 7, 100, -1, 101, 0x20202020}) {
    name = "xxxx";
    lv_ccrd_(bad, name, iret);
    EXPECT_EQ(iret, LV_BAD_COORD) << bad;
    EXPECT_EQ(name, "    ") << bad;
  }
  lv_ccrd_(3, name, iret);
  EXPECT_EQ(name, "HGHT");
}

struct Parsed {
  std::vector<float> levels;
  int levtyp = 0;
  bool mandat = false;
  int iret = 0;
};

// Runs lv_inpt_ with room for nexp levels and keeps the first nlev of them. The count starts at -1
// and is held at 0 or more, so a call that leaves it unset gives an empty list instead of a bad
// range.
Parsed inpt(const std::string& text, const std::string& vcoord, int nexp = 50) {
  std::vector<float> rlevel(static_cast<std::size_t>(nexp), -9999);
  std::string vparm(4, 'x');
  int nlev = -1, ivert = 0;
  Parsed p;
  lv_inpt_(text, nexp, vcoord, nlev, rlevel, p.levtyp, vparm, ivert, p.mandat, p.iret);
  p.levels.assign(rlevel.begin(), rlevel.begin() + std::max(nlev, 0));
  return p;
}

TEST(LvInpt, LevelTexts) {
  using V = std::vector<float>;
  // The mandatory levels in the order they are returned: the surface first, then falling pressure.
  const V man = {0, 1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
  // Pressure lists are sorted downwards and the other coordinates here upwards, with the surface
  // first and the top last in both. A failed text may still give levels: "850;abc;500" returns the
  // two good ones with LV_BAD_LEVEL. "MAN" with 5 slots keeps its first five levels, but
  // "1000-100-100" with 3 keeps 100 to 300. "ALL" gives two levels yet is refused with 2 slots and
  // accepted with 3.
  const struct {
    const char* text;
    const char* vcoord;
    int nexp;
    V levels;
    // Type 1 is a list of single levels and type 2 a range between two levels. A range with equal
    // ends, such as 500-500, turns into type 1 with one level.
    int levtyp, iret;
  } cases[] = {
      {"500", "PRES", 50, {500}, 1, 0},
      {"850-500", "PRES", 50, {850, 500}, 2, 0},
      {"500-850", "PRES", 50, {850, 500}, 2, 0},
      {"500-850", "HGHT", 50, {500, 850}, 2, 0},
      {"500-500", "PRES", 50, {500}, 1, 0},
      {"SFC-TOP", "PRES", 50, {0, -1}, 2, 0},
      {"sfc-top", "pres", 50, {0, -1}, 2, 0},
      {"850-500", "PRES", 1, {}, 0, LV_BAD_LEVEL},
      {"850-abc", "PRES", 50, {}, 0, LV_BAD_LEVEL},
      {"MAN", "PRES", 50, man, 1, 0},
      {"MAN", "HGHT", 50, {}, 0, LV_NOT_PRES},
      {"MAN", "PRES", 5, {0, 1000, 925, 850, 700}, 1, LV_FULL},
      {"VAS", "PRES", 50,
       {1000, 920, 850, 700, 600, 500, 400, 350, 300, 250, 200, 175, 150, 125, 100}, 1, 0},
      {"500;850;SFC;700;850", "PRES", 50, {0, 850, 700, 500}, 1, 0},
      {"500;850;SFC;700;850", "HGHT", 50, {0, 500, 700, 850}, 1, 0},
      {"TOP;300;SFC", "THTA", 50, {0, 300, -1}, 1, 0},
      {"1000-100-100", "PRES", 50, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, 1, 0},
      {"100-300-100;MAN", "PRES", 50, man, 1, 0},
      {"1000-100-100", "PRES", 3, {300, 200, 100}, 1, LV_FULL},  // filled from the lower end
      {"0-1000-100", "PRES", 50, {}, 0, LV_SURFACE_END},
      {"100-1000-0", "PRES", 50, {}, 0, LV_NOT_NUMBER},
      {"100-TOP-10", "PRES", 50, {}, 0, LV_NOT_NUMBER},
      {"850;abc;500", "PRES", 50, {850, 500}, 1, LV_BAD_LEVEL},
      {"850;700-500;300", "PRES", 50, {}, 0, LV_BAD_LEVEL},
      {"850;700;500", "PRES", 2, {850, 700}, 1, LV_NO_ROOM},
      {"ALL", "PRES", 3, {0, -1}, 2, 0},
      {"ALL", "PRES", 2, {}, 0, LV_BAD_LEVEL},
      {";;", "PRES", 50, {}, 0, LV_BAD_LEVEL},
      {"abc", "PRES", 50, {}, 0, LV_BAD_LEVEL},
      {"500", "P-ES", 50, {}, 0, LV_BAD_COORD},
      {"500", "PRES", 0, {}, 0, LV_BAD_LEVEL},
  };
  for (const auto& c : cases) {
    const Parsed p = inpt(c.text, c.vcoord, c.nexp);
    EXPECT_EQ(p.levels, c.levels) << c.text << " " << c.vcoord;
    EXPECT_EQ(p.levtyp, c.levtyp) << c.text << " " << c.vcoord;
    EXPECT_EQ(p.iret, c.iret) << c.text << " " << c.vcoord;
  }
}

TEST(LvInpt, MandatoryFlagAndNames) {
  // After a slash, MAN sets the flag and adds no levels; as a list element it stands for the
  // levels themselves.
  Parsed p = inpt("500/MAN", "PRES");
  EXPECT_EQ(p.levels, std::vector<float>{500});
  EXPECT_TRUE(p.mandat);
  EXPECT_EQ(p.iret, 0);
  EXPECT_FALSE(inpt("500", "PRES").mandat);

  std::vector<float> r(5);
  std::string vparm(4, 'x');
  int nlev = 0, levtyp = 0, ivert = 0, iret = 0;
  bool mandat = false;
  lv_inpt_("500", 5, "hg", nlev, r, levtyp, vparm, ivert, mandat, iret);
  EXPECT_EQ(vparm, "HGHT");
  EXPECT_EQ(ivert, 3);
}

TEST(LvList, RangesAndOrdering) {
  std::vector<float> r(4, -9999);
  int nlev = 0, iret = 99;
  // Starting at 300 with a step of -100 still fills the list from the lower end, giving 100, 200,
  // 300.
  lv_grng_("300", "100", "-100", 4, r, nlev, iret);
  EXPECT_EQ(std::vector<float>(r.begin(), r.begin() + nlev), (std::vector<float>{100, 200, 300}));
  EXPECT_EQ(iret, 0);
  lv_grng_("1", "2147483647", "1", 4, r, nlev, iret);  // stops when full, no overflow
  EXPECT_EQ(nlev, 4);
  EXPECT_EQ(iret, LV_FULL);
  // The limits of a range must be whole numbers, so 1.5 is refused, whereas lv_decd_ below accepts
  // 2.5 as a single level.
  lv_grng_("1.5", "10", "1", 4, r, nlev, iret);
  EXPECT_EQ(iret, LV_NOT_NUMBER);

  std::vector<float> l = {850, 0, -1, 1000, 0, 850, 500};
  nlev = 7;
  // Coordinate 1 sorts downwards, and 5 further down sorts upwards. Duplicates are dropped, which
  // takes the count from 7 to 5. The -1 goes last in both, since it means the top and not a value.
  lv_sort_(1, nlev, l, iret);
  EXPECT_EQ(std::vector<float>(l.begin(), l.begin() + nlev), (std::vector<float>{0, 1000, 850, 500, -1}));
  l = {850, 0, -1, 1000, 0, 850, 500};
  nlev = 7;
  lv_sort_(5, nlev, l, iret);
  EXPECT_EQ(std::vector<float>(l.begin(), l.begin() + nlev), (std::vector<float>{0, 500, 850, 1000, -1}));

  std::vector<float> d = {1, 1, 2, 1, 1};
  nlev = 5;
  // Drops a value equal to the one before it and nothing else, so the later 1 survives after the
  // 2. A list must be sorted first if it is to lose all its duplicates.
  lv_dupl_(nlev, d, iret);
  EXPECT_EQ(std::vector<float>(d.begin(), d.begin() + nlev), (std::vector<float>{1, 2, 1}));

  float v = 7;
  lv_decd_("TOP", v, iret);
  EXPECT_EQ(v, -1);
  lv_decd_("2.5", v, iret);
  EXPECT_EQ(v, 2.5f);
  EXPECT_EQ(iret, 0);
  lv_decd_("X2", v, iret);
  EXPECT_EQ(iret, LV_NOT_NUMBER);
}

}  // namespace
}  // namespace broma
