/*
 * Tests the grid slot store and the operand stack through their global records. Slots are claimed
 * with dg_nxts or dg_nxtv for the level that dg_ssub opened, and dg_esub closes that level, frees
 * its slots and can hand a result to the level outside. Further tests cover finding stored grids
 * by header or name, naming results, reusing cached grids, refusing bad numbers and long texts,
 * and start-up. Slot numbers count from 1 while the arrays of _dggrid count from 0, hence the many
 * num - 1.
 */
#include <functional>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dl/dl.h"

namespace broma {
namespace {

using Store = test::DgTest;
using test::has_array;
using test::name_of;
using test::owner_of;
using test::stored;

// Claims one slot for the current level and returns its number. A failed expectation is recorded
// but does not stop the caller, which then goes on with whatever number came back.
int claim() {
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  EXPECT_EQ(iret, 0);
  return num;
}

// Opens a level and returns its number; the first one opened on a fresh state is 1, since level 0
// is the state with none open.
int opened_level() {
  int iret = 0;
  dg_ssub(iret);
  return _dggrid.isubid;
}

// Runs over the whole table rather than up to maxdgg, so it also works in the scenario that sets
// maxdgg to 0.
int count_owned() {
  int n = 0;
  for (int i = 0; i < kDgMaxGrids; ++i) n += _dggrid.iusesv[i] != 0;
  return n;
}

struct Scenario {
  const char* name;
  std::function<void()> run;
};

const Scenario kSlotScenarios[] = {
    {"no internal grid: nothing claimed",
     [] {
       // With maxdgg at 0 there is no slot to search. The 7 in num shows that the refusal itself
       // writes the 0.
       _dggrid.maxdgg = 0;
       int num = 7, iret = 0;
       const std::string said = test::capture_stdout([&] { dg_nxts(num, iret); });
       EXPECT_EQ(iret, DG_NO_SLOT);
       EXPECT_EQ(num, 0);
       EXPECT_EQ(count_owned(), 0);
       EXPECT_NE(said.find("[DG -10]"), std::string::npos) << said;
     }},
    {"80 claims, an 81st refused, one handed on",
     [] {
       // Two levels are needed: a slot handed on from level 1 would go to level 0, where it counts
       // as unowned, and the count of 1 below could not show it.
       opened_level();
       const int level = opened_level();
       std::vector<int> nums;
       for (int k = 0; k < kDgMaxGrids; ++k) nums.push_back(claim());
       EXPECT_EQ(nums.front(), 1);
       EXPECT_EQ(nums.back(), 80);
       int num = 0, iret = 0;
       const std::string said = test::capture_stdout([&] { dg_nxts(num, iret); });
       EXPECT_EQ(iret, DG_NO_SLOT);
       EXPECT_EQ(num, 0);
       EXPECT_NE(said.find("No free grid slot is left"), std::string::npos) << said;
       // Slot 17 passes from level 2 to level 1 while the other 79 are freed. Slot 16, which is
       // dgg[15], stands for those.
       dg_esub(17, 0, 0, 0, iret);
       EXPECT_EQ(iret, 0);
       EXPECT_EQ(_dggrid.isubid, level - 1);
       EXPECT_EQ(owner_of(17), level - 1);
       EXPECT_EQ(count_owned(), 1);
       EXPECT_FALSE(has_array(16));
       EXPECT_EQ(_dggrid.dgg[15].size, 0);
     }},
    {"a vector with one free slot keeps its u slot",
     [] {
       opened_level();
       // 79 claims leave only slot 80. The u component takes it, the v component finds nothing,
       // and the error status does not undo the u claim.
       for (int k = 0; k < kDgMaxGrids - 1; ++k) claim();
       int numu = 0, numv = 0, iret = 0;
       test::capture_stdout([&] { dg_nxtv(numu, numv, iret); });
       EXPECT_EQ(iret, DG_NO_SLOT);
       EXPECT_EQ(numu, 80);
       EXPECT_EQ(numv, 0);
       EXPECT_EQ(owner_of(80), 1);
     }},
    {"a free slot with an array of another size",
     [] {
       const int num = claim();  // level 0: free again at once, array kept
       EXPECT_TRUE(has_array(num));
       // The array kept by the first claim was made for the old kxyd. Setting the cursor back to 0
       // makes the search start again at slot 1, where the sizes now differ.
       _dgfile.kxyd = 4;
       _dggrid.idglst = 0;
       int got = 9, iret = 0;
       test::capture_stdout([&] { dg_nxts(got, iret); });
       EXPECT_EQ(iret, DG_NO_SLOT);
       EXPECT_EQ(got, 0);
       EXPECT_EQ(_dgerr.errst.view(), "Grid size mismatch");
     }},
    {"the cursor hands a released slot out last",
     [] {
       opened_level();
       const int a = claim();
       int iret = 0;
       // The search goes on after the last slot handed out, so slot 1, though free again, is
       // passed over for slot 2.
       dg_frig(a, iret);
       EXPECT_EQ(claim(), a + 1);
     }},
    {"four zeros free enclosing levels' slots but not a saved one",
     [] {
       opened_level();
       const int outer = claim();
       const int saved = claim();
       _dggrid.savflg[saved - 1] = 1;
       opened_level();
       const int inner = claim();
       int iret = 0;
       // outer belongs to level 1 and inner to level 2. Closing level 2 without a result clears
       // both, and savflg alone keeps the third slot.
       dg_esub(0, 0, 0, 0, iret);
       EXPECT_FALSE(has_array(outer));
       EXPECT_FALSE(has_array(inner));
       EXPECT_TRUE(has_array(saved));
       EXPECT_EQ(_dggrid.savflg[saved - 1], 1);
     }},
    {"one close too many",
     [] {
       int iret = 0;
       // The refused close leaves the level at 0 instead of moving it to -1.
       dg_esub(0, 0, 0, 0, iret);
       EXPECT_EQ(iret, DG_LEVEL_BELOW_ZERO);
       EXPECT_EQ(_dggrid.isubid, 0);
     }},
    {"a saved slot stays out of the search",
     [] {
       opened_level();
       const int saved = claim();
       _dggrid.savflg[saved - 1] = 1;
       // Owner 0 makes the slot look free, and the cursor stands just before it, so savflg is the
       // only thing that makes the search go on to the next slot.
       _dggrid.iusesv[saved - 1] = 0;
       _dggrid.idglst = saved - 1;
       EXPECT_EQ(claim(), saved + 1);
     }},
};

TEST_F(Store, SlotsAndLevels) {
  for (const Scenario& s : kSlotScenarios) {
    SCOPED_TRACE(s.name);
    // Starts each scenario afresh. The scenarios change maxdgg, kxyd and the cursor and leave
    // slots claimed, which would otherwise spoil the next one.
    SetUp();
    s.run();
  }
}

TEST_F(Store, FreedSlotKeepsItsMemoryUntilAllAreDropped) {
  opened_level();
  const int num = claim();
  const float* before = _dggrid.dgg[num - 1].grid;
  int iret = 0;
  // Freeing clears the visible pointer and size but keeps the memory with the slot. The next claim
  // of the same slot, forced by moving the cursor back, must return the same address; dg_fall_
  // gives the memory up as well.
  dg_frig(num, iret);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dggrid.dgg[num - 1].size, 0);
  _dggrid.idglst = num - 1;
  EXPECT_EQ(claim(), num);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, before);  // no new allocation
  dg_fall_(iret);
  EXPECT_EQ(_dggrid.dgg[num - 1].grid, nullptr);
  EXPECT_EQ(_dggrid.dgg[num - 1].spare.size(), 0u);
  EXPECT_EQ(count_owned(), 0);
}

TEST_F(Store, NewArraySizeBelowOne) {
  DgSlotMemory a;
  int iret = 0;
  // A size of 0 is refused at two depths: dg_newg reports DG_NO_MEMORY, while dg_nxts, taking the
  // size from kxyd, reports DG_NO_ARRAY and leaves no slot owned.
  dg_newg(0, a, iret);
  EXPECT_EQ(iret, DG_NO_MEMORY);
  _dgfile.kxyd = 0;
  int num = 0;
  opened_level();
  dg_nxts(num, iret);
  EXPECT_EQ(iret, DG_NO_ARRAY);
  EXPECT_EQ(count_owned(), 0);
}

TEST_F(Store, FindsStoredScalars) {
  opened_level();
  const int unsaved = stored("TMPK", 1.0f);
  _nfile.mbrnum[0] = 0;
  struct Probe {
    const char* what;
    const char* time1;
    int level1, level2, ivcord, idlun, member;
    bool found;
  };
  // The first row repeats the header that stored gives by default; each later row changes one
  // item, so a false match points to the item that was not compared.
  const Probe probes[] = {
      {"identical", "230101/0000", 500, -1, 1, 1, 0, true},
      {"other time", "230101/0600", 500, -1, 1, 1, 0, false},
      {"other level", "230101/0000", 700, -1, 1, 1, 0, false},
      {"a layer", "230101/0000", 500, 300, 1, 1, 0, false},
      {"other coordinate", "230101/0000", 500, -1, 2, 1, 0, false},
      {"other file", "230101/0000", 500, -1, 1, 2, 0, false},
      {"other member", "230101/0000", 500, -1, 1, 1, 3, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    // dg_fnds takes no file or member argument, so the probe sets them in the records. The member
    // sits at idlun - 1: file 2 uses mbrnum[1].
    _dgfile.idlun = p.idlun;
    _nfile.mbrnum[static_cast<std::size_t>(p.idlun - 1)] = p.member;
    std::string gfunc = "TMPK";
    int ignum = -1, iret = 0;
    dg_fnds(p.time1, "", p.level1, p.level2, p.ivcord, gfunc, ignum, iret);
    EXPECT_EQ(ignum, p.found ? unsaved : 0);
    // A hit blanks the name and returns the slot; a miss returns 0 and leaves the name for the
    // caller to compute.
    EXPECT_EQ(gfunc, p.found ? "" : "TMPK");
    _nfile.mbrnum = {};
  }

  // Saved under a name: found with any header; an unowned one is claimed
  // and the top entry resolved.
  const int saved = stored("TSAV", 2.0f, "220101/0000", 850, -1, 2, 3);
  _dggrid.savflg[saved - 1] = 1;
  _dggrid.iusesv[saved - 1] = 0;
  int iret = 0;
  dg_ssub(iret);
  // Slot 1 is pushed only to create an entry, which is then overwritten with the name TSAV and
  // number 0, an operand still to be resolved.
  dg_puts(1, iret);
  dg_rpls("TSAV", 0, iret);
  _dgfile.idlun = 2;
  std::string gfunc = "TSAV";
  int ignum = 0;
  // Time, level and coordinate all differ from the stored header, so only the saved name can lead
  // to the slot.
  dg_fnds("990101/0000", "", 1000, -1, 3, gfunc, ignum, iret);
  EXPECT_EQ(ignum, saved);
  EXPECT_EQ(gfunc, "");
  EXPECT_EQ(owner_of(saved), _dggrid.isubid);
  EXPECT_EQ(_dgstck.stack[0].view(), "");
  EXPECT_EQ(_dgstck.istack[0], saved);
}

TEST_F(Store, FindsObservedWindAsWnd) {
  opened_level();
  stored("TMPK", 0.0f);
  const int u = stored("UOBS", 3.0f);
  const int v = stored("VOBS", 4.0f);
  int iret = 0;
  dg_puts(1, iret);
  dg_rplv("WND", 0, 0, iret);
  std::string gvect = "WND";
  int ignumu = 0, ignumv = 0;
  // WND is not stored under that name: the lookup has to turn it into the pair UOBS and VOBS.
  dg_fndv("230101/0000", "", 500, -1, 1, gvect, ignumu, ignumv, iret);
  EXPECT_EQ(ignumu, u);
  EXPECT_EQ(ignumv, v);
  EXPECT_EQ(gvect, "");
  // A vector sits in one stack number as u times 100 plus v, so slots 3 and 4 would give 304.
  EXPECT_EQ(_dgstck.istack[0], u * 100 + v);

  // Nothing is stored for GEO, so both numbers come back 0 and the name stays.
  gvect = "GEO";
  dg_fndv("230101/0000", "", 500, -1, 1, gvect, ignumu, ignumv, iret);
  EXPECT_EQ(ignumu, 0);
  EXPECT_EQ(ignumv, 0);
  EXPECT_EQ(gvect, "GEO");
}

TEST_F(Store, ResultHeaders) {
  opened_level();
  const int a = stored("TMPK", 1.0f, "230101/0000", 500, -1, 1);
  const int b = stored("TMPK", 2.0f, "230101/0600", 700, -1, 2);
  std::string time1, time2, parm;
  int level1 = 0, level2 = 0, ivcord = 0, iret = 0;
  // The first operand gives the first time, the first level and the coordinate; the second gives
  // the second time and level because they differ. The shared name TMPK appears once.
  dg_mhdr("SUB", a, b, time1, time2, level1, level2, ivcord, parm, iret);
  EXPECT_EQ(parm, "SUBTMPK");
  EXPECT_EQ(level1, 500);
  EXPECT_EQ(level2, 700);
  EXPECT_EQ(ivcord, 1);
  EXPECT_EQ(time1, "230101/0000");
  EXPECT_EQ(time2, "230101/0600");

  _dginpt.ldlevl1 = 850;
  _dginpt.ldlevl2 = -1;
  _dginpt.lvcord = 3;
  // With no operands there is no header to take over, so the levels and the coordinate come from
  // _dginpt and the time is blank.
  dg_mhdr("CORL", 0, 0, time1, time2, level1, level2, ivcord, parm, iret);
  EXPECT_EQ(parm, "CORL");
  EXPECT_EQ(level1, 850);
  EXPECT_EQ(level2, -1);
  EXPECT_EQ(ivcord, 3);
  EXPECT_EQ(time1, "");

  // A vector operand named after the observed wind contributes WND.
  const int u = stored("UOBS", 1.0f);
  const int v = stored("VOBS", 1.0f);
  const int r = stored("X", 0.0f);
  dg_updh("MAG", r, u, v, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(name_of(r), "MAGWND");
  EXPECT_EQ(_dggrid.ifiled[r - 1], 0);

  const int ru = stored("X", 0.0f), rv = stored("Y", 0.0f);
  // The two components share the result name and differ in the leading U or V.
  dg_updv("KCRS", ru, rv, u, v, iret);
  EXPECT_EQ(name_of(ru), "UKCRSWND");
  EXPECT_EQ(name_of(rv), "VKCRSWND");
}

TEST(ResultNames, FromFunctionAndOperands) {
  struct Case {
    const char *func, *p1, *p2, *name;
  };
  // Equal operands are named once, even when the repetition is inside a single operand, as
  // TMPKTMPK shows. Blanks are dropped, so "A B" and C give ABC.
  const Case cases[] = {
      {"SUB", "TMPK", "DWPK", "SUBTMPKDWPK"}, {"SUB", "TMPK", "TMPK", "SUBTMPK"},
      {"SUB", "TMPK", "", "SUBTMPK"},        {"ADD", "TMPKABCD", "", "ADDTMPKABCD"},
      {"ABS", "SUBTMPK", "", "ABSSUBTMPK"},  {"ATAN", "A B", "C", "ATANABC"},
      {"SUB", "TMPKTMPK", "", "SUBTMPK"},
  };
  for (const Case& c : cases) {
    std::string dname;
    int iret = 0;
    dg_mnam(c.func, c.p1, c.p2, dname, iret);
    EXPECT_EQ(dname, c.name) << c.func << " " << c.p1 << " " << c.p2;
  }
}

TEST_F(Store, CachedGridsLiveAsLongAsTheirSlot) {
  opened_level();
  int igrd = 0, cmptd = -1, iret = 0;
  // cmptd tells the caller whether the grid is already there: 0 means that a slot was claimed and
  // the values must still be computed, 1 that the kept number can be used as it is.
  dg_cndg("LATITUDE_RAD", igrd, cmptd, iret);
  EXPECT_EQ(cmptd, 0);
  ASSERT_NE(igrd, 0);
  _dgfile.idglat = igrd;
  dg_cndg("LATITUDE_RAD", _dgfile.idglat, cmptd, iret);
  EXPECT_EQ(cmptd, 1);
  EXPECT_EQ(_dgfile.idglat, igrd);

  // idglat still holds the number of the freed slot. The number alone must not count as a hit, so
  // a different slot comes back with cmptd 0.
  dg_frig(igrd, iret);
  dg_cndg("LATITUDE_RAD", _dgfile.idglat, cmptd, iret);
  EXPECT_EQ(cmptd, 0);
  EXPECT_NE(_dgfile.idglat, igrd);

  // Reused under another name.
  const int other = _dgfile.idglat;
  // The slot is still owned here, so only its changed name shows that it no longer holds the
  // cached grid.
  _dggrid.gparmd[other - 1] = "TMPK";
  dg_cndg("LATITUDE_RAD", _dgfile.idglat, cmptd, iret);
  EXPECT_EQ(cmptd, 0);
  EXPECT_NE(_dgfile.idglat, other);
  EXPECT_EQ(name_of(_dgfile.idglat), "LATITUDE_RAD");
}

TEST_F(Store, OperandStack) {
  opened_level();
  const int a = stored("TMPK", 1.0f);
  int iret = 0;
  dg_rpls("TMPK", 1, iret);
  EXPECT_EQ(iret, DG_STACK_EMPTY);
  dg_rplv("WND", 1, 2, iret);
  EXPECT_EQ(iret, DG_STACK_EMPTY);

  struct Refusal {
    int u, v;  // v 0: a scalar push
    int status;
    const char* errst;
  };
  // 101 has the form of a u and v pair and so is no scalar; parts of a vector must lie in 1 to 99.
  // errst names the grid where the refused scalar's last two digits, or the u number, point to a
  // stored slot, and is empty otherwise.
  const Refusal refusals[] = {
      {100 + a, 0, DG_NOT_SCALAR, "TMPK"}, {0, 0, DG_NOT_SCALAR, ""},   {-3, 0, DG_NOT_SCALAR, ""},
      {a, 100, DG_NOT_VECTOR, "TMPK"},     {100, a, DG_NOT_VECTOR, ""}, {a, -1, DG_NOT_VECTOR, "TMPK"},
  };
  for (const Refusal& r : refusals) {
    // Cleared each time, so that a name left by the previous refusal cannot pass for this one's.
    dg_set_errst("");
    if (r.v == 0)
      dg_puts(r.u, iret);
    else
      dg_putv(r.u, r.v, iret);
    EXPECT_EQ(iret, r.status) << r.u << " " << r.v;
    EXPECT_EQ(_dgerr.errst.view(), r.errst) << r.u << " " << r.v;
    // -1 is the empty stack: a refused push must not move the top.
    EXPECT_EQ(_dgstck.itop, -1);
  }

  for (int k = 0; k < kDgStackSize; ++k) dg_puts(a, iret);
  EXPECT_EQ(_dgstck.itop, kDgStackSize - 1);
  dg_puts(a, iret);
  EXPECT_EQ(iret, DG_STACK_FULL);
  dg_putv(a, a, iret);
  EXPECT_EQ(iret, DG_STACK_FULL);
  EXPECT_EQ(_dgstck.itop, kDgStackSize - 1);

  // Replacing the top entry adds none, so it works on a full stack; 3 and 4 are stored as 304.
  dg_rplv("WND", 3, 4, iret);
  EXPECT_EQ(_dgstck.stack[kDgStackSize - 1].view(), "WND");
  EXPECT_EQ(_dgstck.istack[kDgStackSize - 1], 304);
  // The name has 13 characters, one count that a slot name accepts but a stack entry does not. It
  // goes to errst, and the entry keeps WND.
  dg_rpls("A_NAME_OF_13C", 1, iret);
  EXPECT_EQ(iret, DG_TOO_LONG);
  EXPECT_EQ(_dgerr.errst.view(), "A_NAME_OF_13C");
  EXPECT_EQ(_dgstck.stack[kDgStackSize - 1].view(), "WND");
}

// The stack takes 1..99 but the store has 80 slots: a number above 80 is
// refused wherever it would name a slot, and never reaches past the store.
TEST_F(Store, NumbersAboveTheStoreNameNoSlot) {
  opened_level();
  stored("TMPK", 1.0f);
  // 0 and 81 lie just outside the store, 99 is the largest number the stack takes, and 100 is
  // beyond both.
  for (int num : {0, 81, 85, 99, 100}) {
    SCOPED_TRACE(num);
    std::span<float> grid;
    int kx = 0, ky = 0, k1 = 0, k2 = 0, iret = 0;
    dg_getg(num, grid, kx, ky, k1, k2, iret);
    EXPECT_EQ(iret, DG_BAD_SLOT);
    EXPECT_TRUE(grid.empty());
    dg_real(1.0f, num, iret);
    EXPECT_EQ(iret, DG_BAD_SLOT);
    dg_frig(num, iret);
    EXPECT_EQ(iret, DG_BAD_SLOT);
    dg_upsg("", "", 0, 0, 0, 0, "X", num, iret);
    EXPECT_EQ(iret, DG_BAD_SLOT);
    std::string t1, t2, parm;
    int l1 = 0, l2 = 0, vc = 0;
    // Operand 0 is left out because dg_mhdr takes it as no operand, not as a bad slot.
    if (num > 0) {
      dg_mhdr("ABS", num, 0, t1, t2, l1, l2, vc, parm, iret);
      EXPECT_EQ(iret, DG_BAD_SLOT);
    }
    // For a cached grid a number outside the store is no error: it counts as not computed, and a
    // valid slot replaces it.
    int igrd = num, cmptd = 1;
    dg_cndg("LATITUDE_RAD", igrd, cmptd, iret);
    EXPECT_EQ(iret, 0);
    EXPECT_EQ(cmptd, 0);
    EXPECT_TRUE(dg_is_slot(igrd));
  }
  _dggrid.maxdgg = 40;
  dg_set_errst("");
  int iret = 0;
  // errst stays empty although slot 1 holds TMPK, so the leading 1 of 145 is not used for the
  // name.
  dg_puts(145, iret);  // slot 45 is outside a store of 40
  EXPECT_EQ(iret, DG_NOT_SCALAR);
  EXPECT_EQ(_dgerr.errst.view(), "");
}

TEST_F(Store, TextsLongerThanTheirFieldsAreRefused) {
  opened_level();
  const int a = stored("TMPK", 1.0f);
  struct Case {
    const char *time1, *parm;
    bool vector;
    const char* errst;
  };
  // Each text is one too long: 21 characters for a time, 14 for a scalar name, and 13 for a vector
  // name, whose components need one more for the U or V.
  const Case cases[] = {
      {"230101/0000F000123456", "TMPK", false, "230101/0000F000123456"},
      {"", "ABCDEFGHIJKLMN", false, "ABCDEFGHIJKLMN"},
      {"", "ABCDEFGHIJKLM", true, "ABCDEFGHIJKLM"},
  };
  for (const Case& c : cases) {
    int iret = 0;
    if (c.vector)
      dg_upvg(c.time1, "", 0, 0, 0, 0, c.parm, a, a, iret);
    else
      dg_upsg(c.time1, "", 0, 0, 0, 0, c.parm, a, iret);
    EXPECT_EQ(iret, DG_TOO_LONG) << c.parm;
    EXPECT_EQ(_dgerr.errst.view(), c.errst);
    EXPECT_EQ(name_of(a), "TMPK");
  }
  int iret = 0;
  dg_upsg("", "", 0, 0, 0, 0, "ABCDEFGHIJKLM", a, iret);  // 13 fit a slot name
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(name_of(a), "ABCDEFGHIJKLM");
  // Unlike the header texts, a long error text is cut to 60 characters rather than refused.
  dg_set_errst(std::string(70, 'E'));
  EXPECT_EQ(_dgerr.errst.size(), 60u);
}

TEST_F(Store, StartUpRestoresEveryRecord) {
  // Puts a value other than the start value into fields of each record, so that a record the reset
  // skips shows up below. The high indices, such as dtmlst1[999] and lyrlvs1[499], catch a reset
  // that clears only the front of an array.
  opened_level();
  stored("TMPK", 1.0f);
  _dggrid.savflg[0] = 1;
  int iret = 0;
  dg_puts(1, iret);
  _dgtabl.ltabl = 4;
  _dgtabl.ctabl[0] = "*SUB";
  _dginpt.ingdtm = "230101";
  _dginpt.ldlevl1 = 500;
  _dgfile.anglr1 = 1.0f;
  _dgfile.concon = 0.5f;
  _dgfile.tfirst[0] = "230101/0000";
  _nfile.nucode = 1;
  _nfile.dtmlst1[999] = "230101/0000";
  _dgsubg.refnav[1] = 2.0f;
  _dgsubg.dgsubg = 1;
  _dgarea.ksub2 = 6;
  _hintrp.wndrot = 1;
  _mapscl.gddx = 1000.0f;
  _dgrtwd.irtcos = 3;
  _dglndc.lndsea = 4;
  _dglndc.ls[10] = 77;
  _dgorig.orglat = 40.0f;
  _dgovec.ornang = 0.5f;
  _dgerr.errst = "TMPK";
  _dgstrm.rot = 2.0f;
  _lyrdiag.lyrlvs1[499] = 850;
  _lyrdiag.lyrlvs2[0] = 700;
  _lyrdiag.lyrnid = 12;

  dg_intl_(iret);
  EXPECT_EQ(iret, 0);
  // Zero slots means that claims are refused until an internal grid is set up again.
  EXPECT_EQ(_dggrid.maxdgg, 0);
  EXPECT_EQ(_dggrid.isubid, 0);
  EXPECT_EQ(_dggrid.savflg[0], 0);
  EXPECT_EQ(_dggrid.gparmd[0].view(), "");
  EXPECT_EQ(_dggrid.dgg[0].grid, nullptr);
  // The kept memory goes too, not just the visible array, so a later claim cannot pick up an array
  // of an earlier grid's size.
  EXPECT_EQ(_dggrid.dgg[0].spare.size(), 0u);
  EXPECT_EQ(_dgstck.itop, -1);
  EXPECT_EQ(_dgtabl.ltabl, -1);
  EXPECT_EQ(_dgtabl.ctabl[0].view(), "");
  EXPECT_EQ(_dginpt.ingdtm.view(), "");
  EXPECT_EQ(_dginpt.ldlevl1, 0);
  EXPECT_EQ(_dgfile.dgset, 0);
  // Reals such as angles, scales and origins return to the missing value rather than 0, which
  // could pass for a real setting; refnav goes to 0.
  EXPECT_EQ(_dgfile.anglr1, RMISSD);
  EXPECT_EQ(_dgfile.concon, RMISSD);
  EXPECT_EQ(_dgfile.tfirst[0].view(), "");
  EXPECT_EQ(_nfile.nucode, 0);
  EXPECT_EQ(_nfile.dtmlst1[999].view(), "");
  EXPECT_EQ(_dgsubg.refnav[1], 0.0f);
  EXPECT_EQ(_dgsubg.dgsubg, 0);
  EXPECT_EQ(_dgarea.ksub2, 0);
  EXPECT_EQ(_hintrp.wndrot, 0);
  EXPECT_EQ(_mapscl.gddx, RMISSD);
  EXPECT_EQ(_dgrtwd.irtcos, 0);
  EXPECT_EQ(_dglndc.lndsea, 0);
  EXPECT_EQ(_dglndc.ls[10], 77);  // the land-sea table outlives a reset
  EXPECT_EQ(_dgorig.orglat, RMISSD);
  EXPECT_EQ(_dgovec.ornang, RMISSD);
  EXPECT_EQ(_dgerr.errst.view(), "");
  EXPECT_EQ(_dgstrm.rot, RMISSD);
  EXPECT_EQ(_lyrdiag.lyrlvs1[499], 0);
  EXPECT_EQ(_lyrdiag.lyrlvs2[0], 0);
  EXPECT_EQ(_lyrdiag.lyrnid, 0);

  dg_landsea_read = true;
  // Goes further than dg_intl_: the land-sea table and its read flag are cleared together, so the
  // flag cannot vouch for a table that has been zeroed.
  reset_dg_state();
  EXPECT_EQ(_dglndc.ls[10], 0);
  EXPECT_FALSE(dg_landsea_read);
}

}  // namespace
}  // namespace broma
