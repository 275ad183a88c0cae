/*
 * Holds the list of diagnostic functions to three accounts of itself: the operator table, the
 * names grouped by family and a list of sample requests. The first test compares the table with
 * the families and checks that each name finds its own entry and routine. The second checks that
 * the sample requests cover exactly the table's names. The third runs those requests on synthetic
 * fields, changing the setup between passes because map, graph and ensemble requests need
 * different ones. A new function therefore needs a table entry, a word in kFamilies, a row in
 * kReaches and a new total where 162 stands.
 */
#include <cmath>
#include <map>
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

using test::DiagPoint;
using test::DiagResult;

// Splits on whitespace of any length, and an empty text gives an empty list. The family strings
// rely on it: a lost space would join two names into one that the table does not list, and the
// comparison would fail.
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

TEST(Catalogue, EveryNameOnceOnARoutineOfItsOwn) {
  const auto table = dg_detail::operator_table();
  // ASSERT, because the checks further down index entries 87 and 88 and must not run on a shorter
  // table.
  ASSERT_EQ(table.size(), 162u);
  // A multiset keeps repeats, so a name written twice in the families but listed once in the table
  // still makes the comparison fail. A plain set would hide it.
  std::multiset<std::string> documented;
  for (const char* f : kFamilies)
    for (const std::string& w : words(f)) documented.insert(w);
  std::multiset<std::string> listed;
  // Addresses of both kinds of routine go into one set as plain pointers, so its size counts the
  // distinct ones. If two names shared a routine, 162 entries would give only 161.
  std::set<const void*> routines;
  for (const auto& op : table) {
    listed.insert(std::string(op.name));
    // These three accept a varying number of arguments and so have a routine of another signature.
    // The two checks below require exactly one of the pointers to be set, and the same flag then
    // picks the one to record.
    const bool nary = op.name == "AND" || op.name == "OR" || op.name == "EOR";
    EXPECT_EQ(op.nary != nullptr, nary) << op.name;
    EXPECT_EQ(op.op != nullptr, !nary) << op.name;
    routines.insert(nary ? reinterpret_cast<const void*>(op.nary) : reinterpret_cast<const void*>(op.op));
    // Compares addresses, not contents: the lookup must return the very entry being visited, so
    // operator_table() has to expose the storage that find_operator() searches and not a copy of
    // it.
    EXPECT_EQ(dg_detail::find_operator(op.name), &op) << op.name;
  }
  EXPECT_EQ(listed, documented);
  EXPECT_EQ(routines.size(), 162u);
  // Scalar family first: the 88th name is the last of it.
  EXPECT_EQ(table[87].name, "SGMN");
  // Indexes start at 0, so entry 87 is the 88th name and 162 - 88 = 74 entries remain from DIV
  // onwards.
  EXPECT_EQ(table[88].name, "DIV");
  // The whole name, exactly.
  for (const char* name : {"AD", "ADDX", "add", "ADD ", "NORMVX", "NORMV2", "", "AN"})
    EXPECT_EQ(dg_detail::find_operator(name), nullptr) << name;
}

// Every name of the language, reached through the diagnostic call with
// operands of its kinds: layers and time pairs where it takes them, vector
// results through UR, the cross-section line set, a graph grid for the
// graph coordinates and an ensemble entry for the ENS_ functions.
enum class Kind { function, operand, layer, ensemble };
// The setup a request needs. Each value is one pass of check(), so a new value also needs its own
// pass in the last test, or its rows would never be evaluated.
enum class Grid { map, graph, ensemble };

// One sample request. The name is used for counting and for failure messages, while only expr is
// evaluated. A name is unique only within its kind: STAB is both a function and an operand, and
// SMAX is both a function and an ensemble function.
struct Reach {
  Kind kind;
  const char* name;
  const char* expr;
  // Defaults to the map setup, so only the graph and ensemble rows have to name theirs.
  Grid grid = Grid::map;
};

// Arguments are chosen so that each request can be evaluated from the fields of map_fields() or
// from literals. ASIN and ACOS get 0.5 because the temperatures stored there lie mostly outside -1
// to 1, where the inverse functions are undefined. Functions with a vector result are wrapped in
// UR, which reduces them to the scalar grid a request returns. Within the function kind every
// operator must appear exactly once, but the order of the rows does not matter.
const Reach kReaches[] = {
    // Scalar family.
    {Kind::function, "MIXR", "MIXR(DWPC,PRES)"},
    {Kind::function, "THTA", "THTA(TMPC,PRES)"},
    {Kind::function, "THTE", "THTE(PRES,TMPC,DWPC)"},
    {Kind::function, "SM5S", "SM5S(TMPC)"},
    {Kind::function, "GWFS", "GWFS(TMPC,4)"},
    {Kind::function, "SM9S", "SM9S(TMPC)"},
    {Kind::function, "SAVS", "SAVS(TMPC)"},
    {Kind::function, "RELH", "RELH(TMPC,DWPC)"},
    {Kind::function, "DDEN", "DDEN(PRES,TMPC)"},
    {Kind::function, "STAB", "STAB(TMPC@850:700)"},
    {Kind::function, "DDT", "DDT(TMPC^230101/0600:230101/0000)"},
    {Kind::function, "AVG", "AVG(TMPC,DWPC)"},
    {Kind::function, "DDX", "DDX(TMPC)"},
    {Kind::function, "DDY", "DDY(TMPC)"},
    {Kind::function, "LAP", "LAP(HGHT)"},
    {Kind::function, "TDF", "TDF(TMPC^230101/0600:230101/0000)"},
    {Kind::function, "TAV", "TAV(TMPC^230101/0600:230101/0000)"},
    {Kind::function, "LDF", "LDF(TMPC@850:700)"},
    {Kind::function, "LAV", "LAV(TMPC@850:700)"},
    {Kind::function, "SUB", "SUB(TMPC,DWPC)"},
    {Kind::function, "ADD", "ADD(TMPC,DWPC)"},
    {Kind::function, "MUL", "MUL(TMPC,DWPC)"},
    {Kind::function, "QUO", "QUO(TMPC,DWPC)"},
    {Kind::function, "EXP", "EXP(TMPK,2)"},
    {Kind::function, "EXPI", "EXPI(TMPK,2)"},
    {Kind::function, "SQRT", "SQRT(TMPK)"},
    {Kind::function, "LN", "LN(TMPK)"},
    {Kind::function, "LOG", "LOG(TMPK)"},
    {Kind::function, "SIN", "SIN(TMPC)"},
    {Kind::function, "COS", "COS(TMPC)"},
    {Kind::function, "TAN", "TAN(TMPC)"},
    {Kind::function, "ASIN", "ASIN(0.5)"},
    {Kind::function, "ACOS", "ACOS(0.5)"},
    {Kind::function, "ATAN", "ATAN(TMPC)"},
    {Kind::function, "ATN2", "ATN2(TMPC,DWPC)"},
    {Kind::function, "KNTS", "KNTS(TMPC)"},
    {Kind::function, "ABS", "ABS(TMPC)"},
    {Kind::function, "XAV", "XAV(TMPC)"},
    {Kind::function, "YAV", "YAV(TMPC)"},
    {Kind::function, "XSUM", "XSUM(TMPC)"},
    {Kind::function, "YSUM", "YSUM(TMPC)"},
    {Kind::function, "THAN", "THAN(45)"},
    {Kind::function, "JCBN", "JCBN(TMPC,HGHT)"},
    {Kind::function, "HIGH", "HIGH(TMPC,1)"},
    {Kind::function, "LOWS", "LOWS(TMPC,1)"},
    {Kind::function, "POIS", "POIS(TMPC,HGHT)"},
    {Kind::function, "THWC", "THWC(PRES,TMPC,DWPC)"},
    {Kind::function, "TMWK", "TMWK(PRES,TMPK,MIXR)"},
    {Kind::function, "THES", "THES(PRES,TMPC)"},
    {Kind::function, "TMST", "TMST(THTE(PRES,TMPC,DWPC),PRES)"},
    {Kind::function, "BVSQ", "BVSQ(THTA@850:700)"},
    {Kind::function, "WNDX", "WNDX(10,2000,0.012,0.004)"},
    {Kind::function, "SLT", "SLT(TMPC,DWPC)"},
    {Kind::function, "SLE", "SLE(TMPC,DWPC)"},
    {Kind::function, "SGT", "SGT(TMPC,DWPC)"},
    {Kind::function, "SGE", "SGE(TMPC,DWPC)"},
    {Kind::function, "SBTW", "SBTW(TMPC,0,30)"},
    {Kind::function, "MASK", "MASK(TMPC,DWPC)"},
    {Kind::function, "BOOL", "BOOL(TMPC)"},
    {Kind::function, "NCDF", "NCDF(TMPC,10,5)"},
    {Kind::function, "INCD", "INCD(0.3,10,5)"},
    {Kind::function, "BNCDF", "BNCDF(TMPC,10,3,5)"},
    {Kind::function, "IBNCD", "IBNCD(0.3,10,3,5)"},
    {Kind::function, "SMAX", "SMAX(TMPC,DWPC)"},
    {Kind::function, "SMIN", "SMIN(TMPC,DWPC)"},
    {Kind::function, "PAUB", "PAUB(0.3,0.5,1)"},
    {Kind::function, "MISS", "MISS(TMPC,0)"},
    {Kind::function, "FOSB", "FOSB(TMPC,RELH,5)"},
    {Kind::function, "INT", "INT(TMPC)"},
    {Kind::function, "NINT", "NINT(TMPC)"},
    {Kind::function, "PLCL", "PLCL(PRES,TMPC,DWPC)"},
    {Kind::function, "TLCL", "TLCL(TMPC,DWPC)"},
    {Kind::function, "LT", "LT(TMPC,DWPC)"},
    {Kind::function, "LE", "LE(TMPC,DWPC)"},
    {Kind::function, "GT", "GT(TMPC,DWPC)"},
    {Kind::function, "GE", "GE(TMPC,DWPC)"},
    {Kind::function, "GTLT", "GTLT(TMPC,0,30)"},
    {Kind::function, "GELT", "GELT(TMPC,0,30)"},
    {Kind::function, "GTLE", "GTLE(TMPC,0,30)"},
    {Kind::function, "GELE", "GELE(TMPC,0,30)"},
    {Kind::function, "AND", "AND(TMPC,DWPC,1)"},
    {Kind::function, "OR", "OR(TMPC,DWPC)"},
    {Kind::function, "EOR", "EOR(TMPC,DWPC)"},
    {Kind::function, "EQ", "EQ(TMPC,DWPC,0.5)"},
    {Kind::function, "NE", "NE(TMPC,DWPC,0.5)"},
    {Kind::function, "NOT", "NOT(TMPC)"},
    {Kind::function, "SGMX", "SGMX(TMPC)"},
    {Kind::function, "SGMN", "SGMN(TMPC)"},
    // Vector family.
    {Kind::function, "DIV", "DIV(WW)"},
    {Kind::function, "DIVT", "DIVT(TMPC,WW)"},
    {Kind::function, "VOR", "VOR(WW)"},
    {Kind::function, "AVOR", "AVOR(WW)"},
    {Kind::function, "PVOR", "PVOR(THTA@850:700,WW@850:700)"},
    {Kind::function, "GEO", "UR(GEO(HGHT))"},
    {Kind::function, "AGE", "UR(AGE(HGHT))"},
    {Kind::function, "SM5V", "UR(SM5V(WW))"},
    {Kind::function, "GWFV", "UR(GWFV(WW,4))"},
    {Kind::function, "VAVS", "UR(VAVS(WW))"},
    {Kind::function, "GRAD", "UR(GRAD(TMPC))"},
    {Kind::function, "ADV", "ADV(TMPC,WW)"},
    {Kind::function, "NORM", "NORM(WW)"},
    {Kind::function, "RAD", "UR(RAD(WW,CLAT,CLON,270,5))"},
    {Kind::function, "MRAD", "MRAD(WW,CLAT,CLON,270,5)"},
    {Kind::function, "TNG", "UR(TNG(WW,CLAT,CLON,270,5))"},
    {Kind::function, "MTNG", "MTNG(WW,CLAT,CLON,270,5)"},
    {Kind::function, "TANG", "TANG(WW)"},
    {Kind::function, "NORMV", "UR(NORMV(WW))"},
    {Kind::function, "TANGV", "UR(TANGV(WW))"},
    {Kind::function, "CIRC", "UR(CIRC(WW,TMPC))"},
    {Kind::function, "ISAL", "UR(ISAL(HGHT^230101/0600:230101/0000))"},
    {Kind::function, "THRM", "UR(THRM(HGHT@850:700))"},
    {Kind::function, "SDIV", "SDIV(TMPC,WW)"},
    {Kind::function, "MDIV", "MDIV(WW@850:700)"},
    {Kind::function, "MSDV", "MSDV(TMPC@850:700,WW@850:700)"},
    {Kind::function, "SHR", "SHR(WW)"},
    {Kind::function, "STR", "STR(WW)"},
    {Kind::function, "DEF", "DEF(WW)"},
    {Kind::function, "INAD", "UR(INAD(WW,WW))"},
    {Kind::function, "ROSS", "ROSS(WW,WW)"},
    {Kind::function, "RICH", "RICH(WW@850:700)"},
    {Kind::function, "FRNT", "FRNT(THTA,WW)"},
    {Kind::function, "VLAV", "UR(VLAV(WW@850:700))"},
    {Kind::function, "VLDF", "UR(VLDF(WW@850:700))"},
    {Kind::function, "LTRN", "UR(LTRN(TMPC@850:700,WW@850:700))"},
    {Kind::function, "UN", "UN(WW)"},
    {Kind::function, "VN", "VN(WW)"},
    {Kind::function, "UR", "UR(WW)"},
    {Kind::function, "VR", "VR(WW)"},
    {Kind::function, "DOT", "DOT(WW,WW)"},
    {Kind::function, "MAG", "MAG(WW)"},
    {Kind::function, "DIRN", "DIRN(WW)"},
    {Kind::function, "DIRR", "DIRR(WW)"},
    {Kind::function, "VECN", "UR(VECN(TMPC,DWPC))"},
    {Kind::function, "VECR", "UR(VECR(TMPC,DWPC))"},
    {Kind::function, "VESD", "UR(VESD(10,270))"},
    {Kind::function, "VSUB", "UR(VSUB(WW,WW))"},
    {Kind::function, "VADD", "UR(VADD(WW,WW))"},
    {Kind::function, "VMUL", "UR(VMUL(WW,WW))"},
    {Kind::function, "SMUL", "UR(SMUL(TMPC,WW))"},
    {Kind::function, "VQUO", "UR(VQUO(WW,WW))"},
    {Kind::function, "SQUO", "UR(SQUO(TMPC,WW))"},
    {Kind::function, "ROT", "UR(ROT(30,WW))"},
    {Kind::function, "KNTV", "UR(KNTV(WW))"},
    {Kind::function, "WNAN", "UR(WNAN(30))"},
    {Kind::function, "MSFC", "MSFC(WW)"},
    {Kind::function, "CROS", "CROS(WW,WW)"},
    {Kind::function, "KCRS", "UR(KCRS(WW))"},
    {Kind::function, "DVDX", "UR(DVDX(WW))"},
    {Kind::function, "DVDY", "UR(DVDY(WW))"},
    {Kind::function, "VASV", "UR(VASV(WW,WW))"},
    {Kind::function, "QVEC", "UR(QVEC(THTA,WW))"},
    {Kind::function, "QVCL", "UR(QVCL(THTA@850:700,WW@850:700))"},
    {Kind::function, "WSHR", "WSHR(WW@850:700)"},
    {Kind::function, "VLT", "UR(VLT(WW,5))"},
    {Kind::function, "VLE", "UR(VLE(WW,5))"},
    {Kind::function, "VGT", "UR(VGT(WW,5))"},
    {Kind::function, "VGE", "UR(VGE(WW,5))"},
    {Kind::function, "VBTW", "UR(VBTW(WW,2,20))"},
    {Kind::function, "VMSK", "UR(VMSK(WW,TMPC))"},
    {Kind::function, "DSUB", "DSUB(WW,WW)"},
    {Kind::function, "GCIR", "UR(GCIR(CLAT,CLON))"},
    {Kind::function, "GCWV", "UR(GCWV(CLAT,CLON,TMPC))"},
    // Operand names the fetch turns into calls of the operators and fillers.
    {Kind::operand, "MASS", "MASS@850:700"},
    {Kind::operand, "STAB", "STAB@850:700"},
    {Kind::operand, "CORL", "CORL"},
    {Kind::operand, "BETA", "BETA"},
    {Kind::operand, "XVAL", "XVAL", Grid::graph},
    {Kind::operand, "YVAL", "YVAL", Grid::graph},
    {Kind::operand, "IGPT", "IGPT"},
    {Kind::operand, "JGPT", "JGPT"},
    {Kind::operand, "GEO", "UR(GEO)"},
    {Kind::operand, "AGE", "UR(AGE)"},
    {Kind::operand, "ISAL", "UR(ISAL^230101/0600:230101/0000)"},
    {Kind::operand, "THRM", "UR(THRM@850:700)"},
    // The pre-passes' functions.
    {Kind::layer, "SWTM", "LYR_SWTM(TMPC|1000;850;700)"},
    {Kind::layer, "MXMN", "LYR_MXMN(TMPC&MXVAL|1000;850;700)"},
    {Kind::layer, "FVONISFC", "LYR_FVONISFC(PRES&TMPC&5&1&HGHT|1000;850;700;500)"},
    {Kind::ensemble, "SAVG", "ENS_SAVG(TMPC)", Grid::ensemble},
    {Kind::ensemble, "PROB", "ENS_PROB(GT(TMPC,0))", Grid::ensemble},
    {Kind::ensemble, "SSUM", "ENS_SSUM(TMPC)", Grid::ensemble},
    {Kind::ensemble, "VAVG", "UR(ENS_VAVG(WW))", Grid::ensemble},
    {Kind::ensemble, "SSPRD", "ENS_SSPRD(TMPC)", Grid::ensemble},
    {Kind::ensemble, "VSPRD", "ENS_VSPRD(WW)", Grid::ensemble},
    {Kind::ensemble, "SMAX", "ENS_SMAX(TMPC)", Grid::ensemble},
    {Kind::ensemble, "SMIN", "ENS_SMIN(TMPC)", Grid::ensemble},
    {Kind::ensemble, "SRNG", "ENS_SRNG(TMPC)", Grid::ensemble},
    {Kind::ensemble, "PRCNTL", "ENS_PRCNTL(TMPC&50)", Grid::ensemble},
    {Kind::ensemble, "MODE", "ENS_MODE(TMPC)", Grid::ensemble},
    {Kind::ensemble, "CPRB", "ENS_CPRB(TMPC&10)", Grid::ensemble},
    {Kind::ensemble, "CVAL", "ENS_CVAL(TMPC&0.5)", Grid::ensemble},
    {Kind::ensemble, "SWSPRD", "ENS_SWSPRD(TMPC)", Grid::ensemble},
    {Kind::ensemble, "VWSPRD", "ENS_VWSPRD(WW)", Grid::ensemble},
};

// Evaluates nothing: it only proves that the list is complete, so that the run over it in the last
// test can stand for the whole language.
TEST(Catalogue, TheTableReachesEveryName) {
  std::multiset<std::string> functions;
  std::map<Kind, int> counts;
  for (const Reach& r : kReaches) {
    ++counts[r.kind];
    // Only this kind is compared with the operator table. The other kinds have no table here to be
    // compared with, so they are guarded by the fixed counts below, which must change when a row
    // is added or removed.
    if (r.kind == Kind::function) functions.insert(r.name);
  }
  std::multiset<std::string> listed;
  for (const auto& op : dg_detail::operator_table()) listed.insert(std::string(op.name));
  // Fails for an operator without a sample request, for a request whose name is not in the table
  // and for a name that has two function rows.
  EXPECT_EQ(functions, listed);
  EXPECT_EQ(counts[Kind::operand], 12);
  EXPECT_EQ(counts[Kind::layer], 3);
  EXPECT_EQ(counts[Kind::ensemble], 15);
}

// Supplies the two setups and the loop over the requests. A setup has to be complete before
// check() is called, since check() prepares nothing itself.
class EveryName : public test::DiagTest {
 protected:
  // Fields on four pressure levels and, at 500, a second time; the wind
  // WW as its pair of components, the file's wind, a centre, and the
  // cross-section line.
  void map_fields() {
    navigation(test::ced_nav(6, 5, 30.0f, -100.0f, 38.0f, -90.0f));
    for (int p : {1000, 850, 700, 500}) {
      const test::DiagAt at{p};
      // Pressure distance from the 1000 level: 0, 150, 300 and 500 for the four levels. The
      // formulas below use it to make fields vary with height, so that layer differences are not
      // all zero.
      const float rise = static_cast<float>(1000 - p);
      const auto t = [rise](const DiagPoint& q) { return 15.0f - 0.06f * rise + 0.3f * q.i - 0.2f * q.j; };
      field("TMPC", t, at);
      // Five degrees below the temperature at every point, so the dew point never exceeds it and
      // the moisture functions get a possible pair.
      field("DWPC", [t](const DiagPoint& q) { return t(q) - 5.0f; }, at);
      field("TMPK", [t](const DiagPoint& q) { return t(q) + 273.15f; }, at);
      // Potential temperature derived from the same temperature. Without the i and j terms it is
      // about 292.4 at 850 and 299.1 at 700, so it rises with height and the layer used by BVSQ
      // and PVOR is stable.
      field("THTA", [t, p](const DiagPoint& q) {
        return (t(q) + 273.15f) * static_cast<float>(std::pow(1000.0 / p, 0.2857143));
      }, at);
      field("PRES", {static_cast<float>(p)}, at);
      // Slopes in both directions, because the geostrophic functions need a height gradient.
      // Between 850 and 700 the height grows from 1350 to 2700 plus the slope terms, which gives
      // the layer functions a real thickness.
      field("HGHT", [rise](const DiagPoint& q) { return 9.0f * rise + 10.0f * q.i + 20.0f * q.j; }, at);
      field("MIXR", {0.008f}, at);
      field("RELH", {60.0f}, at);
      // The only wind component that changes with height: from 850 to 700 it grows by 0.01 * 150 =
      // 1.5. Without this shear the Richardson number in RICH would have a zero divisor.
      field("UWW", [rise](const DiagPoint& q) { return 5.0f + q.i + 0.01f * rise; }, at);
      field("VWW", [](const DiagPoint& q) { return 3.0f + static_cast<float>(q.j); }, at);
      // A second wind beside WW. AGE(HGHT) names no wind in its request, yet an ageostrophic wind
      // is the difference between an actual wind and the geostrophic one.
      field("UREL", {6.0f}, at);
      field("VREL", {4.0f}, at);
    }
    // Only TMPC and HGHT are stored again, since the requests with a time pair use no other field.
    // A new request pairing times of another field needs that field here too.
    const test::DiagAt later{500, "230101/0600"};
    field("TMPC", [](const DiagPoint& q) { return -10.0f + 0.2f * q.i; }, later);
    field("HGHT", [](const DiagPoint& q) { return 5500.0f + 12.0f * q.i + 25.0f * q.j; }, later);
    // The middle of the navigated area, whose corners are 30, -100 and 38, -90, so the circles and
    // radial winds are centred inside the grid.
    field("CLAT", {34.0f});
    field("CLON", {-95.0f});
    ready();
    // The line is set directly in shared state, as no request string carries it. It has to be in
    // place before check() runs.
    _dgovec.ornang = 0.5f;
    _dgorig.orgxpt = 3.0f;
    _dgorig.orgypt = 3.0f;
  }
  void graph_fields() {
    // Takes the place of the map navigation with a small linear graph of 4 by 3 points. The map
    // requests cannot be relied on after this until map_fields() has run again.
    test::GridNav graph;
    graph.type = 3.0f;
    graph.proj = "LIN";
    graph.kx = 4;
    graph.ky = 3;
    graph.lat1 = 0;
    graph.lon1 = 0;
    graph.lat2 = 30;
    graph.lon2 = 20;
    navigation(graph);
    // XVAL and YVAL name no field of their own; this one gives the file a grid under the graph
    // navigation.
    field("TMPC", {1.0f});
  }
  // Looks at the status alone, not at the values, which is enough to show that a name is reached
  // with operands it accepts. A failure does not end the loop, so one run reports every request
  // that fails.
  void check(Grid grid) {
    for (const Reach& r : kReaches) {
      if (r.grid != grid) continue;
      const DiagResult got = eval(r.expr);
      EXPECT_EQ(got.iret, 0) << r.name << ": " << r.expr << " " << got.errst;
    }
  }
};

// The order matters, because each setup replaces the one before it and check() uses whatever is
// current.
TEST_F(EveryName, EachOnItsOwnRoutineThroughTheRequest) {
  map_fields();
  check(Grid::map);
  graph_fields();
  check(Grid::graph);
  // Brings back the map navigation and fields that the graph setup displaced, since the ensemble
  // requests read TMPC and WW.
  map_fields();
  // Comes last, so that the plain map requests have already been evaluated without ensemble
  // members.
  members(2);
  check(Grid::ensemble);
}

}  // namespace
}  // namespace broma
