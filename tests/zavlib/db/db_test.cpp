/*
 * Drives the database back end against the fake data server and checks three things at every
 * stage: the status, the message numbers written, and what the outside programs were given. The
 * tests follow the path of a query, from the information text that fills dbset, through the script
 * built from dbquery, to the client run and the stylesheet that turns its reply into text. Grid
 * data add a second step, since the reply to the link request names the host and file that are
 * then fetched. dbset, dbquery and dbprograms are shared globals, so a test that changes them
 * relies on the fixture's reset or puts the value back itself.
 */
#include "zavlib/db/db.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "zavlib/db/db_detail.h"
#include "zavlib/cfl/cfl.h"

namespace broma {
namespace {

using test::DbTest;
using Args = std::vector<std::string>;

// The whole command line expected of the client. The script is not among the arguments; it arrives
// as the client's input, which the tests compare separately.
const Args kClientArgs = {"qturbo", "-r", "python", "-m"};

// ---- The pseudo-file's information text ---------------------------------

TEST_F(DbTest, InformationTextNeedsSourceParmsAndFileInAnyOrder) {
  // The three names are expected in failing rows too, because db_info_ stores whatever items it
  // did find before it reports the missing one.
  struct Case {
    const char* text;
    int status;
    const char* source;
    const char* parms;
    const char* file;
  };
  // The heading counts as the first item. In the last row FILE:f is therefore the fifth and is
  // read, while FILE:g is the sixth and changes nothing.
  const Case cases[] = {
      {"TIRVEX V2 DATABASE INTERFACE|SOURCE:grid|PARMS:kzgrib|FILE:pk.tbl", 0, "grid", "kzgrib", "pk.tbl"},
      {"TIRVEX V2 DATABASE INTERFACE|FILE:f|SOURCE:metar|PARMS:obs", 0, "metar", "obs", "f"},
      {"TIRVEX V2 DATABASE INTERFACE||PARMS:p||FILE:f", DB_BAD_INFO, "", "p", "f"},
      {"TIRVEX V2 DATABASE INTERFACE|SOURCE:grid|PARMS:p", DB_BAD_INFO, "grid", "p", ""},
      // Names are exact; a fifth item is the last one read.
      {"TIRVEX V2 DATABASE INTERFACE|source:grid|PARMS:p|FILE:f", DB_BAD_INFO, "", "p", "f"},
      {"TIRVEX V2 DATABASE INTERFACE|SOURCE:a|PARMS:p|X:y|FILE:f|FILE:g", 0, "a", "p", "f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A leftover source must not survive. The rows without a usable SOURCE item expect an empty
    // name here, so db_info_ has to clear the field and not merely skip it.
    dbset.dbdatasrc = field("stale", 20);
    int iret = 0;
    const std::vector<int> said = messages([&] { db_info_(field(c.text, 128), iret); });
    EXPECT_EQ(iret, c.status);
    EXPECT_EQ(said, c.status == 0 ? std::vector<int>{} : std::vector<int>{DB_BAD_INFO});
    EXPECT_EQ(fsig(dbset.dbdatasrc), c.source);
    EXPECT_EQ(fsig(dbset.dbparms), c.parms);
    EXPECT_EQ(fsig(dbset.dbprmfile), c.file);
  }
}

// ---- Query scripts ------------------------------------------------------

TEST_F(DbTest, EachQueryTypeHasItsExactScript) {
  // A reference to the shared query block. db_getQueryText takes only the type as input and reads
  // everything else from here.
  DbQuery& q = dbquery;
  q.eLibClass = "C";
  q.ePlugIn = "kzgrib";
  q.eSrc = "GRID";
  q.eParameters = "GFS|100512/1200";
  q.eGrid = "ETA";
  q.eMdl = "ETA";
  q.gDattim = "100512/1200";
  q.gCord = "PRES";
  q.gLevel = "500";
  q.gParm = "TMPC";
  q.eDistnctField = "/grid/2010-05-12/ETA/TMPC";
  // The class name appears three times, once for the import and twice in the constructor call, and
  // the plug-in is its quoted argument. What differs between query types is the one call placed
  // between head and tail.
  const std::string head = "import C;query =C.C(\"kzgrib\");";
  const std::string tail = "return query.execute();";
  const struct {
    const char* type;
    std::string call;
  } cases[] = {
      {"flName", "query.setParameters(\"GFS|100512/1200\");"},
      {"gridNav", "query.setGridIdParms(\"ETA\");"},
      {"dbTime", "query.setParameters(\"ETA\");"},
      {"dataURI", "query.setDataParms(\"datauri!ETA|100512/1200|PRES|500|TMPC\");"},
      {"gridDat", "query.setDataUri(\"/grid/2010-05-12/ETA/TMPC\");"},
  };
  // dbTime and gridNav both expect ETA although they call different setters, and dataURI joins
  // model, time, coordinate, level and parameter with bars, in that order.
  for (const auto& c : cases) {
    std::string text;
    int iret = 99;
    db_getQueryText(c.type, text, iret);
    EXPECT_EQ(iret, 0) << c.type;
    EXPECT_EQ(text, head + c.call + tail) << c.type;
  }
  // Only the listing ignores the source; types are exact.
  q.eSrc = "BUFRUA";
  // The first four types succeeded above with a grid source and fail here because of the source.
  // FLNAME differs from a known type only in case, and stidqry has no script at all. Text starts
  // as "x" to show that a refusal empties it.
  for (const char* type : {"dbTime", "gridNav", "dataURI", "gridDat", "FLNAME", "stidqry"}) {
    std::string text = "x";
    int iret = 0;
    db_getQueryText(type, text, iret);
    EXPECT_EQ(iret, DB_FAILED) << type;
    EXPECT_EQ(text, "") << type;
  }
  std::string text;
  int iret = 99;
  db_getQueryText("flName", text, iret);
  EXPECT_EQ(iret, 0);
}

// ---- The script-engine client -------------------------------------------

TEST_F(DbTest, TheClientGetsTheScriptDirectlyAndItsReplyComesBack) {
  // The reply is filed under the class name that the script imports, so "import A;" is what
  // selects it.
  server.reply("A", "<response>\n<item>x</item>\n</response>\n");
  std::string reply;
  int iret = 99;
  db_runQuery("import A;rest", kDbReplyRoom, reply, iret);
  EXPECT_EQ(iret, 0);
  // Only the final newline goes.
  EXPECT_EQ(reply, "<response>\n<item>x</item>\n</response>");
  // The server logs each client run with its arguments, input and parent. Asserting exactly one
  // entry first keeps the index below valid.
  const auto calls = server.calls("qturbo");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].argv, kClientArgs);
  EXPECT_EQ(calls[0].input, "import A;rest");
  // Started by this test program, not by a shell.
  EXPECT_EQ(calls[0].parent.substr(0, 4), "test");
}

// Sets replies that must fail beside near neighbours that must not. The limit is inclusive: with
// room for 100 characters a reply of 100 passes and one of 101 fails without a message.
TEST_F(DbTest, ClientRepliesThatFail) {
  struct Case {
    const char* name;
    std::string reply;  // empty: none written
    int room;
    int status;
    std::vector<int> said;
    const char* kept;
  };
  // The word "error" is matched anywhere in the reply, even inside "terror". The first row has no
  // final newline, so its last character must not be cut off in place of one.
  const Case cases[] = {
      {"last digit kept", "12345", 100, 0, {}, "12345"},
      {"empty reply", "", 100, 0, {}, ""},
      {"error in a value", "<r>terror</r>\n", 100, DB_FAILED, {DB_SERVER_ERROR}, ""},
      {"reply beyond its room", std::string(101, 'x'), 100, DB_FAILED, {}, ""},
      {"reply filling its room", std::string(100, 'x'), 100, 0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("A", c.reply);
    std::string reply = "stale";
    int iret = 99;
    EXPECT_EQ(messages([&] { db_runQuery("import A;", c.room, reply, iret); }), c.said);
    EXPECT_EQ(iret, c.status);
    // An empty kept text means that the row does not compare the reply. The row that fills its
    // room uses this, since only its status matters.
    if (c.status == 0 && *c.kept) {
      EXPECT_EQ(reply, c.kept);
    }
    if (c.status != 0) {
      EXPECT_EQ(reply, "");
    }
  }
}

// The two failures differ in what is said: a client that cannot be started gives DB_NO_CLIENT,
// while one that runs out of time fails silently. Both give DB_FAILED.
TEST_F(DbTest, AMissingOrHungClientFailsTheQuery) {
  std::string reply;
  int iret = 0;
  dbprograms.client = td.file("no-such-client");
  EXPECT_EQ(messages([&] { db_runQuery("import A;", 100, reply, iret); }), std::vector<int>{DB_NO_CLIENT});
  EXPECT_EQ(iret, DB_FAILED);

  // With no name set the default client runs again, which the fake server can make hang. The short
  // limit of 300 milliseconds keeps the test from waiting long.
  dbprograms.client.clear();
  dbprograms.time_limit_ms = 300;
  server.hang(true);
  // A reply is ready, so the empty result below comes from the time limit and not from having
  // nothing to send.
  server.reply("A", "<response/>");
  EXPECT_EQ(messages([&] { db_runQuery("import A;", 100, reply, iret); }), std::vector<int>{});
  EXPECT_EQ(iret, DB_FAILED);
  EXPECT_EQ(reply, "");
}

// ---- Grid queries -------------------------------------------------------

TEST_F(DbTest, GridQueriesAnswerThroughTheStylesheet) {
  // Three queries in a row, each one client run. The stylesheet takes the items out of the XML
  // reply and joins several with a bar, as the two times show.
  server.items("TirvexGridNavigationRequest", {"LCC;93;65;125000;-1450000;250000;0;-1070000;812540;812540"});
  server.items("TirvexCatalogTimeQuery", {"100512/1200", "100512/1800"});
  server.items("TirvexDataURIRequest", {"/grid/ETA/TMPC/500"});
  std::string text;
  int len = 0, iret = 99;
  // The source is given in lower case here and in upper case below; both are accepted. The plug-in
  // in the scripts comes from dbset.dbparms, which the fixture sets to kzgrib.
  db_getgnav_("gridNav", "grid", "ETA", text, len, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(text, "LCC;93;65;125000;-1450000;250000;0;-1070000;812540;812540");
  EXPECT_EQ(len, static_cast<int>(text.size()));
  db_gtim_("dbTime", "GRID", "ETA", text, len, iret);
  EXPECT_EQ(text, "100512/1200|100512/1800");
  // The parameter is passed before the level, but the script has them the other way round: PRES,
  // TMPC, 500 becomes PRES|500|TMPC.
  db_getduri_("dataURI", "GRID", "ETA", "100512/1200", "PRES", "TMPC", 500, text, len, iret);
  EXPECT_EQ(text, "/grid/ETA/TMPC/500");
  const auto calls = server.calls("qturbo");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].input,
            "import TirvexGridNavigationRequest;query =TirvexGridNavigationRequest.TirvexGridNavigationRequest("
            "\"kzgrib\");query.setGridIdParms(\"ETA\");return query.execute();");
  EXPECT_EQ(calls[1].input,
            "import TirvexCatalogTimeQuery;query =TirvexCatalogTimeQuery.TirvexCatalogTimeQuery(\"kzgrib\");"
            "query.setParameters(\"ETA\");return query.execute();");
  EXPECT_EQ(calls[2].input,
            "import TirvexDataURIRequest;query =TirvexDataURIRequest.TirvexDataURIRequest(\"kzgrib\");"
            "query.setDataParms(\"datauri!ETA|100512/1200|PRES|500|TMPC\");return query.execute();");
}

// Every row ends with DB_FAILED, an empty text and a zero length. The rows differ in the messages
// and in whether the client ran at all, which tells a refusal made beforehand from a reply that
// could not be used.
TEST_F(DbTest, GridQueryFailuresAndTheirMessages) {
  test::TempDir empty_tables;
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* type;
    const char* source;
    std::vector<int> said;
    bool ran;
  };
  // A missing plug-in is refused without a message. A server error gives two, first the one about
  // the reply and then the one about the query, so the order in the list matters.
  const Case cases[] = {
      {"wrong type", [] {}, "dbTime", "grid", {DB_BAD_QUERY_TYPE}, false},
      {"not a grid source", [] {}, "gridNav", "bufrua", {DB_NOT_GRID}, false},
      {"no plug-in", [] { dbset.dbparms = field("", 128); }, "gridNav", "grid", {}, false},
      {"no stylesheet", [&] { setenv("ZAVTBL", empty_tables.path().c_str(), 1); }, "gridNav", "grid",
       {DB_NO_STYLESHEET}, true},
      {"no text", [&] { server.reply("TirvexGridNavigationRequest", "<response/>"); }, "gridNav", "grid",
       {DB_NO_TEXT}, true},
      {"not xml", [&] { server.reply("TirvexGridNavigationRequest", "LCC;1;2"); }, "gridNav", "grid",
       {DB_NO_TEXT}, true},
      {"beyond the caller's room",
       [&] { server.items("TirvexGridNavigationRequest", {std::string(257, 'n')}); }, "gridNav", "grid",
       {DB_QUERY_FAILED}, true},
      {"server error", [&] { server.items("TirvexGridNavigationRequest", {"error: no grid"}); }, "gridNav",
       "grid", {DB_SERVER_ERROR, DB_QUERY_FAILED}, true},
  };
  const std::string tables = std::string(BROMA_SOURCE_DIR) + "/data/tables";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also clears dbparms, so the plug-in has to be set again after it. The row's own
    // prepare step comes last because it overrides these defaults.
    reset_db_state();
    dbset.dbparms = field("kzgrib", 128);
    // One row points this variable at an empty directory with a plain setenv, so the real path is
    // put back at the start of each row.
    setenv("ZAVTBL", tables.c_str(), 1);
    server.items("TirvexGridNavigationRequest", {"LCC;1"});
    c.prepare();
    // The log of runs grows over the whole test, so a row is judged by the difference from this
    // count.
    const std::size_t before = server.calls("qturbo").size();
    std::string text = "stale";
    int len = 9, iret = 0;
    EXPECT_EQ(messages([&] { db_getgnav_(c.type, c.source, "ETA", text, len, iret); }), c.said);
    EXPECT_EQ(iret, DB_FAILED);
    EXPECT_EQ(text, "");
    EXPECT_EQ(len, 0);
    EXPECT_EQ(server.calls("qturbo").size() - before, c.ran ? 1u : 0u);
  }
  setenv("ZAVTBL", tables.c_str(), 1);
  // The message of a source that is no grid names the type and the source.
  std::string text;
  int len = 0, iret = 0;
  // The raw output is captured here because messages() keeps only the numbers and drops the text.
  const std::string out = test::capture_stdout([&] { db_gtim_("dbTime", "bufrua", "ETA", text, len, iret); });
  EXPECT_NE(out.find("dbTime+bufrua"), std::string::npos) << out;
}

// ---- Grid data ------------------------------------------------------------

TEST_F(DbTest, GridDataComeFromTheFetchOfTheLinkedFile) {
  // The link reply has exactly two parts, the host and the file name, and the address of the fetch
  // is built from them.
  server.items("TirvexGridLinkRequest", {"datahost.example|eta_tmpc_500.txt"});
  server.data("eta_tmpc_500.txt", "1.5;abc;3\n");
  dbquery.ePlugIn = "kzgrib";
  // One element more than the data hold. The last 7 must still be there afterwards, which shows
  // that nothing past nword is written.
  std::vector<float> v(4, 7.0f);
  int nword = 0, iret = 99;
  // Four points are asked for and three arrive, which is accepted: nword reports the real count.
  // The unreadable "abc" keeps its place as -9999, so later values do not shift.
  db_rdtr_("gridDat", "GRID", "GRID", "4", "", "/grid/uri", 1, v, nword, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(nword, 3);
  EXPECT_EQ(v, (std::vector<float>{1.5f, -9999.0f, 3.0f, 7.0f}));
  const auto link = server.calls("qturbo");
  ASSERT_EQ(link.size(), 1u);
  // The plug-in of the query before.
  EXPECT_EQ(link[0].input,
            "import TirvexGridLinkRequest;query =TirvexGridLinkRequest.TirvexGridLinkRequest(\"kzgrib\");"
            "query.setDataUri(\"/grid/uri\");return query.execute();");
  const auto fetch = server.calls("curl");
  ASSERT_EQ(fetch.size(), 1u);
  EXPECT_EQ(fetch[0].argv, (Args{"curl", "-s", "http://datahost.example:8080/qTurboProducts/eta_tmpc_500.txt"}));
  EXPECT_EQ(fetch[0].parent.substr(0, 4), "test");
}

// Separates failures found before the fetch from those found in its result. A bad link or a name
// with unwanted characters must never start curl.
TEST_F(DbTest, GridDataFailures) {
  struct Case {
    const char* name;
    std::string link;
    std::string data;
    const char* points;
    std::vector<int> said;
    bool fetched;
  };
  // At least two numbers are needed. The overlong item stops the reading after the first value, so
  // that row fails just as the single number does, even though a 3 follows.
  const Case cases[] = {
      {"three link items", "h|f|g", "1;2", "2", {DB_BAD_LINK}, false},
      {"one link item", "h", "1;2", "2", {DB_BAD_LINK}, false},
      {"a single number", "h|f", "7", "2", {DB_FETCH_EMPTY}, true},
      {"nothing", "h|f", "", "2", {DB_FETCH_EMPTY}, true},
      {"an item too long ends the values", "h|f", "1;1234567890123456789;3", "3", {DB_FETCH_EMPTY}, true},
      {"a host with a slash", "h/x|f", "1;2", "2", {DB_FETCH_EMPTY}, false},
      {"a host with a colon", "h:80|f", "1;2", "2", {DB_FETCH_EMPTY}, false},
      {"a file with a query", "h|f?x=1", "1;2", "2", {DB_FETCH_EMPTY}, false},
      {"a file going up", "h|..", "1;2", "2", {DB_FETCH_EMPTY}, false},
      {"a file with a blank", "h|f g", "1;2", "2", {DB_FETCH_EMPTY}, false},
      {"no point count", "h|f", "1;2", "x", {DB_FETCH_EMPTY}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.items("TirvexGridLinkRequest", {c.link});
    server.data("f", c.data);
    const std::size_t before = server.calls("curl").size();
    std::vector<float> v(4, 0.0f);
    // Starts at a wrong non-zero count, since a failure must set it to 0.
    int nword = 5, iret = 0;
    EXPECT_EQ(messages([&] { db_rdtr_("gridDat", "GRID", "GRID", c.points, "", "/u", 1, v, nword, iret); }),
              c.said);
    EXPECT_EQ(iret, DB_FAILED);
    EXPECT_EQ(nword, 0);
    EXPECT_EQ(server.calls("curl").size() - before, c.fetched ? 1u : 0u);
  }
  // The fetch itself needs the grid source.
  dbquery.eSrc = "BUFRUA";
  std::vector<float> v(2);
  int nword = 0, iret = 0;
  db_getRData("h", "f", v, nword, iret);
  EXPECT_EQ(iret, DB_FAILED);
}

// An empty item reads as 0, while text that is no usable number reads as -9999. That covers 1e39,
// too large for a float, and 1e-40, below the smallest normal one. Blanks around a number and a
// plus sign are accepted, and 0x10 reads as 16.
TEST_F(DbTest, ReplyNumbersAreReadAsTheTextConverterReadsThem) {
  std::vector<float> v(8, 0.0f);
  const struct {
    const char* text;
    int n;
    std::vector<float> values;
  } cases[] = {
      {"1;-2.5;3e2;+4; 5 ;;1e39;nan", 8, {1.0f, -2.5f, 300.0f, 4.0f, 5.0f, 0.0f, -9999.0f, -9999.0f}},
      {"1;2;3;4", 2, {1.0f, 2.0f}},
      {"0.1;1e-40;0x10", 3, {0.1f, -9999.0f, 16.0f}},
  };
  for (const auto& c : cases) {
    const int count = db_detail::read_numbers(c.text, c.n, v);
    // The count must match before the loop runs, because it is used to index the expected values.
    ASSERT_EQ(count, static_cast<int>(c.values.size())) << c.text;
    for (int i = 0; i < count; ++i) EXPECT_EQ(v[i], c.values[i]) << c.text << " " << i;
  }
  // Never beyond the room given.
  EXPECT_EQ(db_detail::read_numbers("1;2;3", 3, std::span(v).first(2)), 2);
}

// ---- Refused values -------------------------------------------------------

TEST_F(DbTest, UnsafeValuesBuildNoScriptAndRunNothing) {
  // Replies are ready for the queries below, so a value that slipped into a script would be
  // answered and the query would not fail for lack of a reply.
  server.items("TirvexGridNavigationRequest", {"x"});
  server.items("TirvexDataURIRequest", {"x"});
  server.items("TirvexGridLinkRequest", {"h|f"});
  server.items("TirvexGridCycleQuery", {"100512/1200"});
  std::string out;
  int len = 0, iret = 0, nword = 0;
  std::vector<float> v(4);
  std::vector<CflDirent> names;
  // Makes a data query with one value swapped. The text pointers are copied into the returned
  // function but the characters are not, so the strings must outlive the call; m does, because the
  // rows run within the same pass of the loop.
  const auto uri = [&](const char* model, const char* time, const char* coord, const char* parm) {
    return [=, &out, &len, &iret] { db_getduri_("dataURI", "grid", model, time, coord, parm, 500, out, len, iret); };
  };
  struct Case {
    const char* what;
    std::function<void()> ask;
  };
  for (const char* bad : {"\"", "'", "\\", ";", "\n", "\x01"}) {
    const std::string b(bad);
    // Puts the character in the middle of a value, for example ET;A, so that trimming the ends
    // could not remove it.
    const std::string m = "ET" + b + "A";
    const Case cases[] = {
        {"model", uri(m.c_str(), "100512/1200", "PRES", "TMPC")},
        {"time", uri("ETA", m.c_str(), "PRES", "TMPC")},
        {"coordinate", uri("ETA", "100512/1200", m.c_str(), "TMPC")},
        {"parameter", uri("ETA", "100512/1200", "PRES", m.c_str())},
        {"grid", [&] { db_getgnav_("gridNav", "grid", m, out, len, iret); }},
        {"plug-in",
         [&] {
           // The plug-in is not an argument but comes from dbset, so the row changes it there. It
           // must be put back, or the later rows would fail for the wrong reason.
           dbset.dbparms = field(m, 128);
           db_getgnav_("gridNav", "grid", "ETA", out, len, iret);
           dbset.dbparms = field("kzgrib", 128);
         }},
        {"data identifier", [&] { db_rdtr_("gridDat", "GRID", "GRID", "2", "", m, 1, v, nword, iret); }},
        {"directory item", [&] { iret = db_gFileNames("GF" + b + "S_x", names); }},
        {"cycle",
         [&] {
           // The cycle also reaches the script through dbset, and is cleared again for the same
           // reason.
           dbset.dbtime = field("100512/12" + b, 20);
           iret = db_gFileNames("GFS_x", names);
           dbset.dbtime = field("", 20);
         }},
    };
    for (const Case& c : cases) {
      // The character is shown by its code, since a newline or a control character would garble
      // the trace.
      SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(static_cast<int>(bad[0])));
      iret = 0;
      EXPECT_EQ(messages(c.ask), std::vector<int>{DB_NO_SCRIPT});
      EXPECT_EQ(iret, DB_FAILED);
    }
  }
  // Checked once after 6 characters in 9 places, 54 requests in all: not one may have started a
  // program.
  EXPECT_TRUE(server.calls("qturbo").empty());
  EXPECT_TRUE(server.calls("curl").empty());
}

// ---- Stations ---------------------------------------------------------------

TEST_F(DbTest, StationQueriesHaveNoScript) {
  // The query block is filled before the script is refused, so the area and the plug-in can be
  // checked there. The plug-in is obs although dbparms holds kzgrib, so it is not taken from the
  // parameters.
  std::string info = "x";
  int len = 5, iret = 0;
  for (const char* type : {"stidqry", "stnmqry"}) {
    EXPECT_EQ(messages([&] { db_getstinfo_(type, "@OK", 100, info, len, iret); }), std::vector<int>{DB_NO_SCRIPT});
    EXPECT_EQ(iret, DB_FAILED);
    EXPECT_EQ(dbquery.gArea, "@OK");
    EXPECT_EQ(dbquery.ePlugIn, "obs");
  }
  // A type that is valid elsewhere is still wrong for a station query, and is reported as a bad
  // type and not as a missing script.
  EXPECT_EQ(messages([&] { db_getstinfo_("gridNav", "@OK", 100, info, len, iret); }),
            std::vector<int>{DB_BAD_QUERY_TYPE});
  EXPECT_EQ(info, "");
  EXPECT_EQ(len, 0);
  EXPECT_TRUE(server.calls("qturbo").empty());
}

// Lays up to four characters into the bytes of an int in memory order. Shorter texts leave zero
// bytes behind them, so "OK" becomes O, K, 0, 0.
int packed(const char* s) {
  int v = 0;
  std::memcpy(&v, s, std::min<std::size_t>(4, std::strlen(s)));
  return v;
}

// Keys, low values and high values belong together by position. Latitude with longitude gives the
// low corner and then the high one, in hundredths: 3050 and -10225 become 30.50;-102.25. Latitude
// alone keeps its whole numbers.
TEST_F(DbTest, AreaTextsOfStationSearches) {
  const int ok = packed("OK"), stid = packed("KOUN");
  const struct {
    std::vector<std::string> keys;
    std::vector<int> lo, hi;
    const char* area;
  } cases[] = {
      {{"STAT"}, {ok}, {ok}, "@OK"},
      {{"COUN"}, {packed("US")}, {0}, "@US:c"},
      {{"SELV"}, {100}, {2000}, "SELV:100:2000"},
      {{"SLAT"}, {-3000}, {4500}, "SLAT:-3000:4500"},
      {{"SLAT", "SLON"}, {3050, -10225}, {4000, -9000}, "30.50;-102.25;40.00;-90.00"},
      {{"STID", "STD2"}, {stid, 0}, {stid, 0}, "@KOUN"},
      {{"COL", "COL"}, {stid, 0}, {stid, 0}, "@KOUN"},
      {{"STNM"}, {72357}, {72357}, "kept"},
      {{"SLON", "SLAT"}, {1, 2}, {3, 4}, "kept"},
  };
  for (const auto& c : cases) {
    // Searches with no area text must leave this value alone and still return 0. The order of the
    // keys counts: SLON before SLAT is not taken as a box.
    std::string area = "kept";
    int iret = 99;
    db_getgarea_(static_cast<int>(c.keys.size()), c.keys, c.lo, c.hi, area, iret);
    EXPECT_EQ(area, c.area) << c.keys[0];
    EXPECT_EQ(iret, 0);
  }
}

// ---- Virtual directories ------------------------------------------------------

TEST_F(DbTest, DirectoryListingNamesOneFilePerRun) {
  // From GFS_x_more the script uses only GFS, while the names keep GFS_x. The run 100512/1200 then
  // gives GFS_x-20100512_1200.
  server.items("TirvexGridCycleQuery", {"100512/1200", "100512/1800", "991231/0000 x"});
  dbset.dbtime = field("100512/1200F006", 20);
  // The old entry must be replaced and not added to, or four names would come back instead of
  // three.
  std::vector<CflDirent> l = {{"stale"}};
  EXPECT_EQ(db_gFileNames("GFS_x_more", l), 3);
  std::vector<std::string> names;
  for (const CflDirent& d : l) names.push_back(d.d_name);
  // Blanks become "_"; the century by the two-digit-year rule.
  EXPECT_EQ(names, (std::vector<std::string>{"GFS_x-20100512_1200", "GFS_x-20100512_1800", "GFS_x-19991231_0000_x"}));
  const auto calls = server.calls("qturbo");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].input,
            "import TirvexGridCycleQuery;query =TirvexGridCycleQuery.TirvexGridCycleQuery(\"kzgrib\");"
            "query.setParameters(\"GFS|100512/1200F006\");return query.execute();");
}

TEST_F(DbTest, DirectoryListingThroughTheDirectoryScan) {
  // The same listing reached from the general directory scan, which recognises the path and must
  // hand back names that went through its select and sort functions.
  server.items("TirvexGridCycleQuery", {"100512/1200", "100512/1800"});
  std::vector<CflDirent> l;
  EXPECT_EQ(cfl_scandir("/data/V2DB_CONF", "GFS_x", _selectdir, _alphasort, l), 2);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].d_name, "GFS_x-20100512_1200");
  EXPECT_EQ(l[1].d_name, "GFS_x-20100512_1800");
  // No cycle time is set in this test, so the text after the bar is empty.
  EXPECT_EQ(server.calls("qturbo").back().input.find("setParameters(\"GFS|\")") != std::string::npos, true);
}

TEST_F(DbTest, DirectoryListingFailures) {
  test::TempDir empty_tables;
  struct Case {
    const char* name;
    std::string reply;
    std::string dir;
    std::vector<int> said;
    bool ran;
  };
  // An empty listing and a reply that is not XML give the same message as a missing stylesheet. A
  // name with a slash is refused silently, and an item of 49 characters is refused before any
  // script is run.
  const Case cases[] = {
      {"a second layer", "<response><item>1/2</item></response>", "a/b", {}, false},
      {"nothing listed", "<response/>", "GFS_x", {DB_NO_STYLESHEET}, true},
      {"not xml", "100512/1200", "GFS_x", {DB_NO_STYLESHEET}, true},
      {"server error", "<response><item>error</item></response>", "GFS_x", {DB_SERVER_ERROR, DB_QUERY_FAILED}, true},
      {"reply beyond its room", "<response><item>" + std::string(20000, 'x') + "</item></response>", "GFS_x",
       {DB_QUERY_FAILED}, true},
      {"an item too long", "<response/>", std::string(49, 'G') + "_x", {DB_NO_SCRIPT}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("TirvexGridCycleQuery", c.reply);
    const std::size_t before = server.calls("qturbo").size();
    std::vector<CflDirent> l = {{"stale"}};
    int n = 0;
    EXPECT_EQ(messages([&] { n = db_gFileNames(c.dir, l); }), c.said);
    EXPECT_EQ(n, DB_FAILED);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(server.calls("qturbo").size() - before, c.ran ? 1u : 0u);
  }
  // The reply is good this time, so the failure can come only from the empty table directory.
  server.items("TirvexGridCycleQuery", {"100512/1200"});
  test::ScopedEnv none("ZAVTBL", empty_tables.path());
  std::vector<CflDirent> l;
  EXPECT_EQ(messages([&] { db_gFileNames("GFS_x", l); }), std::vector<int>{DB_NO_STYLESHEET});
}

}  // namespace
}  // namespace broma
