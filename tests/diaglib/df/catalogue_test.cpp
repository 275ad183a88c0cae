#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_reads.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

std::vector<std::string> words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The functions by family, as the language documents them.
const char* const kFamilies[] = {
    "ADD SUB MUL QUO AVG ABS SQRT EXP EXPI LN LOG SIN COS TAN ASIN ACOS ATAN ATN2 INT NINT KNTS",
    "GT LT GE LE EQ NE GTLT GELT GTLE GELE SGT SLT SGE SLE SBTW SMAX SMIN MASK MISS BOOL AND OR EOR NOT",
    "DDX DDY JCBN",
    "POIS",
    "SM5S SM9S GWFS",
    "XAV YAV XSUM YSUM SAVS SGMX SGMN DDT TAV TDF LAV LDF",
    "HIGH LOWS",
    "MIXR THTA THTE THES THWC TMST TMWK TLCL PLCL RELH DDEN FOSB",
    "STAB BVSQ THAN WNDX",
    "DIV VOR AVOR SHR STR DEF DVDX DVDY SDIV DIVT ADV INAD GRAD ROSS LAP",
    "FRNT QVEC",
    "VADD VSUB VMUL VQUO SMUL SQUO VASV VAVS VMSK VGE VGT VLE VLT VBTW",
    "GEO AGE ISAL THRM",
    "VLAV VLDF LTRN MDIV MSDV QVCL",
    "WSHR RICH PVOR",
    "SM5V GWFV",
    "UN UR VN VR MAG DIRN DIRR VECN VECR VESD KNTV DOT CROS ROT DSUB WNAN KCRS",
    "NORM TANG NORMV TANGV CIRC MSFC",
    "RAD MRAD TNG MTNG GCIR GCWV",
    "NCDF INCD BNCDF IBNCD PAUB",
};

// The names whose operators this build has, with an expression that
// reaches each.
const std::set<std::string> kBuilt = {"ADD",  "SUB",  "MUL", "QUO", "AVG",  "ABS", "SQRT", "EXP",
                                      "EXPI", "LN",   "LOG", "SIN", "COS",  "TAN", "ASIN", "ACOS",
                                      "ATAN", "ATN2", "INT", "NINT", "KNTS", "MIXR", "MAG",
                                      "GT",   "LT",   "GE",  "LE",  "EQ",   "NE",  "GTLT", "GELT",
                                      "GTLE", "GELE", "SGT", "SLT", "SGE",  "SLE", "SBTW", "SMAX",
                                      "SMIN", "MASK", "MISS", "BOOL", "AND", "OR",  "EOR",  "NOT",
                                      "DDX",  "DDY",  "JCBN", "UN",  "VN",  "UR",  "VR",   "DOT",
                                      "DIRN", "DIRR", "VECN", "VECR", "VESD", "ROT", "KNTV", "WNAN",
                                      "CROS", "KCRS", "DSUB", "LDF", "LAV", "NORM", "TANG", "NORMV",
                                      "TANGV", "CIRC", "MSFC", "RAD", "MRAD", "TNG", "MTNG", "GCIR", "GCWV"};

TEST(Catalogue, EveryNameOnceOnARoutineOfItsOwn) {
  const auto table = dg_detail::operator_table();
  ASSERT_EQ(table.size(), 162u);
  std::multiset<std::string> documented;
  for (const char* f : kFamilies)
    for (const std::string& w : words(f)) documented.insert(w);
  std::multiset<std::string> listed;
  std::set<const void*> routines;
  for (const auto& op : table) {
    listed.insert(std::string(op.name));
    const bool nary = op.name == "AND" || op.name == "OR" || op.name == "EOR";
    EXPECT_EQ(op.nary != nullptr, nary) << op.name;
    EXPECT_EQ(op.op != nullptr, !nary) << op.name;
    routines.insert(nary ? reinterpret_cast<const void*>(op.nary) : reinterpret_cast<const void*>(op.op));
    EXPECT_EQ(dg_detail::find_operator(op.name), &op) << op.name;
  }
  EXPECT_EQ(listed, documented);
  EXPECT_EQ(routines.size(), 162u);
  // Scalar family first: the 88th name is the last of it.
  EXPECT_EQ(table[87].name, "SGMN");
  EXPECT_EQ(table[88].name, "DIV");
  // The whole name, exactly.
  for (const char* name : {"AD", "ADDX", "add", "ADD ", "NORMVX", "NORMV2", "", "AN"})
    EXPECT_EQ(dg_detail::find_operator(name), nullptr) << name;
}

using NotAvailable = test::DiagTest;

TEST_F(NotAvailable, NamesWithoutTheirOperatorsSaySo) {
  field("TMPC", {10.0f});
  for (const auto& op : dg_detail::operator_table()) {
    const std::string name(op.name);
    const test::DiagResult r = eval(name + "(TMPC,TMPC)");
    if (kBuilt.count(name)) {
      EXPECT_NE(r.iret, DG_NOT_AVAILABLE) << name;
    } else {
      EXPECT_EQ(r.iret, DG_NOT_AVAILABLE) << name;
      EXPECT_EQ(r.errst, name);
    }
  }
}

}  // namespace
}  // namespace broma
