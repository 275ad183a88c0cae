/*
 * Lists the model runs of a grid source as if they were files in a directory. The directory name
 * is split at its underscores, and its first piece goes with the current grid time into the shared
 * query settings, which stay changed afterwards. The client's XML reply is turned into text, and
 * each answer in it becomes one file name. A failure at any step returns -1 and leaves the list
 * empty.
 */
#include <new>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "textlib/xml/xml.h"
#include "zavlib/db/db.h"
#include "zavlib/db/db_detail.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

constexpr std::size_t kNameItems = 13;
constexpr std::size_t kNameItemRoom = 48;
constexpr std::size_t kAnswers = 1000;
constexpr std::size_t kAnswerRoom = 198;

// "YYMMDD..." takes its century by the two-digit-year rule.
std::string century(std::string_view a) {
  if (a.size() < 2 || !is_digit(a[0]) || !is_digit(a[1])) return "20";
  // Dividing drops the year within the century: if ti_cyear makes 2010 of 10, the result is 20 and
  // 100512 becomes 20100512.
  return std::to_string(ti_cyear((a[0] - '0') * 10 + (a[1] - '0')) / 100);
}

}  // namespace

std::vector<CflDirent> db_detail::listing_entries(std::string text, const std::string& prefix) {
  for (char& c : text)
    if (c == ' ') c = '_';
  std::vector<CflDirent> out;
  std::vector<std::string_view> answers = pieces(text, '|');
  if (answers.size() > kAnswers) answers.resize(kAnswers);
  for (std::string_view ans : answers) {
    // The cut comes before the search, so a slash beyond the room counts as none.
    ans = ans.substr(0, kAnswerRoom);
    const std::size_t slash = ans.find('/');
    const std::string_view a = ans.substr(0, slash);
    // Without a slash the whole answer is the first part and the name ends in an underscore.
    const std::string_view b = slash == std::string_view::npos ? std::string_view() : fsig(ans.substr(slash + 1));
    out.push_back({prefix + "-" + century(a) + std::string(a) + "_" + std::string(b)});
  }
  return out;
}

namespace {

// The server's answer to the listing query; -1 after its message.
int list_query(const std::string& parameters, const std::string& cycle, std::string& text) {
  DbQuery& q = dbquery;
  q.eLibClass = "TirvexGridCycleQuery";
  q.ePlugIn = "kzgrib";
  q.eSrc = "GRID";
  q.eParameters = parameters;
  q.gDattim = cycle;
  q.gCycle = cycle;
  // Tested before the client is asked, so a refused cycle runs nothing; an empty one passes.
  if (!db_detail::script_safe(cycle)) {
    db_detail::message(DB_NO_SCRIPT, " ");
    return DB_FAILED;
  }
  std::string reply;
  if (db_detail::ask_client("flName", kDbListingRoom, reply) != 0) return DB_FAILED;
  int ier = 0;
  xml_transform(reply.data(), static_cast<int>(reply.size()), "response.xlt", text, ier);
  // A failed transform, an empty text and one beyond the room all end in the same message.
  if (ier != 0 || text.empty() || text.size() > static_cast<std::size_t>(kDbListingRoom)) {
    db_detail::message(DB_NO_STYLESHEET, "response.xlt");
    return DB_FAILED;
  }
  return 0;
}

}  // namespace

int db_gFileNames(std::string_view name, std::vector<CflDirent>& namelist) {
  namelist.clear();
  if (name.find('/') != std::string_view::npos) return DB_FAILED;
  std::string cycle;
  int ier = 0;
  db_getcycle_(cycle, ier);
  std::vector<std::string_view> items = pieces(name, '_');
  if (items.size() > kNameItems) items.resize(kNameItems);
  // Padding to two pieces keeps items[1] readable: GFS alone gives the prefix "GFS_", GFS_x gives
  // "GFS_x". Pieces after the second are not used.
  items.resize(std::max<std::size_t>(items.size(), 2));
  if (items[0].size() > kNameItemRoom || items[1].size() > kNameItemRoom) {
    db_detail::message(DB_NO_SCRIPT, " ");
    return DB_FAILED;
  }
  const std::string item1(items[0]);
  std::string text;
  if (list_query(item1 + "|" + cycle, cycle, text) != 0) return DB_FAILED;
  try {
    namelist = db_detail::listing_entries(std::move(text), item1 + "_" + std::string(items[1]));
  } catch (const std::bad_alloc&) {
    namelist.clear();
    db_detail::message(DB_NO_MEMORY, " ");
    return DB_FAILED;
  }
  return static_cast<int>(namelist.size());
}

}  // namespace broma
