/*
 * Runs the readers of the conversion-rule table and the parameter-flag table on small tables
 * written by the tests, and compares the arrays, count, status and printed messages they hand
 * back. Rules and Flags own the output arrays of a reader, and their read() calls it with stdout
 * captured into out. A test writes the table first, then calls read(), then looks at the members,
 * which the next read() on the same object overwrites. The last test stands apart and looks up the
 * message texts of the status numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "tb_fixture.h"
#include "zavlib/tb/tb.h"

namespace broma {
namespace {

// The engine's arrays: 4-character parameter names, 8-character functions.
struct Rules {
  // The input names lie flat in prmin, four to a rule, so rule n owns elements 4n to 4n+3. For n =
  // 400 that makes 1600 fields.
  explicit Rules(std::size_t n) : parms(fields(n, 4)), funcs(fields(n, 8)), prmin(fields(4 * n, 4)) {}
  std::vector<std::string> parms, funcs, prmin;
  // Neither -1 nor 99 is an expected result, so a reader that leaves its count or status unset is
  // noticed.
  int nfunc = -1;
  int iret = 99;
  std::string out;
  // maxfnc is passed apart from the array sizes, so a test can claim more room than there is.
  void read(const std::string& table, int maxfnc) {
    out = test::capture_stdout(
        [&] { tb_pcnv_(field(table, 72), maxfnc, nfunc, parms, funcs, prmin, iret); });
  }
  // Blanks are kept, so the padding is compared too: the first rule of RuleForms reads
  // "TMPF=PR_TMCF (TMPC,    ,    ,    )".
  std::string entry(std::size_t n) const {
    std::string e = parms[n] + "=" + funcs[n] + "(";
    for (std::size_t k = 0; k < 4; ++k) e += prmin[4 * n + k] + (k < 3 ? "," : ")");
    return e;
  }
};

// An entry as Rules::entry shows it.
std::string rule(const char* out, const char* func, const char* a = "", const char* b = "",
                 const char* c = "", const char* d = "") {
  return field(out, 4) + "=" + field(func, 8) + "(" + field(a, 4) + "," + field(b, 4) + "," +
         field(c, 4) + "," + field(d, 4) + ")";
}

using ConversionTables = test::TbTables;

TEST_F(ConversionTables, RuleForms) {
  table("parms", "pcconv.tbl",
        "! conversion rules\n"
        "TMPF = PR_TMCF ( TMPC )\n"
        "TMPF=PR_TMCF(TMPC)\n"
        "DWPF=PR_TMCF(DWPC)   ! from C, to F\n"
        "FOUR=PR_FOUR(A,B,C,D)\n"
        "FIVE=PR_FIVE(A,B,C,D,E)\n"
        "NOEQUALS PR_X(A)\n"
        "NOPAREN=PR_X\n"
        "NOCLOSE=PR_X(A,B\n"
        "  !LED=PR_X(A)\n"  // only column 1 makes a comment
        "NONE=PR_NONE()\n"
        "TOOLONGNAME=VERYLONGFUNCTION(INPUTLONG,X)\n"
        "tmpk=pr_tmck(tmpc)\n"
        "\tTAB\t=\tPR_T\t(\tA\t)\n" +
            std::string(72, ' ') + "LATE=F(A)\n"  // the ")" lies beyond column 80
            "LAST=PR_LAST(A)\n");
  Rules r(400);
  r.read("pcconv.tbl", 400);
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> want = {
      rule("TMPF", "PR_TMCF", "TMPC"), rule("TMPF", "PR_TMCF", "TMPC"),
      rule("DWPF", "PR_TMCF", "DWPC"), rule("FOUR", "PR_FOUR", "A", "B", "C", "D"),
      rule("!LED", "PR_X", "A"),       rule("NONE", "PR_NONE"),
      rule("TOOL", "VERYLONG", "INPU", "X"),  // names cut to the caller's fields
      rule("tmpk", "pr_tmck", "tmpc"), rule("TAB", "PR_T", "A"),
      rule("LAST", "PR_LAST", "A"),
  };
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.entry(i), want[i]) << i;
  EXPECT_TRUE(pool_free());
}

TEST_F(ConversionTables, TooManyRules) {
  std::string text;
  // One rule more than the arrays hold. P401 is the one dropped, and the status stays 0, so only
  // the printed message tells of it.
  for (int i = 1; i <= 401; ++i) text += strformat("P%03d=PR_F(X%03d)\n", i, i);
  table("parms", "pcconv.tbl", text);
  Rules r(400);
  r.read("pcconv.tbl", 400);
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.nfunc, 400);
  EXPECT_EQ(count(r.out, "[TB -6]"), 1);
  EXPECT_EQ(r.out, " [TB -6]\n");
  EXPECT_EQ(r.entry(399), rule("P400", "PR_F", "X400"));
  EXPECT_TRUE(pool_free());

  // Never past the caller's arrays, whatever maxfnc says.
  Rules small(3);
  // Here 398 rules do not fit, yet the message still comes once.
  small.read("pcconv.tbl", 400);
  EXPECT_EQ(small.nfunc, 3);
  EXPECT_EQ(count(small.out, "[TB -6]"), 1);
}

// The status tells the cases apart: TB_END for no file, TB_FOUR_NUMBERS for a file without a data
// line, and 0 for a data line that holds no rule.
TEST_F(ConversionTables, MissingOrEmptyTableIsToldApart) {
  Rules r(10);
  r.read("pcconv.tbl", 10);
  EXPECT_EQ(r.iret, TB_END);  // missing
  EXPECT_EQ(r.nfunc, 0);
  EXPECT_EQ(r.out, " [FL -1] pcconv.tbl\n");
  table("parms", "pcconv.tbl", "! comments only\n");
  r.read("pcconv.tbl", 10);
  EXPECT_EQ(r.iret, TB_FOUR_NUMBERS);  // no data line
  table("parms", "pcconv.tbl", "not a rule\n");
  r.read("pcconv.tbl", 10);
  EXPECT_EQ(r.iret, 0);  // read, and empty
  EXPECT_EQ(r.nfunc, 0);
  EXPECT_TRUE(pool_free());
}

// A flag line: 4-character name, two skipped columns, four 6-column flags.
std::string flags(const char* name, const char* f1, const char* f2, const char* f3,
                  const char* f4) {
  // The flags start in columns 7, 13, 19 and 25. The format pads a short text but does not cut a
  // long one, which would shift the flags after it.
  return strformat("%-4s  %-6s%-6s%-6s%-6s\n", name, f1, f2, f3, f4);
}

struct Flags {
  explicit Flags(std::size_t n) : parms(fields(n, 4)) {}
  std::vector<std::string> parms;
  // The arrays are fixed at 400 and cut to parms.size() by first(), so n must not exceed 400. A
  // std::vector<bool> would not do, since its packed bits cannot be viewed as a span of bool.
  std::array<bool, 400> chr{}, intp{}, ext{}, ang{};
  int nparms = -1;
  int iret = 99;
  std::string out;
  void read(int maxprm) {
    out = test::capture_stdout([&] {
      tb_prmt_(maxprm, nparms, parms, std::span(chr).first(parms.size()),
               std::span(intp).first(parms.size()), std::span(ext).first(parms.size()),
               std::span(ang).first(parms.size()), iret);
    });
  }
};

TEST_F(ConversionTables, ParameterFlags) {
  // The comment line before the first entry is passed over, while the one after STID ends the
  // table, so AFTR is not read and the count is 3. DRCT shows that leading blanks, a point and
  // lower case are accepted in a flag.
  table("parms", "prmflg.tbl",
        "! name  chr   int   ext   ang\n" + flags("TMPC", "F", "T", "F", "F") +
            flags("DRCT", "  .F", " .T", "f", " .t") + flags("STID", "T", "F", "F", "F") +
            "! a comment ends the table\n" + flags("AFTR", "T", "T", "T", "T"));
  Flags f(400);
  f.read(400);
  EXPECT_EQ(f.iret, 0);
  ASSERT_EQ(f.nparms, 3);
  const struct {
    const char* name;
    bool chr, intp, ext, ang;
  } want[] = {{"TMPC", false, true, false, false},
              {"DRCT", false, true, false, true},
              {"STID", true, false, false, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.parms[i], want[i].name);
    EXPECT_EQ(f.chr[i], want[i].chr) << i;
    EXPECT_EQ(f.intp[i], want[i].intp) << i;
    EXPECT_EQ(f.ext[i], want[i].ext) << i;
    EXPECT_EQ(f.ang[i], want[i].ang) << i;
  }

  // Each text follows one good TMPC line, so a count of 1 means that the line ended the table and
  // 2 that it was accepted.
  const struct {
    std::string bad;
    int nparms;
  } ends[] = {
      {flags("BLNK", "T", "", "T", "T"), 1},        // a blank flag field
      {flags("OTHR", "T", "X", "T", "T"), 1},       // another first character
      {"SHRT  T     T\n", 1},                       // the rest of a short line is blank
      {flags("GOOD", "TRUE", ".FALSE", "T", "F"), 2},  // the rest of a field is ignored
  };
  for (const auto& e : ends) {
    table("parms", "prmflg.tbl", flags("TMPC", "F", "T", "F", "F") + e.bad);
    f.read(400);
    EXPECT_EQ(f.nparms, e.nparms) << e.bad;
    EXPECT_EQ(f.out, "");
  }

  // One entry too many: one message, the entries before it stay.
  table("parms", "prmflg.tbl",
        flags("AAAA", "F", "T", "F", "F") + flags("BBBB", "F", "T", "F", "F") +
            flags("CCCC", "F", "T", "F", "F"));
  // Here maxprm is the limit, not the arrays, which have room for 400.
  f.read(2);
  EXPECT_EQ(f.nparms, 2);
  EXPECT_EQ(f.out, " [TB -7]\n");
  EXPECT_TRUE(pool_free());
}

TEST_F(ConversionTables, MissingFlagTable) {
  Flags f(10);
  f.read(10);
  EXPECT_EQ(f.iret, TB_END);
  EXPECT_EQ(f.nparms, 0);
  EXPECT_EQ(f.out, " [FL -1] prmflg.tbl\n");
}

// Every number the table readers report under "TB" has a text in the
// installed message file.
TEST_F(ConversionTables, InstalledMessagesCoverTheNumbers) {
  test::ScopedEnv zaverr("ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages");
  // The list is kept by hand, so a new TB number is covered only once it is added here.
  for (int num : {TB_SIZE_NOT_FOUND, TB_PRODUCT_NOT_FOUND, TB_LINE_SKIPPED, TB_END, TB_BAD_LINE,
                  TB_AREA_NOT_FOUND, TB_TOO_MANY_RULES, TB_TOO_MANY, TB_FOUR_NUMBERS, TB_BAD_BOUNDS,
                  TB_NO_GEOG_TABLE, TB_UNKNOWN_SOURCE}) {
    std::string msg(128, ' ');
    int iret = 99;
    er_mmsg_("TB", num, "x", false, msg, iret);
    EXPECT_EQ(iret, 0) << num;
  }
}

}  // namespace
}  // namespace broma
