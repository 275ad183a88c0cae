/*
 * Asks the database server about grids and fetches the values of one grid. The query functions
 * fill a GridQuery, which ask() copies into the shared dbquery record the client script is built
 * from; the reply passes through a stylesheet and comes back as plain text. Reading values takes
 * two trips: db_rdtr_ gets a link of host and file name, then db_getRData fetches that file and
 * parses its numbers. The second trip relies on eSrc and gDattim as the first left them in
 * dbquery.
 */
#include <cfloat>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

#include "common/chars.h"
#include "common/process.h"
#include "common/strformat.h"
#include "textlib/xml/xml.h"
#include "zavlib/cst/cst.h"
#include "zavlib/db/db.h"
#include "zavlib/db/db_detail.h"

namespace broma {

namespace {

constexpr std::string_view kStylesheet = "response.xlt";
constexpr int kLinkItemRoom = 48;
constexpr int kNumberRoom = 18;

// One grid query: the operation's query type and library class, whether it
// keeps the plug-in of the query before it, its other settings and the
// room of the text it hands back.
struct GridQuery {
  std::string_view type, expected, source, lib_class;
  bool keep_plugin = false;
  std::function<void(DbQuery&)> settings;
  int room = 0;
};

// The server's reply to q reduced to text; 0, or -1 after its message.
int ask(const GridQuery& q, std::string& out) {
  // Cleared first, so that every failure hands back an empty text and answer() a length of 0.
  out.clear();
  if (!q.keep_plugin) {
    std::string plugin;
    int ier = 0;
    db_getparm_(plugin, ier);
    if (ier != 0) return DB_FAILED;
    dbquery.ePlugIn = plugin;
  }
  if (q.type != q.expected) {
    db_detail::message(DB_BAD_QUERY_TYPE, q.type);
    return DB_FAILED;
  }
  const std::string src = to_upper(q.source);
  if (src != "GRID") {
    db_detail::message(DB_NOT_GRID, std::string(q.type) + "+" + std::string(q.source));
    return DB_FAILED;
  }
  dbquery.eLibClass = std::string(q.lib_class);
  // The upper-cased form is stored because query_call and db_getRData compare eSrc with exactly
  // "GRID", while a caller may pass "grid".
  dbquery.eSrc = src;
  q.settings(dbquery);
  std::string reply, text;
  if (db_detail::ask_client(q.type, kDbReplyRoom, reply) != 0) return DB_FAILED;
  int ier = 0;
  xml_transform(reply.data(), static_cast<int>(reply.size()), kStylesheet, text, ier);
  if (ier == XML_NO_STYLESHEET) {
    db_detail::message(DB_NO_STYLESHEET, kStylesheet);
    return DB_FAILED;
  }
  if (ier != 0 || text.empty()) {
    db_detail::message(DB_NO_TEXT, " ");
    return DB_FAILED;
  }
  // A text over its room is refused whole, not cut; one of exactly that size passes.
  if (text.size() > static_cast<std::size_t>(q.room)) {
    db_detail::message(DB_QUERY_FAILED, " ");
    return DB_FAILED;
  }
  out.swap(text);
  return 0;
}

void answer(const GridQuery& q, std::string& out, int& length, int& iret) {
  iret = ask(q, out);
  length = static_cast<int>(out.size());
}

bool host_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' || c == '.'; }
bool file_char(char c) { return host_char(c) || c == '_' || c == '~'; }

// A host and a path segment that go into the URL as they are.
bool url_safe(std::string_view host, std::string_view file) {
  if (host.empty() || file.empty() || file == "." || file == "..") return false;
  for (char c : host)
    if (!host_char(c)) return false;
  for (char c : file)
    if (!file_char(c)) return false;
  return true;
}

// A number the quick way when it is plain decimal text, else by cst_crnm
// (which then decides); both give the same value for plain text.
float number(std::string_view item) {
  double d = 0.0;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), d);
  // The whole item must be consumed: "12.5x" stops at the x and goes to cst_crnm.
  if (ec == std::errc() && end == item.data() + item.size() && !item.empty()) {
    const double a = std::fabs(d);
    // from_chars also reads "inf" and "nan"; these fail the range test, as do nonzero values too
    // large or too small for a normal float, and cst_crnm decides.
    if (a <= FLT_MAX && (a == 0.0 || a >= FLT_MIN)) return static_cast<float>(d);
  }
  float v = RMISSD;
  int ier = 0;
  cst_crnm(item, v, ier);
  return ier == 0 ? v : RMISSD;
}

}  // namespace

// Stores at most n items, or as many as out holds, and returns how many: "12;7.5;3" with n = 2
// stores 12 and 7.5 and returns 2. An empty item counts too, so with room an empty text gives 1
// and "5;" gives 2.
int db_detail::read_numbers(std::string_view text, int n, std::span<float> out) {
  const std::size_t most = std::min(static_cast<std::size_t>(n > 0 ? n : 0), out.size());
  std::size_t count = 0;
  for (std::size_t b = 0; count < most && b <= text.size();) {
    std::size_t e = text.find(';', b);
    if (e == std::string_view::npos) e = text.size();
    const std::string_view item = text.substr(b, e - b);
    if (item.size() > static_cast<std::size_t>(kNumberRoom)) break;
    out[count++] = number(item);
    if (e == text.size()) break;
    b = e + 1;
  }
  return static_cast<int>(count);
}

void db_getgnav_(std::string_view queryType, std::string_view source, std::string_view gridName,
                 std::string& gridNav, int& lGridNav, int& iret) {
  const GridQuery q{queryType, "gridNav", source, "TirvexGridNavigationRequest", false,
                    [&](DbQuery& s) {
                      s.eGrid = std::string(gridName);
                      s.eCount = 1;
                    },
                    kDbNavRoom};
  answer(q, gridNav, lGridNav, iret);
}

void db_gtim_(std::string_view queryType, std::string_view source, std::string_view qparms,
              std::string& times, int& ltimes, int& iret) {
  const GridQuery q{queryType, "dbTime", source, "TirvexCatalogTimeQuery", false,
                    [&](DbQuery& s) { s.eGrid = std::string(qparms); }, kDbTimesRoom};
  answer(q, times, ltimes, iret);
}

void db_getduri_(std::string_view queryType, std::string_view source, std::string_view model,
                 std::string_view dattim, std::string_view vcord, std::string_view parm, int level,
                 std::string& dataURI, int& lDataURI, int& iret) {
  const GridQuery q{queryType, "dataURI", source, "TirvexDataURIRequest", false,
                    [&](DbQuery& s) {
                      // query_call joins these five into one text parted by bars, and refuses the
                      // query when the model has 50 or more characters or another value has 25 or
                      // more.
                      s.eMdl = std::string(model);
                      s.gDattim = std::string(dattim);
                      s.gCord = std::string(vcord);
                      s.gLevel = strformat("%d", level);
                      s.gParm = std::string(parm);
                    },
                    kDbUriRoom};
  answer(q, dataURI, lDataURI, iret);
}

void db_rdtr_(std::string_view queryType, std::string_view source, std::string_view, std::string_view dattim,
              std::string_view, std::string_view dataUri, int, std::span<float> rdata, int& nword, int& iret) {
  nword = 0;
  // The plug-in is kept, so a query that set it must come before this one. gDattim carries the
  // number of values wanted here, which db_getRData converts to n.
  const GridQuery q{queryType, "gridDat", source, "TirvexGridLinkRequest", true,
                    [&](DbQuery& s) {
                      s.eDistnctField = std::string(dataUri);
                      s.gDattim = std::string(dattim);
                      s.eCount = 1;
                    },
                    kDbLinkRoom};
  std::string link;
  iret = ask(q, link);
  if (iret != 0) return;
  const std::vector<std::string_view> items = pieces(link, '|');
  // The link must split into exactly two items, the host and then the file name.
  if (items.size() != 2 || items[0].size() > kLinkItemRoom || items[1].size() > kLinkItemRoom) {
    db_detail::message(DB_BAD_LINK, source);
    iret = DB_FAILED;
    return;
  }
  int ier = 0;
  db_getRData(items[0], items[1], rdata, nword, ier);
  if (ier == DB_FAILED) db_detail::message(DB_FETCH_NOT_GRID, source);
  if (ier == DB_NO_VALUES) db_detail::message(DB_FETCH_EMPTY, " ");
  if (ier != 0) {
    nword = 0;
    iret = DB_FAILED;
  }
}

void db_getRData(std::string_view dbHost, std::string_view fileName, std::span<float> rdata, int& nword,
                 int& iret) {
  nword = 0;
  iret = 0;
  if (dbquery.eSrc != "GRID") {
    iret = DB_FAILED;
    return;
  }
  int n = 0, ier = 0;
  cst_numb(dbquery.gDattim, n, ier);
  // Set ahead of the checks, so that each return below reports no values until enough numbers have
  // been read.
  iret = DB_NO_VALUES;
  if (ier != 0 || n < 2 || !url_safe(dbHost, fileName)) return;
  ProcessRun run;
  run.args = {db_fetch_program(), "-s",
              "http://" + std::string(dbHost) + ":8080/qTurboProducts/" + std::string(fileName)};
  run.capture = true;
  // Nothing after n items of the longest kind can count.
  run.output_limit = static_cast<std::size_t>(n) * (kNumberRoom + 1) + 1;
  run.time_limit_ms = dbprograms.time_limit_ms;
  ProcessResult r = run_process(run);
  if (!r.ok()) return;
  // The newline would otherwise become part of the last number. A cut output is still used: for n
  // = 100 the limit is 1901 characters, while 100 items of 18 with their separators need at most
  // 1900, so the cut lies past the last item that counts.
  if (!r.output_cut && !r.output.empty() && r.output.back() == '\n') r.output.pop_back();
  const int count = db_detail::read_numbers(r.output, n, rdata);
  // Empty output already counts as one item, so a single value is taken as none; rdata may have
  // been written by then although nword stays 0.
  if (count <= 1) return;
  nword = count;
  iret = 0;
}

}  // namespace broma
